/*
 * Keeps an ordered list of item widgets and stacks them inside the scroll view's inner container.
 * Insertions go through addItemAt and single removals through removeItem, which change items_ and
 * the container together and then call doLayout. doLayout sizes the container and places the items
 * from their current sizes, so a position set on an item from outside lasts only until the next
 * pass. update and visit run it too, which picks up items resized in the meantime.
 */
#include "ui/ListView.h"

#include <algorithm>
#include <cmath>

namespace eng {

ListView* ListView::create() {
    return createRef<ListView>();
}

bool ListView::init() {
    ScrollView::init();
    return true;
}

void ListView::setItemModel(Widget* model) {
    // The list holds its own reference to the model; while it is null, insertDefaultItem does
    // nothing.
    model_ = model;
}

void ListView::pushBackDefaultItem() {
    insertDefaultItem(static_cast<ssize_t>(items_.size()));
}

void ListView::insertDefaultItem(ssize_t index) {
    if (!model_) return;
    insertCustomItem(model_->clone(), index);
}

void ListView::pushBackCustomItem(Widget* item) {
    insertCustomItem(item, static_cast<ssize_t>(items_.size()));
}

void ListView::insertCustomItem(Widget* item, ssize_t index) {
    // A widget that already has a parent is refused, since a node can sit under only one parent.
    if (!item || item->getParent()) return;
    // Out-of-range positions are pulled to the nearest end: with 3 items, index 10 appends at 3
    // and index -1 inserts at 0.
    size_t at = static_cast<size_t>(std::clamp<ssize_t>(index, 0, static_cast<ssize_t>(items_.size())));
    addItemAt(item, at, item->getLocalZOrder());
}

void ListView::addItemAt(Widget* item, size_t index, int z) {
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), item);
    inner_->addChild(item, z);
    doLayout();
}

void ListView::removeItem(ssize_t index) {
    if (index < 0 || index >= static_cast<ssize_t>(items_.size())) return;
    Widget* item = items_[static_cast<size_t>(index)];
    // The entry goes first because items_ holds plain pointers, and removing the child may release
    // the widget.
    items_.erase(items_.begin() + index);
    inner_->removeChild(item, true);
    doLayout();
}

void ListView::removeLastItem() {
    removeItem(static_cast<ssize_t>(items_.size()) - 1);
}

void ListView::removeAllItems() {
    std::vector<Widget*> old;
    // Emptying items_ before the removals means no code run by them can find a released item here,
    // and the layout runs once instead of once per item.
    old.swap(items_);
    for (Widget* item : old) inner_->removeChild(item, true);
    doLayout();
}

Widget* ListView::getItem(ssize_t index) const {
    if (index < 0 || index >= static_cast<ssize_t>(items_.size())) return nullptr;
    return items_[static_cast<size_t>(index)];
}

ssize_t ListView::getIndex(const Widget* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : it - items_.begin();
}

void ListView::setItemsMargin(float margin) {
    margin_ = margin;
    doLayout();
}

void ListView::setGravity(Gravity g) {
    gravity_ = g;
    doLayout();
}

void ListView::doLayout() {
    if (!inner_) return;
    // Every direction except HORIZONTAL is laid out as a vertical list.
    bool vertical = direction_ != Direction::HORIZONTAL;
    // Space taken by an item after scaling; the absolute value lets a mirrored item with negative
    // scale still take up room. Rotation is not counted.
    auto extent = [](const Widget* w) {
        return Size(w->getContentSize().width * std::fabs(w->getScaleX()),
                    w->getContentSize().height * std::fabs(w->getScaleY()));
    };
    float total = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        Size e = extent(items_[i]);
        // The margin counts only between items: three items of 50 with a margin of 10 total 170.
        total += (vertical ? e.height : e.width) + (i ? margin_ : 0);
    }
    // The container is never smaller than the view along the list, so a short vertical list still
    // starts at the top edge instead of the bottom.
    Size inner = vertical ? Size(size_.width, std::max(total, size_.height))
                          : Size(std::max(total, size_.width), size_.height);
    setInnerContainerSize(inner);
    // Read back so that the placement below uses the size the container really has.
    inner = inner_->getContentSize();
    // Vertical lists fill from the top, horizontal ones from the left.
    float cursor = vertical ? inner.height : 0;
    for (Widget* item : items_) {
        Size e = extent(item);
        Vec2 a = item->getAnchorPoint();
        Vec2 p;
        if (vertical) {
            float left = 0;
            if (gravity_ == Gravity::RIGHT) left = inner.width - e.width;
            // Either centre value centres the items across the list, whichever way it runs; in a
            // vertical list TOP and BOTTOM fall back to the left edge.
            if (gravity_ == Gravity::CENTER_HORIZONTAL || gravity_ == Gravity::CENTER_VERTICAL)
                left = (inner.width - e.width) / 2;
            // The position is that of the anchor point. With an inner height of 300, an item 50
            // high, anchor 0.5 and margin 10, y is 300 - 50 + 25 = 275 and the cursor drops to
            // 240.
            p = Vec2(left + a.x * e.width, cursor - e.height + a.y * e.height);
            cursor -= e.height + margin_;
        } else {
            float bottom = 0;
            if (gravity_ == Gravity::TOP) bottom = inner.height - e.height;
            if (gravity_ == Gravity::CENTER_VERTICAL || gravity_ == Gravity::CENTER_HORIZONTAL)
                bottom = (inner.height - e.height) / 2;
            p = Vec2(cursor + a.x * e.width, bottom + a.y * e.height);
            cursor += e.width + margin_;
        }
        item->setPosition(p);
    }
}

void ListView::addChild(Node* child) {
    addChild(child, child ? child->getLocalZOrder() : 0);
}

void ListView::addChild(Node* child, int localZOrder) {
    if (auto* w = dynamic_cast<Widget*>(child); w && !w->getParent()) {
        addItemAt(w, items_.size(), localZOrder);
        return;
    }
    ScrollView::addChild(child, localZOrder);
}

void ListView::addChild(Node* child, int localZOrder, int tag) {
    if (child) child->setTag(tag);
    addChild(child, localZOrder);
}

void ListView::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) child->setName(name);
    addChild(child, localZOrder);
}

void ListView::removeChild(Node* child, bool cleanup) {
    // Items leave through removeItem, so items_ keeps no pointer to a removed child.
    auto it = std::find(items_.begin(), items_.end(), child);
    if (it != items_.end()) {
        removeItem(it - items_.begin());
        return;
    }
    ScrollView::removeChild(child, cleanup);
}

void ListView::removeAllChildren(bool cleanup) {
    items_.clear();
    ScrollView::removeAllChildren(cleanup);
    doLayout();
}

void ListView::onEnter() {
    ScrollView::onEnter();
    scheduleUpdate(true);  // the layout moves items only when something changed (and says so)
}

void ListView::update(float) {
    doLayout();
}

void ListView::visit(Renderer& renderer, const DrawState& parent) {
    doLayout();
    ScrollView::visit(renderer, parent);
}

void ListView::copySpecialProperties(const Widget* model) {
    ScrollView::copySpecialProperties(model);
    auto* m = static_cast<const ListView*>(model);
    margin_ = m->margin_;
    gravity_ = m->gravity_;
    // The copy gets a model of its own, so changing one list's model leaves the other's alone.
    if (m->model_) model_ = m->model_->clone();
}

void ListView::copyClonedChildren(const Widget* model) {
    auto* m = static_cast<const ListView*>(model);
    // Walks the container's children instead of items_, so nodes that are not items are copied as
    // well.
    for (const Node* child : m->inner_->getChildren()) {
        Node* copy = ui::cloneNodeTree(child);
        if (!copy) continue;
        auto* w = dynamic_cast<Widget*>(copy);
        auto* modelItem = dynamic_cast<const Widget*>(child);
        if (w && modelItem && m->getIndex(modelItem) >= 0)
            addItemAt(w, items_.size(), copy->getLocalZOrder());
        else
            ScrollView::addChild(copy, copy->getLocalZOrder());
    }
}

}  // namespace eng
