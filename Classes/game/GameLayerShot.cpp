// The hole scene's Great Shot meter, its reward cards, the gold gift of the golden reward and the
// result effect that closes the hole and leads to the hole result.
//
// Counters: every play adds 1 to shootCount and shootTotal before refreshShootLoadingBar(false)
// runs, a heap draw sets both to 0. shootCount is the run in the bar being filled (shootStage 1 to
// 3; 4 = all full). Right after a bar completes shootCount is 0 while shootTotal still holds the
// completed bar's count, which is how an undo recognises that it takes the completion back; the
// first play after the completion starts shootTotal afresh.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "action/Actions.h"
#include "action/Ease.h"
#include "base/Log.h"
#include "common/CSBHelper.h"
#include "common/STHelper.h"
#include "common/ScreenHelpers.h"
#include "common/ScreenKit.h"
#include "game/GameLayer.h"
#include "manager/GameManager.h"
#include "manager/PracticeRun.h"
#include "manager/ProfileManager.h"
#include "manager/SaveTransaction.h"
#include "manager/StatisticsManager.h"
#include "particle/ParticleSystem.h"
#include "platform/ClientCtrl.h"
#include "platform/GameAnalytics.h"
#include "platform/NetTime.h"
#include "rules/HoleModel.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "ui/CSLoader.h"
#include "ui/LoadingBar.h"
#include "ui/SceneFlow.h"
#include "ui/Sprite.h"
#include "ui/Text.h"
#include "ui/Widget.h"

namespace {

// Plays out on screen what the rule model has already counted. refreshShootLoadingBar shows one
// model step on the bars and the reward row, and getRewardCardEffect later empties that row into
// the heap through delayed actions that keep touch off. A golden last card leads to playGiftEffect
// instead of the heap. On a won hole playWinEffect is reached either from the end of the dealing
// or, once all bars are full, through the gift, and it then calls win to leave the scene. The
// counters live in model_, while the sprite lists and the canTouch, isWin and hasLeftHole flags
// are shared with the rest of the layer.
constexpr const char* kTag = "greatshot";
constexpr const char* kVictorySound = "sound/victory-wav.mp3";
constexpr const char* kBallTrail = "effect/11.plist";
constexpr const char* kGiftBurst = "effect/99.plist";
constexpr const char* kYellowBall = "Pic/Ui/Temp/game/img_golf_yellow.png";
// The tags are the only handle on these nodes and actions once they run: later steps find, stop or
// remove them by tag.
constexpr int kBallTrailTag = 1000;
constexpr int kSwingActionTag = 7301;
constexpr int kShineActionTag = 7302;
constexpr int kEffectTimelineTag = 7303;
// Used with both signs: a completed bar pushes its card out by this much and an undo pulls it back
// by the same amount, so the row ends where it began.
constexpr float kRewardSlide = 15.f;

// A node's position is given in its parent's space, so it goes through world space to reach the
// target's. The node must have a parent.
eng::Vec2 inSpaceOf(eng::Node* target, eng::Node* node) {
    return target->convertToNodeSpace(node->getParent()->convertToWorldSpace(node->getPosition()));
}

// A layout without a text of that name is left as it is, so callers need not check for it.
void setText(eng::Node* root, const std::string& name, const std::string& text) {
    if (auto* t = kit::find<eng::Text>(root, name)) t->setString(text);
}

}  // namespace

int GameLayer::shootPlaysNeeded(int stage) {
    return rules::shootPlaysNeeded(stage);
}

// ---------------------------------------------------------------------------------------------
// Great Shot meter

void GameLayer::refreshShootLoadingBar(bool isUndo) {
    auto slide = [this](size_t index, float dx) {
        // The row gets shorter as cards are dealt, so an index past its end is ignored.
        if (index >= rewardCardSprites.size()) return;
        rewardCardSprites[index]->runAction(eng::MoveBy::create(kRewardSlideTime, eng::Vec2(dx, 0)));
    };
    // The step the model's last move took (or, with none left to show, one on the counters as they
    // stand: a situation set up by hand, the hand-out at the hole's end).
    const std::vector<rules::ShotStep>& shots = model_.lastShots();
    // shotsShown_ is a cursor into the model's steps: each call shows one, so a move with two
    // steps needs two calls. The undo code checks the cursor before calling, so that it does not
    // fall through to stepShot and count a step twice.
    const rules::ShotStep step = shotsShown_ < shots.size() ? shots[shotsShown_++] : model_.stepShot(isUndo);
    // Read after the step so that one made by stepShot is included. When a move has several steps,
    // these are the counters after the whole move, while step holds the values of its own bar.
    const int shootStage = model_.shootStage, shootTotal = model_.shootTotal, rewardNum = model_.rewardNum;
    if (step.reverted) {
        const size_t n = rewardCardSprites.size();
        const int r = step.rewardsBeforeRevert;
        // Picks the card that the lost reward had pushed out. With three cards, 1, 2 or 3 rewards
        // before the revert give index 0, 1 or 2; with two cards left, 2 rewards give index 1; a
        // single card is index 0.
        size_t back = 0;
        if (n == 2) {
            back = r > 1 ? 1 : 0;
        } else if (n >= 3) {
            back = r <= 1 ? 0 : (r == 2 ? 1 : 2);
        }
        slide(back, -kRewardSlide);
        // Nothing pending any more: the shine would promise a reward that is gone.
        if (rewardNum < 1) stopShine();
        // Taking back the third bar's completion returns the stage to 3, so the ball gets its
        // former picture again. An empty shotBallPicture means that no picture was ever put aside.
        if (shootStage == 3 && !step.completed) {
            if (auto* ball = dynamic_cast<eng::Sprite*>(widget("img_ball")); ball && !shotBallPicture.empty())
                ball->setTexture(shotBallPicture);
        }
    }
    // Stage 0 means that the step touches no bar. The casts matter: a count of 3 with 6 needed
    // gives 50 percent, where integer division would give 0.
    if (step.barStage != 0) {
        const int needed = shootPlaysNeeded(step.barStage);
        auto* bar = dynamic_cast<eng::LoadingBar*>(widget("LoadingBar_" + std::to_string(step.barStage)));
        if (bar) bar->setPercent(static_cast<float>(step.barCount) / static_cast<float>(needed) * 100.f);
    }
    if (step.completed != 0) {
        const int completed = step.completed;
        const size_t left = rewardCardSprites.size();
        // Cards are dealt from the front, so the card of a bar moves down as the row shrinks. Bar
        // 3 is index 2 with three cards left, 1 with two and 0 with one; bar 2 is index 1 with
        // three left, otherwise 0; bar 1 is index 0.
        size_t index = 0;
        if (completed == 2) {
            index = left > 2 ? 1 : 0;
        } else if (completed == 3) {
            index = left >= 3 ? 2 : (left == 2 ? 1 : 0);
        }
        slide(index, kRewardSlide);
        if (completed == 3) {
            if (auto* ball = dynamic_cast<eng::Sprite*>(widget("img_ball"))) {
                // The old picture must be read before the yellow one replaces it, because the undo
                // branch above restores from it.
                shotBallPicture = ball->getDescriptionPicture();
                ball->setTexture(kYellowBall);
            }
        }
    }

    eng::Node* shine = widget("Sprite_shine");
    // The visibility test keeps a second reward from starting another blink on top of the running
    // one. stopShine hides the sprite, which lets a later reward start it anew.
    if (shine && !shine->isVisible() && rewardNum >= 1) {
        shine->setVisible(true);
        shine->setOpacity(255);
        auto* blink = eng::StepRate::create(eng::RepeatForever::create(eng::Sequence::create(
                                                {eng::FadeOut::create(0.3f), eng::FadeIn::create(0.3f)})),
                                            kBlinkSteps);
        // The blink repeats forever, so stopShine needs this tag to end it.
        blink->setTag(kShineActionTag);
        shine->runAction(blink);
    }
    StatisticsManager::share()->noteShotMeter(isUndo, shootTotal, shootStage);
}

void GameLayer::stopShine() {
    if (eng::Node* shine = widget("Sprite_shine")) {
        shine->stopActionByTag(kShineActionTag);
        shine->setVisible(false);
        // The blink can be stopped in the middle of a fade, so full opacity is put back for the
        // next showing.
        shine->setOpacity(255);
    }
}

// ---------------------------------------------------------------------------------------------
// Reward cards

eng::ActionInterval* GameLayer::bezierMove(const eng::Vec2& from, const eng::Vec2& to) {
    eng::BezierConfig c;
    // Both control points take their height from the start, not from the target. From (0, 0) to
    // (400, 200) they are (100, 150) and (250, 75), so the card rises early and then swings over
    // to its end point.
    c.controlPoint1 = eng::Vec2(from.x + (to.x - from.x) * 0.25f, from.y + 150.f);
    c.controlPoint2 = eng::Vec2(from.x + (to.x - from.x) * 0.5f + 50.f, from.y + 75.f);
    c.endPosition = to;
    return eng::BezierTo::create(kRewardFlightTime, c);
}

// Runs as a timed chain on the layer: the swing starts at once, then come the trail, the deal and
// finally done. Touch is off from the start until done, so no play can change the heap or the
// reward row in between.
void GameLayer::getRewardCardEffect() {
    // After a draw the model has handed the rewards out already; else they are pending.
    const int earned = rewardsHandedOut_ > 0 ? rewardsHandedOut_ : model_.rewardNum;
    // Cleared at once so that the next call does not deal the same rewards again. With nothing
    // earned the method returns before touching canTouch, since no later step would turn it back
    // on.
    rewardsHandedOut_ = 0;
    if (earned < 1) return;
    canTouch = false;

    // The swing: the hole layout's own timeline, on the club and the ball only.
    eng::ActionTimeline* full = eng::CSLoader::createTimeline(layoutFile);
    eng::ActionTimeline* swing = eng::ActionTimeline::create();
    for (const auto& track : full->getTracks())
        if (track.node == "img_gan" || track.node == "img_ball") swing->addTrack(track);
    swing->setDurationInFrames(full->getDuration());
    // An earlier swing that is still running would move the same two nodes, so it is stopped
    // first.
    rootNode->stopActionByTag(kSwingActionTag);
    swing->setTag(kSwingActionTag);
    swing->gotoFrameAndPlay(0, false);
    rootNode->runAction(swing);

    auto trail = [this] {
        eng::Node* ball = widget("img_ball");
        if (!ball) return;
        auto* p = eng::ParticleSystem::create(kBallTrail);
        p->setPosition(0, ball->getContentSize().height / 2.f);
        p->setAutoRemoveOnFinish(true);
        // As a child of the ball the trail follows it through the swing. The tag lets the deal
        // step take it away.
        ball->addChild(p, 0, kBallTrailTag);
    };
    auto deal = [this, earned] {
        if (eng::Node* ball = widget("img_ball")) ball->removeChildByTag(kBallTrailTag);
        eng::Vec2 heapAt, centre = rootNode->convertToNodeSpace(WIN_CENTER());
        const bool hasHeap = widgetCentre("btn_heap_area", heapAt);
        // Stops at the number earned or when the row is empty, whichever comes first, as front()
        // needs a card.
        for (int i = 0; i < earned && !rewardCardSprites.empty(); ++i) {
            CardSprite* waiting = rewardCardSprites.front();
            CardSprite* card = CardSprite::create(waiting->convertToGameCard());
            // The flying card is a new sprite, and the handle ties it to the same model card as
            // the waiting one. Without it later lookups in the model would miss the card.
            card->setHandle(waiting->handle());
            // Must be taken while the waiting card still has its parent, which it loses at the end
            // of this pass.
            const eng::Vec2 from = inSpaceOf(rootNode, waiting);
            card->setPosition(from);
            card->setScale(0.3f);
            card->setRotation(0.f);
            // The depth grows with the heap, so later cards lie on top: with 5 cards in the heap
            // the new one gets 205 and the next 206.
            rootNode->addChild(card, 200 + static_cast<int>(heapCardSprites.size()));
            eng::FiniteTimeAction* landed = nullptr;
            eng::Vec2 to;
            // Stage 4 means that all bars are full, and then only the last card dealt is golden:
            // of three earned, the one with i = 2. It never joins the heap; it flies to the
            // centre, opens the gift and removes itself.
            if (model_.shootStage > 3 && i == earned - 1) {
                card->loadGoldenCard();
                auto* sparkle = eng::ParticleSystem::create(kBallTrail);
                sparkle->setPosition(0, 67);
                card->addChild(sparkle, 10);
                to = centre;
                landed = eng::Sequence::create(
                    {eng::CallFunc::create([this] { playGiftEffect(); }), eng::RemoveSelf::create()});
            } else {
                card->setMyCardArea(CardArea::HeapArea);
                // Joins the list before its flight ends. All cards of a deal are listed at once,
                // so with 5 in the heap and 2 on their way the first landing already shows 7.
                heapCardSprites.push_back(card);
                to = hasHeap ? heapAt : from;
                landed = eng::CallFunc::create([this] {
                    setText(rootNode, "card_num", std::to_string(heapCardSprites.size()));
                    showRewardJoinedHeap();
                });
            }
            // Card i waits i staggers, then grows, spins and flies in parallel. 2160 degrees are
            // six full turns, so it lands upright. The landing callback comes last, so the count
            // changes only on arrival.
            card->runAction(
                eng::Sequence::create({eng::DelayTime::create(kRewardStagger * static_cast<float>(i)),
                                       eng::Spawn::create({eng::ScaleTo::create(kRewardFlightTime, 1.f),
                                                           eng::RotateTo::create(kRewardFlightTime, 2160.f),
                                                           eng::EaseSineOut::create(bezierMove(from, to))}),
                                       landed}));
            // The pointer leaves the row before the sprite leaves the scene, so the row never
            // points at a removed card.
            rewardCardSprites.erase(rewardCardSprites.begin());
            waiting->removeFromParent();
        }
        model_.rewardNum = 0;  // a draw's were handed out by the model already
        stopShine();
    };
    auto done = [this] {
        canTouch = true;
        // With stage 4 the golden card is on its way to the gift, and the end of the hole is left
        // to that path. Ending it here as well would bring up the result effect over the gift.
        if (model_.shootStage <= 3 && isWin) {
            GameManager::share()->pushLevelRemainCard(0);
            playWinEffect();
        }
    };
    runAction(
        eng::Sequence::create({eng::DelayTime::create(kSwingParticleDelay), eng::CallFunc::create(trail),
                               eng::DelayTime::create(kRewardDealDelay), eng::CallFunc::create(deal),
                               eng::DelayTime::create(kRewardTouchDelay), eng::CallFunc::create(done)}));
}

// ---------------------------------------------------------------------------------------------
// Gold gift

void GameLayer::playGiftEffect() {
    if (giftBoard) return;  // one gift board at a time
    if (isPractice()) {
        // A practice pays no gold: no gift board, and a cleared table ends as the board's close would.
        if (isWin) {
            GameManager::share()->pushLevelRemainCard(0);
            playWinEffect();
        }
        return;
    }
    giftBoard = eng::CSLoader::createNode(kGiftFile);
    giftBoard->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    giftBoard->setPosition(convertToNodeSpace(WIN_CENTER()));
    giftBoard->setCascadeOpacityEnabled(true);
    addChild(giftBoard, kBoardDepth);
    // A board: what lies behind it (the heap, its count) is dimmed, as behind every other board.
    STHelper::addDarkLayer(giftBoard);
    // Takes the last child to be the dark layer just added and moves it behind the board's own
    // content, which it would otherwise cover.
    if (!giftBoard->getChildren().empty()) giftBoard->getChildren().back()->setLocalZOrder(-1);

    eng::Node* close = CSBHelper::seekNodeByName(giftBoard, "Panel_close");
    if (close) close->setVisible(false);
    if (eng::Node* panel = CSBHelper::seekNodeByName(giftBoard, "Panel_1")) {
        panel->setScale(0.f);
        // The close area appears only after 0.8 s of growing and 1 s of rest, so the gift is seen
        // before it can be dismissed.
        panel->runAction(eng::Sequence::create(
            {eng::ScaleTo::create(0.8f, 1.f), eng::DelayTime::create(1.f), eng::CallFunc::create([close] {
                 if (close) close->setVisible(true);
             })}));
    }
    eng::ActionTimeline* timeline = eng::CSLoader::createTimeline(kGiftFile);
    timeline->gotoFrameAndPlay(0, false);
    giftBoard->runAction(timeline);

    if (eng::Node* gift = CSBHelper::seekNodeByName(giftBoard, "Sprite_gift"); gift && gift->getParent()) {
        auto* burst = eng::ParticleSystem::create(kGiftBurst);
        burst->setPosition(gift->getPosition());
        burst->setAutoRemoveOnFinish(true);
        // Added to the gift's parent because the burst uses the gift's position, which is given in
        // that space.
        gift->getParent()->addChild(burst, 1000, 1000);
    }

    // The remainder is 0 to 4, so one of five reward indexes is drawn.
    const int amount = GameManager::share()->getGoldReward(static_cast<int>(lrand48() % 5));
    auto* profile = ProfileManager::share();
    // The gold is credited when the board opens, not when it closes. The transaction spans the
    // credit and saveGameProgress, so commit must stay after both. The amount set here is what the
    // closing animation reads back.
    SaveTransaction save("gift reward");
    profile->addGold(amount);
    profile->setAddGoldNum(amount);
    gameanalytics::GameAnalytics::addResourceEvent(gameanalytics::EGAResourceFlowType::Source, "Gold",
                                                   static_cast<float>(amount), "Reward", "Gift");
    setText(giftBoard, "gold_num", std::to_string(amount));
    // The cast also gives null when Panel_close was not found, so one branch covers a missing node
    // and one of another type.
    if (auto* w = dynamic_cast<eng::Widget*>(close)) {
        w->setTouchEnabled(true);
        w->addClickEventListener([this](eng::Ref*) { btnGiftCloseCallBack(); });
    } else {
        ENG_LOGW(kTag, "%s has no \"Panel_close\" widget: the gift board cannot be closed", kGiftFile);
    }
    saveGameProgress();
    save.commit();
}

void GameLayer::btnGiftCloseCallBack() {
    if (!giftBoard) return;
    if (auto* w = kit::find<eng::Widget>(giftBoard, "Panel_close")) w->setTouchEnabled(false);

    auto* profile = ProfileManager::share();
    eng::Node* anim = widget("add_gold_anim_text");
    eng::Node* gold = widget("gold_num");
    if (anim && anim->getParent()) {
        const eng::Vec2 home = anim->getPosition();
        // Only the height changes: the text rises straight up to the level of gold_num, converted
        // to its own parent's space, or stays at its own height if there is no gold_num. The total
        // is updated when it arrives.
        const float height = gold && gold->getParent() ? inSpaceOf(anim->getParent(), gold).y : home.y;
        setText(rootNode, "add_gold_anim_text", "+" + std::to_string(profile->getAddGoldNum()));
        anim->setVisible(true);
        anim->stopAllActions();
        anim->runAction(eng::Sequence::create(
            {eng::MoveTo::create(1.f, eng::Vec2(home.x, height)), eng::CallFunc::create([this, anim, home] {
                 anim->setVisible(false);
                 anim->setPosition(home);
                 setText(rootNode, "gold_num", ProfileManager::share()->getGold());
             })}));
    } else {
        setText(rootNode, "gold_num", profile->getGold());
    }

    giftBoard->runAction(eng::Sequence::create({eng::FadeOut::create(0.2f), eng::RemoveSelf::create()}));
    // Cleared at once although the node still fades for 0.2 s and then removes itself. A second
    // close finds null and returns, and a new gift need not wait for the fade.
    giftBoard = nullptr;
    if (isWin) {
        GameManager::share()->pushLevelRemainCard(0);
        playWinEffect();
    }
}

// ---------------------------------------------------------------------------------------------
// Result effect and the move to the hole result

GameLayer::WinEffect GameLayer::chooseWinEffect(int remaining, int par) {
    // A negative difference means fewer cards left than par. The empty table is tested first
    // because it would otherwise fall into a lower case: with par 3 and 0 left the difference is
    // -3, which would pick DoubleEagle instead of Perfect.
    const int d = remaining - par;
    if (d < 0 && remaining == 0) return {"Csb/Effect/Perfect.csb", "", true};
    if (d == -1) return {"Csb/Effect/Birdie.csb", "", true};
    if (d == -2) return {"Csb/Effect/Eagle.csb", "", true};
    if (d == -3) return {"Csb/Effect/DoubleEagle.csb", "", true};
    if (d <= -4) return {"Csb/Effect/TripleEagle.csb", "", true};
    if (d == 0) return {"Csb/Effect/Par.csb", "", false};
    char text[32];
    // Only positive differences get here, and the number stops at 5: 12 cards left on par 4 are 8
    // over and read "5 Over Par".
    std::snprintf(text, sizeof text, "%d Over Par", std::min(d, 5));
    return {"Csb/Effect/Over.csb", text, false};
}

// winEffect is set on the first call and not cleared here, so whichever path comes second returns
// at once. The callers in this file push the remaining card count before they call.
void GameLayer::playWinEffect() {
    if (winEffect) return;  // the hole ends once
    STHelper::addDarkLayer(this);
    STHelper::separateTouch(this);

    const int remaining = remainingCards();
    const int d = remaining - par;
    const WinEffect choice = chooseWinEffect(remaining, par);
    winEffect = eng::CSLoader::createNode(choice.file);
    winEffect->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    winEffect->setPosition(convertToNodeSpace(WIN_CENTER()));
    addChild(winEffect, 1100);
    if (!choice.text.empty()) setText(winEffect, "Text_1", choice.text);
    if (choice.victorySound) ClientCtrl::share()->playSound(kVictorySound);

    winEffect->setScale(0.f);
    // Swings around full size with shrinking bounces, 1.4, 0.6, 1.2, 0.8 and 1. Five steps of 0.3
    // s take 1.5 s, the same time that the held timeline below waits.
    winEffect->runAction(eng::Sequence::create({eng::EaseOut::create(eng::ScaleTo::create(0.3f, 1.4f), 2.f),
                                                eng::EaseIn::create(eng::ScaleTo::create(0.3f, 0.6f), 2.f),
                                                eng::EaseOut::create(eng::ScaleTo::create(0.3f, 1.2f), 2.f),
                                                eng::EaseIn::create(eng::ScaleTo::create(0.3f, 0.8f), 2.f),
                                                eng::EaseOut::create(eng::ScaleTo::create(0.3f, 1.f), 2.f)}));

    // The effect's own timeline: held at its first frame until it is due.
    eng::ActionTimeline* timeline = eng::CSLoader::createTimeline(choice.file);
    timeline->setTag(kEffectTimelineTag);
    auto leave = eng::CallFunc::create([this] { win(); });
    // True when no card is left or exactly twice par are: on par 4 that is 0 or 8. The timeline
    // then waits out the bounce and plays once, and the hole is left after 3.5 s. In the other
    // cases it loops from the start and the hole is left after 2.5 s.
    if (std::abs(d) == par) {
        timeline->gotoFrameAndPause(0);
        winEffect->runAction(timeline);
        runAction(eng::Sequence::create({eng::DelayTime::create(1.5f), eng::CallFunc::create([this] {
                                             auto* t = dynamic_cast<eng::ActionTimeline*>(
                                                 winEffect->getActionByTag(kEffectTimelineTag));
                                             if (t) t->gotoFrameAndPlay(0, false);
                                         }),
                                         eng::DelayTime::create(2.f), leave}));
    } else {
        timeline->gotoFrameAndPlay(0, true);
        winEffect->runAction(timeline);
        runAction(eng::Sequence::create({eng::DelayTime::create(2.5f), leave}));
    }
}

// hasLeftHole is set before any scene change, so a repeated call cannot leave the hole twice.
void GameLayer::win() {
    if (hasLeftHole) return;
    hasLeftHole = true;
    if (isPractice()) {
        // Back to the scorecard of the run as it was: the practice records nothing.
        PracticeRun::share()->end();
        showScorecardAgain();
        return;
    }
    showHoleResultScene();
}
