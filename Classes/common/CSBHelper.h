#pragma once
// Lookups of layout widgets by name, in one place. Every operation takes a root node and a child
// name; a missing root, a missing child or a child of the wrong kind makes it do nothing (or
// return null).
#include <string>

#include "ui/Widget.h"

namespace eng {
class Node;
}

class CSBHelper {
public:
    // The first node so named, depth first, a node before its children (the root included).
    static eng::Node* seekNodeByName(eng::Node* root, const std::string& name);
    static void setChildVisible(eng::Node* root, const std::string& name, bool visible);
    // Sets the string of the named text.
    static void setText(eng::Node* root, const std::string& name, const std::string& text);
    // Adds the callback as the touch listener of the named button.
    static void registerButton(eng::Node* root, const std::string& name, eng::Widget::TouchCallback callback);
    // Loads the picture into the named image view.
    static void loadImageViewTexture(eng::Node* root, const std::string& name, const std::string& path);
    // Gives the named sprite a frame covering the whole picture, when the picture loads.
    static void setSpriteFrame(eng::Node* root, const std::string& name, const std::string& path);
};
