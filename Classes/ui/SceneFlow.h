#pragma once
// Scene changes between the game's screens, kept in one place so that screens do not need to
// know each other's classes; and the one way between the hole (game/) and the screens and boards
// (ui/): the hole opens boards and leaves for the result scene here, and the screens start a hole
// through the factory the hole registers. Nothing here names a screen's or the hole's class.
#include <functional>
#include <string>
#include <vector>

#include "common/TipType.h"
#include "manager/ShopManager.h"
#include "rules/HoleModel.h"
#include "rules/HoleMove.h"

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

// A line of moves played on a hole's cards as dealt (`start`), with the hole's own card flights, to
// be added over the caller's screen; it stores nothing and changes nothing of the player's.
// `finished` runs once, when the line has ended or was skipped. The hole registers how it is
// built; null (with a log line) while none is set.
using LineViewFactory = std::function<eng::Node*(
    const rules::HoleModel& start, std::vector<rules::HoleMove> line, std::function<void()> finished)>;
void setLineViewFactory(LineViewFactory factory);
eng::Node* createLineView(const rules::HoleModel& start, std::vector<rules::HoleMove> line,
                          std::function<void()> finished);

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
