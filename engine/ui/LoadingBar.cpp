/*
 * Shows progress by drawing a slice of a picture whose width follows the percent. The same
 * fraction is cut from the picture and from the content rectangle, so the picture is uncovered
 * gradually and not squeezed.
 */
#include "ui/LoadingBar.h"

#include <algorithm>

#include "render/Texture.h"
#include "scene/Redraw.h"

namespace eng {

LoadingBar* LoadingBar::create() {
    return createRef<LoadingBar>();
}

LoadingBar* LoadingBar::create(const std::string& path, float percent) {
    LoadingBar* b = create();
    b->loadTexture(path);
    b->setPercent(percent);
    return b;
}

void LoadingBar::loadTexture(const std::string& path) {
    path_ = path;
    texture_ = path.empty() ? nullptr : TextureCache::getInstance()->addImage(path);
    if (texture_) adaptSizeTo(texture_->getContentSize());
    redraw::request();
}

void LoadingBar::setPercent(float percent) {
    // NaN is tested first because its comparisons are all false, so clamp would let it through.
    const float p = std::isnan(percent) ? 0.f : std::clamp(percent, 0.f, 100.f);
    // Compares the clamped value, so setting 120 on a full bar asks for no redraw.
    if (p != percent_) redraw::request();
    percent_ = p;
}

void LoadingBar::draw(Renderer& renderer, const DrawState& state) {
    if (!texture_ || percent_ <= 0) return;
    float k = percent_ / 100.f;
    Size t = texture_->getContentSize();
    // At 25 percent, a picture 200 wide on a bar 400 wide gives 50 and 100; from the right, the
    // slices start at 150 and 300.
    float srcW = t.width * k, dstW = size_.width * k;
    Rect src =
        direction_ == Direction::LEFT ? Rect(0, 0, srcW, t.height) : Rect(t.width - srcW, 0, srcW, t.height);
    Rect dst = direction_ == Direction::LEFT ? Rect(0, 0, dstW, size_.height)
                                             : Rect(size_.width - dstW, 0, dstW, size_.height);
    ui::drawTexture(renderer, state, texture_.get(), src, dst, ui::tintOf(state));
}

void LoadingBar::copySpecialProperties(const Widget* model) {
    auto* m = static_cast<const LoadingBar*>(model);
    texture_ = m->texture_;
    path_ = m->path_;
    percent_ = m->percent_;
    direction_ = m->direction_;
}

}  // namespace eng
