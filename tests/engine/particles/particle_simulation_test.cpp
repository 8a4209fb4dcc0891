#include "engine/particles/particle_simulation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60;

ParticleDefinition loaded(const char* name) {
    std::unique_ptr<ParticleDefinition> d =
        ParticleDefinition::load(std::string("particles/fixtures/") + name);
    EXPECT_TRUE(d) << name;
    return d ? *d : ParticleDefinition();
}

void step(ParticleSimulation& s, Random& random, int frames, Vec2 emitter = Vec2()) {
    for (int i = 0; i < frames; ++i)
        s.update(kFrame, emitter, random);
}

// The gravity fixture: 5 births a second for 1 s; each flies right at 100 points per
// second, falls at 50 points per second squared and lives 2 s, red to transparent blue.
TEST(ParticleSimulation, GravityModeEmitsMovesAndEndsAsItsParametersSay) {
    Random random(1);
    ParticleSimulation s(loaded("gravity.plist"));
    EXPECT_FLOAT_EQ(s.getEmissionRate(), 5);

    step(s, random, 11);
    EXPECT_EQ(s.getParticleCount(), 0u);
    step(s, random, 1);  // 0.2 s: the first birth
    ASSERT_EQ(s.getParticleCount(), 1u);

    step(s, random, 47);
    EXPECT_TRUE(s.isActive());
    step(s, random, 1);  // 1.0 s: the fifth birth, and the duration is over
    EXPECT_EQ(s.getParticleCount(), 5u);
    EXPECT_FALSE(s.isActive());
    step(s, random, 1);
    EXPECT_EQ(s.getParticleCount(), 5u);

    // The first particle has lived 50 frames: 100 t to the right, 25 t^2 down.
    const Particle* first = nullptr;
    for (const Particle& p : s.getParticles())
        if (!first || p.timeToLive < first->timeToLive) first = &p;
    float t = 50 * kFrame;
    EXPECT_NEAR(first->position.x, 100 * t, 0.01f);
    EXPECT_NEAR(first->position.y, -25 * t * t, 0.5f);
    EXPECT_NEAR(first->timeToLive, 2 - t, 1e-4f);
    // A third of its life gone: a third of the way from red to transparent blue.
    EXPECT_NEAR(first->color.r, 1 - t / 2, 1e-3f);
    EXPECT_NEAR(first->color.b, t / 2, 1e-3f);
    EXPECT_NEAR(first->color.a, 1 - t / 2, 1e-3f);
    EXPECT_FLOAT_EQ(first->size, 10);  // the end size is "same as start"

    // The last birth was at 1 s; it dies at 3 s, and then the system is finished.
    step(s, random, 118);  // 2.98 s
    EXPECT_EQ(s.getParticleCount(), 1u);
    EXPECT_FALSE(s.isFinished());
    step(s, random, 2);
    EXPECT_EQ(s.getParticleCount(), 0u);
    EXPECT_TRUE(s.isFinished());
}

// The radius fixture: 4 births a second for 0.5 s; each starts 50 points out at 0
// degrees, turns 90 degrees a second and closes in to 10 points over its 1 s life.
TEST(ParticleSimulation, RadiusModeCirclesInwardAsItsParametersSay) {
    Random random(1);
    ParticleSimulation s(loaded("radius.plist"));
    step(s, random, 15);  // 0.25 s: the first birth
    ASSERT_EQ(s.getParticleCount(), 1u);
    step(s, random, 30);  // it has lived 0.5 s
    ASSERT_EQ(s.getParticleCount(), 2u);
    const Particle* first = &s.getParticles()[0];
    if (s.getParticles()[1].timeToLive < first->timeToLive) first = &s.getParticles()[1];
    float t = 31 * kFrame;
    float radius = 50 - 40 * t, angle = degreesToRadians(90 * t);
    EXPECT_NEAR(first->radius, radius, 0.01f);
    EXPECT_NEAR(first->position.x, radius * std::cos(angle), 0.01f);
    EXPECT_NEAR(first->position.y, radius * std::sin(angle), 0.01f);
    EXPECT_FALSE(s.isActive());  // 0.75 s is past the 0.5 s duration
    step(s, random, 60);
    EXPECT_TRUE(s.isFinished());
}

TEST(ParticleSimulation, TheSameSeedGivesTheSameParticlesAndVariancesStayInRange) {
    ParticleDefinition d = loaded("varied.plist");
    auto run = [&](uint64_t seed) {
        Random random(seed);
        ParticleSimulation s(d);
        step(s, random, 30);
        return s.getParticles();
    };
    std::vector<Particle> a = run(5), b = run(5), c = run(6);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].size, b[i].size);
    }
    EXPECT_NE(a[0].position, c[0].position);

    // Fresh births, before any motion: every value within its variance.
    Random random(9);
    ParticleDefinition still = d;
    still.gravity.gravity = Vec2();
    still.gravity.speed = 0;
    still.gravity.speedVariance = 0;
    still.gravity.radialAcceleration = still.gravity.radialAccelerationVariance = 0;
    still.gravity.tangentialAcceleration = still.gravity.tangentialAccelerationVariance = 0;
    ParticleSimulation fresh(still);
    for (int i = 0; i < 100; ++i) {
        fresh.update(0.005f, Vec2(), random);
        for (const Particle& p : fresh.getParticles()) {
            EXPECT_LE(std::fabs(p.position.x), 10.0f);
            EXPECT_LE(std::fabs(p.position.y), 4.0f);
            EXPECT_LE(p.timeToLive, 1.5f);
        }
    }
    Random r2(9);
    ParticleSimulation moving(d);
    moving.update(0.05f, Vec2(), r2);
    for (const Particle& p : moving.getParticles()) {
        float speed = p.direction.length();
        EXPECT_GE(speed, 60 - 1) << "speed 80 +/- 20";
        EXPECT_LE(speed, 100 + 1);
        float degrees = radiansToDegrees(std::atan2(p.direction.y, p.direction.x));
        EXPECT_GE(degrees, 60 - 3) << "angle 90 +/- 30";
        EXPECT_LE(degrees, 120 + 3);
        EXPECT_GE(p.size, 8 - 1);
        EXPECT_LE(p.size, 16 + 1);
        EXPECT_GE(p.color.g, 0);
        EXPECT_LE(p.color.g, 0.25f + 1e-3f);
    }
}

TEST(ParticleSimulation, ParticlesKeepTheEmitterPositionOfTheirBirth) {
    Random random(1);
    ParticleSimulation s(loaded("gravity.plist"));
    step(s, random, 12, Vec2(100, 0));
    step(s, random, 12, Vec2(300, 50));
    ASSERT_EQ(s.getParticleCount(), 2u);
    std::vector<Vec2> starts{s.getParticles()[0].startPosition, s.getParticles()[1].startPosition};
    EXPECT_EQ(starts, (std::vector<Vec2>{Vec2(100, 0), Vec2(300, 50)}));
}

TEST(ParticleSimulation, StopResetDurationAndTheMaximum) {
    Random random(1);
    ParticleDefinition d = loaded("gravity.plist");
    ParticleSimulation s(d);
    step(s, random, 30);
    ASSERT_EQ(s.getParticleCount(), 2u);
    s.stopSystem();
    EXPECT_FALSE(s.isActive());
    step(s, random, 30);
    EXPECT_EQ(s.getParticleCount(), 2u) << "no births after a stop; the live ones go on";

    s.resetSystem();
    EXPECT_TRUE(s.isActive());
    EXPECT_EQ(s.getParticleCount(), 0u);
    EXPECT_EQ(s.getElapsed(), 0);

    // Endless: it never stops by itself; the maximum caps the live count.
    s.setDuration(ParticleDefinition::kEndless);
    s.setEmissionRate(600);
    step(s, random, 600);
    EXPECT_TRUE(s.isActive());
    EXPECT_EQ(s.getParticleCount(), 10u);
    s.setTotalParticles(3);
    EXPECT_EQ(s.getParticleCount(), 3u);

    // A new duration takes effect from the elapsed time.
    s.resetSystem();
    s.setDuration(0.5f);
    step(s, random, 29);
    EXPECT_TRUE(s.isActive());
    step(s, random, 1);
    EXPECT_FALSE(s.isActive());
}

}  // namespace
}  // namespace engine
