/*
 * Builds a notice from the TipBoard layout by replacing its text and leaving one of its buttons in
 * use. The dark layer and touch block go in before the layout, and the board stays until OK
 * removes it.
 */
#include "ui/ComingSoonBoard.h"

#include "base/Log.h"
#include "common/CSBHelper.h"
#include "common/STHelper.h"
#include "common/ScreenHelpers.h"
#include "ui/Button.h"
#include "ui/CSLoader.h"
#include "ui/Text.h"
#include "ui/TipBoard.h"

ComingSoonBoard* ComingSoonBoard::create(const std::string& what) {
    auto* board = new ComingSoonBoard();
    if (board->initWith(what)) {
        board->autorelease();
        return board;
    }
    delete board;
    return nullptr;
}

bool ComingSoonBoard::initWith(const std::string& what) {
    what_ = what;
    setName("ComingSoonBoard");
    STHelper::addDarkLayer(this);
    STHelper::separateTouch(this);
    eng::Node* root = eng::CSLoader::createNode(TipBoard::kLayout);
    root->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    root->setPosition(WIN_CENTER());
    addChild(root);
    if (auto* text = dynamic_cast<eng::Text*>(CSBHelper::seekNodeByName(root, "Text_1")))
        text->setString(kText);
    // The layout is shared with TipBoard, so the buttons not wanted here are hidden explicitly.
    CSBHelper::setChildVisible(root, "Button_yes", false);
    CSBHelper::setChildVisible(root, "Button_no", false);
    CSBHelper::setChildVisible(root, "Button_no_gray", false);
    CSBHelper::setChildVisible(root, "Button_ok", true);
    if (auto* ok = dynamic_cast<eng::Button*>(CSBHelper::seekNodeByName(root, "Button_ok")))
        ok->addClickEventListener([this](eng::Ref*) { removeFromParent(); });
    ENG_LOGI("board", "%s is not part of this build yet: showing \"%s\"", what_.c_str(), kText);
    return true;
}
