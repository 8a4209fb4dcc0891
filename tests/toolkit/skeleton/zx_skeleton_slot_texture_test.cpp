// Slot pictures: a whole image in a one-region atlas drawn in the replaced part's box, and
// pixels written into the shared atlas page; drawn and read back from GL.
#include <gtest/gtest.h>

#include "engine/scene/scene.h"
#include "engine/skeleton/skeleton_texture_glue.h"
#include "engine/skeleton/slot.h"
#include "engine/testing/gl_test_support.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/temp_folder.h"
#include "skeleton_test_support.h"
#include "toolkit/nodes/nodes_test_support.h"
#include "toolkit/skeleton/zx_skeleton_animation.h"

namespace {

using engine::Color4B;
using engine::Vec2;
using engine::testing::solidImage;
using engine::testing::solidTexture;
using namespace skeleton_test;

// Opaque, single-hue colours, so a reading of one cannot pass for another. The tests use them for
// both page writes and replacement pictures.
const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kYellow(255, 255, 0, 255);

// Two dolls of one cached atlas side by side on a 128 x 64 screen. Each dress (dressA)
// covers x 24..40 (88..104 for the second), y 24..48; the first doll's cloth is around
// (10, 32) and its dressB, once shown, around (38, 20).
class SlotTextureTest : public nodes_test::PixelTest {
  protected:
    // The dolls stand 64 apart, one to each half of the screen, so a reading around x 32 belongs
    // to the first and one around x 96 to the second. Every test starts with both because most of
    // them check what happens to the doll that was not touched.
    SlotTextureTest() : PixelTest(engine::Size(128, 64), engine::Size(128, 64)) {
        first = dollAt(Vec2(32, 4));
        second = dollAt(Vec2(96, 4));
    }
    // The scene owns the node once it is added, so the raw pointer handed back is good only while
    // the node stays in the scene. EXPECT_TRUE does not stop the function, so a doll that fails to
    // load still reaches setPosition.
    ZXSkeletonAnimation* dollAt(const Vec2& position) {
        ZXSkeletonAnimation* node = ZXSkeletonAnimation::createWithFile(kDoll);
        EXPECT_TRUE(node);
        node->setPosition(position);
        scene->addChild(node);
        return node;
    }
    // The replacement's region attachment shown in the slot, or null.
    static engine::RegionAttachment* replacementIn(ZXSkeletonAnimation* node, const char* slot) {
        // The slot must exist, since findSlot's result is used at once. The name has to be
        // compared before the cast: a slot can also show a mesh or a bounding box, and only an
        // attachment carrying the replacement name is taken to be a region attachment.
        engine::Attachment* attachment = node->findSlot(slot)->attachment();
        if (!attachment || attachment->name() != ZXSkeletonAnimation::kReplacementName) return nullptr;
        return static_cast<engine::RegionAttachment*>(attachment);
    }
    // Takes null, so the result of replacementIn can be passed straight in: with no replacement
    // the comparison in the test fails on a null texture instead of crashing.
    static engine::Texture2D* pageTextureOf(engine::RegionAttachment* attachment) {
        return attachment && attachment->region() ? attachment->region()->page->boundTexture() : nullptr;
    }

    // Not owned: the scene holds both dolls. After removeFromParent the pointer must not be used
    // again.
    ZXSkeletonAnimation* first = nullptr;
    ZXSkeletonAnimation* second = nullptr;
};

// ---- pixels written into the page

TEST_F(SlotTextureTest, ABlankWriteMakesThePartTransparentOnEveryNodeOfTheAtlas) {
    // These readings before the write prove that the dress pixels were there, so black afterwards
    // is the work of the write and not of a doll that never drew.
    draw();
    EXPECT_TRUE(near(32, 36, kDressA));
    EXPECT_TRUE(near(96, 36, kDressA));

    ASSERT_TRUE(first->setSlotAttachmentTextureBlank("dress"));
    draw();
    EXPECT_TRUE(near(32, 36, kBlack));
    EXPECT_TRUE(near(96, 36, kBlack));
    EXPECT_TRUE(near(10, 32, kCloth));  // the rest of the page is untouched
    ZXSkeletonAnimation* later = dollAt(Vec2(32, 4));
    later->setPositionY(-100);  // out of sight; its page is the same texture
    // Equal pointers mean that a doll made after the write gets the cached skeleton data rather
    // than a fresh load.
    EXPECT_EQ(later->getZXSkeletonData(), first->getZXSkeletonData());
}

// Each write goes through one doll and is checked on the other as well: green goes in through the
// first and is read at x 96, yellow goes in through the second and is read at x 10. The images for
// dressA and the cloth have exactly the size of their regions.
TEST_F(SlotTextureTest, ImageWritesShowTheirPixelsInTheChosenRegion) {
    ASSERT_TRUE(first->setSlotAttachmentTexture("dress", "", solidImage(16, 24, kGreen).get()));
    ASSERT_TRUE(second->setSlotAttachmentTexture("cloth", "", solidImage(16, 16, kYellow).get()));  // a mesh
    engine::testing::TempFolder folder;
    const std::string file = folder / "blue.png";
    ASSERT_TRUE(solidImage(8, 8, kBlue)->saveToFile(file));
    // By name: dressB is not shown yet.
    ASSERT_TRUE(first->setSlotAttachmentTexture("dress", "dressB", file));
    draw();
    EXPECT_TRUE(near(32, 36, kGreen));
    EXPECT_TRUE(near(96, 36, kGreen));
    EXPECT_TRUE(near(10, 32, kYellow));

    // The animation switches only the first doll to dressB, which makes the blue pixels written
    // earlier visible. The second still shows dressA and so stays green.
    first->playAnimation("change");
    draw();
    EXPECT_TRUE(near(38, 20, kBlue));
    EXPECT_TRUE(near(96, 36, kGreen));
}

// The image is given upright, 8 wide and 4 high with red over blue, although the page stores the
// region turned. Each half is read at two x positions: if the quarter turn were left out or
// doubled, red and blue would not lie in two level bands, or would change places.
TEST_F(SlotTextureTest, AWriteIntoARegionPackedRotatedIsTurnedIntoPlace) {
    // The gem (8 x 4, packed turned) covers x 48..56, y 12..16 on the first doll.
    ASSERT_TRUE(first->setSlotAttachmentTexture("gem", "", halvesImage(8, 4, kRed, kBlue).get()));
    draw();
    EXPECT_TRUE(near(50, 15, kRed));
    EXPECT_TRUE(near(54, 15, kRed));
    EXPECT_TRUE(near(50, 12, kBlue));
    EXPECT_TRUE(near(54, 12, kBlue));
    EXPECT_TRUE(near(32, 36, kDressA));  // the neighbours in the page are untouched
}

// Each case runs one refused write and looks for its message in a log captured for that case
// alone. Sizes must match the upright region exactly: 24 x 16 is refused for a 16 x 24 region even
// though it has the same number of pixels, and the gem refuses 4 x 8, the shape it has in the
// page.
TEST_F(SlotTextureTest, WritesThatCannotBeMadeAreRefusedWithALineAndChangeNothing) {
    engine::testing::TempFolder folder;
    const std::string text = folder.write("not-a-picture.png", "text");
    struct Case {
        const char* what;
        std::function<bool()> write;
        const char* line;
    };
    const Case cases[] = {
        {"missing slot", [&] { return first->setSlotAttachmentTextureBlank("sash"); }, "sash: no such slot"},
        {"missing attachment", [&] { return first->setSlotAttachmentTextureBlank("dress", "dressC"); },
         "dress: no attachment dressC"},
        {"image smaller than the region",
         [&] { return first->setSlotAttachmentTexture("dress", "", solidImage(8, 8, kGreen).get()); },
         "dress: image is 8 x 8, region dressA is 16 x 24"},
        {"image turned sideways",
         [&] { return first->setSlotAttachmentTexture("dress", "", solidImage(24, 16, kGreen).get()); },
         "dress: image is 24 x 16, region dressA is 16 x 24"},
        {"no image", [&] { return first->setSlotAttachmentTexture("dress", "", nullptr); },
         "set slot attachment texture failed: no image for slot dress"},
        {"file that is no picture", [&] { return first->setSlotAttachmentTexture("dress", text); },
         "set slot attachment texture failed: cannot load"},
        {"missing file", [&] { return first->setSlotAttachmentTexture("dress", "pictures/missing.png"); },
         "set slot attachment texture failed: cannot load pictures/missing.png"},
        {"bounding box", [&] { return first->setSlotAttachmentTextureBlank("hitbox"); },
         "hitbox: attachment hitbox has no picture"},
        {"image in the packed shape of a rotated region",
         [&] { return first->setSlotAttachmentTexture("gem", "", solidImage(4, 8, kGreen).get()); },
         "gem: image is 4 x 8, region gem is 8 x 4"},
        {"slot showing nothing", [&] { return first->setSlotAttachmentTextureBlank("spare"); },
         "spare: no attachment"},
    };
    // The capture is made inside the loop, so a line logged by an earlier case cannot satisfy a
    // later one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::testing::LogCapture log;
        EXPECT_FALSE(c.write());
        EXPECT_TRUE(log.contains(c.line)) << testing::PrintToString(log.lines());
    }
    // One draw after all the cases is enough, because a write that had slipped through would have
    // stayed in the page.
    draw();
    EXPECT_TRUE(near(32, 36, kDressA));
    EXPECT_TRUE(near(10, 32, kCloth));
}

// ---- whole pictures

TEST_F(SlotTextureTest, AReplacementIsDrawnInTheReplacedPartsBoxOnItsNodeOnly) {
    // The picture is 4 x 4 and the part 16 x 24, so the points near two opposite corners, (25, 25)
    // and (39, 47), are blue only if the picture is stretched. The point at y 50 lies just above
    // the top edge at 48 and must stay black. The second doll keeps its dress, since a replacement
    // does not touch the shared page.
    engine::RefPtr<engine::Texture2D> blue = solidTexture(4, 4, kBlue);
    ASSERT_TRUE(first->setSlotTexture("dress", blue.get()));
    EXPECT_TRUE(first->hasSlotTexture("dress"));
    draw();
    EXPECT_TRUE(near(32, 36, kBlue));
    EXPECT_TRUE(near(25, 25, kBlue));  // stretched over the whole 16 x 24 box
    EXPECT_TRUE(near(39, 47, kBlue));
    EXPECT_TRUE(near(32, 50, kBlack));
    EXPECT_TRUE(near(96, 36, kDressA));
}

// The box runs from y 24 to 48 with its middle at 36, so y 44 reads the upper half and y 28 the
// lower. Both dolls share one texture and differ only in the flip argument. The black points at y
// 50 and 22 show that flipping does not move the picture out of the box.
TEST_F(SlotTextureTest, AFlippedReplacementIsDrawnUpsideDownInTheSameBox) {
    engine::RefPtr<engine::Texture2D> redOverBlue = halvesTexture(4, 4, kRed, kBlue);
    ASSERT_TRUE(first->setSlotTexture("dress", redOverBlue.get()));
    ASSERT_TRUE(second->setSlotTexture("dress", redOverBlue.get(), true));
    draw();
    EXPECT_TRUE(near(32, 44, kRed));
    EXPECT_TRUE(near(32, 28, kBlue));
    EXPECT_TRUE(near(96, 44, kBlue));
    EXPECT_TRUE(near(96, 28, kRed));
    EXPECT_TRUE(near(96, 50, kBlack));
    EXPECT_TRUE(near(96, 22, kBlack));
}

// Reference counts tell whether a replacement was let go. The count taken after the pool has
// drained is the baseline, and it serves for both textures because they are made in the same way.
// A count that stays one higher means that an old one-region page is still alive.
TEST_F(SlotTextureTest, ReplacingTwiceDisposesTheFirstAndClearingOrDestroyingDisposesTheLast) {
    engine::RefPtr<engine::Texture2D> one = solidTexture(4, 4, kRed);
    engine::RefPtr<engine::Texture2D> two = solidTexture(4, 4, kBlue);
    harness.step();  // the pool lets go of the new textures
    const unsigned ours = one->getReferenceCount();

    ASSERT_TRUE(first->setSlotTexture("dress", one.get()));
    EXPECT_EQ(one->getReferenceCount(), ours + 1);  // the one-region page holds it
    ASSERT_TRUE(first->setSlotTexture("dress", two.get()));
    EXPECT_EQ(one->getReferenceCount(), ours);
    EXPECT_EQ(pageTextureOf(replacementIn(first, "dress")), two.get());

    // Clearing empties the slot; it does not bring the setup dress back.
    first->clearSlotTexture("dress");
    EXPECT_EQ(two->getReferenceCount(), ours);
    EXPECT_FALSE(first->findSlot("dress")->attachment());
    EXPECT_FALSE(first->hasSlotTexture("dress"));

    // Disposing without a replacement leaves the slot as it is.
    second->disposeSlotAttachment("dress");
    EXPECT_TRUE(second->findSlot("dress")->attachment());
    ASSERT_TRUE(second->setSlotTexture("dress", one.get()));
    second->disposeSlotAttachment("dress");
    EXPECT_FALSE(second->findSlot("dress")->attachment());
    EXPECT_EQ(one->getReferenceCount(), ours);

    // The node is destroyed while a replacement is still in place, so its own clean-up has to
    // release the texture. From here on the second pointer is dead.
    ASSERT_TRUE(second->setSlotTexture("hand", one.get()));
    second->removeFromParent();
    harness.step();
    EXPECT_EQ(one->getReferenceCount(), ours);
}

// The box is taken from the first source that exists: the setup attachment, then the attachment
// shown now, then the size of the picture itself. The step is needed so that the animation has
// really put dressB into the slot before the replacement is made.
TEST_F(SlotTextureTest, TheBoxComesFromTheSetupAttachmentEvenAfterAnAnimationChangedIt) {
    first->playAnimation("change");
    harness.step();
    ASSERT_EQ(first->findSlot("dress")->attachment()->name(), "dressB");

    engine::RefPtr<engine::Texture2D> blue = solidTexture(4, 4, kBlue);
    ASSERT_TRUE(first->setSlotTexture("dress", blue.get()));
    engine::RegionAttachment* replacement = replacementIn(first, "dress");
    ASSERT_TRUE(replacement);
    struct Expected {
        float x, y, rotation, scaleX, scaleY, width, height;
    };
    auto expectBox = [](const engine::RegionAttachment* a, const Expected& e) {
        EXPECT_FLOAT_EQ(a->x, e.x);
        EXPECT_FLOAT_EQ(a->y, e.y);
        EXPECT_FLOAT_EQ(a->rotation, e.rotation);
        EXPECT_FLOAT_EQ(a->scaleX, e.scaleX);
        EXPECT_FLOAT_EQ(a->scaleY, e.scaleY);
        EXPECT_FLOAT_EQ(a->width, e.width);
        EXPECT_FLOAT_EQ(a->height, e.height);
    };
    // The offset is measured from the slot's bone, at (32, 24) on screen: 0, 12 puts the centre at
    // (32, 36), the middle of the dress.
    expectBox(replacement, {0, 12, 0, 1, 1, 16, 24});  // dressA's, not dressB's
    // With the animation stopped, it cannot put its own attachment back into the slot during the
    // draw.
    first->stopAllAnimation();
    draw();
    EXPECT_TRUE(near(32, 36, kBlue));

    // Without a setup attachment: the current one, which may itself be a replacement.
    engine::RefPtr<engine::Texture2D> big = solidTexture(10, 6, kGreen);
    ASSERT_TRUE(first->setSlotTexture("spare", blue.get()));
    expectBox(replacementIn(first, "spare"), {0, 0, 0, 1, 1, 4, 4});  // the picture's own size
    ASSERT_TRUE(first->setSlotTexture("spare", big.get()));
    // The new picture is 10 x 6 but the box stays 4 x 4: the slot was showing the first
    // replacement, and that one lends its box.
    expectBox(replacementIn(first, "spare"), {0, 0, 0, 1, 1, 4, 4});
    // A plain mesh lends the box around its vertices.
    ASSERT_TRUE(first->setSlotTexture("cloth", big.get()));
    // The mesh has no width or height of its own to copy. Its box is 16 x 16 around -22, 8, which
    // from the bone at (32, 24) is the cloth's place at (10, 32).
    expectBox(replacementIn(first, "cloth"), {-22, 8, 0, 1, 1, 16, 16});
}

// The texture form passes its picture through SkeletonTextureMap under a fixed key. The map is
// shared by the whole program, so the key must be gone after the call, and a key already in use
// makes the call fail instead of replacing the entry.
TEST_F(SlotTextureTest, TheTextureFormLeavesNoNameBehindAndReadsNoFile) {
    engine::RefPtr<engine::Texture2D> blue = solidTexture(4, 4, kBlue);
    FileReadCounter counter;
    ASSERT_TRUE(first->setSlotTexture("dress", blue.get()));
    EXPECT_FALSE(engine::SkeletonTextureMap::get(ZXSkeletonAnimation::kSlotTextureKey));
    EXPECT_EQ(pageTextureOf(replacementIn(first, "dress")), blue.get());

    // A page named in the map takes that texture instead of a file.
    ASSERT_TRUE(engine::SkeletonTextureMap::add("pictures/captured.png", blue.get()));
    ASSERT_TRUE(second->setSlotTexture("dress", "pictures/captured.png"));
    EXPECT_EQ(pageTextureOf(replacementIn(second, "dress")), blue.get());
    EXPECT_EQ(counter.reads(), 0);
    // Names added by a test have to be removed again, or later loads of that page name would still
    // find this texture.
    engine::SkeletonTextureMap::remove("pictures/captured.png");

    // A name held by another texture is not taken over.
    engine::RefPtr<engine::Texture2D> red = solidTexture(4, 4, kRed);
    ASSERT_TRUE(engine::SkeletonTextureMap::add(ZXSkeletonAnimation::kSlotTextureKey, red.get()));
    EXPECT_FALSE(first->setSlotTexture("dress", blue.get()));
    EXPECT_EQ(engine::SkeletonTextureMap::get(ZXSkeletonAnimation::kSlotTextureKey), red.get());
    engine::SkeletonTextureMap::remove(ZXSkeletonAnimation::kSlotTextureKey);
}

// The name is 613 characters long: 9 for the folder, 600 letters and 4 for the ending. It stands
// in the atlas text ahead of the region's lines, so text cut off at some fixed length would lose
// the region's size and index.
TEST_F(SlotTextureTest, APageNameOfAnyLengthMakesTheWholeOneRegionAtlas) {
    engine::RefPtr<engine::Texture2D> blue = solidTexture(4, 4, kBlue);
    const std::string name = "pictures/" + std::string(600, 'n') + ".png";
    ASSERT_TRUE(engine::SkeletonTextureMap::add(name, blue.get()));
    ASSERT_TRUE(first->setSlotTexture("dress", name));
    // Removed before the checks on purpose: the page must go on holding its texture without the
    // map entry.
    engine::SkeletonTextureMap::remove(name);
    engine::RegionAttachment* replacement = replacementIn(first, "dress");
    ASSERT_TRUE(replacement);
    EXPECT_EQ(replacement->region()->page->name(), name);
    EXPECT_EQ(pageTextureOf(replacement), blue.get());
    // The region's lines after the name are all there: the whole picture, upright.
    EXPECT_EQ(replacement->region()->width, 4);
    EXPECT_EQ(replacement->region()->height, 4);
    EXPECT_FLOAT_EQ(replacement->region()->originalHeight, 4);
    EXPECT_EQ(replacement->region()->index, -1);
    draw();
    EXPECT_TRUE(near(32, 36, kBlue));
}

// The file holds a 6 x 6 picture, and no map entry exists for its path, so the pixels have to come
// from disk.
TEST_F(SlotTextureTest, APictureFromAFileIsLoadedThroughTheTextureCache) {
    engine::testing::TempFolder folder;
    const std::string file = folder / "green.png";
    ASSERT_TRUE(solidImage(6, 6, kGreen)->saveToFile(file));
    ASSERT_TRUE(first->setSlotTexture("dress", file));
    draw();
    EXPECT_TRUE(near(32, 36, kGreen));
}

TEST_F(SlotTextureTest, AReplacementThatCannotBeMadeKeepsTheOldPicture) {
    engine::RefPtr<engine::Texture2D> blue = solidTexture(4, 4, kBlue);
    ASSERT_TRUE(first->setSlotTexture("dress", blue.get()));
    // Kept as a pointer, so the loop can tell that the very same attachment is still shown and not
    // an equal one built anew.
    engine::RegionAttachment* shown = replacementIn(first, "dress");

    struct Case {
        const char* what;
        std::function<bool()> replace;
        const char* line;
    };
    const Case cases[] = {
        {"missing file", [&] { return first->setSlotTexture("dress", "pictures/missing.png"); },
         "set slot texture failed: cannot load pictures/missing.png for slot dress"},
        {"unknown pixel format",
         [&] {
             // The name is put in the map so that the picture is found and the failure can come
             // only from the pixel format in the atlas text. It is removed before returning,
             // whatever the outcome.
             engine::SkeletonTextureMap::add("pictures/held.png", blue.get());
             bool done = first->setSlotTexture("dress", "pictures/held.png", "BGR");
             engine::SkeletonTextureMap::remove("pictures/held.png");
             return done;
         },
         "set slot texture failed for slot dress: atlas line 3: unknown pixel format"},
        {"no texture",
         [&] { return first->setSlotTexture("dress", static_cast<engine::Texture2D*>(nullptr)); },
         "set slot texture failed: no texture for slot dress"},
        {"missing slot", [&] { return first->setSlotTexture("sash", blue.get()); },
         "set slot texture failed: no slot sash"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::testing::LogCapture log;
        EXPECT_FALSE(c.replace());
        EXPECT_TRUE(log.contains(c.line)) << testing::PrintToString(log.lines());
        EXPECT_EQ(replacementIn(first, "dress"), shown);
        // A failed call must clean up the shared key as well, or the next texture passed in would
        // be refused.
        EXPECT_FALSE(engine::SkeletonTextureMap::get(ZXSkeletonAnimation::kSlotTextureKey));
    }
    draw();
    EXPECT_TRUE(near(32, 36, kBlue));
}

// While the slot shows a picture the follower sits on the picture, away from the bone. Clearing
// leaves the slot empty, and the follower then falls back to the position of the arm bone.
TEST_F(SlotTextureTest, ANodeFollowingAReplacementFollowsTheBoneOnceItIsCleared) {
    engine::RefPtr<engine::Texture2D> blue = solidTexture(4, 4, kBlue);
    ASSERT_TRUE(first->setSlotTexture("hand", blue.get()));
    engine::Node* follower = engine::Node::create();
    scene->addChild(follower);
    ASSERT_TRUE(first->bindNodeToSlotAttachment(follower, "hand"));
    // The follower is moved during a step, not by the bind or clear call, so each reading of its
    // position needs a step before it.
    harness.step();
    Vec2 onPicture = follower->getPosition();
    EXPECT_NE(onPicture, first->getBoneWorldPosition("arm"));

    first->clearSlotTexture("hand");
    harness.step();
    EXPECT_EQ(follower->getPosition(), first->getBoneWorldPosition("arm"));
}

}  // namespace
