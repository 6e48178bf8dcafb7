#pragma once
// The scene-graph node: geometry, hierarchy, drawing order, scheduling and actions.
//
// Geometry follows the usual 2D convention: `position` is where the node's anchor point sits in
// its parent's space; the anchor is a fraction of the content size; rotation is clockwise in
// degrees; the 3D turn about the vertical axis (rotation3D.y) shows as a horizontal squeeze.
#include <functional>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "base/Types.h"
#include "scene/Redraw.h"
#include "scene/Scheduler.h"

namespace eng {

class Action;
class Renderer;
class Scene;

// What a node hands to its children when drawn.
struct DrawState {
    AffineTransform transform;  // node space -> design (world) space
    uint8_t opacity = 255;      // displayed opacity of the parent
    Color3B color = Color3B::WHITE;
};

class Node : public Ref {
public:
    static Node* create();
    Node();
    ~Node() override;
    virtual bool init() { return true; }

    // Identity
    const std::string& getName() const { return name_; }
    void setName(const std::string& n) { name_ = n; }
    int getTag() const { return tag_; }
    void setTag(int t) { tag_ = t; }
    // The type word used in scene dumps and layout files ("Node", "Sprite", "Button", ...).
    virtual std::string getTypeName() const { return "Node"; }

    // Geometry
    virtual void setPosition(const Vec2& p) { changeTo(position_, p); }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    virtual void setAnchorPoint(const Vec2& a) { changeTo(anchor_, a); }
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const { return {anchor_.x * size_.width, anchor_.y * size_.height}; }
    virtual void setContentSize(const Size& s) { changeTo(size_, s); }
    const Size& getContentSize() const { return size_; }
    void setScale(float s) { setScaleX(s), setScaleY(s); }
    void setScale(float sx, float sy) { setScaleX(sx), setScaleY(sy); }
    virtual void setScaleX(float s) { changeTo(scaleX_, s); }
    virtual void setScaleY(float s) { changeTo(scaleY_, s); }
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    virtual void setRotation(float degrees) { changeTo(rotation_, degrees); }
    float getRotation() const { return rotation_; }
    // 3D turn in degrees; x and z are kept but only y (about the vertical axis) is drawn.
    virtual void setRotation3D(const Vec3& r) { changeTo(rotation3D_, r); }
    const Vec3& getRotation3D() const { return rotation3D_; }

    // Appearance
    virtual void setVisible(bool v) { changeTo(visible_, v); }
    bool isVisible() const { return visible_; }
    // Visible together with every ancestor.
    bool isVisibleInTree() const;
    virtual void setOpacity(uint8_t o) { changeTo(opacity_, o); }
    uint8_t getOpacity() const { return opacity_; }
    // Opacity as drawn: multiplied through ancestors that cascade.
    uint8_t getDisplayedOpacity() const;
    void setCascadeOpacityEnabled(bool e) { cascadeOpacity_ = e; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    virtual void setColor(const Color3B& c) { changeTo(color_, c); }
    const Color3B& getColor() const { return color_; }
    void setCascadeColorEnabled(bool e) { cascadeColor_ = e; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // Hierarchy. Children are kept sorted by local z-order, stable among equals (order of arrival).
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildren(bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    Node* getParent() const { return parent_; }
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    // Direct child lookups.
    Node* getChildByName(const std::string& name) const;
    Node* getChildByTag(int tag) const;
    // Depth-first search (a node before its children, children in stored order); null when none.
    Node* findByName(const std::string& name) const;
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZ_; }
    unsigned long getOrderOfArrival() const { return arrival_; }
    Scene* getScene() const;

    // Transforms
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(const Vec2& world) const { return getWorldToNodeTransform().apply(world); }
    Vec2 convertToWorldSpace(const Vec2& local) const { return getNodeToWorldTransform().apply(local); }
    // Bounding box in the parent's space.
    Rect getBoundingBox() const;
    // Bounding box in world (design) space.
    Rect getWorldBoundingBox() const;
    // True when the world point lies inside the node's transformed content rectangle.
    bool hitTest(const Vec2& world) const;

    // Lifecycle
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish() {}
    virtual void onExit();
    // Stops actions and timers of this node and its children.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // Scheduling (timers are paused while the node is not running or is paused)
    void schedule(std::function<void(float)> cb, const std::string& key, float interval = 0.f,
                  unsigned int repeat = REPEAT_FOREVER, float delay = 0.f);
    void scheduleOnce(std::function<void(float)> cb, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    // Calls update(dt) every frame. A quiet update changes nothing on screen unless it asks for a
    // redraw itself (see Scheduler::setQuiet).
    void scheduleUpdate(bool quiet = false);
    void unscheduleUpdate();
    virtual void update(float dt) {}
    // Pauses this node's timers, actions and touch listeners (not its children's).
    virtual void pause();
    virtual void resume();
    bool isPaused() const { return paused_; }

    // Actions
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // Drawing: visit draws children with z < 0, then the node, then the rest.
    virtual void visit(Renderer& renderer, const DrawState& parent);
    virtual void draw(Renderer& renderer, const DrawState& state) {}

    // For dumps: the node's text and picture, empty when it has none.
    virtual std::string getDescriptionText() const { return {}; }
    virtual std::string getDescriptionPicture() const { return {}; }

    // Free slot for the owner's use (not owned).
    void setUserData(void* d) { userData_ = d; }
    void* getUserData() const { return userData_; }

protected:
    // Sets a drawn property; a real change asks for a redraw.
    template <typename T>
    void changeTo(T& field, const T& value) {
        if (field == value) return;
        field = value;
        redraw::request();
    }
    void sortChildren() const;
    void insertChild(Node* child, int z);
    DrawState childState(const DrawState& parent) const;

    std::string name_;
    int tag_ = -1;
    Vec2 position_;
    Vec2 anchor_;
    Size size_;
    float scaleX_ = 1.f, scaleY_ = 1.f;
    float rotation_ = 0.f;
    Vec3 rotation3D_;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    bool cascadeOpacity_ = true;
    Color3B color_ = Color3B::WHITE;
    bool cascadeColor_ = false;
    int localZ_ = 0;
    unsigned long arrival_ = 0;
    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;  // retained
    mutable bool childrenDirty_ = false;
    bool running_ = false;
    bool paused_ = false;
    void* userData_ = nullptr;
};

}  // namespace eng
