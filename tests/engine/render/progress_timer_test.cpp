/*
 * Checks how a progress timer turns a percentage into a partly drawn sprite, both through the
 * vertices it builds and through pixels read back from a headless frame. The fixture puts a white
 * 16 x 16 picture in the middle of a 32 x 32 pixel screen, so a point of the picture lies 8
 * further right and up on screen. A test sets the percentage and shape settings first, then reads
 * the vertices or draws a frame.
 */
#include "engine/render/progress_timer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/render/progress_actions.h"
#include "engine/scene/scene.h"
#include "render_test_util.h"

namespace engine {
namespace {

using test::worldPixel;

const Color4B kWhite(255, 255, 255, 255), kBlack(0, 0, 0, 255);

class ProgressTimerTest : public test::PixelSceneTest {
  protected:
    ProgressTimerTest() : PixelSceneTest(32, 32) {}
    void SetUp() override {
        // The base SetUp comes first because it fills _scene, which is null until then and is
        // needed for addChild below.
        PixelSceneTest::SetUp();
        _texture = testing::solidTexture(16, 16, kWhite);
        _timer = ProgressTimer::create(Sprite::createWithTexture(_texture.get()));
        _timer->setPosition(16, 16);  // covers 8..24
        _scene->addChild(_timer);
    }

    // The bounds of the drawn vertices, in node space.
    Rect drawnBounds() const {
        const auto& v = _timer->getVertices();
        // Without vertices the loop would leave its inverted start values and a width of -2e9, so
        // nothing drawn is reported as an empty rectangle.
        if (v.empty()) return Rect();
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        for (const Vertex& p : v) {
            minX = std::min(minX, p.position.x);
            maxX = std::max(maxX, p.position.x);
            minY = std::min(minY, p.position.y);
            maxY = std::max(maxY, p.position.y);
        }
        return Rect(minX, minY, maxX - minX, maxY - minY);
    }

    RefPtr<Texture2D> _texture;
    ProgressTimer* _timer = nullptr;
};

TEST_F(ProgressTimerTest, RadialStartsAtTwelveAndRunsClockwise) {
    struct Case {
        float percentage;
        bool reverse;
        Color4B topRight, bottomRight, bottomLeft, topLeft;
    };
    // The sweep fills one more quadrant for each 25 %: 50 fills both on the right, 75 adds the
    // bottom left. Reversed, the first quarter is the top left.
    const Case cases[] = {
        {0, false, kBlack, kBlack, kBlack, kBlack},   {25, false, kWhite, kBlack, kBlack, kBlack},
        {50, false, kWhite, kWhite, kBlack, kBlack},  {75, false, kWhite, kWhite, kWhite, kBlack},
        {100, false, kWhite, kWhite, kWhite, kWhite}, {25, true, kBlack, kBlack, kBlack, kWhite},
    };
    _timer->setType(ProgressTimer::Type::RADIAL);
    for (const Case& c : cases) {
        _timer->setPercentage(c.percentage);
        _timer->setReverseDirection(c.reverse);
        RefPtr<Image> screen = frame();
        // Points near the middle of each quadrant, away from the sweep's edges.
        EXPECT_EQ(worldPixel(*screen, 20, 21), c.topRight) << c.percentage << " reverse " << c.reverse;
        EXPECT_EQ(worldPixel(*screen, 20, 11), c.bottomRight) << c.percentage << " reverse " << c.reverse;
        EXPECT_EQ(worldPixel(*screen, 11, 11), c.bottomLeft) << c.percentage << " reverse " << c.reverse;
        EXPECT_EQ(worldPixel(*screen, 11, 21), c.topLeft) << c.percentage << " reverse " << c.reverse;
    }
}

TEST_F(ProgressTimerTest, RadialQuarterReachesThreeOClockExactly) {
    // No type is set, so the expected fan also relies on a new timer being radial. The corner
    // vertex matters: without it the fan would cut straight from (8, 16) to (16, 8).
    _timer->setPercentage(25);
    const auto& v = _timer->getVertices();
    ASSERT_EQ(v.size(), 4u);  // centre, 12 o'clock, the top-right corner, 3 o'clock
    EXPECT_EQ(v[0].position, Vec3(8, 8, 0));
    EXPECT_EQ(v[1].position, Vec3(8, 16, 0));
    EXPECT_EQ(v[2].position, Vec3(16, 16, 0));
    EXPECT_NEAR(v[3].position.x, 16, 1e-4);
    EXPECT_NEAR(v[3].position.y, 8, 1e-4);
}

TEST_F(ProgressTimerTest, RadialAroundAnOffCentreMidpointStaysInsideThePictureEitherWay) {
    // A quarter around (0.25, 0.5) of the 16 x 16 picture: clockwise it reaches 3 o'clock at
    // the right edge, counter-clockwise 9 o'clock at the left edge.
    struct Case {
        bool reverse;
        std::vector<Vec2> fan;  // in node space
    };
    // The midpoint is (0.25 x 16, 0.5 x 16) = (4, 8). The same quarter is 12 wide clockwise and 4
    // wide reversed, because the fan stops at the picture's edge.
    const Case cases[] = {
        {false, {{4, 8}, {4, 16}, {16, 16}, {16, 8}}},
        {true, {{4, 8}, {4, 16}, {0, 16}, {0, 8}}},
    };
    _timer->setMidpoint(Vec2(0.25f, 0.5f));
    _timer->setPercentage(25);
    for (const Case& c : cases) {
        _timer->setReverseDirection(c.reverse);
        const auto& v = _timer->getVertices();
        ASSERT_EQ(v.size(), c.fan.size()) << "reverse " << c.reverse;
        for (std::size_t i = 0; i < v.size(); ++i) {
            EXPECT_NEAR(v[i].position.x, c.fan[i].x, 1e-4) << "reverse " << c.reverse << " vertex " << i;
            EXPECT_NEAR(v[i].position.y, c.fan[i].y, 1e-4) << "reverse " << c.reverse << " vertex " << i;
        }
    }
}

TEST_F(ProgressTimerTest, BarMidpointAndRateGiveTheFourDirections) {
    struct Case {
        const char* name;
        Vec2 midpoint, rate;
        Rect shown;  // at 25 %, of the 16 x 16 picture
    };
    // At 25 % a rate of 1 shrinks that axis to 16 x 0.25 = 4, and a rate of 0 leaves the full 16.
    // The shown part starts at midpoint x (16 - 4): 0 for midpoint 0, 12 for 1, 6 for 0.5.
    const Case cases[] = {
        {"left to right", {0, 0.5f}, {1, 0}, Rect(0, 0, 4, 16)},
        {"right to left", {1, 0.5f}, {1, 0}, Rect(12, 0, 4, 16)},
        {"bottom to top", {0.5f, 0}, {0, 1}, Rect(0, 0, 16, 4)},
        {"top to bottom", {0.5f, 1}, {0, 1}, Rect(0, 12, 16, 4)},
        {"both from the centre", {0.5f, 0.5f}, {1, 1}, Rect(6, 6, 4, 4)},
    };
    _timer->setType(ProgressTimer::Type::BAR);
    _timer->setPercentage(25);
    for (const Case& c : cases) {
        _timer->setMidpoint(c.midpoint);
        _timer->setBarChangeRate(c.rate);
        EXPECT_EQ(drawnBounds(), c.shown) << c.name;
    }
    RefPtr<Image> screen = frame();  // the last case: 6..10 of the picture, 14..18 on screen
    EXPECT_EQ(worldPixel(*screen, 15, 15), kWhite);
    EXPECT_EQ(worldPixel(*screen, 12, 15), kBlack);
}

TEST_F(ProgressTimerTest, UsesTheSpritesColourAndOpacityTimesItsOwn) {
    _timer->getSprite()->setColor(Color3B(255, 0, 0));
    _timer->setOpacity(128);
    _timer->setPercentage(100);
    RefPtr<Image> screen = frame();
    // Red 255 at opacity 128 over opaque black gives 255 x 128 / 255 = 128; near allows a
    // difference of 2 per channel.
    EXPECT_TRUE(test::near(worldPixel(*screen, 16, 16), Color4B(128, 0, 0, 255)));
}

TEST_F(ProgressTimerTest, ProgressActionsMoveThePercentageOnTheClock) {
    _timer->setPercentage(20);
    _timer->runAction(ProgressTo::create(1, 100));
    _harness.stepFrames(30);  // run between frames: the next frame is its first step
    // Thirty frames are half of the one-second action, so a step is 1/60 s: 20 + (100 - 20) x 0.5
    // = 60.
    EXPECT_NEAR(_timer->getPercentage(), 60, 0.01);
    _harness.stepFrames(30);
    EXPECT_FLOAT_EQ(_timer->getPercentage(), 100);

    _timer->runAction(ProgressFromTo::create(0.5f, 10, 50));
    _harness.step();
    // Half a second is 30 steps, so the first moves 40 / 30 from the given 10; the 100 left by the
    // previous action plays no part.
    EXPECT_NEAR(_timer->getPercentage(), 10 + 40.0f / 30, 0.01);
    _harness.stepFrames(29);
    EXPECT_FLOAT_EQ(_timer->getPercentage(), 50);
    _timer->runAction(ProgressFromTo::create(0.5f, 10, 50)->reverse());
    _harness.stepFrames(30);
    EXPECT_FLOAT_EQ(_timer->getPercentage(), 10);
}

TEST_F(ProgressTimerTest, PercentageIsClampedAndChildrenDraw) {
    _timer->setPercentage(250);
    EXPECT_FLOAT_EQ(_timer->getPercentage(), 100);
    _timer->setPercentage(-3);
    EXPECT_FLOAT_EQ(_timer->getPercentage(), 0);
    Sprite* marker = Sprite::createWithTexture(testing::solidTexture(2, 2, kWhite).get());
    // At 0 % the timer shows nothing of its own picture. The marker, centred on (1, 1), covers
    // 0..2 of it, which is 8..10 on screen, so a white pixel at (9, 9) is the child's.
    marker->setPosition(1, 1);
    _timer->addChild(marker);
    RefPtr<Image> screen = frame();
    EXPECT_EQ(worldPixel(*screen, 9, 9), kWhite);
    EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);
}

}  // namespace
}  // namespace engine
