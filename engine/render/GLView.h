#pragma once
// Where frames go: a desktop window (mouse as touch) or an off-screen surface (headless).
#include <functional>
#include <string>

#include "base/Types.h"

namespace eng {

class Renderer;

// A key press from the desktop keyboard. Letters are their lower-case ASCII codes, digits and
// the space their ASCII codes; the other keys the platform knows have the names below.
struct KeyPress {
    int key = 0;
    bool ctrl = false, shift = false, alt = false;
    bool repeat = false;  // sent again while the key is held
};
namespace keys {
constexpr int Backspace = 8, Tab = 9, Enter = 13, Escape = 27, Space = ' ';
constexpr int F1 = 0x10001;  // F1 .. F12 are F1 + 0 .. F1 + 11
constexpr int F11 = F1 + 10;
constexpr int Back = 0x10100;  // the platform's back button
constexpr int Left = 0x10200, Right = 0x10201, Up = 0x10202, Down = 0x10203;
// A notch of the mouse wheel comes as a press of one of these (never repeated).
constexpr int WheelUp = 0x10300, WheelDown = 0x10301;
}  // namespace keys
// A key written as text: "ctrl+z", "space", "escape", "f11", "shift+a", "back", "left",
// "wheelup", ... (names are
// case-blind; modifiers ctrl, shift and alt before a '+'). False for a name it does not know.
bool parseKeyName(const std::string& text, KeyPress& out);

class GLView {
public:
    virtual ~GLView() = default;
    // Pixels of the drawable area.
    virtual Size getFrameSize() const = 0;
    virtual Renderer* getRenderer() = 0;
    // Shows the frame just drawn (window) or does nothing (off-screen).
    virtual void present() {}
    // Handles pending platform events: touches go to the running scene through the event
    // dispatcher; the callbacks below report the rest. Returns false once the user closed it.
    virtual bool pollEvents() { return true; }
    virtual bool isOffscreen() const = 0;
    // Between a window and the full screen; does nothing where there is no window.
    virtual void toggleFullscreen() {}
    // A key press: onKey first; a back key it leaves (Escape, Backspace, the back button, not
    // repeated) goes to onBackKey.
    void pressKey(const KeyPress& press);

    // Every key press goes here first; true means it was handled (no back key then).
    std::function<bool(const KeyPress&)> onKey;
    std::function<void()> onBackKey;       // Escape / Backspace / the platform back button
    std::function<void()> onMinimized;     // the app went to the background
    std::function<void()> onRestored;      // the app came back to the foreground
    std::function<void()> onCloseRequest;  // the window's close button
};

}  // namespace eng
