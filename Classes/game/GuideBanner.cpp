#include "game/GuideBanner.h"

#include <algorithm>
#include <cmath>

#include "common/CSBHelper.h"
#include "common/ScreenKit.h"
#include "game/CardSprite.h"
#include "scene/Node.h"
#include "ui/Text.h"

namespace GuideBanner {

namespace {
constexpr float kWide = 760.f, kHigh = 92.f;
constexpr float kGap = 4.f;            // between the banner and the nearest card
constexpr float kTop = 712.f;          // the corner panels' top edge
constexpr float kBottomStrip = 160.f;  // the heap, the Great Shot panel, undo and the bag lie below
constexpr float kCentreX = 640.f;
// Under the left-hand panel (its bottom at 500), left of every table card.
const eng::Rect kLeftColumn(8.f, 164.f, 124.f, 330.f);

bool meets(const eng::Rect& a, const eng::Rect& b) {
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}
bool clear(const eng::Rect& box, const std::vector<eng::Rect>& cards) {
    const eng::Rect grown(box.getMinX() - kGap, box.getMinY() - kGap, box.size.width + 2 * kGap,
                          box.size.height + 2 * kGap);
    return std::none_of(cards.begin(), cards.end(), [&](const eng::Rect& c) { return meets(grown, c); });
}
}  // namespace

eng::Rect cardBox(float x, float y, float rotation) {
    const float a = rotation * static_cast<float>(M_PI) / 180.f;
    const float w =
        std::fabs(CardSprite::kWidth * std::cos(a)) + std::fabs(CardSprite::kHeight * std::sin(a));
    const float h =
        std::fabs(CardSprite::kWidth * std::sin(a)) + std::fabs(CardSprite::kHeight * std::cos(a));
    return eng::Rect(x - w / 2, y - h / 2, w, h);
}

Place choose(const std::vector<eng::Rect>& cards) {
    // Above the table.
    const eng::Rect top(kCentreX - kWide / 2, kTop - kHigh, kWide, kHigh);
    if (clear(top, cards)) return {top, 26.f};
    // Between the table and the bottom strip, in the middle of the room there is.
    float lowest = kTop;
    for (const eng::Rect& c : cards) lowest = std::min(lowest, c.getMinY());
    if (lowest - kBottomStrip >= kHigh + 2 * kGap) {
        const float y = (kBottomStrip + lowest) / 2 - kHigh / 2;
        const eng::Rect below(kCentreX - kWide / 2, y, kWide, kHigh);
        if (clear(below, cards)) return {below, 26.f};
    }
    return {kLeftColumn, 18.f};
}

void apply(eng::Node* panel, const Place& place) {
    if (!panel) return;
    const eng::Rect& b = place.box;
    panel->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    panel->setContentSize(b.size);
    panel->setPosition(eng::Vec2(b.getMidX(), b.getMidY()));
    if (auto* text = kit::find<eng::Text>(panel, "Text_1")) {
        text->setTextAreaSize(eng::Size(b.size.width - 16, b.size.height - 8));
        text->setPosition(eng::Vec2(b.size.width / 2, b.size.height / 2));
        text->setFontSize(place.fontSize);
    }
}

}  // namespace GuideBanner
