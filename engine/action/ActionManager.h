#pragma once
// Runs the actions of every node; a target's actions pause and resume with it.
#include <unordered_map>
#include <vector>

#include "action/Action.h"

namespace eng {

class ActionManager {
public:
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const;
    // Actions that the next update steps (those of paused targets excluded).
    size_t getNumberOfActiveActions() const;
    // Whether an action that is not paused will change what is on screen at its next step.
    bool hasPictureChangingActions() const;
    // Seconds until the first active action's next step changes anything (0: one steps every
    // frame; infinity: none is active).
    double secondsUntilNextChange() const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    void removeAll();
    void update(float dt);

private:
    struct Entry {
        std::vector<Action*> actions;  // retained
        bool paused = false;
    };
    std::unordered_map<const Node*, Entry> targets_;
    std::vector<Node*> order_;
    void purgeEmpty();
};

}  // namespace eng
