#pragma once
// Particle effects read from the game's effect files (JSON, under names like "effect/01.plist").
//
// File format: one JSON object, every field optional:
//   "texture": picture name, "maxParticles": int, "duration": seconds (-1 = forever),
//   "emissionRate": particles per second, "life", "lifeVar" (seconds),
//   "angle", "angleVar" (degrees, counter-clockwise from +x), "speed", "speedVar",
//   "gravity": [x, y], "startSize", "startSizeVar", "endSize", "endSizeVar" (diameters),
//   "startColor", "startColorVar", "endColor", "endColorVar": [r, g, b, a] in 0..1,
//   "posVar": [x, y], "startSpin", "startSpinVar", "endSpin", "endSpinVar" (degrees,
//   clockwise), "additive": bool.
// Particles live in the system's own space, so they follow the node when it moves. Each system
// draws from its own seeded generator: the same file and frames give the same picture.
#include <cstdint>
#include <string>
#include <vector>

#include "base/Types.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "scene/Node.h"

namespace eng {

struct ParticleConfig {
    std::string texture;  // empty: a soft round dot
    int maxParticles = 100;
    float duration = -1.f;
    float emissionRate = 10.f;
    float life = 1.f, lifeVar = 0.f;
    float angle = 90.f, angleVar = 0.f;
    float speed = 100.f, speedVar = 0.f;
    Vec2 gravity;
    float startSize = 16.f, startSizeVar = 0.f;
    float endSize = -1.f, endSizeVar = 0.f;  // endSize < 0: keep the start size
    Color4F startColor{1, 1, 1, 1}, startColorVar{0, 0, 0, 0};
    Color4F endColor{1, 1, 1, 0}, endColorVar{0, 0, 0, 0};
    Vec2 posVar;
    float startSpin = 0.f, startSpinVar = 0.f;
    float endSpin = 0.f, endSpinVar = 0.f;
    bool additive = false;

    // Reads the JSON text; false with a reason in `error` when it is not a JSON object.
    // Fields of the wrong type keep their defaults.
    static bool parse(const std::string& json, ParticleConfig& out, std::string* error = nullptr);
};

class ParticleSystem : public Node {
public:
    // Reads the effect file (resolved through FileUtils). Never null: a missing or invalid
    // file logs one line naming it and gives a system that emits nothing; a missing picture
    // logs one line and draws the placeholder.
    static ParticleSystem* create(const std::string& file);
    static ParticleSystem* createWithConfig(const ParticleConfig& config, const std::string& name = "");
    bool initWithConfig(const ParticleConfig& config, const std::string& name);
    std::string getTypeName() const override { return "ParticleSystem"; }
    std::string getDescriptionPicture() const override { return config_.texture; }

    // Removes the system from its parent once it has stopped and its last particle died.
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    // Stops emitting; particles alive finish their lives.
    void stopSystem();
    // Kills every particle and starts emitting again from time zero.
    void resetSystem();
    // Emitting (the duration has not run out and it was not stopped).
    bool isActive() const { return active_; }
    size_t getParticleCount() const { return particles_.size(); }
    const ParticleConfig& getConfig() const { return config_; }
    const std::string& getFile() const { return file_; }
    Texture* getTexture() const { return texture_.get(); }
    // Restarts the generator (the default seed is fixed).
    void setSeed(uint32_t seed) { rng_ = seed ? seed : 1u; }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const DrawState& state) override;

    struct Particle {
        Vec2 pos, vel;
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
    };
    const std::vector<Particle>& particles() const { return particles_; }

private:
    float random01();
    float randomMinus1To1() { return random01() * 2.f - 1.f; }
    void emit();
    ParticleConfig config_;
    std::string file_;
    RefPtr<Texture> texture_;
    std::vector<Particle> particles_;
    float elapsed_ = 0.f;
    float emitCounter_ = 0.f;
    bool active_ = true;
    bool autoRemove_ = false;
    uint32_t rng_ = 0x2545F491u;
};

}  // namespace eng
