#pragma once
// A clipped view onto a larger inner container that the player drags vertically or
// horizontally. Children added to the scroll view go into the inner container. A drag that
// starts on a touchable child scrolls the view once it has moved more than a few units; the
// child then gets CANCELED.
#include "ui/Layout.h"

namespace eng {

class ScrollView : public Layout {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
    static ScrollView* create();
    bool init() override;
    std::string getTypeName() const override { return "ScrollView"; }

    void setDirection(Direction d) { direction_ = d; }
    Direction getDirection() const { return direction_; }
    Layout* getInnerContainer() const { return inner_; }
    // Never smaller than the view itself.
    void setInnerContainerSize(const Size& s);
    const Size& getInnerContainerSize() const;
    void setInnerContainerPosition(const Vec2& p);
    const Vec2& getInnerContainerPosition() const;
    void setContentSize(const Size& s) override;

    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    // 0 = top (or left), 100 = bottom (or right).
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    // Distance a touch must move before it counts as a drag.
    void setDragThreshold(float d) { dragThreshold_ = d; }
    bool isDragging() const { return dragging_; }

    // Children go into the inner container.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren(bool cleanup = true) override;

    bool isScrollContainer() const override { return true; }
    bool interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;
    ScrollView* clone() const { return static_cast<ScrollView*>(Widget::clone()); }

protected:
    Widget* createCloneInstance() const override { return ScrollView::create(); }
    void copySpecialProperties(const Widget* model) override;
    void copyClonedChildren(const Widget* model) override;
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    // Keeps the inner container covering the view.
    void clampInner();
    void dragBy(const Vec2& delta);

    Layout* inner_ = nullptr;  // a child
    Direction direction_ = Direction::VERTICAL;
    float dragThreshold_ = 10.f;
    bool dragging_ = false;
    Vec2 dragStart_;
};

}  // namespace eng
