/*
 * Data carriers between the source of input and the code that reacts to it. An event holds a kind,
 * a stop flag and a current target; the touch kind adds a phase, the custom kind a name and an
 * untyped pointer. Listeners pair callbacks with registration state that has public getters but no
 * setters, since EventDispatcher writes it as a friend.
 */
#pragma once
// Touches, touch and custom events, and their listeners.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/Ref.h"
#include "base/Types.h"

namespace eng {

class Node;

class Touch {
public:
    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }  // design units
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }
    // The old location must be saved before it is overwritten. The first call sets all three
    // points alike, giving a zero delta; after (10, 10) then (13, 14), the delta is (3, 4) and the
    // start stays (10, 10).
    void setTouchInfo(int id, Vec2 location) {
        id_ = id;
        previous_ = started_ ? location_ : location;
        if (!started_) start_ = location;
        started_ = true;
        location_ = location;
    }

private:
    int id_ = 0;
    Vec2 location_, previous_, start_;
    bool started_ = false;
};

class Event {
public:
    enum class Type { Touch, Custom };
    explicit Event(Type t) : type_(t) {}
    virtual ~Event() = default;
    Type getType() const { return type_; }
    // Only raises a flag, and nothing here lowers it again, so a stopped event object stays
    // stopped.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    Node* getCurrentTarget() const { return currentTarget_; }
    void setCurrentTarget(Node* n) { currentTarget_ = n; }

private:
    Type type_;
    bool stopped_ = false;
    Node* currentTarget_ = nullptr;
};

class EventTouch : public Event {
public:
    enum class Phase { Began, Moved, Ended, Cancelled };
    EventTouch() : Event(Type::Touch) {}
    Phase phase = Phase::Began;
};

class EventCustom : public Event {
public:
    explicit EventCustom(std::string name) : Event(Type::Custom), name_(std::move(name)) {}
    const std::string& getEventName() const { return name_; }
    void* getUserData() const { return userData_; }
    // The event neither frees the pointer nor records its type: sender and listener must agree on
    // the type, and the data must live as long as listeners may read it.
    void setUserData(void* d) { userData_ = d; }

private:
    std::string name_;
    void* userData_ = nullptr;
};

class EventListener : public Ref {
public:
    enum class Type { TouchOneByOne, Custom };
    Type getType() const { return type_; }
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    Node* getAssociatedNode() const { return node_; }
    int getFixedPriority() const { return fixedPriority_; }
    bool isRegistered() const { return registered_; }

protected:
    // Each subclass passes its own tag, which must match the class because getType() is how kinds
    // are told apart.
    explicit EventListener(Type t) : type_(t) {}

private:
    friend class EventDispatcher;
    Type type_;
    bool enabled_ = true;
    bool registered_ = false;
    Node* node_ = nullptr;  // scene-graph priority when set
    int fixedPriority_ = 0;
    unsigned long order_ = 0;
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}
    // Returns true to claim the touch: the claimer gets the moves, the end and the cancel.
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;
    void setSwallowTouches(bool s) { swallow_ = s; }
    bool isSwallowTouches() const { return swallow_; }

private:
    // Friendship is not inherited, so the base class's grant does not cover the private fields
    // here.
    friend class EventDispatcher;
    bool swallow_ = false;
    // A list, because one listener can hold several touches at once.
    std::vector<std::pair<int, unsigned long>> claimed_;  // touch id, claim sequence
};

class EventListenerCustom : public EventListener {
public:
    static EventListenerCustom* create(const std::string& name, std::function<void(EventCustom*)> cb);
    EventListenerCustom() : EventListener(Type::Custom) {}
    const std::string& getEventName() const { return name_; }

private:
    friend class EventDispatcher;
    std::string name_;
    // Neither the callback nor the name has a public setter; create() is the public way to supply
    // both.
    std::function<void(EventCustom*)> callback_;
};

}  // namespace eng
