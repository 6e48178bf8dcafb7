#pragma once
// A small software renderer for the fuzz targets: what a parsed file builds is drawn too, since
// the values a file gives (sizes, colours, angles) reach the raster.
#include <memory>

#include "render/Renderer.h"
#include "scene/Node.h"

namespace fuzz {

inline eng::Renderer& renderer() {
    static std::unique_ptr<eng::Renderer> r = [] {
        std::unique_ptr<eng::Renderer> made(eng::Renderer::createSoftware(64, 36));
        made->setDesignViewport(1280, 720);
        return made;
    }();
    return *r;
}

inline void draw(eng::Node* node) {
    eng::Renderer& r = renderer();
    r.beginFrame(eng::Color4B(0, 0, 0, 255));
    node->visit(r, eng::DrawState{});
    r.endFrame();
}

}  // namespace fuzz
