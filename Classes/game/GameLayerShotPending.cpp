// Stand-ins for the Great Shot meter and the result effect until their own file joins the build:
// each says in the log that it ran; the result effect goes straight to the hole result so that a
// hole can end.
#include "base/Log.h"
#include "game/GameLayer.h"
#include "scene/Director.h"
#include "ui/ScoreLayer.h"

void GameLayer::refreshShootLoadingBar(bool isUndo) {
    ENG_LOGI("shot", "Great Shot meter not built yet (undo %d, count %d, total %d)", isUndo ? 1 : 0,
             shootCount, shootTotal);
}

void GameLayer::getRewardCardEffect() {
    ENG_LOGI("shot", "reward cards not built yet (%d earned)", rewardNum);
}

void GameLayer::playWinEffect() {
    ENG_LOGI("shot", "result effect not built yet: on to the hole result (%d cards left)", remainingCards());
    eng::Director::getInstance()->replaceScene(ScoreLayer::createScene());
}
