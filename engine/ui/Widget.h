#pragma once
// The base of every touchable control: touch and click events, enabled / bright / highlighted
// states, and a deep copy for list item models.
//
// Touches: a widget with touch enabled registers a one-by-one touch listener (scene-graph
// priority) that claims a touch beginning inside its content rectangle, while the widget and all
// its ancestors are visible, the widget is enabled, and the point is not clipped away by a
// clipping ancestor. It then reports BEGAN, MOVED, and ENDED when released inside (a click follows)
// or CANCELED when released outside. Touch events are also passed to the nearest scrolling
// ancestor, so that a drag that starts on a list item scrolls the list (the item then gets
// CANCELED instead of ENDED).
#include <functional>

#include "scene/Node.h"
#include "ui/UiDraw.h"

namespace eng {

class EventListenerTouchOneByOne;
class Touch;

class Widget : public Node, public ui::Cloneable {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    using TouchCallback = std::function<void(Ref*, TouchEventType)>;
    using ClickCallback = std::function<void(Ref*)>;

    static Widget* create();
    Widget();
    ~Widget() override;
    bool init() override;
    std::string getTypeName() const override { return "Widget"; }

    // Touch enabled registers the listener; off by default except for buttons, sliders and
    // scroll views.
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return swallow_; }
    // Disabled widgets take no touches. Disabling also turns the bright look off, enabling turns
    // it back on.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // Bright = the normal look; not bright = the disabled look (buttons show their disabled
    // picture). Does not change whether the widget takes touches.
    virtual void setBright(bool bright);
    bool isBright() const { return bright_; }
    // Highlighted = pressed look; set while a touch is held inside the widget.
    virtual void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }
    // Whether touches are passed on to the nearest scrolling ancestor (on by default).
    void setPropagateTouchEvents(bool p) { propagate_ = p; }
    bool isPropagateTouchEvents() const { return propagate_; }

    void addTouchEventListener(TouchCallback cb) { touchCallback_ = std::move(cb); }
    void addClickEventListener(ClickCallback cb) { clickCallback_ = std::move(cb); }

    // Inside the content rectangle, visible up the tree and not clipped away.
    bool hitTest(const Vec2& world) const;
    Vec2 getTouchBeganPosition() const { return touchBegan_; }
    Vec2 getTouchMovePosition() const { return touchMoved_; }
    Vec2 getTouchEndPosition() const { return touchEnded_; }

    // The content size was set explicitly: pictures loaded later keep it instead of resizing.
    void setContentSize(const Size& s) override;
    void ignoreContentAdaptWithSize(bool ignore) { customSize_ = !ignore; }
    bool isIgnoreContentAdaptWithSize() const { return !customSize_; }

    // A deep copy: properties, callbacks and copies of the children.
    Widget* clone() const;
    Node* cloneNode() const override { return clone(); }

    // Whether this widget clips its children to its content rectangle (panels with clipping).
    virtual bool clipsChildren() const { return false; }
    // Whether this widget scrolls its content and wants the touches of its descendants.
    virtual bool isScrollContainer() const { return false; }

    // Called by a child widget's touch handling; scroll views override it. Returns true when
    // this widget took over the touch (the child must then cancel).
    virtual bool interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);
    // Ends the current touch as CANCELED (used when a scroll view takes over a touch).
    void cancelCurrentTouch();

protected:
    virtual Widget* createCloneInstance() const;
    virtual void copySpecialProperties(const Widget* model);
    virtual void copyClonedChildren(const Widget* model);
    // Sets the content size from a picture unless a size was set explicitly.
    void adaptSizeTo(const Size& s);

    virtual bool onTouchBegan(Touch* touch);
    virtual void onTouchMoved(Touch* touch);
    virtual void onTouchEnded(Touch* touch);
    virtual void onTouchCancelled(Touch* touch);
    void emit(TouchEventType type);
    void propagate(TouchEventType type, Touch* touch);
    Widget* scrollingAncestor() const;

    bool touchEnabled_ = false;
    bool swallow_ = true;
    bool enabled_ = true;
    bool bright_ = true;
    bool highlighted_ = false;
    bool propagate_ = true;
    bool customSize_ = false;
    bool touchCancelledByParent_ = false;
    bool touching_ = false;
    Vec2 touchBegan_, touchMoved_, touchEnded_;
    TouchCallback touchCallback_;
    ClickCallback clickCallback_;
    EventListenerTouchOneByOne* listener_ = nullptr;  // retained
};

}  // namespace eng
