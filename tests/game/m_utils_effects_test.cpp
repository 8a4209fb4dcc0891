/*
 * Drives the visual and sound helpers of MUtils against a live scene and checks what a player
 * would see or hear at chosen moments. A test builds a node under the scene, starts a helper, then
 * advances the clock with stepSeconds and looks at positions, parents, visibility or callback
 * counts. The timed checks are placed slightly before or after the moment something should happen,
 * so the lengths of successive steps add up and their order matters. The last two tests need no
 * clock and check a progress bar's setup and a file name choice.
 */
#include <gtest/gtest.h>

#include "engine/actions/action.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/file_utils.h"
#include "engine/render/progress_timer.h"
#include "engine/render/sprite.h"
#include "game/m_utils.h"
#include "game_scene_test_support.h"
#include "shell/common.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/nodes/zx_layer.h"
#include "toolkit/nodes/zx_sprite.h"

namespace {

using gametest::GameSceneTest;

// The tests rely on two curves in this file: the first with four usable points, the second with
// two usable points and two bad indices.
constexpr const char* kCurves = "fixtures/game/curves.plist";
constexpr const char* kParticle = "particles/fixtures/gravity.plist";

std::vector<float> durationsOf(const engine::RefVector<engine::FiniteTimeAction>& actions) {
    std::vector<float> durations;
    for (std::size_t k = 0; k < actions.size(); ++k)
        durations.push_back(actions[k]->getDuration());
    return durations;
}

// The returned pointers are not retained, so a caller that looks at a child after its removal has
// to hold a reference of its own.
std::vector<engine::Node*> childrenNamed(engine::Node* parent, const std::string& name) {
    std::vector<engine::Node*> found;
    for (const auto& child : parent->getChildren())
        if (child->getName() == name) found.push_back(child.get());
    return found;
}

class EffectsTest : public GameSceneTest {};

TEST_F(EffectsTest, EachCurveShareTheDurationAmongItsPointsAndBadIndicesAreSkipped) {
    auto curves = MUtils::readBezierActionPlist(kCurves, 2, false);
    ASSERT_EQ(curves.size(), 2u);
    // The duration of 2 is divided by the number of usable points, and the move to the first point
    // takes no time. Four points give 2 / 4 = 0.5 for the three remaining moves, so the curve
    // lasts 1.5 in all, not 2.
    EXPECT_EQ(durationsOf(curves[0]), (std::vector<float>{0, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(durationsOf(curves[1]), (std::vector<float>{0, 1})) << "two good indices of four";
    EXPECT_TRUE(harness.logContains("no point -1"));
    EXPECT_TRUE(harness.logContains("no point 7"));

    // The toolkit's reader gives every move the whole duration.
    auto whole = ZXUtils::readBezierActionPlist(kCurves, 2, false);
    // The same file and duration through the other reader take 2 for every move after the first,
    // three times as long as the whole curve was asked to last.
    EXPECT_EQ(durationsOf(whole[0]), (std::vector<float>{0, 2, 2, 2}));
}

TEST_F(EffectsTest, ParticlesRunAlongEveryCurveAndTheirHoldersGoAfterTheTrail) {
    ZXLayer* parent = ZXLayer::create();
    scene->addChild(parent);
    // The arguments after the curve file are the duration of 2, then closed and looped, both off
    // here.
    MUtils::runActionParticle(parent, kParticle, engine::Vec2(), 5, kCurves, 2, false, false);
    auto holders = childrenNamed(parent, kParticle);
    ASSERT_EQ(holders.size(), 2u);
    EXPECT_EQ(holders[0]->getLocalZOrder(), 5);
    ASSERT_NE(dynamic_cast<engine::ParticleSystem*>(holders[0]->getChildByName(kParticle)), nullptr);

    // Each of the three moves takes a quarter of the duration: n counts the first point too.
    // The second curve has one move of half the duration.
    engine::RefVector<engine::Node> held;
    // A finished holder leaves its parent, and these references keep it alive so that its position
    // and parent can still be read afterwards.
    for (engine::Node* holder : holders)
        held.pushBack(holder);
    // At 0.5 s the first holder has just ended its first move, at (30, 0). The check falls right
    // on the boundary between two moves, hence the small tolerance.
    stepSeconds(0.5f);
    EXPECT_NEAR(holders[0]->getPositionX(), 30, 1e-3f);
    EXPECT_NEAR(holders[0]->getPositionY(), 0, 1e-3f);
    stepSeconds(0.55f);
    EXPECT_EQ(holders[1]->getPosition(), engine::Vec2(30, 30));
    // The time is now 1.55 s. The second curve ended at 1.0 and its holder left at 1.5, while the
    // first curve ended at 1.5 and its holder stays until 2.0. The last step, to 2.1 s, passes
    // that too.
    stepSeconds(0.5f);
    EXPECT_EQ(holders[0]->getPosition(), engine::Vec2(0, 30));
    EXPECT_EQ(holders[1]->getParent(), nullptr) << "gone half a second after its curve";
    EXPECT_EQ(holders[0]->getParent(), parent);
    stepSeconds(0.55f);
    EXPECT_TRUE(childrenNamed(parent, kParticle).empty());

    // Closed: the last move returns to the file's first point.
    MUtils::runActionParticle(parent, kParticle, engine::Vec2(), 0, kCurves, 2, true, false);
    // The old pointers belong to holders that are already gone, so both lists are filled again for
    // the new run.
    holders = childrenNamed(parent, kParticle);
    held.clear();
    for (engine::Node* holder : holders)
        held.pushBack(holder);
    // The closing move is over by 1.55 s, so closing the curve does not make the run longer than
    // that.
    stepSeconds(1.55f);
    EXPECT_EQ(holders[0]->getPosition(), engine::Vec2(0, 0));

    // Looped holders stay.
    parent->removeAllChildren();
    MUtils::runActionParticle(parent, kParticle, engine::Vec2(), 0, kCurves, 1, false, true);
    // With a duration of 1, holders that do not loop would have been removed well before 5 s. The
    // parent was emptied first, so the two counted here come from this call.
    stepSeconds(5);
    EXPECT_EQ(childrenNamed(parent, kParticle).size(), 2u);
}

TEST_F(EffectsTest, WithoutACurveOneHolderMovesToThePointAndRestartsItsParticle) {
    ZXLayer* parent = ZXLayer::create();
    scene->addChild(parent);
    MUtils::runActionParticle(parent, kParticle, engine::Vec2(10, 20), 3);
    // The second call finds the holder of the first by parent and particle name and moves it, so
    // repeated calls do not pile up holders or particles.
    MUtils::runActionParticle(parent, kParticle, engine::Vec2(40, 50), 3);
    auto holders = childrenNamed(parent, kParticle);
    ASSERT_EQ(holders.size(), 1u);
    EXPECT_EQ(holders[0]->getPosition(), engine::Vec2(40, 50));
    EXPECT_EQ(childrenNamed(holders[0], kParticle).size(), 1u);
}

// With no sound to wait for, the call returns -1 and the minimum wait of 1.5 s alone sets the
// moment of the callback. The checks at 1.4 s and 1.6 s enclose it, and the one at 4.6 s shows
// that it does not repeat.
TEST_F(EffectsTest, AKeyThatPlaysNothingCallsBackAfterTheMinimumWait) {
    ZXLayer* node = ZXLayer::create();
    scene->addChild(node);
    int calls = 0;
    EXPECT_EQ(MUtils::playEffectWithCallback(
                  node, "Nope:nothing", [&] { ++calls; }, 1.5f),
              -1);
    EXPECT_TRUE(harness.logContains("[Nope:nothing] duration -> [1.50]"));
    stepSeconds(1.4f);
    EXPECT_EQ(calls, 0);
    stepSeconds(0.2f);
    EXPECT_EQ(calls, 1);
    stepSeconds(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(EffectsTest, APlayedSoundCallsBackAtItsEndUnlessStoppedOrItsNodeIsGone) {
    struct Case {
        const char* name;
        // Runs one frame after the sound starts, while it is still playing.
        std::function<void(int id, engine::Node* node)> meanwhile;
        int calls;
    };
    const Case cases[] = {
        {"plays out", [](int, engine::Node*) {}, 1},
        {"stopped", [](int id, engine::Node*) { ZXUtils::stopEffect(id); }, 0},
        {"the node goes", [](int, engine::Node* node) { node->removeFromParent(); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZXLayer* node = ZXLayer::create();
        scene->addChild(node);
        int calls = 0;
        // The minimum wait is only 0.1 s, so it is the sound's own length that matters here.
        int id = MUtils::playEffectWithCallback(
            node, "Common:button", [&] { ++calls; }, 0.1f);
        ASSERT_GT(id, 0);
        harness.step();
        c.meanwhile(id, node);
        // The wait outlasts the sound, so a count of 0 means the callback was dropped and not
        // merely late. It also keeps the callback within the life of the counter it captures by
        // reference.
        stepSeconds(3);
        EXPECT_EQ(calls, c.calls);
    }
}

TEST_F(EffectsTest, ASlideInStartsFromTheOffsetAndEndsWhereTheToolStood) {
    ZXSprite* tool = ZXSprite::create("fixtures/nodes/red.png");
    scene->addChild(tool);
    tool->setPosition(100, 50);
    // A saved position of (0, 0) counts as not yet set, so the slide takes the tool's current
    // place as its goal. The start is that place plus the offset: (100, 50) + (200, 0) = (300,
    // 50).
    tool->setSavedPosition(engine::Vec2(0, 0));
    int done = 0;
    MUtils::moveInTool(
        tool, 0.5f, engine::Vec2(200, 0), [&] { ++done; }, 0.2f, "Common:button");
    EXPECT_EQ(tool->getSavedPosition(), engine::Vec2(100, 50)) << "a (0, 0) saved position is taken first";
    EXPECT_EQ(tool->getPosition(), engine::Vec2(300, 50));
    EXPECT_FALSE(tool->isVisible());
    // The tool stays hidden through the 0.2 s delay and then slides for 0.5 s, so it is visible at
    // 0.25 s and has arrived by 0.75 s.
    stepSeconds(0.25f);
    EXPECT_TRUE(tool->isVisible());
    stepSeconds(0.5f);
    EXPECT_EQ(tool->getPosition(), engine::Vec2(100, 50));
    EXPECT_EQ(done, 1);

    // A slide out hides the tool and puts it back; a slide in started meanwhile cancels it.
    MUtils::moveOutTool(tool, 0.3f, engine::Vec2(0, -100), [&] { done += 10; });
    stepSeconds(0.5f);
    // Being put back while hidden leaves the tool at its resting place, ready for the next slide.
    // The counter goes from 1 to 11.
    EXPECT_FALSE(tool->isVisible());
    EXPECT_EQ(tool->getPosition(), engine::Vec2(100, 50));
    EXPECT_EQ(done, 11);

    MUtils::moveOutTool(tool, 0.3f, engine::Vec2(0, -100), [&] { done += 100; });
    stepSeconds(0.1f);
    // The slide in starts with the tool part way out, yet it ends at the saved position and not
    // where the tool was caught. The cancelled slide's callback is dropped, or the counter would
    // reach 111.
    MUtils::moveInTool(tool, 0.3f, engine::Vec2(0, -100));
    stepSeconds(1);
    EXPECT_EQ(done, 11) << "the slide out never finished";
    EXPECT_TRUE(tool->isVisible());
    EXPECT_EQ(tool->getPosition(), engine::Vec2(100, 50));
}

TEST_F(EffectsTest, AProgressBarTakesTheSpritesPlaceWithTheKindOfItsType) {
    struct Case {
        const char* type;
        engine::ProgressTimer::Type kind;
        // The midpoint is the edge the bar grows from and the rate is the axis it grows along: LR
        // starts at x = 0 and changes only in width.
        engine::Vec2 midpoint, rate;
    };
    const Case cases[] = {
        {"LR", engine::ProgressTimer::Type::BAR, {0, 0.5f}, {1, 0}},
        {"RL", engine::ProgressTimer::Type::BAR, {1, 0.5f}, {1, 0}},
        {"BT", engine::ProgressTimer::Type::BAR, {0.5f, 0}, {0, 1}},
        {"TB", engine::ProgressTimer::Type::BAR, {0.5f, 1}, {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        ZXLayer* parent = ZXLayer::create();
        scene->addChild(parent);
        engine::Sprite* sprite = engine::Sprite::create("fixtures/nodes/red.png");
        sprite->setPosition(30, 40);
        sprite->setScale(2);
        sprite->setName("bar");
        // An order of 7 and a tag of 99 are unlikely defaults, so finding them on the timer shows
        // they were copied from the sprite.
        parent->addChild(sprite, 7, 99);
        engine::ProgressTimer* timer = MUtils::createProgressBar(sprite, c.type);
        ASSERT_NE(timer, nullptr);
        EXPECT_EQ(timer->getType(), c.kind);
        EXPECT_EQ(timer->getMidpoint(), c.midpoint);
        EXPECT_EQ(timer->getBarChangeRate(), c.rate);
        EXPECT_EQ(timer->getParent(), parent);
        EXPECT_EQ(sprite->getParent(), nullptr);
        EXPECT_EQ(timer->getLocalZOrder(), 7);
        EXPECT_EQ(timer->getTag(), 99);
        EXPECT_EQ(timer->getName(), "bar");
        EXPECT_EQ(timer->getPosition(), engine::Vec2(30, 40));
        EXPECT_EQ(timer->getScaleX(), 2);
    }
    // This sprite has no parent, and a timer is still made for it.
    engine::Sprite* ring = engine::Sprite::create("fixtures/nodes/red.png");
    EXPECT_EQ(MUtils::createProgressBar(ring, "O")->getType(), engine::ProgressTimer::Type::RADIAL);
    EXPECT_EQ(MUtils::createProgressBar(static_cast<engine::Sprite*>(nullptr), "O"), nullptr);
}

TEST_F(EffectsTest, APictureVariantIsTakenOnlyWhenItsFileExists) {
    std::string folder = harness.writableFolder();
    // Only the existence of the files counts, so their contents need not be real pictures.
    engine::FileUtils::getInstance().writeStringToFile("png", folder + "look002.png");
    engine::FileUtils::getInstance().writeStringToFile("jpg", folder + "photo002.jpg");
    struct Case {
        std::string name, suffix, expected;
    };
    // The suffix replaces the three characters before the extension, which is kept: look001.png
    // with 002 becomes look002.png. There is no look003.png, so that case returns the name it was
    // given.
    const Case cases[] = {
        {folder + "look001.png", "002", folder + "look002.png"},
        {folder + "look001.png", "003", folder + "look001.png"},
        {folder + "photo001.jpg", "002", folder + "photo002.jpg"},
        {"a", "002", "a"},  // shorter than the suffix and extension
        {"", "002", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MUtils::newImageFilePath(c.name, c.suffix), c.expected) << c.name << " " << c.suffix;
}

}  // namespace
