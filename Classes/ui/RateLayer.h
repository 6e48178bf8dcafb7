#pragma once
// The rate board: asks the player once to rate the game. Two looks: the common panel (rate on the
// store page, write to support, or close) and the star panel (one to five stars). A rating pays a
// gift of 500 gold; every answer, closing included, sets "strgHasAlreadyRateUs" so the board is
// never offered again. It darkens the screen behind it and swallows other touches while open.
#include <string>

#include "scene/Node.h"

namespace eng {
class Ref;
}

// The board's look.
enum RateType {
    RateTypeCommon = 0,  // the common panel ("Panel_common")
    RateTypeStars = 1,   // the star panel ("Panel_star")
};

class RateLayer : public eng::Node {
public:
    static constexpr const char* kLayout = "Csb/Land/Phone/RateBoard.csb";
    static constexpr const char* kFilledStar = "Pic/Ui/img_start_yellow_fill.png";
    static constexpr int kGiftGold = 500;

    static RateLayer* create(RateType type);
    std::string getTypeName() const override { return "RateLayer"; }
    RateType getRateType() const { return type_; }
    eng::Node* getRootNode() const { return rootNode_; }
    eng::Node* getGiftNode() const { return giftNode_; }

    // "Button_ok" (tag 1) and "Button_no" (tag 2) close the board; no gift.
    void btnCloseCallBack(eng::Ref* sender);
    void btnRateCallBack(eng::Ref* sender);
    void btnMailToCallBack(eng::Ref* sender);
    // "Button_star1" ... "Button_star5": only the first star tap counts.
    void btnStarCallBack(int stars);
    void playGiftEffect();

private:
    RateLayer() = default;
    bool initWithType(RateType type);
    void bindButtons();
    static void markAnswered();
    // After 0.8 s: "Panel_ok" shown, `hide` hidden, and the gift when `gift`.
    void thankLater(const char* hide, bool gift);

    eng::Node* rootNode_ = nullptr;
    eng::Node* giftNode_ = nullptr;
    RateType type_ = RateTypeCommon;
    bool starChosen_ = false;
    bool answered_ = false;
};
