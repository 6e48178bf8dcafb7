/*
 * Builds a small message board from one layout and lets its TipType decide the rest. Creation runs
 * initWithType, which opens the layout, sets the text and the visible buttons through initInfo,
 * and then binds the taps. A tap on yes mostly posts a notification for other code to act on,
 * while leaving the game and retrying a purchase are started here directly. The board then removes
 * itself, except after a restart or an exit, where it stays with its buttons off.
 */
#include "ui/TipBoard.h"

#include <cstdio>

#include "base/Log.h"
#include "common/CSBHelper.h"
#include "common/ScreenKit.h"
#include "event/NotificationCenter.h"
#include "manager/LevelManager.h"
#include "platform/ClientCtrl.h"
#include "platform/GameAnalytics.h"
#include "ui/Button.h"
#include "ui/SceneFlow.h"
#include "ui/Text.h"

namespace {
constexpr const char* kTag = "TipBoard";
constexpr const char* kCloseButtons[] = {"Button_ok", "Button_no", "Button_no_gray"};

void post(const char* name) {
    eng::NotificationCenter::getInstance()->postNotification(name);
}

// A type can be made by casting a plain number, so the value is checked by range: 3 passes, while
// 11 passes only if it is the value of Notice.
bool isKnown(TipType type) {
    int v = static_cast<int>(type);
    return (v >= 0 && v <= 10) || type == TipType::Notice;
}

bool isOkOnly(TipType type) {
    return type == TipType::NeedNetwork || type == TipType::VideoNotReady || type == TipType::FeatureLocked ||
           type == TipType::SyncFailed || type == TipType::Notice;
}
}  // namespace

const char* TipBoard::textFor(TipType type) {
    switch (type) {
        case TipType::NotEnoughGold:
            return "Not enough gold. Go to the shop?";
        case TipType::BuyClub:
            return "You will spend 500 gold to buy this.";
        case TipType::NeedNetwork:
            return "A network connection is required for this function.";
        case TipType::VideoNotReady:
            return "Video is not ready.";
        case TipType::FeatureLocked:
            return "Available after course 7.";
        case TipType::BuyUndo:
            return "You will spend 200 gold to buy this.";
        case TipType::ExitGame:
            return "Exit Game?";
        case TipType::PurchaseFailed:
            return "The purchase failed. Would you like to pay again?";
        case TipType::NotEnoughClub:
            return "Not enough clubs. Go to the shop?";
        case TipType::SyncFailed:
            return "Data synchronization failed. Please try again later.";
        case TipType::RestartHole:
        case TipType::Notice:
            break;
    }
    // Reached by the two types above and by values outside the enum, so initInfo leaves Text_1
    // alone for them.
    return nullptr;
}

TipBoard* TipBoard::create(TipType type) {
    auto* board = new TipBoard();
    if (board->initWithType(type)) {
        board->autorelease();
        return board;
    }
    delete board;
    return nullptr;
}

// Notice has no text of its own, so the one given here is written after the board is built;
// without a Text_1 the board still opens, with the layout as it is.
TipBoard* TipBoard::createNotice(const std::string& text) {
    TipBoard* board = create(TipType::Notice);
    if (board)
        if (auto* label = kit::find<eng::Text>(board->rootNode_, "Text_1")) label->setString(text);
    return board;
}

bool TipBoard::initWithType(TipType type) {
    type_ = type;
    setName("TipBoard");
    // initInfo and bindButton look their widgets up under rootNode_, so the layout has to be
    // opened first.
    rootNode_ = kit::openBoard(this, kLayout);
    initInfo();
    bindButton();
    return true;
}

void TipBoard::initInfo() {
    if (!isKnown(type_)) {
        // Only the text and the button visibility are skipped; bindButton still runs, so the close
        // buttons are bound.
        ENG_LOGW(kTag, "board type %d is unknown: showing the layout as it is", static_cast<int>(type_));
        return;
    }
    if (const char* text = textFor(type_))
        if (auto* label = kit::find<eng::Text>(rootNode_, "Text_1")) label->setString(text);
    if (isOkOnly(type_)) {
        CSBHelper::setChildVisible(rootNode_, "Button_yes", false);
        CSBHelper::setChildVisible(rootNode_, "Button_no", false);
        CSBHelper::setChildVisible(rootNode_, "Button_ok", true);
    } else if (type_ == TipType::PurchaseFailed) {
        // The grey button takes the place of the usual no, and both are bound to the same close
        // action.
        CSBHelper::setChildVisible(rootNode_, "Button_no", false);
        CSBHelper::setChildVisible(rootNode_, "Button_no_gray", true);
    }
}

void TipBoard::bindButton() {
    kit::onClick(rootNode_, "Button_yes", [this] { btnYesCallBack(nullptr); });
    for (const char* name : kCloseButtons)
        kit::onClick(rootNode_, name, [this] { btnCloseCallBack(nullptr); });
}

void TipBoard::btnYesCallBack(eng::Ref*) {
    ClientCtrl* client = ClientCtrl::share();
    switch (type_) {
        case TipType::RestartHole:
            // The board is not removed here, so its buttons are switched off to keep a second tap
            // from posting another restart.
            disableButtons();
            post("msgRestart");
            return;
        case TipType::NotEnoughGold:
            post("msgOpenShop");
            break;
        case TipType::BuyClub:
            post("msgBuyClub");
            break;
        case TipType::BuyUndo:
            post("msgBuyUndo");
            break;
        case TipType::NotEnoughClub:
            post("msgOpenShopClub");
            break;
        case TipType::ExitGame: {
            disableButtons();
            LevelManager* levels = LevelManager::share();
            // Only a hole outside a challenge is reported as failed on exit, under a name such as
            // level_12; a challenge goes home without these reports.
            if (!levels->getIsCurrentGameChallenge()) {
                char name[32];
                std::snprintf(name, sizeof name, "level_%d", levels->getChooseLevelId());
                client->failLevel(name);
                gameanalytics::GameAnalytics::addProgressionEvent(gameanalytics::EGAProgressionStatus::Fail,
                                                                  name);
                client->reportEvent("Game_end");
            }
            showHomeScene();
            return;
        }
        case TipType::PurchaseFailed: {
            const std::string productId = client->getLastFailedProductId();
            client->reportEventParam("Buy_Retry", productId);
            client->buyProduct(productId);
            post("msgHomeCanTouch");
            break;
        }
        case TipType::NeedNetwork:
        case TipType::VideoNotReady:
        case TipType::FeatureLocked:
        case TipType::SyncFailed:
        case TipType::Notice:
        default:
            // No yes button on these boards (and none that means anything on an unknown one).
            return;
    }
    removeBoard();
}

void TipBoard::btnCloseCallBack(eng::Ref*) {
    if (type_ == TipType::PurchaseFailed)
        ClientCtrl::share()->reportEventParam("Buy_Cancel", ClientCtrl::share()->getLastFailedProductId());
    post("msgHomeCanTouch");
    removeBoard();
}

void TipBoard::disableButtons() {
    for (const char* name : {"Button_yes", "Button_ok", "Button_no", "Button_no_gray"})
        if (auto* button = kit::find<eng::Button>(rootNode_, name)) button->setTouchEnabled(false);
}

void TipBoard::removeBoard() {
    // The buttons are looked up first because removeFromParent may release the last reference to
    // the board; callers must touch no member afterwards.
    disableButtons();
    removeFromParent();
}
