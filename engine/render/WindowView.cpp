#include "render/WindowView.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "base/Log.h"
#include "base/MainThreadQueue.h"
#include "event/EventDispatcher.h"
#include "render/Renderer.h"
#include "render/SoftwareRaster.h"
#include "render/Texture.h"
#include "scene/Director.h"
#include "scene/Redraw.h"
#include "scene/Scene.h"

namespace eng {

namespace {

// The event another thread pushes to wake a sleeping loop (registered once).
Uint32 wakeEventType() {
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}

void wakeUp() {
    SDL_Event e{};
    e.type = wakeEventType();
    SDL_PushEvent(&e);  // safe from any thread
}

// Index of the OpenGL render driver, or -1 when SDL has none.
int openGLDriver() {
    const int n = SDL_GetNumRenderDrivers();
    for (int i = 0; i < n; ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name && std::strcmp(info.name, "opengl") == 0)
            return i;
    }
    return -1;
}

// Whether the machine has a graphics processor for OpenGL to draw with (a render node of the
// kernel's graphics layer). Without one OpenGL is rasterised on the processor (Mesa's llvmpipe,
// as under Xvfb), which costs several times what SDL's software renderer does for this game's
// 2D drawing, and loads the LLVM compiler (about 55 MiB resident) on the way.
bool hasGpuRenderNode() {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
        if (e.path().filename().string().rfind("renderD", 0) == 0) return true;
    return false;
}

int keyCode(SDL_Keycode sym) {
    if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<int>(sym);
    if (sym >= SDLK_0 && sym <= SDLK_9) return static_cast<int>(sym);
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return keys::F1 + static_cast<int>(sym - SDLK_F1);
    switch (sym) {
        case SDLK_SPACE:
            return keys::Space;
        case SDLK_ESCAPE:
            return keys::Escape;
        case SDLK_BACKSPACE:
            return keys::Backspace;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return keys::Enter;
        case SDLK_TAB:
            return keys::Tab;
        case SDLK_AC_BACK:
            return keys::Back;
        case SDLK_LEFT:
            return keys::Left;
        case SDLK_RIGHT:
            return keys::Right;
        case SDLK_UP:
            return keys::Up;
        case SDLK_DOWN:
            return keys::Down;
        default:
            return 0;
    }
}

}  // namespace

WindowView* WindowView::create(const std::string& title, int width, int height) {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        ENG_LOGE("window", "cannot start video: %s", SDL_GetError());
        return nullptr;
    }
    // The renderer is chosen before the window is made: a window made without OpenGL would be
    // destroyed and made again by the OpenGL renderer (a visible flash and tens of milliseconds).
    const Uint32 base = SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
    const char* choice = std::getenv("GOLF_RENDERER");
    const bool software = choice && *choice ? std::strcmp(choice, "software") == 0 : !hasGpuRenderNode();
    ENG_LOGI("window", "drawing with the %s renderer%s", software ? "software" : "OpenGL",
             choice && *choice ? " (GOLF_RENDERER)"
             : software        ? " (no graphics processor found)"
                               : "");
    // Drawing in software: straight into the window's shared-memory picture, not through a
    // hidden accelerated renderer (SDL's default on X11 loads the whole OpenGL stack for that).
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const int gl = software ? -1 : openGLDriver();
    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;
    bool accelerated = false;
    if (gl >= 0) {
        window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                  height, base | SDL_WINDOW_OPENGL);
        if (window) {
            sdl = SDL_CreateRenderer(window, gl, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
            accelerated = sdl != nullptr;
            if (!sdl) {
                ENG_LOGI("window", "no accelerated renderer (%s); drawing in software", SDL_GetError());
                SDL_DestroyWindow(window);
                window = nullptr;
            }
        }
    }
    std::unique_ptr<Renderer> renderer;
    if (!window) {
        window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                  height, base);
        if (!window) {
            ENG_LOGE("window", "cannot open a %dx%d window: %s", width, height, SDL_GetError());
            return nullptr;
        }
        // In software the game's own rasteriser draws straight into the window's picture and
        // only what changed is drawn and shown again; SDL's software renderer is the fallback
        // for a picture format the rasteriser does not know.
        if (SDL_Surface* surface = SDL_GetWindowSurface(window))
            renderer.reset(Renderer::createRetained(surface));
        if (!renderer) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!sdl && !renderer) {
        ENG_LOGE("window", "cannot make any renderer for the window: %s", SDL_GetError());
        SDL_DestroyWindow(window);
        return nullptr;
    }
    auto* view = new WindowView();
    view->window_ = window;
    view->sdlRenderer_ = sdl;
    view->accelerated_ = accelerated;
    if (renderer) {
        view->renderer_ = std::move(renderer);
    } else {
        int ow = width, oh = height;
        SDL_GetRendererOutputSize(sdl, &ow, &oh);
        view->renderer_ = std::make_unique<Renderer>(sdl, ow, oh);
    }
    // Pictures loaded from now on are kept in the order of the window's picture (or of the
    // renderer's preferred texture format): converted once as they load, never as they are drawn.
    Uint32 order = 0;
    if (SDL_Surface* target = view->renderer_->surface()) {
        order = target->format->format;
    } else if (SDL_RendererInfo info{};
               SDL_GetRendererInfo(sdl, &info) == 0 && info.num_texture_formats > 0) {
        order = info.texture_formats[0];
    }
    if (order == SDL_PIXELFORMAT_ARGB8888 || order == SDL_PIXELFORMAT_RGB888)
        Texture::setPixelFormat(SDL_PIXELFORMAT_BGRA32);
    else if (order == SDL_PIXELFORMAT_ABGR8888 || order == SDL_PIXELFORMAT_XBGR8888)
        Texture::setPixelFormat(SDL_PIXELFORMAT_RGBA32);
    wakeEventType();
    MainThreadQueue::instance().setWakeUp(&wakeUp);
    return view;
}

WindowView::~WindowView() {
    MainThreadQueue::instance().setWakeUp(nullptr);
    renderer_.reset();  // frees its uploads while the SDL renderer still exists
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
}

Size WindowView::getFrameSize() const {
    return Size(static_cast<float>(renderer_->outputWidth()), static_cast<float>(renderer_->outputHeight()));
}

void WindowView::present() {
    if (sdlRenderer_) {
        SDL_RenderPresent(sdlRenderer_);
        return;
    }
    // Only the parts drawn again go to the screen (none when the frame showed nothing new).
    const std::vector<SDL_Rect>& rects = renderer_->dirtyRects();
    if (!rects.empty()) SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
}

void WindowView::syncSize() {
    int ow = 0, oh = 0;
    if (sdlRenderer_) {
        if (SDL_GetRendererOutputSize(sdlRenderer_, &ow, &oh) != 0 || ow <= 0 || oh <= 0) return;
        renderer_->setOutputSize(ow, oh);
    } else {
        // The window's picture is made again at the new size.
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (!surface || surface->w <= 0 || surface->h <= 0) return;
        ow = surface->w, oh = surface->h;
        renderer_->setTargetSurface(surface);
    }
    redraw::request();
    Director* director = Director::getInstance();
    if (director->getGLView() == this) director->setFrameSize(static_cast<float>(ow), static_cast<float>(oh));
}

void WindowView::setMinimumSize(int width, int height) {
    SDL_SetWindowMinimumSize(window_, width, height);
}

void WindowView::setIcon(const std::string& path) {
    SDL_Surface* icon = path.empty() ? nullptr : IMG_Load(path.c_str());
    if (!icon) {
        ENG_LOGW("window", "no window icon: cannot read '%s'", path.c_str());
        return;
    }
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

bool WindowView::isFullscreen() const {
    return coveringDisplay_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

bool WindowView::windowManagerFrames() const {
    // A window manager that decorates the window says how wide its frame is; with none (a bare X
    // server) a bordered window has no frame, and a full-screen request is answered by nobody.
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) return false;
    return top > 0 || left > 0 || bottom > 0 || right > 0;
}

void WindowView::toggleFullscreen() {
    if (coveringDisplay_) {
        // Back to the window it was.
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, savedWindow_.w, savedWindow_.h);
        SDL_SetWindowPosition(window_, savedWindow_.x, savedWindow_.y);
        coveringDisplay_ = false;
        syncSize();
        return;
    }
    const bool full = isFullscreen();
    if (!full && !windowManagerFrames()) {
        // Nobody would act on a full-screen request: the window itself covers its display.
        SDL_Rect bounds;
        const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
        if (SDL_GetDisplayBounds(display, &bounds) != 0) {
            ENG_LOGW("window", "cannot enter full screen: %s", SDL_GetError());
            return;
        }
        SDL_GetWindowPosition(window_, &savedWindow_.x, &savedWindow_.y);
        SDL_GetWindowSize(window_, &savedWindow_.w, &savedWindow_.h);
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowPosition(window_, bounds.x, bounds.y);
        SDL_SetWindowSize(window_, bounds.w, bounds.h);
        coveringDisplay_ = true;
        syncSize();
        return;
    }
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        ENG_LOGW("window", "cannot %s full screen: %s", full ? "leave" : "enter", SDL_GetError());
        return;
    }
    syncSize();
}

Vec2 WindowView::windowToDesign(int x, int y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    const int ow = renderer_->outputWidth(), oh = renderer_->outputHeight();
    // Window coordinates can differ from drawable pixels on high-density screens.
    const float px = ww > 0 ? static_cast<float>(x) * static_cast<float>(ow) / static_cast<float>(ww) : 0.f;
    const float py = wh > 0 ? static_cast<float>(y) * static_cast<float>(oh) / static_cast<float>(wh) : 0.f;
    return renderer_->pixelToDesign(Vec2(px, py));
}

bool WindowView::insideDesignArea(int x, int y) const {
    const Vec2 p = windowToDesign(x, y);
    const Size win = Director::getInstance()->getWinSize();
    return p.x >= 0 && p.y >= 0 && p.x <= win.width && p.y <= win.height;
}

void WindowView::touch(int phase, int x, int y) {
    Director* director = Director::getInstance();
    Scene* scene = director->getRunningScene();
    redraw::request();
    if (!scene) return;
    director->getEventDispatcher()->dispatchTouch(scene, static_cast<EventTouch::Phase>(phase), 0,
                                                  windowToDesign(x, y));
}

void WindowView::key(const SDL_Event& e) {
    KeyPress press;
    press.key = keyCode(e.key.keysym.sym);
    if (press.key == 0) return;
    const Uint16 mod = e.key.keysym.mod;
    press.ctrl = (mod & KMOD_CTRL) != 0;
    press.shift = (mod & KMOD_SHIFT) != 0;
    press.alt = (mod & KMOD_ALT) != 0;
    press.repeat = e.key.repeat != 0;
    redraw::request();
    pressKey(press);
}

bool WindowView::handleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            if (!closed_ && onCloseRequest) onCloseRequest();
            closed_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.windowID != SDL_GetWindowID(window_)) break;
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    syncSize();
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                    renderer_->invalidate();
                    redraw::request();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    if (!minimized_ && onMinimized) onMinimized();
                    minimized_ = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    if (minimized_ && onRestored) onRestored();
                    minimized_ = false;
                    renderer_->invalidate();
                    redraw::request();
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    if (!closed_ && onCloseRequest) onCloseRequest();
                    closed_ = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
            key(e);
            break;
        case SDL_MOUSEBUTTONDOWN:
            // A press on the bands around the design area touches nothing.
            if (e.button.button == SDL_BUTTON_LEFT && !mouseDown_ &&
                insideDesignArea(e.button.x, e.button.y)) {
                mouseDown_ = true;
                touch(static_cast<int>(EventTouch::Phase::Began), e.button.x, e.button.y);
            }
            break;
        case SDL_MOUSEWHEEL: {
            // One press a notch; a sideways wheel counts as the upright one (right as down).
            int notches = e.wheel.y != 0 ? e.wheel.y : -e.wheel.x;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            KeyPress press;
            press.key = notches > 0 ? keys::WheelUp : keys::WheelDown;
            for (int i = 0; i < std::min(std::abs(notches), 10); ++i) {
                redraw::request();
                pressKey(press);
            }
            break;
        }
        case SDL_MOUSEMOTION:
            if (mouseDown_) touch(static_cast<int>(EventTouch::Phase::Moved), e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                mouseDown_ = false;
                touch(static_cast<int>(EventTouch::Phase::Ended), e.button.x, e.button.y);
            }
            break;
        default:
            break;
    }
    return !closed_;
}

bool WindowView::pollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e);
    return !closed_;
}

bool WindowView::waitEvents(int timeoutMs, const std::function<void()>& beforeHandling) {
    SDL_Event e;
    // Nothing is due: the window is at rest until something happens, and the pixels kept only to
    // draw the next frames of an animation faster go back to the system.
    if (timeoutMs < 0 && renderer_) renderer_->releaseCaches();
    const int got = timeoutMs < 0    ? SDL_WaitEvent(&e)
                    : timeoutMs == 0 ? SDL_PollEvent(&e)
                                     : SDL_WaitEventTimeout(&e, timeoutMs);
    if (!got) return false;
    if (beforeHandling) beforeHandling();
    handleEvent(e);
    pollEvents();
    return true;
}

}  // namespace eng
