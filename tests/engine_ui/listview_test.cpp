#include "ui/ListView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "ui/Button.h"
#include "ui/CSLoader.h"
#include "ui/Sprite.h"
#include "ui/Text.h"

using namespace eng;

using ListViewTest = UiFixture;

namespace {
// A vertical list 200 x 300 at (100, 100).
ListView* makeList(Scene* scene) {
    ListView* list = ListView::create();
    list->setDirection(ScrollView::Direction::VERTICAL);
    list->setContentSize(Size(200, 300));
    list->setPosition(100, 100);
    list->setItemsMargin(10);
    scene->addChild(list);
    return list;
}
// A 100 x 100 button with a price text, whose touches report the sender's tag.
Button* itemModel(std::vector<int>& taps) {
    Button* model = Button::create();
    model->setContentSize(Size(100, 100));
    model->setName("gold_item");
    Text* price = Text::create("$1.99", "", 20);
    price->setName("price");
    model->addChild(price);
    model->addTouchEventListener([&taps](Ref* sender, Widget::TouchEventType t) {
        if (t == Widget::TouchEventType::ENDED) taps.push_back(static_cast<Widget*>(sender)->getTag());
    });
    return model;
}
}  // namespace

TEST_F(ListViewTest, DefaultItemsAreIndependentCopiesOfTheModel) {
    std::vector<int> taps;
    ListView* list = makeList(scene);
    Button* model = itemModel(taps);
    list->setItemModel(model);
    for (int i = 0; i < 3; ++i) {
        list->pushBackDefaultItem();
        list->getItem(i)->setTag(i + 1);
    }
    ASSERT_EQ(list->getItems().size(), 3u);
    EXPECT_EQ(model->getParent(), nullptr);  // the model itself is never shown
    for (Widget* item : list->getItems()) {
        EXPECT_NE(item, model);
        EXPECT_NE(dynamic_cast<Button*>(item), nullptr);
        EXPECT_EQ(item->getName(), "gold_item");
    }
    auto* price2 = dynamic_cast<Text*>(list->getItem(1)->findByName("price"));
    ASSERT_NE(price2, nullptr);
    EXPECT_EQ(price2->getString(), "$1.99");
    price2->setString("FREE");
    EXPECT_EQ(dynamic_cast<Text*>(model->findByName("price"))->getString(), "$1.99");
    EXPECT_EQ(dynamic_cast<Text*>(list->getItem(0)->findByName("price"))->getString(), "$1.99");

    // Top to bottom with the margin: item centres at 250, 140, 30 above the list's bottom.
    for (int i = 0; i < 3; ++i) {
        Vec2 world = list->getItem(i)->convertToWorldSpace(Vec2(50, 50));
        EXPECT_FLOAT_EQ(world.x, 200);
        EXPECT_FLOAT_EQ(world.y, 100 + 250 - 110.f * i);
    }
    // The copied callback reports the copy that was touched.
    tap(list->getItem(1)->convertToWorldSpace(Vec2(50, 50)));
    EXPECT_EQ(taps, (std::vector<int>{2}));

    list->removeItem(0);
    EXPECT_EQ(list->getItem(0)->getTag(), 2);
    EXPECT_EQ(list->getItem(5), nullptr);
    EXPECT_EQ(list->getItem(-1), nullptr);
    list->removeItem(7);  // out of range: nothing
    EXPECT_EQ(list->getItems().size(), 2u);
    list->removeAllItems();
    EXPECT_TRUE(list->getItems().empty());
    list->setItemModel(nullptr);
    list->pushBackDefaultItem();  // no model: nothing
    EXPECT_TRUE(list->getItems().empty());
}

TEST_F(ListViewTest, CustomItemsInsertInPlaceAndOtherNodesJustRideAlong) {
    ListView* list = makeList(scene);
    auto make = [](int tag) {
        Widget* w = Widget::create();
        w->setContentSize(Size(50, 40));
        w->setTag(tag);
        return w;
    };
    list->pushBackCustomItem(make(1));
    list->pushBackCustomItem(make(3));
    list->insertCustomItem(make(2), 1);
    list->insertCustomItem(make(0), -4);  // clamped to the front
    std::vector<int> tags;
    for (Widget* w : list->getItems()) tags.push_back(w->getTag());
    EXPECT_EQ(tags, (std::vector<int>{0, 1, 2, 3}));
    Sprite* marker = Sprite::create();
    list->addChild(marker);  // not an item: sits in the scrolled content
    EXPECT_EQ(list->getItems().size(), 4u);
    EXPECT_EQ(marker->getParent(), list->getInnerContainer());
    // Rescaling an item after adding it re-lines the list on the next frame.
    list->getItem(0)->setScale(2);
    frames(1);
    EXPECT_FLOAT_EQ(list->getItem(1)->getPositionY(), list->getInnerContainerSize().height - 80 - 10 - 20);
}

TEST_F(ListViewTest, DraggingScrollsAndCancelsTheItemUnderTheFinger) {
    std::vector<int> taps;
    ListView* list = makeList(scene);
    list->setItemModel(itemModel(taps));
    for (int i = 0; i < 6; ++i) list->pushBackDefaultItem();  // 6 x 100 + 5 x 10 = 650 tall
    ASSERT_FLOAT_EQ(list->getInnerContainerSize().height, 650);
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, 300 - 650);  // showing the top

    Vec2 first = list->getItem(0)->convertToWorldSpace(Vec2(50, 50));
    drag(first, first + Vec2(0, 100));
    EXPECT_TRUE(taps.empty());  // a drag is not a tap
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, 300 - 650 + 100);

    drag(Vec2(150, 150), Vec2(150, 1000));  // far past the end: clamped at the bottom
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, 0);
    list->jumpToTop();
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -350);
    list->jumpToBottom();
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, 0);

    // Items scrolled out of the view cannot be tapped through the clip.
    list->jumpToTop();
    Vec2 last = list->getItem(5)->convertToWorldSpace(Vec2(50, 50));
    ASSERT_LT(last.y, 100);
    tap(last);
    EXPECT_TRUE(taps.empty());
}

TEST_F(ListViewTest, ListFromALayoutTakesItsChildrenAsItems) {
    write("Shop.csb", R"({ "root": { "type": "Node", "children": [
      { "type": "ListView", "name": "ListView_1", "size": [300, 200], "itemMargin": 5, "direction": "horizontal",
        "children": [ { "type": "Panel", "name": "gold_item", "size": [80, 80], "children": [
                          { "type": "Text", "name": "num", "text": "500" } ] },
                      { "type": "Panel", "name": "iron_item", "size": [80, 80] } ] } ] } })");
    Node* root = CSLoader::createNode("Shop.csb");
    auto* list = dynamic_cast<ListView*>(root->findByName("ListView_1"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItems().size(), 2u);
    EXPECT_FLOAT_EQ(list->getItem(1)->getPositionX(), 85);
    auto* model = dynamic_cast<Widget*>(root->findByName("gold_item"));
    ASSERT_NE(model, nullptr);
    list->setItemModel(model);
    list->removeAllItems();
    EXPECT_EQ(root->findByName("gold_item"), nullptr);  // removed from the list, kept as the model
    list->pushBackDefaultItem();
    auto* num = dynamic_cast<Text*>(list->getItem(0)->findByName("num"));
    ASSERT_NE(num, nullptr);
    EXPECT_EQ(num->getString(), "500");
    // A copy of the whole list copies its items.
    ListView* copy = list->clone();
    ASSERT_EQ(copy->getItems().size(), 1u);
    EXPECT_NE(copy->getItem(0), list->getItem(0));
    EXPECT_NE(copy->getItem(0)->findByName("num"), nullptr);
}
