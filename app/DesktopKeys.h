#pragma once
// The desktop keyboard: keys that stand for a button or a platform key. Each key does exactly
// what its button does when clicked (a click at the button's centre through the touch
// dispatch), so a key never gets past what the button would not: a board over the table, a
// hidden button, a hole that takes no touches.
#include <functional>
#include <string>
#include <vector>

#include "render/GLView.h"

struct DesktopKey {
    int key;    // eng::keys or a lower-case letter
    bool ctrl;  // with Ctrl held
    std::string what;
    std::function<bool(eng::GLView&)> act;  // false when the key did nothing here
};

// The table of keys, one row a key; add a row for a new key. Escape (and Backspace) are not in
// it: they reach the platform back key.
const std::vector<DesktopKey>& desktopKeys();
// Clicks the first visible node of that name in the running scene, at its centre; false when
// there is none.
bool clickButton(const std::string& name);
// Routes the view's key presses through the table.
void connectDesktopKeys(eng::GLView& view);
