#pragma once
// The first screen while the start and home screens are not part of the game: the title, the
// build, and a play button. Later screens replace it as the first scene.
#include <functional>

#include "scene/Node.h"

namespace eng {
class Scene;
class Ref;
}  // namespace eng

class LaunchScene : public eng::Node {
public:
    static eng::Scene* createScene();
    static LaunchScene* create();
    bool init() override;
    std::string getTypeName() const override { return "LaunchScene"; }
    void btnPlayCallBack(eng::Ref* sender);
    // What the play button does; set by the part of the game that starts a course.
    static void setPlayHandler(std::function<void()> handler);

private:
    eng::Node* rootNode_ = nullptr;
};
