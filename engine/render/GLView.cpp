/*
 * Routes key presses to the view's callbacks and turns written key names into the same KeyPress
 * form. The parser lower-cases the text, strips modifiers from the front one by one and matches
 * what is left against the known names.
 */
#include "render/GLView.h"

#include <algorithm>
#include <cctype>

namespace eng {

void GLView::pressKey(const KeyPress& press) {
    if (onKey && onKey(press)) return;
    const bool back = press.key == keys::Escape || press.key == keys::Backspace || press.key == keys::Back;
    if (back && !press.repeat && onBackKey) onBackKey();
}

bool parseKeyName(const std::string& text, KeyPress& out) {
    std::string s = text;
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    KeyPress press;
    // "ctrl+shift+z" sets ctrl, then shift, and leaves "z". A '+' at the very end stops the loop,
    // so "ctrl+" reaches the name checks whole and is refused.
    for (size_t plus = s.find('+'); plus != std::string::npos && plus + 1 < s.size(); plus = s.find('+')) {
        const std::string mod = s.substr(0, plus);
        if (mod == "ctrl") {
            press.ctrl = true;
        } else if (mod == "shift") {
            press.shift = true;
        } else if (mod == "alt") {
            press.alt = true;
        } else {
            return false;
        }
        s = s.substr(plus + 1);
    }
    if (s.size() == 1 &&
        (std::islower(static_cast<unsigned char>(s[0])) || std::isdigit(static_cast<unsigned char>(s[0])))) {
        press.key = static_cast<unsigned char>(s[0]);
    } else if (s == "space") {
        press.key = keys::Space;
    } else if (s == "escape" || s == "esc") {
        press.key = keys::Escape;
    } else if (s == "backspace") {
        press.key = keys::Backspace;
    } else if (s == "enter") {
        press.key = keys::Enter;
    } else if (s == "tab") {
        press.key = keys::Tab;
    } else if (s == "back") {
        press.key = keys::Back;
    } else if (s == "left" || s == "right" || s == "up" || s == "down") {
        press.key = s == "left" ? keys::Left : s == "right" ? keys::Right : s == "up" ? keys::Up : keys::Down;
    } else if (s == "wheelup" || s == "wheeldown") {
        press.key = s == "wheelup" ? keys::WheelUp : keys::WheelDown;
    } else if (s.size() >= 2 && s.size() <= 3 && s[0] == 'f' &&
               std::all_of(s.begin() + 1, s.end(), ::isdigit)) {
        // The checks above leave one or two digits here, so stoi can neither throw nor overflow.
        // "f11" gives 11 and so F1 + 10, while "f0" and "f13" are refused.
        const int n = std::stoi(s.substr(1));
        if (n < 1 || n > 12) return false;
        press.key = keys::F1 + n - 1;
    } else {
        return false;
    }
    // Written only on success, so a refused name leaves the caller's value as it was.
    out = press;
    return true;
}

}  // namespace eng
