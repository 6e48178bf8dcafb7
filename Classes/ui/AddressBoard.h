#pragma once
// Said when the desktop has no program for an address the game opens (the support mail, the store
// page): where to write, or where the page is, with an OK that closes the board.
#include <string>

#include "scene/Node.h"

class AddressBoard : public eng::Node {
public:
    static constexpr int kZOrder = 1111;
    static constexpr const char* kName = "AddressBoard";
    // "No mail program ... Write to us at X." for a mailto: address, else "No web browser ...".
    static std::string textFor(const std::string& address);
    static AddressBoard* create(const std::string& address);
    // Over the running scene (one at a time).
    static void showOverRunningScene(const std::string& address);
    std::string getTypeName() const override { return "AddressBoard"; }
    eng::Node* root() const { return rootNode_; }
    void close();

private:
    bool initBoard(const std::string& address);
    eng::Node* rootNode_ = nullptr;
};
