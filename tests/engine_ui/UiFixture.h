/*
 * Gives engine UI tests their inputs and a way to observe results. Files go under the inherited
 * scratch folder, touches go straight to the event dispatcher for the inherited scene, and time
 * moves only when a test runs the main loop. Log output is read back as text and counted by line,
 * so a test can check what the engine reported as well as what it built.
 */
#pragma once
// A running scene, a temporary resource folder for layout files and pictures, and touch helpers.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ScratchScene.h"
#include "base/FileUtils.h"
#include "base/Log.h"
#include "event/EventDispatcher.h"
#include "render/Texture.h"
#include "scene/Director.h"
#include "scene/Scene.h"

class UiFixture : public ScratchScene {
protected:
    UiFixture() : ScratchScene("engine_ui_") {}

    void write(const std::string& name, const std::string& text) {
        auto path = dir / name;
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // a loader opens the file.
        std::ofstream(path) << text;
    }
    // A solid picture of the given size.
    void writePicture(const std::string& name, int w, int h, Uint32 rgba = 0xff0000ff) {
        auto path = dir / name;
        std::filesystem::create_directories(path.parent_path());
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA8888);
        // The colour is written as is, without SDL_MapRGBA, because it already has the surface's
        // RGBA8888 layout: 0xff0000ff is opaque red.
        SDL_FillRect(s, nullptr, rgba);
        IMG_SavePNG(s, path.string().c_str());
        SDL_FreeSurface(s);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) eng::Director::getInstance()->mainLoop(1.0f / 60);
    }
    bool touch(eng::EventTouch::Phase phase, eng::Vec2 p, int id = 0) {
        return eng::Director::getInstance()->getEventDispatcher()->dispatchTouch(scene, phase, id, p);
    }
    void tap(eng::Vec2 p) {
        touch(eng::EventTouch::Phase::Began, p);
        touch(eng::EventTouch::Phase::Ended, p);
    }
    // With 5 steps the moves land at 0.2, 0.4, 0.6, 0.8 and 1.0 of the way, so the last move is
    // already at the end point when the touch ends.
    void drag(eng::Vec2 from, eng::Vec2 to, int steps = 5) {
        touch(eng::EventTouch::Phase::Began, from);
        for (int i = 1; i <= steps; ++i)
            touch(eng::EventTouch::Phase::Moved, from + (to - from) * (static_cast<float>(i) / steps));
        touch(eng::EventTouch::Phase::Ended, to);
    }
    // Lines of the recent log that mention `text`.
    static int logLinesWith(const std::string& text) {
        std::string log = eng::Log::recent(1000);
        int n = 0;
        size_t start = 0;
        while (start < log.size()) {
            size_t end = log.find('\n', start);
            // A last line without a newline still counts; start then passes the size and ends the
            // loop.
            if (end == std::string::npos) end = log.size();
            if (log.substr(start, end - start).find(text) != std::string::npos) ++n;
            start = end + 1;
        }
        return n;
    }
};
