#include "ui/SceneFlow.h"

#include "scene/Director.h"
#include "ui/LaunchScene.h"

// The launch screen stands in for the home screen until the home screen is part of the game.
void showHomeScene() {
    eng::Director::getInstance()->replaceScene(LaunchScene::createScene());
}
