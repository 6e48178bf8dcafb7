#pragma once
// Screen metrics shared by every screen.
#include "base/Types.h"

namespace eng {
class Node;
}

extern const eng::Size PHONE_DESIGN_SIZE;  // 1280 x 720, fixed width
extern const eng::Size PAD_DESIGN_SIZE;    // 1024 x 768, fixed height (never chosen)

// The window size in design units.
eng::Size GET_WIN_SIZE();
// Tablets are never detected: every device runs the phone layout.
bool TARGET_IS_PAD();
// Sets the design resolution: the phone size with a fixed width.
void SET_WIN_SIZE();
eng::Vec2 WIN_CENTER();
// Removes the node from its parent; does nothing for a null node.
void SAFE_REMOVE_FROM_PARENT(eng::Node* node);
