/*
 * Owns a software renderer and reports its output size as the frame size; resizing swaps in a
 * whole new renderer.
 */
#include "render/OffscreenView.h"

#include "render/Renderer.h"
#include "scene/Director.h"

namespace eng {

OffscreenView* OffscreenView::create(int width, int height) {
    Renderer* r = Renderer::createSoftware(width, height);
    if (!r) return nullptr;
    auto* view = new OffscreenView();
    view->renderer_.reset(r);
    return view;
}

OffscreenView::~OffscreenView() = default;

Size OffscreenView::getFrameSize() const {
    return Size(static_cast<float>(renderer_->outputWidth()), static_cast<float>(renderer_->outputHeight()));
}

void OffscreenView::resize(int width, int height) {
    Renderer* r = Renderer::createSoftware(width, height);
    // On failure the old renderer and size stay in use.
    if (!r) return;
    renderer_.reset(r);
    Director* director = Director::getInstance();
    // Only the view the director currently uses may change its frame size.
    if (director->getGLView() == this)
        director->setFrameSize(static_cast<float>(width), static_cast<float>(height));
}

}  // namespace eng
