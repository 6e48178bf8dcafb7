// The settings board's "Only deals that can be cleared" switch, on the card backs' heading row.
#include "base/Log.h"
#include "common/CSBHelper.h"
#include "manager/DealSettings.h"
#include "ui/Button.h"
#include "ui/SettingLayer.h"
#include "ui/Text.h"

namespace {
constexpr const char* kTag = "settings";
constexpr float kSwitchWidth = 96.f;
constexpr float kSwitchHeight = 40.f;
constexpr float kRight = 850.f;  // the lists' right edge in the board
constexpr float kGap = 14.f;
}  // namespace

// Needs rootNode_ loaded, since the switch is placed by the layout's heading. Switch and label
// become siblings of that heading, so its y can be used unchanged in the same coordinate space.
// Without the heading the board simply goes without this choice.
void SettingLayer::addDealsToggle() {
    eng::Node* heading = CSBHelper::seekNodeByName(rootNode_, "Text_back");
    if (!heading || !heading->getParent()) {
        ENG_LOGW(kTag, "layout %s has no Text_back; \"Only deals that can be cleared\" is not offered",
                 kLayout);
        return;
    }
    eng::Node* row = heading->getParent();
    const float y = heading->getPositionY();
    onlyClearable_ = eng::Button::create();
    onlyClearable_->setName(kOnlyClearableName);
    onlyClearable_->setScale9Enabled(true);
    onlyClearable_->setCapInsets(eng::Rect(24, 24, 112, 16));
    onlyClearable_->ignoreContentAdaptWithSize(false);
    onlyClearable_->setTitleFontSize(22.f);
    onlyClearable_->setPressedActionEnabled(true);
    // Anchored at the right middle, so kRight is the switch's right edge: it spans x 754 to 850.
    // The label is anchored the same way and ends at 850 - 96 - 14 = 740, so a longer text grows
    // to the left, away from the switch.
    onlyClearable_->setAnchorPoint(eng::Vec2(1.f, 0.5f));
    onlyClearable_->setPosition(eng::Vec2(kRight, y));
    onlyClearable_->addClickEventListener([this](eng::Ref*) { btnOnlyClearableCallBack(); });
    row->addChild(onlyClearable_);

    auto* label = eng::Text::create("Only deals that can be cleared", "", 22);
    label->setName("Text_only_clearable");
    label->setTextColor(eng::Color4B(52, 74, 44, 255));
    label->setAnchorPoint(eng::Vec2(1.f, 0.5f));
    label->setPosition(eng::Vec2(kRight - kSwitchWidth - kGap, y));
    row->addChild(label);
    // The button was created without pictures, size or title; this call supplies them from the
    // stored setting.
    showOnlyClearable();
}

void SettingLayer::showOnlyClearable() {
    if (!onlyClearable_) return;
    const bool on = DealSettings::onlyClearable();
    onlyClearable_->loadTextures(
        on ? "Pic/UI/Common/btn_green.png" : "Pic/UI/Common/btn_grey.png",
        on ? "Pic/UI/Common/btn_green_press.png" : "Pic/UI/Common/btn_grey_press.png");
    // Applied after the textures on each refresh, so both states keep the same 96 by 40 box.
    onlyClearable_->setContentSize(eng::Size(kSwitchWidth, kSwitchHeight));
    onlyClearable_->setTitleText(on ? "On" : "Off");
}

void SettingLayer::btnOnlyClearableCallBack() {
    if (closed_) return;
    // The new value is the inverse of what DealSettings holds, not of a copy kept here, and the
    // redraw reads it back from there.
    DealSettings::setOnlyClearable(!DealSettings::onlyClearable());
    ENG_LOGI(kTag, "only deals that can be cleared: %s", DealSettings::onlyClearable() ? "on" : "off");
    showOnlyClearable();
}
