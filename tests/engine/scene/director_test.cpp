/*
 * Checks Director one frame at a time through Harness: scene changes, the order of work inside a
 * frame, delta time, matrix stacks, purge hooks and teardown. Requests such as replaceScene() and
 * end() only leave a note that the next frame acts on, so the tests look at the state both before
 * and after a step. Where order matters, callbacks write words into one list, which is then
 * compared as a whole.
 */
#include "engine/scene/director.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/action.h"
#include "engine/actions/action_manager.h"
#include "engine/render/sprite_frame.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/scene/scheduler.h"
#include "engine/testing/gl_test_support.h"
#include "engine/testing/harness.h"

namespace engine {
namespace {

using testing::Harness;

// Writes its lifecycle calls into a journal owned by the test. The pointer is raw and teardown
// still writes through it, so the tests declare the journal before the Harness and it is destroyed
// after it.
class JournalScene : public Scene {
  public:
    static JournalScene* create(const std::string& name, std::vector<std::string>* journal) {
        auto* scene = new JournalScene();
        scene->init();
        scene->setName(name);
        scene->_journal = journal;
        scene->autorelease();
        return scene;
    }
    void onEnter() override {
        Scene::onEnter();
        // Entering is noted after the base class has done its part, leaving before it, so an entry
        // is written while the base class counts the scene as entered.
        _journal->push_back(getName() + ":enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        _journal->push_back(getName() + ":entered");
    }
    void onExit() override {
        _journal->push_back(getName() + ":exit");
        Scene::onExit();
    }
    void cleanup() override {
        _journal->push_back(getName() + ":cleanup");
        Scene::cleanup();
    }

  private:
    std::vector<std::string>* _journal = nullptr;
};

// Calls its hook at each step and is never done, so it marks when in a frame the actions run. The
// time passed to step() is ignored, and a clone gets a copy of the hook.
class StepHook : public FiniteTimeAction {
  public:
    static StepHook* create(std::function<void()> hook) {
        auto* a = new StepHook();
        a->_hook = std::move(hook);
        a->autorelease();
        return a;
    }
    StepHook* clone() const override { return create(_hook); }
    bool isDone() const override { return false; }
    void step(float) override { _hook(); }

  private:
    std::function<void()> _hook;
};

TEST(DirectorScenes, AReplacementTakesEffectAtTheStartOfTheNextFrame) {
    std::vector<std::string> journal;
    Harness harness;
    Director* director = harness.director();
    auto* first = JournalScene::create("first", &journal);
    director->runWithScene(first);
    // runWithScene() leaves the director without a running scene until the first frame begins.
    EXPECT_EQ(director->getRunningScene(), nullptr);
    harness.step();
    EXPECT_EQ(director->getRunningScene(), first);

    int oldTicks = 0;
    first->schedule([&](float) { ++oldTicks; }, "tick");
    auto* second = JournalScene::create("second", &journal);
    // Drops the entries the first scene made on entering, so only the swap is compared below.
    journal.clear();
    director->replaceScene(second);
    EXPECT_EQ(director->getRunningScene(), first);
    EXPECT_TRUE(journal.empty());
    harness.step();
    EXPECT_EQ(director->getRunningScene(), second);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"first:exit", "first:cleanup", "second:enter", "second:entered"}));
    // The old scene was gone before this frame's schedules ran, so its tick never fired. The list
    // above also shows that the old scene is left and cleaned up before the new one enters.
    EXPECT_EQ(oldTicks, 0);
}

TEST(DirectorScenes, ASecondRunWithSceneIsRefused) {
    Harness harness;
    Scene* scene = harness.runEmptyScene();
    // Refused because a scene is running already; the step gives a wrongly accepted scene its
    // chance to appear.
    harness.director()->runWithScene(Scene::create());
    harness.step();
    EXPECT_EQ(harness.director()->getRunningScene(), scene);
    EXPECT_TRUE(harness.logContains("already runs", "Director"));
}

TEST(DirectorScenes, EverySceneHasADefaultCameraRecognisableByKind) {
    Harness harness;
    Scene* scene = harness.runEmptyScene();
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    // The camera is an ordinary child, so code that walks a scene's children meets it too and can
    // tell it apart only by type.
    auto* camera = dynamic_cast<Camera*>(scene->getChildren()[0]);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(scene->getDefaultCamera(), camera);
    EXPECT_EQ(camera->getCameraFlag(), CameraFlag::DEFAULT);
    EXPECT_EQ(scene->getContentSize(), harness.director()->getWinSize());
    EXPECT_TRUE(scene->isIgnoreAnchorPointForPosition());
}

// Each stage of the frame adds a word to one list. The audio tick is registered before the action
// but expected after it, so the result shows the order of the frame and not that of registration.
TEST(DirectorFrame, OneFrameRunsActionsAudioUpdatesSchedulesQueueThenVisitAndDrain) {
    Harness harness;
    Scene* scene = harness.runEmptyScene();
    Director* director = harness.director();
    std::vector<std::string> order;
    struct Drawn : Node {
        std::vector<std::string>* order = nullptr;
        void draw(Renderer*, const Mat4&, uint32_t) override { order->push_back("draw"); }
    };
    auto* drawn = new Drawn();
    drawn->order = &order;
    drawn->autorelease();
    scene->addChild(drawn);
    director->setAudioTick([&](float) { order.push_back("audio"); });
    drawn->runAction(StepHook::create([&] { order.push_back("action"); }));
    director->getScheduler()->scheduleUpdate(
        drawn, [&](float) { order.push_back("update"); }, 0, false);
    drawn->schedule([&](float) { order.push_back("schedule"); }, "k");
    // There is no renderer. The two callbacks stand around the visit of the scene: clear comes
    // before any node draws, render after all of them.
    director->setRenderer(
        nullptr, [&] { order.push_back("clear"); }, [&] { order.push_back("render"); });
    director->getScheduler()->runOnGLThread([&] { order.push_back("queue"); });
    harness.step();
    EXPECT_EQ(order, (std::vector<std::string>{"action", "audio", "update", "schedule", "queue", "clear",
                                               "draw", "render"}));
}

TEST(DirectorFrame, ObjectsAutoreleasedBetweenFramesDieAtTheEndOfTheNextFrame) {
    Harness harness;
    harness.runEmptyScene();
    // The node belongs to the release pool alone, and a WeakRef does not keep it alive. It must
    // last until the next frame has run, which is what lets a caller create a node and add it to a
    // parent later.
    WeakRef<Node> loose(Node::create());
    EXPECT_TRUE(loose);
    harness.step();
    EXPECT_FALSE(loose);
}

TEST(DirectorFrame, StoppingTheLoopFreezesFramesAndTheFirstDtAfterAStartIsZero) {
    Harness harness;
    harness.runEmptyScene();
    Director* director = harness.director();
    harness.step(0.02f);
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 0.02f);
    uint64_t frames = director->getTotalFrames();
    director->stopAnimation();
    // Steps taken while the loop is stopped must not count as frames.
    harness.stepFrames(10);
    EXPECT_EQ(director->getTotalFrames(), frames);
    director->startAnimation();
    harness.step(0.02f);
    // The first frame after a start reports no time, so a pause never reaches actions and
    // schedules as one large jump.
    EXPECT_EQ(director->getDeltaTime(), 0);
    harness.step(0.02f);
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 0.02f);
    EXPECT_EQ(director->getTotalFrames(), frames + 2);
}

TEST(DirectorFrame, TheRealClockLoopMeasuresDtFromTheClock) {
    Harness harness;
    harness.runEmptyScene();
    Director* director = harness.director();
    director->mainLoop();  // measured from the harness's last frame, with no time passed
    EXPECT_EQ(director->getDeltaTime(), 0);
    // The clock belongs to the harness and counts milliseconds: 40 of them become 0.04 seconds.
    harness.advanceClock(40);
    director->mainLoop();
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 0.04f);
}

TEST(DirectorFrame, EndIsAFlagAndTheNextFrameExitsTheSceneAndStopsTheLoop) {
    std::vector<std::string> journal;
    Harness harness;
    Director* director = harness.director();
    director->runWithScene(JournalScene::create("s", &journal));
    harness.step();
    journal.clear();
    // Only sets a flag, so it can be called in the middle of a frame; the scene is left at the
    // next one.
    director->end();
    EXPECT_TRUE(director->hasEnded());
    EXPECT_TRUE(journal.empty());
    harness.step();
    EXPECT_EQ(journal, (std::vector<std::string>{"s:exit", "s:cleanup"}));
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_FALSE(director->isAnimating());
    uint64_t frames = director->getTotalFrames();
    harness.stepFrames(3);
    EXPECT_EQ(director->getTotalFrames(), frames);
}

TEST(DirectorMatrices, StacksPushLoadMultiplyAndPopAndNeverLoseTheirBase) {
    Harness harness;
    Director* director = harness.director();
    director->loadIdentityMatrix(MatrixStackType::MODELVIEW);
    director->pushMatrix(MatrixStackType::MODELVIEW);
    director->loadMatrix(MatrixStackType::MODELVIEW, Mat4::translation(5, 0));
    director->multiplyMatrix(MatrixStackType::MODELVIEW, Mat4::scale(2, 2));
    // The scale was multiplied in after the translation, so it acts on the point first: (1, 1)
    // becomes (2, 2), then moves to (7, 2). In the other order x would be (1 + 5) * 2 = 12.
    EXPECT_EQ(director->getMatrix(MatrixStackType::MODELVIEW).transformPoint(Vec2(1, 1)), Vec2(7, 2));
    director->popMatrix(MatrixStackType::MODELVIEW);
    EXPECT_TRUE(director->getMatrix(MatrixStackType::MODELVIEW).isIdentity());
    // One pop too many. The base matrix has to survive it, since getMatrix() needs something to
    // return.
    director->popMatrix(MatrixStackType::MODELVIEW);
    EXPECT_TRUE(director->getMatrix(MatrixStackType::MODELVIEW).isIdentity());
    EXPECT_TRUE(harness.logContains("base matrix", "Director"));
}

TEST(DirectorMatrices, TheProjectionIsOrthographicOverTheDesignSize) {
    Harness harness;
    const Mat4& projection = harness.director()->getMatrix(MatrixStackType::PROJECTION);
    // The design size, 768 x 1663, fills clip space from -1 to 1, with the origin in the lower
    // left corner.
    Vec2 corner = projection.transformPoint(Vec2(768, 1663));
    Vec2 origin = projection.transformPoint(Vec2(0, 0));
    EXPECT_NEAR(corner.x, 1, 1e-5);
    EXPECT_NEAR(corner.y, 1, 1e-5);
    EXPECT_NEAR(origin.x, -1, 1e-5);
    EXPECT_NEAR(origin.y, -1, 1e-5);
}

TEST(DirectorCaches, PurgeCachedDataRunsEveryRegisteredHookOnce) {
    Harness harness;
    int textures = 0, frames = 0;
    Director::addPurgeHook("textures", [&] { ++textures; });
    Director::addPurgeHook("frames", [&] { ++frames; });
    // Hooks are kept by name, so this one takes the place of the one before it. With both
    // registered, frames would end at 11.
    Director::addPurgeHook("frames", [&] { frames += 10; });
    harness.director()->purgeCachedData();
    EXPECT_EQ(textures, 1);
    EXPECT_EQ(frames, 10);
    // The hooks refer to local variables while the registry is static, so they have to be removed
    // before the test returns.
    Director::removePurgeHook("textures");
    Director::removePurgeHook("frames");
    harness.director()->purgeCachedData();
    EXPECT_EQ(textures, 1);
}

// The hooks run in name order; the caches that hold textures must come before the
// texture cache, or a texture only a dropped frame held would stay until the next purge.
TEST(DirectorCaches, OnePurgeFreesATextureThatOnlyACachedSpriteFrameHeld) {
    Harness::Options options;
    options.frameSize = options.designSize = Size(8, 8);
    Harness harness(options);
    harness.runEmptyScene();
    TextureCache& textures = TextureCache::getInstance();
    Texture2D* texture = textures.addImage(testing::solidImage(2, 2, Color4B::RED).get(), "framed");
    ASSERT_NE(texture, nullptr);
    SpriteFrameCache::getInstance().addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(0, 0, 2, 2)),
                                                   "frame");
    // The pool must let go of the sprite frame and the texture first, otherwise both would look
    // used and outlast the purge.
    drainPool();
    harness.director()->purgeCachedData();
    EXPECT_EQ(SpriteFrameCache::getInstance().getSpriteFrameByName("frame"), nullptr);
    EXPECT_EQ(textures.getTextureForKey("framed"), nullptr);
}

TEST(DirectorTeardown, DestroyInstanceEndsTheSceneAndANodeKeptByATestStaysUsable) {
    // Declared outside the block, so the node outlives the harness and must cope with its scene
    // and director being gone.
    RefPtr<Node> survivor;
    {
        Harness harness;
        Scene* scene = harness.runEmptyScene();
        survivor = Node::create();
        scene->addChild(survivor);
        survivor->schedule([](float) {}, "k");
    }
    EXPECT_FALSE(survivor->isRunning());
    // Asks for the director after the harness has ended; whichever instance answers must not
    // remember the old scene.
    EXPECT_EQ(Director::getInstance()->getRunningScene(), nullptr);
    survivor->removeFromParent();
    // The last reference goes before destroyInstance(), so the node is destroyed while a director
    // still exists.
    survivor.reset();
    Director::destroyInstance();
}

}  // namespace
}  // namespace engine
