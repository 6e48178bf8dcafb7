#pragma once
// The game's one small message board: a text and one or two buttons, popped over the current
// screen to confirm a purchase or a restart, to say that something cannot be done, or to offer
// a retry. The type chosen at creation picks the text, the buttons and what they do.
//
// The caller adds the board to its screen with a z-order of its choice. The board darkens the
// screen behind it and swallows every touch outside its own buttons while it is open.
#include <string>

#include "common/TipType.h"
#include "scene/Node.h"

namespace eng {
class Ref;
}

class TipBoard : public eng::Node {
public:
    static constexpr const char* kLayout = "Csb/Pub/TipBoardNode.csb";

    // The board, or null when it cannot be built. A type outside 0 to 10 keeps the layout's
    // own text and buttons; its yes does nothing.
    static TipBoard* create(TipType type);
    // An OK-only board saying `text`.
    static TipBoard* createNotice(const std::string& text);
    std::string getTypeName() const override { return "TipBoard"; }
    TipType getTipType() const { return type_; }

    // Yes: the type's action. Close ("Button_ok", "Button_no", "Button_no_gray"): posts
    // "msgHomeCanTouch" and removes the board (a purchase-failed board reports "Buy_Cancel"
    // first).
    void btnYesCallBack(eng::Ref* sender);
    void btnCloseCallBack(eng::Ref* sender);

    // The text a type puts into "Text_1", or null for a type that keeps the layout's text.
    static const char* textFor(TipType type);

private:
    TipBoard() = default;
    bool initWithType(TipType type);
    void initInfo();
    void bindButton();
    // Once the board has acted it takes no further taps (it is leaving, or its screen is).
    void disableButtons();
    void removeBoard();

    eng::Node* rootNode_ = nullptr;
    TipType type_ = TipType::RestartHole;
};
