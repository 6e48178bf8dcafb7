#pragma once
// Helpers for drawing tests: pixels read back from a software renderer, pictures written to a
// scratch folder, and a director running a scene that is torn down afterwards.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "ScratchScene.h"
#include "base/FileUtils.h"
#include "base/Log.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "scene/Director.h"
#include "scene/Scene.h"

namespace rt {

struct Px {
    uint8_t r, g, b, a;
};

inline Px pixelAt(SDL_Surface* s, int x, int y) {
    const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
    const uint8_t* p = row + static_cast<ptrdiff_t>(x) * 4;  // RGBA32 is r, g, b, a in memory
    return {p[0], p[1], p[2], p[3]};
}

// Reads the renderer's output once and answers pixel questions about it.
class Frame {
public:
    explicit Frame(const eng::Renderer& r) : s_(r.readPixels(), SDL_FreeSurface) {}
    explicit Frame(SDL_Surface* s) : s_(s, SDL_FreeSurface) {}
    bool ok() const { return s_ != nullptr; }
    Px at(int x, int y) const { return pixelAt(s_.get(), x, y); }
    int width() const { return s_->w; }
    int height() const { return s_->h; }

private:
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> s_;
};

inline bool near(Px p, Px want, int tol = 3) {
    auto d = [](int a, int b) { return std::abs(a - b); };
    return d(p.r, want.r) <= tol && d(p.g, want.g) <= tol && d(p.b, want.b) <= tol && d(p.a, want.a) <= tol;
}

inline std::string str(Px p) {
    return "(" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + "," +
           std::to_string(p.a) + ")";
}

// A w x h RGBA surface whose pixel colour comes from fn(x, y).
inline SDL_Surface* makeSurface(int w, int h, const std::function<Px(int, int)>& fn) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Px c = fn(x, y);
            uint8_t* p = static_cast<uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch +
                         static_cast<ptrdiff_t>(x) * 4;
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
    return s;
}

// Number of lines of `text` that mention `word`.
inline size_t linesMentioning(const std::string& text, const std::string& word) {
    size_t n = 0, start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (text.substr(start, end - start).find(word) != std::string::npos) ++n;
        start = end + 1;
    }
    return n;
}

// A scratch resource folder (the only resource root while the test runs) and a running scene.
class RenderTest : public ScratchScene {
protected:
    RenderTest() : ScratchScene("render_test_") {}
    void SetUp() override {
        eng::Log::setEchoToStderr(false);
        ScratchScene::SetUp();
    }
    void TearDown() override {
        ScratchScene::TearDown();
        eng::Log::setEchoToStderr(true);
    }
    // Writes a PNG into the scratch folder and returns its resource name.
    std::string writePNG(const std::string& name, SDL_Surface* s) {
        const auto path = dir / name;
        std::filesystem::create_directories(path.parent_path());
        EXPECT_EQ(IMG_SavePNG(s, path.string().c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(s);
        return name;
    }
    void writeFile(const std::string& name, const std::string& bytes) {
        const auto path = dir / name;
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(eng::FileUtils::writeStringToFile(bytes, path.string()));
    }
    void frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) eng::Director::getInstance()->mainLoop(dt);
    }
};

}  // namespace rt
