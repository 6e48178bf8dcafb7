// The hint and the "How to play" board, both reached from the hole's menu and from the keyboard.
#include <string>

#include "base/Log.h"
#include "common/CSBHelper.h"
#include "game/GameLayer.h"
#include "manager/GameManager.h"
#include "ui/HowToPlayBoard.h"
#include "ui/Widget.h"

namespace {
constexpr const char* kTag = "help";
constexpr const char* kHintWatch = "hint_watch";
constexpr int kHelpBoardDepth = 1100;
}  // namespace

void GameLayer::bindHelpButtons() {
    auto bind = [this](const char* name, std::function<void()> fn) {
        auto* button = dynamic_cast<eng::Widget*>(widget(name));
        if (!button) {
            ENG_LOGW(kTag, "%s has no button \"%s\"", kLayoutFile, name);
            return;
        }
        button->addClickEventListener([fn](eng::Ref*) { fn(); });
    };
    // Both close the menu first, as its other entries do when they open something.
    bind("Button_hint", [this] {
        if (isMenuOpen()) btnMenuCallBack();
        // The menu slides shut first; the highlight follows as soon as taps are taken again.
        scheduleOnce([this](float) { btnHintCallBack(); }, 0.15f, "hint_after_menu");
    });
    bind("Button_how_to_play", [this] {
        if (isMenuOpen()) btnMenuCallBack();
        openHowToPlay();
    });
}

bool GameLayer::btnHintCallBack() {
    if (!canTouch || holeOver_ || isCollecting) return false;
    const bool guided = GameManager::share()->getIsGuideMode();
    if (!guided) removeCardTip();
    const int lit = guideCanTouchCard();
    ENG_LOGI(kTag, "hint: %d card(s) can be played%s", lit, lit == 0 ? ", the heap is lit" : "");
    if (guided) return true;  // the guide's own steps take its highlights away
    // Outside a guided run the highlight lasts until the table changes: a play, a draw, an undo.
    auto state = [this] {
        return std::to_string(gameCardSprites.size()) + "/" + std::to_string(heapCardSprites.size()) + "/" +
               std::to_string(undoManager.hasUndoData() ? 1 : 0) + "/" +
               (compareCardSprite ? std::to_string(compareCardSprite->number) + ":" +
                                        std::to_string(static_cast<int>(compareCardSprite->color))
                                  : std::string("-"));
    };
    unschedule(kHintWatch);
    schedule(
        [this, state, before = state()](float) {
            if (state() == before && !isCollecting) return;
            removeCardTip();
            unschedule(kHintWatch);
        },
        kHintWatch);
    return true;
}

bool GameLayer::openHowToPlay() {
    if (holeOver_) return false;
    if (getChildByName(HowToPlayBoard::kName)) return true;
    auto* board = HowToPlayBoard::create();
    if (!board) return false;
    addChild(board, kHelpBoardDepth);
    return true;
}
