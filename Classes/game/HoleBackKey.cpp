/*
 * Turns a back key press into a single action on the hole. next picks a Step from the hole's
 * current state, and press asks it afresh and carries the answer out, so a Step obtained earlier
 * has no effect on what press does. Both rely on topBoard, which keeps the board that was found
 * and the board that gets closed the same.
 */
#include "game/HoleBackKey.h"

#include "base/Log.h"
#include "game/GameLayer.h"
#include "game/HowToPlayBoard.h"
#include "manager/LevelManager.h"
#include "platform/DesktopPlatform.h"
#include "scene/Director.h"
#include "scene/Scene.h"
#include "ui/SceneFlow.h"

namespace HoleBackKey {

namespace {
constexpr const char* kTag = "backkey";

// This board hangs on the running scene, not on the hole, so the walk over the hole's children
// would miss it.
eng::Node* exitBoardOverScene() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    return scene ? scene->getChildByName("ExitBoard") : nullptr;
}
}  // namespace

eng::Node* topBoard(GameLayer& hole) {
    if (eng::Node* quit = exitBoardOverScene()) return quit;
    eng::Node* top = nullptr;
    for (eng::Node* child : hole.getChildren()) {
        if (child == hole.root() || child == hole.getGiftBoard() || child == hole.getWinEffect()) continue;
        if (child->getLocalZOrder() < GameLayer::kBoardDepth) continue;
        // Children are kept in drawing order: the last one is drawn on top.
        top = child;
    }
    // Falls back on the board the hole itself reports when no child at board depth qualifies.
    if (!top) top = hole.openBoard();
    return top;
}

// The order of the tests is the priority. With both the bag and the menu open, the first press
// closes the bag and the next one the menu.
Step next(GameLayer& hole) {
    if (hole.getWinEffect() || hole.leftHole()) return Step::Nothing;  // the hole has ended
    if (hole.hintShown() || hole.hintPending()) return Step::ClearHint;
    if (topBoard(hole)) return Step::CloseBoard;
    if (hole.isBagOpen()) return Step::CloseBag;
    if (hole.isMenuOpen()) return Step::CloseMenu;
    if (LevelManager::share()->getCurPassLevel() > 0) return Step::OpenMenu;
    // The guided holes of the first course have no menu: the desktop offers a way out.
    if (platform::DesktopPlatform::active()) return Step::OpenPause;
    return Step::Nothing;
}

void openPause(GameLayer& hole) {
    // The lookup by name makes a repeated call harmless while the board is still a child of the
    // hole.
    if (hole.getChildByName(holePauseBoardName())) return;
    // The callbacks hold a plain pointer, which does not keep the hole alive.
    GameLayer* h = &hole;
    auto* board = createHolePauseBoard([h] { h->openSettingBoard(); }, [h] { h->openHowToPlay(); });
    if (board) hole.addChild(board, GameLayer::kBoardDepth);
}

void press(GameLayer& hole) {
    const Step step = next(hole);
    switch (step) {
        case Step::ClearHint:
            hole.clearHint();
            break;
        case Step::CloseBoard: {
            eng::Node* board = topBoard(hole);
            // A board closes as its own close button does (reports and touch back), else it goes.
            if (auto* rules = dynamic_cast<HowToPlayBoard*>(board)) {
                rules->close();
            } else if (board && !closeBoardAsItsOwn(board)) {
                // Reached only when closeBoardAsItsOwn returns false, so a board that closed
                // itself is not removed here as well.
                board->removeFromParent();
            }
            hole.forgetBoard(board);
            break;
        }
        case Step::CloseBag:
            hole.closeBag();
            break;
        case Step::CloseMenu:
        case Step::OpenMenu:
            // Both menu steps run the same handler; the difference between them matters only to
            // callers of next.
            hole.btnMenuCallBack();
            break;
        case Step::OpenPause:
            openPause(hole);
            break;
        case Step::Nothing:
            ENG_LOGI(kTag, "back key: nothing to close or open in this hole");
            break;
    }
}

}  // namespace HoleBackKey
