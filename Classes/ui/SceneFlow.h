#pragma once
// Moves between the game's screens.

// Replaces the running scene with the home screen.
void showHomeScene();
