#pragma once
// The few steps every screen and board takes with its layout, in one place: a widget found by name
// (one log line the first time a name is missing or of another kind), a click handler bound by
// name, and a board opened over what lies below it (dark layer, touch blockers, the layout loaded
// and centred on the window).
#include <functional>
#include <string>

#include "common/CSBHelper.h"

namespace eng {
class Node;
class Widget;
}  // namespace eng

namespace kit {

// Says once per root name and child name (for the life of the process) that `root` has no child
// `name` (`found` null) or that the child is not of the kind asked for.
void reportMissing(const eng::Node* root, const std::string& name, const eng::Node* found);

// The first node named `name` under `root` (the root included), when it is a T; else null, with
// one log line the first time.
template <class T>
T* find(eng::Node* root, const std::string& name) {
    eng::Node* found = CSBHelper::seekNodeByName(root, name);
    auto* typed = dynamic_cast<T*>(found);
    if (!typed) reportMissing(root, name, found);
    return typed;
}

// Calls `fn` whenever the widget named `name` is clicked (a touch that begins and ends on it).
// Returns the widget; null (logged once, as find) when there is none.
eng::Widget* onClick(eng::Node* root, const std::string& name, std::function<void()> fn);

struct BoardLook {
    bool dark = true;          // the black backdrop over what lies below
    bool blockTouches = true;  // touches stop at the board
    int z = 0;                 // the layout's order among the board's children
};

// Loads `layout`, anchors it at its middle, centres it on the window and adds it to `parent` at
// order `z`: a screen's own layout. Returns the layout's root (the loader gives a placeholder for a
// layout that cannot be read, with its own log line).
eng::Node* placeLayout(eng::Node* parent, const std::string& layout, int z = 0);

// A board over what lies below: the dark layer and the touch blockers that `look` asks for, then
// the layout as placeLayout puts it. Returns the layout's root.
eng::Node* openBoard(eng::Node* parent, const std::string& layout, BoardLook look = {});

}  // namespace kit
