// Layout files and their timelines (CSLoader, ActionTimeline): any bytes load as a node tree (a
// placeholder for a bad file) and a timeline (empty when there is none); the timeline then plays
// on the tree, looping, while the tree is drawn.
#include <fstream>

#include "../FuzzSupport.h"
#include "Drawing.h"
#include "base/FileUtils.h"
#include "base/Ref.h"
#include "render/Texture.h"
#include "ui/ActionTimeline.h"
#include "ui/CSLoader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    eng::FileUtils::getInstance()->setResourceRoots({fuzz::scratch().string()});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto file = fuzz::scratch() / "layout.csb";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    auto* files = eng::FileUtils::getInstance();
    files->purgeCachedEntries();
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
    eng::AutoreleasePool::instance().drain();
    eng::TextureCache::getInstance()->shutdown();
    return 0;
}
