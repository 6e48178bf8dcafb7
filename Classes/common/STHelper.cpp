/*
 * Puts invisible touch blockers and a backdrop under a given node, passes named events through the
 * director's dispatcher, and converts text: digits to numbers, grouped digits, URL escapes. The
 * methods are static and keep no state of their own, so calls need no set order. UrlEncode and
 * UrlDecode build on ToHex and FromHex; the rest stand alone.
 */
#include "common/STHelper.h"

#include <cstdlib>
#include <limits>

#include "base/FileUtils.h"
#include "base/Log.h"
#include "common/ScreenHelpers.h"
#include "event/EventDispatcher.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "ui/Menu.h"

void STHelper::separateTouch(eng::Node* node) {
    if (!node) return;
    eng::Size win = GET_WIN_SIZE();
    for (int i = 0; i < 5; ++i) {
        eng::Node* normal = eng::Node::create();
        normal->setContentSize(win * 3.f);
        eng::Node* selected = eng::Node::create();
        selected->setContentSize(win * 3.f);
        // No callback is given, so a tap that lands on the item triggers nothing.
        auto* item = eng::MenuItemSprite::create(normal, selected, nullptr);
        auto* menu = eng::Menu::create();
        menu->addChild(item);
        menu->setPosition(0, 0);
        node->addChild(menu);
    }
}

void STHelper::addDarkLayer(eng::Node* node) {
    if (!node) return;
    eng::Size win = GET_WIN_SIZE();
    auto* layer = eng::LayerColor::create(eng::Color4B(0, 0, 0, 135), win.width * 6, win.height * 6);
    // Starting three windows left of and below the node's origin puts that origin mid-layer: at a
    // width of 1280 the layer runs from -3840 to 3840.
    layer->setPosition(-3 * win.width, -3 * win.height);
    node->addChild(layer);
}

// The listener is registered by name with no node attached, so whatever the callback captures must
// live as long as the registration.
void STHelper::addEventListenerCustom(const std::string& name,
                                      std::function<void(eng::EventCustom*)> callback) {
    eng::Director::getInstance()->getEventDispatcher()->addCustomEventListener(name, std::move(callback), 1);
}

void STHelper::dispatchEvent(const std::string& name, void* data) {
    eng::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(name, data);
}

void STHelper::dispatchIntEvent(const std::string& name, int value) {
    int v = value;
    // Listeners get a pointer to this call's local, so they must copy the int during the callback
    // and not keep the pointer.
    eng::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(name, &v);
}

void STHelper::removeEventListenersForTarget(eng::Node* node, bool recursive) {
    eng::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(node, recursive);
}

std::string STHelper::getDocPath() {
    return eng::FileUtils::getInstance()->getWritablePath();
}

int STHelper::getNumFromString(const std::string& text) {
    if (text.empty()) return 1;
    // Digits in order; a value beyond the int range saturates instead of overflowing.
    long long value = 0;
    for (char c : text) {
        // Skipped characters do not end the number: "a12b3" gives 123 and "-5" gives 5.
        if (c < '0' || c > '9') continue;
        value = value * 10 + (c - '0');
        // Checked after each digit, so the next multiplication by ten starts from an int-sized
        // value and fits in long long.
        if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    }
    return static_cast<int>(value);
}

float STHelper::getFloatNumFromString(const std::string& text) {
    if (text.empty()) return 1.0f;
    std::string kept;
    for (char c : text)
        if ((c >= '0' && c <= '9') || c == '.') kept += c;
    // strtof stops at a second point, so "1.2.3" gives 1.2; with nothing kept the result is 0.
    return std::strtof(kept.c_str(), nullptr);
}

std::string STHelper::convertIntToStringWithSeperateChar(int value, const std::string& sep) {
    std::string digits = std::to_string(value);
    std::string out;
    size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        // n - i counts the characters still to write: for 1234567 it is 6 at i = 1 and 3 at i = 4,
        // which gives "1,234,567".
        if (i > 0 && (n - i) % 3 == 0) out += sep;
        out += digits[i];
    }
    return out;
}

std::string STHelper::removeCharFromString(const std::string& text, char c) {
    std::string out;
    for (char x : text)
        if (x != c) out += x;
    return out;
}

// Expects 0 to 15; 11 gives 'B'.
char STHelper::ToHex(unsigned char v) {
    return static_cast<char>(v > 9 ? v - 10 + 'A' : v + '0');
}

int STHelper::FromHex(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string STHelper::UrlEncode(const std::string& text) {
    std::string out;
    // Unsigned, so that c >> 4 stays within 0 to 15 for bytes above 0x7F. "a b/c" becomes
    // "a+b%2Fc".
    for (unsigned char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += ToHex(c >> 4);
            out += ToHex(c & 0x0f);
        }
    }
    return out;
}

std::string STHelper::UrlDecode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            // Mirrors UrlEncode, which writes a space as '+' and a real plus as "%2B".
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && FromHex(text[i + 1]) >= 0 &&
                   FromHex(text[i + 2]) >= 0) {
            out += static_cast<char>(FromHex(text[i + 1]) * 16 + FromHex(text[i + 2]));
            // Skips the two digits just used; the loop's own step passes the '%'. An incomplete or
            // non-hexadecimal escape takes the branch below and is copied unchanged, as in "100%".
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

bool STHelper::WriteImgLocal(const std::string& path, const std::string& bytes) {
    // The arguments swap places here; both are strings, so a mix-up would still compile.
    return eng::FileUtils::writeStringToFile(bytes, path);
}
