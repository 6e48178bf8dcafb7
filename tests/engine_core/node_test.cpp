#include "scene/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreFixture.h"
#include "base/Ref.h"

using namespace eng;

namespace {
// Counts destructions so tests can see when a node really goes away.
struct Tracked : Node {
    static int alive;
    Tracked() { ++alive; }
    ~Tracked() override { --alive; }
    static Tracked* create() { return createRef<Tracked>(); }
};
int Tracked::alive = 0;

// addChild with an explicit z overrides the z given here, which is why the sorting test can leave
// it at 0.
Node* named(const std::string& n, int z = 0) {
    Node* node = Node::create();
    node->setName(n);
    node->setLocalZOrder(z);
    return node;
}

// Joins the children's names in list order, so one string comparison covers both sorting and
// tie-breaking.
std::string order(Node* parent) {
    std::string s;
    for (Node* c : parent->getChildren()) s += c->getName();
    return s;
}
}  // namespace

using NodeTest = CoreFixture;

TEST_F(NodeTest, ChildrenSortByZOrderStableAmongEquals) {
    Node* root = Node::create();
    root->addChild(named("a"), 1);
    root->addChild(named("b"), 0);
    root->addChild(named("c"), 1);
    root->addChild(named("d"), -1);
    root->addChild(named("e"), 0);
    EXPECT_EQ(order(root), "dbeac");
    root->getChildByName("b")->setLocalZOrder(1);  // re-ordering puts it last among its new equals
    EXPECT_EQ(order(root), "deacb");
}

TEST_F(NodeTest, FindByNamePrefersEarlierSubtreeOverShallowerLaterSibling) {
    Node* root = Node::create();
    Node* first = named("first");
    Node* deep = named("x");
    // Both nodes are called "x", so the tag is the only way to tell which one the search returned.
    deep->setTag(1);
    first->addChild(deep);
    Node* later = named("x");
    later->setTag(2);
    root->addChild(first);
    root->addChild(later);
    ASSERT_NE(root->findByName("x"), nullptr);
    EXPECT_EQ(root->findByName("x")->getTag(), 1);
    EXPECT_EQ(root->findByName("missing"), nullptr);
}

TEST_F(NodeTest, TransformsPlaceAnchorAtPositionAndHitTestFollowsRotationAndScale) {
    Node* parent = Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2.f);
    Node* card = Node::create();
    card->setContentSize(Size(100, 140));
    card->setAnchorPoint(Vec2(0.5f, 0.5f));
    card->setPosition(50, 0);
    parent->addChild(card);
    scene->addChild(parent);
    // The local point (50, 70) is the card's anchor. It lands on the card's position (50, 0),
    // which the parent doubles and shifts: 100 + 2 * 50 = 200 and 100 + 2 * 0 = 100.
    Vec2 centre = card->convertToWorldSpace(Vec2(50, 70));
    EXPECT_NEAR(centre.x, 200, 1e-3);
    EXPECT_NEAR(centre.y, 100, 1e-3);
    EXPECT_TRUE(card->hitTest(Vec2(200 + 95, 100)));  // half width 50 * 2
    EXPECT_FALSE(card->hitTest(Vec2(200 + 105, 100)));
    card->setRotation(90);  // clockwise: the long side now lies along x
    EXPECT_TRUE(card->hitTest(Vec2(200 + 135, 100)));
    EXPECT_FALSE(card->hitTest(Vec2(200, 100 + 135)));
    card->setRotation3D(Vec3(0, 90, 0));  // a card seen edge-on has no width
    EXPECT_NEAR(card->getWorldBoundingBox().size.height, 0, 1e-2);
}

TEST_F(NodeTest, OpacityCascadesThroughAncestors) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    a->addChild(b);
    b->addChild(c);
    a->setOpacity(128);
    b->setOpacity(128);
    // 255 * 128/255 * 128/255 is about 64.
    EXPECT_EQ(c->getDisplayedOpacity(), 64);
    // With cascading off, b keeps its own and a's opacity from reaching c, so c is back at 255.
    b->setCascadeOpacityEnabled(false);
    EXPECT_EQ(c->getDisplayedOpacity(), 255);
}

TEST_F(NodeTest, NodeRemovingItsParentFromItsOwnCallbackStaysValidUntilFrameEnds) {
    Node* board = Tracked::create();
    Tracked* button = Tracked::create();
    board->addChild(button);
    scene->addChild(board);
    bool ranToEnd = false;
    button->scheduleOnce(
        [&, button](float) {
            board->removeFromParent();      // drops the last reference to board and button
            button->setName("still here");  // must not be a use after free
            ranToEnd = button->getName() == "still here";
        },
        0.1f, "close");
    // At 60 frames a second 0.1 s is six frames, so nothing has fired after five. The next two
    // cover the call and the release at the end of its frame.
    frames(5);
    EXPECT_EQ(Tracked::alive, 2);
    frames(2);
    EXPECT_TRUE(ranToEnd);
    EXPECT_EQ(Tracked::alive, 0);
}

TEST_F(NodeTest, ReplacingTheSceneHappensAtFrameEndAndStopsTheOldScene) {
    int oldTicks = 0;
    scene->schedule([&](float) { ++oldTicks; }, "tick");
    frames(1);
    Scene* next = Scene::create();
    Director::getInstance()->replaceScene(next);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), scene);
    frames(1);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), next);
    // The baseline is read after the swap frame, because the old scene may still tick during it.
    int before = oldTicks;
    frames(3);
    EXPECT_EQ(oldTicks, before);
}

// A node that has spun whole turns (a board flying in at 2160 degrees, a played card at 1440)
// stands exactly upright or on its side: no hair of tilt, which would put a one-pixel step in a
// wide board's edge.
TEST(NodeRotation, WholeAndQuarterTurnsAreExact) {
    const struct {
        float degrees;
        float a, b, c, d;
    } cases[] = {
        {2160.f, 1, 0, 0, 1}, {-1440.f, 1, 0, 0, 1}, {450.f, 0, -1, 1, 0},
        {-90.f, 0, 1, -1, 0}, {540.f, -1, 0, 0, -1},
    };
    for (const auto& c : cases) {
        const eng::AffineTransform t = eng::AffineTransform::rotate(c.degrees);
        EXPECT_EQ(t.a, c.a) << c.degrees;
        EXPECT_EQ(t.b, c.b) << c.degrees;
        EXPECT_EQ(t.c, c.c) << c.degrees;
        EXPECT_EQ(t.d, c.d) << c.degrees;
    }
    // Other angles turn as before: 30 degrees clockwise.
    const eng::AffineTransform t = eng::AffineTransform::rotate(30.f);
    EXPECT_NEAR(t.a, std::cos(30.f * 3.14159265f / 180.f), 1e-6);
    EXPECT_NEAR(t.b, -0.5f, 1e-6);
}
