#include "render/WindowView.h"

#include <SDL.h>

#include "base/Log.h"
#include "event/EventDispatcher.h"
#include "render/Renderer.h"
#include "scene/Director.h"
#include "scene/Scene.h"

namespace eng {

WindowView* WindowView::create(const std::string& title, int width, int height) {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        ENG_LOGE("window", "cannot start video: %s", SDL_GetError());
        return nullptr;
    }
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (!window) {
        ENG_LOGE("window", "cannot open a %dx%d window: %s", width, height, SDL_GetError());
        return nullptr;
    }
    bool accelerated = true;
    SDL_Renderer* sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!sdl) {
        ENG_LOGI("window", "no accelerated renderer (%s); drawing in software", SDL_GetError());
        accelerated = false;
        sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!sdl) {
        ENG_LOGE("window", "cannot make any renderer for the window: %s", SDL_GetError());
        SDL_DestroyWindow(window);
        return nullptr;
    }
    auto* view = new WindowView();
    view->window_ = window;
    view->sdlRenderer_ = sdl;
    view->accelerated_ = accelerated;
    int ow = width, oh = height;
    SDL_GetRendererOutputSize(sdl, &ow, &oh);
    view->renderer_ = std::make_unique<Renderer>(sdl, ow, oh);
    return view;
}

WindowView::~WindowView() {
    renderer_.reset();  // frees its uploads while the SDL renderer still exists
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
}

Size WindowView::getFrameSize() const {
    return Size(static_cast<float>(renderer_->outputWidth()), static_cast<float>(renderer_->outputHeight()));
}

void WindowView::present() {
    SDL_RenderPresent(sdlRenderer_);
}

void WindowView::syncSize() {
    int ow = 0, oh = 0;
    if (SDL_GetRendererOutputSize(sdlRenderer_, &ow, &oh) != 0 || ow <= 0 || oh <= 0) return;
    renderer_->setOutputSize(ow, oh);
    Director* director = Director::getInstance();
    if (director->getGLView() == this) director->setFrameSize(static_cast<float>(ow), static_cast<float>(oh));
}

Vec2 WindowView::windowToDesign(int x, int y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    const int ow = renderer_->outputWidth(), oh = renderer_->outputHeight();
    // Window coordinates can differ from drawable pixels on high-density screens.
    const float px = ww > 0 ? static_cast<float>(x) * static_cast<float>(ow) / static_cast<float>(ww) : 0.f;
    const float py = wh > 0 ? static_cast<float>(y) * static_cast<float>(oh) / static_cast<float>(wh) : 0.f;
    const Size win = Director::getInstance()->getWinSize();
    return Letterbox::fit(win.width, win.height, ow, oh).pixelToDesign(Vec2(px, py));
}

void WindowView::touch(int phase, int x, int y) {
    Director* director = Director::getInstance();
    Scene* scene = director->getRunningScene();
    if (!scene) return;
    director->getEventDispatcher()->dispatchTouch(scene, static_cast<EventTouch::Phase>(phase), 0,
                                                  windowToDesign(x, y));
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
                case SDL_WINDOWEVENT_MINIMIZED:
                    if (!minimized_ && onMinimized) onMinimized();
                    minimized_ = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    if (minimized_ && onRestored) onRestored();
                    minimized_ = false;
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
            if (!e.key.repeat &&
                (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE ||
                 e.key.keysym.sym == SDLK_AC_BACK) &&
                onBackKey) {
                onBackKey();
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && !mouseDown_) {
                mouseDown_ = true;
                touch(static_cast<int>(EventTouch::Phase::Began), e.button.x, e.button.y);
            }
            break;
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

}  // namespace eng
