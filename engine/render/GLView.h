#pragma once
// Where frames go: a desktop window (mouse as touch) or an off-screen surface (headless).
#include <functional>
#include <string>

#include "base/Types.h"

namespace eng {

class Renderer;

class GLView {
public:
    virtual ~GLView() = default;
    // Pixels of the drawable area.
    virtual Size getFrameSize() const = 0;
    virtual Renderer* getRenderer() = 0;
    // Shows the frame just drawn (window) or does nothing (off-screen).
    virtual void present() {}
    // Handles pending platform events: touches go to the running scene through the event
    // dispatcher; the callbacks below report the rest. Returns false once the user closed it.
    virtual bool pollEvents() { return true; }
    virtual bool isOffscreen() const = 0;

    std::function<void()> onBackKey;       // Escape / Backspace / the platform back button
    std::function<void()> onMinimized;     // the app went to the background
    std::function<void()> onRestored;      // the app came back to the foreground
    std::function<void()> onCloseRequest;  // the window's close button
};

}  // namespace eng
