#pragma once
// The settings board: the sound-effect volume, the card face set and the card back, whether the
// hole shows its solver verdicts, and a button to write to support. Opened over the home screen or over a
// hole. Face and back choices are saved at once and posted as "msgUpdateGameLayer" (a hole in progress
// redraws its cards); the volume takes effect and is saved when the board is closed (OK or close), which
// posts "msgRemoveBoard" for the opener to remove it. It darkens the screen behind it and swallows other
// touches while open.
#include <string>

#include "scene/Node.h"

namespace eng {
class Button;
class ListView;
class Ref;
class Slider;
class Sprite;
}  // namespace eng

class SettingLayer : public eng::Node {
public:
    static constexpr const char* kLayout = "Csb/Land/Phone/setting.csb";
    static constexpr const char* kMarker = "Pic/Ui/Temp/options/img_cards_selected.png";
    static constexpr float kThumbScale = 0.9f;
    static constexpr const char* kVerdictsOn = "Solver verdicts: On";
    static constexpr const char* kVerdictsOff = "Solver verdicts: Off";

    static SettingLayer* create();
    std::string getTypeName() const override { return "SettingLayer"; }

    eng::Node* getRootNode() const { return rootNode_; }
    eng::ListView* getFaceList() const { return faceList_; }
    eng::ListView* getBackList() const { return backList_; }
    eng::Sprite* getFaceMarker() const { return faceMarker_; }
    eng::Sprite* getBackMarker() const { return backMarker_; }
    eng::Slider* getVolumeSlider() const { return slider_; }

    // A face (true) or back (false) item with tag `id` was touched.
    void chooseItem(bool face, int id);
    // OK and close: the slider's volume applied and stored, "msgRemoveBoard" posted.
    void btnOkCallBack(eng::Ref* sender);
    void btnContactUsCallBack(eng::Ref* sender);
    // "Only deals that can be cleared": on / off, stored at once (SettingDeals.cpp).
    static constexpr const char* kOnlyClearableName = "Button_only_clearable";
    void btnOnlyClearableCallBack();
    // Turns the hole's verdict line on or off (stored at once).
    void btnVerdictsCallBack(eng::Ref* sender);

private:
    SettingLayer() = default;
    bool init() override;
    eng::ListView* buildList(const char* name, bool face, eng::Sprite*& marker);
    void moveMarker(bool face, int id);
    void addDealsToggle();
    void showOnlyClearable();
    void showVerdictChoice();

    eng::Node* rootNode_ = nullptr;
    eng::ListView* faceList_ = nullptr;
    eng::ListView* backList_ = nullptr;
    eng::Sprite* faceMarker_ = nullptr;
    eng::Sprite* backMarker_ = nullptr;
    eng::Slider* slider_ = nullptr;
    eng::Button* onlyClearable_ = nullptr;
    eng::Button* verdictButton_ = nullptr;
    bool closed_ = false;
};
