/*
 * Runs the settings board: volume, card face and back, the verdict line and the deals switch.
 * Opening it loads the layout, fills two picture lists, and a moment later puts a marker on the
 * current choice in each. Taps on a card or a switch go straight to the manager that holds the
 * setting, and the board then redraws from it; the volume alone waits until the board closes.
 * Closing sets a shared flag that makes the choice handlers ignore later taps, then asks for
 * removal by notification. Controls missing from the layout are mostly tolerated, and the rest
 * still works.
 */
#include "ui/SettingLayer.h"

#include "action/Actions.h"
#include "base/Log.h"
#include "base/UserDefault.h"
#include "common/CSBHelper.h"
#include "common/ScreenKit.h"
#include "event/NotificationCenter.h"
#include "manager/ThemeManager.h"
#include "manager/VerdictSetting.h"
#include "platform/ClientCtrl.h"
#include "ui/Button.h"
#include "ui/ListView.h"
#include "ui/Slider.h"
#include "ui/Sprite.h"

namespace {
const char* const kTag = "settings";
const char* const kVolumeKey = "strgVolume";
constexpr float kMarkerDelay = 0.1f;
constexpr int kMarkerDepth = 10;
}  // namespace

// A layer that fails init is deleted here and null is returned. A good one is autoreleased, so the
// caller must add it to a parent or retain it to keep it.
SettingLayer* SettingLayer::create() {
    auto* layer = new SettingLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool SettingLayer::init() {
    if (!eng::Node::init()) return false;
    setName("SettingLayer");
    // 1. The layout, and the slider at the stored volume.
    rootNode_ = kit::openBoard(this, kLayout);
    slider_ = kit::find<eng::Slider>(rootNode_, "Slider_volume");
    if (slider_) slider_->setPercent(SoundCtrl::storedVolumePercent());
    // 2, 3. The face and back lists with their markers.
    faceList_ = buildList("ListView_front", true, faceMarker_);
    backList_ = buildList("ListView_back", false, backMarker_);
    // 4. The markers move onto the current choices once the lists have laid out their items.
    runAction(eng::Sequence::create(eng::DelayTime::create(kMarkerDelay), eng::CallFunc::create([this] {
                                        // The ids are read when the delay ends, not when it is
                                        // scheduled, so a card tapped in the meantime is not
                                        // overridden by an older choice.
                                        moveMarker(true, ThemeManager::share()->getCardFaceID());
                                        moveMarker(false, ThemeManager::share()->getCardBackID());
                                    })));
    // 5. Buttons.
    for (const char* name : {"Button_ok", "Button_close"})
        kit::onClick(rootNode_, name, [this] { btnOkCallBack(nullptr); });
    kit::onClick(rootNode_, "Button_contact_us", [this] { btnContactUsCallBack(nullptr); });
    // The hole's verdict line, on or off (saved at once, like the card choices).
    verdictButton_ = kit::find<eng::Button>(rootNode_, "Button_verdicts");
    if (verdictButton_) {
        kit::onClick(rootNode_, "Button_verdicts", [this] { btnVerdictsCallBack(nullptr); });
        showVerdictChoice();
    }
    // Must follow openBoard, because it searches rootNode_ for the heading it lines up with.
    addDealsToggle();
    return true;
}

// Returns the filled list and hands its marker back through the reference. When the layout lacks
// the list, it returns null and leaves marker untouched; moveMarker then does nothing for that
// side.
eng::ListView* SettingLayer::buildList(const char* name, bool face, eng::Sprite*& marker) {
    auto* list = kit::find<eng::ListView>(rootNode_, name);
    if (!list) {
        ENG_LOGW(kTag, "layout %s has no %s; that choice is not offered", kLayout, name);
        return nullptr;
    }
    auto* theme = ThemeManager::share();
    auto picture = [face, theme](int id) {
        return face ? theme->getCardFaceFileNameByCardFaceId(id) : theme->getCardBgFileNameWithCardBgId(id);
    };
    auto* model = eng::Button::create();
    // The first picture is loaded before the marker is scaled, because the model's content size is
    // the back's shape used below.
    model->loadTextures(picture(1), picture(1));
    list->setItemModel(model);
    marker = eng::Sprite::create(kMarker);
    if (face) {
        marker->setScale(kThumbScale);
    } else {
        // The marker is drawn for the wider face thumbnails; stretch it over a back's shape.
        const eng::Size m = marker->getContentSize();
        const eng::Size b = model->getContentSize();
        if (m.width > 0 && m.height > 0) {
            // Dividing by the marker's own size makes it cover the scaled thumbnail exactly. With
            // a marker 100 wide and a back 80 wide, the x scale is 0.8 * kThumbScale. The size
            // check above prevents a division by zero.
            marker->setScaleX(kThumbScale * b.width / m.width);
            marker->setScaleY(kThumbScale * b.height / m.height);
        }
    }
    // Hidden until moveMarker finds an item to put it on, so it does not show at a meaningless
    // place before the delayed action runs.
    marker->setVisible(false);
    list->addChild(marker, kMarkerDepth);
    const int count = face ? theme->getInsideCardFaceNum() : theme->getInsideCardBgNum();
    // Ids start at 1 and items are appended in id order, so id N sits at index N - 1. moveMarker
    // relies on this order.
    for (int id = 1; id <= count; ++id) {
        list->pushBackDefaultItem();
        auto* item = dynamic_cast<eng::Button*>(list->getItems().back());
        if (!item) continue;
        item->loadTextures(picture(id), picture(id));
        item->setScale(kThumbScale);
        item->setTag(id);
        item->setName(std::string(face ? "face_" : "back_") + std::to_string(id));
        // The listener gets each phase of a touch; reacting only to ENDED means that pressing an
        // item, or moving off it, chooses nothing.
        item->addTouchEventListener([this, face, id](eng::Ref*, eng::Widget::TouchEventType type) {
            if (type == eng::Widget::TouchEventType::ENDED) chooseItem(face, id);
        });
    }
    list->doLayout();
    return list;
}

void SettingLayer::moveMarker(bool face, int id) {
    eng::ListView* list = face ? faceList_ : backList_;
    eng::Sprite* marker = face ? faceMarker_ : backMarker_;
    if (!list || !marker) return;
    // Turns the id into a list index: id 3 is item 2. If there is no such item, the marker stays
    // where it was.
    eng::Widget* item = list->getItem(id - 1);
    if (!item) return;
    // The anchor is copied along with the position, since equal positions only line up when both
    // nodes measure from the same anchor point.
    marker->setAnchorPoint(item->getAnchorPoint());
    marker->setPosition(item->getPosition());
    marker->setVisible(true);
}

void SettingLayer::chooseItem(bool face, int id) {
    if (closed_) return;
    if (face)
        ThemeManager::share()->selectCardFace(id);
    else
        ThemeManager::share()->selectCardBack(id);
    moveMarker(face, id);
    ENG_LOGI(kTag, "card %s %d chosen", face ? "face" : "back", id);
    // Posted after the theme has taken the new choice, so listeners that redraw the cards read the
    // new one.
    eng::NotificationCenter::getInstance()->postNotification("msgUpdateGameLayer");
}

// Serves both OK and the close button, so closing also applies and stores the volume; there is no
// cancel path.
void SettingLayer::btnOkCallBack(eng::Ref*) {
    if (closed_) return;
    // Set before anything else, so a second tap while the board is being removed cannot store the
    // volume or post the removal again.
    closed_ = true;
    // Without a slider the stored percentage is used, so closing leaves the volume as it was.
    const int percent = slider_ ? slider_->getPercent() : SoundCtrl::storedVolumePercent();
    // The effect volume is passed as a fraction and the setting is stored as a whole percentage:
    // 45 gives 0.45 here and 45 below.
    ClientCtrl::share()->setEffectVolume(static_cast<float>(percent) / 100.0f);
    eng::UserDefault::getInstance()->setIntegerForKey(kVolumeKey, percent);
    eng::NotificationCenter::getInstance()->postNotification("msgRemoveBoard");
}

void SettingLayer::btnVerdictsCallBack(eng::Ref*) {
    if (closed_) return;
    VerdictSetting::setShown(!VerdictSetting::shown());
    ENG_LOGI(kTag, "solver verdicts %s", VerdictSetting::shown() ? "on" : "off");
    showVerdictChoice();
}

// Used both on opening and after a tap. Each branch sets picture and title colour together, so
// switching back leaves nothing of the other state: white text on green, dark text on grey.
void SettingLayer::showVerdictChoice() {
    if (!verdictButton_) return;
    const bool on = VerdictSetting::shown();
    verdictButton_->setTitleText(on ? kVerdictsOn : kVerdictsOff);
    if (on) {
        verdictButton_->loadTextures("Pic/UI/Common/btn_green.png", "Pic/UI/Common/btn_green_press.png");
        verdictButton_->setTitleColor(eng::Color3B(255, 255, 255));
    } else {
        verdictButton_->loadTextures("Pic/UI/Common/btn_grey.png", "Pic/UI/Common/btn_grey_press.png");
        verdictButton_->setTitleColor(eng::Color3B(60, 60, 60));
    }
}

void SettingLayer::btnContactUsCallBack(eng::Ref*) {
    ClientCtrl::share()->contactUs();
}
