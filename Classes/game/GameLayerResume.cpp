// The saved hole: saving the hole after every move, and continuing a saved hole by
// dealing it again from its deal number and playing its moves again.
#include <algorithm>
#include <memory>
#include <vector>

#include "action/ActionManager.h"
#include "audio/Audio.h"
#include "base/Log.h"
#include "common/CSBHelper.h"
#include "game/ClubBagNode.h"
#include "game/GameLayer.h"
#include "manager/GameManager.h"
#include "manager/HoleSaveManager.h"
#include "manager/LevelManager.h"
#include "manager/ProfileManager.h"
#include "manager/SaveTransaction.h"
#include "manager/ValueBounds.h"
#include "platform/GameAnalytics.h"
#include "platform/NetTime.h"
#include "platform/PlatformValues.h"
#include "scene/Director.h"
#include "ui/Button.h"
#include "ui/SceneFlow.h"
#include "ui/Text.h"

namespace {

constexpr const char* kTag = "resume";
// A replay steps the hole's animations in these steps, at most this long per move: a move that
// the hole still cannot take then is a replay that does not fit the hole.
constexpr float kReplayStep = 0.25f;
constexpr int kReplayStepsPerMove = 200;
// What the replay may spend: its store writes are undone at its end.
constexpr int kReplayGold = bounds::kMaxGold;
constexpr int kReplayUndos = bounds::kMaxUndos;

// The store transaction every write of one move lands in (nested ones join it).
std::unique_ptr<SaveTransaction>& openMoveWrites() {
    static std::unique_ptr<SaveTransaction> open;
    return open;
}
int& moveWritesDepth() {
    static int depth = 0;
    return depth;
}

// While a saved hole is played again: its store writes are undone at the end (the saved gold,
// clubs and undos are already the ones after those moves), and nothing is reported, sent to the
// cloud or heard twice.
class ReplaySandbox {
public:
    explicit ReplaySandbox(const SavedBag& startBag) : writes_("play a saved hole again") {
        auto* profile = ProfileManager::share();
        for (int n = 2; n <= 9; ++n) {
            if (startBag.iron[static_cast<size_t>(n)])
                profile->obtainIron(n);
            else
                profile->removeIron(n);
        }
        profile->setGoldIron(startBag.golden);
        profile->setGold(kReplayGold);
        profile->setUndoNum(kReplayUndos);
        hadCloudData_ = IS_FACEBOOK_HAS_DATA;
        IS_FACEBOOK_HAS_DATA = false;
        wasHeld_ = gameanalytics::GameAnalytics::held();
        gameanalytics::GameAnalytics::setHeld(true);
        volume_ = eng::Audio::getInstance()->getEffectsVolume();
        eng::Audio::getInstance()->setEffectsVolume(0.f);
    }
    // Not committed: the transaction rolls back and the profile is read from the store again.
    ~ReplaySandbox() {
        eng::Audio::getInstance()->setEffectsVolume(volume_);
        gameanalytics::GameAnalytics::setHeld(wasHeld_);
        IS_FACEBOOK_HAS_DATA = hadCloudData_;
    }
    ReplaySandbox(const ReplaySandbox&) = delete;
    ReplaySandbox& operator=(const ReplaySandbox&) = delete;

private:
    SaveTransaction writes_;
    bool hadCloudData_ = false;
    bool wasHeld_ = false;
    float volume_ = 1.f;
};

// Open from the start of a continued hole's deal to its end: the deal's own draws (a club card
// turning up) see the bag the hole was first dealt with.
std::unique_ptr<ReplaySandbox>& dealSandbox() {
    static std::unique_ptr<ReplaySandbox> open;
    return open;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// One transaction per move

GameLayer::MoveWrites::MoveWrites(GameLayer& hole) {
    if (moveWritesDepth()++ > 0) return;
    openMoveWrites() = std::make_unique<SaveTransaction>("a move of the hole");
    hole.bagAtMoveStart_ = hole.savedBagNow();
}

GameLayer::MoveWrites::~MoveWrites() {
    if (--moveWritesDepth() > 0) return;
    if (auto& open = openMoveWrites()) {
        open->commit();
        open.reset();
    }
}

// ---------------------------------------------------------------------------------------------
// Saving

void GameLayer::takeContinuedHole() {
    toReplay_ = HoleSaveManager::share()->takeContinued(levelId);
    if (!toReplay_) return;
    GameManager::share()->setNextDealNumber(toReplay_->dealNumber);
    dealSandbox() = std::make_unique<ReplaySandbox>(toReplay_->startBag);
}

SavedBag GameLayer::savedBagNow() const {
    SavedBag bag;
    const rules::ClubBag& b = model().bag();
    for (int n = 2; n <= 9; ++n) bag.iron[static_cast<size_t>(n)] = b.iron[static_cast<size_t>(n)];
    bag.golden = b.golden;
    return bag;
}

SavedCheck GameLayer::savedCheckNow() const {
    const rules::HoleModel& m = model();
    SavedCheck c;
    c.undoSteps = static_cast<int>(m.undoSteps());
    c.shootCount = m.shootCount;
    c.shootStage = m.shootStage;
    c.shootTotal = m.shootTotal;
    c.rewardNum = m.rewardNum;
    c.addCardTimes = m.addCardTimes;
    c.hasFreeUndo = m.hasFreeUndo;
    c.remaining = m.remaining();
    c.table = textMark(rules::snapshotOf(m).rulesText());
    return c;
}

void GameLayer::beginSavedHole() {
    if (isPractice()) {
        // A practice stores nothing: there is nothing of it to continue.
        dealSandbox().reset();
        return;
    }
    observeMoves([this](const rules::HoleMove& move) { saveAfterMove(move); });
    dealSandbox().reset();
    if (toReplay_) return;  // played again as the scene enters
    SavedHole hole;
    hole.levelId = levelId;
    hole.dealNumber = dealNumber();
    hole.run = HoleSaveManager::currentRun(levelId);
    hole.tablesMark = HoleSaveManager::tablesMark(levelId, hole.run.course);
    hole.startBag = savedBagNow();
    hole.bag = hole.startBag;
    hole.check = savedCheckNow();
    // Saved from its first move on: a hole opened and left untouched replaces nothing.
    savedHole_ = hole;
}

void GameLayer::saveAfterMove(const rules::HoleMove& move) {
    if (replaying_ || !savedHole_ || savedHole_->moves.size() >= SavedHole::kMaxMoves) return;
    if (bagAtMoveStart_ && *bagAtMoveStart_ != savedHole_->bag)
        savedHole_->bagChanges.push_back({static_cast<uint32_t>(savedHole_->moves.size()), *bagAtMoveStart_});
    bagAtMoveStart_.reset();
    savedHole_->moves.push_back(move);
    savedHole_->bag = savedBagNow();
    savedHole_->check = savedCheckNow();
    HoleSaveManager::share()->save(*savedHole_);
}

// ---------------------------------------------------------------------------------------------
// Continuing

// Runs the hole's animations on until it takes a move again and no card is still moving; false
// when it does not take one in time.
bool GameLayer::settleForReplay(bool draw) {
    eng::ActionManager* actions = eng::Director::getInstance()->getActionManager();
    auto cardsMoving = [this] {
        for (eng::Node* child : rootNode->getChildren())
            if (dynamic_cast<CardSprite*>(child) && child->getNumberOfRunningActions() > 0) return true;
        return false;
    };
    for (int i = 0; i < kReplayStepsPerMove; ++i) {
        if (giftBoard) {
            // The golden reward's gift was handed out when the move was first played.
            giftBoard->removeFromParent();
            giftBoard = nullptr;
            canTouch = true;
        }
        // A guided run holds its heap back until its script lets it go: only a draw waits for it.
        const bool takes = canTouch && !isCollecting && (canDrawHeap || !draw);
        if (holeOver_ || (takes && !cardsMoving())) return true;
        actions->update(kReplayStep);
    }
    return holeOver_ || (canTouch && !isCollecting && (canDrawHeap || !draw));
}

bool GameLayer::replayMove(const rules::HoleMove& move) {
    const size_t stepsBefore = model().undoSteps();
    const std::string before = rules::snapshotOf(model()).rulesText();
    switch (move.kind) {
        case rules::MoveKind::Tap: {
            CardSprite* card = tableSprite(move.value);
            if (!card) return false;
            msgClickGameCardSpriteCallBack(card);
            break;
        }
        case rules::MoveKind::Draw:
            btnHeapAreaCallBack();
            break;
        case rules::MoveKind::Club: {
            eng::Button* b = bagButton(move.value == 0 ? std::string("Button_club_golden")
                                                       : "Button_club_" + std::to_string(move.value));
            if (!b) return false;
            msgUseClubOfBagCallBack(b);
            break;
        }
        case rules::MoveKind::AddCards:
            btnAddCardCallBack();
            break;
        case rules::MoveKind::Undo:
            btnUndoCallBack(eng::Widget::TouchEventType::ENDED);
            break;
    }
    // A move taken changes the model: its steps, or (a move that records none) its cards.
    return model().undoSteps() != stepsBefore || rules::snapshotOf(model()).rulesText() != before;
}

void GameLayer::showProfileBag() {
    showProfileIrons();
    if (clubBagNode) clubBagNode->initClub();
    bindGoldenButtons();
    refreshGoldenClubTexts();
    refreshFillBag();
    model_.setBag(shownBag());
}

// Clubs bought between two moves, as they were when the next move began (inside the replay).
void GameLayer::useBag(const SavedBag& bag) {
    auto* profile = ProfileManager::share();
    for (int n = 2; n <= 9; ++n) {
        if (bag.iron[static_cast<size_t>(n)])
            profile->obtainIron(n);
        else
            profile->removeIron(n);
    }
    profile->setGoldIron(bag.golden);
    if (!GameManager::share()->getIsGuideMode()) showProfileBag();
}

// A club card taken from the table reaches the profile when its flight ends, after the move was
// saved: a hole left during that flight had the club in its bag and not yet in the profile. The
// saved bag never holds more than the profile otherwise (a club played or bought changes both), so
// what it holds more is that credit, given now.
void GameLayer::creditClubsFound(const SavedBag& bag) {
    // A guided run's bag shows the clubs its script lends, not the profile's.
    if (GameManager::share()->getIsGuideMode()) return;
    auto* profile = ProfileManager::share();
    std::vector<int> irons;
    for (int n = 2; n <= 9; ++n)
        if (bag.iron[static_cast<size_t>(n)] && !profile->hasIron(n)) irons.push_back(n);
    const int golden = std::max(0, bag.golden - profile->getGoldIronNum());
    if (irons.empty() && golden == 0) return;
    {
        SaveTransaction save("credit the clubs found before the hole was left");
        for (int n : irons) profile->obtainIron(n);
        if (golden > 0) profile->addGoldIron(golden);
        saveGameProgress();
        save.commit();
    }
    ENG_LOGI(kTag, "credited %zu irons and %d golden clubs found before the hole was left", irons.size(),
             golden);
    if (!GameManager::share()->getIsGuideMode()) showProfileBag();
}

void GameLayer::replayContinuedHole() {
    SavedHole hole = std::move(*toReplay_);
    toReplay_.reset();
    std::string fault;
    if (dealNumber() != hole.dealNumber) fault = "the hole was not dealt from its deal number";
    {
        ReplaySandbox sandbox(hole.startBag);
        replaying_ = true;
        if (!GameManager::share()->getIsGuideMode()) showProfileBag();
        size_t nextChange = 0;
        for (size_t i = 0; fault.empty() && i < hole.moves.size(); ++i) {
            if (nextChange < hole.bagChanges.size() && hole.bagChanges[nextChange].before == i)
                useBag(hole.bagChanges[nextChange++].bag);
            if (!settleForReplay(hole.moves[i].kind == rules::MoveKind::Draw))
                fault = "the hole did not settle before move " + std::to_string(i + 1);
            else if (!replayMove(hole.moves[i]))
                fault = "move " + std::to_string(i + 1) + " was refused";
        }
        if (fault.empty() && !settleForReplay(false)) fault = "the hole did not settle after its last move";
        if (fault.empty() && savedCheckNow() != hole.check) fault = "its counters differ after the replay";
        if (fault.empty() && savedBagNow() != hole.bag) fault = "its club bag differs after the replay";
        replaying_ = false;
    }
    // The store's gold, clubs and undos are the true ones again: show them.
    if (!GameManager::share()->getIsGuideMode()) showProfileBag();
    auto* profile = ProfileManager::share();
    if (auto* t = dynamic_cast<eng::Text*>(widget("gold_num"))) t->setString(profile->getGold());
    if (auto* t = dynamic_cast<eng::Text*>(widget("undo_num")))
        t->setString(std::to_string(profile->getUndoNum()));
    CSBHelper::setChildVisible(rootNode, "add_undo_img", profile->getUndoNum() <= 0);
    refreshUndoShadow();
    if (!fault.empty()) {
        HoleSaveManager::share()->drop(fault);
        setVisible(false);
        CHOOSE_LEVEL_ID = levelId;
        showHoleScene();
        return;
    }
    creditClubsFound(hole.bag);
    ENG_LOGI(kTag, "level %d continued: deal %ld, %zu moves", levelId, hole.dealNumber, hole.moves.size());
    savedHole_ = std::move(hole);
}
