#pragma once
// Scene changes between the game's screens, kept in one place so that screens do not need to
// know each other's classes.
#include <functional>

namespace eng {
class Scene;
}

// Replaces the running scene with the home screen.
void showHomeScene();
// Replaces the running scene with a new hole scene dealing CHOOSE_LEVEL_ID.
void showHoleScene();
// The hole scene registers how it is built; showHoleScene logs and stays put while none is set.
void setHoleSceneFactory(std::function<eng::Scene*()> factory);
void setHomeSceneFactory(std::function<eng::Scene*()> factory);
