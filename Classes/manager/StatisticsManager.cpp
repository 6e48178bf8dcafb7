/*
 * Adds each finished hole to the player's stored counts, streaks and records, and answers queries
 * from the same store. During a hole, noteShotMeter updates counters in memory that holeStarted
 * has cleared. recordHoleResult joins them with the run held by the game and level managers into a
 * HoleOutcome, which record folds into the stored figures. No stored figure is cached here, so
 * reads and writes go to the keys ProfileManager names at that moment. recordHoleResult clears the
 * counters on both of its exits, so it has to run once per hole.
 */
#include "manager/StatisticsManager.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ctime>

#include "base/Log.h"
#include "base/Services.h"
#include "base/UserDefault.h"
#include "common/DataSourceCSV.h"
#include "common/TableColumns.h"
#include "manager/DailyChallengeManage.h"
#include "manager/GameManager.h"
#include "manager/LevelManager.h"
#include "manager/ProfileManager.h"
#include "platform/STTimeManager.h"

namespace {

const char* const kTag = "statistics";
constexpr int kOverParCap = 5;  // a hole more than five over par counts five
// Marks a course without a stored score. Zero cannot do this, as it is a real score (level with
// par).
constexpr int kNoScore = INT_MIN;

const char* const kHolesPlayed = "strgStatHolesPlayed";
const char* const kHolesCleared = "strgStatHolesCleared";
const char* const kCardsLeft = "strgStatCardsLeft";
const char* const kUnderPar = "strgStatHolesUnderPar";
const char* const kCourseStreak = "strgStatCourseStreak";
const char* const kLongestCourseStreak = "strgStatLongestCourseStreak";
const char* const kDayStreak = "strgStatDayStreak";
const char* const kLastDay = "strgStatLastDay";
const char* const kGreatShots = "strgStatGreatShots";
const char* const kLongestShot = "strgStatLongestShot";
const char* const kDailyWins = "strgStatDailyWins";
const char* const kBestScore = "strgStatBestScore_";  // followed by the course number

std::string key(const char* guestKey) {
    return ProfileManager::share()->keyFor(guestKey);
}

int read(const char* guestKey) {
    // Counts are never negative, so a negative stored value reads as 0. Course scores can be below
    // zero and therefore bypass this helper.
    return std::max(0, ProfileManager::readStoredInt(key(guestKey), 0, guestKey));
}

void write(const char* guestKey, int value) {
    eng::UserDefault::getInstance()->setIntegerForKey(key(guestKey), value);
}

int cellInt(const CSVRow& row, size_t column) {
    // A short row or a cell that is not an integer reads as 0, which callers treat as "no course"
    // or "not a tutorial".
    return column < row.size() && row[column].isInt() ? row[column].asInt() : 0;
}

const CSVRow& tableRow(const char* table, int64_t key) {
    return DataSourceCSV::getInstance()->selectTable(table)->getDataRow(static_cast<uint64_t>(key));
}

// The course whose whole run the level ids are (its guided or its other holes, as a course run
// plays them), or 0 when they are not one: a single hole opened on its own, say.
int courseOfRun(const std::vector<int>& ids) {
    if (ids.empty()) return 0;
    // The first id alone decides the course and whether guided or other holes are counted; the run
    // then matches by number of holes, not id by id.
    const CSVRow& first = tableRow(LevelManager::kLevelTable, ids.front());
    const int course = cellInt(first, LevelColumn::kCourse);
    const bool tutorial = cellInt(first, LevelColumn::kTutorial) != 0;
    if (course < 1) return 0;
    const CSVRow& chapter = tableRow(LevelManager::kChapterTable, int64_t{10000} + course);
    if (ChapterColumn::kHoleIds >= chapter.size()) return 0;
    size_t holes = 0;
    const std::string list(chapter[ChapterColumn::kHoleIds].asString());
    // Walks the '~' separated ids. With "11~12" the pieces are 11 and 12; the last piece sets end
    // to the list's size, so start moves past it and the loop stops. Empty pieces give 0 and are
    // not counted.
    for (size_t start = 0; start <= list.size();) {
        size_t end = list.find('~', start);
        if (end == std::string::npos) end = list.size();
        const int id = std::atoi(list.substr(start, end - start).c_str());
        if (id > 0 &&
            (cellInt(tableRow(LevelManager::kLevelTable, id), LevelColumn::kTutorial) != 0) == tutorial)
            ++holes;
        start = end + 1;
    }
    return holes == ids.size() ? course : 0;
}

std::string bestScoreKey(int course) {
    return ProfileManager::share()->keyFor(kBestScore + std::to_string(course));
}

}  // namespace

StatisticsManager* StatisticsManager::share() {
    // Built once on first use and never deleted, so the pointer captured by the reset hook stays
    // valid.
    static StatisticsManager* instance = [] {
        auto* made = new StatisticsManager();
        eng::Services::registerReset("StatisticsManager", [made] { made->reset(); });
        return made;
    }();
    return instance;
}

Statistics StatisticsManager::get() const {
    Statistics s;
    s.holesPlayed = read(kHolesPlayed);
    s.holesCleared = read(kHolesCleared);
    s.cardsLeft = read(kCardsLeft);
    s.holesUnderPar = read(kUnderPar);
    s.currentCourseStreak = read(kCourseStreak);
    s.longestCourseStreak = read(kLongestCourseStreak);
    s.dayStreak = read(kDayStreak);
    s.lastDay = read(kLastDay);
    s.greatShots = read(kGreatShots);
    s.longestShot = read(kLongestShot);
    s.dailyWins = read(kDailyWins);
    // The day streak counts up to today: a missed day has broken it.
    if (s.lastDay > 0 && today() - s.lastDay > 1) s.dayStreak = 0;
    return s;
}

std::optional<int> StatisticsManager::bestCourseScore(int course) const {
    if (course < 1) return std::nullopt;
    const int v = ProfileManager::readStoredInt(bestScoreKey(course), kNoScore, "best course score");
    if (v == kNoScore) return std::nullopt;
    return v;
}

void StatisticsManager::holeStarted() {
    holeBars_ = 0;
    run_ = 0;
    longestRun_ = 0;
}

void StatisticsManager::noteShotMeter(bool undo, int shootTotal, int shootStage) {
    // Stage 1 means no bar filled yet: stage 3 gives 2 bars, and stage 5 is held at 3.
    holeBars_ = std::clamp(shootStage - 1, 0, 3);
    if (undo)
        run_ = std::max(0, run_ - 1);
    else if (shootTotal <= 0)
        run_ = 0;  // a draw ends the run
    else
        ++run_;
    longestRun_ = std::max(longestRun_, run_);
}

int StatisticsManager::courseScore(const std::vector<int>& pars, const std::vector<int>& cards) {
    int score = 0;
    // Stops at the shorter list, so an unfinished run scores just its finished holes. Pars 5, 4, 3
    // with cards 12, 2, 3 give 5 (7 capped) - 2 + 0 = 3. Scores under par are not capped.
    for (size_t i = 0; i < pars.size() && i < cards.size(); ++i)
        score += std::min(kOverParCap, cards[i] - pars[i]);
    return score;
}

std::string StatisticsManager::scoreText(int score) {
    if (score == 0) return "E";
    return (score > 0 ? "+" : "") + std::to_string(score);
}

void StatisticsManager::recordHoleResult() {
    auto* game = GameManager::share();
    auto* levels = LevelManager::share();
    const std::vector<int> pars = game->getLevelParVector();
    const std::vector<int> cards = game->getLevelRemainCardVector();
    // The par list covers the whole run and the card list the holes finished so far, so the last
    // card entry belongs to the hole just finished. Without this check the index below could leave
    // the par list.
    if (cards.empty() || cards.size() > pars.size()) {
        ENG_LOGW(kTag, "no finished hole to record (%zu results for %zu holes)", cards.size(), pars.size());
        holeStarted();
        return;
    }
    HoleOutcome o;
    o.par = pars[cards.size() - 1];
    o.cardsLeft = cards.back();
    o.courseScore = courseScore(pars, cards);
    o.daily = levels->getIsCurrentGameChallenge();
    // Only the run of a whole course completes one (a hole opened on its own is a hole).
    o.course = courseOfRun(game->getLevelIdVector());
    o.courseComplete = o.course > 0 && cards.size() == pars.size();
    // Course 1's guided first run passes whatever its score.
    const bool guidedPass = game->getIsGuideMode() && levels->getCurPassLevel() == 0;
    // Level with par or better passes; the guided exception still needs the complete run.
    o.coursePassed = o.courseComplete && (guidedPass || o.courseScore <= 0);
    if (o.daily && o.courseComplete && o.courseScore < 1) {
        auto* daily = DailyChallengeManage::share();
        const int y = daily->getChallengeYear(), m = daily->getChallengeMonth(), d = daily->getChallengeDay();
        // Has to be read before the win itself is stored, or the day or level would already count
        // as won and the win would be missed.
        o.dailyNewWin = !daily->isChallengeSuccess(y, m, d) &&
                        daily->getChallengeLevelStar(y, m, d, daily->getPlayLevel()) < 1;
    }
    o.greatShots = holeBars_;
    o.longestShot = longestRun_;
    record(o);
    // Cleared only after record has used the counters, so the next hole cannot inherit them.
    holeStarted();
}

// Each call adds to the totals, so recording the same outcome twice counts the hole twice.
void StatisticsManager::record(const HoleOutcome& o) {
    write(kHolesPlayed, read(kHolesPlayed) + 1);
    if (o.cardsLeft == 0) write(kHolesCleared, read(kHolesCleared) + 1);
    write(kCardsLeft, read(kCardsLeft) + std::max(0, o.cardsLeft));
    // Strictly below: with par 3, two cards left count and three do not.
    if (o.cardsLeft < o.par) write(kUnderPar, read(kUnderPar) + 1);
    if (o.greatShots > 0) write(kGreatShots, read(kGreatShots) + o.greatShots);
    if (o.longestShot > read(kLongestShot)) write(kLongestShot, o.longestShot);

    const int day = today();
    const int last = read(kLastDay);
    // Further holes on the same day leave the streak alone. The next day adds one; a first day, a
    // longer gap or a clock moved back starts again at 1.
    if (day != last) {
        write(kDayStreak, last > 0 && day - last == 1 ? read(kDayStreak) + 1 : 1);
        write(kLastDay, day);
    }

    if (!o.courseComplete) return;
    // A daily run ends here, so it touches neither the course's best score nor the course streak.
    if (o.daily) {
        if (o.dailyNewWin) write(kDailyWins, read(kDailyWins) + 1);
        return;
    }
    const std::optional<int> best = bestCourseScore(o.course);
    // Lower is better, and an equal score is not rewritten. Written directly because the score may
    // be negative.
    if (o.course >= 1 && (!best || o.courseScore < *best))
        eng::UserDefault::getInstance()->setIntegerForKey(bestScoreKey(o.course), o.courseScore);
    // A failed course drops the streak to 0 while the longest one stays. After four passes in a
    // row, a fifth makes 5 and raises a longest streak of 4 to 5.
    const int streak = o.coursePassed ? read(kCourseStreak) + 1 : 0;
    write(kCourseStreak, streak);
    if (streak > read(kLongestCourseStreak)) write(kLongestCourseStreak, streak);
}

void StatisticsManager::setClock(std::function<long()> secondsSince1970) {
    clock_ = std::move(secondsSince1970);
}

int StatisticsManager::today() const {
    const std::time_t now = clock_ ? clock_() : STTimeManager::getLocalTime();
    std::tm local{};
    localtime_r(&now, &local);
    // Days since 1970 of the local calendar date.
    const int y = local.tm_year + 1900 - (local.tm_mon < 2 ? 1 : 0);
    const int m = local.tm_mon + 1;
    const int era = y / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + local.tm_mday - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1 January 1970, y is 1969, era 4, yoe 369 and doy 306, so doe is 135080; 584388 + 135080
    // - 719468 = 0. Consecutive dates differ by exactly 1, also across months and years, which the
    // streak tests rely on.
    return era * 146097 + doe - 719468;
}

void StatisticsManager::reset() {
    // An empty clock sends today() back to STTimeManager.
    clock_ = nullptr;
    holeStarted();
}
