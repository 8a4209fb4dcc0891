// Skins: switching, clearing, look-ups and slots back to their setup pose.
#include <gtest/gtest.h>

#include "engine/skeleton/skeleton.h"
#include "skeleton_test_support.h"

namespace engine {
namespace {

using testing::readSkeleton;
using testing::skeletonJson;

// This is the part after the bones, passed as the rest argument of skeletonJson, so it has no
// outer braces. The three slots cover different cases: "hair" has a setup attachment that only
// "long" and "short" can supply, "hat" has no setup attachment, and "shirt" finds both its
// attachments in the default skin.
const char* kSkins = R"(
  "slots": [{"name": "hair", "bone": "root", "attachment": "hair"},
            {"name": "hat", "bone": "root"},
            {"name": "shirt", "bone": "root", "color": "ff000080", "attachment": "shirt"}],
  "skins": {
    "default": {"shirt": {"shirt": {"path": "a"}, "vest": {"path": "b"}}},
    "long": {"hair": {"hair": {"path": "b"}}, "hat": {"hat": {"path": "c"}}},
    "short": {"hair": {"hair": {"path": "d"}}}
  })";

class Skins : public ::testing::Test {
  protected:
    void SetUp() override {
        read = readSkeleton(skeletonJson(R"({"name": "root"})", kSkins));
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // skeleton without checking it.
        ASSERT_TRUE(read.data) << read.error;
        skeleton = std::make_unique<Skeleton>(read.data);
    }
    // The slot must be one of those in kSkins, since the result of findSlot is used unchecked.
    Attachment* shown(const char* slot) { return skeleton->findSlot(slot)->attachment(); }
    // Asks the named skin alone, without the skeleton's fallback to the default skin. Both "long"
    // and "short" have a "hair" under the same name, so the tests compare pointers to tell whose
    // attachment is shown.
    Attachment* of(const char* skin, const char* slot, const char* name) {
        return read.data->findSkin(skin)->getAttachment(read.data->findSlotIndex(slot), name);
    }

    testing::ReadSkeleton read;
    std::unique_ptr<Skeleton> skeleton;
};

TEST_F(Skins, WithoutAnOldSkinTheNewSkinsSetupAttachmentsAreAttached) {
    // No skin yet: only the default skin's attachments are found.
    EXPECT_EQ(shown("hair"), nullptr);
    EXPECT_EQ(shown("shirt"), of("default", "shirt", "shirt"));
    ASSERT_TRUE(skeleton->setSkin("long"));
    EXPECT_EQ(shown("hair"), of("long", "hair", "hair"));
    // A slot without a setup attachment stays empty; the default skin's stay.
    EXPECT_EQ(shown("hat"), nullptr);
    EXPECT_EQ(shown("shirt"), of("default", "shirt", "shirt"));
}

TEST_F(Skins, SwitchingReplacesOnlyWhatTheOldSkinShowedAndOnlyWhereTheNewOneHasIt) {
    ASSERT_TRUE(skeleton->setSkin("long"));
    ASSERT_TRUE(skeleton->setAttachment("hat", "hat"));
    ASSERT_TRUE(skeleton->setAttachment("shirt", "vest"));
    // At this point hair and hat show attachments of "long", while the vest on the shirt slot
    // comes from the default skin. Only hair is both shown from the old skin and present in the
    // new one, so only hair changes.
    ASSERT_TRUE(skeleton->setSkin("short"));
    EXPECT_EQ(shown("hair"), of("short", "hair", "hair"));
    EXPECT_EQ(shown("hat"), of("long", "hat", "hat"));  // "short" has no hat
    // The vest stays although the setup attachment is "shirt": a switch from one skin to another
    // does not go back to the setup pose.
    EXPECT_EQ(shown("shirt"), of("default", "shirt", "vest"));
}

TEST_F(Skins, LookUpsTryTheCurrentSkinThenTheDefaultSkin) {
    ASSERT_TRUE(skeleton->setSkin("short"));
    EXPECT_EQ(skeleton->getAttachment("hair", "hair"), of("short", "hair", "hair"));
    EXPECT_EQ(skeleton->getAttachment("shirt", "vest"), of("default", "shirt", "vest"));
    EXPECT_EQ(skeleton->getAttachment("hat", "hat"), nullptr);
    // The name is in neither "short" nor the default skin, so the call fails; an unknown slot
    // fails in the same way.
    EXPECT_FALSE(skeleton->setAttachment("hat", "hat"));
    EXPECT_FALSE(skeleton->setAttachment("nobody", "hat"));
    EXPECT_TRUE(skeleton->setAttachment("hair", ""));
    EXPECT_EQ(shown("hair"), nullptr);
}

TEST_F(Skins, ClearingTheSkinLeavesTheSlotsAndAnUnknownSkinChangesNothing) {
    ASSERT_TRUE(skeleton->setSkin("long"));
    // A failed switch keeps the skin that was set before.
    EXPECT_FALSE(skeleton->setSkin("curly"));
    EXPECT_EQ(skeleton->skin(), read.data->findSkin("long"));
    ASSERT_TRUE(skeleton->setSkin(""));
    EXPECT_EQ(skeleton->skin(), nullptr);
    // Clearing the skin does not touch the slots, so hair goes on showing an attachment of a skin
    // that is no longer set.
    EXPECT_EQ(shown("hair"), of("long", "hair", "hair"));
    // Cleared then set again: the new skin attaches its setup attachments.
    ASSERT_TRUE(skeleton->setSkin("short"));
    EXPECT_EQ(shown("hair"), of("short", "hair", "hair"));
}

TEST_F(Skins, ASlotBackToItsSetupPoseTakesItsColourAndSetupAttachmentThroughTheSkins) {
    ASSERT_TRUE(skeleton->setSkin("long"));
    Slot& hair = *skeleton->findSlot("hair");
    Slot& shirt = *skeleton->findSlot("shirt");
    hair.setAttachment(nullptr);
    hair.color.a = 0;
    // The vest is also found in the default skin, so the reset has to go by the setup name and not
    // keep whatever still resolves.
    shirt.setAttachment(skeleton->getAttachment("shirt", "vest"));
    hair.setToSetupPose();
    shirt.setToSetupPose();
    EXPECT_EQ(hair.attachment(), of("long", "hair", "hair"));
    EXPECT_EQ(hair.color.a, 1);
    EXPECT_EQ(shirt.attachment(), of("default", "shirt", "shirt"));
    // The setup colour "ff000080" gives red 255 / 255 = 1 and alpha 128 / 255, about 0.502.
    EXPECT_NEAR(shirt.color.r, 1, 1e-6f);
    EXPECT_NEAR(shirt.color.a, 128 / 255.0f, 1e-6f);
}

TEST(Bounds, CoverTheShownPicturesButNotTheBoundingBoxes) {
    auto read =
        readSkeleton(skeletonJson(R"({"name": "root"}, {"name": "b", "parent": "root", "x": 5, "y": 5})",
                                  R"(
        "slots": [{"name": "picture", "bone": "b", "attachment": "r"},
                  {"name": "mesh", "bone": "root", "attachment": "m"},
                  {"name": "box", "bone": "root", "attachment": "box"}],
        "skins": {"default": {
          "picture": {"r": {"path": "a", "width": 10, "height": 10}},
          "mesh": {"m": {"type": "mesh", "path": "b", "uvs": [0, 0, 1, 0, 1, 1], "triangles": [0, 1, 2],
                         "vertices": [0, -3, 2, -3, 2, 0]}},
          "box": {"box": {"type": "boundingbox", "vertexCount": 3, "vertices": [-100, -100, 100, -100, 0, 100]}}
        }})"));
    ASSERT_TRUE(read.data) << read.error;
    Skeleton skeleton(read.data);
    // Bone "b" is moved by 5, 5 from the root, and that offset has to be in the world transforms
    // before the bounds are taken.
    skeleton.updateWorldTransform();
    float minX, minY, maxX, maxY;
    ASSERT_TRUE(skeleton.getBounds(&minX, &minY, &maxX, &maxY));
    // The 10 x 10 picture around 5, 5 spans 0 to 10 on both axes, and the mesh spans x 0 to 2 and
    // y -3 to 0. Together that is 0, -3 to 10, 10; the box would have widened it to -100 and 100.
    EXPECT_FLOAT_EQ(minX, 0);
    EXPECT_FLOAT_EQ(minY, -3);
    EXPECT_FLOAT_EQ(maxX, 10);
    EXPECT_FLOAT_EQ(maxY, 10);

    for (const auto& slot : skeleton.slots())
        if (slot->data().name != "box") slot->setAttachment(nullptr);
    // Only the box is left. The false result still writes the outputs: maxY held 10 from the first
    // call and now reads 0.
    EXPECT_FALSE(skeleton.getBounds(&minX, &minY, &maxX, &maxY));
    EXPECT_EQ(minX, 0);
    EXPECT_EQ(maxY, 0);
}

}  // namespace
}  // namespace engine
