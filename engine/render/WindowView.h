#pragma once
// The desktop window: an SDL window with an accelerated renderer (vsync), or the software
// renderer when no accelerated one can be made. The left mouse button acts as one touch.
#include <memory>
#include <string>

#include "render/GLView.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace eng {

class WindowView : public GLView {
public:
    // A resizable window of the given size in screen pixels. Null (and a log line) when no
    // window can be made, e.g. with no display; the caller may then use an OffscreenView.
    static WindowView* create(const std::string& title, int width = 1280, int height = 720);
    ~WindowView() override;

    Size getFrameSize() const override;
    Renderer* getRenderer() override { return renderer_.get(); }
    void present() override;
    bool pollEvents() override;
    bool isOffscreen() const override { return false; }

    // Handles one platform event (what pollEvents does for each); false when it asks to close.
    bool handleEvent(const SDL_Event& event);
    // A window position (screen pixels, origin top-left) as a design point, through the same
    // letterbox the renderer draws with for the director's window size.
    Vec2 windowToDesign(int x, int y) const;
    // Re-reads the drawable size (after a resize) and tells the renderer and the director.
    void syncSize();
    bool isAccelerated() const { return accelerated_; }
    SDL_Window* sdlWindow() const { return window_; }

private:
    WindowView() = default;
    void touch(int phase, int x, int y);
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    bool accelerated_ = false;
    bool mouseDown_ = false;
    bool minimized_ = false;
    bool closed_ = false;
};

}  // namespace eng
