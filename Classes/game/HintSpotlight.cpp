/*
 * Draws a translucent dark cover with one rectangular opening around a target node, built from
 * plain filled rectangles. Each draw calls litBox, which runs the stored callback, turns the
 * node's world rectangle into this node's space and widens it by the margin. Only the callback is
 * kept between frames, so a target that moves or changes needs no notice. When litBox returns
 * false, one rectangle covers everything and no frame is drawn.
 */
#include "game/HintSpotlight.h"

#include <algorithm>

#include "scene/Director.h"
#include "ui/UiDraw.h"

namespace {
const eng::Color4B kFrame(255, 214, 64, 255);
const eng::Color4B kFrameShade(60, 40, 0, 200);
}  // namespace

HintSpotlight* HintSpotlight::create(Target target) {
    return eng::createRef<HintSpotlight>(std::move(target));
}

bool HintSpotlight::init(Target target) {
    target_ = std::move(target);
    setName(kName);
    return true;
}

bool HintSpotlight::litBox(eng::Rect& out) const {
    eng::Node* node = target();
    if (!node || !node->isVisible()) return false;
    const eng::Rect world = eng::ui::worldContentRect(node);
    // An empty node counts as no target; otherwise the margin alone would light a 20 by 20 square.
    // `out` is left untouched on every false return.
    if (world.size.width <= 0 || world.size.height <= 0) return false;
    const eng::Vec2 a = convertToNodeSpace(world.origin);
    const eng::Vec2 b = convertToNodeSpace(world.origin + eng::Vec2(world.size.width, world.size.height));
    // Sorting the converted corners keeps the size positive even if the conversion flips an axis.
    // Corners (100, 200) and (180, 310) give the box (90, 190) sized 100 by 130.
    const float x0 = std::min(a.x, b.x) - kMargin, x1 = std::max(a.x, b.x) + kMargin;
    const float y0 = std::min(a.y, b.y) - kMargin, y1 = std::max(a.y, b.y) + kMargin;
    out = eng::Rect(x0, y0, x1 - x0, y1 - y0);
    return true;
}

void HintSpotlight::draw(eng::Renderer& renderer, const eng::DrawState& state) {
    // The veil reaches well past the design area: a window of another shape shows bands there.
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const float left = -2 * win.width, right = 3 * win.width, bottom = -2 * win.height, top = 3 * win.height;
    const eng::Color4B veil(0, 0, 0, kVeilAlpha);
    eng::Rect box;
    if (!litBox(box)) {
        eng::ui::drawSolid(renderer, state, eng::Rect(left, bottom, right - left, top - bottom), veil);
        return;
    }
    const float x0 = box.getMinX(), x1 = box.getMaxX(), y0 = box.getMinY(), y1 = box.getMaxY();
    // Four dark bands around the lit box.
    eng::ui::drawSolid(renderer, state, eng::Rect(left, y1, right - left, top - y1), veil);
    eng::ui::drawSolid(renderer, state, eng::Rect(left, bottom, right - left, y0 - bottom), veil);
    // The side bands stop at y0 and y1, because translucent bands that overlapped the top and
    // bottom ones would show darker there.
    eng::ui::drawSolid(renderer, state, eng::Rect(left, y0, x0 - left, y1 - y0), veil);
    eng::ui::drawSolid(renderer, state, eng::Rect(x1, y0, right - x1, y1 - y0), veil);
    // The frame: a thin dark line outside a bright one, so it reads on a light card and on the felt.
    auto frame = [&](float inset, float width, const eng::Color4B& color) {
        const float a0 = x0 + inset, a1 = x1 - inset, b0 = y0 + inset, b1 = y1 - inset;
        eng::ui::drawSolid(renderer, state, eng::Rect(a0, b1 - width, a1 - a0, width), color);
        eng::ui::drawSolid(renderer, state, eng::Rect(a0, b0, a1 - a0, width), color);
        // The upright bars leave out the corners already filled by the horizontal ones, so the
        // translucent shade is not blended twice.
        eng::ui::drawSolid(renderer, state, eng::Rect(a0, b0 + width, width, b1 - b0 - 2 * width), color);
        eng::ui::drawSolid(renderer, state, eng::Rect(a1 - width, b0 + width, width, b1 - b0 - 2 * width),
                           color);
    };
    // A negative inset grows the ring: the shade fills the 2 units outside the box, the bright
    // frame the first 5 inside it.
    frame(-2.f, 2.f, kFrameShade);
    frame(0.f, kFrameWidth, kFrame);
}
