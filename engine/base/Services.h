#pragma once
// The registry of the process-wide services (the engine's and the game's singletons). Each one
// registers, once, how it returns to its first state; resetAll() returns every service made so far
// to it, the running scene first, so that what a scene still does on its way out reaches services
// that are then reset. A service never made is not made by resetAll. Tests call it between cases
// and wherever the app "starts again" on the same store.
#include <functional>
#include <string>
#include <vector>

namespace eng {

class Services {
public:
    // Scene resets run before Service resets; within a stage, in the order of registration.
    enum class Stage { Scene, Service };

    // Registers the reset of the service `name`. A second registration of a name already known is
    // ignored (the first stays), so a singleton may call this from wherever it is first made.
    static void registerReset(const std::string& name, std::function<void()> reset,
                              Stage stage = Stage::Service);
    // Runs every registered reset of stage `from` and the later ones: resetAll() ends the scene too
    // (between test cases), resetAll(Stage::Service) keeps it (the app starting again on the same
    // store under a screen that stays). A reset may make and register another service: it is reset
    // on the next call, not this one.
    static void resetAll(Stage from = Stage::Scene);
    // The names registered so far, in the order resetAll runs them.
    static std::vector<std::string> names();
};

}  // namespace eng
