#pragma once
// The shop board: a gold tab and a golden-club tab of seven rows each. Row 0 is free and pays
// after a rewarded video (500 gold or one golden club); rows 1 to 6 are store products bought
// through the platform side. The gold tab shows the balance and plays the gain animation when gold
// is credited while the board is open.
#include <string>

#include "base/Types.h"
#include "scene/Node.h"

namespace eng {
class Ref;
}

class ShopLayer : public eng::Node {
public:
    static constexpr const char* kLayoutFile = "Csb/Land/Phone/Shop.csb";
    static constexpr const char* kTabSelected = "Pic/Ui/Temp/shop/btn_shop_selected_green.png";
    static constexpr const char* kTab = "Pic/Ui/Temp/shop/btn_shop_green.png";
    static constexpr float kGainTime = 1.0f;
    static constexpr int kTipZ = 1111;
    // How long the free row shows what its video paid.
    static constexpr float kPaidShowTime = 2.5f;

    // The board on the clubs tab when `clubs`, else on the gold tab.
    static ShopLayer* create(bool clubs);
    ~ShopLayer() override;
    std::string getTypeName() const override { return "ShopLayer"; }

    void showGoldTab(bool setPictures = true);
    void showClubTab();
    void buyGold(int row);
    void buyClub(int row);
    void freeToGetGold();
    void freeToGetClub();
    void msgWatchAdCallBack(eng::Ref* sender);
    void updateGoldCallBack(eng::Ref* sender);
    void btnCloseCallBack();

    bool isClubTab() const { return clubTab_; }
    eng::Node* root() const { return rootNode_; }

private:
    bool initWith(bool clubs);
    void fillList(bool clubs);
    void playGainAnimation(int amount);
    void refreshClubsOwned();
    void showVideoPaid(const std::string& what);
    static constexpr int kPaidTag = 0x9a1d;

    eng::Node* rootNode_ = nullptr;
    bool clubTab_ = false;
    bool isVideoForGold = true;
    float gainX_ = 0, gainY_ = 0;
};
