#pragma once
// The application object: launch sequence, background and foreground.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Application.h"

namespace eng {
class Scene;
}

class GameApp : public eng::Application {
public:
    // seed: the random seed to use instead of the launch time (headless runs and tests).
    explicit GameApp(std::optional<long> seed = std::nullopt);
    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The resource search paths set at launch (relative to each resource root).
    static const std::vector<std::string>& launchSearchPaths();
    // Builds the first scene; replaced by later screens. Tests may override it.
    static void setFirstSceneFactory(std::function<eng::Scene*()> factory);

private:
    std::optional<long> seed_;
};
