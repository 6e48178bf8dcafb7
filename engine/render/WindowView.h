#pragma once
// The desktop window: an SDL window made once, for the renderer chosen before it is made (the
// accelerated OpenGL renderer with vsync when the platform has it, else the game's own
// rasteriser drawing into the window's picture, again only where a frame changed),
// drawing at the window's real pixel size (high-density screens included). The left mouse button
// acts as one touch.
#include <functional>
#include <memory>
#include <string>

#include "render/GLView.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace eng {

class WindowView : public GLView {
public:
    // A resizable window of the given size in screen units. Null (and a log line) when no
    // window can be made, e.g. with no display; the caller may then use an OffscreenView.
    static WindowView* create(const std::string& title, int width = 1280, int height = 720);
    ~WindowView() override;

    Size getFrameSize() const override;
    Renderer* getRenderer() override { return renderer_.get(); }
    void present() override;
    bool pollEvents() override;
    bool isOffscreen() const override { return false; }

    // Sleeps until a platform event arrives (or timeoutMs milliseconds pass; < 0 waits with no
    // limit, 0 does not wait), then handles it and every other pending one. Work posted to the
    // main-thread queue from another thread wakes it too. beforeHandling (if set) runs once
    // between the wake-up and the handling. Returns whether an event was handled.
    bool waitEvents(int timeoutMs, const std::function<void()>& beforeHandling = nullptr);
    bool isClosed() const { return closed_; }
    // Handles one platform event (what pollEvents does for each); false when it asks to close.
    bool handleEvent(const SDL_Event& event);
    // A window position (screen units, origin top-left) as a design point, through the same
    // letterbox the renderer draws with for the director's window size.
    Vec2 windowToDesign(int x, int y) const;
    // Re-reads the drawable size (after a resize) and tells the renderer and the director.
    void syncSize();
    // The smallest size the user may give the window, in screen units.
    void setMinimumSize(int width, int height);
    // The window's icon from a picture file; a missing file logs and leaves the default.
    void setIcon(const std::string& path);
    // Between a window and the desktop's full screen (F11 in the game).
    void toggleFullscreen() override;
    bool isFullscreen() const;
    bool isAccelerated() const { return accelerated_; }
    SDL_Window* sdlWindow() const { return window_; }

private:
    WindowView() = default;
    void touch(int phase, int x, int y);
    bool insideDesignArea(int x, int y) const;
    void key(const SDL_Event& e);
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    bool accelerated_ = false;
    bool mouseDown_ = false;
    bool minimized_ = false;
    // Full screen without a window manager: the window made borderless over its display, and
    // the place and size it had before.
    bool windowManagerFrames() const;
    bool coveringDisplay_ = false;
    struct Placement {
        int x = 0, y = 0, w = 0, h = 0;
    } savedWindow_;
    bool closed_ = false;
};

}  // namespace eng
