#pragma once
// The exit board as the desktop shows it: "Quit the game?" with a yes that ends the game and a no
// that closes the board. It darkens the screen behind it and swallows every other touch.
#include <string>

#include "scene/Node.h"

class ExitBoard : public eng::Node {
public:
    static constexpr const char* kText = "Quit Golf Solitaire?";
    static constexpr int kZOrder = 1111;
    static ExitBoard* create();
    std::string getTypeName() const override { return "ExitBoard"; }
    // Opens the board over the running scene; closes it (as "No") when it is open already.
    static void showOverRunningScene();
    void btnYesCallBack();
    void btnNoCallBack();
    eng::Node* root() const { return rootNode_; }

private:
    bool initBoard();
    eng::Node* rootNode_ = nullptr;
    bool acted_ = false;
};
