#pragma once
// Runs the scene: one frame = main-thread queue, actions, timers, scene change, drawing,
// release of objects no longer referenced.
#include <functional>
#include <string>

#include "base/Types.h"

namespace eng {

class Scene;
class Scheduler;
class ActionManager;
class EventDispatcher;
class Renderer;
class GLView;

enum class ResolutionPolicy {
    FixedWidth,   // design width fixed, visible height follows the window's aspect ratio
    FixedHeight,  // design height fixed, visible width follows
    ShowAll       // whole design size visible, letterboxed
};

class Director {
public:
    static Director* getInstance();

    // Window size in pixels (what the platform gives).
    void setFrameSize(float w, float h);
    Size getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float w, float h, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return designSize_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    // The window size in design units.
    Size getWinSize() const { return winSize_; }
    Size getVisibleSize() const { return winSize_; }
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }
    // Pixels of the window per design unit (1 with no window): texts are drawn at that size so
    // that they are sharp at any window size. Rounded to sixteenths, so that resizing a window
    // does not draw every text again at every step.
    float getContentScaleFactor() const;
    // The shape the design area may take, as width / height: the resolution policy applies
    // within it; a window of another shape shows the design area at the nearest allowed shape,
    // centred, with bands around it. Unlimited (0, 0) by default.
    void setDesignAspectRange(float minAspect, float maxAspect);
    // Window pixel (origin top-left) to design point (origin bottom-left).
    Vec2 convertToGL(const Vec2& framePoint) const;

    void runWithScene(Scene* scene);
    // Takes effect at the end of the current frame.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return running_; }
    Scene* getNextScene() const { return next_; }

    // One frame of dt seconds (real time in the window, 1/60 in headless runs): main-thread queue,
    // actions, timers, scene change, then drawing. With redraw-on-change on, the frame is drawn
    // only when something may have changed what it shows (see scene/Redraw.h).
    void mainLoop(float dt);
    // Off by default (every frame is drawn, unless drawing is off: setDrawingFrames); the
    // window's frame loop turns it on.
    void setRedrawOnlyOnChange(bool on) { redrawOnChange_ = on; }
    bool isRedrawOnlyOnChange() const { return redrawOnChange_; }
    // Seconds until the next frame has work to do: 0 when one is due now (a redraw asked for, an
    // action stepping every frame, a timer every frame, work queued for the main thread), the
    // time to the next timer or stepped action's step otherwise, infinity when nothing is pending
    // (or the loop is stopped): the platform loop then waits for input.
    double secondsUntilNextFrame() const;
    // Frames drawn so far (mainLoop calls that drew).
    unsigned long getDrawnFrames() const { return drawnFrames_; }
    // Called after a frame is drawn and before it is shown (e.g. to read the frame back).
    void setAfterDrawHook(std::function<void(Renderer&)> hook) { afterDraw_ = std::move(hook); }
    // Draws the running scene with the renderer (does not touch timers).
    void drawScene(Renderer& renderer);
    // The view that shows frames (window or off-screen); owned by the director once set. Its
    // renderer draws every frame; setting a view also sets the frame size from it.
    void setGLView(GLView* view);
    GLView* getGLView() const { return glview_; }
    // Renderer used by mainLoop when there is no view (tests may set one directly; not owned).
    void setRenderer(Renderer* r) { renderer_ = r; }
    Renderer* getRenderer() const;
    // Whether mainLoop draws each frame (on by default). Headless runs turn it off: nobody looks at
    // their frames, and a screenshot draws the scene itself (render/Capture.h).
    void setDrawingFrames(bool on) { drawingFrames_ = on; }
    bool isDrawingFrames() const { return drawingFrames_; }

    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }
    void setClearColor(const Color4B& c) { clear_ = c; }

    // Seconds of game time run so far, and frames run.
    double getTotalTime() const { return totalTime_; }
    unsigned long getTotalFrames() const { return frames_; }

    Scheduler* getScheduler() const { return scheduler_; }
    ActionManager* getActionManager() const { return actionManager_; }
    EventDispatcher* getEventDispatcher() const { return dispatcher_; }

    // Asks the platform loop to finish; it calls purge() before leaving.
    void end() { ending_ = true; }
    bool isEnding() const { return ending_; }
    // Tears down the scene and every pending object (clean exit, and between tests).
    void purge();

private:
    Director();
    void updateWinSize();
    void setNextScene();
    Scheduler* scheduler_;
    ActionManager* actionManager_;
    EventDispatcher* dispatcher_;
    Renderer* renderer_ = nullptr;
    GLView* glview_ = nullptr;
    Scene* running_ = nullptr;  // retained
    Scene* next_ = nullptr;     // retained
    Size frameSize_{1280, 720};
    Size designSize_{1280, 720};
    Size winSize_{1280, 720};
    ResolutionPolicy policy_ = ResolutionPolicy::FixedWidth;
    bool animating_ = true;
    bool displayStats_ = false;
    bool drawingFrames_ = true;
    bool ending_ = false;
    double interval_ = 1.0 / 60.0;
    float minAspect_ = 0.f, maxAspect_ = 0.f;
    double totalTime_ = 0;
    unsigned long frames_ = 0;
    unsigned long drawnFrames_ = 0;
    bool redrawOnChange_ = false;
    bool purgeAfterFrame_ = false;  // a scene was replaced: drop unused pictures after this frame
    std::function<void(Renderer&)> afterDraw_;
    Color4B clear_{0, 0, 0, 255};
};

}  // namespace eng
