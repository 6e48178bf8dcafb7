// Layout files and their timelines (CSLoader, ActionTimeline): any bytes load as a node tree (a
// placeholder for a bad file) and a timeline (empty when there is none); the timeline then plays
// on the tree, looping, while the tree is drawn.
//
// The engine's services (the font engine and its fonts, the picture decoders, the placeholder, the
// raster) start once, before the first input, and stay up: starting them again for every input
// cost more than the input itself. Everything an input makes (nodes, actions and the action
// manager's entry for them, pictures, texts, resolved paths, log lines) is released after it, so
// that an input leaves no memory behind: an input that keeps memory makes libFuzzer run its leak
// check after it, which costs a hundred inputs' time.
#include <cstdlib>
#include <fstream>

#include "../FuzzSupport.h"
#include "Drawing.h"
#include "action/ActionManager.h"
#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "render/Texture.h"
#include "scene/Director.h"
#include "ui/ActionTimeline.h"
#include "ui/CSLoader.h"

namespace {

// What the first input would otherwise start: the placeholder, the default font (which starts
// the font engine), a decoded picture (which starts the decoders) and the raster.
void startServices() {
    auto* textures = eng::TextureCache::getInstance();
    textures->getPlaceholder();
    textures->renderText("warm", "", 20.f);
    textures->getImageIfLoads("missing.png");
    fuzz::renderer();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    eng::FileUtils::getInstance()->setResourceRoots({fuzz::scratch().string()});
    startServices();
    // The fonts stay open between inputs: they close before the leak check at exit.
    std::atexit([] { eng::TextureCache::getInstance()->shutdown(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto file = fuzz::scratch() / "layout.csb";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    {
        eng::RefPtr<eng::Node> root(eng::CSLoader::createNode("layout.csb"));
        fuzz::require(root.get() != nullptr);
        eng::ActionTimeline* timeline = eng::CSLoader::createTimeline("layout.csb");
        fuzz::require(timeline != nullptr);
        root->runAction(timeline);
        timeline->gotoFrameAndPlay(0, true);
        for (int i = 0; i < 30; ++i) {
            timeline->step(1.f / 30);
            if (i % 10 == 0) fuzz::draw(root.get());
        }
        root->stopAllActions();
    }
    // What a frame's end does: the action manager forgets targets with no actions left, and the
    // pool releases what the input made.
    eng::Director::getInstance()->getActionManager()->update(0.f);
    eng::AutoreleasePool::instance().drain();
    eng::TextureCache::getInstance()->removeAll();
    eng::FileUtils::getInstance()->purgeCachedEntries();
    eng::Log::clearRecent();
    return 0;
}
