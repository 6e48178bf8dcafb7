/*
 * Advances the game one frame at a time and keeps the running scene, a scene waiting to replace it
 * and the size of the design area. Each animating step of mainLoop runs queued work, actions and
 * timers, then swaps in a waiting scene, then draws if something asked for it. Frame size, policy
 * and aspect limits all feed updateWinSize, which passes the resulting area to the renderer.
 * Scenes are held by retain and release, while the view is owned outright and deleted when another
 * takes its place.
 */
#include "scene/Director.h"

#include <algorithm>
#include <cmath>
#include <limits>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "action/ActionManager.h"
#include "base/MainThreadQueue.h"
#include "base/Ref.h"
#include "base/Services.h"
#include "event/EventDispatcher.h"
#include "render/GLView.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "scene/Redraw.h"
#include "scene/Scene.h"
#include "scene/Scheduler.h"

namespace eng {

Director* Director::getInstance() {
    static Director* d = [] {
        auto* made = new Director();
        // A reset empties the director through purge() without deleting it, so pointers from
        // getInstance stay valid afterwards.
        Services::registerReset(
            "Director", [made] { made->purge(); }, Services::Stage::Scene);
        return made;
    }();
    return d;
}

Director::Director()
    : scheduler_(new Scheduler()), actionManager_(new ActionManager()), dispatcher_(new EventDispatcher()) {}

void Director::setFrameSize(float w, float h) {
    frameSize_ = Size(w, h);
    updateWinSize();
}

void Director::setDesignResolutionSize(float w, float h, ResolutionPolicy policy) {
    designSize_ = Size(w, h);
    policy_ = policy;
    updateWinSize();
}

void Director::updateWinSize() {
    if (frameSize_.width <= 0 || frameSize_.height <= 0) {
        winSize_ = designSize_;
        return;
    }
    float aspect = frameSize_.width / frameSize_.height;
    // A limit of zero or less is off. The maximum is applied last, so it wins if the two conflict.
    // With a 1280x720 design, FixedHeight and a 1600x720 frame, the area is 1600x720; a maximum of
    // 2 makes it 1440x720, leaving bands at the sides.
    if (minAspect_ > 0.f) aspect = std::max(aspect, minAspect_);
    if (maxAspect_ > 0.f) aspect = std::min(aspect, maxAspect_);
    switch (policy_) {
        case ResolutionPolicy::FixedWidth:
            winSize_ = Size(designSize_.width, designSize_.width / aspect);
            break;
        case ResolutionPolicy::FixedHeight:
            winSize_ = Size(designSize_.height * aspect, designSize_.height);
            break;
        case ResolutionPolicy::ShowAll:
            winSize_ = designSize_;
            break;
    }
    if (Renderer* r = getRenderer()) r->setDesignViewport(winSize_.width, winSize_.height);
    redraw::request();
}

void Director::setDesignAspectRange(float minAspect, float maxAspect) {
    minAspect_ = minAspect;
    maxAspect_ = maxAspect;
    updateWinSize();
}

float Director::getContentScaleFactor() const {
    if (!glview_ || glview_->isOffscreen() || winSize_.width <= 0 || winSize_.height <= 0) return 1.f;
    const float k = std::min(frameSize_.width / winSize_.width, frameSize_.height / winSize_.height);
    // Rounded to sixteenths, so 1.37 becomes 22/16 = 1.375 and slight resizes often keep the same
    // factor; the floor stops a tiny frame from giving zero.
    return std::max(1.f / 16, std::round(k * 16.f) / 16.f);
}

Vec2 Director::convertToGL(const Vec2& p) const {
    // The renderer letterboxes winSize_ into the frame keeping aspect.
    if (frameSize_.width <= 0 || frameSize_.height <= 0) return p;
    // With an 800x400 area in a 1600x1000 frame the scale is 2 and offY is 100, so (400, 300)
    // becomes (200, 300), y now counting upwards. Points on the bands are not clamped and land
    // outside the area.
    float scale = std::min(frameSize_.width / winSize_.width, frameSize_.height / winSize_.height);
    float offX = (frameSize_.width - winSize_.width * scale) * 0.5f;
    float offY = (frameSize_.height - winSize_.height * scale) * 0.5f;
    return Vec2((p.x - offX) / scale, winSize_.height - (p.y - offY) / scale);
}

void Director::setGLView(GLView* view) {
    // Setting the current view again must stop here, or the view would be deleted and then kept.
    if (glview_ == view) return;
    delete glview_;
    glview_ = view;
    if (view) {
        Size s = view->getFrameSize();
        setFrameSize(s.width, s.height);
    }
}

Renderer* Director::getRenderer() const {
    if (glview_) return glview_->getRenderer();
    return renderer_;
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (running_) {
        replaceScene(scene);
        return;
    }
    scene->retain();
    running_ = scene;
    running_->onEnter();
    running_->onEnterTransitionDidFinish();
    redraw::request();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (!running_) {
        runWithScene(scene);
        return;
    }
    // Retained before the waiting scene is released, so passing that same scene twice cannot free
    // it. The last call before the swap wins.
    scene->retain();
    if (next_) next_->release();
    next_ = scene;
}

void Director::setNextScene() {
    if (!next_) return;
    Scene* old = running_;
    running_ = next_;
    // Cleared before the callbacks run, so a replaceScene made from onExit or onEnter is kept for
    // the next frame. The reference held by next_ passes to running_.
    next_ = nullptr;
    dispatcher_->cancelAllTouches();
    if (old) {
        old->onExit();
        old->cleanup();
        old->release();
        purgeAfterFrame_ = true;
    }
    running_->onEnter();
    running_->onEnterTransitionDidFinish();
}

void Director::mainLoop(float dt) {
    if (!animating_) {
        AutoreleasePool::instance().drain();
        return;
    }
    if (MainThreadQueue::instance().drain() > 0) redraw::request();
    // A running action moves something; the frame after its last step shows where it ended.
    if (actionManager_->hasPictureChangingActions()) redraw::request();
    actionManager_->update(dt * scheduler_->getTimeScale());
    scheduler_->update(dt);
    if (scheduler_->firedInLastUpdate() > 0) redraw::request();
    if (next_) redraw::request();
    // Swapped only after actions and timers have finished, so a callback that asks for another
    // scene does not have its own scene torn down beneath it.
    setNextScene();
    totalTime_ += dt;
    ++frames_;
    Renderer* r = drawingFrames_ ? getRenderer() : nullptr;
    if (r && (!redrawOnChange_ || redraw::pending())) {
        // Cleared before drawing, so a request made while the scene draws or in afterDraw_
        // survives and brings another frame.
        redraw::clear();
        drawScene(*r);
        ++drawnFrames_;
        if (afterDraw_) afterDraw_(*r);
        if (glview_) glview_->present();
    }
    AutoreleasePool::instance().drain();
    if (purgeAfterFrame_) {
        // The scene left holds its pictures no more, nor does the renderer once the new scene's
        // first frame is drawn: what nothing uses leaves the cache, and freed memory goes back.
        purgeAfterFrame_ = false;
        TextureCache::getInstance()->removeUnusedTextures();
        if (Renderer* r = getRenderer()) r->releaseCaches();
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
    }
}

// Zero means a frame is due now and infinity that none is. With an action due in 0.5 s and a timer
// in 0.2 s the answer is 0.2.
double Director::secondsUntilNextFrame() const {
    if (!animating_) return std::numeric_limits<double>::infinity();
    if (redraw::pending() || next_ || MainThreadQueue::instance().pending() > 0) return 0;
    const double actions = actionManager_->secondsUntilNextChange();
    if (actions <= 0) return 0;
    return std::min(actions, scheduler_->secondsUntilNextTimer());
}

void Director::drawScene(Renderer& renderer) {
    renderer.beginFrame(clear_);
    // Where the window is of another shape than the design area, the bands around it keep the
    // clear colour: nothing of the scene is drawn outside the design area.
    const Letterbox& box = renderer.letterbox();
    const bool bands = box.offsetX >= 0.5f || box.offsetY >= 0.5f;
    if (bands) renderer.pushClip(Rect(0, 0, winSize_.width, winSize_.height));
    if (running_) running_->visit(renderer, DrawState{});
    if (bands) renderer.popClip();
    renderer.endFrame();
}

void Director::purge() {
    dispatcher_->cancelAllTouches();
    if (next_) {
        // A waiting scene was never entered, so it is released without onExit or cleanup.
        next_->release();
        next_ = nullptr;
    }
    if (running_) {
        running_->onExit();
        running_->cleanup();
        running_->release();
        running_ = nullptr;
    }
    AutoreleasePool::instance().drain();
    actionManager_->removeAll();
    scheduler_->unscheduleAll();
    scheduler_->update(0);
    AutoreleasePool::instance().drain();
    ending_ = false;
    animating_ = true;
    drawingFrames_ = true;
    totalTime_ = 0;
    frames_ = 0;
    drawnFrames_ = 0;
    // The view, the design size, its policy and the aspect limits are left as they were.
    redrawOnChange_ = false;
    afterDraw_ = nullptr;
    redraw::request();
}

}  // namespace eng
