// The generated character content holds what the setters and the scenes ask for: every
// skeleton they make (partners, cloaks, bows, both parts of every prop) with its first
// animation, and the pictures that have no fallback (skins, faces, custom hair colours).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "character_fixture.h"
#include "engine/platform/file_utils.h"

namespace character_test {
namespace {

// The pattern must take the int first and may then take one string. Without a %s the text is
// ignored, and a result longer than 255 characters is cut.
std::string numbered(const char* pattern, int n, const std::string& text = "") {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, pattern, n, text.c_str());
    return buffer;
}

using CharacterContentTest = CharacterTest;

// First collects the base path of every skeleton and then makes each one, so a failure names the
// path at fault. The asserts end the test at the first one missing, because the node is used right
// after.
TEST_F(CharacterContentTest, EverySkeletonTheCharacterPlacesCanBeMadeAndPlays) {
    std::vector<std::string> bases;
    for (int n = 1; n <= 4; ++n)
        bases.push_back(numbered("game/skeleton/boy/boy%d", n));
    for (int n = 1; n <= 10; ++n)
        bases.push_back(numbered("game/skeleton/clothes/cloak/cloak%02d", n));
    // Bow styles 1 to 5 are skeletons 6 to 10.
    for (int n = 6; n <= 10; ++n)
        bases.push_back(numbered("game/skeleton/bowknot/bowknot%02d", n));
    for (int n = 1; n <= 30; ++n) {
        const OtherLockItem* item = MUtils::getOtherLockItem(numbered("prop:%03d", n));
        ASSERT_TRUE(item) << n;
        // A prop may have only one of its two parts, and an empty resource name means there is
        // nothing to load.
        for (const std::string& part : {item->firstResource(), item->lastResource()})
            if (!part.empty()) bases.push_back(part);
    }
    for (const std::string& base : bases) {
        ZXSkeletonAnimation* node = ZXSkeletonAnimation::createWithFile(base);
        ASSERT_TRUE(node) << base;
        MUtils::playDefaultAnimation(node, true);
        // Track 0 has a name only once an animation has started, so an empty one means the
        // skeleton loaded without a playable default.
        EXPECT_NE(node->getPlayingAnimationName(0), "") << base;
    }
    // Bows are also asked for two animations by name, which the default-animation check above
    // would not notice missing.
    ZXSkeletonAnimation* bow = ZXSkeletonAnimation::createWithFile("game/skeleton/bowknot/bowknot06");
    ASSERT_TRUE(bow);
    EXPECT_TRUE(bow->getAnimation("aniClick"));
    EXPECT_TRUE(bow->getAnimation("aniIdle"));
}

TEST_F(CharacterContentTest, TheHeroineHasEveryNamedSlotBoneAndSkin) {
    ASSERT_TRUE(model);
    std::vector<std::string> slots = {"body",   "legl",      "legr",      "arml",      "armr",
                                      "tou",    "necklace",  "earringsL", "earringsR", "shoesl",
                                      "shoesr", "hair_back", "hair_front"};
    for (int i = 1; i <= 3; ++i)
        slots.push_back("clothes" + std::to_string(i));
    for (int i = 1; i <= 4; ++i)
        slots.push_back("pants" + std::to_string(i));
    for (int i = 1; i <= 6; ++i)
        slots.push_back("skirt" + std::to_string(i));
    for (int i = 1; i <= 3; ++i)
        slots.push_back("headwear" + std::to_string(i));
    for (const std::string& slot : slots)
        EXPECT_TRUE(model->findSlot(slot)) << slot;

    std::vector<std::string> bones = {"cloak",     "guadian",   "guadian2",  "ground_a",
                                      "ground_b",  "ground_c",  "special_a", "special_b",
                                      "special_c", "special_d", "body02"};
    // Five shapes with three places each add fifteen bones. The place goes into the pattern and
    // the shape is appended, so place 2 of shape 4 is "guadian2_hairdiy4".
    for (int shape = 1; shape <= 5; ++shape)
        for (int place = 1; place <= 3; ++place)
            bones.push_back(numbered("guadian%d_hairdiy", place) + std::to_string(shape));
    for (const std::string& bone : bones)
        EXPECT_TRUE(model->findBone(bone)) << bone;

    engine::SkeletonData* data = model->getSkeletonData();
    for (int n = 1; n <= 5; ++n) {
        EXPECT_TRUE(data->findSkin(numbered("hair%02d", n))) << n;
        EXPECT_TRUE(data->findSkin(numbered("hairdiy%02d", n))) << n;
    }
    // Both kinds on the clothes slots.
    int regions = 0, meshes = 0;
    // The conditional picks which counter to raise. Whatever is not a region counts as a mesh, and
    // both totals must end above zero.
    for (const char* slot : {"clothes1", "clothes2", "pants1", "pants2", "skirt1", "skirt2"}) {
        engine::Attachment* shown = model->findSlot(slot)->attachment();
        ASSERT_TRUE(shown) << slot;
        (shown->type() == engine::AttachmentType::Region ? regions : meshes) += 1;
    }
    EXPECT_GT(regions, 0);
    EXPECT_GT(meshes, 0);
}

// Gathers every path first and checks them at the end with EXPECT, so one run lists all the
// missing files.
TEST_F(CharacterContentTest, ThePicturesWithoutAFallbackAllExist) {
    std::vector<std::string> files = {"base/none.png", "particles/tips.plist"};
    for (int skin = 1; skin <= 5; ++skin) {
        // Each skin needs six body pictures and one face.
        for (const char* part : {"body", "legl", "legr", "arml", "armr", "tou"})
            files.push_back(numbered("game/anires/npc/npc%02d_%s.png", skin, part));
        files.push_back(numbered("game/01_character/faceModel/face%03d.png", skin));
    }
    for (int face = 1; face <= 6; ++face)
        files.push_back(numbered("game/01_character/npc_face%03d.png", face));
    for (const DiyHairInfo& hair : MUtils::s_diyHairs) {
        int shape = MModelManager::partNumber(hair.hairId), colour = MModelManager::partNumber(hair.colourId);
        std::size_t start = 0;
        // Splits the variants at colons. For "x:y" the first pass takes "x" and moves start to 2,
        // and the second finds no colon, takes "y" up to the end and stops. An empty list adds no
        // file.
        while (start < hair.variants.size()) {
            std::size_t end = hair.variants.find(':', start);
            if (end == std::string::npos) end = hair.variants.size();
            // The two numbers go to different places: shape 2, colour 3 and variant "x" give the
            // slot "hairdiy02x" and the file "cloth03_hairdiy02x.png".
            const std::string slot =
                numbered("hairdiy%02d%s", shape, hair.variants.substr(start, end - start));
            files.push_back(numbered("game/anires/hair/cloth%02d_%s.png", colour, slot));
            start = end + 1;
        }
    }
    // Guards the loop above: with an empty or shortened table fewer files would be checked and the
    // test would still pass.
    ASSERT_EQ(MUtils::s_diyHairs.size(), 25u);
    for (const std::string& file : files)
        EXPECT_TRUE(engine::FileUtils::getInstance().isFileExist(file)) << file;
}

}  // namespace
}  // namespace character_test
