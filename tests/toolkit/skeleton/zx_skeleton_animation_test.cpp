// ZXSkeletonAnimation: creation, animation short-hands, names by track, event times, slot
// opacity and fades, slot and bone positions, bounds, touch and cloning.
#include "toolkit/skeleton/zx_skeleton_animation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/scene.h"
#include "engine/skeleton/animation_clip.h"
#include "engine/skeleton/skeleton_texture_glue.h"
#include "engine/testing/harness.h"
#include "engine/testing/log_capture.h"
#include "skeleton_test_support.h"
#include "toolkit/skeleton/zx_skeleton_data_cache.h"

namespace {

using engine::Rect;
using engine::Size;
using engine::Vec2;
using namespace skeleton_test;

// Plays, fades, places, taps and clones fixture skeletons and compares the results with numbers
// worked out from the fixture's layout. Tests of timing and fades use a doll outside the scene, so
// that explicit update calls are the only thing advancing its clock. Tests of bounds and touch add
// the node to the scene, because world positions, taps and frames need the tree that the harness
// runs. A fixture object belongs to one test, so the harness and scene start anew for each.
// Creators return null on failure, and the tests stop with an ASSERT where the lines after it
// would use the pointer.
class SkeletonAnimationTest : public ::testing::Test {
  protected:
    // Assigned in the body because the member initialisers have run by then: the harness exists
    // and the null default cannot overwrite the scene.
    SkeletonAnimationTest() { scene = harness.runEmptyScene(); }

    // A doll in the scene at the position (its update runs with each frame).
    ZXSkeletonAnimation* doll(const Vec2& position = Vec2()) {
        ZXSkeletonAnimation* node = ZXSkeletonAnimation::createWithFile(kDoll);
        EXPECT_TRUE(node);
        // A function returning a value cannot use ASSERT, which returns void, so the null case
        // leaves by hand after EXPECT has recorded it.
        if (!node) return nullptr;
        node->setPosition(position);
        scene->addChild(node);
        return node;
    }
    // A doll outside the scene: only explicit update calls move it.
    ZXSkeletonAnimation* idleDoll() { return ZXSkeletonAnimation::createWithFile(kDoll); }

    engine::testing::Harness harness;
    engine::Scene* scene = nullptr;
};

// Both coordinates are checked with EXPECT, so a failure in x still reports y.
void expectNear(const Vec2& actual, const Vec2& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

void expectRectNear(const Rect& actual, const Rect& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, tolerance);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, tolerance);
    EXPECT_NEAR(actual.size.width, expected.size.width, tolerance);
    EXPECT_NEAR(actual.size.height, expected.size.height, tolerance);
}

// ---- creation

TEST_F(SkeletonAnimationTest, EachCreatorSaysWhereTheDataComesFromAndWhatIsRecorded) {
    ZXSkeletonAnimation* cached = ZXSkeletonAnimation::createWithFile(kDoll, 0.5f);
    ASSERT_TRUE(cached);
    // The creator got the path without an extension, yet the entry is found under the full JSON
    // path: that is the cache's key.
    EXPECT_EQ(cached->getZXSkeletonData(), ZXSkeletonDataCache::getInstance()->getSkeletonData(kDollJson));
    EXPECT_FALSE(cached->isOwnsSkeletonData());
    // A node made from the cache records no file name; its entry already says where the data is.
    EXPECT_EQ(cached->getSkeletonDataFile(), "");
    EXPECT_EQ(cached->getZXInstanceType(), 3);
    EXPECT_TRUE(cached->isCascadeOpacityEnabled());
    EXPECT_TRUE(cached->isCascadeColorEnabled());
    EXPECT_EQ(ZXBase::convertToZXBase(cached), static_cast<ZXBase*>(cached));

    ZXSkeletonAnimation* own = ZXSkeletonAnimation::createWithOwnFiles(kDollJson, kDollAtlas);
    ASSERT_TRUE(own);
    EXPECT_TRUE(own->isOwnsSkeletonData());
    // Owned data is held without a cache entry, so the entry is null although the skeleton data
    // itself is there.
    EXPECT_FALSE(own->getZXSkeletonData());
    EXPECT_EQ(own->getSkeletonDataFile(), kDollJson);
    EXPECT_EQ(own->getAtlasFile(), kDollAtlas);
    // The same JSON read twice gives two data objects: the node with its own files does not borrow
    // the cached one.
    EXPECT_NE(own->getSkeletonData(), cached->getSkeletonData());

    // Plain skeleton data carries no way back to its cache entry, so this node shares the data but
    // reports neither an entry nor ownership.
    ZXSkeletonAnimation* shared = ZXSkeletonAnimation::createWithData(cached->getSkeletonData());
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->getSkeletonData(), cached->getSkeletonData());
    EXPECT_FALSE(shared->getZXSkeletonData());
    EXPECT_FALSE(shared->isOwnsSkeletonData());

    auto atlas = engine::Atlas::createFromFile(kDollAtlas, engine::skeletonTextureLoader(), nullptr);
    ZXSkeletonAnimation* overAtlas = ZXSkeletonAnimation::createWithFile(kDollJson, atlas, 2);
    ASSERT_TRUE(overAtlas);
    EXPECT_TRUE(overAtlas->isOwnsSkeletonData());
    EXPECT_FLOAT_EQ(overAtlas->findBone("body")->y, 40);  // read at scale 2

    EXPECT_FALSE(ZXSkeletonAnimation::createWithOwnFiles("skeletons/fixtures/missing.json", kDollAtlas));
    EXPECT_FALSE(ZXSkeletonAnimation::createWithOwnFiles(kDollJson, "skeletons/fixtures/missing.atlas"));
    // The cast picks the overload that takes a cache entry.
    EXPECT_FALSE(ZXSkeletonAnimation::createWithData(static_cast<ZXSkeletonData*>(nullptr)));
    EXPECT_FALSE(ZXSkeletonAnimation::createWithFile("skeletons/fixtures/missing"));
}

// ---- animation control

TEST_F(SkeletonAnimationTest, PlayAfterAReversePlayRunsForwardsAtTheSameSpeed) {
    ZXSkeletonAnimation* node = idleDoll();
    engine::TrackEntry* reverse = node->playAnimationReverse("swing");
    ASSERT_TRUE(reverse);
    // A reverse play starts 0.01 s before the end: "swing" lasts 1 s, so 1 - 0.01 = 0.99. The
    // direction comes from the node's time scale, and 0.5 s at -1 then leaves 0.49.
    EXPECT_NEAR(reverse->time(), 0.99f, 1e-4f);
    EXPECT_FLOAT_EQ(node->getTimeScale(), -1);
    node->update(0.5f);
    EXPECT_NEAR(reverse->time(), 0.49f, 1e-4f);

    node->resumeAllAnimation(-2);  // any backwards speed
    // A forward play flips only the sign of the node's time scale: -2 becomes 2, so 0.25 s of
    // update moves the entry to 0.5.
    engine::TrackEntry* forwards = node->playAnimation("swing", false);
    ASSERT_TRUE(forwards);
    EXPECT_FLOAT_EQ(node->getTimeScale(), 2);
    node->update(0.25f);
    EXPECT_NEAR(forwards->time(), 0.5f, 1e-4f);
    EXPECT_FALSE(node->playAnimationReverse("missing"));
}

TEST_F(SkeletonAnimationTest, ALoopingReversePlayStartsTenThousandLoopsInAndKeepsLoopingBackwards) {
    ZXSkeletonAnimation* node = idleDoll();
    engine::TrackEntry* entry = node->playAnimationReverse("swing", true);
    ASSERT_TRUE(entry);
    // The start is 9999.99, far enough from zero that running backwards can go on for a long time.
    // Floats of this size lie about 0.001 apart, hence the wider tolerance.
    EXPECT_NEAR(entry->time(), 10000 - 0.01f, 1e-2f);
    // 9999.99 - 2.5 = 9997.49, which is 0.49 s into its loop; two loop borders are crossed on the
    // way and the entry stays current.
    node->update(2.5f);
    EXPECT_EQ(node->getCurrent(0), entry);
    EXPECT_NEAR(entry->animation()->animationTime(entry->time(), true), 0.49f, 1e-2f);
    // The arm turns 90 degrees over the second, from its setup 30.
    EXPECT_NEAR(node->findBone("arm")->rotation, 30 + 90 * 0.49f, 1);
}

TEST_F(SkeletonAnimationTest, TracksReportTheirAnimationsLoopsAndCompletion) {
    ZXSkeletonAnimation* node = idleDoll();
    EXPECT_EQ(node->getAnimationName(0), "");
    EXPECT_EQ(node->getPlayingAnimationName(0), "");
    // A track that never played counts as completed, so code waiting for its end does not wait
    // forever.
    EXPECT_TRUE(node->isSkeletonAniCompleted(0));
    EXPECT_FALSE(node->isAnimationLoop(0));

    node->playAnimation("swing", true, 0);
    node->playAnimation("steps", false, 1);
    // Queued behind "steps" rather than started: track 1 goes on reporting "steps" until that one
    // ends.
    node->addAnimation("change", false, 1, 0);
    EXPECT_EQ(node->getAnimationName(0), "swing");
    EXPECT_EQ(node->getAnimationName(1), "steps");
    EXPECT_TRUE(node->isAnimationLoop(0));
    EXPECT_FALSE(node->isAnimationLoop(1));
    // Track 7 was never used; asking about it gives false.
    EXPECT_FALSE(node->isAnimationLoop(7));

    node->update(0.5f);
    EXPECT_FALSE(node->isSkeletonAniCompleted(0));
    EXPECT_FALSE(node->isSkeletonAniCompleted(1));
    // The time is now 1.5 s on track 0, past the 1 s of "swing", which is why a looping entry
    // reports completion below.
    node->update(1);  // steps ends, change starts on track 1; swing loops on
    EXPECT_EQ(node->getAnimationName(1), "change");
    EXPECT_EQ(node->getPlayingAnimationName(1), "change");
    // Completion is the track time reaching the duration, also for a looping entry.
    EXPECT_TRUE(node->isSkeletonAniCompleted(0));
    EXPECT_TRUE(node->isAnimationLoop(0));
    EXPECT_TRUE(node->isSkeletonAniCompleted(1));  // "change" lasts no time

    // The two names part here: the playing name follows the live track and empties on a stop,
    // while the other remembers what was started last.
    node->stopAnimation(1);
    EXPECT_EQ(node->getPlayingAnimationName(1), "");
    EXPECT_EQ(node->getAnimationName(1), "change");  // the last start is kept
    node->stopAllAnimation();
    EXPECT_EQ(node->getPlayingAnimationName(0), "");
    EXPECT_FALSE(node->playAnimation("missing"));
    EXPECT_FALSE(node->getAnimation("missing"));
    EXPECT_TRUE(node->getAnimation("swing"));
    EXPECT_TRUE(node->getEvent("step"));
    EXPECT_FALSE(node->getEvent("missing"));
}

TEST_F(SkeletonAnimationTest, PausesResumesAndSeeksByEntryAndForTheWholeNode) {
    ZXSkeletonAnimation* node = idleDoll();
    engine::TrackEntry* entry = node->playAnimation("swing", true);
    // Pausing an entry stops that entry alone, so the following update of the node leaves its time
    // at 0.
    node->pauseAnimation(entry);
    node->update(0.5f);
    EXPECT_FLOAT_EQ(entry->time(), 0);
    // Resuming gives the entry a speed of its own: 0.25 s * 2 = 0.5.
    node->resumeAnimation(entry, 2);
    node->update(0.25f);
    EXPECT_NEAR(entry->time(), 0.5f, 1e-5f);
    // The pause of the whole node works on the node's time scale and leaves the entry's speed as
    // it was, which the last check depends on.
    node->pauseAllAnimation();
    node->update(0.25f);
    EXPECT_NEAR(entry->time(), 0.5f, 1e-5f);
    node->resumeAllAnimation(1);
    // From the sought 0.1 the entry moves 0.1 s * 1 (node) * 2 (entry) = 0.2, giving 0.3.
    node->seekAnimation(entry, 0.1f);
    node->update(0.1f);
    EXPECT_NEAR(entry->time(), 0.3f, 1e-5f);  // the entry's own speed of 2 stays
}

TEST_F(SkeletonAnimationTest, EventTimesAreFoundByNameTextAndTimeline) {
    ZXSkeletonAnimation* node = idleDoll();
    const auto& timelines = node->getAnimation("steps")->timelines();
    // Indices of one event timeline and one of another kind, found at run time so that the cases
    // do not depend on the order in which the file lists them. The last of each kind wins, and -1
    // means none was found.
    int events = -1, other = -1;
    for (std::size_t i = 0; i < timelines.size(); ++i)
        (timelines[i]->type() == engine::SkeletonTimelineType::Event ? events : other) = static_cast<int>(i);
    // Without both indices the table below would pass -1, which means no chosen timeline, and two
    // of its cases would test something else.
    ASSERT_GE(events, 0);
    ASSERT_GE(other, 0);

    struct Case {
        const char* animation;
        const char* event;
        // Empty text matches the first event of the name, whatever its text.
        const char* text;
        // An index into the animation's timelines, or -1 to leave the timeline open.
        int timeline;
        // The expected time in seconds; -1 stands for no such event and cannot be mistaken for a
        // time.
        float time;
    };
    // The name "step" fires twice, so text decides between 0.25 and 0.75. The other rows each
    // spoil one part of the query (the timeline, the event or the animation) and expect -1.
    const Case cases[] = {
        {"steps", "step", "", -1, 0.25f},     {"steps", "step", "right", -1, 0.75f},
        {"steps", "step", "left", -1, 0.25f},  // the event's default text
        {"steps", "step", "", events, 0.25f}, {"steps", "step", "", other, -1},
        {"steps", "jump", "", -1, -1},        {"missing", "step", "", -1, -1},
        {"swing", "step", "", -1, -1},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(node->getAnimationEventTime(c.animation, c.event, c.text, c.timeline), c.time)
            << c.animation << " " << c.event << " '" << c.text << "' " << c.timeline;
}

TEST_F(SkeletonAnimationTest, MixesGoToEveryOrderedPairOfTheNames) {
    ZXSkeletonAnimation* node = idleDoll();
    // Three names make six ordered pairs, both directions of each. A name is not paired with
    // itself, so the last check still reads 0.
    node->setAnimationMix({"swing", "steps", "change"}, 0.3f);
    // Replaces one direction only, "change" to "swing", and has to come after the list call, which
    // sets that pair to 0.3.
    node->setAnimationMix("change", "swing", 0.7f);
    // Mixes are stored for animation objects in the state's data, so the names are looked up
    // first.
    auto mix = [&](const char* from, const char* to) {
        return node->getState()->data().getMix(node->getAnimation(from), node->getAnimation(to));
    };
    EXPECT_FLOAT_EQ(mix("swing", "steps"), 0.3f);
    EXPECT_FLOAT_EQ(mix("steps", "swing"), 0.3f);
    EXPECT_FLOAT_EQ(mix("steps", "change"), 0.3f);
    EXPECT_FLOAT_EQ(mix("change", "swing"), 0.7f);
    EXPECT_FLOAT_EQ(mix("swing", "swing"), 0);
}

// ---- slot opacity and fades

TEST_F(SkeletonAnimationTest, SlotOpacityReadsBackTheByteItWasGiven) {
    ZXSkeletonAnimation* node = idleDoll();
    // The slot keeps its alpha as a float from 0 to 1, so a byte goes through value / 255 and
    // back. The values cover both ends and the middle, where a conversion that cut off the
    // fraction could come back one lower.
    for (int value : {0, 1, 127, 128, 200, 254, 255}) {
        node->setSlotOpacity("dress", static_cast<uint8_t>(value));
        EXPECT_EQ(node->getSlotOpacity("dress"), value);
    }
    // An unknown slot reads as fully opaque.
    EXPECT_EQ(node->getSlotOpacity("missing"), 255);
    node->setSlotOpacity("missing", 0);  // nothing to do
}

TEST_F(SkeletonAnimationTest, AFadeMovesTheAlphaByItsSpeedAndStopsAtItsTarget) {
    ZXSkeletonAnimation* node = idleDoll();
    engine::Slot* dress = node->findSlot("dress");
    // From 1 to 0 in 2 s is a speed of 0.5 a second, so one second leaves 0.5.
    node->slotFadeOut("dress", 2);
    node->update(1);
    EXPECT_NEAR(dress->color.a, 0.5f, 1e-5f);
    node->update(0);  // no time, no change
    EXPECT_NEAR(dress->color.a, 0.5f, 1e-5f);
    // At that speed 1.5 s would take off 0.75 where 0.5 is left: the fade has to stop at 0 and not
    // run below it.
    node->update(1.5f);
    EXPECT_FLOAT_EQ(dress->color.a, 0);
    // Set back by hand, so that a fade still running would show by pulling the alpha down again.
    node->setSlotOpacity("dress", 255);
    node->update(1);  // the finished fade is gone
    EXPECT_FLOAT_EQ(dress->color.a, 1);

    // The target 51 is 51 / 255 = 0.2, so the speed is 0.8 a second and half a second brings the
    // alpha to 0.6.
    node->slotFadeTo("dress", 1, 51);
    node->update(0.5f);
    // The speed is worked out from the alpha at the start of the fade: 0.4 remains to 1, over 1 s,
    // so the next half second adds 0.2.
    node->slotFadeIn("dress", 1);  // replaces the running fade
    node->update(0.5f);
    EXPECT_NEAR(dress->color.a, 0.6f + 0.2f, 1e-4f);
    // Stopping leaves the alpha where the fade had brought it; it neither jumps to the target nor
    // goes back.
    node->stopSlotFadeTo("dress");
    node->update(1);
    EXPECT_NEAR(dress->color.a, 0.8f, 1e-4f);
}

TEST_F(SkeletonAnimationTest, FadesThatWouldChangeNothingAreNotStarted) {
    ZXSkeletonAnimation* node = idleDoll();
    // Refused in turn: no duration, a negative one, a target the slot already has, and a slot that
    // does not exist. A duration of 0 does not mean an immediate change.
    node->slotFadeTo("dress", 0, 0);
    node->slotFadeTo("dress", -1, 0);
    node->slotFadeTo("dress", 1, 255);
    node->slotFadeTo("missing", 1, 0);
    node->update(1);
    EXPECT_EQ(node->getSlotOpacity("dress"), 255);

    node->slotFadeOut("dress", 1);
    node->slotFadeOut("hand", 1);
    // Cleared before the first update, so neither of the two fades has touched its slot yet.
    node->clearSlotFadeTo();
    node->update(1);
    EXPECT_EQ(node->getSlotOpacity("dress"), 255);
    EXPECT_EQ(node->getSlotOpacity("hand"), 255);
}

// ---- positions

TEST_F(SkeletonAnimationTest, SlotAndBonePositionsAnchorsAndInfo) {
    ZXSkeletonAnimation* node = doll(Vec2(100, 200));
    // Bone and slot positions are in the node's own space; the world versions add the node's
    // place, (20, 30) + (100, 200) = (120, 230).
    expectNear(node->getBonePosition("arm"), Vec2(20, 30));
    expectNear(node->getSlotPosition("hand"), Vec2(20, 30));
    expectNear(node->getBoneWorldPosition("arm"), Vec2(120, 230));
    expectNear(node->getSlotWorldPosition("dress"), Vec2(100, 220));
    // An unknown name gives the zero vector, which cannot be told from a bone standing on the
    // origin.
    expectNear(node->getBonePosition("missing"), Vec2());
    expectNear(node->getSlotPosition("missing"), Vec2());

    // dressA sits 12 over its bone, 24 high: the bone is on its bottom edge.
    expectNear(node->getSlotAnchorPoint("dress"), Vec2(0.5f, 0));
    // hand: offset (4, 2) turned 45 degrees, 8 x 8.
    const float c = std::cos(engine::degreesToRadians(45));
    // The anchor is the bone seen from the region: the offset (4, 2) is negated, turned back by 45
    // degrees, divided by the size and moved by the half that centres it. That gives about (-0.03,
    // 0.68); an anchor may lie outside 0 to 1.
    const Vec2 handAnchor((-4 * c - 2 * c) / 8 + 0.5f, (-2 * c + 4 * c) / 8 + 0.5f);
    expectNear(node->getSlotAnchorPoint("hand"), handAnchor);
    expectNear(node->getSlotAnchorPoint("cloth"), Vec2(0.5f, 0.5f));  // a mesh

    Vec2 anchor, position;
    Size size;
    float rotation = 0;
    ASSERT_TRUE(node->getSlotInfo("hand", &anchor, &position, &size, &rotation));
    expectNear(anchor, handAnchor);
    // Position comes in world space here, unlike getSlotPosition.
    expectNear(position, Vec2(120, 230));
    EXPECT_EQ(size, Size(8, 8));
    // The rotation is the bone's 30 degrees; the region's own 45 is not added.
    EXPECT_FLOAT_EQ(rotation, 30);
    // A mesh has no region placement to report, so the call answers false, whereas
    // getSlotAnchorPoint falls back to the centre.
    EXPECT_FALSE(node->getSlotInfo("cloth", &anchor, &position, &size, &rotation));
    EXPECT_FALSE(node->getSlotInfo("missing", nullptr, nullptr, nullptr, nullptr));
}

// ---- bounds and touch

TEST_F(SkeletonAnimationTest, TheNodeSpaceRectangleIgnoresPositionScaleAndMirroring) {
    ZXSkeletonAnimation* node = doll();
    float minX, minY, maxX, maxY;
    ASSERT_TRUE(node->getSkeleton()->getBounds(&minX, &minY, &maxX, &maxY));
    // The skeleton's own bounds, taken once before the node is moved or scaled: the node-space
    // rectangle has to equal them in each case below.
    const Rect bounds(minX, minY, maxX - minX, maxY - minY);
    struct Case {
        Vec2 position;
        float scaleX, scaleY;
    };
    for (const Case& c :
         {Case{{0, 0}, 1, 1}, Case{{50, 80}, -1, 1}, Case{{-20, 10}, 2, -0.5f}, Case{{300, 400}, -2, -2}}) {
        SCOPED_TRACE(testing::Message() << c.scaleX << " x " << c.scaleY);
        node->setPosition(c.position);
        node->setScaleX(c.scaleX);
        node->setScaleY(c.scaleY);
        expectRectNear(node->getContentRectInNode(), bounds);
        // The qualified call runs the base renderer's version without virtual dispatch. Tolerance
        // 0 demands the very same numbers.
        expectRectNear(node->getBoundingBox(), node->engine::SkeletonRenderer::getBoundingBox(), 0);
    }
    // The node still has the last case's scale of -2 by -2, so this also shows that the size stays
    // positive under mirroring.
    EXPECT_EQ(node->getContentScaleSize(), node->getBoundingBox().size);
}

TEST_F(SkeletonAnimationTest, ATurnedNodeBoxesItsTurnedRectangleAndWorldAddsTheParents) {
    engine::Node* holder = engine::Node::create();
    holder->setPosition(1000, 0);
    holder->setScale(2);
    scene->addChild(holder);
    ZXSkeletonAnimation* node = ZXSkeletonAnimation::createWithFile(kDoll);
    holder->addChild(node);
    node->setPosition(10, 20);
    node->setRotation(90);  // clockwise: node x runs down, node y runs right

    // A quarter turn clockwise takes a point (x, y) of the node to (10 + y, 20 - x). The box
    // therefore starts at 10 + minY and 20 - maxX, and width and height change places.
    Rect inNode = node->getContentRectInNode();
    Rect box = node->getBoundingBox();
    expectRectNear(box,
                   Rect(10 + inNode.getMinY(), 20 - inNode.getMaxX(), inNode.size.height, inNode.size.width));
    // The holder doubles the box and moves it by 1000 in x, so the world rectangle can be checked
    // from the box alone.
    Rect world = node->getContentRectInWorld();
    expectRectNear(world,
                   Rect(1000 + 2 * box.origin.x, 2 * box.origin.y, 2 * box.size.width, 2 * box.size.height));
}

TEST_F(SkeletonAnimationTest, AMirroredSkeletonIsHitAndSizedWhereItIsDrawn) {
    // Scenes hit-test mirrored characters with their boxes: the boxes must agree with the
    // taps the node itself takes.
    struct Case {
        float scaleX, scaleY;
    };
    for (const Case& c : {Case{-1, 1}, Case{1, -1}, Case{-2, -0.5f}, Case{1, 1}}) {
        SCOPED_TRACE(testing::Message() << c.scaleX << " x " << c.scaleY);
        // A new doll for each case. It is removed at the end of the round, or it would stay under
        // the next doll and could take its taps.
        ZXSkeletonAnimation* node = doll(Vec2(300, 300));
        node->setScale(c.scaleX, c.scaleY);
        int clicks = 0;
        node->setOnClick([&](engine::Node*, ZXTouchEvent*) { ++clicks; });
        // A frame runs before bounds are read and taps are sent, so both work on a posed skeleton.
        harness.step();
        const Rect own = node->getContentRectInNode();
        ASSERT_GT(own.size.width, 0);
        // The middle of the doll, and a point just past its right edge (in node space).
        const Vec2 onDoll = node->convertToWorldSpace(Vec2(own.getMidX(), own.getMidY()));
        // Chosen in node space and then converted, so the point mirrors with the doll: at a scale
        // of -1 it lands to the left of it on screen.
        const Vec2 beside = node->convertToWorldSpace(Vec2(own.getMaxX() + 10, own.getMidY()));

        harness.tap(onDoll);
        harness.tap(beside);
        // Two taps, one click. This fixes which point the node accepts before the boxes are held
        // against the same two points.
        ASSERT_EQ(clicks, 1) << "the finger found the doll once";

        const Rect box = node->getBoundingBox();
        EXPECT_TRUE(box.containsPoint(onDoll));
        EXPECT_FALSE(box.containsPoint(beside));
        // The rectangle overlap is tried as well as the point, because a box with negative width
        // could pass one test and fail the other.
        EXPECT_TRUE(box.intersectsRect(Rect(onDoll.x - 1, onDoll.y - 1, 2, 2)));
        EXPECT_FALSE(box.intersectsRect(Rect(beside.x - 1, beside.y - 1, 2, 2)));
        EXPECT_TRUE(node->getContentRectInWorld().containsPoint(onDoll));
        const Size size = node->getContentScaleSize();
        // The size takes the scale without its sign: -2 gives twice the width.
        EXPECT_NEAR(size.width, own.size.width * std::abs(c.scaleX), 1e-3f);
        EXPECT_NEAR(size.height, own.size.height * std::abs(c.scaleY), 1e-3f);
        node->removeFromParent();
    }
}

TEST_F(SkeletonAnimationTest, ATapOnTheSkeletonClicksAndATouchSizeMovesTheHitArea) {
    ZXSkeletonAnimation* node = doll(Vec2(300, 300));
    int clicks = 0;
    node->setOnClick([&](engine::Node*, ZXTouchEvent*) { ++clicks; });
    harness.step();
    // The dress is centred 32 over the root, so the point is (300, 300 + 32).
    harness.tap(Vec2(300, 332));  // on the dress
    EXPECT_EQ(clicks, 1);
    harness.tap(Vec2(360, 360));  // beside the doll
    EXPECT_EQ(clicks, 1);

    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Replaces the skeleton's bounds as the hit area. With the anchor in the middle, 10 x 10
    // reaches from -5 to 5 around the node's position.
    node->setTouchAbleSize(Size(10, 10));
    Rect rect = node->getCustomizeTouchRect();
    EXPECT_EQ(rect, Rect(-5, -5, 10, 10));
    // The same point that clicked before is now 32 over the node, outside the 5 that the new area
    // reaches.
    harness.tap(Vec2(300, 332));
    EXPECT_EQ(clicks, 1);
    // Only 3 away from the node in x and y. The dress begins at 32 - 12 = 20 over the root, so the
    // skeleton's bounds would not have taken this tap.
    harness.tap(Vec2(303, 303));  // below the skeleton's own bounds, inside the size
    EXPECT_EQ(clicks, 2);
}

// ---- clones

TEST_F(SkeletonAnimationTest, AClonesDataComesFromTheCacheWhereverTheOriginalsCame) {
    ZXSkeletonAnimation* cached = doll(Vec2(5, 6));
    // Names that match no loaded file: the copy has to carry them over while still getting the
    // doll's data, so the data cannot have come from these names.
    cached->setSkeletonDataFile("a.json");
    cached->setAtlasFile("a.atlas");
    cached->setScale(1.5f);
    cached->setOpacity(100);
    cached->setColor(engine::Color3B(10, 20, 30));
    cached->setClickAble(true);
    // A child for the clone to copy, counted below.
    cached->addChild(ZXSkeletonAnimation::createWithFile(kDoll));
    cached->playAnimation("swing", true);

    auto* copy = static_cast<ZXSkeletonAnimation*>(cached->clone(true, false));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getZXSkeletonData(), cached->getZXSkeletonData());
    EXPECT_EQ(copy->getSkeletonDataFile(), "a.json");
    EXPECT_EQ(copy->getAtlasFile(), "a.atlas");
    EXPECT_EQ(copy->getPosition(), Vec2(5, 6));
    EXPECT_FLOAT_EQ(copy->getScaleX(), 1.5f);
    EXPECT_EQ(copy->getOpacity(), 100);
    EXPECT_EQ(copy->getColor(), engine::Color3B(10, 20, 30));
    EXPECT_TRUE(copy->isClickAble());
    EXPECT_EQ(copy->getChildrenCount(), 1u);
    EXPECT_FALSE(copy->getCurrent(0));  // animations are not cloned

    ZXSkeletonAnimation* own = ZXSkeletonAnimation::createWithOwnFiles(kDollJson, kDollAtlas);
    // The original has no cache entry to hand on, so the copy goes by the recorded JSON path. It
    // finds the entry already made for the first doll and does not own its data.
    auto* ownCopy = static_cast<ZXSkeletonAnimation*>(own->clone(false, false));
    ASSERT_TRUE(ownCopy);
    EXPECT_FALSE(ownCopy->isOwnsSkeletonData());
    EXPECT_EQ(ownCopy->getZXSkeletonData(), cached->getZXSkeletonData());
    EXPECT_EQ(ownCopy->getSkeletonDataFile(), kDollJson);

    // With false as first argument the copy shares the data and file names but keeps the default
    // opacity of 255 and gets no child. With true, as in the last check, the opacity of 100 comes
    // along.
    ZXSkeletonAnimation* shared = cached->cloneWithSkeletonData(false, false);
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->getSkeletonData(), cached->getSkeletonData());
    EXPECT_EQ(shared->getSkeletonDataFile(), "a.json");
    EXPECT_EQ(shared->getOpacity(), 255);
    EXPECT_EQ(shared->getChildrenCount(), 0u);
    EXPECT_EQ(cached->cloneWithSkeletonData(true, false)->getOpacity(), 100);
}

}  // namespace
