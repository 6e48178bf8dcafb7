// The scorecard's best result of the hole just played, and the line that reaches it.
#include <string>

#include "base/Log.h"
#include "common/CSBHelper.h"
#include "manager/DealtHole.h"
#include "manager/LevelManager.h"
#include "rules/BackgroundSearch.h"
#include "ui/Button.h"
#include "ui/SceneFlow.h"
#include "ui/ScoreLayer.h"
#include "ui/Text.h"

namespace {
constexpr const char* kTag = "score";
constexpr const char* kBestText = "best_possible_text";
constexpr const char* kWatchButton = "Button_watch_line";
// The scorecard waits for nobody: its search may look further than the hint's.
constexpr long kBestBudget = 1000000;
constexpr int kBestDeadlineMs = 3000;
constexpr int kLineViewDepth = 3000;

// The deal alone: the clubs in the bag are the player's, not the deal's.
rules::HoleModel dealOnly(const rules::HoleModel& start) {
    rules::HoleModel m = start;
    m.setBag(rules::ClubBag{});
    return m;
}
}  // namespace

void ScoreLayer::offerBestLine() {
    const DealtHole* hole = dealtHole::lastOf(CHOOSE_LEVEL_ID);
    eng::Node* panel = CSBHelper::seekNodeByName(rootNode_, "Panel_5");
    if (!hole || !panel) return;
    bestLevel_ = hole->levelId;
    // Over the card's top right corner, clear of the title and the table.
    auto* text = eng::Text::create("Best possible: ...", "", 22);
    text->setName(kBestText);
    text->setBold(true);
    text->setTextColor(eng::Color4B(34, 110, 52, 255));
    text->setPosition(eng::Vec2(835, 552));
    panel->addChild(text, 10);
    auto* watch = eng::Button::create("Pic/UI/Common/btn_blue.png", "Pic/UI/Common/btn_blue_press.png");
    watch->setName(kWatchButton);
    watch->setScale9Enabled(true);
    watch->setCapInsets(eng::Rect(24, 24, 112, 16));
    watch->setContentSize(eng::Size(236, 48));
    watch->setTitleText("Watch the best line");
    watch->setTitleFontSize(21);
    watch->setPosition(eng::Vec2(835, 506));
    watch->setVisible(false);  // until there is a line to watch
    watch->addClickEventListener([this](eng::Ref*) { watchBestLine(); });
    panel->addChild(watch, 10);

    bestSearch_ = std::make_shared<rules::BackgroundSearch>();
    bestSearch_->start(
        dealOnly(hole->start), [this](const rules::SearchResult& found) { showBestFound(found); },
        kBestBudget, kBestDeadlineMs);
}

void ScoreLayer::showBestFound(const rules::SearchResult& found) {
    bestCards_ = found.cardsLeft;
    bestLine_ = found.line;
    const std::string cards = std::to_string(found.cardsLeft) + (found.cardsLeft == 1 ? " card" : " cards");
    // A search cut short by its limits knows a result it reached, not that none is better.
    const std::string text = (found.complete ? "Best possible: " : "Best found: ") + cards;
    if (auto* t = dynamic_cast<eng::Text*>(CSBHelper::seekNodeByName(rootNode_, kBestText)))
        t->setString(text);
    CSBHelper::setChildVisible(rootNode_, kWatchButton, !bestLine_.empty());
    ENG_LOGI(kTag, "hole %d: %s (%ld positions, %zu moves)", bestLevel_, text.c_str(), found.nodes,
             found.line.size());
}

bool ScoreLayer::watchBestLine() {
    if (watching_ || bestLine_.empty() || !okEnabled_) return false;
    const DealtHole* hole = dealtHole::lastOf(bestLevel_);
    if (!hole) return false;
    eng::Node* view = createLineView(dealOnly(hole->start), bestLine_, [this] { watching_ = false; });
    if (!view) return false;
    watching_ = true;
    addChild(view, kLineViewDepth);
    return true;
}
