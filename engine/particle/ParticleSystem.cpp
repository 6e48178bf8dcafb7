/*
 * Loads particle effects from JSON and simulates and draws them as textured quads. create() reads
 * and parses the file into a ParticleConfig, and initWithConfig() picks the texture; a file that
 * cannot be used still yields a system, one that emits nothing. Each update() emits new particles,
 * then ages and moves the live ones, and draw() turns each into a quad in the node's space. emit()
 * computes every rate of change at birth, so update() only has to add them up.
 */
#include "particle/ParticleSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "base/FileUtils.h"
#include "base/JsonNumbers.h"
#include "base/Log.h"
#include "render/Texture.h"

namespace eng {

namespace {

using nlohmann::json;

void readFloat(const json& j, const char* key, float& out) {
    auto it = j.find(key);
    if (it != j.end()) json_numbers::toFloat(*it, out);
}

void readVec2(const json& j, const char* key, Vec2& out) {
    auto it = j.find(key);
    float x = 0, y = 0;
    // Both components must be numbers, or out keeps its old value; a half-read vector is never
    // stored.
    if (it == j.end() || !it->is_array() || it->size() < 2 || !json_numbers::toFloat((*it)[0], x) ||
        !json_numbers::toFloat((*it)[1], y))
        return;
    out = Vec2(x, y);
}

void readColor(const json& j, const char* key, Color4F& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->size() < 3) return;
    // Starts from the current colour, so an array of three keeps the default alpha. Entries past
    // the fourth are ignored.
    float v[4] = {out.r, out.g, out.b, out.a};
    for (size_t i = 0; i < std::min<size_t>(4, it->size()); ++i) {
        json_numbers::toFloat((*it)[i], v[i]);
    }
    out = Color4F{v[0], v[1], v[2], v[3]};
}

float clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}

// A white dot fading out towards its rim, used when an effect names no picture.
Texture* softDot() {
    static const char* kKey = "<particle-dot>";
    TextureCache* cache = TextureCache::getInstance();
    // Built once and then found in the cache under this key, so effects without a picture share
    // one texture.
    if (Texture* t = cache->getTextureForKey(kKey)) return t;
    constexpr int kSize = 32;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return cache->getPlaceholder();
    for (int y = 0; y < kSize; ++y) {
        // Rows are found through pitch, since a surface may pad them beyond the width of its
        // pixels.
        auto* row =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch);
        for (int x = 0; x < kSize; ++x) {
            // Maps the pixel centre to -1..1: x = 0 gives -0.96875 and x = 31 gives 0.96875. Alpha
            // falls from nearly 1 beside the middle to 0 at distance 1, so the corners are clear.
            const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2.f - 1.f;
            const float dy = (static_cast<float>(y) + 0.5f) / kSize * 2.f - 1.f;
            const float a = clamp01(1.f - std::sqrt(dx * dx + dy * dy));
            row[x] = SDL_MapRGBA(s->format, 255, 255, 255, static_cast<Uint8>(std::lround(a * 255.f)));
        }
    }
    return cache->addTexture(kKey, Texture::createWithSurface(s, kKey));
}

}  // namespace

bool ParticleConfig::parse(const std::string& text, ParticleConfig& out, std::string* error) {
    // The false argument turns exceptions off; broken text comes back as a discarded value
    // instead.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        if (error) *error = j.is_discarded() ? "not valid JSON" : "not a JSON object";
        return false;
    }
    // Filled apart from out, which changes only on success. Keys that are absent keep the defaults
    // of ParticleConfig.
    ParticleConfig c;
    if (auto it = j.find("texture"); it != j.end() && it->is_string()) c.texture = it->get<std::string>();
    double most = 0;
    if (auto it = j.find("maxParticles"); it != j.end() && json_numbers::toDouble(*it, most))
        c.maxParticles = static_cast<int>(std::clamp(most, 0.0, 100000.0));
    readFloat(j, "duration", c.duration);
    readFloat(j, "emissionRate", c.emissionRate);
    readFloat(j, "life", c.life);
    readFloat(j, "lifeVar", c.lifeVar);
    readFloat(j, "angle", c.angle);
    readFloat(j, "angleVar", c.angleVar);
    readFloat(j, "speed", c.speed);
    readFloat(j, "speedVar", c.speedVar);
    readVec2(j, "gravity", c.gravity);
    readFloat(j, "startSize", c.startSize);
    readFloat(j, "startSizeVar", c.startSizeVar);
    readFloat(j, "endSize", c.endSize);
    readFloat(j, "endSizeVar", c.endSizeVar);
    readColor(j, "startColor", c.startColor);
    readColor(j, "startColorVar", c.startColorVar);
    readColor(j, "endColor", c.endColor);
    readColor(j, "endColorVar", c.endColorVar);
    readVec2(j, "posVar", c.posVar);
    readFloat(j, "startSpin", c.startSpin);
    readFloat(j, "startSpinVar", c.startSpinVar);
    readFloat(j, "endSpin", c.endSpin);
    readFloat(j, "endSpinVar", c.endSpinVar);
    if (auto it = j.find("additive"); it != j.end() && it->is_boolean()) c.additive = it->get<bool>();
    out = c;
    return true;
}

ParticleSystem* ParticleSystem::create(const std::string& file) {
    FileUtils* fu = FileUtils::getInstance();
    bool ok = false;
    const std::string path = fu->fullPathForFilename(file);
    std::string why = "not found";
    // With an empty path nothing is read, so ok stays false and why stays "not found".
    const std::string text = path.empty() ? std::string() : fu->getStringFromFile(path, &ok, &why);
    ParticleConfig config;
    std::string error;
    if (!ok) {
        ENG_LOGW("particle", "effect '%s'%s%s %s; it shows nothing", file.c_str(), path.empty() ? "" : " ",
                 path.empty() ? "" : ("(" + path + ")").c_str(), why.c_str());
        config.maxParticles = 0;
    } else if (text.empty()) {
        ENG_LOGW("particle", "effect '%s' (%s) is empty; it shows nothing", file.c_str(), path.c_str());
        config.maxParticles = 0;
    } else if (!ParticleConfig::parse(text, config, &error)) {
        ENG_LOGW("particle", "effect '%s' (%s) is %s; it shows nothing", file.c_str(), path.c_str(),
                 error.c_str());
        config = ParticleConfig();
        config.maxParticles = 0;
    }
    ParticleSystem* ps = createWithConfig(config, file);
    // An effect that can hold no particles starts inactive, so update() does not ask for redraws
    // on its behalf.
    if (config.maxParticles == 0) ps->active_ = false;
    return ps;
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config, const std::string& name) {
    auto* ps = new ParticleSystem();
    ps->initWithConfig(config, name);
    ps->autorelease();
    return ps;
}

bool ParticleSystem::initWithConfig(const ParticleConfig& config, const std::string& name) {
    config_ = config;
    file_ = name;
    // Limits the memory taken up front; an effect with a higher maximum lets the vector grow as it
    // fills.
    particles_.reserve(static_cast<size_t>(std::min(config_.maxParticles, 4096)));
    TextureCache* cache = TextureCache::getInstance();
    if (config_.texture.empty()) {
        texture_ = softDot();
    } else {
        Texture* tex = cache->getImageIfLoads(config_.texture);
        // Effect files may name their picture next to themselves.
        const size_t slash = name.find_last_of('/');
        // For the effect "fx/smoke.json" naming "dot.png", "dot.png" is tried first and then
        // "fx/dot.png".
        if (!tex && slash != std::string::npos)
            tex = cache->getImageIfLoads(name.substr(0, slash + 1) + config_.texture);
        if (!tex) {
            ENG_LOGW("particle", "effect '%s': picture '%s' not found; showing the placeholder",
                     name.empty() ? "<config>" : name.c_str(), config_.texture.c_str());
            tex = cache->getPlaceholder();
        }
        texture_ = tex;
    }
    return true;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate(true);  // again after a cleanup took it away; asks for frames while it shows
}

float ParticleSystem::random01() {
    // xorshift32: small, fast and the same on every platform.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result is at least 0 and always below 1.
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

// Ends emission only; live particles play out their remaining life in update(). Clearing the
// counter drops any fraction of a particle still owed.
void ParticleSystem::stopSystem() {
    active_ = false;
    emitCounter_ = 0.f;
}

void ParticleSystem::resetSystem() {
    particles_.clear();
    elapsed_ = 0.f;
    emitCounter_ = 0.f;
    active_ = config_.maxParticles > 0;
}

// Each value is its base plus its variance times a random factor, so life 2 with lifeVar 0.5 gives
// 1.5 to 2.5 seconds. The draws share one random sequence, so adding or moving one changes the
// effects that follow.
void ParticleSystem::emit() {
    const ParticleConfig& c = config_;
    Particle p;
    p.timeToLive = std::max(0.f, c.life + c.lifeVar * randomMinus1To1());
    p.pos = Vec2(c.posVar.x * randomMinus1To1(), c.posVar.y * randomMinus1To1());
    // Degrees to radians, with 0 along +x and 90 along +y.
    const float angle = (c.angle + c.angleVar * randomMinus1To1()) * 3.14159265358979f / 180.f;
    const float speed = c.speed + c.speedVar * randomMinus1To1();
    p.vel = Vec2(std::cos(angle) * speed, std::sin(angle) * speed);
    // Turns a total change into a change per second. A life of zero gets rate 0 instead of a
    // division by zero; update() removes such a particle in its next ageing pass.
    const float inv = p.timeToLive > 0.f ? 1.f / p.timeToLive : 0.f;

    p.size = std::max(0.f, c.startSize + c.startSizeVar * randomMinus1To1());
    const float endSize =
        c.endSize < 0.f ? p.size : std::max(0.f, c.endSize + c.endSizeVar * randomMinus1To1());
    p.deltaSize = (endSize - p.size) * inv;

    auto vary = [this](const Color4F& base, const Color4F& var) {
        return Color4F{
            clamp01(base.r + var.r * randomMinus1To1()), clamp01(base.g + var.g * randomMinus1To1()),
            clamp01(base.b + var.b * randomMinus1To1()), clamp01(base.a + var.a * randomMinus1To1())};
    };
    // Both ends are clamped, so the colour moves between two valid values: alpha 1 to 0 over 2 s
    // changes by -0.5 per second.
    p.color = vary(c.startColor, c.startColorVar);
    const Color4F end = vary(c.endColor, c.endColorVar);
    p.deltaColor = Color4F{(end.r - p.color.r) * inv, (end.g - p.color.g) * inv, (end.b - p.color.b) * inv,
                           (end.a - p.color.a) * inv};

    p.rotation = c.startSpin + c.startSpinVar * randomMinus1To1();
    const float endSpin = c.endSpin + c.endSpinVar * randomMinus1To1();
    p.deltaRotation = (endSpin - p.rotation) * inv;
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    const size_t cap = static_cast<size_t>(std::max(config_.maxParticles, 0));
    // Asked before ageing, so the frame in which the last particle dies is still redrawn and
    // clears it from the screen.
    if (active_ || !particles_.empty()) redraw::request();
    if (active_) {
        if (config_.emissionRate > 0.f && particles_.size() < cap) {
            // Fractions carry over between frames: rate 50 with dt 0.05 adds 2.5, which emits two
            // particles and leaves 0.5. While the system is full nothing is added.
            emitCounter_ += dt * config_.emissionRate;
            while (emitCounter_ >= 1.f && particles_.size() < cap) {
                emit();
                emitCounter_ -= 1.f;
            }
        }
        elapsed_ += dt;
        // A negative duration emits without end. A duration of 0 emits in a single update and then
        // stops.
        if (config_.duration >= 0.f && elapsed_ >= config_.duration) stopSystem();
    }
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.f) {
            // The last particle fills the gap, which avoids shifting the rest but changes their
            // order. i stays put so that the moved particle is aged too; p must not be used after
            // pop_back().
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        // Velocity changes before position, so gravity acts within the same step: -100 with dt 0.1
        // adds -10 to the velocity and -1 to the position.
        p.vel += config_.gravity * dt;
        p.pos += p.vel * dt;
        p.color.r = clamp01(p.color.r + p.deltaColor.r * dt);
        p.color.g = clamp01(p.color.g + p.deltaColor.g * dt);
        p.color.b = clamp01(p.color.b + p.deltaColor.b * dt);
        p.color.a = clamp01(p.color.a + p.deltaColor.a * dt);
        p.size = std::max(0.f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
    // Kept last, because leaving the parent may drop the last reference to this system.
    if (autoRemove_ && !active_ && particles_.empty() && getParent()) removeFromParent();
}

void ParticleSystem::draw(Renderer& renderer, const DrawState& state) {
    if (particles_.empty() || !texture_) return;
    Texture* tex = texture_.get();
    const Size content = tex->getContentSize();
    const Rect src(0, 0, content.width, content.height);
    const BlendMode blend = config_.additive ? BlendMode::Additive : BlendMode::Alpha;
    const float opacity = static_cast<float>(state.opacity) / 255.f;
    for (const Particle& p : particles_) {
        const float h = p.size * 0.5f;
        if (h <= 0.f) continue;
        // The offset is set after the rotation, so a particle turns about its own centre and not
        // about the node's origin.
        AffineTransform local = AffineTransform::rotate(p.rotation);
        local.tx = p.pos.x;
        local.ty = p.pos.y;
        const AffineTransform t = state.transform * local;
        // Half the size on each side of the centre: size 10 gives corners at -5 and 5. The quad is
        // square whatever the shape of the picture.
        const Vec2 corners[4] = {t.apply({-h, -h}), t.apply({h, -h}), t.apply({h, h}), t.apply({-h, h})};
        // Particle channels lie in 0..1 and scale the node's colour: 0.5 of 255 gives 128. Alpha
        // 0.5 under a node opacity of 128 gives 64.
        const Color4B tint(static_cast<uint8_t>(std::lround(p.color.r * state.color.r)),
                           static_cast<uint8_t>(std::lround(p.color.g * state.color.g)),
                           static_cast<uint8_t>(std::lround(p.color.b * state.color.b)),
                           static_cast<uint8_t>(std::lround(p.color.a * opacity * 255.f)));
        renderer.drawQuad(tex, src, corners, tint, blend);
    }
}

}  // namespace eng
