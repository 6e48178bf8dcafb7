#pragma once
// Delivers touches and custom events to listeners.
//
// Touch listeners tied to a node (scene-graph priority) are asked front to back, in the reverse of
// drawing order, but only while their node is in the running scene and not paused. Listeners with a
// fixed priority below 0 are asked before them and those above 0 after them, lower values first.
// A listener that claims a touch in onTouchBegan and swallows touches stops the touch there.
#include <string>
#include <vector>

#include "event/Event.h"

namespace eng {

class Scene;

class EventDispatcher {
public:
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    EventListenerCustom* addCustomEventListener(const std::string& name, std::function<void(EventCustom*)> cb,
                                                int fixedPriority = 1);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeCustomEventListeners(const std::string& name);
    void removeAllEventListeners();

    void dispatchCustomEvent(const std::string& name, void* userData = nullptr);
    void dispatchEvent(EventCustom* event);
    // Sends a touch phase through the listeners of the given scene. Returns true when a
    // listener claimed the touch (for Began) or received it (other phases).
    bool dispatchTouch(Scene* scene, EventTouch::Phase phase, int touchId, Vec2 location);
    // Cancels every claimed touch (e.g. when the scene is replaced).
    void cancelAllTouches();

    size_t listenerCount() const { return listeners_.size(); }

private:
    void add(EventListener* l);
    std::vector<EventListener*> listeners_;  // retained
    unsigned long nextOrder_ = 0;
    unsigned long nextClaim_ = 0;
    std::vector<Touch*> touches_;
    Touch* touchFor(int id, bool create);
    void dropTouch(int id);
};

}  // namespace eng
