#pragma once
// What the player is told when the store cannot save: a board over the running screen saying
// that progress could not be saved and why, once when the disk starts failing; the game goes on,
// the store writes what it could not at the next change, and a second board says once that
// saving works again.
#include <string>

#include "base/UserDefault.h"

namespace SaveNotice {
constexpr int kBoardZ = 20000;  // over every screen and board
constexpr const char* kBoardName = "save_notice";

// Hands the store's write-health reports to the boards (at launch).
void install();
// The board's text for a problem (WriteProblem::None: saving works again).
std::string textFor(eng::WriteProblem problem);
}  // namespace SaveNotice
