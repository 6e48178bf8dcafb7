/*
 * Runs particle systems on the director's frame clock and checks how many particles live, where
 * they are and what they look like. Frames last 1/60 s, so the expected counts follow from
 * emission rate, life and duration. Systems are built either from a config in code or from JSON
 * text in a .plist file, and both kinds must be added to the scene before they advance. Most
 * checks need no view; one is attached where drawing itself matters.
 */
#include "RenderFixture.h"
#include "particle/ParticleSystem.h"
#include "render/OffscreenView.h"

using namespace eng;

namespace {

using ParticleTest = rt::RenderTest;

// Emits 20 particles a second for 0.5 s, each living 0.25 s, so the effect is over after about
// 0.75 s, or 45 frames.
ParticleConfig burst() {
    ParticleConfig c;
    c.maxParticles = 100;
    c.duration = 0.5f;
    c.emissionRate = 20;
    c.life = 0.25f;
    c.speed = 50;
    c.angleVar = 180;
    c.posVar = Vec2(10, 10);
    return c;
}

}  // namespace

TEST_F(ParticleTest, LivesOnTheVirtualClockAndRemovesItselfWhenDone) {
    // The system takes itself off the scene when done, and this reference keeps it valid for the
    // checks that follow.
    RefPtr<ParticleSystem> ps = ParticleSystem::createWithConfig(burst());
    ps->setAutoRemoveOnFinish(true);
    scene->addChild(ps.get());
    frames(6);  // 0.1 s: two particles
    EXPECT_EQ(ps->getParticleCount(), 2u);
    frames(18);  // 0.4 s: steady state of rate x life
    // The steady count is 20 * 0.25 = 5. The margin of 1 allows for births and deaths falling on
    // the same frame.
    EXPECT_NEAR(static_cast<double>(ps->getParticleCount()), 5.0, 1.0);
    EXPECT_TRUE(ps->isActive());
    frames(7);  // past 0.5 s: no more emission
    EXPECT_FALSE(ps->isActive());
    EXPECT_GT(ps->getParticleCount(), 0u);
    EXPECT_EQ(ps->getParent(), scene);
    // That makes 47 frames, about 0.78 s, beyond the 0.75 s at which the last particle can expire.
    frames(16);  // the last particle is older than its life
    EXPECT_EQ(ps->getParticleCount(), 0u);
    EXPECT_EQ(ps->getParent(), nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ParticleTest, StaysWhenNotAskedToRemoveItselfAndRestartsOnReset) {
    ParticleSystem* ps = ParticleSystem::createWithConfig(burst());
    scene->addChild(ps);
    // One second outlasts the burst, yet the system keeps its parent because auto-removal was not
    // requested.
    frames(60);
    EXPECT_EQ(ps->getParticleCount(), 0u);
    EXPECT_EQ(ps->getParent(), scene);
    ps->resetSystem();
    EXPECT_TRUE(ps->isActive());
    frames(12);
    EXPECT_GT(ps->getParticleCount(), 0u);
    ps->stopSystem();
    const size_t left = ps->getParticleCount();
    frames(3);
    // A stopped system emits nothing more but lets living particles run out, so the count can fall
    // and not rise.
    EXPECT_LE(ps->getParticleCount(), left);
    frames(30);
    EXPECT_EQ(ps->getParticleCount(), 0u);
}

TEST_F(ParticleTest, ForeverSystemKeepsAtMostItsMaximum) {
    ParticleConfig c;
    c.maxParticles = 10;
    c.emissionRate = 1000;
    c.life = 5;
    ParticleSystem* ps = ParticleSystem::createWithConfig(c);
    scene->addChild(ps);
    frames(120);
    // Two seconds at 1000 a second would give 2000 particles, and with a life of 5 s none has
    // expired, so only the cap holds the count at 10.
    EXPECT_EQ(ps->getParticleCount(), 10u);
    EXPECT_TRUE(ps->isActive());
}

TEST_F(ParticleTest, SameConfigGivesTheSameParticlesAndMotionFollowsTheConfig) {
    ParticleConfig c = burst();
    c.duration = -1;
    c.life = 2;
    c.lifeVar = 0.5f;
    c.gravity = Vec2(0, -100);
    ParticleSystem* a = ParticleSystem::createWithConfig(c);
    ParticleSystem* b = ParticleSystem::createWithConfig(c);
    ParticleSystem* other = ParticleSystem::createWithConfig(c);
    // Systems start from the same seed unless told otherwise, which makes a and b match. The seed
    // is changed before the first frame so that it governs the first particles too.
    other->setSeed(99);
    for (Node* n : {static_cast<Node*>(a), static_cast<Node*>(b), static_cast<Node*>(other)})
        scene->addChild(n);
    frames(30);
    ASSERT_EQ(a->getParticleCount(), b->getParticleCount());
    bool differs = false;
    // The index is also used on other. Its count matches because emission is equal and no particle
    // dies within 0.5 s, the shortest life being 2 - 0.5 = 1.5 s.
    for (size_t i = 0; i < a->getParticleCount(); ++i) {
        EXPECT_EQ(a->particles()[i].pos, b->particles()[i].pos);
        differs = differs || !(a->particles()[i].pos == other->particles()[i].pos);
    }
    EXPECT_TRUE(differs);

    // A single particle fired to the right at 100 units/s, no spread, shrinking and fading.
    ParticleConfig one;
    one.maxParticles = 1;
    // The high rate makes the single particle appear in the first frame, so its age is close to
    // the time run.
    one.emissionRate = 1000;
    one.angle = 0;
    one.speed = 100;
    one.life = 2;
    one.startSize = 40;
    one.endSize = 0;
    one.startColor = Color4F{1, 0, 0, 1};
    one.endColor = Color4F{0, 0, 1, 0};
    ParticleSystem* shot = ParticleSystem::createWithConfig(one);
    scene->addChild(shot);
    frames(60);  // one second
    ASSERT_EQ(shot->getParticleCount(), 1u);
    const auto& p = shot->particles()[0];
    // One frame is worth 100 / 60, about 1.7 units, so a tolerance of 2 allows for the frame in
    // which it was born.
    EXPECT_NEAR(p.pos.x, 100, 2);
    EXPECT_NEAR(p.pos.y, 0, 1e-3);
    // Halfway through its 2 s life the size has gone from 40 to 20, and red, blue and alpha have
    // each reached 0.5.
    EXPECT_NEAR(p.size, 20, 0.5);
    EXPECT_NEAR(p.color.r, 0.5, 0.02);
    EXPECT_NEAR(p.color.b, 0.5, 0.02);
    EXPECT_NEAR(p.color.a, 0.5, 0.02);
}

TEST_F(ParticleTest, FileIsReadWithDefaultsAndItsPictureNextToIt) {
    writePNG("effect/spark.png", rt::makeSurface(8, 8, [](int, int) { return rt::Px{255, 255, 255, 255}; }));
    // The texture name is resolved against the folder of this file, giving effect/spark.png. The
    // unknown field and the speed of the wrong type are passed over without a log line.
    writeFile("effect/01.plist", R"({"texture": "spark.png", "maxParticles": 7, "duration": 0.3,
        "emissionRate": 50, "gravity": [0, -10], "startColor": [1, 0.5, 0, 1], "additive": true,
        "unknownField": "ignored", "speed": "not a number"})");
    ParticleSystem* ps = ParticleSystem::create("effect/01.plist");
    ASSERT_NE(ps, nullptr);
    const ParticleConfig& c = ps->getConfig();
    EXPECT_EQ(c.maxParticles, 7);
    EXPECT_FLOAT_EQ(c.duration, 0.3f);
    EXPECT_EQ(c.gravity, Vec2(0, -10));
    EXPECT_FLOAT_EQ(c.startColor.g, 0.5f);
    EXPECT_TRUE(c.additive);
    EXPECT_FLOAT_EQ(c.speed, ParticleConfig().speed);
    EXPECT_FLOAT_EQ(c.life, ParticleConfig().life);
    ASSERT_NE(ps->getTexture(), nullptr);
    // A missing picture also gives a non-null texture, so the placeholder flag and the width show
    // that the real one was loaded.
    EXPECT_FALSE(ps->getTexture()->isPlaceholder());
    EXPECT_EQ(ps->getTexture()->getPixelsWide(), 8);
    EXPECT_EQ(Log::recent().find("effect/01.plist"), std::string::npos) << Log::recent();

    // Numbers beyond what the fields hold: the count is capped, the others keep their defaults.
    writeFile("effect/huge.plist", R"({"maxParticles": 4966666666666666666666666666666666666666666666666666,
        "life": 1e300, "gravity": [1e39, 0], "startColor": [1e300, 0.5, 0, 1]})");
    // 1e39 already exceeds the largest float, about 3.4e38. Colours are checked per component: the
    // bad red falls back while green keeps its 0.5.
    ParticleSystem* huge = ParticleSystem::create("effect/huge.plist");
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(huge->getConfig().maxParticles, 100000);
    EXPECT_FLOAT_EQ(huge->getConfig().life, ParticleConfig().life);
    EXPECT_EQ(huge->getConfig().gravity, ParticleConfig().gravity);
    EXPECT_FLOAT_EQ(huge->getConfig().startColor.r, ParticleConfig().startColor.r);
    EXPECT_FLOAT_EQ(huge->getConfig().startColor.g, 0.5f);
}

TEST_F(ParticleTest, BrokenFilesLogOnceAndTheGameGoesOn) {
    writeFile("effect/bad.plist", "{\"maxParticles\": 5,");
    writeFile("effect/list.plist", "[1, 2, 3]");
    writeFile("effect/nopic.plist", R"({"texture": "Pic/missing_spark.png", "emissionRate": 30})");
    // With a view attached the frames are drawn as well as updated, so a message repeated on each
    // draw would show up in the count.
    Director::getInstance()->setGLView(OffscreenView::create(320, 180));

    struct Case {
        std::string file;
        bool emits;
    };
    for (const Case& c : {Case{"effect/bad.plist", false}, Case{"effect/list.plist", false},
                          Case{"effect/absent.plist", false}, Case{"effect/nopic.plist", true}}) {
        SCOPED_TRACE(c.file);
        Log::clearRecent();
        ParticleSystem* ps = ParticleSystem::create(c.file);
        // Even an unreadable or absent file yields a system, one that emits nothing, so callers
        // can add it to a scene as usual.
        ASSERT_NE(ps, nullptr);
        ps->setPosition(160, 90);
        scene->addChild(ps);
        frames(20);  // updated and drawn
        EXPECT_EQ(rt::linesMentioning(Log::recent(), c.file), 1u) << Log::recent();
        // Only the last row is a valid description: 30 a second over 20 frames is about 10
        // particles, drawn with the placeholder.
        EXPECT_EQ(ps->getParticleCount() > 0, c.emits);
        if (c.emits) {
            EXPECT_TRUE(ps->getTexture()->isPlaceholder());
            EXPECT_EQ(rt::linesMentioning(Log::recent(), "Pic/missing_spark.png"), 1u) << Log::recent();
        }
    }
}

TEST_F(ParticleTest, DrawsAdditiveParticlesWhereTheNodeIs) {
    // Design and view are both 100 x 100, so one unit is one pixel and y 70 becomes row 30.
    Director::getInstance()->setDesignResolutionSize(100, 100, ResolutionPolicy::ShowAll);
    Director::getInstance()->setGLView(OffscreenView::create(100, 100));
    ParticleConfig c;
    c.maxParticles = 2;
    c.emissionRate = 1000;
    c.speed = 0;
    c.life = 10;
    c.startSize = 20;
    c.startColor = Color4F{0.4f, 0, 0, 1};
    // Equal start and end colours stop the dots from fading, so brightness does not depend on age.
    c.endColor = c.startColor;
    c.additive = true;
    ParticleSystem* ps = ParticleSystem::createWithConfig(c);
    ps->setPosition(70, 70);  // pixel (70, 30)
    scene->addChild(ps);
    frames(2);
    ASSERT_EQ(ps->getParticleCount(), 2u);
    rt::Frame f(*Director::getInstance()->getRenderer());
    // Two soft dots on top of each other add up at their centre; far away stays black.
    EXPECT_GT(f.at(70, 30).r, 130);
    EXPECT_EQ(f.at(70, 30).g, 0);
    EXPECT_EQ(f.at(20, 80).r, 0);
}
