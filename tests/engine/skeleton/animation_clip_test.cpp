// Timelines: interpolation, curves and each kind laid onto a pose.
#include "engine/skeleton/animation_clip.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/skeleton/mesh_attachment.h"
#include "engine/skeleton/skeleton_json.h"
#include "skeleton_test_support.h"

namespace engine {
namespace {

using testing::readSkeleton;
using testing::skeletonJson;

// A null data marks a failed load, which is why the tests that use it assert data before they
// touch anything else.
struct Fixture {
    std::shared_ptr<Atlas> atlas;
    RefPtr<SkeletonData> data;
};

// Returns early with data still null when the atlas cannot be read, since the JSON reader needs an
// atlas to resolve attachments. The paths are relative, so the result depends on the working
// directory.
Fixture readPuppet() {
    Fixture fixture;
    fixture.atlas = Atlas::createFromFile("skeletons/fixtures/puppet.atlas", nullptr, nullptr);
    if (!fixture.atlas) return fixture;
    SkeletonJson reader(fixture.atlas);
    fixture.data = reader.readSkeletonDataFile("skeletons/fixtures/puppet.json");
    return fixture;
}

// y of the Bezier curve from (0, 0) to (1, 1) at x, solved by bisection.
float bezierAt(float x, float cx1, float cy1, float cx2, float cy2) {
    auto point = [&](float t, float p1, float p2) {
        // Bernstein form of a cubic with its ends fixed: the u * u * u term vanishes because the
        // curve starts at 0, and t * t * t has weight 1 because it ends at 1.
        float u = 1 - t;
        return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
    };
    float low = 0, high = 1;
    // Halving finds t because x rises with t while both control x values lie in 0..1. Sixty rounds
    // exceed float precision, so the reference adds no visible error of its own.
    for (int i = 0; i < 60; ++i) {
        float mid = (low + high) / 2;
        (point(mid, cx1, cx2) < x ? low : high) = mid;
    }
    return point((low + high) / 2, cy1, cy2);
}

// The index given to the setters and to curvePercent names the key that opens a span: 0 is the way
// from key 0 to key 1. All keys hold 0, since only the percentage matters here.
TEST(Timelines, CurvesShapeTheWayBetweenKeys) {
    BoneRotateTimeline timeline(0);
    timeline.addKey(0, 0);
    timeline.addKey(1, 0);
    timeline.addKey(2, 0);
    timeline.setBezier(0, 0.42f, 0, 0.58f, 1);
    timeline.setStepped(1);
    for (float x : {0.1f, 0.25f, 0.5f, 0.8f, 0.95f})
        EXPECT_NEAR(timeline.curvePercent(0, x), bezierAt(x, 0.42f, 0, 0.58f, 1), 0.01f) << x;
    // A stepped span stays at 0 right up to its next key. Setting it to linear afterwards has to
    // replace the step completely.
    EXPECT_EQ(timeline.curvePercent(1, 0.99f), 0);
    timeline.setLinear(1);
    EXPECT_FLOAT_EQ(timeline.curvePercent(1, 0.3f), 0.3f);
}

// The setup values are neither 0 nor 1 where it counts, so an angle or offset that replaced the
// setup value instead of adding to it, or a scale that did not multiply, would show.
const char* kMotionBones = R"({"name": "root"}, {"name": "b", "parent": "root", "x": 10, "rotation": 20,
    "scaleX": 2})";

TEST(Timelines, BoneKeysAreRelativeToTheSetupPose) {
    auto read = readSkeleton(skeletonJson(kMotionBones, R"("animations": {"move": {"bones": {"b": {
        "rotate": [{"time": 0, "angle": 170}, {"time": 1, "angle": -170}],
        "translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 10, "y": -20}],
        "scale": [{"time": 0, "x": 1, "y": 1}, {"time": 1, "x": 3, "y": 0.5, "curve": "stepped"}, {"time": 2}],
        "shear": [{"time": 0.5, "x": 30}]
    }}}})"));
    ASSERT_TRUE(read.data) << read.error;
    Skeleton skeleton(read.data);
    const AnimationClip& move = *read.data->findAnimation("move");
    // The longest timeline decides the duration: the last scale key is at 2, while rotate and
    // translate end at 1.
    EXPECT_FLOAT_EQ(move.duration(), 2);
    Bone& b = *skeleton.findBone("b");
    move.apply(skeleton, 0.5f, false, 1, MixBlend::Setup);
    // 170 to -170 goes the short way, through 180.
    EXPECT_NEAR(std::fmod(b.rotation - 20 + 360, 360), 180, 1e-3f);
    // Half of the keyed 10 is added to the setup x of 10.
    EXPECT_FLOAT_EQ(b.x, 15);
    EXPECT_FLOAT_EQ(b.y, -10);
    EXPECT_FLOAT_EQ(b.scaleX, 4);  // (1 + 3) / 2 times the setup 2
    EXPECT_FLOAT_EQ(b.shearX, 30);
    move.apply(skeleton, 1.5f, false, 1, MixBlend::Setup);
    EXPECT_FLOAT_EQ(b.scaleX, 6);  // held by the stepped key
    EXPECT_FLOAT_EQ(b.scaleY, 0.5f);
    // Before a timeline's first key the setup value shows.
    move.apply(skeleton, 0.25f, false, 1, MixBlend::Setup);
    // The earlier calls left shearX at 30, so this also shows that Setup clears what a previous
    // apply wrote.
    EXPECT_FLOAT_EQ(b.shearX, 0);

    // Replace moves part of the way from what the bone holds.
    b.x = 0;
    // At time 1 the target is 10 + 10 = 20, and half the way from the held 0 to 20 is 10.
    move.apply(skeleton, 1, false, 0.5f, MixBlend::Replace);
    EXPECT_FLOAT_EQ(b.x, 10);
    // The setup x is 10 as well, so rotation and scaleX are what show the reset.
    move.resetToSetup(skeleton);
    EXPECT_FLOAT_EQ(b.x, 10);
    EXPECT_FLOAT_EQ(b.rotation, 20);
    EXPECT_FLOAT_EQ(b.scaleX, 2);
}

// Attachment keys switch at once and hold until the next key, whereas colours are interpolated
// between keys.
TEST(Timelines, SlotKeysSwitchAttachmentsAndFadeColours) {
    Fixture puppet = readPuppet();
    ASSERT_TRUE(puppet.data);
    Skeleton skeleton(puppet.data);
    const AnimationClip& blink = *puppet.data->findAnimation("blink");
    Slot& eyes = *skeleton.findSlot("eyes");
    struct Step {
        float time;
        const char* attachment;
    };
    for (const Step& step : {Step{0.1f, "eyesOpen"}, Step{0.2f, "eyesClosed"}, Step{0.3f, "eyesClosed"},
                             Step{0.4f, "eyesOpen"}}) {
        blink.apply(skeleton, step.time, false, 1, MixBlend::Setup);
        // A fatal check, because the next line reads the attachment's name.
        ASSERT_TRUE(eyes.attachment());
        EXPECT_EQ(eyes.attachment()->name(), step.attachment) << step.time;
    }
    blink.apply(skeleton, 0.2f, false, 1, MixBlend::Setup);
    const Color4F& sleeve = skeleton.findSlot("sleeve")->color;
    EXPECT_NEAR(sleeve.r, 1, 1e-5f);
    EXPECT_NEAR(sleeve.g, 0.5f, 1e-5f);
    // Half way between opaque and the colour byte 128: (1 + 0.502) / 2, about 0.751.
    EXPECT_NEAR(sleeve.a, (1 + 128 / 255.0f) / 2, 1e-5f);
}

TEST(Timelines, DeformDrawOrderAndConstraintMixesFollowTheirKeys) {
    Fixture puppet = readPuppet();
    ASSERT_TRUE(puppet.data);
    Skeleton skeleton(puppet.data);
    const AnimationClip& wave = *puppet.data->findAnimation("wave");
    Slot& flag = *skeleton.findSlot("flag");
    wave.apply(skeleton, 0.25f, false, 1, MixBlend::Setup);
    // Offsets are x, y pairs for four vertices. Only the y of the last two moves, and 2.5 is half
    // of the 5 reached at time 0.5.
    EXPECT_EQ(flag.deform(), (std::vector<float>{0, 0, 0, 0, 0, 2.5f, 0, 2.5f}));
    EXPECT_EQ(skeleton.drawOrder().front(), skeleton.findSlot("body"));
    EXPECT_FLOAT_EQ(skeleton.findIkConstraint("reach")->mix, 0.5f);
    EXPECT_FLOAT_EQ(skeleton.findTransformConstraint("follow")->translateMix, 0.75f);

    wave.apply(skeleton, 0.5f, false, 1, MixBlend::Setup);
    // World positions are stale until this runs, because apply changes only the local pose and the
    // constraint mixes.
    skeleton.updateWorldTransform();
    EXPECT_EQ(skeleton.drawOrder().front(), &flag);
    // Reordering must neither lose a slot nor list one twice.
    EXPECT_EQ(skeleton.drawOrder().size(), skeleton.slots().size());
    EXPECT_EQ(skeleton.drawOrder()[1], skeleton.findSlot("body"));
    float world[8];
    static_cast<MeshAttachment*>(flag.attachment())->computeWorldVertices(flag, world);
    const Bone& bone = flag.bone();
    // The vertex rests 16 above the bone, and the deform adds 5. The other one rests level with
    // the bone.
    EXPECT_NEAR(world[5], bone.worldY() + 16 + 5, 1e-4f);
    EXPECT_NEAR(world[7], bone.worldY() + 5, 1e-4f);
    // translateMix 1 puts the follower on the anchor plus the offset.
    EXPECT_NEAR(bone.worldX(), -30 + 4, 1e-4f);

    wave.resetToSetup(skeleton);
    EXPECT_TRUE(flag.deform().empty());
    EXPECT_EQ(skeleton.drawOrder().front(), skeleton.findSlot("body"));
}

TEST(Timelines, EventsFireOncePerKeyPassedGoingForward) {
    Fixture puppet = readPuppet();
    ASSERT_TRUE(puppet.data);
    const AnimationClip& walk = *puppet.data->findAnimation("walk");
    // Collects into a fresh list on each call and keeps just the string of each event, so order
    // and repeats can be compared.
    auto strings = [&](float from, float to, bool loop, bool first) {
        std::vector<SkeletonEvent> events;
        walk.collectEvents(from, to, loop, first, &events);
        std::vector<std::string> out;
        for (const SkeletonEvent& e : events)
            out.push_back(e.stringValue);
        return out;
    };
    using List = std::vector<std::string>;
    EXPECT_EQ(strings(0, 0.5f, false, true), (List{"left"}));
    EXPECT_EQ(strings(0.25f, 0.5f, false, false), (List{}));  // a key exactly at the start has fired
    // Without looping, running far past the end passes each remaining key once.
    EXPECT_EQ(strings(0.5f, 3, false, false), (List{"right"}));
    // With looping on, the range runs over a loop's end and picks up the key of the next loop.
    EXPECT_EQ(strings(0.8f, 1.3f, true, false), (List{"left"}));
    // A jump over many loops counts as one wrap.
    EXPECT_EQ(strings(0.5f, 9999.3f, true, false), (List{"right", "left"}));
    // An end below the start is taken as reverse play, even when looping, and not as a wrap into
    // the next loop.
    EXPECT_EQ(strings(0.9f, 0.1f, true, false), (List{}));  // backwards
}

}  // namespace
}  // namespace engine
