/*
 * Scores the finished holes against par, shows the card and, for a fresh result, books what was
 * earned. init opens the layout and, inside one save transaction, runs initInfo, which sums
 * courseScore_ row by row, then calls initStar to turn that sum into stars, cups and gold. The
 * order matters: the pass verdict and the stars need the complete sum. Steps with a lasting effect
 * are mostly guarded by records(), so the same drawing code also serves the board over a hole and
 * the review. The OK button removes the board or moves on to the next scene.
 */
#include "ui/ScoreLayer.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "action/Actions.h"
#include "action/Ease.h"
#include "base/Log.h"
#include "base/Settings.h"
#include "base/UserDefault.h"
#include "common/CSBHelper.h"
#include "common/DataSourceCSV.h"
#include "common/HoleScoreText.h"
#include "common/STHelper.h"
#include "common/ScreenHelpers.h"
#include "common/ScreenKit.h"
#include "common/TableColumns.h"
#include "common/Version.h"
#include "event/NotificationCenter.h"
#include "manager/DailyChallengeManage.h"
#include "manager/GameManager.h"
#include "manager/HoleSaveManager.h"
#include "manager/LevelManager.h"
#include "manager/PracticeRun.h"
#include "manager/ProfileManager.h"
#include "manager/SaveTransaction.h"
#include "manager/StatisticsManager.h"
#include "platform/ClientCtrl.h"
#include "platform/GameAnalytics.h"
#include "platform/NetTime.h"
#include "scene/Scene.h"
#include "ui/Button.h"
#include "ui/RateLayer.h"
#include "ui/SceneFlow.h"
#include "ui/Text.h"

const char* const ScoreLayer::kLayoutFile = "Csb/Land/Phone/Score.csb";

namespace {
const char* const kTag = "score";
// The layout has rows "hole_1" to "hole_9"; courses with fewer holes hide the rest and close the
// gap in initInfo.
constexpr int kRows = 9;
// Course index 0 reads row 10001, index 4 row 10005.
constexpr int kFirstChapterKey = 10001;
// The totals column moves this far left per missing hole; the filler is this wide per hole.
constexpr float kColumnStep = 71.2f;
constexpr float kFillerStep = 71.f;
// A hole this far over par counts as this many.
constexpr int kOverParCap = 5;
// Used just for the gold figure in initStar's log line; changing it changes no payout.
constexpr int kGoldPerStarNote = 500;  // paid by ProfileManager::passLevelGetGoldWithStarNum
// The rate board lies above the card and its effects.
constexpr int kRateBoardDepth = 1000;

const eng::Color4B kUnderPar(0, 128, 0, 255);
const eng::Color4B kOverPar(255, 0, 0, 255);
const eng::Color4B kEven(0, 0, 0, 255);
const eng::Color4B kInProgress(102, 102, 102, 255);

// Text beyond 255 characters is cut off by vsnprintf, so long or open-ended parts should be joined
// outside, as levelInfoUrl does with its host.
std::string format(const char* fmt, ...) {
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

eng::Text* textIn(eng::Node* root, const std::string& name) {
    return kit::find<eng::Text>(root, name);
}

// A node that is missing or is no text is skipped, so a layout may leave out a label.
void setText(eng::Node* root, const std::string& name, const std::string& text) {
    if (auto* t = textIn(root, name)) t->setString(text);
}

void setText(eng::Node* root, const std::string& name, const std::string& text, const eng::Color4B& color) {
    if (auto* t = textIn(root, name)) {
        t->setString(text);
        t->setTextColor(color);
    }
}

// Platform reports and online configuration.
void reportEvent(const std::string& name) {
    ClientCtrl::share()->reportEvent(name);
}
void finishLevel(const std::string& level) {
    ClientCtrl::share()->finishLevel(level);
}
void failLevel(const std::string& level) {
    ClientCtrl::share()->failLevel(level);
}
std::string onlineConfigValue(const std::string& key, const std::string& name) {
    return UMengSDKCtrl::parseUMengOnlineConfig(ClientCtrl::share()->getUMengOnlineConfig(key), name);
}

void progression(gameanalytics::EGAProgressionStatus status, const std::string& name) {
    gameanalytics::GameAnalytics::addProgressionEvent(status, name);
}

// The course-table row of a course index (an empty row when there is none).
const CSVRow& chapterRow(int courseIndex) {
    return DataSourceCSV::getInstance()
        ->selectTable(LevelManager::kChapterTable)
        ->getDataRow(static_cast<uint64_t>(int64_t{kFirstChapterKey} + courseIndex));
}

// A column past the end of the row reads as 0, which lets the empty row of an unknown key pass
// through as zeros.
int cellInt(const CSVRow& row, size_t col) {
    return col < row.size() ? row[col].asInt() : 0;
}
}  // namespace

eng::Scene* ScoreLayer::createScene() {
    auto* scene = eng::Scene::create();
    if (auto* layer = ScoreLayer::create(true)) scene->addChild(layer);
    return scene;
}

// Passes true for both flags: the card looks like the one after a hole, with review switched on.
eng::Scene* ScoreLayer::createReviewScene() {
    auto* scene = eng::Scene::create();
    if (auto* layer = eng::createRef<ScoreLayer>(true, true)) scene->addChild(layer);
    return scene;
}

ScoreLayer* ScoreLayer::create(bool afterHole) {
    return eng::createRef<ScoreLayer>(afterHole);
}

ScoreLayer::~ScoreLayer() {
    // The observer added in init captures this layer, so it has to be gone before the layer is.
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
}

bool ScoreLayer::init(bool afterHole) {
    return init(afterHole, false);
}

// Sets the state before anything reads it, then draws and finally wires the card. A pending
// restart leaves early with true: the layer exists but has no layout, observer or button.
bool ScoreLayer::init(bool afterHole, bool review) {
    setName("ScoreLayer");
    auto* game = GameManager::share();
    if (game->getIsRestart()) {
        // The restart of the course run passes through this scene on its way to the first hole.
        game->setIsRestart(false);
        HoleSaveManager::share()->forget();  // the run starts again: the hole left is given up
        ENG_LOGI(kTag, "restart pending: the score layer stays empty");
        return true;
    }
    afterHole_ = afterHole;
    // A review exists only for the result after a hole; over a hole in play the flag stays false.
    review_ = afterHole && review;
    courseScore_ = 0;
    starResult_ = 0;
    okEnabled_ = true;
    tutorialReported_ = false;

    // RateLayer posts this message once its gift is closed, and the gold counter here then catches
    // up.
    eng::NotificationCenter::getInstance()->addObserver(
        this, [this](eng::Ref* sender) { msgUpdateScoreGoldCallBack(sender); }, "msgUpdateScoreGold");

    // Touches stop at the card: nothing of the hole below reacts while the board is open.
    rootNode_ = kit::openBoard(this, kLayoutFile, {.dark = !afterHole_});
    // The course backdrop belongs to the result scene; the board shows the hole dimmed instead.
    CSBHelper::setChildVisible(rootNode_, "Image_bg", afterHole_);

    if (auto* anim = CSBHelper::seekNodeByName(rootNode_, "add_gold_anim_text")) {
        // The layout position is kept because the animation moves this text to the gold counter
        // and needs to bring it back each time.
        goldAnimStart_ = anim->getPosition();
        anim->setVisible(false);
    }

    {
        // A hole result (at the last hole, the course end) is stored whole or not at all.
        std::optional<SaveTransaction> save;
        // The optional stays empty when records() is false, so a card that is only looked at opens
        // no transaction.
        if (records()) save.emplace("hole result");
        if (records()) StatisticsManager::share()->recordHoleResult();
        if (records()) HoleSaveManager::share()->forget();  // the hole is over: nothing to continue
        initInfo();
        // initStar has already written the gold label by now, before the outcome of the commit was
        // known. If the commit fails, the label is read again from the profile.
        if (save && !save->commit()) setText(rootNode_, "gold_num", ProfileManager::share()->getGold());
    }
    // Comes before playAppearEffect, so the text and button it adds to "Panel_5" fly in with the
    // panel. The search it starts reports later through showBestFound.
    if (afterHole_) offerBestLine();
    CSBHelper::registerButton(
        rootNode_, "Button_ok",
        [this](eng::Ref* sender, eng::Widget::TouchEventType type) { btnOkCallBack(sender, type); });
    if (afterHole_) addDealAgainButton();
    // Has to follow the rest of the setup, since it shrinks the panel and moves it away from its
    // layout position.
    playAppearEffect();
    return true;
}

// Here n is the number of holes in the course and p the number already finished, so row i is
// finished when i < p, and i == p is the hole in play. With n = 6 and p = 2, rows 1 and 2 carry
// results, row 3 may show the running hole, rows 4 to 6 show par alone and rows 7 to 9 are hidden.
void ScoreLayer::initInfo() {
    auto* game = GameManager::share();
    // The board over a practice hole: the run it left, which has no hole in play.
    const bool practising = !afterHole_ && PracticeRun::share()->inPractice();
    const std::vector<int> pars = game->getLevelParVector();
    const std::vector<int> cards = game->getLevelRemainCardVector();
    const int n = static_cast<int>(pars.size());
    const int p = static_cast<int>(cards.size());

    for (int row = kRows; row > n; --row)
        CSBHelper::setChildVisible(rootNode_, format("hole_%d", row), false);
    CSBHelper::setChildVisible(rootNode_, "bottom_empty", n < kRows);

    int parTotal = 0;
    int cardsTotal = 0;
    for (int i = 0; i < n; ++i) {
        eng::Node* row = CSBHelper::seekNodeByName(rootNode_, format("hole_%d", i + 1));
        setText(row, "par_text", format("%d", pars[i]));
        // Par is summed over all holes of the course, cards only over the finished ones, so the
        // two totals match in scope only at the course end.
        parTotal += pars[i];
        if (i < p) {
            cardsTotal += cards[i];
            setText(row, "cards_text", format("%d", cards[i]));
            // d is par minus cards, so a positive d is good, while courseScore_ counts the other
            // way and is negative under par. Par 4 with 2 cards left gives d = 2, shows "-2" and
            // lowers the score by 2. Par 3 with 10 left gives d = -7, which passes the cap, shows
            // "+5" and adds 5.
            const int d = pars[i] - cards[i];
            if (d > 0) {
                setText(row, "score_text", format("-%d", d), kUnderPar);
                courseScore_ -= d;
            } else if (d < 0 && d >= -kOverParCap) {
                setText(row, "score_text", format("+%d", -d), kOverPar);
                courseScore_ -= d;
            } else if (d == 0) {
                setText(row, "score_text", "E", kEven);
            } else {
                setText(row, "score_text", format("+%d", kOverParCap), kOverPar);
                courseScore_ += kOverParCap;
            }
            if (records()) {
                // Reached once per finished row; tutorialReported_ lets a single report through.
                reportTutorialHole();
                // Waits for the last row of a fully played course, because courseScore_ is
                // complete only then.
                if (i + 1 == n) judgeCoursePass();
            }
        } else if (i == p && !afterHole_ && !practising) {
            // The hole in progress, from the cards still on the table.
            // The hole in play counts as the finished ones do: at most +5.
            const int left = game->getCurLevelTempRemainCard();
            setText(row, "cards_text", format("%d", left), kInProgress);
            // The sign is opposite to d above: positive means over par. The value is displayed but
            // not added to courseScore_ or cardsTotal, as the hole can still change.
            const int d = HoleScoreText::counted(left, pars[i]);
            setText(row, "score_text", d == 0 ? std::string("E") : format(d > 0 ? "+%d" : "%d", d),
                    kInProgress);
        } else {
            CSBHelper::setChildVisible(row, "cards_text", false);
            CSBHelper::setChildVisible(row, "score_text", false);
        }
    }

    // Row p is the hole just finished. The range check covers a run with no finished hole, which
    // has no such row.
    if (records() && p >= 1 && p <= kRows)
        animateFinishedHole(CSBHelper::seekNodeByName(rootNode_, format("hole_%d", p)));

    setText(rootNode_, "course_cards_text", format("%d", cardsTotal));
    setText(rootNode_, "course_par_text", format("%d", parTotal));

    const int s = courseScore_;
    if (s < 0) {
        setText(rootNode_, "course_score_text", format("%d", s), kUnderPar);
        setText(rootNode_, "the_hole_result", format("%d Under Par", -s), kUnderPar);
    } else if (s == 0) {
        setText(rootNode_, "course_score_text", "E", kEven);
        setText(rootNode_, "the_hole_result", "Even Par", kEven);
    } else {
        setText(rootNode_, "course_score_text", format("+%d", s), kOverPar);
        // The verdict in the colour of the score above it (the layout's own green said "well done").
        setText(rootNode_, "the_hole_result", format("%d Over Par", s), kOverPar);
    }

    if (afterHole_) {
        setText(rootNode_, "cur_hole", format("%d", p));
        game->setLevelTotalScore(s);
    } else {
        // With p holes finished the one in play is p + 1; a practice has no hole in play and shows
        // p itself.
        setText(rootNode_, "cur_hole", format("%d", practising ? p : p + 1));
    }

    if (n < kRows) {
        // Closes the gap of a short course in two moves. With 6 holes, missing is 3: the totals
        // column goes 213.6 to the left, then the whole table 106.8 to the right, so the column
        // ends 106.8 left of its layout place.
        const int missing = kRows - n;
        if (auto* column = CSBHelper::seekNodeByName(rootNode_, "course_column"))
            column->setPositionX(column->getPositionX() - kColumnStep * static_cast<float>(missing));
        if (auto* filler = CSBHelper::seekNodeByName(rootNode_, "bottom_empty")) {
            // For 6 holes this gives 213, less 1, so 212; courses of 3 and 5 holes keep the full
            // 426 and 284.
            float width = kFillerStep * static_cast<float>(missing);
            if (n != 3 && n != 5) width -= 1.f;
            filler->setContentSize(eng::Size(width, filler->getContentSize().height));
        }
        // The shorter table stands in the middle of the card rather than leaving an empty block
        // at its right: every column moves right by half the width the missing holes leave.
        const float shift = kColumnStep * static_cast<float>(missing) / 2.f;
        // "course_column" is listed as well, although it was moved above: the shift starts from
        // its new position.
        std::vector<std::string> columns = {"label_column", "course_column", "bottom_empty"};
        for (int i = 1; i <= n; ++i) columns.push_back(format("hole_%d", i));
        for (const std::string& name : columns)
            if (auto* w = CSBHelper::seekNodeByName(rootNode_, name))
                w->setPositionX(w->getPositionX() + shift);
    }

    // Over a hole or a practice the heading must not claim a completed hole, hence the separate
    // wordings. The clamps keep the number between 1 and n.
    if (practising) {
        // Over a practice of the hole last finished: the run as it stands, no hole in play.
        setText(rootNode_, "hole_complete_text", format("Practice of hole %d of %d", std::max(p, 1), n));
    } else if (!afterHole_) {
        // Over a hole still in play: that hole is in play, and the verdict is of the holes done.
        setText(rootNode_, "hole_complete_text", format("Hole %d of %d in play", std::min(p + 1, n), n));
        // With nothing finished the sum is 0 and was labelled "Even Par" above; this replaces that
        // verdict.
        if (p < 1) setText(rootNode_, "the_hole_result", "No hole finished yet", kEven);
    } else if (p < 1) {
        setText(rootNode_, "hole_complete_text", format("Hole 1 of %d Complete!", n));
    } else {
        setText(rootNode_, "hole_complete_text", format("Hole %d of %d Complete!", p, n));
    }
    setText(rootNode_, "total_hole", format("/%d", n));

    // Needs the final courseScore_, and pays out stars and gold while init's transaction is still
    // open.
    initStar();
    if (records()) sendTheLevelInfo();
}

// Both texts start invisible at triple size and drop into place. The cards land at 1.7 s, exactly
// when the score begins, and both wait out the first second, in which playAppearEffect flies the
// panel in.
void ScoreLayer::animateFinishedHole(eng::Node* row) {
    const struct {
        const char* name;
        float delay;
    } texts[] = {{"cards_text", 1.4f}, {"score_text", 1.7f}};
    for (const auto& t : texts) {
        eng::Node* node = CSBHelper::seekNodeByName(row, t.name);
        if (!node) continue;
        node->setScale(3.0f);
        node->setOpacity(0);
        node->runAction(eng::Sequence::create(
            eng::DelayTime::create(t.delay),
            eng::Spawn::create(eng::FadeIn::create(0.3f), eng::ScaleTo::create(0.3f, 1.0f))));
    }
}

// Reports a guided hole as long as no course has been passed. The number is the win count plus
// one, so a count of 0 reports "Tutorial_1".
void ScoreLayer::reportTutorialHole() {
    auto* game = GameManager::share();
    if (tutorialReported_ || !records() || !game->getIsGuideMode() ||
        LevelManager::share()->getCurPassLevel() != 0)
        return;
    tutorialReported_ = true;
    const std::string name = format("Tutorial_%d", game->getLevelWinNum() + 1);
    reportEvent("Game_end");
    finishLevel(name);
    progression(gameanalytics::EGAProgressionStatus::Complete, name);
}

// Reports the verdict on the whole course and decides whether the rate board may follow. A pass is
// reported and goes on to the offer, a guided pass goes there without a report, and a failed or
// uncounted course returns before it.
void ScoreLayer::judgeCoursePass() {
    const std::string name = format("level_%d", LevelManager::share()->getChooseLevelId());
    switch (LevelManager::share()->judgeCoursePass(courseScore_)) {
        case CoursePassResult::NotCounted:
            return;
        case CoursePassResult::GuidedPass:
            break;
        case CoursePassResult::Passed:
            finishLevel(name);
            reportEvent("Game_end");
            progression(gameanalytics::EGAProgressionStatus::Complete, name);
            break;
        case CoursePassResult::NotPassed:
            progression(gameanalytics::EGAProgressionStatus::Fail, name);
            failLevel(name);
            return;
    }
    tryToShowRateBoard();
}

void ScoreLayer::tryToShowRateBoard() {
    if (eng::UserDefault::getInstance()->getBoolForKey("strgHasAlreadyRateUs", false)) return;
    // atoi turns a missing or non-numeric setting into 0, which the next line treats as no offer.
    const int ratePop = std::atoi(onlineConfigValue("in_app_opts", "rate_pop").c_str());
    // The match is exact: a setting of 3 offers the board when the pass level is 3, not at 2 or 4.
    if (ratePop <= 0 || ratePop != LevelManager::share()->getCurPassLevel()) return;
    const std::string type = onlineConfigValue("in_app_opts", "rate_pop_type");
    RateLayer* board = nullptr;
    // The configured types are not the RateType values: "1" selects the stars, "2" the common
    // panel, and other text shows no board.
    if (type == "1")
        board = RateLayer::create(RateTypeStars);
    else if (type == "2")
        board = RateLayer::create(RateTypeCommon);
    if (board) addChild(board, kRateBoardDepth);
}

// Lights the stars the score reaches and, for a fresh result of a complete course, books them.
// Anything drawn mid-course is a preview: starResult_ stays 0 until the last hole is done.
void ScoreLayer::initStar() {
    auto* game = GameManager::share();
    const CSVRow& chapter = chapterRow(game->getLevelChooseTag());
    const int base = cellInt(chapter, ChapterColumn::kStarBase);
    // The table holds the star limits on the same scale as the base; subtracting it makes them
    // comparable with courseScore_. A base of 40 with limits 35 and 30 would give t2 = -5 and t3 =
    // -10, so a score of -7 earns two stars.
    const int t2 = cellInt(chapter, ChapterColumn::kStar2) - base;
    const int t3 = cellInt(chapter, ChapterColumn::kStar3) - base;
    const int s = courseScore_;

    const struct {
        const char* name;
        // The first star needs no table value: even par or better is enough.
        bool reached;
    } stars[] = {{"star1", s < 1}, {"star2", s <= t2}, {"star3", s <= t3}};
    for (const auto& star : stars) {
        eng::Node* node = CSBHelper::seekNodeByName(rootNode_, star.name);
        if (!node) continue;
        node->setVisible(star.reached);
        // An earned star stays lit and breathes; fading it out would show the grey slot beneath.
        if (star.reached) {
            // The layout's own scale is the resting size, so the pulse goes to 1.12 times that and
            // back, whatever the layout uses.
            const float scale = node->getScale();
            node->runAction(eng::RepeatForever::create(eng::Sequence::create(
                eng::ScaleTo::create(1.0f, scale * 1.12f), eng::ScaleTo::create(1.0f, scale))));
        }
    }

    const int n = static_cast<int>(game->getLevelParVector().size());
    const int p = static_cast<int>(game->getLevelRemainCardVector().size());
    if (afterHole_ && n > 0 && p == n && s < 1) starResult_ = s <= t3 ? 3 : (s <= t2 ? 2 : 1);
    // A daily challenge is booked by date, any other course by its best star count; one result
    // never goes to both.
    if (records() && n > 0 && p == n && s < 1) {
        if (LevelManager::share()->getIsCurrentGameChallenge()) {
            refreshChallengeDate();
        } else {
            auto* levels = LevelManager::share();
            auto* profile = ProfileManager::share();
            // The choose tag counts courses from 0, the star and trophy records from 1.
            const int course = game->getLevelChooseTag() + 1;
            const int best = levels->getLevelStarNum(course);
            // Tested before the new stars are stored: a best below 1 means the course is finished
            // with a star for the first time.
            if (best < 1) profile->setMainCourses(profile->getMainCourses() + 1);
            // New stars over the best so far; a result at or below the best adds nothing.
            if (starResult_ == 3 && !levels->getIsGetLevelTrophy(course)) {
                levels->setIsGetLevelTrophy(course, true);
                profile->setCups(profile->getCups() + 1);
            }
            // With a best of 1 and a result of 3, two stars are added and paid for, and 3 becomes
            // the new best. Repeating the course with 3 or fewer then gains 0.
            const int gained = starResult_ > best ? starResult_ - best : 0;
            if (gained > 0) {
                profile->setStars(profile->getStars() + gained);
                levels->setLevelStarNum(course, starResult_);
                profile->passLevelGetGoldWithStarNum(gained);
            }
            ENG_LOGI(kTag, "course %d: %d stars (best before %d), %d new, %d gold", course, starResult_, best,
                     gained, gained * kGoldPerStarNote);
            saveGameProgress();
        }
    }

    // Read after the payouts above so that the label includes them.
    setText(rootNode_, "gold_num", ProfileManager::share()->getGold());
    setText(rootNode_, "star2_text", format("%d", t2));
    setText(rootNode_, "star3_text", format("%d", t3));
}

// Books a daily result under the date and level the challenge was started for, in four steps. The
// challenge flag is cleared on both branches, even when the date was already complete.
void ScoreLayer::refreshChallengeDate() {
    auto* daily = DailyChallengeManage::share();
    const int y = daily->getChallengeYear();
    const int m = daily->getChallengeMonth();
    const int d = daily->getChallengeDay();
    const int r = starResult_;
    // 1. A date whose three daily courses all have stars records nothing more.
    if (!daily->isChallengeSuccess(y, m, d)) {
        // 2. Keep the better result.
        daily->setJustNowSuccess(true);
        const int level = daily->getPlayLevel();
        // Read before success() stores the new result, because both the update and the gold below
        // compare against the earlier best.
        const int old = daily->getChallengeLevelStar(y, m, d, level);
        if (old < r) daily->success(y, m, d, r);
        // 3. A new three-star result pays the gold of its place in the win count.
        int reward = 0;
        if (old < r && r == 3) {
            // The count runs in rounds of three: a value of 4 starts again at 1, in the manager
            // and in the stored setting, so the reward lookup gets no place above 3.
            int w = daily->getTodayWinNum();
            if (w > 3) {
                w = 1;
                daily->setTodayWinNum(1);
                eng::UserDefault::getInstance()->setIntegerForKey("totay_win_num", 1);
            }
            reward = daily->getDailyLevelGoldWithWinNum(w);
            auto* profile = ProfileManager::share();
            if (profile->getGoldNum() + reward > 0) {
                profile->addGold(reward);
                gameanalytics::GameAnalytics::addResourceEvent(gameanalytics::EGAResourceFlowType::Source,
                                                               "Gold", static_cast<float>(reward), "Reward",
                                                               "DailyLevelEndGold");
            }
        }
        ENG_LOGI(kTag, "daily %d-%d-%d level %d: %d stars (best before %d), %d gold", y, m, d, level, r, old,
                 reward);
    } else {
        ENG_LOGI(kTag, "daily %d-%d-%d is already complete; %d stars not recorded", y, m, d, r);
    }
    // 4. The run is no longer a daily one.
    LevelManager::share()->setIsCurrentGameChallenge(false);
}

// Puts the result of one hole into a query string. Trailing slashes are stripped from the base
// first, so one with and one without give the same address. i_param3 is 1 when the cards left are
// at or below par and 2 otherwise: 3 cards on a par of 4 send 1.
std::string ScoreLayer::levelInfoUrl(const std::string& base, int levelId, int cardsLeft, int par,
                                     int levelStat) {
    std::string host = base;
    while (!host.empty() && host.back() == '/') host.pop_back();
    return host + "/" + "?game_name=tarnwick&stcs_type=1&i_param1=" +
           format("%d&i_param2=%d&i_param3=%d&i_param4=%d&str_param7=%s&str_param8=%s", levelId, cardsLeft,
                  cardsLeft <= par ? 1 : 2, levelStat, golf::buildVersion(), golf::buildCode());
}

void ScoreLayer::sendTheLevelInfo() {
    if (!records()) return;
    auto* game = GameManager::share();
    const CSVRow& level = DataSourceCSV::getInstance()
                              ->selectTable(LevelManager::kLevelTable)
                              ->getDataRow(static_cast<uint64_t>(static_cast<int64_t>(CHOOSE_LEVEL_ID)));
    const std::string url = levelInfoUrl(eng::Settings::getInstance()->getString("statistics_url"),
                                         CHOOSE_LEVEL_ID, game->getCurLevelRemainCard(),
                                         game->getCurLevelPar(), cellInt(level, LevelColumn::kCourse));
    // A line that could not be sent is logged and dropped; the result on the card does not depend
    // on it.
    if (!NetTime::sendTheLevelInfo(url))
        ENG_LOGW(kTag, "statistics line for hole %d not sent", CHOOSE_LEVEL_ID);
}

void ScoreLayer::playAppearEffect() {
    eng::Node* panel = CSBHelper::seekNodeByName(rootNode_, "Panel_5");
    if (!panel) return;
    // The layout position is the landing point, so the panel must still be there when this runs; a
    // call during the flight would take a passing point for the end.
    const eng::Vec2 end = panel->getPosition();
    const eng::Vec2 start(0.f, 700.f);
    const float dx = end.x - start.x;
    eng::BezierConfig curve;
    curve.controlPoint1 = eng::Vec2(start.x + 0.25f * dx, start.y);
    // The extra 1000 swings the path out to the right. For an end at x = 600 the control points
    // lie at 150 and 1300, so the panel overshoots and comes back.
    curve.controlPoint2 = eng::Vec2(start.x + 0.5f * dx + 1000.f, start.y - 50.f);
    curve.endPosition = end;
    panel->setScale(0.01f);
    panel->setPosition(start);
    // 2160 degrees are six full turns, so the panel lands upright. It arrives at 0.15 of its size
    // and then springs to full size.
    panel->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::BezierTo::create(1.0f, curve), eng::RotateTo::create(1.0f, 2160.f),
                           eng::ScaleTo::create(1.0f, 0.15f)),
        eng::EaseElasticOut::create(eng::ScaleTo::create(1.0f, 1.0f), 0.8f)));
}

// Flies the amount from its layout place to the gold counter, which takes the new total only on
// arrival.
void ScoreLayer::msgUpdateScoreGoldCallBack(eng::Ref*) {
    auto* anim = textIn(rootNode_, "add_gold_anim_text");
    eng::Node* gold = CSBHelper::seekNodeByName(rootNode_, "gold_num");
    if (!anim || !gold || !anim->getParent() || !gold->getParent()) return;
    // A second message during the flight restarts it: the old move is stopped first, and its final
    // step with it, then the text returns to its start.
    anim->stopAllActions();
    anim->setString(format("+%d", ProfileManager::share()->getAddGoldNum()));
    anim->setPosition(goldAnimStart_);
    anim->setVisible(true);
    const eng::Vec2 target =
        anim->getParent()->convertToNodeSpace(gold->getParent()->convertToWorldSpace(gold->getPosition()));
    anim->runAction(
        eng::Sequence::create(eng::MoveTo::create(1.0f, target), eng::CallFunc::create([this, anim] {
                                  anim->setVisible(false);
                                  anim->setPosition(goldAnimStart_);
                                  setText(rootNode_, "gold_num", ProfileManager::share()->getGold());
                              })));
}

void ScoreLayer::btnOkCallBack(eng::Ref*, eng::Widget::TouchEventType type) {
    if (type != eng::Widget::TouchEventType::ENDED || !okEnabled_) return;
    // Cleared before anything else so that a second tap cannot advance the run twice;
    // watchBestLine tests the same flag and opens nothing from here on.
    okEnabled_ = false;
    if (!afterHole_) {
        auto* center = eng::NotificationCenter::getInstance();
        removeFromParent();  // may destroy this layer: nothing of it is used below
        center->postNotification("msgCanTouch");
        return;
    }
    // This call moves the run forward as well as answering whether a hole follows, so it must be
    // made once per OK. False means there is none, and the home screen comes next.
    if (LevelManager::share()->advanceToNextHole())
        showHoleScene();
    else
        showHomeScene();
}
