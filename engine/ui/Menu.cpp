/*
 * Turns single touches into item presses. A press runs from onTouchBegan through onTouchMoved to
 * onTouchEnded or onTouchCancelled, which share tracking_ (a touch is being followed) and
 * selectedItem_ (the highlighted item, null while the finger is off the items). Hit tests go
 * through itemAt, highlights through the item's selected() and unselected(), and the item's
 * callback runs last, once the press state is cleared.
 */
#include "ui/Menu.h"

#include "event/EventDispatcher.h"
#include "scene/Director.h"

namespace eng {

MenuItem* MenuItem::create(Callback cb) {
    MenuItem* item = createRef<MenuItem>();
    if (item) item->callback_ = std::move(cb);
    return item;
}

bool MenuItem::init() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // Calls a copy, so a handler that replaces callback_ or releases the item does not destroy the
    // function while it runs.
    auto cb = callback_;
    cb(this);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Callback cb) {
    return createRef<MenuItemSprite>(normal, selected, std::move(cb));
}

bool MenuItemSprite::init(Node* normal, Node* selected, Callback cb) {
    MenuItem::init();
    callback_ = std::move(cb);
    normal_ = normal;
    selectedImage_ = selected;
    if (normal_) {
        addChild(normal_);
        normal_->setAnchorPoint(Vec2::ZERO);
        normal_->setPosition(Vec2::ZERO);
        setContentSize(normal_->getContentSize());
    }
    // A node given for both images is added once. With no selected image, showImages() changes
    // nothing and the normal one stays as it is while pressed.
    if (selectedImage_ && selectedImage_ != normal_) {
        addChild(selectedImage_);
        selectedImage_->setAnchorPoint(Vec2::ZERO);
        selectedImage_->setPosition(Vec2::ZERO);
    }
    showImages();
    return true;
}

void MenuItemSprite::showImages() {
    // One node serving as both images keeps whatever visibility its owner gave it.
    if (!normal_ || !selectedImage_ || normal_ == selectedImage_) return;
    normal_->setVisible(!selected_);
    selectedImage_->setVisible(selected_);
}

void MenuItemSprite::selected() {
    // The base call comes first because showImages() reads the selected_ flag it sets.
    MenuItem::selected();
    showImages();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    showImages();
}

Menu* Menu::create() {
    return createRef<Menu>();
}

Menu* Menu::createWithItems(std::initializer_list<MenuItem*> items) {
    Menu* m = create();
    for (MenuItem* item : items)
        if (item) m->addChild(item);
    return m;
}

bool Menu::init() {
    setContentSize(Director::getInstance()->getWinSize());
    listener_ = EventListenerTouchOneByOne::create();
    // listener_ is a raw pointer, so this reference keeps it valid until the destructor removes
    // and releases it.
    listener_->retain();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    listener_->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
    listener_->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
    listener_->onTouchCancelled = [this](Touch* t, Event*) { onTouchCancelled(t); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
    return true;
}

Menu::~Menu() {
    if (listener_) {
        // The listener's lambdas hold a bare this, so it must leave the dispatcher before the menu
        // is gone.
        Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
        listener_->release();
    }
}

MenuItem* Menu::itemAt(const Vec2& world) const {
    const auto& kids = getChildren();
    // Goes backwards so that the later child wins where items overlap. Only direct children are
    // looked at.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->hitTest(world)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* t) {
    // tracking_ turns down a second finger until the first touch ends or is cancelled.
    if (tracking_ || !enabled_ || !isRunning() || !isVisibleInTree()) return false;
    selectedItem_ = itemAt(t->getLocation());
    if (!selectedItem_) return false;
    tracking_ = true;
    selectedItem_->selected();
    return true;
}

void Menu::onTouchMoved(Touch* t) {
    if (!tracking_) return;
    MenuItem* now = itemAt(t->getLocation());
    // Sliding off the items leaves selectedItem_ null but tracking_ set, so the finger can come
    // back or move on to another item.
    if (now == selectedItem_.get()) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = now;
    if (selectedItem_) selectedItem_->selected();
}

void Menu::onTouchEnded(Touch* t) {
    if (!tracking_) return;
    tracking_ = false;
    // The callback may drop the last outside reference to the menu or the item, so both are held
    // until activate() returns.
    RefPtr<Menu> keep(this);
    // Tests again at the end point: an item hidden or disabled since the last move is not found
    // and so not activated.
    RefPtr<MenuItem> item = itemAt(t->getLocation()) == selectedItem_.get() ? selectedItem_ : nullptr;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = nullptr;
    if (item) item->activate();
}

void Menu::onTouchCancelled(Touch*) {
    if (!tracking_) return;
    tracking_ = false;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = nullptr;
}

}  // namespace eng
