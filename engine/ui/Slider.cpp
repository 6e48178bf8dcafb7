/*
 * Maps a touch's x position to a whole number from 0 to maxPercent_ and draws the bar, progress
 * and ball from it. The touch handlers let Widget process the touch first, then call
 * setPercentFromTouch and raise, which report to the single sliderCallback_. Values set from code
 * through setPercent raise no event. Handlers may release the slider, so those that use it after
 * or around a callback hold a reference to it.
 */
#include "ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "event/Event.h"
#include "render/Texture.h"

namespace eng {

Slider* Slider::create() {
    return createRef<Slider>();
}

bool Slider::init() {
    Widget::init();
    setTouchEnabled(true);
    return true;
}

void Slider::Picture::load(const std::string& p) {
    path = p;
    // An empty path clears the picture, and draw() then skips it or falls back to the normal ball.
    texture = p.empty() ? nullptr : TextureCache::getInstance()->addImage(p);
}

void Slider::loadBarTexture(const std::string& path) {
    bar_.load(path);
    // Only the bar offers its size to the widget; the progress picture is stretched to fit and the
    // ball keeps its own size.
    if (bar_.texture) adaptSizeTo(bar_.texture->getContentSize());
}

void Slider::loadProgressBarTexture(const std::string& path) {
    progress_.load(path);
}

void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed,
                                  const std::string& disabled) {
    ball_.load(normal);
    ballPressed_.load(pressed);
    ballDisabled_.load(disabled);
}

void Slider::setPercent(int percent) {
    percent_ = std::clamp(percent, 0, maxPercent_);
}

void Slider::setMaxPercent(int max) {
    // At least 1, because draw() divides by it.
    maxPercent_ = std::max(1, max);
    // Brings the current value under the new limit: 80 becomes 50 when the maximum drops to 50.
    setPercent(percent_);
}

void Slider::raise(EventType t) {
    if (!sliderCallback_) return;
    // The copy stays alive even if the handler installs another listener or the slider goes away.
    auto cb = sliderCallback_;
    cb(this, t);
}

void Slider::setPercentFromTouch(const Vec2& world) {
    if (size_.width <= 0) return;
    float x = convertToNodeSpace(world).x;
    // Rounds to the nearest step and holds at the ends. With a width of 200 and a maximum of 10, x
    // 75 gives 3.75 and so 4, while x -20 gives 0.
    int p = static_cast<int>(std::lround(std::clamp(x / size_.width, 0.f, 1.f) * maxPercent_));
    // Small movements within one step raise no event.
    if (p == percent_) return;
    percent_ = p;
    raise(EventType::ON_PERCENTAGE_CHANGED);
}

bool Slider::onTouchBegan(Touch* touch) {
    if (!Widget::onTouchBegan(touch)) return false;
    RefPtr<Slider> keep(this);
    // The press is reported before any change of value it causes.
    raise(EventType::ON_SLIDEBALL_DOWN);
    setPercentFromTouch(touch->getLocation());
    return true;
}

void Slider::onTouchMoved(Touch* touch) {
    Widget::onTouchMoved(touch);
    if (touching_) setPercentFromTouch(touch->getLocation());
}

void Slider::onTouchEnded(Touch* touch) {
    // Read first, since the base call may clear it. A touch that was no longer held raises no
    // event.
    bool was = touching_;
    RefPtr<Slider> keep(this);
    Widget::onTouchEnded(touch);
    if (was) raise(EventType::ON_SLIDEBALL_UP);
}

void Slider::onTouchCancelled(Touch* touch) {
    bool was = touching_;
    RefPtr<Slider> keep(this);
    Widget::onTouchCancelled(touch);
    if (was) raise(EventType::ON_SLIDEBALL_CANCEL);
}

void Slider::draw(Renderer& renderer, const DrawState& state) {
    Color4B tint = ui::tintOf(state);
    if (bar_.texture) {
        Size t = bar_.texture->getContentSize();
        ui::drawTexture(renderer, state, bar_.texture.get(), Rect(0, 0, t.width, t.height),
                        Rect(0, 0, size_.width, size_.height), tint);
    }
    // Cast to float first; whole-number division would give 0 for everything below the maximum.
    float k = static_cast<float>(percent_) / static_cast<float>(maxPercent_);
    if (progress_.texture && k > 0) {
        Size t = progress_.texture->getContentSize();
        // Source and target are cut by the same share, so the picture is uncovered rather than
        // squeezed. At k 0.25, a 200 wide picture on a 400 wide slider draws its first 50 pixels
        // across 100 units.
        ui::drawTexture(renderer, state, progress_.texture.get(), Rect(0, 0, t.width * k, t.height),
                        Rect(0, 0, size_.width * k, size_.height), tint);
    }
    Texture* ball = ball_.texture.get();
    if (!bright_ && ballDisabled_.texture) ball = ballDisabled_.texture.get();
    if (bright_ && highlighted_ && ballPressed_.texture) ball = ballPressed_.texture.get();
    if (ball) {
        Size b = ball->getContentSize();
        // The ball is centred on the value, so at 0 and at the maximum half of it reaches past the
        // end of the bar.
        float cx = size_.width * k, cy = size_.height / 2;
        ui::drawTexture(renderer, state, ball, Rect(0, 0, b.width, b.height),
                        Rect(cx - b.width / 2, cy - b.height / 2, b.width, b.height), tint);
    }
}

void Slider::copySpecialProperties(const Widget* model) {
    auto* m = static_cast<const Slider*>(model);
    bar_ = m->bar_;
    progress_ = m->progress_;
    ball_ = m->ball_;
    ballPressed_ = m->ballPressed_;
    ballDisabled_ = m->ballDisabled_;
    maxPercent_ = m->maxPercent_;
    percent_ = m->percent_;
    // The clone reports to the same handler, but raise() passes the clone as the sender.
    sliderCallback_ = m->sliderCallback_;
}

}  // namespace eng
