/*
 * Offers settings, rules, quit and close over a hole, with the first two supplied by the caller as
 * callbacks. The four buttons all end in leaveThen, which takes the board away before running what
 * was chosen, so the next board does not open on top of this one.
 */
#include "ui/HolePauseBoard.h"

#include "base/Log.h"
#include "common/CSBHelper.h"
#include "common/STHelper.h"
#include "common/ScreenHelpers.h"
#include "common/ScreenKit.h"
#include "ui/Button.h"
#include "ui/CSLoader.h"
#include "ui/ExitBoard.h"

HolePauseBoard* HolePauseBoard::create(std::function<void()> openSettings, std::function<void()> openRules) {
    auto* board = new HolePauseBoard();
    board->openSettings_ = std::move(openSettings);
    board->openRules_ = std::move(openRules);
    if (board->initBoard()) {
        board->autorelease();
        return board;
    }
    delete board;
    return nullptr;
}

bool HolePauseBoard::initBoard() {
    setName(kName);
    eng::Node* root = kit::openBoard(this, kLayout);
    if (!root) return false;
    kit::onClick(root, "Button_settings", [this] { btnSettingsCallBack(); });
    kit::onClick(root, "Button_rules", [this] { btnRulesCallBack(); });
    kit::onClick(root, "Button_quit", [this] { btnQuitCallBack(); });
    kit::onClick(root, "Button_close", [this] { close(); });
    return true;
}

void HolePauseBoard::leaveThen(const std::function<void()>& next) {
    if (acted_) return;
    // Set before next runs, so a press that arrives during it is ignored.
    acted_ = true;
    removeFromParent();  // the board itself lives on until the frame ends
    // next may refer to a callback stored in this board, so the call relies on the board outliving
    // its removal. An empty callback, as close passes, just removes the board.
    if (next) next();
}

void HolePauseBoard::btnSettingsCallBack() {
    leaveThen(openSettings_);
}

void HolePauseBoard::btnRulesCallBack() {
    leaveThen(openRules_);
}

void HolePauseBoard::btnQuitCallBack() {
    leaveThen([] { ExitBoard::showOverRunningScene(); });
}

void HolePauseBoard::close() {
    leaveThen(nullptr);
}
