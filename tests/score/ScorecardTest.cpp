// What the card shows: hole scores, totals, verdicts, the hole in progress, the short-course
// layout, the appearance and the gold credit, the OK button and the pending restart.
#include <cmath>

#include "ScoreFixture.h"
#include "action/Actions.h"
#include "net/HttpClient.h"
#include "ui/CSLoader.h"

namespace {
using Color = eng::Color4B;
const Color kGreen(0, 128, 0, 255);
const Color kRed(255, 0, 0, 255);
const Color kBlack(0, 0, 0, 255);
const Color kGrey(102, 102, 102, 255);

// Requests still queued at exit are dropped; the worker is joined once, after every test.
struct ShutdownHttpAtExit : ::testing::Environment {
    void TearDown() override { eng::HttpClient::getInstance()->shutdown(); }
};
// Registered during static initialisation, before main can start the tests. GoogleTest takes
// ownership of the object, so nothing here deletes it, and the variable exists only to make the
// call run.
[[maybe_unused]] auto* const httpAtExit = ::testing::AddGlobalTestEnvironment(new ShutdownHttpAtExit);

// Alpha counts too, so a text of the right hue but another opacity fails the colour check.
bool sameColor(const Color& a, const Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

class ScorecardTest : public ScoreFixture {
protected:
    void SetUp() override {
        // The base SetUp goes first, so the tables written below are the ones that stand when a
        // test body starts. They extend the fixture's rows with a course of nine holes, which the
        // layout test plays as course 10.
        ScoreFixture::SetUp();
        writeTables(std::string(kScoreChapters) +
                        "10010,ten,,1,0,-3,-6,0,1001~1002~1003~1004~1005~1006~1007~1008~1009\n",
                    std::string(kScoreLevels) +
                        "1001,1,3,0,0\n1002,1,3,0,0\n1003,1,3,0,0\n1004,1,3,0,0\n1005,1,3,0,0\n"
                        "1006,1,3,0,0\n1007,1,3,0,0\n1008,1,3,0,0\n1009,1,3,0,0\n");
    }
    // The colour is checked only when a pointer is given. The ASSERT on a missing text returns
    // from this helper alone, so the calling test goes on and reports its other checks as well.
    static void expectText(eng::Node* root, const std::string& name, const std::string& value,
                           const Color* color = nullptr) {
        eng::Text* t = text(root, name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_EQ(t->getString(), value) << name;
        if (color) {
            EXPECT_TRUE(sameColor(t->getTextColor(), *color)) << name << " colour of " << value;
        }
    }
};

TEST_F(ScorecardTest, FinishedHolesScoreAgainstParAndTotalTheCourse) {
    struct Score {
        const char* text;
        Color color;
    };
    struct Case {
        int course;
        std::vector<int> cards;
        // One entry for each finished hole, in playing order. A list shorter than the course means
        // that the remaining rows must show a par and nothing else.
        std::vector<Score> scores;
        int total;
        // The plain sum of the cards left, without the cap that applies to the scores. The two can
        // therefore disagree with the course score.
        const char* courseCards;
        const char* coursePar;
        Score courseScore;
        const char* verdict;
        const char* complete;
    };
    // Each hole of course 6 has par 3, so 0, 2 and 9 cards give -3, -1 and +6, the last held at
    // +5: the total is +1 although 11 cards against par 9 would be +2. In course 8 the first hole
    // has par 6 and the second par 3, so 0 and 9 cards give -6 and +5, which is -1 with cards
    // equal to par. The course par covers all holes even when only one is finished.
    const Case cases[] = {
        // Six over par counts as five.
        {6,
         {0, 2, 9},
         {{"-3", kGreen}, {"-1", kGreen}, {"+5", kRed}},
         1,
         "11",
         "9",
         {"+1", kRed},
         "1 Over Par",
         "Hole 3 of 3 Complete!"},
        {6,
         {1, 3, 3},
         {{"-2", kGreen}, {"E", kBlack}, {"E", kBlack}},
         -2,
         "7",
         "9",
         {"-2", kGreen},
         "2 Under Par",
         "Hole 3 of 3 Complete!"},
        {8,
         {0, 9},
         {{"-6", kGreen}, {"+5", kRed}},
         -1,
         "9",
         "9",
         {"-1", kGreen},
         "1 Under Par",
         "Hole 2 of 2 Complete!"},
        {6,
         {3, 3, 3},
         {{"E", kBlack}, {"E", kBlack}, {"E", kBlack}},
         0,
         "9",
         "9",
         {"E", kBlack},
         "Even Par",
         "Hole 3 of 3 Complete!"},
        // Exactly five over is scored as it is; the holes still to play show only their par.
        {6, {8}, {{"+5", kRed}}, 5, "8", "9", {"+5", kRed}, "5 Over Par", "Hole 1 of 3 Complete!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("course " + std::to_string(c.course) + ", " + c.verdict);
        finishHoles(c.course, c.cards);
        ScoreLayer* layer = showResult();
        ASSERT_NE(layer, nullptr);
        ASSERT_TRUE(layer->isBuilt());
        EXPECT_EQ(layer->getCourseScore(), c.total);
        // Showing a result also stores the total in the game state. The board for a hole in
        // progress must not do this, which a later test checks.
        EXPECT_EQ(game()->getLevelTotalScore(), c.total);
        const auto pars = game()->getLevelParVector();
        for (size_t i = 0; i < pars.size(); ++i) {
            eng::Node* r = row(layer, static_cast<int>(i) + 1);
            ASSERT_NE(r, nullptr);
            EXPECT_TRUE(r->isVisible());
            expectText(r, "par_text", std::to_string(pars[i]));
            // Rows up to the number of finished holes carry cards and a coloured score; from there
            // on both texts must be hidden, not merely empty.
            if (i < c.scores.size()) {
                expectText(r, "cards_text", std::to_string(c.cards[i]));
                expectText(r, "score_text", c.scores[i].text, &c.scores[i].color);
            } else {
                EXPECT_FALSE(text(r, "cards_text")->isVisible());
                EXPECT_FALSE(text(r, "score_text")->isVisible());
            }
        }
        // The card has nine rows whatever the course, so the ones past its last hole have to be
        // hidden.
        for (int hole = static_cast<int>(pars.size()) + 1; hole <= 9; ++hole)
            EXPECT_FALSE(row(layer, hole)->isVisible()) << hole;
        eng::Node* root = layer->getRootNode();
        expectText(root, "course_cards_text", c.courseCards);
        expectText(root, "course_par_text", c.coursePar);
        expectText(root, "course_score_text", c.courseScore.text, &c.courseScore.color);
        expectText(root, "the_hole_result", c.verdict, &c.courseScore.color);  // in the score's colour
        expectText(root, "hole_complete_text", c.complete);
        // With a finished hole this is the number of that hole, which equals the count of finished
        // ones.
        expectText(root, "cur_hole", std::to_string(c.cards.size()));
        expectText(root, "total_hole", "/" + std::to_string(pars.size()));
        layer->removeFromParent();
    }
}

TEST_F(ScorecardTest, TheTotalsColumnClosesUpOnTheLastHoleOfShortCourses) {
    // A separate copy of the layout, so the filler's position is read before any layer has shifted
    // it.
    const eng::Node* layout = eng::CSLoader::createNode(ScoreLayer::kLayoutFile);
    const float fillerRight =
        CSBHelper::seekNodeByName(const_cast<eng::Node*>(layout), "bottom_empty")->getPositionX();
    struct Case {
        int course, holes;
        // 71 points for each hole short of nine: three holes leave 6 * 71 = 426, two leave 7 * 71
        // - 1 = 496.
        float fillerWidth;
    };
    // One point narrower except for three and five holes; nothing to fill with nine.
    const Case cases[] = {{8, 2, 71 * 7 - 1}, {6, 3, 71 * 6}, {10, 9, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.holes);
        // One finished hole is enough here, because the layout depends on how many holes the
        // course has and not on how many were played.
        finishHoles(c.course, {3});
        ScoreLayer* layer = showResult();
        eng::Node* column = widget(layer, "course_column");
        eng::Node* last = row(layer, c.holes);
        eng::Node* filler = widget(layer, "bottom_empty");
        // The totals follow the last hole as the next column of the card.
        EXPECT_NEAR(column->getPositionX(), last->getPositionX() + 71.2f, 0.01f);
        EXPECT_NEAR(column->getPositionY(), last->getPositionY(), 0.01f);
        EXPECT_EQ(filler->isVisible(), c.holes < 9);
        if (c.holes < 9) {
            EXPECT_FLOAT_EQ(filler->getContentSize().width, c.fillerWidth);
            EXPECT_FLOAT_EQ(filler->getContentSize().height, column->getContentSize().height);
            // The table stands in the middle of the card; the filler closes it up behind the totals.
            const float shift = 71.2f * static_cast<float>(9 - c.holes) / 2.f;
            // The whole table moves right by half the width of the missing columns: for three
            // holes 71.2 * 6 / 2 = 213.6 points. The filler's x is its right edge, as the
            // subtraction of its width further down shows.
            EXPECT_FLOAT_EQ(filler->getPositionX(), fillerRight + shift);
            const eng::Node* labels = widget(layer, "label_column");
            const float left = labels->getPositionX();
            const float right = column->getPositionX() + column->getContentSize().width;
            EXPECT_NEAR((left + right) / 2.f, widget(layer, "Panel_5")->getContentSize().width / 2.f, 3.f);
            // (71 a hole against a step of 71.2, and the point less, leave a sliver of at most that.)
            const float sliver = 0.2f * static_cast<float>(9 - c.holes) + 1.f;
            // The left edge of the filler has to meet the right edge of the totals. With two holes
            // the seven missing steps take 498.4 points against a filler of 496, so a gap of up to
            // 2.4 is accepted, plus a little for float rounding.
            EXPECT_NEAR(filler->getPositionX() - c.fillerWidth,
                        column->getPositionX() + column->getContentSize().width, sliver + 0.01f);
        }
        layer->removeFromParent();
    }
}

TEST_F(ScorecardTest, TheBoardShowsTheHoleInProgressInGreyAndRecordsNothing) {
    finishHoles(6, {});
    // A marker that no score here would produce, so the check at the end can tell whether the
    // board overwrote the stored total.
    game()->setLevelTotalScore(99);
    ScoreLayer* layer = showBoard(5);
    ASSERT_NE(layer, nullptr);
    eng::Node* root = layer->getRootNode();
    // The hole in play is described as in play, not as complete, and no verdict is made yet.
    expectText(root, "hole_complete_text", "Hole 1 of 3 in play");
    expectText(root, "cur_hole", "1");
    expectText(row(layer, 1), "cards_text", "5", &kGrey);
    expectText(row(layer, 1), "score_text", "+2", &kGrey);
    EXPECT_FALSE(text(row(layer, 2), "cards_text")->isVisible());
    expectText(root, "the_hole_result", "No hole finished yet");
    // The five cards of the hole in play appear in its own row but stay out of the course sum.
    expectText(root, "course_cards_text", "0");
    EXPECT_FALSE(widget(layer, "Image_bg")->isVisible());
    layer->removeFromParent();

    // Later in the course: the in-progress hole shows the capped score it would count and does
    // not count yet; an empty temporary value shows -1 cards.
    game()->pushLevelRemainCard(1);
    // Ten cards on a par 3 are seven over, shown as +5. The finished hole, with one card, gives -2
    // and is alone in the course score.
    layer = showBoard(10);
    root = layer->getRootNode();
    expectText(row(layer, 1), "score_text", "-2", &kGreen);
    expectText(row(layer, 2), "cards_text", "10", &kGrey);
    expectText(row(layer, 2), "score_text", "+5", &kGrey);
    EXPECT_EQ(layer->getCourseScore(), -2);
    expectText(root, "cur_hole", "2");
    expectText(root, "hole_complete_text", "Hole 2 of 3 in play");
    expectText(root, "the_hole_result", "2 Under Par");
    layer->removeFromParent();
    game()->clearLevelTempRemainCard();
    // Created directly, as there is no card count to hand to showBoard once the temporary value is
    // cleared.
    layer = ScoreLayer::create(false);
    expectText(row(layer, 2), "cards_text", "-1", &kGrey);
    // -1 cards against par 3 makes -4; the cap works only on scores over par.
    expectText(row(layer, 2), "score_text", "-4", &kGrey);

    // Gives delayed work time to run, since the checks below are all for things that must not have
    // happened.
    seconds(0.3);
    EXPECT_EQ(game()->getLevelTotalScore(), 99);
    EXPECT_EQ(NetTime::cloudSaveRequestCount(), 0);
    EXPECT_EQ(profile()->getStars(), 0);
    EXPECT_TRUE(server_->requestLines().empty());
}

TEST_F(ScorecardTest, TheBoardClosesOnceAndGivesTheTouchBack) {
    finishHoles(6, {1});
    ScoreLayer* layer = showBoard(4);
    // The name lets the running scene be searched for the layer after the tap, to see that it was
    // removed.
    layer->setName("Board");
    seconds(2.5);  // the card has flown in
    // Holds a reference, because closing takes the layer off its parent and the test still calls
    // it afterwards.
    eng::RefPtr<ScoreLayer> keep(layer);
    tapOk(layer);
    EXPECT_EQ(running()->getChildByName("Board"), nullptr);
    EXPECT_EQ(postedCount("msgCanTouch"), 1u);
    EXPECT_FALSE(layer->isOkEnabled());
    // Calls the handler directly, past the disabled button. The count must stay at one, so the
    // handler itself has to ignore a second press.
    layer->btnOkCallBack(nullptr, eng::Widget::TouchEventType::ENDED);
    EXPECT_EQ(postedCount("msgCanTouch"), 1u);
    // Neither count can be negative, so a sum of zero means that closing the board opened no scene
    // of either kind.
    EXPECT_EQ(holeScenes + homeScenes, 0);
}

TEST_F(ScorecardTest, OkDealsTheNextHoleOnceEvenWhenPressedTwice) {
    finishHoles(6, {1});
    // The reference keeps the layer valid for the second tap, whatever the first one does to its
    // scene.
    eng::RefPtr<ScoreLayer> layer(showResult());
    seconds(2.5);
    tapOk(layer.get());
    tapOk(layer.get());
    // One frame passes before the counts are read, so a scene change put off to the next frame is
    // counted too.
    frames(1);
    EXPECT_EQ(holeScenes, 1);
    EXPECT_EQ(homeScenes, 0);
    EXPECT_EQ(CHOOSE_LEVEL_ID, 602);
    EXPECT_EQ(game()->getLevelWinNum(), 1);
}

TEST_F(ScorecardTest, OkAfterTheLastHoleClearsTheRunAndGoesHome) {
    // All three holes are finished, which is what makes OK go home instead of dealing another
    // hole.
    finishHoles(6, {1, 3, 3});
    ScoreLayer* layer = showResult();
    seconds(2.5);
    tapOk(layer);
    frames(1);
    EXPECT_EQ(homeScenes, 1);
    EXPECT_EQ(holeScenes, 0);
    EXPECT_EQ(CHOOSE_LEVEL_ID, 0);
    EXPECT_TRUE(game()->getLevelIdVector().empty());
    EXPECT_TRUE(game()->getLevelRemainCardVector().empty());
    EXPECT_EQ(game()->getLevelWinNum(), 0);
}

TEST_F(ScorecardTest, APendingRestartGivesAnEmptyLayerAndTouchesNothing) {
    finishHoles(6, {1, 3, 3});
    // Another marker: a built result for these cards would store -2 in its place.
    game()->setLevelTotalScore(7);
    game()->setIsRestart(true);
    // The caller still gets a scene with one layer in it, but that layer stays without children
    // and the restart flag is used up by the call.
    eng::Scene* scene = ScoreLayer::createScene();
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    auto* layer = dynamic_cast<ScoreLayer*>(scene->getChildren()[0]);
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(layer->isBuilt());
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    EXPECT_FALSE(game()->getIsRestart());
    EXPECT_EQ(game()->getLevelTotalScore(), 7);
    EXPECT_EQ(levels()->getCurPassLevel(), 0);
    EXPECT_EQ(profile()->getStars(), 0);
    EXPECT_EQ(NetTime::cloudSaveRequestCount(), 0);
    EXPECT_TRUE(gameanalytics::AnalyticsRecorder::instance().calls().empty());
    // An unbuilt layer has no gold text to update, so the message has to pass without effect.
    eng::NotificationCenter::getInstance()->postNotification("msgUpdateScoreGold");
    // Waits up to 300 ms for a first request and expects none, which also catches one sent late
    // from the worker.
    EXPECT_TRUE(server_->waitForRequests(1, std::chrono::milliseconds(300)).empty());
}

TEST_F(ScorecardTest, TheCardFliesInSpinningAlongItsCurveThenSettlesWithABounce) {
    // The resting place comes from the layout itself, so the test follows the card if the layout
    // is moved.
    const eng::Vec2 end =
        CSBHelper::seekNodeByName(eng::CSLoader::createNode(ScoreLayer::kLayoutFile), "Panel_5")
            ->getPosition();
    finishHoles(6, {1, 3});
    ScoreLayer* layer = showResult();
    eng::Node* panel = widget(layer, "Panel_5");
    eng::Node* cards = text(row(layer, 2), "cards_text");
    eng::Node* score = text(row(layer, 2), "score_text");
    EXPECT_FLOAT_EQ(panel->getScale(), 0.01f);
    EXPECT_EQ(panel->getPosition(), eng::Vec2(0, 700));
    EXPECT_FLOAT_EQ(cards->getScale(), 3.0f);
    EXPECT_EQ(cards->getOpacity(), 0);

    const eng::Vec2 start(0, 700);
    const float dx = end.x - start.x;
    // The first control point lies a quarter of the way across at the starting height; the second
    // lies halfway plus 1000 points to the right and 50 lower, which makes the card swing out wide
    // before it comes in.
    const eng::Vec2 c1(start.x + 0.25f * dx, start.y), c2(start.x + 0.5f * dx + 1000, start.y - 50);
    frames(30);
    // Thirty of the sixty flight frames are over, so the curve is read at 0.5. Rotation and scale
    // run evenly as well: half of 2160 degrees is 1080, and halfway from 0.01 to 0.15 is 0.08.
    const eng::Vec2 mid = eng::bezierPoint(start, c1, c2, end, 0.5f);
    EXPECT_NEAR(panel->getPositionX(), mid.x, 2.f);
    EXPECT_NEAR(panel->getPositionY(), mid.y, 2.f);
    EXPECT_NEAR(panel->getRotation(), 1080.f, 5.f);
    EXPECT_NEAR(panel->getScale(), 0.08f, 0.005f);
    frames(30);
    EXPECT_NEAR(panel->getPositionX(), end.x, 0.01f);
    EXPECT_NEAR(panel->getPositionY(), end.y, 0.01f);
    EXPECT_FLOAT_EQ(panel->getRotation(), 2160.f);
    EXPECT_NEAR(panel->getScale(), 0.15f, 0.001f);
    // The largest scale is gathered frame by frame, because the overshoot falls between frames and
    // is gone by the time the card rests at 1.
    float largest = 0;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        largest = std::max(largest, panel->getScale());
    }
    EXPECT_GT(largest, 1.0f);  // the elastic ease overshoots
    EXPECT_FLOAT_EQ(panel->getScale(), 1.0f);

    // The finished hole's numbers: cards from 1.4 s, score from 1.7 s, each over 0.3 s.
    EXPECT_EQ(cards->getOpacity(), 255);
    EXPECT_FLOAT_EQ(cards->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(score->getScale(), 1.0f);
    layer->removeFromParent();
    // A second card is shown so that the numbers can be sampled between their two animations; the
    // first run went past both of them.
    layer = showResult();
    cards = text(row(layer, 2), "cards_text");
    score = text(row(layer, 2), "score_text");
    seconds(1.4);
    // Checked at the moment the cards text is due to start, when it must still be invisible; 0.3 s
    // later it is full and the score is only starting.
    EXPECT_EQ(cards->getOpacity(), 0);
    seconds(0.3);
    EXPECT_EQ(cards->getOpacity(), 255);
    EXPECT_EQ(score->getOpacity(), 0);
    seconds(0.3);
    EXPECT_EQ(score->getOpacity(), 255);
    EXPECT_FLOAT_EQ(text(row(layer, 1), "cards_text")->getScale(), 1.0f);  // earlier holes stay put
}

TEST_F(ScorecardTest, AGoldCreditFliesToTheBalanceAndUpdatesIt) {
    finishHoles(6, {1});
    ScoreLayer* layer = showResult();
    seconds(2.5);
    eng::Text* anim = text(layer->getRootNode(), "add_gold_anim_text");
    eng::Text* gold = text(layer->getRootNode(), "gold_num");
    const eng::Vec2 home = anim->getPosition();
    EXPECT_FALSE(anim->isVisible());
    EXPECT_EQ(gold->getString(), "10000");

    // The profile already holds the new balance when the message is posted. The label must go on
    // showing the old one until the flying text arrives, so both values are set first.
    profile()->setGold(10500);
    profile()->setAddGoldNum(500);
    eng::NotificationCenter::getInstance()->postNotification("msgUpdateScoreGold");
    EXPECT_TRUE(anim->isVisible());
    EXPECT_EQ(anim->getString(), "+500");
    frames(30);
    EXPECT_NE(anim->getPosition(), home);
    EXPECT_EQ(gold->getString(), "10000");
    // Together with the thirty before, this is 61 frames, just past the end of the flight.
    frames(31);
    EXPECT_FALSE(anim->isVisible());
    // The flying text is back at its starting place, ready for the next credit.
    EXPECT_EQ(anim->getPosition(), home);
    EXPECT_EQ(gold->getString(), "10500");

    // A layer that is gone no longer listens.
    layer->removeFromParent();
    frames(1);
    // No check follows: the test passes if posting to a removed layer does no harm.
    eng::NotificationCenter::getInstance()->postNotification("msgUpdateScoreGold");
}
}  // namespace
