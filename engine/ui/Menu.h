#pragma once
// A menu of items: the menu claims (and swallows) a touch that begins on one of its enabled,
// visible items, highlights the item under the finger, and activates it when the touch ends on
// it. Touches that miss every item pass through.
#include <functional>

#include "scene/Node.h"

namespace eng {

class EventListenerTouchOneByOne;
class Touch;

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref*)>;
    static MenuItem* create(Callback cb = nullptr);
    bool init() override;
    std::string getTypeName() const override { return "MenuItem"; }
    void setCallback(Callback cb) { callback_ = std::move(cb); }
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    virtual void activate();

protected:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// An item shown by image nodes: the normal one, and the selected one while pressed. The item's
// size is the normal image's size. The same node may serve as both.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Callback cb = nullptr);
    bool init(Node* normal, Node* selected, Callback cb);
    std::string getTypeName() const override { return "MenuItemSprite"; }
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selectedImage_; }
    void selected() override;
    void unselected() override;

private:
    void showImages();
    Node* normal_ = nullptr;  // children
    Node* selectedImage_ = nullptr;
};

class Menu : public Node {
public:
    static Menu* create();
    // Items in any order; null entries are skipped.
    static Menu* createWithItems(std::initializer_list<MenuItem*> items);
    bool init() override;
    ~Menu() override;
    std::string getTypeName() const override { return "Menu"; }
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }

private:
    MenuItem* itemAt(const Vec2& world) const;
    bool onTouchBegan(Touch* t);
    void onTouchMoved(Touch* t);
    void onTouchEnded(Touch* t);
    void onTouchCancelled(Touch* t);
    bool enabled_ = true;
    RefPtr<MenuItem> selectedItem_;
    bool tracking_ = false;
    EventListenerTouchOneByOne* listener_ = nullptr;  // retained
};

}  // namespace eng
