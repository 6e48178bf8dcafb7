/*
 * Draws a node tree once into a temporary software renderer and hands back or saves the pixels.
 * Both public functions check their input and then share draw(), which sets the design area, opens
 * a frame, visits the node and reads the result. They differ in the clear colour, transparent or
 * opaque black, and in who frees the surface: the caller for a node, the function itself for a
 * screenshot.
 */
#include "render/Capture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "base/Log.h"
#include "render/Renderer.h"
#include "scene/Director.h"
#include "scene/Scene.h"

namespace eng {

namespace {

SDL_Surface* draw(Node* node, int width, int height, const Color4B& clear) {
    std::unique_ptr<Renderer> r(Renderer::createSoftware(width, height));
    if (!r) return nullptr;
    const Size win = Director::getInstance()->getWinSize();
    r->setDesignViewport(win.width, win.height);
    r->beginFrame(clear);
    DrawState parent;
    // The visit starts at this node, so what its ancestors would have passed down is supplied
    // here: the parent's world transform, and its displayed opacity if the node cascades, else
    // full 255.
    if (Node* p = node->getParent()) {
        parent.transform = p->getNodeToWorldTransform();
        parent.opacity = node->isCascadeOpacityEnabled() ? p->getDisplayedOpacity() : 255;
    }
    node->visit(*r, parent);
    r->endFrame();
    // readPixels returns a separate surface, so it outlives the renderer destroyed on return.
    return r->readPixels();
}

std::string lowerExtension(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos) return {};
    std::string ext = path.substr(dot);
    // The unsigned char parameter matters: tolower is undefined for negative values, which plain
    // char can give for non-ASCII bytes.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

}  // namespace

SDL_Surface* renderNodeToSurface(Node* node, int width, int height) {
    if (!node || width <= 0 || height <= 0) {
        ENG_LOGW("capture", "nothing to draw (node %p, size %dx%d)", static_cast<void*>(node), width, height);
        return nullptr;
    }
    return draw(node, width, height, Color4B(0, 0, 0, 0));
}

bool saveSceneScreenshot(const std::string& path, int width, int height) {
    const std::string ext = lowerExtension(path);
    const bool png = ext == ".png";
    // Checked before drawing, so an unsupported name costs no render.
    if (!png && ext != ".jpg" && ext != ".jpeg") {
        ENG_LOGW("capture", "'%s': only PNG and JPG pictures can be saved", path.c_str());
        return false;
    }
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene || width <= 0 || height <= 0) {
        ENG_LOGW("capture", "'%s': no running scene or no size (%dx%d)", path.c_str(), width, height);
        return false;
    }
    SDL_Surface* pixels = draw(scene, width, height, Color4B(0, 0, 0, 255));
    if (!pixels) {
        ENG_LOGW("capture", "'%s': the scene could not be drawn", path.c_str());
        return false;
    }
    const int rc = png ? IMG_SavePNG(pixels, path.c_str()) : IMG_SaveJPG(pixels, path.c_str(), 90);
    // Freed before the result is tested, so success and failure both release it.
    SDL_FreeSurface(pixels);
    if (rc != 0) {
        ENG_LOGW("capture", "cannot write '%s': %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace eng
