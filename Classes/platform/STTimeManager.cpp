/*
 * Keeps one stored time in an instance that share() creates on first use, seeded from the device
 * clock.
 */
#include "platform/STTimeManager.h"

#include <ctime>

STTimeManager* STTimeManager::share() {
    static STTimeManager* instance = new STTimeManager();
    return instance;
}

STTimeManager::STTimeManager() : currentTime_(getLocalTime()) {}

long STTimeManager::getLocalTime() {
    return static_cast<long>(std::time(nullptr));
}
