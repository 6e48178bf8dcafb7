/*
 * Keeps course progress in the store and turns a chosen course into a run. A start empties
 * GameManager, reads the hole ids from the course's chapter row, looks each one up in the level
 * table and pushes those to be played with their pars; the first becomes CHOOSE_LEVEL_ID.
 * advanceToNextHole() moves that global along the run until the ids end, and judgeCoursePass()
 * decides whether the run earns a further course. Course numbers count from 1 and indexes from 0,
 * so the passed count is also the index of the first course not yet passed.
 */
#include "manager/LevelManager.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <string_view>

#include "base/Log.h"
#include "base/Services.h"
#include "base/UserDefault.h"
#include "common/DataSourceCSV.h"
#include "common/TableColumns.h"
#include "event/NotificationCenter.h"
#include "manager/GameManager.h"
#include "manager/ProfileManager.h"
#include "manager/ValueBounds.h"

// Level id of the hole to play, shared with the code that restores a saved run;
// advanceToNextHole() leaves 0 here when the run has ended.
int CHOOSE_LEVEL_ID = 0;

const char* const LevelManager::kChapterTable = "data/chapter.csv";
const char* const LevelManager::kLevelTable = "data/level.csv";

namespace {
const char* const kTag = "course";
const char* const kPassLevelKey = "strgPassLevelNum";
const char* const kHeapGuideKey = "strgIsGuideTheHeapBtn";
const char* const kChallengeKey = "strgCurrentGameIsChallenge";
// Row key of course index 0, so course number 12 (index 11) is row 10012.
constexpr int kFirstChapterKey = 10001;
// Courses (by index) whose map hole count is capped, and the cap.
constexpr int kCappedCourses = 2;
// Limits the hole count that is shown, not the number of holes pushed into a run.
constexpr int kCappedHoleCount = 3;

eng::UserDefault* store() {
    return eng::UserDefault::getInstance();
}

const CSVRow& tableRow(const char* table, int64_t key) {
    return DataSourceCSV::getInstance()->selectTable(table)->getDataRow(static_cast<uint64_t>(key));
}

// An int cell; 0 when the row lacks it or the cell is of another type.
int cellInt(const CSVRow& row, size_t col) {
    return col < row.size() ? row[col].asInt() : 0;
}
bool cellIsNonZeroInt(const CSVRow& row, size_t col) {
    return col < row.size() && row[col].isInt() && row[col].asInt() != 0;
}

// The hole ids of a chapter row in play order. Pieces that are not a positive number are skipped
// with a log line (they would otherwise add a par without a hole).
std::vector<int> holeIdsOf(const CSVRow& row, int64_t chapterKey) {
    std::vector<int> ids;
    if (ChapterColumn::kHoleIds >= row.size()) return ids;
    std::string_view text = row[ChapterColumn::kHoleIds].asString();
    while (!text.empty()) {
        // Ids are separated by "~". The text "101~ 102~~x" gives 101 and 102: the blank is
        // trimmed, the empty piece passes silently and "x" is logged.
        const size_t cut = text.find('~');
        std::string_view piece = text.substr(0, cut);
        // For the last piece cut is npos, and npos + 1 would wrap to 0 and read the same text
        // again without end.
        text = cut == std::string_view::npos ? std::string_view() : text.substr(cut + 1);
        while (!piece.empty() && piece.front() == ' ') piece.remove_prefix(1);
        while (!piece.empty() && piece.back() == ' ') piece.remove_suffix(1);
        if (piece.empty()) continue;
        int id = 0;
        const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), id);
        // from_chars stops at the first character that is no digit without reporting an error, so
        // the end position is compared too; otherwise "12a" would pass as 12. A number too large
        // for int comes back as an error.
        if (ec != std::errc() || end != piece.data() + piece.size() || id <= 0) {
            ENG_LOGW(kTag, "course row %lld: hole id \"%.*s\" is not a level id; skipped",
                     static_cast<long long>(chapterKey), static_cast<int>(piece.size()), piece.data());
            continue;
        }
        ids.push_back(id);
    }
    return ids;
}
}  // namespace

LevelManager* LevelManager::share() {
    static LevelManager* instance = [] {
        auto* l = new LevelManager();
        l->init();
        eng::Services::registerReset("LevelManager", [l] { l->reset(); });
        return l;
    }();
    return instance;
}

void LevelManager::init() {
    curPassLevel_ = getCurPassLevel();
    isUnlockNewLevel_ = false;
    initGuideLevel();
    initGuideLevelTip();
}

void LevelManager::initGuideLevel() {
    // Course numbers, not indexes, since isGuideMode() looks for the passed count plus 1. The
    // order matters as well: hasTuTorialHole() takes the first two entries as the courses with
    // tutorial holes.
    guideLevels_ = {1, 2, 3, 5, 7, 25};
}

void LevelManager::initGuideLevelTip() {
    // Keyed by course number, with the same courses as guideLevels_; a guided course added there
    // needs its texts here, or getLevelTip() returns an empty list.
    levelTips_.clear();
    levelTips_[1] = {
        "Tap cards one higher or one lower than the 6.",
        "You can play an Ace on a King, or play a King on an Ace.",
        "Play six cards in a row to start a Great Shot.",
        "You started a Great Shot! Keep going to increase your bonus.",
        "To keep your Great Shot going, tap your bag.",
        "The 8 iron is now a card. Play the 7 to continue your Great Shot.",
    };
    levelTips_[2] = {
        "Clear cards to fill the meter and reach Par.",
        "This number represents how many cards to remove to earn Par.",
        "Tap it to see your course goal and score anytime.",
        "This is your accumulated course score. Lower is better.",
        "Out of moves? Try +5 Cards!",
    };
    levelTips_[3] = {"Play all the Water Cards to unlock the Water Hazard."};
    levelTips_[5] = {"Tap the 5 to clear the Rough."};
    levelTips_[7] = {"Play the Wedge Card to unlock the Sand Trap.", "The Sand Trap is cleared."};
    levelTips_[25] = {"Tap the Sun Card to clear the Sun Glare.", "SUN GLARE HAZARD CLEARED."};
}

std::string LevelManager::keyFor(const std::string& guestKey) const {
    // The flag is read at each call, so guest and signed-in progress stay apart and a switch takes
    // effect at the next access.
    return ProfileManager::share()->getIsLoginFaceBook() ? guestKey + "FaceBook" : guestKey;
}

bool LevelManager::validCourse(int course, const char* what) {
    // Only the lower end is tested here; courseLimit() gives the upper one. Callers check before
    // building a key, so a refused number leaves no entry in the store.
    if (course >= 1) return true;
    ENG_LOGW(kTag, "%s: course number %d refused (courses count from 1)", what, course);
    return false;
}

int LevelManager::courseLimit() {
    const size_t rows = DataSourceCSV::getInstance()->selectTable(kChapterTable)->getRowCount();
    // With no chapter rows the limit is the full kMaxCourses, not 0. The minimum is taken as
    // size_t, before the cast to int.
    return rows == 0 ? bounds::kMaxCourses : static_cast<int>(std::min<size_t>(rows, bounds::kMaxCourses));
}

int LevelManager::getCurPassLevel() {
    // Read from the store each time, because the key depends on who is signed in; curPassLevel_ is
    // refreshed on the way. An out-of-range value is clamped for the reader but not written back.
    const int stored = ProfileManager::readStoredInt(keyFor(kPassLevelKey), 0, "passed-course count");
    curPassLevel_ = bounds::clamp(stored, 0, bounds::kMaxCourses);
    if (curPassLevel_ != stored) {
        static int reported = INT_MIN;  // once per stored value
        if (reported != stored)
            ENG_LOGW(kTag, "stored passed-course count %d is outside 0 to %d; reading it as %d", stored,
                     bounds::kMaxCourses, curPassLevel_);
        reported = stored;
    }
    return curPassLevel_;
}

void LevelManager::setCurPassLevel(int n) {
    if (n < 0 || n > bounds::kMaxCourses) {
        ENG_LOGW(kTag, "passed-course count %d kept within 0 to %d", n, bounds::kMaxCourses);
        // Clamped before the write, so the store and curPassLevel_ receive the same value.
        n = bounds::clamp(n, 0, bounds::kMaxCourses);
    }
    store()->setIntegerForKey(keyFor(kPassLevelKey), n);
    curPassLevel_ = n;
}

int LevelManager::getLevelStarNum(int course) {
    if (!validCourse(course, "getLevelStarNum")) return 0;
    // Course 4 is kept under "strgLevel4StarNum", plus the suffix of keyFor() for a signed-in
    // player.
    const int stars = ProfileManager::readStoredInt(keyFor("strgLevel" + std::to_string(course) + "StarNum"),
                                                    0, "course stars");
    return bounds::clamp(stars, 0, bounds::kMaxStarsPerCourse);
}

void LevelManager::setLevelStarNum(int course, int stars) {
    if (!validCourse(course, "setLevelStarNum")) return;
    if (stars < 0 || stars > 3) {
        ENG_LOGW(kTag, "course %d: %d stars kept within 0 to 3", course, stars);
        stars = std::clamp(stars, 0, 3);
    }
    // Overwrites the old value even with a lower one; keeping the best result is up to the caller.
    store()->setIntegerForKey(keyFor("strgLevel" + std::to_string(course) + "StarNum"), stars);
}

bool LevelManager::getIsGetLevelTrophy(int course) {
    if (!validCourse(course, "getIsGetLevelTrophy")) return false;
    return ProfileManager::readStoredBool(keyFor("strgIsGetLevel" + std::to_string(course) + "Trophy"), false,
                                          "course trophy");
}

void LevelManager::setIsGetLevelTrophy(int course, bool got) {
    if (!validCourse(course, "setIsGetLevelTrophy")) return;
    store()->setBoolForKey(keyFor("strgIsGetLevel" + std::to_string(course) + "Trophy"), got);
}

bool LevelManager::getIsGuideTheHeapBtn() {
    return store()->getBoolForKey(keyFor(kHeapGuideKey), false);
}
void LevelManager::setIsGuideTheHeapBtn(bool shown) {
    store()->setBoolForKey(keyFor(kHeapGuideKey), shown);
}

bool LevelManager::getIsCurrentGameChallenge() {
    // This flag uses the bare key, without keyFor(): one value whoever is signed in, and it
    // outlives the process.
    return store()->getBoolForKey(kChallengeKey, false);
}
void LevelManager::setIsCurrentGameChallenge(bool challenge) {
    store()->setBoolForKey(kChallengeKey, challenge);
}

bool LevelManager::isGuideMode(int courseIndex) {
    const int passed = getCurPassLevel();
    // Guidance applies only to the first course not yet passed. With 2 passed, index 2 is guided
    // because course 3 is in the list; with 3 passed, index 3 is not, as course 4 is missing
    // there. A replayed course fails the first test.
    return courseIndex == passed &&
           std::find(guideLevels_.begin(), guideLevels_.end(), passed + 1) != guideLevels_.end();
}

bool LevelManager::hasTuTorialHole(int courseIndex) {
    const int course = courseIndex + 1;
    // True for indexes 0 and 1 with the present list; the size tests keep a shorter list from
    // being read past its end.
    return (guideLevels_.size() > 0 && course == guideLevels_[0]) ||
           (guideLevels_.size() > 1 && course == guideLevels_[1]);
}

std::vector<std::string> LevelManager::getLevelTip(int course) const {
    const auto it = levelTips_.find(course);
    return it == levelTips_.end() ? std::vector<std::string>() : it->second;
}

std::vector<int> LevelManager::getCourseHoleCounts() {
    std::vector<int> counts;
    const size_t rows = DataSourceCSV::getInstance()->selectTable(kChapterTable)->getRowCount();
    int64_t key = kFirstChapterKey;
    for (size_t r = 0; r < rows; ++r) {
        // Keys rise in step with the list, so counts[i] belongs to course index i. Stopping at a
        // gap, rather than skipping it, keeps that true.
        const CSVRow& row = tableRow(kChapterTable, key);
        // The list ends at the first absent course.
        if (!cellIsNonZeroInt(row, ChapterColumn::kPresent)) break;
        int count = static_cast<int>(holeIdsOf(row, key).size());
        // counts.size() is the index of the course being added: five ids count as 3 for index 0 or
        // 1, but as 5 from index 2 on.
        if (counts.size() < kCappedCourses) count = std::min(count, kCappedHoleCount);
        counts.push_back(count);
        ++key;
    }
    return counts;
}

bool LevelManager::startCourseFromMap(int course) {
    if (!validCourse(course, "startCourseFromMap")) return false;
    auto* game = GameManager::share();
    // 1. A fresh run.
    game->clearAllData();
    // The flag is stored, so one left from a daily run would make judgeCoursePass() ignore this
    // course.
    setIsCurrentGameChallenge(false);
    game->setLevelWinNum(0);
    setChooseLevelId(course);
    // 2. The course's holes.
    const int64_t chapterKey = int64_t{kFirstChapterKey} - 1 + course;
    const CSVRow& chapter = tableRow(kChapterTable, chapterKey);
    const std::vector<int> ids = holeIdsOf(chapter, chapterKey);
    // 3. Guided first runs of courses 1 and 2 play their tutorial holes; every other run the rest.
    const int index = course - 1;
    const bool guided = isGuideMode(index);
    game->setIsGuideMode(guided);
    const bool wantTutorial = guided && hasTuTorialHole(index);
    // 4. The holes that pass, with their pars.
    int first = 0;
    for (int id : ids) {
        const CSVRow& level = tableRow(kLevelTable, id);
        const bool tutorial = cellInt(level, LevelColumn::kTutorial) != 0;
        // A run holds one kind of hole only, tutorial or ordinary. Id and par are pushed together
        // after this test, which keeps the two lists aligned.
        if (tutorial != wantTutorial) continue;
        game->pushLevelId(id);
        game->pushLevelPar(cellInt(level, LevelColumn::kPar));
        // 0 can mean "none yet" because holeIdsOf() returns only ids above 0.
        if (first == 0) first = id;
    }
    // 5. Hole count, star thresholds, course index.
    const std::vector<int> counts = getCourseHoleCounts();
    // This is the map's count, which can differ from the length of the run just built; a course
    // outside the counted list gets 0.
    setChooseLevelHoleNum(static_cast<size_t>(index) < counts.size() ? counts[static_cast<size_t>(index)]
                                                                     : 0);
    // Thresholds are kept relative to the base: a star cell of 70 with a base of 72 gives -2.
    const int base = cellInt(chapter, ChapterColumn::kStarBase);
    game->setStar2Par(cellInt(chapter, ChapterColumn::kStar2) - base);
    game->setStar3Par(cellInt(chapter, ChapterColumn::kStar3) - base);
    game->setLevelChooseTag(index);
    // The run, thresholds and course index have been replaced by now, so a refusal does not bring
    // the earlier run back; it only leaves CHOOSE_LEVEL_ID alone and posts nothing.
    if (first == 0) {
        ENG_LOGW(kTag, "course %d has no hole to play (%zu ids in its row, guided %s); not started", course,
                 ids.size(), guided ? "yes" : "no");
        return false;
    }
    // Set before the notification goes out, so that its receivers find the run complete.
    CHOOSE_LEVEL_ID = first;
    ENG_LOGI(kTag, "course %d: %zu holes, first %d, guided %s", course, game->getLevelIdVector().size(),
             first, guided ? "yes" : "no");
    // 6. The course details board takes it from here.
    eng::NotificationCenter::getInstance()->postNotification("msgShowGameDetailsBoard");
    return true;
}

bool LevelManager::startDailyCourse(int courseIndex) {
    // This takes an index, not a course number, so 0 is valid and validCourse() does not fit.
    if (courseIndex < 0) {
        ENG_LOGW(kTag, "startDailyCourse: course index %d refused", courseIndex);
        return false;
    }
    auto* game = GameManager::share();
    // 1. A fresh run that is never guided.
    game->setLevelWinNum(0);
    game->clearAllData();
    setChooseLevelId(courseIndex);
    game->setIsGuideMode(false);
    // 2. Every hole without the tutorial flag, with its par; the count as the map shows it.
    const int64_t chapterKey = int64_t{kFirstChapterKey} + courseIndex;
    const CSVRow& chapter = tableRow(kChapterTable, chapterKey);
    const std::vector<int> ids = holeIdsOf(chapter, chapterKey);
    int count = 0;
    int first = 0;
    for (int id : ids) {
        // Counted before the tutorial test, so skipped holes are included. Indexes 0 and 1 stop at
        // 3 and the others reach the number of ids, the same result as getCourseHoleCounts().
        if (courseIndex >= kCappedCourses || count < kCappedHoleCount) ++count;
        const CSVRow& level = tableRow(kLevelTable, id);
        if (cellIsNonZeroInt(level, LevelColumn::kTutorial)) continue;
        game->pushLevelId(id);
        game->pushLevelPar(cellInt(level, LevelColumn::kPar));
        if (first == 0) first = id;
    }
    // 3. Hole count, the challenge flag, star thresholds and the course index.
    setChooseLevelHoleNum(count);
    setIsCurrentGameChallenge(true);
    const int base = cellInt(chapter, ChapterColumn::kStarBase);
    game->setStar2Par(cellInt(chapter, ChapterColumn::kStar2) - base);
    game->setStar3Par(cellInt(chapter, ChapterColumn::kStar3) - base);
    game->setLevelChooseTag(courseIndex);
    if (first == 0) {
        ENG_LOGW(kTag, "daily course index %d has no hole to play; not started", courseIndex);
        // The flag has already been stored; left on, it would keep judgeCoursePass() from counting
        // any course.
        setIsCurrentGameChallenge(false);
        return false;
    }
    // No notification is posted here, unlike in startCourseFromMap(); the caller goes on from the
    // returned true.
    CHOOSE_LEVEL_ID = first;
    ENG_LOGI(kTag, "daily course index %d: %zu holes, first %d", courseIndex, game->getLevelIdVector().size(),
             first);
    return true;
}

bool LevelManager::advanceToNextHole() {
    auto* game = GameManager::share();
    CHOOSE_LEVEL_ID = game->getNextLevelId();
    if (CHOOSE_LEVEL_ID != 0) return true;
    // Pars, remaining cards and the total score are gone after this, so whatever a result needs
    // from them must be read earlier. The course index and guide flag, which judgeCoursePass()
    // uses, stay.
    game->clearAllData();
    return false;
}

CoursePassResult LevelManager::judgeCoursePass(int courseScore) {
    if (getIsCurrentGameChallenge()) return CoursePassResult::NotCounted;
    auto* game = GameManager::share();
    const int passed = getCurPassLevel();
    // The tag is an index and passed is a count, so they are equal only for the next course to
    // earn. With 4 passed, index 4 (course 5) can count, while a replay of index 2 changes
    // nothing.
    if (game->getLevelChooseTag() != passed) return CoursePassResult::NotCounted;
    CoursePassResult result;
    // The very first course, played guided, passes whatever the score. Elsewhere the score must be
    // 0 or less: -1 passes, 1 does not.
    if (game->getIsGuideMode() && passed == 0)
        result = CoursePassResult::GuidedPass;
    else if (courseScore <= 0)
        result = CoursePassResult::Passed;
    else
        return CoursePassResult::NotPassed;
    // Once the count has risen, the run's index no longer equals it, so judging the same run again
    // gives NotCounted.
    setCurPassLevel(passed + 1);
    setIsUnlockNewLevel(true);
    ENG_LOGI(kTag, "course %d passed with score %d; %d courses passed", passed + 1, courseScore, passed + 1);
    return result;
}

void LevelManager::reset() {
    // init() does not touch the chosen course and its hole count, so they are cleared here; it
    // does read the passed count from the store again. CHOOSE_LEVEL_ID keeps its value.
    chooseLevelId_ = 0;
    chooseLevelHoleNum_ = 0;
    init();
}
