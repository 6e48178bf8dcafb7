#pragma once
// The store's reports, handled a tenth of a second after the platform posts them, for the screen
// that shows the purchase (the home screen or the hole scene). A screen attaches itself while it
// is on screen; it names its reports and its board, says whether it takes results now, and
// refreshes its texts after a credit.
//
// A report that arrives while no screen takes results is never lost: a consumed purchase is
// credited all the same (a log line says so; the next screen shows the new balance), a purchase
// not yet consumed stays with the store for the next restore, and a failure is logged.
#include <functional>
#include <string>

#include "manager/ShopManager.h"

namespace eng {
class Node;
}

namespace StoreResults {

struct Screen {
    eng::Node* node = nullptr;                  // where the purchase-failed board goes
    std::function<bool()> accepting;            // takes store results now
    std::function<std::string()> designPrefix;  // "IAP_Home", "IAP_Level3"
    std::function<std::string()> itemId;        // the credit's resource item id ("" for the product's own)
    std::function<void(const ShopManager::Credit&)> credited;  // refresh after a credit
};

// Registers the six report observers (once).
void install();
void attach(const void* owner, Screen screen);
void detach(const void* owner);
// Handles one report now for the attached screen (or for none).
void handle(const std::string& event);

}  // namespace StoreResults
