/*
 * Builds the launch screen from its layout file and connects the play button to a handler that is
 * shared by the whole program instead of stored in a scene. The handler is looked up at each
 * press, so it may be set before or after the screen exists. While none is set, a press only
 * writes a message into the layout's status text.
 */
#include "ui/LaunchScene.h"

#include <string>

#include "base/Log.h"
#include "common/CSBHelper.h"
#include "common/ScreenHelpers.h"
#include "common/Version.h"
#include "scene/Scene.h"
#include "ui/Button.h"
#include "ui/CSLoader.h"
#include "ui/Text.h"

namespace {
// A function-local static is constructed on first use, so the handler can be set at any point of
// start-up.
std::function<void()>& playHandler() {
    static std::function<void()> h;
    return h;
}
}  // namespace

eng::Scene* LaunchScene::createScene() {
    auto* scene = eng::Scene::create();
    if (auto* layer = LaunchScene::create()) scene->addChild(layer);
    return scene;
}

LaunchScene* LaunchScene::create() {
    return eng::createRef<LaunchScene>();
}

void LaunchScene::setPlayHandler(std::function<void()> handler) {
    playHandler() = std::move(handler);
}

bool LaunchScene::init() {
    setName("LaunchScene");
    rootNode_ = eng::CSLoader::createNode("Csb/Land/Phone/LaunchScene.csb");
    rootNode_->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    rootNode_->setPosition(WIN_CENTER());
    addChild(rootNode_);
    if (auto* build = dynamic_cast<eng::Text*>(CSBHelper::seekNodeByName(rootNode_, "Text_build")))
        build->setString(std::string("Build ") + golf::buildVersion());
    if (auto* play = dynamic_cast<eng::Button*>(CSBHelper::seekNodeByName(rootNode_, "Button_play")))
        play->addClickEventListener([this](eng::Ref* sender) { btnPlayCallBack(sender); });
    return true;
}

void LaunchScene::btnPlayCallBack(eng::Ref*) {
    // Calling an empty std::function throws, so it is tested first.
    if (playHandler()) {
        playHandler()();
        return;
    }
    // Until courses can be played, say so where the player looks.
    ENG_LOGI("launch", "play pressed: course play is not part of this build yet");
    if (auto* status = dynamic_cast<eng::Text*>(CSBHelper::seekNodeByName(rootNode_, "Text_status")))
        status->setString("Courses open in the next build.");
}
