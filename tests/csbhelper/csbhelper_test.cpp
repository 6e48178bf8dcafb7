/*
 * Checks the helpers that find a node by name in a widget tree and then hide it, change its
 * picture or bind a touch callback. The fixture builds a small tree and writes a real PNG into a
 * temporary directory that serves as the only resource root. The tests then call the helpers with
 * right names, unknown names, null roots and widgets of the wrong kind, and look at the nodes for
 * what changed. The touch test also puts the tree into a running scene and sends touches through
 * the dispatcher.
 */
#include "common/CSBHelper.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "base/FileUtils.h"
#include "event/EventDispatcher.h"
#include "render/Texture.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Sprite.h"

using namespace eng;

class CSBHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // directory.
        dir = std::filesystem::temp_directory_path() / ("csbhelper_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        auto* fu = FileUtils::getInstance();
        fu->setResourceRoots({dir.string()});
        // Drops cached file entries from earlier tests, which used other roots.
        fu->purgeCachedEntries();
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 24, 32, SDL_PIXELFORMAT_RGBA8888);
        IMG_SavePNG(s, (dir / "card.png").string().c_str());
        SDL_FreeSurface(s);
        // root
        //   a
        //     x (deep, met first)
        //   x (shallow, later sibling)
        //   sprite, image, button
        root = Node::create();
        // The order of adding matters: `a` comes before the shallow "x", so a depth-first search
        // reaches the deep one first, while a level-by-level search would find the shallow one.
        root->setName("root");
        Node* a = Node::create();
        a->setName("a");
        deep = Node::create();
        deep->setName("x");
        a->addChild(deep);
        root->addChild(a);
        Node* shallow = Node::create();
        shallow->setName("x");
        root->addChild(shallow);
        sprite = Sprite::create();
        sprite->setName("sprite");
        // An odd starting rectangle, so that a picture change that must not happen can be told
        // from one that did.
        sprite->setTextureRect(Rect(1, 2, 3, 4));
        root->addChild(sprite);
        image = ImageView::create();
        image->setName("image");
        root->addChild(image);
        button = Button::create();
        button->setName("button");
        root->addChild(button);
        // The tree has no parent yet; this reference keeps it alive, and with it the raw pointers
        // below, which own nothing.
        keep = root;
    }
    void TearDown() override {
        // The fixture gives up its reference before the director and the texture cache are shut
        // down; the files go last.
        keep.reset();
        Director::getInstance()->purge();
        TextureCache::getInstance()->shutdown();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    RefPtr<Node> keep;
    Node *root = nullptr, *deep = nullptr;
    Sprite* sprite = nullptr;
    ImageView* image = nullptr;
    Button* button = nullptr;
};

TEST_F(CSBHelperTest, SeekFindsTheFirstDepthFirstAndNothingElse) {
    EXPECT_EQ(CSBHelper::seekNodeByName(root, "x"), deep);  // deeper under an earlier child wins
    EXPECT_EQ(CSBHelper::seekNodeByName(root, "root"), root);
    EXPECT_EQ(CSBHelper::seekNodeByName(root, "none"), nullptr);
    EXPECT_EQ(CSBHelper::seekNodeByName(nullptr, "x"), nullptr);
    // Uses the same search, so it hides the deep "x". The two calls after it find no node and must
    // leave that state alone.
    CSBHelper::setChildVisible(root, "x", false);
    EXPECT_FALSE(deep->isVisible());
    CSBHelper::setChildVisible(nullptr, "x", true);
    CSBHelper::setChildVisible(root, "none", true);
    EXPECT_FALSE(deep->isVisible());
}

TEST_F(CSBHelperTest, PictureChangesApplyOnlyToTheRightKindOfWidget) {
    CSBHelper::setSpriteFrame(root, "image", "card.png");  // not a sprite
    EXPECT_EQ(image->getTexture(), nullptr);
    CSBHelper::setSpriteFrame(root, "sprite", "missing.png");  // does not load: unchanged
    EXPECT_EQ(sprite->getTextureRect(), Rect(1, 2, 3, 4));
    CSBHelper::setSpriteFrame(root, "sprite", "card.png");
    // A successful change replaces the starting rectangle with the whole 40 x 24 picture, and the
    // content size follows.
    EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 40, 24));
    EXPECT_EQ(sprite->getContentSize(), Size(40, 24));

    CSBHelper::loadImageViewTexture(root, "sprite", "card.png");  // not an image view
    EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 40, 24));
    CSBHelper::loadImageViewTexture(root, "image", "card.png");
    ASSERT_NE(image->getTexture(), nullptr);
    EXPECT_EQ(image->getTexturePath(), "card.png");
    EXPECT_EQ(image->getContentSize(), Size(40, 24));
}

TEST_F(CSBHelperTest, RegisterButtonBindsOnlyButtons) {
    // Counts each touch phase that reaches the callback, not each tap.
    int calls = 0;
    auto cb = [&calls](Ref*, Widget::TouchEventType) { ++calls; };
    CSBHelper::registerButton(root, "image", cb);  // an image view is not a button
    CSBHelper::registerButton(nullptr, "button", cb);
    CSBHelper::registerButton(root, "button", cb);
    // Touches are dispatched to a scene, so the tree has to hang in a running one.
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    scene->addChild(root);
    button->setContentSize(Size(50, 50));
    button->setPosition(100, 100);
    image->setContentSize(Size(50, 50));
    // The image can be touched as well, so its silence shows that no callback was bound, not that
    // it ignores touches.
    image->setTouchEnabled(true);
    image->setPosition(300, 300);
    auto* d = Director::getInstance()->getEventDispatcher();
    // Two phases on each of two widgets make four dispatches; a callback bound to the image would
    // push the count above 2.
    for (Vec2 p : {Vec2(100, 100), Vec2(300, 300)}) {
        d->dispatchTouch(scene, EventTouch::Phase::Began, 0, p);
        d->dispatchTouch(scene, EventTouch::Phase::Ended, 0, p);
    }
    EXPECT_EQ(calls, 2);  // began and ended of the button only
}
