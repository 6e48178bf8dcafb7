#pragma once
// The store's reports, handled a tenth of a second after the platform posts them, for the screen
// that shows the purchase (the home screen or the hole scene). A screen attaches itself while it
// is on screen; it names its reports and its board, says whether it takes results now, and
// refreshes its texts after a credit.
//
// A report that arrives while no screen takes results is never lost: a consumed purchase is
// credited all the same (a log line says so; the next screen shows the new balance), a purchase
// not yet consumed stays with the store for the next restore, and a failure is logged.
#include <string>

#include "ui/SceneFlow.h"  // StoreResults::Screen, attach and detach

namespace StoreResults {

// Registers the six report observers (once).
void install();
// Handles one report now for the attached screen (or for none).
void handle(const std::string& event);

}  // namespace StoreResults
