/*
 * Shows a one-button message in place of an address the desktop could not open.
 * showOverRunningScene is the usual way in: it looks for a board already on the scene, then has
 * create build one whose text comes from textFor. The board reuses the tip board's layout, so it
 * hides the buttons it has no use for.
 */
#include "ui/AddressBoard.h"

#include "common/CSBHelper.h"
#include "common/STHelper.h"
#include "common/ScreenHelpers.h"
#include "common/ScreenKit.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "ui/Button.h"
#include "ui/CSLoader.h"
#include "ui/Text.h"
#include "ui/TipBoard.h"

std::string AddressBoard::textFor(const std::string& address) {
    const std::string mail = "mailto:";
    // An address shorter than the prefix compares unequal and falls through to the web page text.
    if (address.compare(0, mail.size(), mail) == 0)
        return "No mail program is set up on this computer. Write to us at " + address.substr(mail.size()) +
               ".";
    return "No web browser is set up on this computer. The page is at " + address + ".";
}

AddressBoard* AddressBoard::create(const std::string& address) {
    auto* board = new AddressBoard();
    if (board->initBoard(address)) {
        board->autorelease();
        return board;
    }
    delete board;
    return nullptr;
}

void AddressBoard::showOverRunningScene(const std::string& address) {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    // The name set in initBoard is what this lookup finds; a second address asked for meanwhile is
    // dropped.
    if (!scene || scene->getChildByName(kName)) return;
    if (auto* board = create(address)) scene->addChild(board, kZOrder);
}

bool AddressBoard::initBoard(const std::string& address) {
    setName(kName);
    rootNode_ = kit::openBoard(this, TipBoard::kLayout);
    // Failing here makes create delete the board and return null.
    if (!rootNode_) return false;
    if (auto* text = kit::find<eng::Text>(rootNode_, "Text_1")) {
        text->setString(textFor(address));
        text->setFontSize(24.f);
    }
    for (const char* name : {"Button_yes", "Button_no", "Button_no_gray"})
        CSBHelper::setChildVisible(rootNode_, name, false);
    CSBHelper::setChildVisible(rootNode_, "Button_ok", true);
    kit::onClick(rootNode_, "Button_ok", [this] { close(); });
    return true;
}

void AddressBoard::close() {
    removeFromParent();
}
