#pragma once
// Scene changes between the game's screens, kept in one place so that screens do not need to
// know each other's classes; and the one way between the hole (game/) and the screens and boards
// (ui/): the hole opens boards and leaves for the result scene here, and the screens start a hole
// through the factory the hole registers. Nothing here names a screen's or the hole's class.
#include <functional>
#include <string>

#include "common/TipType.h"
#include "manager/ShopManager.h"

namespace eng {
class Node;
class Scene;
}  // namespace eng

// Replaces the running scene with the home screen.
void showHomeScene();
// Replaces the running scene with a new hole scene dealing CHOOSE_LEVEL_ID.
void showHoleScene();
// Replaces the running scene with the hole result scene (the hole just played, or a restart).
void showHoleResultScene();
// Replaces the running scene with the scorecard of the run as it stands, recording nothing (after
// a practice of a finished hole's deal).
void showScorecardAgain();
// The hole scene registers how it is built; showHoleScene logs and stays put while none is set.
void setHoleSceneFactory(std::function<eng::Scene*()> factory);
void setHomeSceneFactory(std::function<eng::Scene*()> factory);

// Boards for the caller to add over its screen (null when one cannot be built): the message
// board of a kind, the scorecard over the hole (the course so far), the shop on its gold or club
// page, the settings board.
eng::Node* createTipBoard(TipType type);
eng::Node* createScoreBoard();
eng::Node* createShopBoard(bool clubs);
eng::Node* createSettingBoard();
// The pause board of a hole with no menu (its two buttons open the settings and the rules), and
// the node name it carries.
eng::Node* createHolePauseBoard(std::function<void()> openSettings, std::function<void()> openRules);
const char* holePauseBoardName();
// Closes a board made here (a message board, the exit board, the pause board) as its own close
// button does; false, with nothing done, for any other node.
bool closeBoardAsItsOwn(eng::Node* board);

// The store's reports go to the screen that shows the purchase (ui/StoreResults.h has the rest).
namespace StoreResults {

struct Screen {
    eng::Node* node = nullptr;                  // where the purchase-failed board goes
    std::function<bool()> accepting;            // takes store results now
    std::function<std::string()> designPrefix;  // "IAP_Home", "IAP_Level3"
    std::function<std::string()> itemId;        // the credit's resource item id ("" for the product's own)
    std::function<void(const ShopManager::Credit&)> credited;  // refresh after a credit
};

// A screen attaches itself while it is on screen, and detaches when it goes.
void attach(const void* owner, Screen screen);
void detach(const void* owner);

}  // namespace StoreResults
