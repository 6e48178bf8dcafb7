#pragma once
// A view with no window: frames are drawn by a software renderer onto a surface of a fixed size.
// Used by headless runs and tests; the last frame can be read back or saved as a picture.
#include <memory>

#include "render/GLView.h"

namespace eng {

class OffscreenView : public GLView {
public:
    // Null (and a log line) when the surface cannot be made.
    static OffscreenView* create(int width = 1280, int height = 720);
    ~OffscreenView() override;

    Size getFrameSize() const override;
    Renderer* getRenderer() override { return renderer_.get(); }
    bool isOffscreen() const override { return true; }
    // Replaces the surface with one of the new size and tells the director.
    void resize(int width, int height);

private:
    OffscreenView() = default;
    std::unique_ptr<Renderer> renderer_;
};

}  // namespace eng
