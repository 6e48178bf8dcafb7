/*
 * Loads JSON layout files through CSLoader and checks both the node tree that comes back and the
 * lines left in the log. Each test first writes its files into the scratch folder, then loads them
 * by relative path and looks nodes up by name. The cases go from a well-formed layout, through
 * layouts nested in others, to unreadable files and wrong fields, where the load must still return
 * a usable tree. Since the log is counted by line, a test that loads several files clears it
 * before each load it counts.
 */
#include <gtest/gtest.h>

#include <functional>

#include "UiFixture.h"
#include "ui/Button.h"
#include "ui/CSLoader.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/ListView.h"
#include "ui/LoadingBar.h"
#include "ui/Slider.h"
#include "ui/Sprite.h"
#include "ui/Text.h"

using namespace eng;

using LoaderTest = UiFixture;

// One layout with a node of each common kind, so that every field set in the JSON can be read back
// through the getter of the built widget. Pictures are written first because some sizes come from
// them.
TEST_F(LoaderTest, BuildsTheTreeWithItsFields) {
    writePicture("Pic/btn.png", 120, 40);
    writePicture("Pic/sheet.png", 64, 32);
    write("Csb/Board.csb", R"({
      "root": { "type": "Node", "name": "Board", "size": [400, 300], "anchor": [0.5, 0.5], "children": [
        { "type": "Text", "name": "Text_1", "position": [200, 250], "text": "Hello", "fontSize": 28,
          "textColor": [255, 255, 0], "align": "center" },
        { "type": "Button", "name": "Button_yes", "tag": 7, "position": [100, 80], "normal": "Pic/btn.png",
          "title": "OK", "titleFontSize": 20, "zOrder": 3 },
        { "type": "Panel", "name": "Panel_1", "size": [50, 60], "visible": false, "backgroundColor": [0, 0, 0],
          "backgroundOpacity": 100, "clipping": true, "touchEnabled": true, "children": [
            { "type": "Sprite", "name": "Sprite_pos", "picture": "Pic/sheet.png", "frame": [32, 0, 32, 32],
              "scale": [2, 3], "rotation": 45, "opacity": 128, "color": [10, 20, 30] } ] },
        { "type": "LoadingBar", "name": "LoadingBar_1", "picture": "Pic/btn.png", "percent": 40,
          "direction": "right" },
        { "type": "Slider", "name": "Slider_volume", "bar": "Pic/btn.png", "percent": 30 },
        { "type": "ImageView", "name": "game_bg", "picture": "Pic/sheet.png", "size": [10, 10], "scale9": true }
      ] } })");

    Node* root = CSLoader::createNode("Csb/Board.csb");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "Board");
    EXPECT_EQ(root->getContentSize(), Size(400, 300));
    EXPECT_EQ(root->getAnchorPoint(), Vec2(0.5f, 0.5f));

    auto* text = dynamic_cast<Text*>(root->findByName("Text_1"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "Hello");
    EXPECT_EQ(text->getFontSize(), 28);
    // The file gives three colour components; the missing alpha becomes 255, fully opaque.
    EXPECT_EQ(text->getTextColor(), Color4B(255, 255, 0, 255));
    EXPECT_EQ(text->getTextHorizontalAlignment(), TextHAlignment::Center);
    EXPECT_GT(text->getContentSize().width, 0);

    auto* button = dynamic_cast<Button*>(root->findByName("Button_yes"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTag(), 7);
    EXPECT_EQ(button->getLocalZOrder(), 3);
    EXPECT_EQ(button->getPosition(), Vec2(100, 80));
    EXPECT_EQ(button->getContentSize(), Size(120, 40));  // from its picture
    EXPECT_EQ(button->getTitleText(), "OK");
    // The file sets no touchEnabled for the button, so this is the button's own default, unlike
    // the panel, which asks for touches.
    EXPECT_TRUE(button->isTouchEnabled());

    auto* panel = dynamic_cast<Layout*>(root->findByName("Panel_1"));
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(panel->isClippingEnabled());
    EXPECT_TRUE(panel->isTouchEnabled());
    EXPECT_EQ(panel->getBackGroundColorOpacity(), 100);

    // The search reaches into children, and the panel being invisible does not hide its sprite
    // from it.
    auto* sprite = dynamic_cast<Sprite*>(root->findByName("Sprite_pos"));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getParent(), panel);
    EXPECT_EQ(sprite->getTextureRect(), Rect(32, 0, 32, 32));
    // The frame picks the right half of the 64 x 32 sheet, and the content size is that 32 x 32
    // frame before scaling, not 64 x 96.
    EXPECT_EQ(sprite->getContentSize(), Size(32, 32));
    EXPECT_EQ(sprite->getScaleX(), 2);
    EXPECT_EQ(sprite->getScaleY(), 3);
    EXPECT_EQ(sprite->getRotation(), 45);
    EXPECT_EQ(sprite->getOpacity(), 128);
    EXPECT_EQ(sprite->getColor(), Color3B(10, 20, 30));

    auto* bar = dynamic_cast<LoadingBar*>(root->findByName("LoadingBar_1"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getPercent(), 40);
    EXPECT_EQ(bar->getDirection(), LoadingBar::Direction::RIGHT);
    auto* slider = dynamic_cast<Slider*>(root->findByName("Slider_volume"));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->getPercent(), 30);
    auto* bg = dynamic_cast<ImageView*>(root->findByName("game_bg"));
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getContentSize(), Size(10, 10));  // an explicit size wins over the picture's
    EXPECT_TRUE(bg->isScale9Enabled());

    EXPECT_EQ(root->findByName("Button_no"), nullptr);
    // A layout whose fields are all valid must load without a single complaint naming it.
    EXPECT_EQ(logLinesWith("Board.csb"), 0);
}

// The ProjectNode entry brings in another file's tree. The name and position given in the outer
// file replace those of the inner root, while the inner children and timeline stay.
TEST_F(LoaderTest, NestedLayoutsLoadInPlaceWithTheirOwnFieldsOverridden) {
    write("Node_hourglass.csb", R"({ "root": { "type": "Node", "name": "hourglass", "children": [
        { "type": "Sprite", "name": "sand" } ] },
      "timeline": { "tracks": [ { "node": "sand", "property": "rotation",
        "frames": [ {"frame": 0, "value": 0}, {"frame": 60, "value": 360} ] } ] } })");
    write("Csb/Home.csb", R"({ "root": { "type": "Node", "children": [
        { "type": "ProjectNode", "file": "Node_hourglass.csb", "name": "wait", "position": [5, 6],
          "playTimeline": true } ] } })");
    Node* root = CSLoader::createNode("Csb/Home.csb");
    // The tree has to be in the running scene for the main loop to advance its timeline.
    scene->addChild(root);
    Node* wait = root->findByName("wait");
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait->getPosition(), Vec2(5, 6));
    Node* sand = wait->findByName("sand");
    ASSERT_NE(sand, nullptr);
    frames(30);
    // The track turns from 0 to 360 degrees over 60 frames, so 30 frames of 1/60 s reach 180. The
    // tolerance absorbs rounding in the summed time steps.
    EXPECT_NEAR(sand->getRotation(), 180, 0.5);
}

// A load that fails still returns a visible node rather than null, so callers can add the result
// to a scene without checking it. The log is where the failure shows, once per load.
TEST_F(LoaderTest, BadFilesGiveAPlaceholderAndOneLogLineNamingTheFile) {
    write("Csb/broken.csb", R"({ "root": { "type": "Node", )");
    write("Csb/list.csb", R"([1, 2, 3])");
    write("Csb/self.csb", R"({ "root": { "type": "ProjectNode", "file": "Csb/self.csb" } })");
    struct Case {
        const char* path;
        const char* mention;
    } cases[] = {{"Csb/missing.csb", "missing.csb"},
                 {"Csb/broken.csb", "broken.csb"},
                 {"Csb/list.csb", "list.csb"},
                 {"", "layout file"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Without this, lines from the previous case would stay in the log and could be counted
        // again.
        Log::clearRecent();
        Node* n = CSLoader::createNode(c.path);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->getTypeName(), "Placeholder");
        EXPECT_GT(n->getContentSize().width, 0);  // it shows
        EXPECT_EQ(n->findByName("anything"), nullptr);
        EXPECT_EQ(logLinesWith(c.mention), 1);
        scene->addChild(n);  // and it can be drawn and run like any node
    }
    // A file that includes itself stops at a nesting limit instead of recursing forever.
    Log::clearRecent();
    Node* self = CSLoader::createNode("Csb/self.csb");
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(logLinesWith("nested more than"), 1);
    // Runs the loop over the placeholders attached above; the self-including tree was never added
    // to the scene.
    frames(2);
    // Twice, it would nest 2^16 copies within that limit: one load nests at most 256 layouts.
    write("Csb/twice.csb", R"({ "root": { "type": "Node", "children": [
        { "type": "ProjectNode", "file": "Csb/twice.csb" }, { "type": "ProjectNode", "file": "Csb/twice.csb" } ] } })");
    Log::clearRecent();
    Node* twice = CSLoader::createNode("Csb/twice.csb");
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(logLinesWith("layouts nested in one load"), 1);
    // A std::function, captured by reference, lets the lambda call itself; it counts the node and
    // everything below it.
    std::function<int(Node*)> count = [&](Node* n) {
        int c = 1;
        for (Node* child : n->getChildren()) c += count(child);
        return c;
    };
    // The outer layout and up to 256 nested ones make 257, each giving at most a root and two
    // children: 3 x 257 = 771 nodes, the largest count this bound accepts.
    EXPECT_LT(count(twice), 3 * 257 + 1);
}

// An error in one node or field costs only that node's type or that field's value. Siblings,
// children and the remaining fields still load, and each refusal leaves its own line in the log.
TEST_F(LoaderTest, UnknownTypesAndBadFieldsLoadTheRestOfTheTree) {
    write("Csb/odd.csb", R"({ "root": { "type": "Node", "children": [
        { "type": "Gizmo", "name": "gizmo", "children": [ { "type": "Button", "name": "Button_inside" } ] },
        { "type": "Text", "name": "Text_bad", "position": "left", "fontSize": "big", "text": "still here",
          "rotation": 1e300, "scale": 1e39, "outline": { "size": 1e30 } },
        { "type": "Particle", "name": "sparks", "position": [1, 2] } ] } })");
    Node* root = CSLoader::createNode("Csb/odd.csb");
    Node* gizmo = root->findByName("gizmo");
    ASSERT_NE(gizmo, nullptr);
    // An unknown type falls back to a plain Node that keeps its name and children, so the button
    // inside it stays reachable.
    EXPECT_EQ(gizmo->getTypeName(), "Node");
    EXPECT_NE(dynamic_cast<Button*>(gizmo->findByName("Button_inside")), nullptr);
    EXPECT_EQ(logLinesWith("\"Gizmo\""), 1);
    auto* text = dynamic_cast<Text*>(root->findByName("Text_bad"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "still here");
    // A string is no position, so the field is skipped and the node stays at the origin.
    EXPECT_EQ(text->getPosition(), Vec2(0, 0));
    EXPECT_EQ(logLinesWith("\"position\""), 1);
    EXPECT_EQ(logLinesWith("\"fontSize\""), 1);
    // Numbers beyond a float's range are refused like any other wrong value.
    EXPECT_EQ(text->getRotation(), 0.f);
    // 1e39 is past the largest float, about 3.4e38, so the scale keeps its default of 1, just as
    // the rotation of 1e300 leaves 0.
    EXPECT_EQ(text->getScaleX(), 1.f);
    EXPECT_EQ(logLinesWith("\"rotation\""), 1);
    EXPECT_EQ(logLinesWith("\"scale\""), 1);
    // The outline size of 1e30 adds no line here: it is huge but still fits in a float.
    EXPECT_EQ(logLinesWith("odd.csb"), 6);  // Gizmo, position, fontSize, rotation, scale, Particle

    // Other code can teach the loader a type; the common fields still apply.
    CSLoader::registerNodeType("Particle", [](const nlohmann::json&, const std::string&) {
        // The factory ignores the JSON and sets a tag the file doesn't contain, so finding 99
        // later proves that the node came from here.
        Node* n = Sprite::create();
        n->setTag(99);
        return n;
    });
    // The same file is loaded again; only the registration has changed since the first load.
    Node* again = CSLoader::createNode("Csb/odd.csb");
    Node* sparks = again->findByName("sparks");
    ASSERT_NE(sparks, nullptr);
    EXPECT_EQ(sparks->getTypeName(), "Sprite");
    EXPECT_EQ(sparks->getTag(), 99);
    // The position comes from the file, though the factory never read it: the loader applies the
    // common fields to whatever node the factory returns.
    EXPECT_EQ(sparks->getPosition(), Vec2(1, 2));
}
