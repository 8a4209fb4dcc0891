// Reading skeleton files: the fixture character, scale, and what bad input reports.
#include "engine/skeleton/skeleton_json.h"

#include <gtest/gtest.h>

#include "engine/skeleton/animation_clip.h"
#include "engine/skeleton/attachment_loader.h"
#include "engine/skeleton/mesh_attachment.h"
#include "engine/skeleton/region_attachment.h"
#include "skeleton_test_support.h"

namespace engine {
namespace {

using testing::readSkeleton;
using testing::skeletonJson;

// Checks how skeleton JSON becomes SkeletonData, and what the reader reports when it cannot. An
// Atlas is loaded first and handed to the SkeletonJson reader, because attachments are resolved to
// atlas regions during the read; the reader then gives either data with an empty error or no data
// with a message. A whole character is read from files first, and short JSON snippets then cover
// scaling, error messages and the array form of skins. The snippets go through a shared helper
// that returns data and error together.
TEST(SkeletonJson, ReadsTheFixtureCharacterFromFiles) {
    std::string error;
    // No texture loader is given, so the atlas is read for its pages and regions alone.
    auto atlas = Atlas::createFromFile("skeletons/fixtures/puppet.atlas", nullptr, &error);
    ASSERT_TRUE(atlas) << error;
    EXPECT_EQ(atlas->pages()[0]->path(), "skeletons/fixtures/puppet.png");
    SkeletonJson reader(atlas);
    RefPtr<SkeletonData> data = reader.readSkeletonDataFile("skeletons/fixtures/puppet.json");
    ASSERT_TRUE(data) << reader.error();
    EXPECT_EQ(reader.error(), "");
    EXPECT_EQ(data->name, "puppet");
    EXPECT_EQ(data->hash, "fixture-puppet");
    EXPECT_EQ(data->bones.size(), 8u);
    EXPECT_EQ(data->bones[0]->name, "root");
    // Parents are links to bone objects, so this compares addresses: the parent must be the same
    // object that a lookup by name returns.
    EXPECT_EQ(data->findBone("arm2")->parent, data->findBone("arm1"));
    EXPECT_FLOAT_EQ(data->findBone("arm1")->length, 20);
    EXPECT_EQ(data->findSlot("flag")->blendMode, SlotBlendMode::Additive);
    // Colour channels are stored as floats from 0 to 1: 192 of 255 is about 0.753.
    EXPECT_NEAR(data->findSlot("sleeve")->color.a, 192 / 255.0f, 1e-6f);
    EXPECT_EQ(data->findSlot("hair")->attachmentName, "hair");

    // Every attachment kind the toolkit tells apart.
    const Skin* skin = data->defaultSkin;
    ASSERT_TRUE(skin);
    // Looks up by slot index and attachment name within one skin. A missing attachment gives -1
    // instead of a null dereference, so the comparisons below can report it.
    auto kindOf = [&](const Skin* s, const char* slot, const char* name) {
        Attachment* attachment = s->getAttachment(data->findSlotIndex(slot), name);
        return attachment ? static_cast<int>(attachment->type()) : -1;
    };
    EXPECT_EQ(kindOf(skin, "body", "torso"), static_cast<int>(AttachmentType::Region));
    EXPECT_EQ(kindOf(skin, "arm", "arm"), static_cast<int>(AttachmentType::Mesh));
    EXPECT_EQ(kindOf(skin, "sleeve", "sleeve"), static_cast<int>(AttachmentType::WeightedMesh));
    EXPECT_EQ(kindOf(skin, "flag", "flagRed"), static_cast<int>(AttachmentType::LinkedMesh));
    EXPECT_EQ(kindOf(skin, "hitbox", "hitbox"), static_cast<int>(AttachmentType::BoundingBox));
    EXPECT_EQ(kindOf(data->findSkin("hair02"), "sleeve", "sleeveRed"),
              static_cast<int>(AttachmentType::WeightedLinkedMesh));
    // The cast is unchecked and relies on hair being a region attachment. A null result stays null
    // through the cast and is caught by the assertion before it is read.
    auto* hair = static_cast<RegionAttachment*>(
        data->findSkin("hair02")->getAttachment(data->findSlotIndex("hair"), "hair"));
    ASSERT_TRUE(hair);
    // The name a slot asks for and the region it draws are separate: under the name hair this skin
    // supplies the region hair02. A skin can so change the picture while the slot keeps its
    // attachment name.
    EXPECT_EQ(hair->path, "hair02");
    EXPECT_TRUE(hair->regionRotate());

    ASSERT_EQ(data->skins.size(), 3u);
    ASSERT_EQ(data->ikConstraints.size(), 1u);
    EXPECT_EQ(data->ikConstraints[0]->bendDirection, -1);
    ASSERT_EQ(data->transformConstraints.size(), 1u);
    EXPECT_FLOAT_EQ(data->transformConstraints[0]->translateMix, 0.5f);
    EXPECT_FLOAT_EQ(data->transformConstraints[0]->offsetX, 4);

    // Animations in file order, with their durations and timeline kinds.
    std::vector<std::string> names;
    for (const auto& animation : data->animations)
        names.push_back(animation->name());
    EXPECT_EQ(names, (std::vector<std::string>{"idle", "walk", "blink", "wave"}));
    EXPECT_FLOAT_EQ(data->findAnimation("idle")->duration(), 2);
    EXPECT_FLOAT_EQ(data->findAnimation("blink")->duration(), 0.4f);
    std::vector<SkeletonTimelineType> kinds;
    // Timelines are compared in order as well as in kind, so a reader that groups them differently
    // fails here.
    for (const auto& timeline : data->findAnimation("wave")->timelines())
        kinds.push_back(timeline->type());
    EXPECT_EQ(kinds, (std::vector<SkeletonTimelineType>{
                         SkeletonTimelineType::DrawOrder, SkeletonTimelineType::Event,
                         SkeletonTimelineType::IkConstraint, SkeletonTimelineType::TransformConstraint,
                         SkeletonTimelineType::Deform}));

    // Event keys give their time and values, the key's own string overriding the default.
    const SkeletonEventTimeline* events = data->findAnimation("walk")->eventTimeline();
    ASSERT_TRUE(events);
    ASSERT_EQ(events->keys().size(), 2u);
    EXPECT_FLOAT_EQ(events->keys()[0].time, 0.25f);
    EXPECT_EQ(events->keys()[0].stringValue, "left");
    EXPECT_EQ(events->keys()[0].intValue, 1);
    EXPECT_EQ(events->keys()[1].stringValue, "right");
    // Keys refer to the shared event definition instead of copying it, so the addresses must
    // match.
    EXPECT_EQ(events->keys()[1].data, data->findEvent("step"));
    EXPECT_FLOAT_EQ(data->findEvent("hit")->floatValue, 0.5f);
    EXPECT_EQ(data->findAnimation("walk")->eventTimeline()->keys()[0].data->name, "step");
    EXPECT_EQ(data->findAnimation("nothing"), nullptr);
}

// Whatever is measured as a length is multiplied by the reader's scale of 2, while angles and
// scale factors carry no length and stay as written.
TEST(SkeletonJson, ScaleMultipliesPositionsLengthsAndSizes) {
    auto read = readSkeleton(skeletonJson(R"({"name": "root"}, {"name": "b", "parent": "root", "x": 2, "y": 3,
        "length": 4, "rotation": 30, "scaleX": 1.5})",
                                          R"("slots": [{"name": "s", "bone": "b", "attachment": "r"}],
        "skins": {"default": {"s": {"r": {"path": "a", "x": 1, "width": 10, "height": 6}}}},
        "animations": {"move": {"bones": {"b": {"translate": [{"time": 0, "x": 5, "y": 0}]}}}})"),
                             testing::kTestAtlas, 2);
    ASSERT_TRUE(read.data) << read.error;
    const BoneData& bone = *read.data->findBone("b");
    EXPECT_FLOAT_EQ(bone.x, 4);
    EXPECT_FLOAT_EQ(bone.y, 6);
    EXPECT_FLOAT_EQ(bone.length, 8);
    EXPECT_FLOAT_EQ(bone.rotation, 30);
    EXPECT_FLOAT_EQ(bone.scaleX, 1.5f);
    // s is the first slot, hence index 0. The cast relies on r being a region, the type used when
    // an attachment names none.
    auto* region = static_cast<RegionAttachment*>(read.data->defaultSkin->getAttachment(0, "r"));
    EXPECT_FLOAT_EQ(region->x, 2);
    EXPECT_FLOAT_EQ(region->width, 20);
    EXPECT_FLOAT_EQ(region->height, 12);
    Skeleton skeleton(read.data);
    // Animation keys are scaled as well. The translate key's 5 becomes 10 and is added to the
    // setup x of 4, giving 14; an unscaled key would give 9.
    read.data->findAnimation("move")->apply(skeleton, 0, false, 1, MixBlend::Setup);
    EXPECT_FLOAT_EQ(skeleton.findBone("b")->x, 14);
}

// Each case pairs one broken document with a piece of the message it has to produce, so the
// wording that names the culprit is held in place along with the failure. The message may have
// more text around that piece.
TEST(SkeletonJson, BadInputGivesAClearErrorAndNoData) {
    // This prefix is unfinished JSON: three braces, for the slot, the skin and the skins object,
    // are still open after x. A case that uses it supplies the attachment's object and then closes
    // them, which is why those pieces end in four braces.
    const std::string slotAndSkin = R"("slots": [{"name": "s", "bone": "root", "attachment": "x"}],
        "skins": {"default": {"s": {"x": )";
    struct Case {
        std::string json;
        const char* mentions;
    };
    // Weighted vertices hold a count followed by four numbers per bone: index, x, y and weight. In
    // 1, 0, 0, 0, 1, 2, 0 vertex 0 is complete, but vertex 1 announces two bones, eight numbers,
    // and one is left. Values such as 1e30 or 3e20 do not fit an int, so they must be checked
    // before conversion. The draw order offset 2147483647 added to slot b's index 1 would overflow
    // a 32-bit int, so the range check has to avoid that sum.
    const Case cases[] = {
        {R"({"bones": [{"name": "root"}, {"name": "arm", "parent": "ro)", "malformed at byte"},
        {skeletonJson(R"({"name": "root"}, {"name": "arm", "parent": "shoulder"})"),
         "bone \"arm\": parent bone \"shoulder\" does not exist"},
        {skeletonJson(R"({"name": "root"})", slotAndSkin + R"({"type": "sprite"}}}})"),
         "attachment \"x\" in slot \"s\" of skin \"default\": unknown attachment type \"sprite\""},
        {skeletonJson(R"({"name": "root"})", slotAndSkin + R"({"path": "nowhere"}}}})"),
         "region \"nowhere\" of attachment \"x\" (skin \"default\") is not in the atlas"},
        {skeletonJson(R"({"name": "root"})", slotAndSkin + R"({"type": "clipping"}}}})"), "is not supported"},
        {skeletonJson(R"({"name": "root"})", R"("slots": [{"name": "s", "bone": "hand"}])"),
         "slot \"s\": bone \"hand\" does not exist"},
        {skeletonJson(R"({"name": "root"})",
                      R"("slots": [{"name": "s", "bone": "root", "blend": "overlay"}])"),
         "unknown blend mode \"overlay\""},
        {skeletonJson(R"({"name": "root"})",
                      slotAndSkin + R"({"type": "mesh", "path": "a", "uvs": [0, 0, 1, 1],
            "triangles": [0, 1, 2], "vertices": [0, 0, 1, 1]}}}})"),
         "triangle index 2 is beyond the mesh's 2 vertices"},
        {skeletonJson(R"({"name": "root"})",
                      slotAndSkin + R"({"type": "mesh", "path": "a", "uvs": [0, 0, 1, 1],
            "triangles": [], "vertices": [1, 0, 0, 0, 1, 2, 0]}}}})"),
         "weighted vertices end inside vertex 1"},
        {skeletonJson(R"({"name": "root"})", slotAndSkin + R"({"type": "mesh", "path": "a", "uvs": [0, 0],
            "triangles": [], "vertices": [1, 7, 0, 0, 1]}}}})"),
         "names bone index 7, which does not exist"},
        {skeletonJson(R"({"name": "root"})", slotAndSkin + R"({"type": "mesh", "path": "a", "uvs": [0, 0],
            "triangles": [], "vertices": [1e30, 0, 0, 0, 1]}}}})"),
         "weighted vertices end inside vertex 0"},
        {skeletonJson(R"({"name": "root"})", slotAndSkin + R"({"type": "mesh", "path": "a", "uvs": [0, 0],
            "triangles": [], "vertices": [1, 1e30, 0, 0, 1]}}}})"),
         "names bone index 1e+30, which does not exist"},
        {skeletonJson(R"({"name": "root"})",
                      slotAndSkin + R"({"type": "mesh", "path": "a", "uvs": [0, 0, 1, 1, 0, 1],
            "triangles": [0, 1, 3e20], "vertices": [0, 0, 1, 1, 0, 1]}}}})"),
         "triangle index 3e+20 is beyond the mesh's 3 vertices"},
        {skeletonJson(R"({"name": "root"})", slotAndSkin + R"({"type": "linkedmesh", "path": "a",
            "parent": "ghost"}}}})"),
         "parent mesh \"ghost\" does not exist"},
        {skeletonJson(R"({"name": "root"})", R"("ik": [{"name": "k", "bones": ["root"], "target": "hand"}])"),
         "IK constraint \"k\": target bone \"hand\" does not exist"},
        {skeletonJson(R"({"name": "root"})", R"("animations": {"a": {"bones": {"leg": {"rotate": []}}}})"),
         "animation \"a\", bone \"leg\" does not exist"},
        {skeletonJson(R"({"name": "root"})", R"("animations": {"a": {"bones": {"root": {"wobble": []}}}})"),
         "unknown timeline \"wobble\""},
        {skeletonJson(R"({"name": "root"})",
                      R"("animations": {"a": {"events": [{"time": 0, "name": "boom"}]}})"),
         "event \"boom\" does not exist"},
        {skeletonJson(R"({"name": "root"})", R"("animations": {"a": {"bones": {"root": {"rotate":
            [{"time": 1, "angle": 0}, {"time": 0.5, "angle": 0}]}}}})"),
         "key times must not decrease"},
        {skeletonJson(R"({"name": "root"})",
                      R"("slots": [{"name": "a", "bone": "root"}, {"name": "b", "bone": "root"}],
            "animations": {"a": {"drawOrder": [{"time": 0, "offsets": [{"slot": "b", "offset": 2147483647}]}]}})"),
         "slot \"b\" moves outside the order"},
        {skeletonJson(R"({"name": "root"}, {"name": "root"})"), "bone \"root\" is defined twice"},
        {skeletonJson(R"({"name": "root"}, {"name": "second"})"), "only the first bone may be the root"},
        {R"({"slots": []})", "the skeleton has no bones"},
        {"[1, 2]", "must hold an object"},
    };
    for (const Case& c : cases) {
        auto read = readSkeleton(c.json);
        // A failed read must hand back no data at all, not a partly filled skeleton.
        EXPECT_FALSE(read.data) << c.json;
        EXPECT_NE(read.error.find(c.mentions), std::string::npos) << "error: " << read.error;
    }
}

TEST(SkeletonJson, AMissingFileAndAFileErrorNameThePath) {
    auto atlas = Atlas::createFromText(testing::kTestAtlas, "", nullptr, nullptr);
    SkeletonJson reader(atlas);
    EXPECT_FALSE(reader.readSkeletonDataFile("skeletons/fixtures/missing.json"));
    EXPECT_NE(reader.error().find("skeletons/fixtures/missing.json"), std::string::npos) << reader.error();
    // The fixture's regions are not in this atlas.
    EXPECT_FALSE(reader.readSkeletonDataFile("skeletons/fixtures/puppet.json"));
    // For a file that opens but has bad content, the path goes in front, followed by a colon and
    // the message about the content.
    EXPECT_NE(reader.error().find("skeletons/fixtures/puppet.json: "), std::string::npos) << reader.error();
    EXPECT_NE(reader.error().find("is not in the atlas"), std::string::npos) << reader.error();

    std::string error;
    // The atlas reports through an output string, whereas the reader keeps its message to be asked
    // for; both must name the path.
    EXPECT_FALSE(Atlas::createFromFile("skeletons/fixtures/missing.atlas", nullptr, &error));
    EXPECT_NE(error.find("skeletons/fixtures/missing.atlas"), std::string::npos) << error;
}

// Here skins is an array of objects with a name and attachments, where the snippets above use an
// object keyed by skin name.
TEST(SkeletonJson, TheLaterSkinArrayFormAndItsNumericCurvesRead) {
    auto read = readSkeleton(skeletonJson(R"({"name": "root"})", R"(
        "slots": [{"name": "s", "bone": "root", "attachment": "r"}],
        "skins": [{"name": "default", "attachments": {"s": {"r": {"path": "a"}}}},
                  {"name": "other", "attachments": {"s": {"r": {"path": "b"}}}},
                  {"name": "bare"}],
        "animations": {"turn": {"bones": {"root": {"rotate": [
            {"time": 0, "angle": 0, "curve": 0.25, "c3": 0.75},
            {"time": 1, "angle": 100}]}}}})"));
    ASSERT_TRUE(read.data) << read.error;
    EXPECT_EQ(read.data->skins.size(), 3u);
    // A skin without attachments is still created, just empty.
    EXPECT_TRUE(read.data->findSkin("bare")->entries().empty());
    EXPECT_TRUE(read.data->findSkin("other")->getAttachment(0, "r"));
    // The animation has a single timeline, the rotate one, so index 0 and the unchecked cast fit
    // this text.
    const auto& rotate =
        static_cast<const BoneRotateTimeline&>(*read.data->findAnimation("turn")->timelines()[0]);
    // An ease in and out: slower than linear early, at the middle halfway.
    EXPECT_LT(rotate.curvePercent(0, 0.2f), 0.2f);
    // The numbers 0.25 and 0.75 are the x values of the two control points. With y values of 0 and
    // 1 the curve is symmetric: its midpoint has time (3 * 0.25 + 3 * 0.75 + 1) / 8 = 0.5 and
    // value (3 * 0 + 3 * 1 + 1) / 8 = 0.5. At time 0.2 such a curve is at roughly 0.13.
    EXPECT_NEAR(rotate.curvePercent(0, 0.5f), 0.5f, 1e-3f);
}

}  // namespace
}  // namespace engine
