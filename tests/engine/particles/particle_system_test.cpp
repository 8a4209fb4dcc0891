/*
 * Runs particle systems inside a small test scene and checks where their particles are, how many
 * are alive and what reaches the renderer. A system comes from a plist fixture or a hand-built
 * definition, joins the scene, and then ages as the harness steps frames of 1/60 s. Counts can
 * therefore be stated exactly: the gravity fixture gives one birth per 0.2 s, which is 12 frames.
 * The simulation holds the particles, while the node places them in the world and draws them.
 */
#include "engine/particles/particle_system.h"

#include <gtest/gtest.h>

#include "engine/base/random.h"
#include "engine/render/image.h"
#include "engine/render/render_test_util.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"
#include "engine/testing/log_capture.h"

namespace engine {
namespace {

// One particle that never moves and lives 100 s: a probe for where particles are drawn.
// Its natural rate is one birth per 100 s, so tests raise the rate.
ParticleDefinition still(float size = 10) {
    // The start and end colours are the same white, so age never changes the drawn colour, and the
    // cap of one particle makes index 0 the only one to look at.
    ParticleDefinition d;
    d.maxParticles = 1;
    d.life = 100;
    d.duration = ParticleDefinition::kEndless;
    d.startSize = size;
    d.startColor = Color4F(1, 1, 1, 1);
    d.endColor = Color4F(1, 1, 1, 1);
    return d;
}

class ParticleSystemTest : public ::testing::Test {
  protected:
    ParticleSystemTest() : _harness(test::pixelFrame(200, 200)) {}
    void SetUp() override { _scene = _harness.runEmptyScene(); }

    // Particle positions are given in the system's own node space, so they pass through the node's
    // transform before being compared with scene coordinates.
    Vec2 worldOfParticle(ParticleSystem* system, std::size_t i) {
        return system->convertToWorldSpace(system->getParticlePosition(i));
    }

    testing::Harness _harness;
    Scene* _scene = nullptr;
};

TEST_F(ParticleSystemTest, AGravityFileEmitsMovesAndEndsAtItsPlace) {
    ParticleSystem* system = ParticleSystem::create("particles/fixtures/gravity.plist");
    ASSERT_TRUE(system);
    system->setPosition(50, 120);
    _scene->addChild(system);
    ASSERT_TRUE(system->getTexture());
    // 0.2 s to the first birth; 30 frames later it has lived 31 frames.
    _harness.stepFrames(42);
    // 42 frames are 0.7 s, so births at 0.2, 0.4 and 0.6 s have happened and the one at 0.8 s has
    // not.
    ASSERT_EQ(system->getParticleCount(), 3u);
    // The least time to live marks the oldest particle, because the particles of this fixture get
    // equal lives. Searching for it avoids relying on the order in which the simulation stores
    // them.
    const Particle* first = &system->getSimulation().getParticles()[0];
    std::size_t firstIndex = 0;
    for (std::size_t i = 0; i < 3; ++i)
        if (system->getSimulation().getParticles()[i].timeToLive < first->timeToLive) {
            first = &system->getSimulation().getParticles()[i];
            firstIndex = i;
        }
    // With t = 31/60 the expected point is about x = 50 + 51.7 = 101.7 and y = 120 - 6.7 = 113.3.
    // The y tolerance is wider since motion summed frame by frame need not land exactly on the
    // closed-form parabola.
    float t = 31.0f / 60;
    Vec2 at = worldOfParticle(system, firstIndex);
    EXPECT_NEAR(at.x, 50 + 100 * t, 0.01f);
    EXPECT_NEAR(at.y, 120 - 25 * t * t, 0.3f);

    // Drawn there: a disc of 10 points, red fading to blue.
    RefPtr<Image> screen = _harness.readScreen();
    // At 0.52 s of a 2 s life the colour has gone about a quarter of the way to blue, which leaves
    // red near 190 and well above the limit of 100.
    Color4B c = test::worldPixel(*screen, int(at.x), int(at.y));
    EXPECT_GT(c.r, 100);
    // The disc reaches 5 points from its centre, so 8 points to the side must still be background.
    EXPECT_EQ(test::worldPixel(*screen, int(at.x) + 8, int(at.y)), Color4B(0, 0, 0, 255));

    // Births end after 1 s; the last particle dies 2 s later.
    EXPECT_TRUE(_harness.stepUntil([&] { return !system->isActive(); }, 60));
    // Births at 0.2, 0.4, 0.6, 0.8 and 1.0 s make five, and the first is still alive when emission
    // ends.
    EXPECT_EQ(system->getParticleCount(), 5u);
    // Two seconds are 120 frames; the limit of 130 leaves a little slack.
    EXPECT_TRUE(_harness.stepUntil([&] { return system->getParticleCount() == 0; }, 130));
    EXPECT_EQ(system->getParent(), _scene) << "no auto-removal unless asked";
}

TEST_F(ParticleSystemTest, PositionTypesSayWhatLiveParticlesFollow) {
    struct Case {
        ParticleSystem::PositionType type;
        // The particle is born at 100 + 10 = 110. FREE leaves it there, RELATIVE adds the parent's
        // 50 to give 160, and GROUPED follows the emitter itself to 150 + 30 = 180.
        Vec2 expected;  // after the parent moved by (50, 0) and the emitter by (20, 0) in it
    } cases[] = {
        {ParticleSystem::PositionType::FREE, Vec2(110, 100)},
        {ParticleSystem::PositionType::RELATIVE, Vec2(160, 100)},
        {ParticleSystem::PositionType::GROUPED, Vec2(180, 100)},
    };
    for (const auto& c : cases) {
        Node* parent = Node::create();
        parent->setPosition(100, 100);
        _scene->addChild(parent);
        ParticleSystem* system = ParticleSystem::createWithDefinition(still(), nullptr);
        // At 1000 births per second a single frame already asks for about 16, so the one allowed
        // particle exists before anything is moved.
        system->setEmissionRate(1000);
        system->setPositionType(c.type);
        system->setPosition(10, 0);
        parent->addChild(system);
        _harness.stepFrames(2);
        ASSERT_EQ(system->getParticleCount(), 1u);
        EXPECT_TRUE(worldOfParticle(system, 0).equalsWithin(Vec2(110, 100), 1e-3f));
        parent->setPosition(150, 100);
        system->setPosition(30, 0);
        _harness.step();
        EXPECT_TRUE(worldOfParticle(system, 0).equalsWithin(c.expected, 1e-3f)) << int(c.type);
        // Takes this case's parent and system out of the scene before the next case builds its
        // own.
        parent->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, AutoRemoveTakesTheNodeOffOnceItsLastParticleIsGone) {
    ParticleSystem* system = ParticleSystem::create("particles/fixtures/radius.plist");
    ASSERT_TRUE(system);
    system->setAutoRemoveOnFinish(true);
    system->setDuration(0.25f);
    // A weak reference can tell that the node was destroyed without keeping it alive, which a
    // RefPtr would do.
    WeakRef<ParticleSystem> watch(system);
    _scene->addChild(system);
    // 15 frames are exactly the 0.25 s duration, so emission has just ended.
    _harness.stepFrames(15);
    EXPECT_FALSE(system->isActive());
    EXPECT_EQ(system->getParticleCount(), 1u);
    EXPECT_EQ(system->getParent(), _scene) << "inactive but a particle still lives";
    EXPECT_TRUE(_harness.stepUntil([&] { return _scene->getChildrenCount() == 1; }, 80));  // the camera
    // The removal itself is seen one step earlier; this further frame lets the last reference go
    // before the weak one is tested. The raw pointer must not be used from here on.
    _harness.step();
    EXPECT_FALSE(watch) << "removed with clean-up and released";
}

TEST_F(ParticleSystemTest, ResetRestartsAndANodeOffTheSceneOrPausedDoesNotRun) {
    ParticleSystem* system = ParticleSystem::create("particles/fixtures/gravity.plist");
    ASSERT_TRUE(system);
    // Owns the node during the frames stepped before any scene holds it.
    RefPtr<ParticleSystem> keep(system);
    _harness.stepFrames(30);
    EXPECT_EQ(system->getParticleCount(), 0u) << "not running: nothing happens";
    _scene->addChild(system);
    _harness.stepFrames(30);
    EXPECT_EQ(system->getParticleCount(), 2u);
    system->pause();
    _harness.stepFrames(60);
    EXPECT_EQ(system->getParticleCount(), 2u);
    // 30 frames are 0.5 s; the 60 paused frames must not be added to the simulation's clock.
    EXPECT_FLOAT_EQ(system->getSimulation().getElapsed(), 0.5f);
    system->resume();
    system->resetSystem();
    EXPECT_EQ(system->getParticleCount(), 0u);
    EXPECT_TRUE(system->isActive());
    // Emission starts over from zero, so the first birth again takes 12 frames.
    _harness.stepFrames(12);
    EXPECT_EQ(system->getParticleCount(), 1u);
    system->stopSystem();
    _harness.stepFrames(60);
    // A stopped system gives no new births but lets live particles go on: this one is about 1 s
    // into its 2 s life. Without the stop, the count would have risen to five by now.
    EXPECT_EQ(system->getParticleCount(), 1u);
}

TEST_F(ParticleSystemTest, TheSeededEngineGeneratorReplaysEmissionExactly) {
    auto run = [&](uint64_t seed) {
        // Seeding comes before creation and stepping, so whatever those draw from the shared
        // generator is replayed from the same state.
        Random::shared().setSeed(seed);
        ParticleSystem* system = ParticleSystem::create("particles/fixtures/varied.plist");
        system->setPosition(100, 100);
        _scene->addChild(system);
        _harness.stepFrames(20);
        std::vector<Vec2> positions;
        for (std::size_t i = 0; i < system->getParticleCount(); ++i)
            positions.push_back(worldOfParticle(system, i));
        system->removeFromParent();
        return positions;
    };
    std::vector<Vec2> a = run(3), b = run(3), c = run(4);
    // Two empty lists would compare equal, so the replay check means something only if particles
    // were born.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(ParticleSystemTest, DrawsOneQuadPerParticleAtItsGlobalZWithItsBlend) {
    ParticleSystem* system = ParticleSystem::create("particles/fixtures/gravity.plist");
    ASSERT_TRUE(system);
    system->setGlobalZOrder(3);
    system->setPosition(100, 100);
    _scene->addChild(system);
    _harness.stepFrames(30);
    Renderer* renderer = _harness.director()->getRenderer();
    renderer->startRecording();
    _harness.step();
    renderer->stopRecording();
    bool found = false;
    for (const RecordedCommand& r : renderer->getRecordedCommands()) {
        // The global Z of 3 doubles as a tag that picks this system's commands out of the recorded
        // frame.
        if (r.globalZ != 3) continue;
        found = true;
        EXPECT_EQ(r.texture, system->getTexture()->getName());
        // After 31 frames two particles are alive, which makes 8 vertices.
        EXPECT_EQ(r.vertexCount, 4 * system->getParticleCount());
        // The file's (SRC_ALPHA, ONE) over a premultiplied picture.
        EXPECT_EQ(r.blend, (BlendFunc{GL_ONE, GL_ONE}));
    }
    // Without this the test would pass even if no command matched and the checks in the loop never
    // ran.
    EXPECT_TRUE(found);
}

TEST_F(ParticleSystemTest, AnEmbeddedTextureIsDrawn) {
    ParticleSystem* system = ParticleSystem::create("particles/fixtures/embedded.plist");
    ASSERT_TRUE(system);
    ASSERT_TRUE(system->getTexture());
    EXPECT_EQ(system->getTexture()->getPixelsWide(), 4);
    ParticleDefinition d = still(12);
    // Swaps in the motionless probe while the node keeps the texture decoded from the file. The
    // emission rate is raised afterwards, because the new definition brings its own slow rate.
    system->getSimulation() = ParticleSimulation(d);
    system->setEmissionRate(1000);
    system->setPositionType(ParticleSystem::PositionType::GROUPED);
    system->setPosition(60, 60);
    _scene->addChild(system);
    _harness.stepFrames(2);
    RefPtr<Image> screen = _harness.readScreen();
    EXPECT_EQ(test::worldPixel(*screen, 60, 60), Color4B(0, 255, 0, 255));
    // The quad is 12 points wide and ends 6 points from its centre, so 7 points away is
    // background.
    EXPECT_EQ(test::worldPixel(*screen, 60 + 7, 60), Color4B(0, 0, 0, 255));
}

TEST_F(ParticleSystemTest, BadFilesGiveNullAndOneLine) {
    testing::LogCapture logs;
    EXPECT_EQ(ParticleSystem::create("particles/fixtures/incomplete.plist"), nullptr);
    EXPECT_EQ(ParticleSystem::create("particles/missing.plist"), nullptr);
    // Two failed loads with two lines in total: a null result is reported, but not repeatedly.
    EXPECT_EQ(logs.lines().size(), 2u);
}

}  // namespace
}  // namespace engine
