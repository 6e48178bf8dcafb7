#pragma once
// What the back key (Escape on the desktop) does in a hole: it closes the top-most thing first, a
// board over the hole, then the club bag, then the menu. With nothing open it opens the menu once
// a course has been passed; before that (the guided holes hide the menu) the desktop opens the
// small pause board instead: Settings, Rules and Quit. A hint on show goes before all of them.
class GameLayer;

namespace eng {
class Node;
}

namespace HoleBackKey {

// What one press does now; the press itself acts a tenth of a second later, as on the phone.
enum class Step { ClearHint, CloseBoard, CloseBag, CloseMenu, OpenMenu, OpenPause, Nothing };
Step next(GameLayer& hole);
// Carries out `next` on the hole.
void press(GameLayer& hole);
// The board on top of the hole that the back key would close, or null (the gold gift and the
// result effect are not closed by it).
eng::Node* topBoard(GameLayer& hole);
// The hole's pause board (kept out of the menu's way), opened unless one is open already.
void openPause(GameLayer& hole);

}  // namespace HoleBackKey
