// ZXSpriteAni: frame animations from numbered files, played forward, backwards and
// forever under one tag, and the sprite's own picture put back.
#include "toolkit/nodes/zx_sprite_ani.h"

#include <string>

#include "engine/actions/delay_time.h"
#include "engine/render/animation.h"
#include "engine/render/texture2d.h"
#include "nodes_test_support.h"

namespace {

using nodes_test::NodesTest;

const char* const kStill = "fixtures/sprites/still.png";
const char* const kFrames = "fixtures/sprites/frame_";  // 01 to 03

class SpriteAniTest : public NodesTest {
  protected:
    ZXSpriteAni* animated() {
        ZXSpriteAni* sprite = ZXSpriteAni::create(kStill);
        // The arguments after the path prefix are the last file number, the seconds per frame, the
        // number of loops, whether to restore the picture afterwards, the first file number and
        // the digits in a number.
        EXPECT_TRUE(sprite->initAni(kFrames, 3, 0.1f, 1, false, 1, 2));
        scene->addChild(sprite);
        return sprite;
    }
    // Which picture the sprite shows: "01" to "03" for the frames, "still", or "?".
    static std::string shown(const ZXSpriteAni* sprite) {
        // Each frame is a texture of its own, so the path of the current texture is enough to tell
        // which one is showing.
        const std::string& path = sprite->getTexture()->getPath();
        for (const char* frame : {"01", "02", "03"}) {
            if (path.find(std::string("frame_") + frame) != std::string::npos) return frame;
        }
        return path.find("still") != std::string::npos ? "still" : "?";
    }
};

TEST_F(SpriteAniTest, FramesComeFromTheNumberedFilesAsWholePictures) {
    ZXSpriteAni* sprite = animated();
    engine::Animation* animation = sprite->getAnimation();
    ASSERT_NE(animation, nullptr);
    ASSERT_EQ(animation->getFrames().size(), 3u);
    EXPECT_FLOAT_EQ(animation->getDelayPerUnit(), 0.1f);
    // The rectangle starts at the origin and spans the full 16 by 16 picture, so no frame is cut
    // from a larger sheet.
    EXPECT_EQ(animation->getFrames()[1]->getSpriteFrame()->getRect(), engine::Rect(0, 0, 16, 16));
    EXPECT_FALSE(animation->getRestoreOriginalFrame());
}

TEST_F(SpriteAniTest, ReversedForeverLoopsTheFramesBackwardsUnderOneTag) {
    ZXSpriteAni* sprite = animated();
    // The flags ask for endless play, no restore and reversed order.
    sprite->playAni(true, false, true);
    ASSERT_NE(sprite->getActionByTag(ZXSpriteAni::kAnimationActionTag), nullptr);
    std::string seen;
    for (int k = 0; k < 5; ++k) {
        // A frame lasts 0.1 s, or 6 steps at 60 a second. Each pass takes 1 + 5 steps and looks
        // right after the first, so it samples every picture once, early in its time. Five passes
        // cover one full loop of three and the start of the next.
        harness.step();
        seen += shown(sprite) + " ";
        harness.stepFrames(5);
    }
    EXPECT_EQ(seen, "03 02 01 03 02 ");
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u);

    sprite->playAni(false, false);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u) << "a new play replaces the running one";
    // One forward run takes 3 * 0.1 = 0.3 s, so after 30 steps, 0.5 s, it has ended and its tag is
    // free.
    harness.stepFrames(30);
    EXPECT_EQ(sprite->getActionByTag(ZXSpriteAni::kAnimationActionTag), nullptr) << "played once";
    EXPECT_EQ(shown(sprite), "03") << "the last frame stays without restore";
}

TEST_F(SpriteAniTest, StoppingWithRestoreShowsTheSpritesOwnFileAgain) {
    ZXSpriteAni* sprite = animated();
    // Anchor and opacity are set to unusual values before playing, so that a reload which reset
    // them would be noticed.
    sprite->setAnchorPoint(engine::Vec2(0, 1));
    sprite->setOpacity(100);
    sprite->playAni(true, false, false);
    // Eight steps are about 0.13 s, which falls in the second frame's span of 0.1 to 0.2 s.
    harness.stepFrames(8);
    EXPECT_EQ(shown(sprite), "02");
    sprite->stopAni(false);
    EXPECT_EQ(shown(sprite), "02");
    // Playing again puts an animation frame back on the sprite, so the restore has something to
    // undo.
    sprite->playAni(true, false, false);
    harness.step();
    sprite->stopAni(true);
    EXPECT_EQ(shown(sprite), "still");
    EXPECT_EQ(sprite->getActionByTag(ZXSpriteAni::kAnimationActionTag), nullptr);
    EXPECT_EQ(sprite->getAnchorPoint(), engine::Vec2(0, 1)) << "the look survives the reload";
    EXPECT_EQ(sprite->getOpacity(), 100);
}

TEST_F(SpriteAniTest, AGivenActionRunsAsTheAnimation) {
    ZXSpriteAni* sprite = animated();
    sprite->playAni(true, false, false);
    auto* wait = engine::DelayTime::create(5);
    // The given action takes over the animation's tag and replaces the running one. The lookup
    // returns the same pointer, so it runs as itself, not as a copy.
    sprite->playAni(wait, false);
    EXPECT_EQ(sprite->getActionByTag(ZXSpriteAni::kAnimationActionTag), wait);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u);
    // A null action still stops what is running and starts nothing in its place.
    sprite->playAni(nullptr, false);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

TEST_F(SpriteAniTest, MissingFramesAreLeftOutAndNoneLoadedMeansNoAnimation) {
    ZXSpriteAni* sprite = animated();
    auto* other = engine::DelayTime::create(5);
    // This action does not carry the animation's tag, so its disappearance shows that the stop is
    // not limited to the animation.
    sprite->runAction(other);
    // Numbers 2 to 5 are tried and two files exist, so the call succeeds with two frames; a gap is
    // not a failure.
    ASSERT_TRUE(sprite->initAni(kFrames, 5, 0.1f, 2, true, 2, 2));  // 02, 03, then 04 and 05 missing
    EXPECT_EQ(sprite->getAnimation()->getFrames().size(), 2u);
    EXPECT_EQ(sprite->getAnimation()->getLoops(), 2u);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u) << "initAni stops every action";

    // A failed call also drops the animation from the call before, so a later play finds nothing
    // to run instead of showing the old frames.
    EXPECT_FALSE(sprite->initAni("fixtures/sprites/none_", 3, 0.1f, 1, false, 1, 2));
    EXPECT_EQ(sprite->getAnimation(), nullptr);
    EXPECT_TRUE(harness.logContains("ZXSpriteAni: no frames of fixtures/sprites/none_"));
    sprite->playAni(true, false, false);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
    // A last number of 0 lies below the first number 1, which leaves an empty range and so no
    // frames.
    EXPECT_FALSE(sprite->initAni(kFrames, 0, 0.1f, 1, false, 1, 2));
    EXPECT_EQ(ZXSpriteAni::create("fixtures/sprites/missing.png"), nullptr);
}

TEST_F(SpriteAniTest, ACloneSharesTheAnimation) {
    ZXSpriteAni* sprite = animated();
    auto* copy = dynamic_cast<ZXSpriteAni*>(sprite->clone(false, false));
    ASSERT_NE(copy, nullptr);
    // Both sprites point to the same Animation object, so a change made to it through one is seen
    // by the other.
    EXPECT_EQ(copy->getAnimation(), sprite->getAnimation());
    EXPECT_EQ(copy->getSpriteFileName(), kStill);
}

}  // namespace
