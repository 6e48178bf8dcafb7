#pragma once
// The golf scorecard of a course: one column per hole with its par, the cards left and the hole
// score, the course totals, the verdict and the stars reached.
//
// Two modes:
//   after a hole  (ScoreLayer::createScene, or create(true) as the only child of a scene): the hole
//                 just finished animates in; when the last hole is done the course result is
//                 recorded (pass, stars, trophy, cups, main courses, gold, saves) and a statistics
//                 line is sent for the hole. OK deals the next hole or, after the last, clears the
//                 run and goes home.
//   as a board    (create(false) added over the hole, after the hole pushed the cards still on the
//                 table as the temporary remain card): the hole in progress shows in grey; nothing
//                 is recorded; OK removes the board and posts "msgCanTouch".
//   again         (createReviewScene, after a practice of the finished hole's deal): the card of
//                 the after-hole mode as it stands, with nothing recorded or sent again.
// After a hole (and again), "Play this deal again" starts a practice of the hole just finished.
//
// A layer made while a restart of the course run is pending clears the restart flag and stays
// empty. The layer listens to "msgUpdateScoreGold" (the rating gift) until it is destroyed.
//
// Hole score d = par - cards left; the course score S is the sum of -d over the finished holes
// (more than five over par counts as +5), so below 0 is under par and lower is better.
#include <memory>
#include <string>
#include <vector>

#include "base/Types.h"
#include "rules/HoleMove.h"
#include "scene/Node.h"
#include "ui/Widget.h"

namespace eng {
class Scene;
class Ref;
}  // namespace eng
namespace rules {
class BackgroundSearch;
struct SearchResult;
}  // namespace rules

class ScoreLayer : public eng::Node {
public:
    static const char* const kLayoutFile;  // "Csb/Land/Phone/Score.csb"

    // A scene holding an after-hole layer.
    static eng::Scene* createScene();
    // A scene holding an after-hole layer that records nothing (the run's card once more).
    static eng::Scene* createReviewScene();
    // The layer in after-hole mode (true) or board mode (false); null when building fails.
    static ScoreLayer* create(bool afterHole);
    bool init(bool afterHole);
    bool init(bool afterHole, bool review);
    static constexpr const char* kDealAgainName = "Button_deal_again";
    ~ScoreLayer() override;
    std::string getTypeName() const override { return "ScoreLayer"; }

    // Fills the card, runs the tutorial and course-pass checks, then initStar and sendTheLevelInfo.
    void initInfo();
    // Shows the stars reached and, after the last hole of a course with S < 1, records them.
    void initStar();
    // After-hole mode: one statistics line for the hole just finished.
    void sendTheLevelInfo();
    // Offers the rate board when the passed-course count has reached the configured one.
    void tryToShowRateBoard();
    // A daily challenge run finished with this star result: the better result of its date and daily
    // level is stored and a new three-star result pays its gold.
    void refreshChallengeDate();

    void btnOkCallBack(eng::Ref* sender, eng::Widget::TouchEventType type);
    // "Play this deal again": the practice of the hole just finished (ScoreLayerPractice.cpp).
    void btnDealAgainCallBack();
    void msgUpdateScoreGoldCallBack(eng::Ref* sender);

    // The statistics address for a hole: `base` (host and port) followed by "/?game_name=...".
    static std::string levelInfoUrl(const std::string& base, int levelId, int cardsLeft, int par,
                                    int levelStat);

    // After a hole: "Best possible: N cards", the fewest cards the deal of the hole just played
    // allows (the solver sees every card, and plays the heap alone: the clubs are the player's,
    // not the deal's), found off the main thread; and "Watch the best line", which plays the
    // solver's line on that deal over the card and changes nothing stored (ScoreBestLine.cpp).
    void offerBestLine();
    // The best result once found (-1 before, or when the hole's deal is not known), and its line.
    int getBestPossible() const { return bestCards_; }
    const std::vector<rules::HoleMove>& getBestLine() const { return bestLine_; }
    // Plays the best line over the card; false when there is none to play (or one is playing).
    bool watchBestLine();
    bool isWatchingBestLine() const { return watching_; }

    bool isAfterHole() const { return afterHole_; }
    bool isReview() const { return review_; }
    bool isBuilt() const { return rootNode_ != nullptr; }
    int getCourseScore() const { return courseScore_; }
    int getStarResult() const { return starResult_; }
    bool isOkEnabled() const { return okEnabled_; }
    eng::Node* getRootNode() const { return rootNode_; }

private:
    void playAppearEffect();
    void animateFinishedHole(eng::Node* row);
    void reportTutorialHole();
    void judgeCoursePass();
    // After-hole mode, the first time: the hole's result is stored and reported.
    bool records() const { return afterHole_ && !review_; }
    void addDealAgainButton();

    eng::Node* rootNode_ = nullptr;
    bool afterHole_ = true;
    bool review_ = false;
    int courseScore_ = 0;
    int starResult_ = 0;
    bool okEnabled_ = false;
    bool tutorialReported_ = false;
    eng::Vec2 goldAnimStart_;
    void showBestFound(const rules::SearchResult& found);
    std::shared_ptr<rules::BackgroundSearch> bestSearch_;
    std::vector<rules::HoleMove> bestLine_;
    int bestCards_ = -1;
    int bestLevel_ = 0;
    bool watching_ = false;
};
