// One 1280x720 frame of a busy table drawn by the software renderer: 200 pictures from four
// small images (a quarter of them turning, some fading) and ten text labels, updated and drawn
// through the director's frame.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "base/Ref.h"
#include "render/OffscreenView.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "scene/Director.h"
#include "scene/Scene.h"

using namespace eng;

namespace {

// A node that draws its whole texture at its own content size. It holds a reference to the
// texture, so the picture lives at least as long as the node.
class Quad : public Node {
public:
    static Quad* create(Texture* tex) {
        auto* q = new Quad();
        q->tex_ = tex;
        q->setContentSize(tex->getContentSize());
        q->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        q->autorelease();
        return q;
    }
    void draw(Renderer& r, const DrawState& s) override {
        const Size& z = getContentSize();
        const auto& t = s.transform;
        // The corners go round the rectangle in order, each through the node's transform, so
        // rotation and position are already in the points handed to the renderer.
        const Vec2 c[4] = {t.apply({0, 0}), t.apply({z.width, 0}), t.apply({z.width, z.height}),
                           t.apply({0, z.height})};
        r.drawQuad(tex_.get(), Rect(0, 0, z.width, z.height), c, Color4B(s.color, s.opacity));
    }

private:
    RefPtr<Texture> tex_;
};

Texture* picture(int w, int h, Uint8 r, Uint8 g, Uint8 b, bool roundCorners) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y) {
        // The pitch counts bytes and may include padding, so the row is found through a byte
        // pointer before it is read as 32-bit pixels.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) {
            // Cuts a transparent 4x4 square out of each corner; at 80x112 that is x below 4 or
            // from 76, with y below 4 or from 108.
            const bool corner = roundCorners && (x < 4 || x >= w - 4) && (y < 4 || y >= h - 4);
            // Green changes from column to column, so the picture is not one flat colour: with g =
            // 250, column 1 gets 250 ^ 3 = 249.
            row[x] = SDL_MapRGBA(s->format, r, static_cast<Uint8>(g ^ (x * 3)), b, corner ? 0 : 255);
        }
    }
    return Texture::createWithSurface(s, "bench");
}

void BM_SoftwareFrame200Sprites10Labels(benchmark::State& state) {
    Director* d = Director::getInstance();
    d->setDesignResolutionSize(1280, 720, ResolutionPolicy::FixedWidth);
    d->setGLView(OffscreenView::create(1280, 720));
    Scene* scene = Scene::create();
    d->runWithScene(scene);

    std::vector<RefPtr<Texture>> pics = {
        picture(80, 112, 250, 250, 240, true), picture(80, 112, 40, 60, 160, true),
        picture(48, 48, 230, 200, 40, false), picture(64, 32, 30, 160, 60, false)};
    std::vector<Node*> turning;
    for (int i = 0; i < 200; ++i) {
        Quad* q = Quad::create(pics[static_cast<size_t>(i) % pics.size()].get());
        // The steps wrap around, which scatters the quads the same way in each run. Number 13
        // lands at x = 40 + 1261 % 1200 = 101 and y = 40 + 793 % 640 = 193.
        q->setPosition(static_cast<float>(40 + (i * 97) % 1200), static_cast<float>(40 + (i * 61) % 640));
        // Picks 50 of the 200. The picture is chosen by i % 4 as well, so the turning quads all
        // show the first one.
        if (i % 4 == 0) {
            q->setRotation(static_cast<float>(i * 7 % 360));
            turning.push_back(q);
        }
        if (i % 5 == 0) q->setOpacity(140);
        scene->addChild(q, i % 7);
    }
    for (int i = 0; i < 10; ++i) {
        Texture* t =
            TextureCache::getInstance()->renderText("Hole " + std::to_string(i + 1) + "  Par 4", "", 28);
        Quad* label = Quad::create(t);
        // Two rows of five: label 7 is at x = 150 + 2 * 240 = 630, y = 600 - 60 = 540.
        label->setPosition(static_cast<float>(150 + (i % 5) * 240), static_cast<float>(600 - (i / 5) * 60));
        label->setColor(Color3B(255, 230, 90));
        scene->addChild(label, 10);
    }
    // One frame outside the timed loop, so that the work of the scene's first frame is not
    // measured.
    d->mainLoop(1.0f / 60);

    for (auto _ : state) {
        for (Node* n : turning) n->setRotation(n->getRotation() + 2.f);
        d->mainLoop(1.0f / 60);
    }
    // Read before the purge, while the director still has the state of the last frame.
    state.counters["quads"] = static_cast<double>(d->getRenderer()->quadCount());
    d->purge();
    d->setGLView(nullptr);
    pics.clear();
    TextureCache::getInstance()->shutdown();
}
BENCHMARK(BM_SoftwareFrame200Sprites10Labels)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
