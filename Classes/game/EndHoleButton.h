#pragma once
// "Button_end_hole": where it rests once the heap is empty and where it waits meanwhile. It rests
// in the bottom strip between the open card and the undo button (above the undo's "FREE"
// badge), where no table card of any hole
// lies, and comes up from below the window.
#include "base/Types.h"

namespace eng {
class Node;
}

namespace EndHoleButton {

constexpr float kRestX = 858.f;
constexpr float kRestY = 126.f;
constexpr float kHiddenY = -200.f;
inline eng::Vec2 restPlace() {
    return {kRestX, kRestY};
}
inline eng::Vec2 hiddenPlace() {
    return {kRestX, kHiddenY};
}
// The heap has just emptied: up from below with a small bounce (0.3 s each step).
void bringIn(eng::Node* end);
// The heap has cards again: straight back below the window (0.3 s), or at once.
void sendAway(eng::Node* end, bool animated);

}  // namespace EndHoleButton
