/*
 * Paints on a small surface laid over a target sprite and reads the result back pixel by pixel. A
 * stroke first collects on the canvas and is then composited into the kept painting, either by
 * timed ticks during the stroke or at touch end. With a stamp sprite the stroke uncovers the
 * stamp's picture; without one, or in erase mode, it clears the paint. Touch handlers are called
 * directly, so a test decides which frames pass between moves and thereby which of the two ways
 * composites the stroke. Red, green and clear pixels then tell where the paint came from.
 */
#include "game/m_drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "engine/base/ref.h"
#include "engine/events/touch.h"
#include "engine/render/image.h"
#include "engine/render/render_texture.h"
#include "engine/testing/gl_test_support.h"
#include "game/m_utils.h"
#include "shell/common.h"
#include "toolkit/drawing/zx_canvas.h"
#include "toolkit/nodes/zx_sprite.h"
#include "widgets_test_support.h"

namespace engine {
// GoogleTest finds this by argument-dependent lookup, so it has to stand in the colour's own
// namespace; the int casts make the channels print as numbers instead of characters.
inline void PrintTo(const Color4B& c, std::ostream* os) {
    *os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
}  // namespace engine

namespace {

using engine::Color4B;
using engine::Vec2;

const char* const kTarget = "fixtures/game/target.png";  // 32 x 32 red
const char* const kStamp = "fixtures/game/stamp.png";    // 32 x 32 green
const char* const kPen = "fixtures/drawing/dot.png";     // 4 x 4 white
const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kClear(0, 0, 0, 0);

// The target stands at (64, 64) on a 128-point screen, so its box is (48, 48, 32, 32) and
// the drawing rect (46, 46, 36, 36); painting point (x, y) is screen point (46 + x, 46 + y).
engine::testing::Harness::Options smallScreen() {
    // Frame and design size are equal, so a point is a pixel; drawing is not switched off here,
    // because the tests read painted pixels back.
    engine::testing::Harness::Options options;
    options.frameSize = engine::Size(128, 128);
    options.designSize = engine::Size(128, 128);
    return options;
}

class MDrawingTest : public widgets_test::WidgetsTest {
  protected:
    MDrawingTest() : WidgetsTest(smallScreen()) {
        host = engine::Node::create();
        scene->addChild(host);
        surface = surfaceOn(host);
    }
    // The target gets its parent before the surface is made, because createWithSprite returns null
    // for a target without one. The canvas goes to the target's parent while the surface itself
    // goes to the scene. Every call uses the same place, so the coordinates below hold for each
    // surface made here.
    MDrawing* surfaceOn(engine::Node* parent) {
        ZXSprite* target = ZXSprite::create(kTarget);
        target->setPosition(64, 64);
        parent->addChild(target, 3);
        MDrawing* made = MDrawing::createWithSprite(target);
        EXPECT_NE(made, nullptr);
        scene->addChild(made);
        return made;
    }
    // A green stamp over the target, as the scenes give it.
    ZXSprite* stamp() {
        // Same size and place as the target, so a stroke anywhere on the target has green to
        // uncover.
        ZXSprite* sprite = ZXSprite::create(kStamp);
        sprite->setPosition(64, 64);
        sprite->saveCurrentPosition();
        return sprite;
    }
    // An 8-point pen on, then a stroke through the screen points; `between` runs after
    // each move.
    void stroke(MDrawing* on, const std::vector<Vec2>& points, const std::function<void()>& between = {}) {
        // The caller turns the pen on beforehand with penOn, and `points` must not be empty
        // because its front starts the touch. Without `between` no frame passes during the stroke,
        // which leaves all compositing to the touch end.
        engine::RefPtr<engine::Touch> touch = engine::Touch::create();
        touch->setTouchInfo(0, points.front(), points.front());
        on->doCanvasTouchBegan(touch.get());
        for (size_t i = 1; i < points.size(); ++i) {
            touch->moveTo(points[i], points[i]);
            on->doCanvasTouchMoved(touch.get());
            if (between) between();
        }
        on->doCanvasTouchEnded(touch.get());
    }
    // The 4 x 4 dot at scale 2 makes the 8-point pen, 4 points to each side of the stroke's line.
    void penOn(MDrawing* on) { on->setCanvasPen(kPen, Vec2(), 2); }
    // A row across the middle of the target, x from 50 to 78.
    std::vector<Vec2> middleRow() const {
        std::vector<Vec2> points;
        // Steps of 4 are half the pen's width, so neighbouring marks overlap; in painting points
        // the row runs from (4, 18) to (32, 18).
        for (float x = 50; x <= 78; x += 4)
            points.emplace_back(x, 64);
        return points;
    }
    void read(MDrawing* from) {
        picture = from->getRender()->newImage(true);
        ASSERT_TRUE(picture);
    }
    // Painting point (x, y), y up, of the last read.
    Color4B at(int x, int y) const {
        // Image rows count from the top while y counts up, so in a picture 36 high y = 4 is row
        // 31.
        return engine::testing::pixelAt(*picture, x, picture->getHeight() - 1 - y);
    }

    engine::Node* host = nullptr;
    MDrawing* surface = nullptr;
    engine::RefPtr<engine::Image> picture;
};

TEST_F(MDrawingTest, TheCompositingIntervalGrowsWithSlowFrames) {
    struct Case {
        float frameSeconds;
        int ms;
    };
    // The rows fit 200 ms plus 25 ms for each millisecond of frame time above 16, with fractions
    // cut: 16.67 ms gives 216, 33.33 ms gives 633, and a fast 10 ms frame stays at 200.
    const Case cases[] = {{1.0f / 60, 216}, {1.0f / 30, 633}, {0.010f, 200}};
    for (const Case& c : cases)
        EXPECT_EQ(MDrawing::compositingInterval(c.frameSeconds), c.ms) << c.frameSeconds;
}

TEST_F(MDrawingTest, TheSurfaceCoversTheTargetGrownByTwoPoints) {
    // The box starts at 64 - 16 = 48; two points more on each side give an origin of 46 and a size
    // of 32 + 4 = 36.
    EXPECT_EQ(surface->getDrawingRect(), engine::Rect(46, 46, 36, 36));
    EXPECT_EQ(surface->getCanvas()->getCanvasSize(), engine::Size(36, 36));
    EXPECT_EQ(surface->getCanvas()->getParent(), host);
    EXPECT_FALSE(surface->getCanvas()->isVisible());
    EXPECT_EQ(MDrawing::createWithSprite(nullptr), nullptr);
    EXPECT_EQ(MDrawing::createWithSprite(ZXSprite::create(kTarget)), nullptr) << "a target without a parent";
}

TEST_F(MDrawingTest, AStampToolPaintsUnderTheStrokeAndAToolWithoutOneOrEraseModeErases) {
    struct Case {
        const char* name;
        bool withStamp;
        bool erase;
        Color4B middle;
    };
    const Case cases[] = {
        {"stamp", true, false, kGreen},
        {"no stamp", false, false, kClear},
        {"erase mode with a stamp", true, true, kClear},
    };
    for (const Case& c : cases) {
        // A fresh surface for each case, since paint and tool settings of the case before would
        // otherwise show in the result.
        MDrawing* s = surfaceOn(host);
        s->initRender("", kTarget, false);
        penOn(s);
        if (c.withStamp) s->setCurSpriteImage(stamp());
        s->eraseMode = c.erase;
        stroke(s, middleRow(), [this] { harness.step(); });
        read(s);
        // (18, 18) is screen point (64, 64), on the stroke's line; (6, 4) is (52, 50), 14 points
        // below it and out of reach of the pen's 4.
        EXPECT_EQ(at(18, 18), c.middle) << c.name;
        EXPECT_EQ(at(6, 4), kRed) << c.name << ": away from the stroke";
    }
}

TEST_F(MDrawingTest, TheTailOfAStrokeAfterTheLastTickIsCompositedAtTouchEnd) {
    surface->initRender("", kTarget, false);
    penOn(surface);
    surface->setCurSpriteImage(stamp());
    // One frame after the first move (its tick), then the rest within the interval.
    int moves = 0;
    // The only frame runs after the move to x = 54, so the tick can know no more than the first
    // piece of the stroke.
    stroke(surface, {Vec2(50, 64), Vec2(54, 64), Vec2(62, 64), Vec2(70, 64), Vec2(78, 64)}, [&] {
        if (++moves == 1) harness.step();
    });
    read(surface);
    // Painting x 6 is screen x 52, inside the first move; x 30 is screen x 76, reached only by the
    // last move from 70 to 78.
    EXPECT_EQ(at(6, 18), kGreen) << "composited by the tick";
    EXPECT_EQ(at(30, 18), kGreen) << "the tail, composited at touch end";
}

TEST_F(MDrawingTest, MergeOnTouchEndKeepsThePaintingUntilRelease) {
    surface->initRender("", kTarget, false);
    penOn(surface);
    surface->setCurSpriteImage(stamp());
    surface->mergeOnTouchEnd = true;
    bool seenDuring = false;
    stroke(surface, middleRow(), [&] {
        harness.step();
        if (seenDuring) return;
        read(surface);
        EXPECT_EQ(at(18, 18), kRed) << "nothing merged during the stroke";
        seenDuring = true;
    });
    // No frame is stepped between the release and this read, so the merge has to happen within the
    // touch end itself.
    read(surface);
    EXPECT_EQ(at(18, 18), kGreen);
}

TEST_F(MDrawingTest, EffectiveDrawingNeedsAPointInTheGrownBoxAndPlaysTheSoundOnlyThen) {
    penOn(surface);
    surface->setSoundFile("Common:brush");
    engine::RefPtr<engine::Touch> touch = engine::Touch::create();
    touch->setTouchInfo(0, Vec2(5, 5), Vec2(5, 5));
    surface->doCanvasTouchBegan(touch.get());
    // The grown box starts at 46 on both axes: (45, 45) misses it by one point, while (47, 47)
    // further down is inside it though still outside the target's own box at 48.
    for (Vec2 p : {Vec2(10, 5), Vec2(45, 45), Vec2(30, 100)}) {
        touch->moveTo(p, p);
        surface->doCanvasTouchMoved(touch.get());
    }
    EXPECT_FALSE(surface->isEffectiveDrawing()) << "(45, 45) lies just outside the grown box";
    EXPECT_FALSE(Common::sound.isPlaying("Common:brush"));

    touch->moveTo(Vec2(47, 47), Vec2(47, 47));
    surface->doCanvasTouchMoved(touch.get());
    EXPECT_TRUE(surface->isEffectiveDrawing());
    EXPECT_TRUE(Common::sound.isPlaying("Common:brush"));

    // Beginning a touch clears the flag even though the touch still lies inside the box.
    surface->doCanvasTouchBegan(touch.get());
    EXPECT_FALSE(surface->isEffectiveDrawing()) << "the next touch starts over";
}

TEST_F(MDrawingTest, TouchEndResetsTheToolAndDisablesTheSurface) {
    surface->initRender("", kTarget, false);
    penOn(surface);
    surface->setCurSpriteImage(stamp());
    // Every setting is moved off its default first, so that the checks below show the touch end
    // putting each one back. A caller therefore has to set up the tool again before the next
    // stroke.
    surface->setWashModeEnable(true);
    surface->eraseMode = true;
    surface->setDrawingOffset(Vec2(3, 4));
    stroke(surface, middleRow());

    EXPECT_FALSE(surface->isDrawingOn());
    EXPECT_FALSE(surface->isEffectiveDrawing());
    EXPECT_FALSE(surface->isWashMode());
    EXPECT_FALSE(surface->eraseMode);
    EXPECT_EQ(surface->getDrawingOffset(), Vec2());
    EXPECT_EQ(surface->getCanvas()->getTouchDrawOffset(), Vec2());
    EXPECT_EQ(surface->getCurSpriteImage(), nullptr);
    EXPECT_FALSE(surface->isEnabled());
}

TEST_F(MDrawingTest, AFingerHeldStillInWashModeKeepsScrubbingAWideArea) {
    surface->initRender("", kTarget, false);
    penOn(surface);
    surface->setWashModeEnable(true);
    engine::RefPtr<engine::Touch> touch = engine::Touch::create();
    // The finger rests near (52, 52), which is painting point (6, 6), close to the lower left
    // corner of the target.
    touch->setTouchInfo(0, Vec2(52, 52), Vec2(52, 52));
    surface->doCanvasTouchBegan(touch.get());
    touch->moveTo(Vec2(53, 52), Vec2(53, 52));
    surface->doCanvasTouchMoved(touch.get());
    stepSeconds(0.5f);  // two wash stamps and a compositing tick
    surface->doCanvasTouchEnded(touch.get());

    // The brush is soft (opacity 50): each stamp takes part of the paint away, far beyond
    // the 8-point pen.
    read(surface);
    // (30, 30) lies 24 points from the finger on both axes and (6, 30) lies 24 above it, where the
    // pen alone reaches 4. The limit is 200 and not 0 because soft stamps leave some paint behind.
    EXPECT_LT(at(30, 30).a, 200) << "far from the finger, inside the brush's reach";
    EXPECT_LT(at(6, 30).a, 200);
    stepSeconds(0.5f);
    EXPECT_FALSE(surface->isWashMode());
}

TEST_F(MDrawingTest, ADrawingOffsetIsDividedByTheHostScaleAndAZeroScaleIsKeptOut) {
    struct Case {
        float scaleX, scaleY;
        Vec2 stored;
    };
    // The axes are divided separately and a zero scale counts as 1: (10, 20) gives (5, 5) at 2 x
    // 4, (10, 10) at 0 x 2 and stays (10, 20) at 0 x 0.
    const Case cases[] = {{2, 4, Vec2(5, 5)}, {0, 2, Vec2(10, 10)}, {0, 0, Vec2(10, 20)}};
    for (const Case& c : cases) {
        host->setScaleX(c.scaleX);
        host->setScaleY(c.scaleY);
        surface->setDrawingOffset(Vec2(10, 20));
        EXPECT_EQ(surface->getDrawingOffset(), c.stored) << c.scaleX << " x " << c.scaleY;
        // The offset handed on to the canvas must be finite too, since a division by zero would
        // put its marks at infinity.
        EXPECT_TRUE(std::isfinite(surface->getCanvas()->getTouchDrawOffset().x));
    }
}

TEST_F(MDrawingTest, AKeptPaintingIsShownAgainAndItsImageFileIsNotDrawnOverIt) {
    // The name "face" with the last argument true keeps the painting under that name in MUtils,
    // where a later surface finds it.
    surface->initRender("face", kTarget, true);
    penOn(surface);
    stroke(surface, middleRow());  // erases the middle

    engine::Node* nextHost = engine::Node::create();
    scene->addChild(nextHost);
    MDrawing* next = surfaceOn(nextHost);
    // The green file is passed on purpose: if it were drawn over the kept painting, the pixels
    // below would be green instead of clear and red.
    next->initRender("face", kStamp, true);
    // It is the very same render object, not a copy, and a node has one parent, so the new host
    // takes it over from the old one.
    EXPECT_EQ(next->getRender(), surface->getRender());
    EXPECT_EQ(next->getRender()->getParent(), nextHost);
    read(next);
    EXPECT_EQ(at(18, 18), kClear);
    EXPECT_EQ(at(6, 4), kRed) << "not the green image file";
    EXPECT_EQ(MUtils::getRenderData("face"), next->getRender());
}

TEST_F(MDrawingTest, ResetGoesBackToTheInitialSpriteOrToTransparent) {
    // No name, no file and no keeping: the painting starts transparent, and that is also what
    // reset has to return to.
    surface->initRender("", "", false);
    read(surface);
    EXPECT_EQ(at(18, 18), kClear);
    penOn(surface);
    surface->setCurSpriteImage(stamp());
    stroke(surface, middleRow());
    read(surface);
    ASSERT_EQ(at(18, 18), kGreen);
    surface->reset();
    read(surface);
    EXPECT_EQ(at(18, 18), kClear) << "neither image file nor sprite";

    MDrawing* withSprite = surfaceOn(host);
    ZXSprite* initial = stamp();
    host->addChild(initial);
    withSprite->initRenderWithSprite("", initial, false);
    // The sprite serves only as a source for the painting; left visible it would show as a second
    // picture in the host. Reset has to leave it hidden as well.
    EXPECT_FALSE(initial->isVisible());
    penOn(withSprite);
    // No stamp was set on this surface, so the stroke erases and gives reset something to restore.
    stroke(withSprite, middleRow());
    read(withSprite);
    ASSERT_EQ(at(18, 18), kClear);
    withSprite->reset();
    read(withSprite);
    // The erased middle is green again, and so is the untouched (6, 4): the painting comes from
    // the initial sprite and not from the red target.
    EXPECT_EQ(at(18, 18), kGreen);
    EXPECT_EQ(at(6, 4), kGreen);
    EXPECT_FALSE(initial->isVisible());
}

}  // namespace
