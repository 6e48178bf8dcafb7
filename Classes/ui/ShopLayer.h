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

    // Shows the clubs tab when `clubs`, else the gold tab: its button and label marked, the other
    // tab's not (the tab pictures are left as the layout has them when not `setPictures`).
    void showTab(bool clubs, bool setPictures = true);
    void showGoldTab(bool setPictures = true) { showTab(false, setPictures); }
    void showClubTab() { showTab(true); }
    // Buys the product of that row of the clubs tab (`clubs`) or of the gold tab.
    void buy(bool clubs, int row);
    void buyGold(int row) { buy(false, row); }
    void buyClub(int row) { buy(true, row); }
    // The free first row of a tab: a rewarded video, or the board saying none is ready.
    void freeToGet(bool clubs);
    void freeToGetGold() { freeToGet(false); }
    void freeToGetClub() { freeToGet(true); }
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
