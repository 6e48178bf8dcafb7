#include "ui/HolePauseBoard.h"

#include "base/Log.h"
#include "common/CSBHelper.h"
#include "common/STHelper.h"
#include "common/ScreenHelpers.h"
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
    eng::Node* root = eng::CSLoader::createNode(kLayout);
    if (!root) {
        ENG_LOGW("board", "%s cannot be loaded: the pause board is not shown", kLayout);
        return false;
    }
    setName(kName);
    STHelper::addDarkLayer(this);
    STHelper::separateTouch(this);
    root->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    root->setPosition(WIN_CENTER());
    addChild(root);
    auto bind = [root](const char* name, const std::function<void()>& fn) {
        if (auto* b = dynamic_cast<eng::Button*>(CSBHelper::seekNodeByName(root, name)))
            b->addClickEventListener([fn](eng::Ref*) { fn(); });
    };
    bind("Button_settings", [this] { btnSettingsCallBack(); });
    bind("Button_rules", [this] { btnRulesCallBack(); });
    bind("Button_quit", [this] { btnQuitCallBack(); });
    bind("Button_close", [this] { close(); });
    return true;
}

void HolePauseBoard::leaveThen(const std::function<void()>& next) {
    if (acted_) return;
    acted_ = true;
    removeFromParent();  // the board itself lives on until the frame ends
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
