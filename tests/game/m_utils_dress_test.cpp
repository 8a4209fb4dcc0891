// Dressing a skeleton character completely from a look: the order of the parts, the
// hair fallbacks, rival faces and the player's makeup face, and that a rival visibly
// differs from the heroine. Also writes a picture of the dressed heroine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "character_fixture.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skin.h"

namespace character_test {
namespace {

using engine::Color4B;
using engine::Vec2;

// The heroine in a complete look: every part worn.
ModelInfo fullLook() {
    ModelInfo look = ModelInfo::playerDefault();
    look.skin = "002";
    look.hair = "003";
    look.dress = "006";
    look.shoe = "004";
    look.cloak = "002";
    look.tiara = "002";
    look.necklace = "004";
    look.earrings = "002";
    look.prop1 = "003";
    look.prop2 = "019";
    look.prop3 = "022";
    return look;
}

using DressTest = CharacterTest;

TEST_F(DressTest, PlayDefaultAnimationLoopsTheFirstAnimation) {
    ASSERT_TRUE(model);
    MUtils::playDefaultAnimation(model, true);
    EXPECT_EQ(model->getPlayingAnimationName(0), model->getSkeletonData()->animations.front()->name());
    EXPECT_TRUE(model->isAnimationLoop(0));
    MUtils::playDefaultAnimation(nullptr, true);
}

TEST_F(DressTest, ALookPutsEveryPartOnHer) {
    ASSERT_TRUE(model);
    MUtils::setDressInfo(model, fullLook());
    EXPECT_EQ(model->getSkeleton()->skin()->name(), "hair03");
    EXPECT_EQ(wholeImageOf(model, "tou"), "game/anires/npc/npc02_tou.png") << "no makeup face yet";
    EXPECT_EQ(pageCentreOf(model, "skirt1"), fileCentreOf("game/anires/clothes/skirt1/clothes06_skirt1.png"));
    EXPECT_EQ(wholeImageOf(model, "clothes1"), "base/none.png") << "no waist worn";
    EXPECT_EQ(wholeImageOf(model, "shoesl"), "game/anires/clothes/shoesl/cloth04_shoesl.png");
    EXPECT_EQ(wholeImageOf(model, "headwear1"), "game/anires/clothes/headwear1/clothes02_headwear1.png");
    EXPECT_TRUE(isMadeFrom(skeletonAt("cloak"), "game/skeleton/clothes/cloak/cloak02"));
    EXPECT_TRUE(isMadeFrom(skeletonAt("h"), "game/skeleton/clothes/cane/cane03"));
    EXPECT_TRUE(isMadeFrom(skeletonAt("gb_up"), "game/skeleton/ground/ground_b/ground09_up"));
    EXPECT_TRUE(isMadeFrom(skeletonAt("b_down"), "game/skeleton/special/special_b/special02_down"));
}

TEST_F(DressTest, HairFallsBackToTheFirstStyleAndACustomHairGoesOverAPlainOne) {
    ASSERT_TRUE(model);
    struct Case {
        const char* hair;
        const char* diyHair;
        const char* skin;
    };
    const Case cases[] = {
        {"", "", "hair01"},
        {"004", "", "hair04"},
        {"", "012", "hairdiy03"},
        {"002", "021", "hairdiy05"},
    };
    for (const Case& c : cases) {
        ModelInfo look = ModelInfo::playerDefault();
        look.hair = c.hair;
        look.diyHair = c.diyHair;
        MUtils::setDressInfo(model, look);
        EXPECT_EQ(model->getSkeleton()->skin()->name(), c.skin) << c.hair << "/" << c.diyHair;
    }
}

TEST_F(DressTest, TheDressedLookIsACopyOfThePlayersAndWearsHerMakeupFace) {
    ASSERT_TRUE(model);
    MUtils::getModelInfo() = fullLook();
    engine::RefPtr<engine::Texture2D> face =
        engine::testing::solidTexture(64, 80, Color4B(250, 10, 200, 255));
    MUtils::setMakeupTexture(face.get());
    MUtils::setDressInfo(model);
    EXPECT_EQ(wholeImageOf(model, "tou"), ZXSkeletonAnimation::kSlotTextureKey);
    const engine::AtlasRegion* head = regionShownBy(model, "tou");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->page->texture(), face.get());
    EXPECT_TRUE(face->isAntiAliased());
    EXPECT_EQ(model->getSkeleton()->skin()->name(), "hair03");
}

TEST_F(DressTest, ARivalNeverGetsTheSameFaceTwiceRunning) {
    ASSERT_TRUE(model);
    ModelInfo rival = fullLook();
    rival.name = "npc004";
    std::set<std::string> seen;
    std::string last = MUtils::s_lastNpcFace;
    EXPECT_EQ(last, "000");
    for (int i = 0; i < 12; ++i) {
        MUtils::setDressInfo(model, rival);
        const std::string face = MUtils::s_lastNpcFace;
        EXPECT_NE(face, last);
        EXPECT_GE(std::atoi(face.c_str()), 1);
        EXPECT_LE(std::atoi(face.c_str()), 6);
        EXPECT_EQ(wholeImageOf(model, "tou"), ZXSkeletonAnimation::kSlotTextureKey) << "the captured face";
        seen.insert(face);
        last = face;
    }
    EXPECT_GT(seen.size(), 2u);
}

// The share of pixels in the rectangle that differ by more than a small step.
double differingShare(const engine::Image& a, const engine::Image& b, int x0, int y0, int x1, int y1) {
    int differing = 0, total = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Color4B p = engine::testing::pixelAt(a, x, y), q = engine::testing::pixelAt(b, x, y);
            ++total;
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 24) ++differing;
        }
    return total ? static_cast<double>(differing) / total : 0;
}

TEST_F(DressTest, ARivalDressedFromTheRivalGeneratorLooksDifferentFromTheHeroine) {
    ASSERT_TRUE(model);
    const ModelInfo heroine = fullLook();
    MUtils::setDressInfo(model, heroine);
    draw();
    engine::RefPtr<engine::Image> dressed = frame;

    ModelInfo rival;
    MUtils::getANPCData(rival, heroine);
    MUtils::setDressInfo(model, rival);
    draw();
    // Her figure: 200 either side of her, from her feet to above her hair (rows from the top).
    const double share = differingShare(*dressed, *frame, 100, 1000 - 80 - 850, 500, 1000 - 40);
    EXPECT_GT(share, 0.08) << "rival " << rival.name << " skin " << rival.skin << " dress " << rival.dress;
}

// Writes the heroine in her starting look, fully dressed, and then a rival to
// $ORVANE_PICTURES/heroine_start.png, heroine_dressed.png and rival_dressed.png (the
// test's own folder without it), for a person to look at.
TEST_F(DressTest, AFullyDressedHeroineCanBeDrawnToAPicture) {
    ASSERT_TRUE(model);
    const char* folder = std::getenv("ORVANE_PICTURES");
    auto pathOf = [&](const char* name) {
        return (folder ? std::string(folder) + "/" : harness.writableFolder()) + name;
    };
    // Her starting look first: a plain dress and shoes.
    MUtils::setDressInfo(model);
    draw();
    EXPECT_TRUE(harness.saveFrameAsPng(pathOf("heroine_start.png")));

    MUtils::setDressInfo(model, fullLook());
    model->playAnimation("aniIdle", true);
    harness.stepFrames(30);
    draw();
    EXPECT_TRUE(harness.saveFrameAsPng(pathOf("heroine_dressed.png")));
    // Something of her shows at her hips and her head.
    EXPECT_FALSE(near(300, 300, Color4B(0, 0, 0, 255), 10));
    EXPECT_FALSE(near(300, 700, Color4B(0, 0, 0, 255), 10));

    // And a rival, with a captured face.
    ModelInfo rival;
    MUtils::getANPCData(rival, fullLook());
    MUtils::setDressInfo(model, rival);
    draw();
    EXPECT_TRUE(harness.saveFrameAsPng(pathOf("rival_dressed.png")));
}

}  // namespace
}  // namespace character_test
