#pragma once
// The screen's waiting state while a request is out: a full-screen transparent button (tag 1111,
// z-order 10) that takes every touch, behind it a dark layer, and the turning hourglass of
// "Node_hourglass.csb" (tag 3333, z-order 100, its timeline looping frames 0 to 100).
namespace eng {
class Node;
}

namespace WaitBlocker {
constexpr int kButtonTag = 1111;
constexpr int kButtonZ = 10;
constexpr int kHourglassTag = 3333;
constexpr int kHourglassZ = 100;
constexpr const char* kHourglassLayout = "Node_hourglass.csb";

// Blocks `screen`; blocking a blocked screen does nothing more. With `takeTouches` false the
// hourglass turns but touches still reach the screen (a wait the player may leave).
void block(eng::Node* screen, bool takeTouches = true);
void unblock(eng::Node* screen);
bool isBlocked(const eng::Node* screen);
}  // namespace WaitBlocker
