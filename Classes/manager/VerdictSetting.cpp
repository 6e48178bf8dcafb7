/*
 * Keeps the verdict choice in the user store and posts a notification on every write, even an
 * unchanged one.
 */
#include "manager/VerdictSetting.h"

#include "base/UserDefault.h"
#include "event/NotificationCenter.h"

namespace VerdictSetting {

bool shown() {
    return eng::UserDefault::getInstance()->getBoolForKey(kKey, true);
}

void setShown(bool shown) {
    // Stored before posting, so observers calling shown() read the new value.
    eng::UserDefault::getInstance()->setBoolForKey(kKey, shown);
    eng::NotificationCenter::getInstance()->postNotification(kChanged);
}

}  // namespace VerdictSetting
