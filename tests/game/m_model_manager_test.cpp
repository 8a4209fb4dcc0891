// The character model: each setter's art on its slots (whole images, pixels written into
// the shared page, or blanked), hair skins, the kept positions, custom hair bows, props
// bound to bones, the cloak and the mask, on the generated heroine.
#include <gtest/gtest.h>

#include <functional>

#include "character_fixture.h"
#include "engine/render/texture_cache.h"
#include "engine/skeleton/skeleton.h"
#include "engine/testing/log_capture.h"
#include "game/records/diy_hair_info.h"

namespace character_test {
namespace {

using engine::Color4B;
using engine::Vec2;

// The setters that keep a position return this point until one is kept. A kept position outlives
// its manager, so a check for this value only holds while nothing has yet placed that item in the
// process.
const Vec2 kNoPosition(-9999, -9999);
// Compared on all four channels, so a blanked region must have zero colour as well as zero alpha.
const Color4B kClear(0, 0, 0, 0);

::testing::AssertionResult samePoint(const Vec2& a, const Vec2& b, float tolerance = 0.01f) {
    // The tolerance applies to each axis on its own, not to the distance. The default absorbs
    // float rounding; checks on nodes that follow a bone pass 0.5 instead.
    if (std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.x << ", " << a.y << ") is not (" << b.x << ", " << b.y << ")";
}

// The slot name is used twice, as folder and as suffix: ("clothes1", 4) gives
// "game/anires/clothes/clothes1/clothes04_clothes1.png". The prefix is a parameter because the
// shoe files start with "cloth".
std::string clothes(const std::string& slot, int n, const char* prefix = "clothes") {
    char text[128];
    // The number is padded to two digits, so the id "004" is matched by 04. snprintf cuts a path
    // longer than 127 characters instead of writing past the buffer.
    std::snprintf(text, sizeof text, "game/anires/clothes/%s/%s%02d_%s.png", slot.c_str(), prefix, n,
                  slot.c_str());
    return text;
}

using MModelManagerTest = CharacterTest;

// ---- art on the slots

TEST_F(MModelManagerTest, EachSetterPutsItsPatternOnItsSlotsAndTheEmptyPictureWhereTheArtIsMissing) {
    // Whole: the slot shows a replacement made of the file. Written: the slot's page
    // region holds the file's pixels. Blank: the region is transparent.
    enum Kind { Whole, Written, Blank };
    struct Case {
        const char* what;
        // The manager comes in as a parameter, so the lambdas in the table capture nothing and
        // each row runs against the fixture's manager.
        std::function<void(MModelManager&)> act;
        const char* slot;
        Kind kind;
        // Expected picture for Whole and Written. Blank rows leave it empty, because only the
        // transparent region is checked there.
        std::string file;
    };
    // Rows of one setter look at different slots, since one id can mix results: waist 3 wears its
    // third piece while its mesh slot goes blank. A missing piece shows as "base/none.png" on a
    // region slot and as transparent pixels on a mesh slot.
    const Case cases[] = {
        // Waist 4 has all three pieces; an empty id asks for the missing number 00.
        {"waist 4, region", [](MModelManager& m) { m.setWaist("004"); }, "clothes1", Whole,
         clothes("clothes1", 4)},
        {"waist 4, mesh", [](MModelManager& m) { m.setWaist("004"); }, "clothes2", Written,
         clothes("clothes2", 4)},
        {"no waist, region", [](MModelManager& m) { m.setWaist(""); }, "clothes1", Whole, "base/none.png"},
        {"no waist, mesh", [](MModelManager& m) { m.setWaist(""); }, "clothes2", Blank, ""},
        {"no waist, third", [](MModelManager& m) { m.setWaist(""); }, "clothes3", Whole, "base/none.png"},
        // Waist 3 has no mesh piece: the belt is blanked, the others worn.
        {"waist 3, missing mesh", [](MModelManager& m) { m.setWaist("003"); }, "clothes2", Blank, ""},
        {"waist 3, third", [](MModelManager& m) { m.setWaist("003"); }, "clothes3", Whole,
         clothes("clothes3", 3)},
        {"pants 2, region", [](MModelManager& m) { m.setPants("002"); }, "pants1", Whole,
         clothes("pants1", 2)},
        {"pants 2, mesh", [](MModelManager& m) { m.setPants("002"); }, "pants3", Written,
         clothes("pants3", 2)},
        {"pants 2, fourth", [](MModelManager& m) { m.setPants("002"); }, "pants4", Whole,
         clothes("pants4", 2)},
        {"pants 1, no fourth", [](MModelManager& m) { m.setPants("001"); }, "pants4", Whole, "base/none.png"},
        {"dress 6, mesh", [](MModelManager& m) { m.setDress("006"); }, "skirt1", Written,
         clothes("skirt1", 6)},
        {"dress 6, region", [](MModelManager& m) { m.setDress("006"); }, "skirt5", Whole,
         clothes("skirt5", 6)},
        {"dress 5, missing mesh", [](MModelManager& m) { m.setDress("005"); }, "skirt4", Blank, ""},
        {"dress 5, missing region", [](MModelManager& m) { m.setDress("005"); }, "skirt6", Whole,
         "base/none.png"},
        {"shoe 7 uses cloth", [](MModelManager& m) { m.setShoe("007"); }, "shoesr", Whole,
         clothes("shoesr", 7, "cloth")},
        {"tiara 2", [](MModelManager& m) { m.setTiara("002"); }, "headwear3", Whole, clothes("headwear3", 2)},
        {"tiara 3 lacks its side pieces", [](MModelManager& m) { m.setTiara("003"); }, "headwear2", Whole,
         "base/none.png"},
        {"earrings 4", [](MModelManager& m) { m.setEarrings("004"); }, "earringsL", Whole,
         clothes("earringsL", 4)},
        {"necklace 6", [](MModelManager& m) { m.setNecklace("006"); }, "necklace", Written,
         clothes("necklace", 6)},
        {"no necklace", [](MModelManager& m) { m.setNecklace(""); }, "necklace", Blank, ""},
        {"skin 2, body", [](MModelManager& m) { m.setSKin("002"); }, "body", Written,
         "game/anires/npc/npc02_body.png"},
        {"skin 2, leg", [](MModelManager& m) { m.setSKin("002"); }, "legr", Written,
         "game/anires/npc/npc02_legr.png"},
        {"skin 2, head", [](MModelManager& m) { m.setSKin("002"); }, "tou", Whole,
         "game/anires/npc/npc02_tou.png"},
    };
    ASSERT_TRUE(model);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Something on every slot first, so a blank or a replacement shows.
        manager.setWaist("004");
        // These presets dress the waist, pants, skirt and necklace slots. The shoe, tiara, earring
        // and skin rows start from whatever the rows before them left, as one manager and one
        // model serve the whole table.
        manager.setPants("002");
        manager.setDress("006");
        manager.setNecklace("006");
        // For rows such as waist 4 this repeats the preset with the same id, so setting an item
        // twice must give the same result as setting it once.
        c.act(manager);
        switch (c.kind) {
            case Whole:
                EXPECT_EQ(wholeImageOf(model, c.slot), c.file);
                break;
            case Written:
                // An empty name means that no replacement was hung on the slot. The change must be
                // found in the page's pixels instead.
                EXPECT_EQ(wholeImageOf(model, c.slot), "") << "a mesh keeps its shape";
                // Only the centre pixel is compared, on the page region and in the file.
                EXPECT_EQ(pageCentreOf(model, c.slot), fileCentreOf(c.file));
                // Without this, a picture with a transparent centre would match a blanked region
                // and the row would prove nothing.
                EXPECT_NE(fileCentreOf(c.file).a, 0) << "the picture must show something";
                break;
            case Blank:
                EXPECT_EQ(wholeImageOf(model, c.slot), "");
                // Both checks are needed: the slot has no replacement picture, and the pixels
                // written by the preset have been wiped.
                EXPECT_EQ(pageCentreOf(model, c.slot), kClear);
                break;
        }
    }
}

TEST_F(MModelManagerTest, OtherSkinIdsAndASkeletonlessManagerChangeNothing) {
    ASSERT_TRUE(model);
    // Taken before any call, because a skin writes the body into the page and leaves no
    // replacement name to look for.
    const Color4B body = pageCentreOf(model, "body");
    // The ids cover empty, zero, a number without a skin and text that is not a number.
    for (const char* id : {"", "000", "006", "abc"}) {
        manager.setSKin(id);
        // An accepted skin replaces the head slot "tou" with a whole image, as the skin 2 row of
        // the table shows, so an empty name means the id was ignored.
        EXPECT_EQ(wholeImageOf(model, "tou"), "") << id;
    }
    EXPECT_EQ(pageCentreOf(model, "body"), body);

    // This manager is never given a skeleton, so its setters have to return before they touch one.
    MModelManager nobody;
    nobody.setSKin("002");
    EXPECT_TRUE(samePoint(nobody.setWaist("004"), kNoPosition));
    EXPECT_TRUE(samePoint(nobody.setProp2("011"), kNoPosition));
    // The fixture's model must stay undressed too: a manager without a model may not reach another
    // manager's.
    EXPECT_EQ(wholeImageOf(model, "clothes1"), "");
}

// Reads the drawn frame instead of the page, so it also covers the way from the written pixels to
// the screen.
TEST_F(MModelManagerTest, ADressedSlotShowsItsPictureOnScreen) {
    ASSERT_TRUE(model);
    // The dress's mesh piece skirt1 hangs around her hips, 40 below the body bone.
    const Vec2 hips = model->getSlotWorldPosition("skirt1") + Vec2(0, -40);
    draw();
    // The undressed colour is kept so that taking the dress off can be compared with it at the
    // same point.
    const Color4B before = at(hips.x, hips.y);
    manager.setDress("006");
    draw();
    // The dressed colour is sampled 40 to the right of the point used for the undressed one.
    EXPECT_TRUE(near(hips.x + 40, hips.y, fileCentreOf(clothes("skirt1", 6)), 8));
    manager.setDress("");
    draw();
    EXPECT_TRUE(near(hips.x, hips.y, before, 8));
}

// ---- hair

TEST_F(MModelManagerTest, HairSkinsSwitchWithTheHairSlotsBackInSetupPose) {
    ASSERT_TRUE(model);
    engine::Skeleton* skeleton = model->getSkeleton();
    // Gives the name of what the slot shows now, or an empty string when it shows nothing. The
    // slot itself must exist, because the result of findSlot is used unchecked.
    auto shown = [&](const char* slot) {
        engine::Attachment* a = skeleton->findSlot(slot)->attachment();
        return a ? a->name() : std::string();
    };
    // The return value is the accepted number; a refused one gives 0, as checked at the end of
    // this test.
    EXPECT_EQ(manager.setDiyHairSkin(3), 3);
    EXPECT_EQ(shown("hairdiy03f"), "hairdiy03f");
    EXPECT_EQ(shown("hair_back"), "");

    // Hiding works through slot opacity, for the custom and the ordinary hair slots alike, and
    // leaves the rest of her at 255.
    manager.hideHair(true);
    EXPECT_EQ(model->getSlotOpacity("hairdiy03a"), 0);
    EXPECT_EQ(model->getSlotOpacity("hair_front"), 0);
    EXPECT_EQ(model->getSlotOpacity("body"), 255);

    // Called while the hair is still hidden, so the switch has to undo the opacity as well as
    // change the skin.
    manager.setHair("002");
    EXPECT_EQ(skeleton->skin()->name(), "hair02");
    EXPECT_EQ(shown("hair_back"), "hair_back");
    EXPECT_EQ(shown("hairdiy03f"), "") << "the custom hair's pieces go with its skin";
    EXPECT_EQ(model->getSlotOpacity("hair_front"), 255) << "setup pose shows the hair again";

    manager.hideHair(true);
    manager.hideHair(false);
    // The opacity comes back even on a slot of a custom hair that she is not wearing.
    EXPECT_EQ(model->getSlotOpacity("hairdiy01a"), 255);

    // 0 and 6 are refused: the call returns 0 and the skin from setHair stays on.
    EXPECT_EQ(manager.setDiyHairSkin(0), 0);
    EXPECT_EQ(manager.setDiyHairSkin(6), 0);
    EXPECT_EQ(skeleton->skin()->name(), "hair02");
    manager.setHair("009");  // no such style: the hair stays
    EXPECT_EQ(skeleton->skin()->name(), "hair02");
}

TEST_F(MModelManagerTest, ACustomHairColourIsWrittenIntoEachOfItsLetters) {
    ASSERT_TRUE(model);
    manager.setDiyHairSkin(4);
    // Hair 4 and colour 3 become the padded ids "004" and "003", from which the record's key is
    // built.
    DiyHairInfo* record = manager.setDiyColor(4, 3);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->key, MUtils::getDiyHairKey("004", "003"));
    for (const char* slot : {"hairdiy04a", "hairdiy04b"}) {
        SCOPED_TRACE(slot);
        // The colour picks the file and the slot ends its name: colour 3 on hairdiy04a is
        // "game/anires/hair/cloth03_hairdiy04a.png".
        EXPECT_EQ(pageCentreOf(model, slot),
                  fileCentreOf(std::string("game/anires/hair/cloth03_") + slot + ".png"));
    }
    // A colour or hair number without a record gives null, so callers have to check the result
    // before reading it.
    EXPECT_EQ(manager.setDiyColor(4, 6), nullptr);
    EXPECT_EQ(manager.setDiyColor(0, 1), nullptr);
}

// ---- positions

TEST_F(MModelManagerTest, APlacingCallKeepsItsPositionAndOneThatPlacesNothingReturnsIt) {
    ASSERT_TRUE(model);
    EXPECT_TRUE(samePoint(manager.setHair(""), kNoPosition)) << "nothing kept yet";
    const Vec2 hair = manager.setHair("002");
    // Hair is reported 20 right of and 80 above the head slot "tou", not at the slot itself.
    EXPECT_TRUE(samePoint(hair, model->getSlotWorldPosition("tou") + Vec2(20, 80)));
    EXPECT_TRUE(samePoint(manager.setHair(""), hair));
    // The temporary manager has no skeleton and places nothing, so this position can only come
    // from storage shared by all managers.
    EXPECT_TRUE(samePoint(MModelManager().setHair("003"), hair)) << "kept for the whole process";

    // Each setter keeps its own.
    EXPECT_TRUE(samePoint(manager.setCloak(""), kNoPosition));
    const Vec2 waist = manager.setWaist("004");
    EXPECT_TRUE(samePoint(waist, model->getSlotWorldPosition("clothes1")));

    // A position of exactly (0, 0) is not taken: the kept one comes back.
    model->setPosition(model->getPosition() - waist);
    ASSERT_TRUE(samePoint(model->getSlotWorldPosition("clothes1"), Vec2()));
    // The slot is at the origin now, yet the earlier position is returned, because (0, 0) counts
    // as nothing placed.
    EXPECT_TRUE(samePoint(manager.setWaist("005"), waist));

    // Bows keep nothing: nothing placed is (0, 0).
    EXPECT_TRUE(samePoint(manager.setDeco("guadian1_hairdiy1", 0), Vec2()));
}

TEST_F(MModelManagerTest, ACustomHairAndAMaskReturnWhereTheyChangedHer) {
    ASSERT_TRUE(model);
    const Vec2 diy = manager.setDiyHair("007");
    EXPECT_TRUE(samePoint(diy, model->getSlotWorldPosition("tou") + Vec2(20, 80)));
    EXPECT_TRUE(samePoint(manager.setDiyHair("999"), diy)) << "an unknown key keeps the last one";

    // addMask records the anchor and returns the name. The picture must be saved under that name's
    // path before setMask looks for it.
    std::string name = MUtils::addMask(Vec2(0.5f, 0.3f));
    ASSERT_TRUE(
        engine::testing::solidImage(40, 20, Color4B(0, 200, 90, 255))->saveToFile(MUtils::getMaskPath(name)));
    const Vec2 worn = manager.setMask("001");
    EXPECT_TRUE(mask->isVisible());
    // The scale is fixed and not fitted to the picture: this 40 by 20 image shows at about 14.7 by
    // 7.4.
    EXPECT_FLOAT_EQ(mask->getScale(), 0.368f);
    EXPECT_EQ(mask->getAnchorPoint(), Vec2(0.5f, 0.3f));
    EXPECT_TRUE(mask->getTexture()->isAntiAliased());
    // The returned point is where the mask itself sits, while the hair setters return a fixed
    // offset from the head slot.
    EXPECT_TRUE(samePoint(worn, worldOf(mask)));
    EXPECT_LT((worn - model->getSlotWorldPosition("tou")).length(), 200) << "on her head, not off screen";

    // It follows the head as she moves.
    model->setPosition(model->getPosition() + Vec2(30, 0));
    // A bound node moves to its new place during a step, not when the model's position is set.
    harness.step();
    EXPECT_TRUE(samePoint(worldOf(mask), worn + Vec2(30, 0), 0.5f));

    // Taking the mask off hides the node and returns the last position, just as asking for a mask
    // that was never saved does.
    EXPECT_TRUE(samePoint(manager.setMask(""), worn));
    EXPECT_FALSE(mask->isVisible());
    EXPECT_TRUE(samePoint(manager.setMask("005"), worn)) << "no mask saved there";
}

// ---- bows on a custom hair

TEST_F(MModelManagerTest, TheDecoNumberIsTheDigitBeforeTheFirstUnderscore) {
    struct Case {
        const char* bone;
        int number;
    };
    // Only the character just before the first underscore counts, so the 1 in "hairdiy1" is
    // ignored. No underscore, nothing before it, or a character that is not a digit gives 0.
    const Case cases[] = {
        {"guadian2_hairdiy1", 2}, {"guadian3_hairdiy5", 3}, {"1_", 1}, {"guadian", 0},
        {"_guadian1", 0},         {"guadianx_hair", 0},     {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MModelManager::decoNumberOf(c.bone), c.number) << c.bone;
}

TEST_F(MModelManagerTest, ACustomHairWithOneDecoPlaceClearsTheBowsOfTheOtherPlaces) {
    ASSERT_TRUE(model);
    // The bone's number picks the node and the style picks the file: place 2 is "deco02", and
    // styles 1, 2 and 4 load bowknot06, 07 and 09, five above the style.
    manager.setDeco("guadian2_hairdiy1", 1);
    manager.setDeco("guadian3_hairdiy1", 2);
    ASSERT_TRUE(isMadeFrom(skeletonAt("deco02"), "game/skeleton/bowknot/bowknot06"));
    ASSERT_TRUE(isMadeFrom(skeletonAt("deco03"), "game/skeleton/bowknot/bowknot07"));

    DiyHairInfo one;
    one.key = "901";
    one.hairId = "001";
    one.colourId = "002";
    one.variants = "a";
    one.decoNames = {"guadian1_hairdiy1"};
    // Runs parallel to decoNames: the style at an index belongs to the bone name at the same
    // index.
    one.decoStyles = {4};
    // setDiyHair finds records by key in this shared list, so the record has to be in it before
    // the call.
    MUtils::s_diyHairs.push_back(one);
    manager.setDiyHair("901");

    ZXSkeletonAnimation* bow = skeletonAt("deco01");
    ASSERT_TRUE(isMadeFrom(bow, "game/skeleton/bowknot/bowknot09"));
    EXPECT_TRUE(bow->isVisible());
    EXPECT_FLOAT_EQ(bow->getScale(), 0.5f);
    EXPECT_EQ(bow->getAnimationName(0), "aniClick");
    // The nodes are hidden but stay in the layout, so they can still be looked up by name.
    EXPECT_FALSE(layout->getSubNode("deco02")->isVisible());
    EXPECT_FALSE(layout->getSubNode("deco03")->isVisible());

    harness.step();
    EXPECT_TRUE(samePoint(worldOf(bow), model->getBoneWorldPosition("guadian1_hairdiy1"), 0.5f));
    // The cleared bows are unbound: moving her leaves them where they were.
    const Vec2 cleared = worldOf(layout->getSubNode("deco02"));
    // Moving her tells a bound node from one that was only placed: the new bow must go up by 25
    // and the hidden ones must not.
    model->setPosition(model->getPosition() + Vec2(0, 25));
    harness.step();
    EXPECT_TRUE(samePoint(worldOf(layout->getSubNode("deco02")), cleared));
    EXPECT_TRUE(samePoint(worldOf(bow), model->getBoneWorldPosition("guadian1_hairdiy1"), 0.5f));
}

TEST_F(MModelManagerTest, ABowHintTakesThePlaceOfABowAndPlaysTheTipsParticle) {
    ASSERT_TRUE(model);
    manager.setDeco("guadian2_hairdiy2", 3);
    ASSERT_TRUE(skeletonAt("deco02"));
    // The bow's node is replaced under the same name, so a pointer fetched before this call no
    // longer stands for "deco02".
    manager.setDecoTips("guadian2_hairdiy2");
    engine::Node* hint = layout->getSubNode("deco02");
    ASSERT_TRUE(hint);
    EXPECT_FALSE(skeletonAt("deco02")) << "an empty node stands in for the bow";
    EXPECT_TRUE(hint->isVisible());
    EXPECT_FLOAT_EQ(hint->getScale(), 0.5f);
    EXPECT_TRUE(hint->getChildByName("particles/tips.plist"));
    // A second hint restarts the same particle.
    manager.setDecoTips("guadian2_hairdiy2");
    // The particle is found by its child name and reused. Adding one per call would let hints pile
    // up on the node.
    EXPECT_EQ(hint->getChildrenCount(), 1u);
    harness.step();
    EXPECT_TRUE(samePoint(worldOf(hint), model->getBoneWorldPosition("guadian2_hairdiy2"), 0.5f));
}

// ---- props, cloak and apron

TEST_F(MModelManagerTest, GroundPropsTakeTheirPiecesFromTheResourceByVariant) {
    ASSERT_TRUE(model);
    // Variant 1, ",ground01": only the last part, on "ga".
    const Vec2 a = manager.setProp2("011");
    EXPECT_TRUE(isMadeFrom(skeletonAt("ga"), "game/skeleton/ground/ground_a/ground01"));
    // "gb" has held no skeleton yet. After the next prop, "ga" is only hidden and keeps its
    // skeleton.
    EXPECT_FALSE(skeletonAt("gb"));
    EXPECT_TRUE(samePoint(a, model->getBoneWorldPosition("ground_a")));

    // Variant 9, two parts: the lower on "gb", the upper on "gb_up"; "ga" is hidden.
    const Vec2 b = manager.setProp2("019");
    // The id's distance from 10 is the variant: "011" is 1 and "019" is 9, which is the ground09
    // in both names.
    EXPECT_TRUE(isMadeFrom(skeletonAt("gb"), "game/skeleton/ground/ground_b/ground09_down"));
    EXPECT_TRUE(isMadeFrom(skeletonAt("gb_up"), "game/skeleton/ground/ground_b/ground09_up"));
    EXPECT_FALSE(skeletonAt("ga")->isVisible());
    EXPECT_TRUE(samePoint(b, model->getBoneWorldPosition("ground_b")));

    // Variant 2, "ground02,": the first part on "gc". The names still find the pieces.
    manager.setProp2("012");
    EXPECT_TRUE(isMadeFrom(skeletonAt("gc"), "game/skeleton/ground/ground_c/ground02"));
    EXPECT_FALSE(skeletonAt("gb")->isVisible());
    EXPECT_FALSE(skeletonAt("gb_up")->isVisible());

    // Taken off: every ground piece hidden, the last position kept.
    const Vec2 c = model->getBoneWorldPosition("ground_c");
    // The returned point is the one kept from variant 2, and she has not moved since, so it still
    // equals the bone's place.
    EXPECT_TRUE(samePoint(manager.setProp2(""), c));
    EXPECT_FALSE(skeletonAt("gc")->isVisible());
}

TEST_F(MModelManagerTest, SpecialPropsGoToTheirPlaceholdersByVariant) {
    ASSERT_TRUE(model);
    struct Case {
        const char* id;
        // A variant may fill one placeholder or two; "022" hangs an upper and a lower part on the
        // same bone's place.
        std::vector<std::pair<const char*, const char*>> pieces;  // placeholder, skeleton
        const char* resultBone;
    };
    // The variant is the id minus 20, so "021" is special01 and "030" is special10. Those two
    // share the bone special_a but use different placeholders.
    const Case cases[] = {
        {"021", {{"a_up", "game/skeleton/special/special_a/special01_up"}}, "special_a"},
        {"022",
         {{"b_up", "game/skeleton/special/special_b/special02_up"},
          {"b_down", "game/skeleton/special/special_b/special02_down"}},
         "special_b"},
        {"023", {{"d", "game/skeleton/special/special_d/special03"}}, "special_d"},
        {"027", {{"c", "game/skeleton/special/special_c/special07"}}, "special_c"},
        {"030", {{"a_down", "game/skeleton/special/special_a/special10_down"}}, "special_a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const Vec2 result = manager.setProp3(c.id);
        for (const auto& [placeholder, skeleton] : c.pieces) {
            // Only the pieces a row names are checked. The manager is shared, so pieces of earlier
            // rows may still have their skeletons.
            EXPECT_TRUE(isMadeFrom(skeletonAt(placeholder), skeleton)) << placeholder;
            EXPECT_TRUE(skeletonAt(placeholder)->isVisible()) << placeholder;
        }
        EXPECT_TRUE(samePoint(result, model->getBoneWorldPosition(c.resultBone)));
    }
}

TEST_F(MModelManagerTest, AHandPropFollowsItsBoneAsSheMoves) {
    ASSERT_TRUE(model);
    // Variant 4 is held in the other hand.
    manager.setProp1("004");
    ZXSkeletonAnimation* cane = skeletonAt("h");
    ASSERT_TRUE(isMadeFrom(cane, "game/skeleton/clothes/cane/cane04"));
    EXPECT_EQ(cane->getAnimationName(0), "aniIdle");
    // The idle pose might hold the hand still, so a looping animation gives the prop something to
    // follow.
    model->playAnimation("aniClick", true);
    for (int frame = 0; frame < 20; ++frame) {
        harness.step();
        // Checked after each step, so a prop lagging behind its bone for a frame is caught as well
        // as one that loses it.
        ASSERT_TRUE(samePoint(worldOf(cane), model->getBoneWorldPosition("guadian2"), 0.5f))
            << "frame " << frame;
    }
    const Vec2 raised = model->getBoneWorldPosition("guadian2");
    harness.stepFrames(10);
    // Without this the loop above would also pass for a hand that never moves.
    EXPECT_GT((model->getBoneWorldPosition("guadian2") - raised).length(), 1) << "the hand moved";

    // The new cane uses the same node name but the other hand's bone, so the old binding must go.
    // It is looked up again because the earlier pointer belongs to the previous skeleton.
    manager.setProp1("001");
    EXPECT_TRUE(isMadeFrom(skeletonAt("h"), "game/skeleton/clothes/cane/cane01"));
    harness.step();
    EXPECT_TRUE(samePoint(worldOf(skeletonAt("h")), model->getBoneWorldPosition("guadian"), 0.5f));
}

TEST_F(MModelManagerTest, APropWithoutItsPartOrWithoutItsSkeletonIsNotPlaced) {
    ASSERT_TRUE(model);
    // The item is changed in place, and the next setProp1 reads the changed resource.
    OtherLockItem* item = MUtils::getOtherLockItem("prop:002");
    ASSERT_TRUE(item);
    // The comma splits the resource into two parts. This cane needs the first, which is empty
    // here, so the filled second part must not be used in its stead.
    item->resource = ",game/skeleton/clothes/cane/cane02";
    EXPECT_TRUE(samePoint(manager.setProp1("002"), kNoPosition));
    // The placeholder node still exists but is hidden and holds no skeleton.
    EXPECT_FALSE(skeletonAt("h"));
    EXPECT_FALSE(layout->getSubNode("h")->isVisible());

    // Now the first part is given but names no skeleton, so the failure comes from loading and not
    // from an empty part.
    item->resource = "game/skeleton/clothes/cane/nothing,";
    {
        engine::testing::LogCapture log;
        EXPECT_TRUE(samePoint(manager.setProp1("002"), kNoPosition));
        EXPECT_TRUE(log.contains("cannot make game/skeleton/clothes/cane/nothing for h"));
    }
    EXPECT_FALSE(skeletonAt("h"));
    // Runs a frame after the failed load, to show that no binding was left that a step would trip
    // over.
    harness.step();
}

TEST_F(MModelManagerTest, ACloakHangsFromItsBoneAndPlaysItsAnimation) {
    ASSERT_TRUE(model);
    const Vec2 at = manager.setCloak("003");
    ZXSkeletonAnimation* cloak = skeletonAt("cloak");
    ASSERT_TRUE(isMadeFrom(cloak, "game/skeleton/clothes/cloak/cloak03"));
    EXPECT_TRUE(samePoint(at, model->getBoneWorldPosition("cloak")));
    EXPECT_TRUE(cloak->isAnimationLoop(0));
    harness.step();
    EXPECT_TRUE(samePoint(worldOf(cloak), model->getBoneWorldPosition("cloak"), 0.5f));
    // Taking the cloak off only hides it, which is why the pointer can still be asked whether it
    // is visible.
    EXPECT_TRUE(samePoint(manager.setCloak(""), at));
    EXPECT_FALSE(cloak->isVisible());
}

TEST_F(MModelManagerTest, TheWashClothTakesTheClothesOffAndHangsTheApronOnHer) {
    ASSERT_TRUE(model);
    // Dressed first, so that the emptied slots below are the work of setWashCloth and not her
    // starting state.
    manager.setWaist("004");
    manager.setNecklace("006");
    engine::Node* apron = engine::Node::create();
    container->addChild(apron);
    // The caller makes the apron and adds it to the container; the manager binds the node to her
    // bone.
    manager.setWashCloth(apron);
    EXPECT_EQ(wholeImageOf(model, "clothes1"), "base/none.png");
    EXPECT_EQ(pageCentreOf(model, "necklace"), kClear);
    harness.step();
    // The offset is added to the bone's place: with body02 at (300, 500) the apron sits at (245.3,
    // 376.8).
    EXPECT_TRUE(
        samePoint(worldOf(apron), model->getBoneWorldPosition("body02") + Vec2(-54.7f, -123.2f), 0.5f));
}

TEST_F(MModelManagerTest, WithoutALayoutThePlacingSettersChangeNothing) {
    ZXSkeletonAnimation* alone = ZXSkeletonAnimation::createWithFile(kHeroine);
    ASSERT_TRUE(alone);
    scene->addChild(alone);
    MModelManager bare;
    // Only the model is set. Cloak, props and bows also need a layout to find their placeholders
    // in, so they return their nothing-placed values.
    bare.setModelAnimation(alone);
    EXPECT_TRUE(samePoint(bare.setCloak("003"), kNoPosition));
    EXPECT_TRUE(samePoint(bare.setProp2("011"), kNoPosition));
    EXPECT_TRUE(samePoint(bare.setDeco("guadian1_hairdiy1", 2), Vec2()));
    // A refused call must not leave a half-made child on the model either.
    EXPECT_EQ(alone->getChildrenCount(), 0u);
    // The slot setters still work on it.
    bare.setWaist("004");
    EXPECT_EQ(wholeImageOf(alone, "clothes1"), clothes("clothes1", 4));
}

}  // namespace
}  // namespace character_test
