// The screen toolkit on a real layout in the running scene: lookups by name with one log line per
// missing name, click handlers through the real touch dispatch, and a board opened over the scene.
#include "common/ScreenKit.h"

#include <string>

#include "BoardsFixture.h"
#include "ui/Button.h"
#include "ui/Text.h"
#include "ui/TipBoard.h"

namespace {

int logLinesWith(const std::string& text) {
    const std::string log = eng::Log::recent(2000);
    int n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
}

void tapMiddle(eng::Node* node) {
    const eng::Rect box = node->getWorldBoundingBox();
    eng::ScriptDriver::tapAt(box.getMidX(), box.getMidY());
}

}  // namespace

class ScreenKitTest : public BoardsFixture {
protected:
    // A button over the whole screen below the board, counting its clicks.
    void putButtonBelow() {
        auto* below = eng::Button::create();
        below->setName("below");
        below->setContentSize(eng::Size(1280, 720));
        below->setPosition(640, 360);
        scene()->addChild(below);
        kit::onClick(scene(), "below", [this] { ++belowClicks; });
    }
    eng::Node* openOnScene(kit::BoardLook look = {}) {
        auto* board = eng::Node::create();
        scene()->addChild(board, 1);
        return kit::openBoard(board, TipBoard::kLayout, look);
    }
    int belowClicks = 0;
};

TEST_F(ScreenKitTest, FindGivesTheNodeOfItsKindAndSaysOnceWhatIsMissing) {
    eng::Node* root = openOnScene();
    EXPECT_NE(kit::find<eng::Text>(root, "Text_1"), nullptr);
    EXPECT_NE(kit::find<eng::Widget>(root, "Button_yes"), nullptr);  // a button is a widget
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(kit::find<eng::Text>(root, "Text_nowhere"), nullptr);
        EXPECT_EQ(kit::find<eng::Text>(root, "Button_yes"), nullptr);  // of another kind
        EXPECT_EQ(kit::onClick(root, "Button_nowhere", [] {}), nullptr);
    }
    EXPECT_EQ(logLinesWith("\"Text_nowhere\""), 1);
    EXPECT_EQ(logLinesWith("\"Button_yes\" in"), 1);
    EXPECT_EQ(logLinesWith("\"Button_nowhere\""), 1);
    EXPECT_EQ(kit::find<eng::Node>(nullptr, "Text_1"), nullptr);
}

TEST_F(ScreenKitTest, ABoardIsCentredDarkensTheScreenAndKeepsItsTouches) {
    putButtonBelow();
    eng::Node* root = openOnScene();
    EXPECT_EQ(root->getPosition(), WIN_CENTER());
    EXPECT_EQ(root->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
    EXPECT_NE(dynamic_cast<eng::LayerColor*>(root->getParent()->getChildren().front()), nullptr);
    int yes = 0;
    ASSERT_NE(kit::onClick(root, "Button_yes", [&] { ++yes; }), nullptr);
    tapMiddle(kit::find<eng::Node>(root, "Button_yes"));
    eng::ScriptDriver::tapAt(100, 100);  // beside the board
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(belowClicks, 0);
}

TEST_F(ScreenKitTest, ABoardWithoutBlockersOrBackdropLetsTouchesThrough) {
    putButtonBelow();
    eng::Node* root = openOnScene({.dark = false, .blockTouches = false});
    EXPECT_EQ(root->getParent()->getChildren().size(), 1u);  // the layout alone
    eng::ScriptDriver::tapAt(100, 100);
    EXPECT_EQ(belowClicks, 1);
}
