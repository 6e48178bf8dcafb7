// Particle effects in the engine's JSON particle format, and the pictures they use.
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "Art.h"

namespace artgen {
namespace {

using nlohmann::ordered_json;

// One particle effect as plain data, which toJson turns into the text that a queued job writes to
// disk. The effects below fill it by position, so a field added or moved here shifts their values
// without a warning wherever the types still fit. Each Var field belongs to the value named before
// it. The texture is a path relative to the output root and has to match one of the pictures
// queued in addParticleJobs.
struct Emitter {
    std::string texture;
    int maxParticles;
    double duration, emissionRate, life, lifeVar, angle, angleVar, speed, speedVar;
    double gravity[2];
    double startSize, startSizeVar, endSize, endSizeVar;
    double startColor[4], startColorVar[4], endColor[4], endColorVar[4];
    double posVar[2];
    double startSpin, startSpinVar, endSpin, endSpinVar;
    bool additive;
};

// The ordered JSON type keeps keys in the order they are added, where the default one sorts them,
// so the files follow the struct and stay easy to compare. A field new to Emitter reaches the
// files only if it is added here too.
ordered_json toJson(const Emitter& e) {
    // A pointer carries no length, so n must equal the size of the array passed.
    auto arr = [](const double* v, int n) {
        ordered_json a = ordered_json::array();
        for (int i = 0; i < n; ++i) a.push_back(v[i]);
        return a;
    };
    ordered_json j;
    j["texture"] = e.texture;
    j["maxParticles"] = e.maxParticles;
    j["duration"] = e.duration;
    j["emissionRate"] = e.emissionRate;
    j["life"] = e.life;
    j["lifeVar"] = e.lifeVar;
    j["angle"] = e.angle;
    j["angleVar"] = e.angleVar;
    j["speed"] = e.speed;
    j["speedVar"] = e.speedVar;
    j["gravity"] = arr(e.gravity, 2);
    j["startSize"] = e.startSize;
    j["startSizeVar"] = e.startSizeVar;
    j["endSize"] = e.endSize;
    j["endSizeVar"] = e.endSizeVar;
    j["startColor"] = arr(e.startColor, 4);
    j["startColorVar"] = arr(e.startColorVar, 4);
    j["endColor"] = arr(e.endColor, 4);
    j["endColorVar"] = arr(e.endColorVar, 4);
    j["posVar"] = arr(e.posVar, 2);
    j["startSpin"] = e.startSpin;
    j["startSpinVar"] = e.startSpinVar;
    j["endSpin"] = e.endSpin;
    j["endSpinVar"] = e.endSpinVar;
    j["additive"] = e.additive;
    return j;
}

// The folder is made first because ofstream does not create one. Binary mode keeps line ends the
// same on every platform. A failed open also makes the write fail, so the single test afterwards
// covers both.
void writeText(const std::string& path, const std::string& text) {
    ensureParent(path);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
    if (!f) throw std::runtime_error("cannot write " + path);
}

// White pictures: the emitter colours tint them.
void softDot(cairo_t* cr, int w, int h) {
    // Opacity falls to nothing at half the width, so the dot has no visible edge at the border of
    // a square picture.
    radialGradient(cr, w / 2.0, h / 2.0, w / 2.0, hex(0xFFFFFF, 1), hex(0xFFFFFF, 0));
    cairo_paint(cr);
}

// The faint glow goes down first and the solid star over it, so the star keeps its full white.
void sparkStar(cairo_t* cr, int w, int h) {
    radialGradient(cr, w / 2.0, h / 2.0, w / 2.0, hex(0xFFFFFF, 0.6), hex(0xFFFFFF, 0));
    cairo_paint(cr);
    starPath(cr, w / 2.0, h / 2.0, w * 0.48, 0.22, 4);
    setColor(cr, hex(0xFFFFFF));
    cairo_fill(cr);
}

// At 32 wide the radius is 14.72, so even moved down by 1 the flake stays inside the 16 units
// below the centre. Its gold comes from the burst's colours.
void goldFlake(cairo_t* cr, int w, int h) {
    starPath(cr, w / 2.0, h / 2.0 + 1, w * 0.46, 0.45, 5);
    setColor(cr, hex(0xFFFFFF));
    cairo_fill(cr);
}

}  // namespace

// Only queues work: nothing is drawn or written until a job is called with the output root.
void addParticleJobs(std::vector<Job>& jobs) {
    const std::pair<const char*, void (*)(cairo_t*, int, int)> textures[] = {
        {"Pic/Effect/particle_dot.png", softDot},
        {"Pic/Effect/particle_star.png", sparkStar},
        {"Pic/Effect/particle_flake.png", goldFlake},
    };
    for (const auto& [rel, draw] : textures) {
        // The jobs run after this loop has ended, so they hold their own copies. Plain variables
        // are needed as well, because before C++20 the language does not let a lambda capture a
        // structured binding.
        std::string r = rel;
        auto d = draw;
        jobs.push_back({r, [r, d](const std::string& root) {
                            Canvas c(32, 32);
                            d(c.cr(), 32, 32);
                            c.writePng(root + r);
                        }});
    }
    // 01: sparkle where a club lands; 11: the ball's trail; 99: gold burst of a gift.
    const Emitter sparkle{"Pic/Effect/particle_star.png",
                          60,
                          0.4,
                          120,
                          0.7,
                          0.25,
                          90,
                          180,
                          120,
                          50,
                          {0, -120},
                          26,
                          10,
                          6,
                          4,
                          {1, 0.95, 0.6, 1},
                          {0, 0.05, 0.2, 0},
                          {1, 0.8, 0.3, 0},
                          {0, 0.1, 0.1, 0},
                          {30, 30},
                          0,
                          90,
                          180,
                          90,
                          true};
    // The only effect with a duration of -1 in place of a positive length. A rate of 60 with a
    // life of at most 0.6 + 0.15 keeps about 45 particles alive, well below the limit of 80.
    // Without gravity or spin, they just shrink from 22 to 4 and fade out.
    const Emitter trail{"Pic/Effect/particle_dot.png",
                        80,
                        -1,
                        60,
                        0.6,
                        0.15,
                        270,
                        12,
                        30,
                        10,
                        {0, 0},
                        22,
                        4,
                        4,
                        2,
                        {1, 1, 0.85, 0.9},
                        {0, 0, 0.1, 0.1},
                        {1, 0.75, 0.2, 0},
                        {0, 0.1, 0.1, 0},
                        {4, 4},
                        0,
                        0,
                        0,
                        0,
                        true};
    // A rate of 400 over 0.3 gives 120 particles, exactly the limit, so change these three values
    // together. Flakes end at an alpha around 0.2 rather than 0, and this is the one effect that
    // is not additive.
    const Emitter burst{"Pic/Effect/particle_flake.png",
                        120,
                        0.3,
                        400,
                        1.2,
                        0.4,
                        90,
                        180,
                        260,
                        90,
                        {0, -380},
                        22,
                        8,
                        10,
                        4,
                        {1, 0.85, 0.25, 1},
                        {0, 0.1, 0.1, 0},
                        {1, 0.65, 0.1, 0.2},
                        {0, 0.1, 0.05, 0.1},
                        {10, 10},
                        0,
                        180,
                        360,
                        180,
                        false};
    // The names end in .plist, but the content is JSON.
    const std::pair<const char*, Emitter> effects[] = {
        {"effect/01.plist", sparkle}, {"effect/11.plist", trail}, {"effect/99.plist", burst}};
    for (const auto& [rel, e] : effects) {
        std::string r = rel;
        // The text is built now, so the job carries a finished string and needs no Emitter. dump
        // adds no final line end, hence the extra one.
        std::string text = toJson(e).dump(2) + "\n";
        jobs.push_back({r, [r, text](const std::string& root) { writeText(root + r, text); }});
    }
}

}  // namespace artgen
