/*
 * Plays texture keyframes on a sprite and on a plain node. A key's name can stand for a registered
 * sprite frame or for a picture file, and a name that is neither leaves the shown picture in place
 * and logs a line.
 */
#include "engine/timeline/texture_frame.h"

#include <gtest/gtest.h>

#include "engine/platform/file_utils.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_cache.h"
#include "tests/engine/timeline/timeline_stage.h"

namespace engine {
namespace {

using TextureFrames = TimelineStage;

Timeline* textureTrack(std::initializer_list<std::pair<int, std::string>> keys) {
    Timeline* track = Timeline::create();
    for (const auto& [index, name] : keys) {
        TextureFrame* frame = TextureFrame::create();
        frame->setFrameIndex(index);
        frame->setTextureName(name);
        track->addFrame(frame);
    }
    return track;
}

TEST_F(TextureFrames, ASheetFrameNameSetsThatFrameAndAFileShowsTheWholePicture) {
    Texture2D* quads = TextureCache::getInstance().addImage("fixtures/nodes/quads.png");
    ASSERT_NE(quads, nullptr);
    // Registered before the play starts, because gotoFrameAndPlay applies the key at frame 0
    // immediately.
    SpriteFrameCache::getInstance().addSpriteFrame(SpriteFrame::createWithTexture(quads, Rect(0, 0, 20, 20)),
                                                   "corner");
    Sprite* sprite = Sprite::create();
    root->addChild(sprite);
    // The full path is used as the key's name so that it can be compared with the texture's own
    // path below.
    std::string yellow = FileUtils::getInstance().fullPathForFilename("fixtures/nodes/yellow.png");
    TimelineAction* action =
        runTimeline(20, {textureTrack({{0, "corner"}, {10, yellow}, {15, "missing.png"}})}, sprite);
    action->gotoFrameAndPlay(0, false);
    EXPECT_EQ(sprite->getTexture(), quads);
    EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 20, 20));
    // The size of 20 x 30 shows that the file key replaced the 20 x 20 rectangle left by the sheet
    // frame, and not just the texture.
    frames(10);
    ASSERT_NE(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getTexture()->getPath(), yellow);
    EXPECT_EQ(sprite->getContentSize(), Size(20, 30));
    frames(5);
    EXPECT_EQ(sprite->getTexture()->getPath(), yellow) << "a missing picture keeps the one shown";
    EXPECT_TRUE(harness.logContains("missing.png", "timeline"));
}

// With no target given, runTimeline binds the track to the fixture's plain node. The key is passed
// over without a log line.
TEST_F(TextureFrames, ANodeThatIsNotASpriteIsLeftAlone) {
    runTimeline(10, {textureTrack({{0, "fixtures/nodes/red.png"}})})->gotoFrameAndPlay(0, false);
    frames(2);
    EXPECT_FALSE(harness.logContains("red.png", "timeline"));
}

}  // namespace
}  // namespace engine
