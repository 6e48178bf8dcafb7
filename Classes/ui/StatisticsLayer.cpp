/*
 * Shows the player's totals and best course scores as they stand when the board opens; nothing is
 * refreshed afterwards. init writes the totals into text nodes of the layout, while fillBestScores
 * creates its labels itself, as the number of scored courses varies. How the board closes depends
 * on whether it was opened over another one.
 */
#include "ui/StatisticsLayer.h"

#include <cstdio>

#include "common/CSBHelper.h"
#include "common/ScreenKit.h"
#include "event/NotificationCenter.h"
#include "manager/LevelManager.h"
#include "manager/StatisticsManager.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"
#include "ui/Widget.h"

namespace {
constexpr float kRowHeight = 34.f;
const eng::Color4B kRowText(40, 48, 40, 255);
const eng::Color4B kUnderPar(0, 128, 0, 255);
const eng::Color4B kOverPar(255, 0, 0, 255);
const eng::Color4B kEven(0, 0, 0, 255);
}  // namespace

StatisticsLayer* StatisticsLayer::create(bool overAnotherBoard) {
    return eng::createRef<StatisticsLayer>(overAnotherBoard);
}

bool StatisticsLayer::init(bool overAnotherBoard) {
    overAnotherBoard_ = overAnotherBoard;
    setName(kName);
    rootNode_ = kit::openBoard(this, kLayoutFile);

    const Statistics s = StatisticsManager::share()->get();
    char average[32];
    std::snprintf(average, sizeof average, "%.1f", s.averageCardsLeft());
    // Pairs each text node's name in the layout with its value, so a new statistic needs a node of
    // that name as well as a line here. The average is a dash before the first hole is played, and
    // a longest shot of 1 reads "1 play" while 0 and 2 take "plays".
    const struct {
        const char* name;
        std::string text;
    } rows[] = {
        {"stat_holes_played", std::to_string(s.holesPlayed)},
        {"stat_holes_cleared", std::to_string(s.holesCleared)},
        {"stat_average_cards", s.holesPlayed > 0 ? std::string(average) : std::string("-")},
        {"stat_under_par", std::to_string(s.holesUnderPar)},
        {"stat_course_streak", std::to_string(s.currentCourseStreak)},
        {"stat_longest_course_streak", std::to_string(s.longestCourseStreak)},
        {"stat_day_streak", std::to_string(s.dayStreak)},
        {"stat_great_shots", std::to_string(s.greatShots)},
        {"stat_longest_shot", s.longestShot == 1 ? "1 play" : std::to_string(s.longestShot) + " plays"},
        {"stat_daily_wins", std::to_string(s.dailyWins)},
    };
    for (const auto& row : rows) CSBHelper::setText(rootNode_, row.name, row.text);
    fillBestScores();

    kit::onClick(rootNode_, "Button_statistics_close", [this] { btnCloseCallBack(); });
    return true;
}

void StatisticsLayer::fillBestScores() {
    auto* list = kit::find<eng::ScrollView>(rootNode_, "ScrollView_best");
    if (!list) return;
    struct Entry {
        int course;
        int score;
    };
    std::vector<Entry> entries;
    const int courses = static_cast<int>(LevelManager::getCourseHoleCounts().size());
    // Courses count from 1, and those without a best score are left out, so a row's place in the
    // list is not its course number.
    for (int c = 1; c <= courses; ++c)
        if (const std::optional<int> best = StatisticsManager::share()->bestCourseScore(c))
            entries.push_back({c, *best});
    CSBHelper::setChildVisible(rootNode_, "Text_best_none", entries.empty());
    const eng::Size view = list->getContentSize();
    // The content is at least as tall as the view, with 4 units of margin above and below the
    // rows. Ten rows need 34 * 10 + 8 = 348; two rows in a view 200 high keep 200.
    const float height = std::max(view.height, kRowHeight * static_cast<float>(entries.size()) + 8.f);
    list->setInnerContainerSize(eng::Size(view.width, height));
    for (size_t i = 0; i < entries.size(); ++i) {
        // y grows upwards, so rows are counted down from the top edge and y is the row's middle.
        // At height 348 the first row sits at 327 and the tenth at 21; at height 200 two rows sit
        // at 179 and 145, still at the top.
        const float y = height - 4.f - kRowHeight * (static_cast<float>(i) + 0.5f);
        auto* label = eng::Text::create("Course " + std::to_string(entries[i].course), "", 22);
        label->setName("best_course_" + std::to_string(entries[i].course));
        label->setTextColor(kRowText);
        label->setAnchorPoint(eng::Vec2(0.f, 0.5f));
        label->setPosition(eng::Vec2(20.f, y));
        list->addChild(label);
        const int score = entries[i].score;
        auto* value = eng::Text::create(StatisticsManager::scoreText(score), "", 24);
        value->setName("best_score_" + std::to_string(entries[i].course));
        value->setBold(true);
        // Scores are relative to par: below zero is green, above zero red, and zero black.
        value->setTextColor(score < 0 ? kUnderPar : (score > 0 ? kOverPar : kEven));
        value->setAnchorPoint(eng::Vec2(1.f, 0.5f));
        value->setPosition(eng::Vec2(view.width - 20.f, y));
        list->addChild(value);
    }
    // Comes after the content size is set, since the top depends on it.
    list->jumpToTop();
}

void StatisticsLayer::btnCloseCallBack() {
    // "msgRemoveBoard" does not say which board is meant, and ShopLayer posts the same message.
    // Over another board the layer therefore removes just itself and leaves the one beneath open.
    if (overAnotherBoard_)
        removeFromParent();
    else
        eng::NotificationCenter::getInstance()->postNotification("msgRemoveBoard");
}
