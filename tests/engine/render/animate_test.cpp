#include "engine/render/animation.h"

#include <gtest/gtest.h>

#include "engine/actions/repeat.h"
#include "engine/render/image.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene.h"
#include "engine/testing/gl_test_support.h"
#include "engine/testing/harness.h"
#include "engine/testing/log_capture.h"

namespace engine {
namespace {

class AnimateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        _scene = _harness.runEmptyScene();
        for (Color4B c : {Color4B::RED, Color4B::GREEN, Color4B::BLUE, Color4B::WHITE})
            _textures.push_back(testing::solidTexture(4, 4, c));
        _sprite = Sprite::createWithTexture(_textures[3].get());  // white: the original picture
        _scene->addChild(_sprite);
    }

    // Red, green and blue, shown for 1, 2 and 1 units of 0.1 s.
    Animation* rgb(unsigned loops = 1, bool restore = false) {
        std::vector<AnimationFrame*> frames;
        float units[] = {1, 2, 1};
        for (int i = 0; i < 3; ++i)
            frames.push_back(
                AnimationFrame::create(SpriteFrame::createWithTexture(
                                           _textures[static_cast<std::size_t>(i)].get(), Rect(0, 0, 4, 4)),
                                       units[i]));
        Animation* animation = Animation::create(frames, 0.1f, loops);
        animation->setRestoreOriginalFrame(restore);
        return animation;
    }

    // Which picture the sprite shows after each of `frames` steps of `dt`: 0 red ... 3 white.
    std::string shown(int frames, float dt = 0.05f) {
        std::string out;
        for (int i = 0; i < frames; ++i) {
            _harness.step(dt);
            out += current();
        }
        return out;
    }
    char current() const {
        for (std::size_t i = 0; i < _textures.size(); ++i)
            if (_sprite->getTexture() == _textures[i].get()) return "RGBW"[i];
        return '?';
    }

    testing::Harness _harness;
    Scene* _scene = nullptr;
    Sprite* _sprite = nullptr;
    std::vector<RefPtr<Texture2D>> _textures;
};

TEST_F(AnimateTest, EachFrameShowsForItsDelayUnitsAndTheLastStaysAtTheEnd) {
    Animate* animate = Animate::create(rgb());
    ASSERT_TRUE(animate);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.4f);
    _sprite->runAction(animate);
    // Steps of 0.05 s: red until 0.1 s, green until 0.3 s, then blue to the end.
    EXPECT_EQ(shown(10), "RGGGGBBBBB");
    EXPECT_EQ(_sprite->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, LoopsPlayOneAfterTheOtherAndRestoreBringsTheOriginalBack) {
    _sprite->runAction(Animate::create(rgb(2, true)));
    EXPECT_EQ(shown(17), "RGGGGBBRRGGGGBBWW");
}

TEST_F(AnimateTest, ReversePlaysTheFramesBackwards) {
    Animate* animate = Animate::create(rgb());
    Animate* back = animate->reverse();
    ASSERT_TRUE(back);
    EXPECT_FLOAT_EQ(back->getDuration(), 0.4f);
    _sprite->runAction(back);
    EXPECT_EQ(shown(8), "BGGGGRRR");
}

TEST_F(AnimateTest, RepeatsWorkAndStoppingByTagLeavesTheFrameShown) {
    Action* forever = RepeatForever::create(Animate::create(rgb(1, true)));
    forever->setTag(1331);
    _sprite->runAction(forever);
    // Each cycle starts red at once: the original picture never flashes between cycles.
    EXPECT_EQ(shown(20), "RGGGGBBRRGGGGBBRRGGG");
    // Removal by tag ends nothing: whoever stops it puts the picture back itself.
    _sprite->stopActionByTag(1331);
    EXPECT_EQ(current(), 'G');
    _harness.step();
    EXPECT_EQ(current(), 'G');

    _sprite->runAction(Repeat::create(Animate::create(rgb()), 2));
    EXPECT_EQ(shown(18), "RGGGGBBRRGGGGBBBBB");
}

TEST_F(AnimateTest, ANullAnimationGivesNoActionAndALogLine) {
    testing::LogCapture logs;
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    EXPECT_EQ(logs.lines().size(), 1u);
}

}  // namespace
}  // namespace engine
