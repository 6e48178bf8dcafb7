#pragma once
// Small helpers every screen uses: touch blockers, the dark backdrop, custom events, number and
// text helpers, URL encoding.
#include <functional>
#include <string>

namespace eng {
class Node;
class EventCustom;
}  // namespace eng

class STHelper {
public:
    // Adds five full-screen touch-swallowing blockers to `node`, so touches stop at the node's
    // children and never reach what lies below.
    static void separateTouch(eng::Node* node);
    // Adds a black backdrop (alpha 135) covering the screen wherever `node` sits.
    static void addDarkLayer(eng::Node* node);

    static void addEventListenerCustom(const std::string& name,
                                       std::function<void(eng::EventCustom*)> callback);
    static void dispatchEvent(const std::string& name, void* data);
    static void dispatchIntEvent(const std::string& name, int value);
    static void removeEventListenersForTarget(eng::Node* node, bool recursive);

    // The folder the game may write to.
    static std::string getDocPath();

    // 1 for an empty text; else the decimal value of the digits of `text` in order (0 when none).
    static int getNumFromString(const std::string& text);
    // 1.0 for an empty text; else the digits and points of `text` read as a decimal number.
    static float getFloatNumFromString(const std::string& text);
    // "1,234,567": `sep` before every group of three characters from the right, never in front.
    static std::string convertIntToStringWithSeperateChar(int value, const std::string& sep);
    static std::string removeCharFromString(const std::string& text, char c);

    static char ToHex(unsigned char v);
    // The value of a hexadecimal digit; -1 for a character that is not one.
    static int FromHex(unsigned char c);
    static std::string UrlEncode(const std::string& text);
    static std::string UrlDecode(const std::string& text);
    // Creates or truncates the file and writes the bytes; false when it cannot.
    static bool WriteImgLocal(const std::string& path, const std::string& bytes);
};
