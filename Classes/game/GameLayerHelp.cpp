// The hint and the "How to play" board, both reached from the hole's menu and from the keyboard,
// and the feedback of the heap: a reward card joining it, and a heap that cannot be drawn.
#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "action/Actions.h"
#include "base/Log.h"
#include "common/CSBHelper.h"
#include "common/ScreenHelpers.h"
#include "common/ScreenKit.h"
#include "game/GameLayer.h"
#include "game/HintSpotlight.h"
#include "game/HowToPlayBoard.h"
#include "manager/GameManager.h"
#include "manager/ThemeManager.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "rules/BackgroundSearch.h"
#include "scene/Director.h"
#include "scene/Scheduler.h"
#include "ui/ImageView.h"
#include "ui/Text.h"
#include "ui/Widget.h"

namespace {
constexpr const char* kTag = "help";
constexpr const char* kHintWatch = "hint_watch";
constexpr const char* kHintNote = "hint_note";
// The spotlight lies over the whole layout (the open bag and the menu too), under the boards.
constexpr int kHintDepth = 900;
constexpr const char* kHeapLook = "heap_look";
constexpr const char* kHeapLookDue = "heap_look_due";
constexpr const char* kPreloadFaces = "preload_faces";
// A check that runs on every frame the hole draws anyway and never wakes a hole at rest: what it
// watches changes only in frames that run for another reason (a tap, an action, a timer).
void watchEveryFrame(GameLayer* hole, const std::function<void(float)>& fn, const char* key) {
    hole->schedule(fn, key);
    eng::Director::getInstance()->getScheduler()->setQuiet(key, hole, true);
}
constexpr int kHelpBoardDepth = 1100;
constexpr const char* kHeapCover = "heap_locked";
constexpr const char* kRewardCue = "reward_cue";
// A board over the hole (a message board, the score card, the rules, the shop or settings, the
// gold gift): the hole's own help waits until it has gone.
bool boardOver(GameLayer* hole) {
    for (const char* name : {"TipBoard", "ScoreLayer", HowToPlayBoard::kName})
        if (hole->getChildByName(name)) return true;
    return hole->openBoard() != nullptr || hole->getGiftBoard() != nullptr;
}
}  // namespace

void GameLayer::bindHelpButtons() {
    watchEveryFrame(
        this, [this](float dt) { refreshHeapLook(dt); }, kHeapLook);
    // Once the deal has ended, the faces still hidden are decoded on the texture cache's worker,
    // off the frames: no picture is decoded as a card turns over during a move, and the frame
    // that ends the deal does not wait for them either.
    watchEveryFrame(
        this,
        [this](float) {
            if (!canTouch) return;
            unschedule(kPreloadFaces);
            const int faceId = ThemeManager::share()->getCardFaceID();
            std::vector<std::string> faces;
            for (const auto* list : {&gameCardSprites, &heapCardSprites})
                for (const CardSprite* card : *list) {
                    if (card->number < 1 || card->number > 13 || card->color == CardColor::NoColor) continue;
                    faces.push_back(CardSprite::facePicture(faceId, BaseCard::convertCardToInt(*card)));
                }
            eng::Renderer* renderer = eng::Director::getInstance()->getRenderer();
            eng::TextureCache::getInstance()->preloadAsync(
                faces, renderer ? renderer->letterbox().scale : 0.f, [](eng::Texture* face) {
                    // An accelerated renderer uploads it now, not in the frame that shows it.
                    if (eng::Renderer* r = eng::Director::getInstance()->getRenderer()) r->prepare(face);
                });
        },
        kPreloadFaces);
    auto bind = [this](const char* name, std::function<void()> fn) {
        kit::onClick(rootNode, name, std::move(fn));
    };
    // Both close the menu first, as its other entries do when they open something.
    bind("Button_hint", [this] { btnHintCallBack(); });
    bind("Button_how_to_play", [this] {
        if (isMenuOpen()) btnMenuCallBack();
        openHowToPlay();
    });
}

bool GameLayer::btnHintCallBack() {
    if (!canTouch || holeOver_ || isCollecting || boardOver(this)) return false;
    if (isMenuOpen()) {
        // From the menu's entry or the key with the menu out: the menu slides shut first, and the
        // hint follows as soon as taps are taken again (the spotlight would darken the menu).
        btnMenuCallBack();
        scheduleOnce([this](float) { btnHintCallBack(); }, 0.15f, "hint_after_menu");
        return true;
    }
    if (GameManager::share()->getIsGuideMode()) {
        // The guide's own highlights, as its steps show them; its steps take them away.
        const int lit = guideCanTouchCard();
        ENG_LOGI(kTag, "hint: %d card(s) can be played%s", lit, lit == 0 ? ", the heap is lit" : "");
        return true;
    }
    clearHint();
    if (!hintSearch_) {
        hintSearch_ = std::make_shared<rules::BackgroundSearch>();
        // The next move takes the hint away (and drops a search still under way).
        observeMoves([this](const rules::HoleMove&) { clearHint(); });
    }
    hintPending_ = true;
    const auto asked = std::chrono::steady_clock::now();
    hintSearch_->start(model(), [this, asked](const rules::SearchResult& found) {
        ENG_LOGI(kTag, "hint: answered in %.1f ms",
                 std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked).count());
        showHint(found);
    });
    // A board or the menu over the hole takes the hint away: the spotlight would darken them.
    watchEveryFrame(
        this,
        [this](float) {
            if (boardOver(this) || isMenuOpen() || holeOver_) clearHint();
        },
        kHintWatch);
    return true;
}

bool GameLayer::hintShown() const {
    return getChildByName(HintSpotlight::kName) != nullptr;
}

eng::Node* GameLayer::hintTarget() const {
    auto* spot = dynamic_cast<HintSpotlight*>(getChildByName(HintSpotlight::kName));
    return spot ? spot->target() : nullptr;
}

void GameLayer::clearHint() {
    if (hintSearch_) hintSearch_->cancel();
    hintPending_ = false;
    hintMove_ = {};
    removeChildByName(HintSpotlight::kName);
    removeChildByName(kHintNote);
    unschedule(kHintWatch);
}

eng::Node* GameLayer::hintNodeFor(const rules::HoleMove& move) const {
    switch (move.kind) {
        case rules::MoveKind::Tap:
            return tableSprite(move.value);
        case rules::MoveKind::Draw:
            return widget("btn_heap_area");
        case rules::MoveKind::Club: {
            // The bag's button while the bag is shut; the club's own button once it is open.
            if (!isBagOpen()) return widget("Button_club_bag");
            const std::string name = move.value == 0 ? std::string("Button_club_golden")
                                                     : "Button_club_" + std::to_string(move.value);
            eng::Node* club = widget(name);
            return club ? club : widget("Button_club_bag");
        }
        case rules::MoveKind::AddCards:
            return widget("btn_add_card_area");
        case rules::MoveKind::Undo:
            return widget("btn_undo");
    }
    return nullptr;
}

void GameLayer::showHint(const rules::SearchResult& found) {
    hintPending_ = false;
    if (!canTouch || holeOver_ || boardOver(this) || isMenuOpen()) return;
    removeChildByName(HintSpotlight::kName);
    if (found.line.empty()) {
        // No move leaves fewer cards: the end-hole button when it is out, else a word alone.
        hintMove_ = {};
        eng::Node* end = widget("Button_end_hole");
        const bool endShown = end && end->isVisible() && heapCardSprites.empty();
        addChild(HintSpotlight::create([this, endShown]() -> eng::Node* {
                     return endShown ? widget("Button_end_hole") : nullptr;
                 }),
                 kHintDepth);
        auto* note = eng::Text::create("No move clears another card", "", 30);
        note->setBold(true);
        note->setTextColor(eng::Color4B(255, 236, 160, 255));
        note->enableOutline(eng::Color4B(40, 28, 0, 255), 2);
        note->setName(kHintNote);
        const eng::Size win = GET_WIN_SIZE();
        note->setPosition(eng::Vec2(win.width / 2, win.height / 2));
        addChild(note, kHintDepth + 1);
        ENG_LOGI(kTag, "hint: no move clears another card (%d left)", found.cardsLeft);
        return;
    }
    hintMove_ = found.line.front();
    const rules::HoleMove move = hintMove_;
    addChild(HintSpotlight::create([this, move] { return hintNodeFor(move); }), kHintDepth);
    ENG_LOGI(kTag, "hint: move %d (%d), %d card(s) left at best%s after %ld positions",
             static_cast<int>(move.kind), move.value, found.cardsLeft, found.complete ? "" : " found so far",
             found.nodes);
}

bool GameLayer::openHowToPlay() {
    if (holeOver_) return false;
    if (getChildByName(HowToPlayBoard::kName)) return true;
    if (boardOver(this)) return false;
    auto* board = HowToPlayBoard::create();
    if (!board) return false;
    addChild(board, kHelpBoardDepth);
    curBoard = board;  // the back key closes it like the other boards
    return true;
}

void GameLayer::refreshHeapLook(float dt) {
    // Only a lock that outlasts a draw's own flight shows: no flicker at every draw.
    const bool locked = canTouch && !canDrawHeap && !holeOver_ && !heapCardSprites.empty();
    heapLockedFor_ = locked ? heapLockedFor_ + dt : 0.f;
    // A lock not shown yet is due later, when no frame may run: a timer for just then.
    if (locked && !isHeapLocked()) {
        if (!isScheduled(kHeapLookDue))
            scheduleOnce(
                [this](float) {
                    heapLockedFor_ = std::max(heapLockedFor_, kHeapLockDelay);
                    refreshHeapLook(0.f);
                },
                kHeapLockDelay - heapLockedFor_, kHeapLookDue);
    } else {
        unschedule(kHeapLookDue);
    }
    eng::Node* cover = rootNode->getChildByName(kHeapCover);
    if (isHeapLocked() && !cover) {
        eng::Vec2 at;
        if (!widgetCentre("btn_heap_area", at)) return;
        auto* dark = eng::ImageView::create();
        dark->loadTexture("Pic/UI/Common/panel_dark.png");
        dark->setScale9Enabled(true);
        dark->setContentSize(eng::Size(CardSprite::kWidth, CardSprite::kHeight));
        dark->setPosition(at);
        dark->setName(kHeapCover);
        rootNode->addChild(dark, 399);  // over the heap, under the open card
    } else if (!isHeapLocked() && cover) {
        cover->removeFromParent();
    }
}

void GameLayer::showRewardJoinedHeap() {
    eng::Vec2 at;
    if (!widgetCentre("btn_heap_area", at)) return;
    rootNode->removeChildByName(kRewardCue);
    auto* cue = eng::Text::create("+1 card", "", 26);
    cue->setBold(true);
    cue->setTextColor(eng::Color4B(255, 228, 92, 255));
    cue->enableOutline(eng::Color4B(60, 40, 0, 255), 2);
    cue->setName(kRewardCue);
    // Above the heap's count badge (its top right corner), never on it.
    eng::Vec2 from = at + eng::Vec2(0, 40);
    if (eng::Node* badge = widget("card_num_image"))
        from.y = std::max(from.y, badge->getBoundingBox().getMaxY() + 22.f);
    cue->setPosition(from);
    rootNode->addChild(cue, 650);
    cue->runAction(eng::Sequence::create(
        {eng::Spawn::create(
             {eng::MoveBy::create(1.2f, eng::Vec2(0, 60)),
              eng::Sequence::create({eng::DelayTime::create(0.6f), eng::FadeOut::create(0.6f)})}),
         eng::RemoveSelf::create()}));
    if (eng::Node* badge = widget("card_num_image")) {
        badge->stopActionByTag(0x4e4);
        badge->setScale(1.f);
        auto* pulse =
            eng::Sequence::create({eng::ScaleTo::create(0.15f, 1.5f), eng::ScaleTo::create(0.25f, 1.f)});
        pulse->setTag(0x4e4);
        badge->runAction(pulse);
    }
}
