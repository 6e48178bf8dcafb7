/*
 * Passes one yes-or-no choice straight through to the store without a cache; an absent key reads
 * as false.
 */
#include "manager/DealSettings.h"

#include "base/UserDefault.h"

namespace DealSettings {

bool onlyClearable() {
    return eng::UserDefault::getInstance()->getBoolForKey(kOnlyClearableKey, false);
}

void setOnlyClearable(bool on) {
    eng::UserDefault::getInstance()->setBoolForKey(kOnlyClearableKey, on);
}

}  // namespace DealSettings
