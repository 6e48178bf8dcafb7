#pragma once
// The small board the back key opens in a hole that has no menu (the guided holes of the first
// course): Settings, Rules and Quit. Quit asks the start screen's "Quit Golf Solitaire?" question.
// The board darkens the hole and swallows every other touch; the hole opens what Settings and
// Rules lead to, after the board has gone.
#include <functional>
#include <string>

#include "scene/Node.h"

class HolePauseBoard : public eng::Node {
public:
    static constexpr const char* kLayout = "Csb/Pub/PauseBoard.csb";
    static constexpr const char* kName = "HolePauseBoard";
    // null when the layout cannot be loaded.
    static HolePauseBoard* create(std::function<void()> openSettings, std::function<void()> openRules);
    std::string getTypeName() const override { return "HolePauseBoard"; }

    void btnSettingsCallBack();
    void btnRulesCallBack();
    void btnQuitCallBack();
    void close();

private:
    bool initBoard();
    // Removes the board, then runs `next` (once; later presses do nothing).
    void leaveThen(const std::function<void()>& next);
    std::function<void()> openSettings_, openRules_;
    bool acted_ = false;
};
