// Particle files: any text parses or is refused, and the system it configures runs and draws
// for a second of frames with values inside their ranges.
#include "../FuzzSupport.h"
#include "Drawing.h"
#include "base/FileUtils.h"
#include "base/Ref.h"
#include "particle/ParticleSystem.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    eng::FileUtils::getInstance()->setResourceRoots({fuzz::scratch().string()});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(fuzz::bytes(data, size));
    eng::ParticleConfig config;
    if (!eng::ParticleConfig::parse(text, config)) return 0;
    fuzz::require(config.maxParticles >= 0 && config.maxParticles <= 100000);
    {
        eng::RefPtr<eng::ParticleSystem> ps(eng::ParticleSystem::createWithConfig(config, "fuzz"));
        ps->setPosition(640, 360);
        for (int i = 0; i < 60; ++i) {
            ps->update(1.f / 60);
            if (i % 20 == 0) fuzz::draw(ps.get());
        }
    }
    eng::AutoreleasePool::instance().drain();
    return 0;
}
