#pragma once
// The platform's exit board. Reached through the ClientCtrl singleton.
class AdsCtrl {
public:
    virtual ~AdsCtrl() = default;
    // Asks the platform side for its exit board (back key on the start and home screens).
    void showExitBoard();
};
