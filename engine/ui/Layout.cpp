/*
 * Draws a panel's background and, when clipping is on, confines the drawing of its subtree. visit
 * wraps the inherited visit in a clip rectangle, while draw paints the solid colour first and the
 * picture over it, both across the content rectangle.
 */
#include "ui/Layout.h"

#include "render/Renderer.h"
#include "render/Texture.h"

namespace eng {

Layout* Layout::create() {
    return createRef<Layout>();
}

bool Layout::init() {
    Widget::init();
    // Done after the base init so that nothing set there overrides it; the panel's position then
    // refers to its lower-left corner.
    setAnchorPoint(Vec2::ZERO);
    return true;
}

void Layout::setBackGroundImage(const std::string& path) {
    bgPath_ = path;
    bgTexture_ = path.empty() ? nullptr : TextureCache::getInstance()->addImage(path);
}

void Layout::visit(Renderer& renderer, const DrawState& parent) {
    if (!clipping_ || !visible_) {
        Widget::visit(renderer, parent);
        return;
    }
    // The clip rectangle is the content rectangle in design space (axis-aligned).
    DrawState self = childState(parent);
    // All four corners are needed because a rotation can make any of them the outermost. A 100 x
    // 100 panel turned by 45 degrees gives a clip box about 141 wide, looser than the panel
    // itself.
    Vec2 p[4] = {self.transform.apply({0, 0}), self.transform.apply({size_.width, 0}),
                 self.transform.apply({size_.width, size_.height}), self.transform.apply({0, size_.height})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& v : p) {
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
    }
    // Push and pop must stay paired around the visit; a return between them would leave this clip
    // in force for nodes drawn later.
    renderer.pushClip(Rect(minX, minY, maxX - minX, maxY - minY));
    Widget::visit(renderer, parent);
    renderer.popClip();
}

void Layout::draw(Renderer& renderer, const DrawState& state) {
    Rect dst(0, 0, size_.width, size_.height);
    if (bgType_ == BackGroundColorType::SOLID) {
        // Multiplying before dividing keeps integer precision: a background opacity of 128 under a
        // state opacity of 128 gives 16384 / 255, stored as 64.
        auto a = static_cast<uint8_t>(bgOpacity_ * state.opacity / 255);
        Color4B c(static_cast<uint8_t>(bgColor_.r * state.color.r / 255),
                  static_cast<uint8_t>(bgColor_.g * state.color.g / 255),
                  static_cast<uint8_t>(bgColor_.b * state.color.b / 255), a);
        ui::drawSolid(renderer, state, dst, c);
    }
    if (bgTexture_) {
        if (bgScale9_) {
            ui::drawScale9(renderer, state, bgTexture_.get(), bgCapInsets_, dst, ui::tintOf(state));
        } else {
            Size t = bgTexture_->getContentSize();
            ui::drawTexture(renderer, state, bgTexture_.get(), Rect(0, 0, t.width, t.height), dst,
                            ui::tintOf(state));
        }
    }
}

void Layout::copySpecialProperties(const Widget* model) {
    auto* m = static_cast<const Layout*>(model);
    bgType_ = m->bgType_;
    bgColor_ = m->bgColor_;
    bgOpacity_ = m->bgOpacity_;
    bgPath_ = m->bgPath_;
    bgTexture_ = m->bgTexture_;
    bgScale9_ = m->bgScale9_;
    bgCapInsets_ = m->bgCapInsets_;
    clipping_ = m->clipping_;
}

}  // namespace eng
