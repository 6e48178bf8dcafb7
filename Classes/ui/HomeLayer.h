#pragma once
// The home screen: gold, stars and trophies, the bottom bar of tabs and buttons, and one content
// area holding the course map or the daily board. It opens the boards (course details, shop,
// profile, settings), relays the store's results once it is built and answers the back key.
#include <string>

#include "scene/Node.h"

namespace eng {
class Scene;
}
class NetTime;
struct ChallengeDate;

class HomeLayer : public eng::Node {
public:
    static constexpr const char* kLayoutFile = "Csb/Land/Phone/HomeLayer.csb";
    static constexpr const char* kMenuSound = "sound/main_menu_slide_in-wav.wav";
    static constexpr int kBoardZ = 2;
    static constexpr int kTipZ = 1111;
    static constexpr int kRequestZ = 10000;
    static constexpr int kDailyUnlockCourses = 7;
    static constexpr const char* kDailyLockName = "img_daily_lock";
    static constexpr const char* kDailyLockPicture = "Pic/UI/Common/icon_padlock.png";
    static constexpr int kRepairedGold = 20000;
    // "Continue: Course C, Hole N": over the course map; boards, opened later, cover it.
    static constexpr int kContinueZ = kBoardZ;

    static eng::Scene* createScene();
    static HomeLayer* create();
    ~HomeLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    std::string getTypeName() const override { return "HomeLayer"; }
    // The home screen on screen, or null.
    static HomeLayer* current();

    void btnMainCallBack();
    void btnDailyCallBack();
    void btnShopCallBack();
    void btnProfileCallBack();
    void btnStatisticsCallBack();
    void btnSettingCallBack();
    // Continues the saved hole: its course run and its table as they were left.
    void btnContinueCallBack();

    void msgRemoveBoardCallBack(eng::Ref* sender);
    void msgShowGameDetailsBoardCallBack(eng::Ref* sender);
    void msgClickAndroidReturnButtonCallBack(eng::Ref* sender);

    // The daily board: at once on the device's date when the online value "server_time" of
    // "in_app_opts" is "0", else after the server time (the network board when there is none).
    void openDailyBoard();
    void openSettingBoard();
    void netTimeSuccessCallBack(NetTime* node);
    void netTimeFailCallBack(NetTime* node);

    // The board on screen (details, shop, profile, settings), or null.
    eng::Node* currentBoard();
    eng::Node* content() const { return content_; }
    eng::Node* root() const { return rootNode_; }
    bool getCanTouch() const { return canTouch_; }
    const std::string& selectedTab() const { return selectedTab_; }

private:
    void initInfo();
    void bindButtons();
    void selectTab(const std::string& label);
    void setBoard(eng::Node* board);
    void showMap();
    void showDaily(const ChallengeDate& date);
    void refreshGold();
    // Shows "Continue" when a saved hole can be continued.
    void offerSavedHole();

    eng::Node* rootNode_ = nullptr;
    eng::Node* content_ = nullptr;
    eng::Node* board_ = nullptr;
    eng::Node* continueButton_ = nullptr;
    std::string selectedTab_;
    bool canTouch_ = true;
    bool ready_ = false;
    bool backReady_ = true;
};
