#pragma once
// The hole's verdict line: after each move the hole's verdict worker judges the table from what
// the player can see, and this small line says so quietly when the table can no longer be cleared
// or par is out of reach. It stands in a corner no table card and no tip banner takes, shows
// nothing while there is hope (or while the answer is not in yet), and is off, with no worker
// thinking, while the player has turned verdicts off in the settings.
//
// A verdict of "cannot" stays true through every later play, draw and club (they only take
// chances away), so the line keeps it without asking again; an undo, "+5 Cards" or a club that
// joins the bag (bought in the hole) gives chances back: the line then hides and asks afresh.
#include <memory>
#include <string>
#include <vector>

#include "base/Types.h"
#include "game/VerdictWorker.h"
#include "rules/HoleMove.h"
#include "scene/Node.h"

class GameLayer;
namespace eng {
class Text;
}

class HoleVerdictLine : public eng::Node {
public:
    static constexpr const char* kName = "verdict_line";
    static constexpr const char* kCannotClear = "The table can no longer be cleared";
    static constexpr const char* kParOutOfReach = "Par is out of reach";
    static constexpr int kDepth = 900;  // over the layout, under the boards (GameLayer::kBoardDepth)

    // Adds the line to the hole (a child of it) and judges the hole from its first frame on.
    static HoleVerdictLine* attach(GameLayer* hole);
    // The budget of every hole's worker from now on (VerdictWorker::Budget{} unless set; runs under
    // a slow sanitizer give it more time).
    static void setBudget(const VerdictWorker::Budget& budget);
    static VerdictWorker::Budget budget();
    std::string getTypeName() const override { return "HoleVerdictLine"; }

    // Where the line stands, in the hole's design units: the first of its places (under the par
    // meter, under the left-hand panel, above the bottom strip) that is clear of every table card
    // in `cards` and of the tip banner (`banner`, when one is shown).
    struct Place {
        eng::Rect box;
        float fontSize = 16.f;
    };
    static Place choose(const std::vector<eng::Rect>& cards, const eng::Rect* banner);

    // The text shown ("" while nothing is), and the last answer applied.
    std::string shownText() const;
    const rules::Verdict& verdict() const { return verdict_; }
    // The hole's worker, or null while verdicts are off.
    VerdictWorker* worker() const { return worker_.get(); }

    void onEnter() override;
    void onExit() override;
    // Each frame that runs anyway (a quiet update): a bag changed without a move is asked about.
    void update(float dt) override;

private:
    explicit HoleVerdictLine(GameLayer* hole, VerdictWorker::Budget budget) : hole_(hole), budget_(budget) {}
    bool init() override;
    void moveTaken(const rules::HoleMove& move);
    void settingChanged();
    void ask();
    void apply(const rules::Verdict& verdict);
    void show();

    GameLayer* hole_;
    VerdictWorker::Budget budget_;
    std::unique_ptr<VerdictWorker> worker_;
    eng::Text* text_ = nullptr;
    int token_ = 0;
    rules::Verdict verdict_;
    rules::ClubBag askedBag_;  // the bag of the hole last asked about
};
