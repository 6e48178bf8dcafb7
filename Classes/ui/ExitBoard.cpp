/*
 * Asks whether to quit, on the tip board's layout with its text and buttons changed.
 * showOverRunningScene works as a toggle: the first call adds the board to the running scene, a
 * call while it is open answers No. Both answers share one flag, so only the first has an effect.
 */
#include "ui/ExitBoard.h"

#include "base/Log.h"
#include "common/CSBHelper.h"
#include "common/ScreenKit.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "ui/Button.h"
#include "ui/Text.h"
#include "ui/TipBoard.h"

ExitBoard* ExitBoard::create() {
    auto* board = new ExitBoard();
    if (board->initBoard()) {
        board->autorelease();
        return board;
    }
    delete board;
    return nullptr;
}

void ExitBoard::showOverRunningScene() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    // Without a running scene there is nothing to hold the board, so the request is dropped.
    if (!scene) return;
    // Asked again while it is open (the back key pressed twice): the question goes away.
    if (auto* open = dynamic_cast<ExitBoard*>(scene->getChildByName("ExitBoard"))) {
        open->btnNoCallBack();
        return;
    }
    if (auto* board = create()) scene->addChild(board, kZOrder);
}

bool ExitBoard::initBoard() {
    setName("ExitBoard");
    rootNode_ = kit::openBoard(this, TipBoard::kLayout);
    if (auto* text = kit::find<eng::Text>(rootNode_, "Text_1")) text->setString(kText);
    // The layout is shared with other messages, so the visibility of all four buttons is set here
    // rather than left to the file.
    CSBHelper::setChildVisible(rootNode_, "Button_ok", false);
    CSBHelper::setChildVisible(rootNode_, "Button_no_gray", false);
    CSBHelper::setChildVisible(rootNode_, "Button_yes", true);
    CSBHelper::setChildVisible(rootNode_, "Button_no", true);
    kit::onClick(rootNode_, "Button_yes", [this] { btnYesCallBack(); });
    kit::onClick(rootNode_, "Button_no", [this] { btnNoCallBack(); });
    return true;
}

void ExitBoard::btnYesCallBack() {
    // The flag is raised before the action, so a second press, or a No after a Yes, does nothing.
    if (acted_) return;
    acted_ = true;
    ENG_LOGI("board", "the player quits the game");
    eng::Director::getInstance()->end();
}

void ExitBoard::btnNoCallBack() {
    if (acted_) return;
    acted_ = true;
    removeFromParent();
}
