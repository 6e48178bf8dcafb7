/*
 * Runs the home screen: one content area that holds either the course map or the daily board, one
 * slot for a board opened over it, and tip boards above. The tab buttons swap the content, the
 * other buttons fill the board slot, and boards and content talk back through notifications.
 * canTouch_ guards the slower steps, the daily tab and the continue button, and is given back by a
 * finished load or by "msgHomeCanTouch". The daily board opens at once on the local clock, or
 * after a network time request.
 */
#include "ui/HomeLayer.h"

#include <algorithm>

#include "action/Actions.h"
#include "audio/Audio.h"
#include "base/Log.h"
#include "base/UserDefault.h"
#include "common/CSBHelper.h"
#include "common/ScreenKit.h"
#include "event/NotificationCenter.h"
#include "manager/DailyChallengeManage.h"
#include "manager/HoleSaveManager.h"
#include "manager/LevelManager.h"
#include "manager/ProfileManager.h"
#include "platform/ClientCtrl.h"
#include "platform/NetTime.h"
#include "platform/PlatformValues.h"
#include "platform/STTimeManager.h"
#include "scene/Scene.h"
#include "ui/Button.h"
#include "ui/CSLoader.h"
#include "ui/DailyLayer.h"
#include "ui/GameDetailsLayer.h"
#include "ui/LayoutFit.h"
#include "ui/MainLayer.h"
#include "ui/ProfileLayer.h"
#include "ui/SceneFlow.h"
#include "ui/SettingLayer.h"
#include "ui/ShopLayer.h"
#include "ui/Sprite.h"
#include "ui/StatisticsLayer.h"
#include "ui/StoreResults.h"
#include "ui/Text.h"
#include "ui/TipBoard.h"
#include "ui/WaitBlocker.h"
#include "ui/Widget.h"

namespace {
const char* const kTag = "home";
const eng::Color4B kSelectedLabel(255, 255, 255, 255);
const eng::Color4B kOtherLabel(28, 0, 0, 255);
// The home layer built last, held without ownership: init sets it and the destructor clears it.
HomeLayer* gCurrent = nullptr;

void playMenuSound() {
    eng::Audio::getInstance()->playEffect(HomeLayer::kMenuSound);
}
}  // namespace

eng::Scene* HomeLayer::createScene() {
    auto* scene = eng::Scene::create();
    if (auto* layer = HomeLayer::create()) scene->addChild(layer);
    return scene;
}

HomeLayer* HomeLayer::create() {
    return eng::createRef<HomeLayer>();
}

HomeLayer* HomeLayer::current() {
    return gCurrent;
}

HomeLayer::~HomeLayer() {
    // The observers capture this layer, so they must be gone before it is destroyed.
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    StoreResults::detach(this);
    // A newer home layer may have taken the pointer before this one is destroyed; it is then left
    // alone.
    if (gCurrent == this) gCurrent = nullptr;
}

// Store results are taken only while the layer is on stage: attached here, detached in onExit and
// once more in the destructor. A credited purchase redraws the gold at once.
void HomeLayer::onEnter() {
    eng::Node::onEnter();
    StoreResults::Screen screen;
    screen.node = this;
    screen.accepting = [this] { return ready_; };
    screen.designPrefix = [] { return std::string("IAP_Home"); };
    screen.credited = [this](const ShopManager::Credit&) { refreshGold(); };
    StoreResults::attach(this, std::move(screen));
}

void HomeLayer::onExit() {
    StoreResults::detach(this);
    eng::Node::onExit();
}

bool HomeLayer::init() {
    setName("HomeLayer");
    gCurrent = this;
    canTouch_ = true;
    ready_ = true;
    rootNode_ = kit::placeLayout(this, kLayoutFile, 1);
    LayoutFit::fitToWindow(rootNode_, "Image_bg");
    eng::ActionTimeline* timeline = eng::CSLoader::createTimeline(kLayoutFile);
    rootNode_->runAction(timeline);
    // Plays from the first frame and repeats.
    timeline->gotoFrameAndPlay(0, true);

    auto* daily = DailyChallengeManage::share();
    if (daily->getJustNowSuccess()) {
        // Back from a won daily hole: the daily tab with its board.
        selectTab("Text_5");
        // Text_5 is selected first so that it becomes the previous tab: selectTab then gives it
        // the unselected colour when the daily label takes over.
        selectTab("daily_text");
        // Cleared so that the next home screen opens on the map again.
        daily->setJustNowSuccess(false);
        openDailyBoard();
    } else {
        showMap();
    }
    initInfo();
    bindButtons();
    offerSavedHole();

    auto* nc = eng::NotificationCenter::getInstance();
    nc->addObserver(
        this, [this](eng::Ref* o) { msgRemoveBoardCallBack(o); }, "msgRemoveBoard");
    nc->addObserver(
        this, [this](eng::Ref* o) { msgShowGameDetailsBoardCallBack(o); }, "msgShowGameDetailsBoard");
    nc->addObserver(
        this, [this](eng::Ref*) { canTouch_ = true; }, "msgHomeCanTouch");
    nc->addObserver(
        this, [this](eng::Ref*) { refreshGold(); }, "msgUpdateHomeGold");
    nc->addObserver(
        this, [this](eng::Ref* o) { msgClickAndroidReturnButtonCallBack(o); }, "msgClickAndroidReturnButton");

    // Waits a tenth of a second before querying the client. The sync tip appears when the player
    // is signed in but no data has come, or when the login has failed.
    runAction(eng::Sequence::create({eng::DelayTime::create(0.1f), eng::CallFunc::create([this] {
                                         ClientCtrl::share()->queryAll();
                                         const bool signedIn = eng::UserDefault::getInstance()->getBoolForKey(
                                             "isLoginFacebook", false);
                                         if ((signedIn && !IS_FACEBOOK_HAS_DATA) || IS_FACEBOOK_LOGIN_FAIL) {
                                             if (auto* tip = TipBoard::create(TipType::SyncFailed))
                                                 addChild(tip, kTipZ);
                                         }
                                     })}));
    return true;
}

void HomeLayer::initInfo() {
    auto* profile = ProfileManager::share();
    // A negative balance is repaired before the gold text is written, so the screen does not show
    // it.
    if (profile->getGoldNum() < 0) {
        ENG_LOGW(kTag, "gold balance %d is below 0: repaired to %d", profile->getGoldNum(), kRepairedGold);
        profile->setGold(kRepairedGold);
    }
    refreshGold();
    CSBHelper::setText(rootNode_, "star_num", std::to_string(profile->getStars()));
    CSBHelper::setText(rootNode_, "trophy_num", std::to_string(profile->getCups()));
    // A locked Daily tab shows a padlock; it keeps its normal look, so a board dims it like the rest.
    if (auto* daily = kit::find<eng::Widget>(rootNode_, "Button_daily")) {
        const bool locked = LevelManager::share()->getCurPassLevel() < kDailyUnlockCourses;
        daily->setBright(true);
        // Any earlier padlock is removed first, so running this again cannot stack two of them.
        daily->removeChildByName(kDailyLockName);
        if (locked) {
            auto* lock = eng::Sprite::create(kDailyLockPicture);
            lock->setName(kDailyLockName);
            // The padlock sits 34 units from the button's left edge, halfway up.
            lock->setPosition(eng::Vec2(34.f, daily->getContentSize().height / 2));
            daily->addChild(lock, 5);
        }
    }
}

// Moves the layout's continue button onto this layer, then shows it only if a saved hole loads.
// With none it stays hidden and gets no click listener.
void HomeLayer::offerSavedHole() {
    auto* button = kit::find<eng::Button>(rootNode_, "Button_continue");
    if (!button) return;
    // In front of the course map, which takes every touch that reaches it.
    const eng::Vec2 world = button->getParent()->convertToWorldSpace(button->getPosition());
    // removeFromParent gives up the parent's reference, which may be the last one. The extra
    // retain keeps the button alive until addChild has taken its own, and the release below
    // balances it.
    button->retain();
    button->removeFromParent();
    // The parent changes, so the old local position would no longer fit. The world position, taken
    // while the button still had its old parent, is converted into this layer's space to keep it
    // in the same spot.
    button->setPosition(convertToNodeSpace(world));
    addChild(button, kContinueZ);
    button->release();
    continueButton_ = button;
    const std::optional<SavedHole> hole = HoleSaveManager::share()->load();
    button->setVisible(hole.has_value());
    if (!hole) return;
    button->setTitleText("Continue: " + hole->label());
    button->addClickEventListener([this](eng::Ref*) {
        playMenuSound();
        btnContinueCallBack();
    });
}

void HomeLayer::btnContinueCallBack() {
    // Ignored while another step is under way or a board is open.
    if (!canTouch_ || currentBoard()) return;
    // Read again: the saved hole must still be there and still fit the tables.
    const std::optional<SavedHole> hole = HoleSaveManager::share()->load();
    if (!hole) {
        // The save went away after the button was shown, so the button is hidden and the screen
        // stays usable.
        if (continueButton_) continueButton_->setVisible(false);
        return;
    }
    // Closed before leaving, so a second press cannot continue the hole twice. The saved hole is
    // put back into play before the scene that shows it is opened.
    canTouch_ = false;
    HoleSaveManager::share()->continueHole(*hole);
    showHoleScene();
}

void HomeLayer::refreshGold() {
    CSBHelper::setText(rootNode_, "gold_num", ProfileManager::share()->getGold());
}

void HomeLayer::bindButtons() {
    // Binds a button by name to a method and plays the menu sound before it. A button missing from
    // the layout is skipped.
    auto click = [this](const char* name, void (HomeLayer::*fn)()) {
        eng::Widget* w = kit::onClick(rootNode_, name, [this, fn] {
            playMenuSound();
            (this->*fn)();
        });
        if (w) w->setTouchEnabled(true);
    };
    click("Button_main", &HomeLayer::btnMainCallBack);
    click("Button_daily", &HomeLayer::btnDailyCallBack);
    click("Button_shop", &HomeLayer::btnShopCallBack);
    // The plus beside the gold opens the same shop as the shop button.
    click("Button_add_gold", &HomeLayer::btnShopCallBack);
    click("Button_profile", &HomeLayer::btnProfileCallBack);
    click("Button_statistics", &HomeLayer::btnStatisticsCallBack);
    click("Button_setting", &HomeLayer::btnSettingCallBack);
}

// label is the name of the tab's text node. The old tab is remembered before it is overwritten,
// since its text has to be dimmed; choosing the same tab again dims nothing.
void HomeLayer::selectTab(const std::string& label) {
    const std::string previous = selectedTab_;
    selectedTab_ = label;
    auto* selected = kit::find<eng::Text>(rootNode_, label);
    if (selected) selected->setTextColor(kSelectedLabel);
    if (!previous.empty() && previous != label)
        if (auto* old = kit::find<eng::Text>(rootNode_, previous)) old->setTextColor(kOtherLabel);
    eng::Node* highlight = CSBHelper::seekNodeByName(rootNode_, "Image_bottom");
    if (selected && highlight && highlight->getParent()) {
        const eng::Size& size = selected->getContentSize();
        // The label and the highlight may have different parents, so the label's centre goes
        // through world space. A label 80 wide starts from its local x of 40. Only x is applied,
        // so the highlight keeps its height.
        eng::Vec2 world = selected->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2));
        eng::Vec2 local = highlight->getParent()->convertToNodeSpace(world);
        highlight->setPositionX(local.x);
    }
}

void HomeLayer::showMap() {
    // The map and the daily board share this slot, so the old one is removed before the new one is
    // made.
    if (content_) content_->removeFromParent();
    content_ = MainLayer::create();
    if (content_) addChild(content_, 1);  // after the root: drawn over its background
    selectTab("Text_5");
}

void HomeLayer::btnMainCallBack() {
    showMap();
}

void HomeLayer::btnDailyCallBack() {
    if (!canTouch_) return;
    // Stops a second press while the daily board is being prepared. An unlocked tab gets it back
    // when the board is shown; a locked one waits for the tip to close.
    canTouch_ = false;
    if (LevelManager::share()->getCurPassLevel() < kDailyUnlockCourses) {
        // The board's close posts "msgHomeCanTouch".
        if (auto* tip = TipBoard::create(TipType::FeatureLocked)) addChild(tip, kTipZ);
        return;
    }
    openDailyBoard();
}

void HomeLayer::showDaily(const ChallengeDate& date) {
    if (content_) content_->removeFromParent();
    content_ = DailyLayer::create(date.year, date.month, date.day);
    if (content_) addChild(content_, 1);
    selectTab("daily_text");
}

// The online setting "server_time" picks the clock. With "0" the local time is used and the board
// is up before this returns; with any other value the work goes on in one of the two net time
// callbacks.
void HomeLayer::openDailyBoard() {
    const std::string serverTime = UMengSDKCtrl::parseUMengOnlineConfig(
        ClientCtrl::share()->getUMengOnlineConfig("in_app_opts"), "server_time");
    if (serverTime == "0") {
        STTimeManager::share()->setCurrentTime(STTimeManager::getLocalTime());
        auto* daily = DailyChallengeManage::share();
        const ChallengeDate date = daily->getDailyChallengeDefaultData();
        // Without the server the board shows the courses loaded earlier in this run; when none
        // were, it shows those of that date (the stored ones, or new ones drawn for it) rather
        // than an empty board.
        if (daily->getLevelTags().empty()) daily->loadCoursesOf(date);
        showDaily(date);
        canTouch_ = true;
        return;
    }
    // Input is blocked before the request starts, and both callbacks unblock it, so a new way out
    // of the request must do so too.
    WaitBlocker::block(this);
    NetTime* node = NetTime::create();
    addChild(node, kRequestZ);
    node->requestNetTime(this, NETTIME_HANDLER(HomeLayer::netTimeSuccessCallBack),
                         NETTIME_HANDLER(HomeLayer::netTimeFailCallBack));
}

// The time is read from the node before the node is removed. The courses are loaded before
// showDaily, because DailyLayer makes its items from them while it is being created.
void HomeLayer::netTimeSuccessCallBack(NetTime* node) {
    STTimeManager::share()->setCurrentTime(node->getTime());
    const ChallengeDate today = DailyChallengeManage::today();
    DailyChallengeManage::share()->loadCoursesOf(today);
    showDaily(today);
    node->removeFromParent();
    canTouch_ = true;
    WaitBlocker::unblock(this);
}

// The content stays as it was and a tip explains why. canTouch_ is not restored here, so after a
// press on the daily tab it stays off until "msgHomeCanTouch" arrives.
void HomeLayer::netTimeFailCallBack(NetTime* node) {
    node->removeFromParent();
    if (auto* tip = TipBoard::create(TipType::NeedNetwork)) addChild(tip, kTipZ);
    WaitBlocker::unblock(this);
}

void HomeLayer::openSettingBoard() {
    setBoard(SettingLayer::create());
}

void HomeLayer::btnShopCallBack() {
    setBoard(ShopLayer::create(false));
}

void HomeLayer::btnProfileCallBack() {
    setBoard(ProfileLayer::create());
}

void HomeLayer::btnStatisticsCallBack() {
    setBoard(StatisticsLayer::create());
}

void HomeLayer::btnSettingCallBack() {
    openSettingBoard();
}

// Only pointer values are compared, so a board that has already been destroyed is not read. Code
// that needs the open board should ask here rather than use board_ directly.
eng::Node* HomeLayer::currentBoard() {
    // A board may remove itself; only trust the pointer while it is still a child.
    if (board_ && std::find(getChildren().begin(), getChildren().end(), board_) == getChildren().end())
        board_ = nullptr;
    return board_;
}

// At most one board is open in the slot: the old one is removed before the new one goes in. A null
// board just empties the slot.
void HomeLayer::setBoard(eng::Node* board) {
    if (eng::Node* old = currentBoard()) old->removeFromParent();
    board_ = board;
    if (board_) addChild(board_, kBoardZ);
}

void HomeLayer::msgRemoveBoardCallBack(eng::Ref*) {
    if (eng::Node* board = currentBoard()) board->removeFromParent();
    // Cleared even when no board was found, so the slot is empty after this message.
    board_ = nullptr;
}

void HomeLayer::msgShowGameDetailsBoardCallBack(eng::Ref*) {
    // The details board reads the chosen run while it is being created, so whoever posts the
    // message must have set the run up first.
    setBoard(GameDetailsLayer::create());
}

// Handles the back key one layer at a time: a tip first, then the open board, and the exit
// question only when neither is there. Presses within the tenth of a second before it acts are
// dropped.
void HomeLayer::msgClickAndroidReturnButtonCallBack(eng::Ref*) {
    if (!backReady_) return;
    backReady_ = false;
    runAction(eng::Sequence::create({eng::DelayTime::create(0.1f), eng::CallFunc::create([this] {
                                         backReady_ = true;
                                         TipBoard* tip = nullptr;
                                         // The loop only picks a tip, the last one among the
                                         // children, and the closing comes after it, so the child
                                         // list does not change while it is being walked.
                                         for (eng::Node* c : getChildren())
                                             if (auto* t = dynamic_cast<TipBoard*>(c)) tip = t;
                                         if (tip) {
                                             // A message board (the locked daily tab, a failed
                                             // sync) closes as its own close button does.
                                             tip->btnCloseCallBack(nullptr);
                                         } else if (eng::Node* board = currentBoard()) {
                                             board->removeFromParent();
                                             board_ = nullptr;
                                             // Posts the message the details board sends when
                                             // closed by its own button, since removing a board
                                             // from here skips that button's callback.
                                             eng::NotificationCenter::getInstance()->postNotification(
                                                 "msgCanTouch");
                                         } else {
                                             ClientCtrl::share()->showExitBoard();
                                         }
                                     })}));
}
