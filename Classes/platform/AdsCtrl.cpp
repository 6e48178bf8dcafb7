/*
 * Passes the exit board request on to ClientAndroid, keeping no state.
 */
#include "platform/AdsCtrl.h"

#include "platform/ClientAndroid.h"

void AdsCtrl::showExitBoard() {
    ClientAndroid::showExitBoard();
}
