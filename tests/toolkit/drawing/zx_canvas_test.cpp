// ZXCanvas: strokes read back from GL in both render modes, touch drawing through the
// canvas's own listener, the stroke variants (kept apart, smoothed, without moves), size
// changes, undo, copies and the double pen's composite.
#include "toolkit/drawing/zx_canvas.h"

#include "drawing_test_support.h"
#include "engine/events/touch.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/scene/director.h"
#include "toolkit/drawing/zx_pen.h"
#include "toolkit/drawing/zx_pen_double.h"

namespace {

using drawing_test::DrawingTest;
using drawing_test::kBlue;
using drawing_test::kClear;
using drawing_test::kDot;
using drawing_test::kRed;
using drawing_test::kWhite;
using engine::Color4B;
using engine::Vec2;

// Offers two ways to draw. stroke() calls the canvas's touch methods directly and skips its
// listener, so it tests the drawing alone; the harness's touches go through the listener with its
// switches and rectangle. Either way the result is judged from a picture read back with read(),
// which has to be called again after each further stroke.
class CanvasTest : public DrawingTest {
  protected:
    // A 64 x 64 canvas at the scene's origin with the 4 x 4 dot pen, step 1.
    ZXCanvas* dotCanvas(int side = 64) {
        ZXCanvas* canvas = canvasOf(side, side);
        // A failed creation is already reported by canvasOf, so null is only passed on here.
        if (canvas) canvas->setPen(ZXPen::create(kDot));
        return canvas;
    }

    // A stroke driven from outside through the points (canvas space: the canvas sits at the
    // scene's origin).
    void stroke(ZXCanvas* canvas, const std::vector<Vec2>& points) {
        // Needs at least one point. One point makes a tap, began and ended without a move; each
        // further point adds one move, so three points give two moves.
        engine::RefPtr<engine::Touch> touch = engine::Touch::create();
        touch->setTouchInfo(0, points.front(), points.front());
        canvas->doTouchBegan(touch.get());
        for (size_t i = 1; i < points.size(); ++i) {
            touch->moveTo(points[i], points[i]);
            canvas->doTouchMoved(touch.get());
        }
        canvas->doTouchEnded(touch.get());
    }

    // Every pixel of the last read is white inside the rectangle (inclusive) and clear out.
    ::testing::AssertionResult paintedExactly(int minX, int minY, int maxX, int maxY) {
        // Looks at the picture of the last read and stops at the first wrong pixel, naming it.
        // Checking the outside as well catches stray stamps that a few sampled pixels would miss.
        for (int y = 0; y < picture->getHeight(); ++y) {
            for (int x = 0; x < picture->getWidth(); ++x) {
                bool inside = x >= minX && x <= maxX && y >= minY && y <= maxY;
                Color4B c = at(x, y);
                if (c != (inside ? kWhite : kClear))
                    return ::testing::AssertionFailure()
                           << "pixel (" << x << ", " << y << ") is " << testing::PrintToString(c);
            }
        }
        return ::testing::AssertionSuccess();
    }
};

// ---- strokes in both render modes

class CanvasModeTest : public CanvasTest, public ::testing::WithParamInterface<bool> {
  protected:
    // The mode is a static switch for all canvases, so it is set before the test body creates one.
    CanvasModeTest() { ZXCanvas::setUseRenderQueueMode(GetParam()); }
};

TEST_P(CanvasModeTest, AStrokeLandsOnThePixelsUnderItsStamps) {
    ZXCanvas* canvas = dotCanvas();
    stroke(canvas, {{10, 32}, {30, 32}, {50, 32}});
    read(canvas);
    // Stamps at x = 10 .. 50 on y = 32, each covering -2 .. +1 around its point.
    EXPECT_TRUE(paintedExactly(8, 30, 51, 33));
    EXPECT_FALSE(canvas->isTouchDrawing());
}

TEST_P(CanvasModeTest, ATapDrawsOneDot) {
    ZXCanvas* canvas = dotCanvas();
    // No move follows, so the dot must come from the start of the stroke alone: a 4 x 4 stamp at
    // (20, 40) covers 18 to 21 and 38 to 41.
    stroke(canvas, {{20, 40}});
    read(canvas);
    EXPECT_TRUE(paintedExactly(18, 38, 21, 41));
}

TEST_P(CanvasModeTest, AStrokeKeptInTheTemporaryRenderIsNotCommitted) {
    ZXCanvas* canvas = dotCanvas();
    // The second true keeps the finished stroke in the temporary render instead of copying it to
    // the canvas.
    canvas->setTouchDrawEnabled(true, true);
    stroke(canvas, {{10, 10}, {20, 10}});
    read(canvas);
    EXPECT_EQ(paintedCount(), 0);
    ASSERT_NE(canvas->getTempRender(), nullptr);
    EXPECT_FALSE(canvas->getTempRender()->isVisible());
    // The temporary render is hidden but still holds the stroke. Its image goes into the fixture's
    // picture so that at() reads from it.
    picture = canvas->getTempRender()->newImage(true);
    EXPECT_EQ(at(15, 10), kWhite);
}

TEST_P(CanvasModeTest, ClearingPaintsTheWholeCanvas) {
    ZXCanvas* canvas = dotCanvas(8);
    canvas->clear(1, 0, 0, 1);
    // The dot covers 2 to 5 in both directions, so the corners of the 8 x 8 canvas show the clear
    // colour and the middle shows the stamp.
    stroke(canvas, {{4, 4}});
    read(canvas);
    EXPECT_EQ(at(0, 0), kRed);
    EXPECT_EQ(at(7, 7), kRed);
    EXPECT_EQ(at(4, 4), kWhite);
}

// Runs each TEST_P above twice, with the same pixels expected from the queued and the immediate
// mode.
INSTANTIATE_TEST_SUITE_P(RenderModes, CanvasModeTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Queued" : "Immediate";
                         });

TEST_F(CanvasTest, ImmediateStrokesQueueNoRenderCommands) {
    ZXCanvas* canvas = dotCanvas();
    ZXCanvas::setUseRenderQueueMode(false);
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    // Recording surrounds the stroke alone, so any quad found in it was queued by the stroke and
    // not by the scene.
    renderer->startRecording();
    stroke(canvas, {{10, 10}, {60, 10}});
    renderer->stopRecording();
    for (const engine::RecordedCommand& c : renderer->getRecordedCommands())
        EXPECT_NE(c.kind, engine::RenderCommandType::Quad);
    // One sprite stamped the whole stroke.
    EXPECT_EQ(canvas->getPen()->getPenSprites().size(), 1u);
    read(canvas);
    EXPECT_TRUE(paintedExactly(8, 8, 61, 11));

    // Queued, each stamp of a stroke step has a sprite of its own.
    ZXCanvas::setUseRenderQueueMode(true);
    // 20 units at step 1 make 20 stamps. Queued stamps are drawn later, so one sprite moved along
    // would show only its last place; each needs its own.
    stroke(canvas, {{10, 40}, {30, 40}});
    EXPECT_EQ(canvas->getPen()->getPenSprites().size(), 20u);
    // -1 means that no batch is left open once the stroke has ended.
    EXPECT_EQ(canvas->getPen()->getBatchIndex(), -1);
}

// ---- the canvas's own touches

TEST_F(CanvasTest, InjectedTouchesPaintInCanvasSpace) {
    ZXCanvas* canvas = dotCanvas();
    canvas->setPosition(30, 20);
    harness.step();
    // With the canvas at (30, 20), the touches at (40, 30) and (60, 30) fall on canvas points (10,
    // 10) and (30, 10), hence 8 to 31 across and 8 to 11 up.
    harness.touchDown(0, Vec2(40, 30));
    EXPECT_TRUE(canvas->isTouchDrawing());
    harness.touchMove(0, Vec2(60, 30));
    harness.touchUp(0, Vec2(60, 30));
    EXPECT_FALSE(canvas->isTouchDrawing());
    read(canvas);
    EXPECT_TRUE(paintedExactly(8, 8, 31, 11));
}

TEST_F(CanvasTest, TouchesOutsideTheDrawingRectangleStartNoStroke) {
    ZXCanvas* canvas = dotCanvas();
    // The point (50, 50) lies on the canvas but outside this smaller rectangle, so the refusal
    // comes from the rectangle and not from the canvas's edge.
    canvas->setCustomizeTouchRect(engine::Rect(0, 0, 32, 32));
    harness.step();
    harness.tap(Vec2(50, 50));
    read(canvas);
    EXPECT_EQ(paintedCount(), 0);

    canvas->setTouchDrawOutside(true);
    harness.tap(Vec2(50, 50));
    read(canvas);
    EXPECT_EQ(at(50, 50), kWhite);
}

// Each of the first three taps lacks exactly one condition and lands on a spot of its own, so a
// single read at the end proves that none of them drew.
TEST_F(CanvasTest, TouchDrawingNeedsThePenTheSwitchAndAnEnabledCanvas) {
    ZXCanvas* canvas = canvasOf(64, 64);
    harness.step();
    harness.tap(Vec2(10, 10));  // no pen
    canvas->setPen(ZXPen::create(kDot));
    canvas->setTouchDrawEnabled(false);
    harness.tap(Vec2(20, 20));
    canvas->setTouchDrawEnabled(true);
    canvas->setEnabled(false);
    harness.tap(Vec2(30, 30));
    read(canvas);
    EXPECT_EQ(paintedCount(), 0);

    canvas->setEnabled(true);
    harness.tap(Vec2(40, 40));
    read(canvas);
    // 16 pixels are one 4 x 4 dot: the last tap drew, and nothing was caught up from the refused
    // ones.
    EXPECT_EQ(paintedCount(), 16);
}

TEST_F(CanvasTest, OneStrokeAtATimeAndALostFingerEndsIt) {
    ZXCanvas* canvas = dotCanvas();
    harness.step();
    harness.touchDown(0, Vec2(10, 10));
    harness.touchDown(1, Vec2(50, 50));  // refused while the first stroke runs
    harness.touchUp(1, Vec2(50, 50));
    // A cancelled touch ends the stroke like a lifted finger: its dot stays on the canvas and is
    // not thrown away.
    harness.touchCancel(0, Vec2(10, 10));
    EXPECT_FALSE(canvas->isTouchDrawing());
    // Another finger can draw right after, which shows that the cancel released the canvas from
    // its first finger.
    harness.tap(Vec2(30, 30), 2);
    read(canvas);
    EXPECT_EQ(at(10, 10), kWhite);
    EXPECT_EQ(at(50, 50), kClear);
    EXPECT_EQ(at(30, 30), kWhite);
}

TEST_F(CanvasTest, TouchPointsTakeTheOffsetAndTheFlip) {
    ZXCanvas* canvas = dotCanvas();
    canvas->setPosition(10, 0);
    canvas->setScale(2);
    // Makes the position mean the lower left corner, so the touch at (30, 40) maps to ((30 - 10) /
    // 2, 40 / 2) = (10, 20).
    canvas->setIgnoreAnchorPointForPosition(true);
    harness.step();
    engine::RefPtr<engine::Touch> touch = engine::Touch::create();
    touch->setTouchInfo(0, Vec2(30, 40), Vec2());
    struct Case {
        Vec2 offset;
        bool canvasSpace;
        bool flip;
        Vec2 point;
    };
    // With the offset (4, 2) in canvas space the point is (14, 22). Added to the touch first it is
    // halved by the scale: ((34 - 10) / 2, 42 / 2) = (12, 21). The flip comes last, after the
    // offset.
    const Case cases[] = {
        {{0, 0}, true, false, {10, 20}},
        {{4, 2}, true, false, {14, 22}},      // added in canvas space
        {{4, 2}, false, false, {12, 21}},     // added to the touch, then scaled down
        {{4, 2}, true, true, {14, 64 - 22}},  // y counted from the top
    };
    for (const Case& c : cases) {
        canvas->setTouchDrawOffset(c.offset, c.canvasSpace);
        canvas->setTouchDrawFlipY(c.flip);
        EXPECT_TRUE(canvas->getTouchDrawPoint(touch.get()).equalsWithin(c.point, 1e-4f))
            << c.point.x << ", " << c.point.y;
    }
}

TEST_F(CanvasTest, CallbacksReportTheStrokesSteps) {
    ZXCanvas* canvas = dotCanvas();
    std::vector<std::string> steps;
    canvas->setOnTouchDrawBegan([&](ZXCanvas* c, engine::Touch*) {
        EXPECT_EQ(c, canvas);
        steps.push_back("began");
    });
    canvas->setOnTouchDrawBeganAfter([&](ZXCanvas*, engine::Touch*) { steps.push_back("after"); });
    canvas->setOnTouchDrawing([&](ZXCanvas*, engine::Touch*) { steps.push_back("drawing"); });
    canvas->setOnTouchDrawEnd([&](ZXCanvas*, engine::Touch*) { steps.push_back("end"); });
    // Three points are one start, two moves and one end. Both start callbacks come before any
    // drawing callback.
    stroke(canvas, {{1, 1}, {2, 2}, {3, 3}});
    EXPECT_EQ(steps, (std::vector<std::string>{"began", "after", "drawing", "drawing", "end"}));
}

TEST_F(CanvasTest, NullTouchesAreRefused) {
    ZXCanvas* canvas = dotCanvas();
    // A refused start must not leave a stroke open; the null move after it then has nothing to act
    // on either.
    canvas->doTouchBegan(nullptr);
    EXPECT_FALSE(canvas->isTouchDrawing());
    canvas->doTouchMoved(nullptr);
    EXPECT_TRUE(harness.logContains("doTouchBegan: no touch"));
    read(canvas);
    EXPECT_EQ(paintedCount(), 0);
}

// ---- stroke variants

TEST_F(CanvasTest, WithoutMoveDrawingOnlyTheStartIsPainted) {
    ZXCanvas* canvas = dotCanvas();
    // The switches are, in order: drawing on, keep the stroke in the temporary render, record it
    // for smoothing, and ignore moves. Here only the starting dot is painted, 8 to 11 both ways.
    canvas->setTouchDrawEnabled(true, false, false, true);
    stroke(canvas, {{10, 10}, {40, 10}});
    read(canvas);
    EXPECT_TRUE(paintedExactly(8, 8, 11, 11));
}

TEST_F(CanvasTest, ARecordedStrokeDropsSmallMovesAndIsRedrawnThroughItsKeyPoints) {
    ZXCanvas* canvas = dotCanvas();
    canvas->getPen()->setDrawStep(2);
    canvas->setTouchDrawEnabled(true, false, true);
    // Along y = 10, then a right angle up x = 50; the 1-unit wiggles are dropped.
    std::vector<Vec2> path;
    // Of the points at x = 10, 11, 15, 16, 20 and so on, those 1 unit from the last kept point are
    // dropped and those 5 units away are kept.
    for (int x = 10; x <= 50; x += 5) {
        path.emplace_back(static_cast<float>(x), 10);
        path.emplace_back(static_cast<float>(x) + 1, 10);
    }
    for (int y = 15; y <= 50; y += 5)
        path.emplace_back(50, static_cast<float>(y));
    stroke(canvas, path);

    // Distances are measured between kept points, so no two neighbours may be closer than 5,
    // whatever the finger did between them.
    const std::vector<Vec2>& recorded = canvas->getTouchDrawPoints();
    for (size_t i = 1; i < recorded.size(); ++i)
        EXPECT_GE(recorded[i].distance(recorded[i - 1]), 5) << i;
    // The straight runs collapse, leaving the two ends and the corner, from which the final curve
    // is drawn.
    const std::vector<Vec2>& keys = canvas->getTouchDrawSmoothPoints();
    ASSERT_GE(keys.size(), 3u);
    EXPECT_EQ(keys.front(), Vec2(10, 10));
    EXPECT_EQ(keys.back(), Vec2(50, 50));
    bool corner = false;
    // The corner gets some tolerance, as the point chosen need not be exactly (50, 10).
    for (const Vec2& k : keys)
        corner = corner || k.equalsWithin(Vec2(50, 10), 1.5f);
    EXPECT_TRUE(corner);

    read(canvas);
    EXPECT_EQ(at(10, 10), kWhite);
    // The curve rounds the corner: at x = 30 it runs at y = 7.5, below the finger's path,
    // whose stamps (rows 8 .. 11) are gone.
    EXPECT_EQ(at(30, 7), kWhite);
    // Row 11 was covered by the stamps drawn live under the finger. Finding it clear proves that
    // the smoothed curve replaced them and was not painted on top.
    EXPECT_EQ(at(30, 11), kClear);
    EXPECT_EQ(at(50, 30), kWhite);
    EXPECT_EQ(at(50, 50), kWhite);
    EXPECT_EQ(at(30, 30), kClear);
    // The live preview has to be hidden again, or it would still show above the redrawn stroke.
    EXPECT_FALSE(canvas->getTempRender()->isVisible());
}

TEST_F(CanvasTest, ARecordedStrokeDrawsNothingForAMoveUnderFiveUnits) {
    ZXCanvas* canvas = dotCanvas(32);
    canvas->setTouchDrawEnabled(true, false, true);
    engine::RefPtr<engine::Touch> touch = engine::Touch::create();
    touch->setTouchInfo(0, Vec2(10, 10), Vec2(10, 10));
    canvas->doTouchBegan(touch.get());
    touch->moveTo(Vec2(13, 10), Vec2(13, 10));
    canvas->doTouchMoved(touch.get());
    ASSERT_NE(canvas->getTempRender(), nullptr);
    // While the stroke runs it exists only in the temporary render, so the picture is taken from
    // there and not from the canvas.
    picture = canvas->getTempRender()->newImage(true);
    EXPECT_EQ(at(10, 10), kWhite);
    EXPECT_EQ(at(13, 10), kClear);

    // The next line still starts where the finger was last kept: straight up from (10, 10),
    // not across from (13, 10).
    touch->moveTo(Vec2(10, 20), Vec2(10, 20));
    canvas->doTouchMoved(touch.get());
    // The image is a snapshot, so it is taken anew after the second move. The stamps straight up
    // cover x = 8 to 11; a line from (13, 10) would have painted (13, 12).
    picture = canvas->getTempRender()->newImage(true);
    EXPECT_EQ(at(10, 15), kWhite);
    EXPECT_EQ(at(13, 12), kClear);
    EXPECT_EQ(canvas->getTouchDrawPoints(), (std::vector<Vec2>{{10, 10}, {10, 20}}));
    canvas->doTouchEnded(touch.get());
}

TEST(ZXCanvasKeyPoints, KeyPointsAreTheEndsAndTheSharpCorners) {
    std::vector<Vec2> out;
    // Two points have nothing between them to judge, so they are returned as they are.
    ZXCanvas::computeBezierCurveKeyPoint({{1, 1}, {5, 5}}, out);
    EXPECT_EQ(out, (std::vector<Vec2>{{1, 1}, {5, 5}}));
    // The output still holds the two points from before; an empty input has to clear it.
    ZXCanvas::computeBezierCurveKeyPoint({}, out);
    EXPECT_TRUE(out.empty());

    std::vector<Vec2> straight;
    // 21 points on one line reduce to the two ends, however many lie between them.
    for (int x = 0; x <= 100; x += 5)
        straight.emplace_back(static_cast<float>(x), 3);
    ZXCanvas::computeBezierCurveKeyPoint(straight, out);
    EXPECT_EQ(out, (std::vector<Vec2>{{0, 3}, {100, 3}}));

    // A "Z": two corners.
    std::vector<Vec2> zed;
    // The top edge runs right at y = 40, the diagonal comes back down to (0, 0), and the bottom
    // edge runs right again. Each edge starts one step after the last one's end, so no point is
    // doubled.
    for (int x = 0; x <= 40; x += 4)
        zed.emplace_back(static_cast<float>(x), 40);
    for (int i = 1; i <= 10; ++i)
        zed.emplace_back(40 - 4.0f * i, 40 - 4.0f * i);
    for (int x = 4; x <= 40; x += 4)
        zed.emplace_back(static_cast<float>(x), 0);
    ZXCanvas::computeBezierCurveKeyPoint(zed, out);
    EXPECT_EQ(out, (std::vector<Vec2>{{0, 40}, {40, 40}, {0, 0}, {40, 0}}));
}

// ---- size, pictures and copies

TEST_F(CanvasTest, ResizingKeepsThePictureCentred) {
    ZXCanvas* canvas = dotCanvas(32);
    stroke(canvas, {{16, 16}});
    stroke(canvas, {{4, 28}});
    // The picture grows by the same amount on both sides: (64 - 32) / 2 = 16 across and (48 - 32)
    // / 2 = 8 up. The dots move from (16, 16) to (32, 24) and from (4, 28) to (20, 36).
    canvas->setCanvasSize(64, 48);
    EXPECT_EQ(canvas->getCanvasSize(), engine::Size(64, 48));
    EXPECT_EQ(canvas->getContentSize(), engine::Size(64, 48));
    EXPECT_EQ(canvas->getDrawRect(), engine::Rect(0, 0, 64, 48));
    read(canvas);
    ASSERT_EQ(picture->getWidth(), 64);
    // Moved by (16, 8), the right way up.
    EXPECT_EQ(at(32, 24), kWhite);
    EXPECT_EQ(at(20, 36), kWhite);
    // Here the second dot would be if the copy were upside down: 28 mirrors to 4, and 4 + 8 is 12.
    // The centred first dot could not reveal that.
    EXPECT_EQ(at(20, 12), kClear);
    // Two dots of 16 pixels each: nothing was lost, doubled or blended at the edges.
    EXPECT_EQ(paintedCount(), 32);

    // A zero side is refused and leaves the old size, just as create refuses it with null.
    canvas->setCanvasSize(0, 10);
    EXPECT_EQ(canvas->getCanvasSize(), engine::Size(64, 48));
    EXPECT_EQ(ZXCanvas::create(0, 5), nullptr);

    // A size no render can have leaves the canvas, its picture and its pen working.
    canvas->setCanvasSize(1 << 20, 48);
    EXPECT_TRUE(harness.logContains("create render failed"));
    EXPECT_EQ(canvas->getCanvasSize(), engine::Size(64, 48));
    EXPECT_EQ(canvas->getContentSize(), engine::Size(64, 48));
    stroke(canvas, {{50, 10}});
    read(canvas);
    EXPECT_EQ(at(32, 24), kWhite);
    EXPECT_EQ(at(50, 10), kWhite);
    EXPECT_EQ(ZXCanvas::create(1 << 20, 5), nullptr);
}

TEST_F(CanvasTest, ReadingPixelsNeedsAnImageOfTheCanvasSize) {
    ZXCanvas* canvas = dotCanvas(16);
    stroke(canvas, {{2, 2}});
    engine::RefPtr<engine::Image> wrong = drawing_test::imageOf(8, 8, std::vector<Color4B>(64, kRed));
    // An image of the wrong size is refused before anything is written, so it keeps its red
    // pixels.
    EXPECT_FALSE(canvas->readCanvasImage(wrong.get()));
    EXPECT_EQ(engine::testing::pixelAt(*wrong, 7, 7), kRed);
    // Filled with red first, so the white and the clear pixel below must both come from the
    // canvas. They are read with pixelAt directly, without the flip that at() makes.
    engine::RefPtr<engine::Image> right = drawing_test::imageOf(16, 16, std::vector<Color4B>(256, kRed));
    ASSERT_TRUE(canvas->readCanvasImage(right.get()));
    // Rows come bottom-up: the dot near the bottom is in the first rows.
    EXPECT_EQ(engine::testing::pixelAt(*right, 1, 1), kWhite);
    EXPECT_EQ(engine::testing::pixelAt(*right, 1, 14), kClear);
}

TEST_F(CanvasTest, DrawingASpriteAndRandomClears) {
    ZXCanvas* canvas = dotCanvas(16);
    // A single colour in the list makes the random choice predictable.
    canvas->setRandomCanvasColorArray({engine::Color3B(0, 0, 255)});
    canvas->clearWithRandomColor();
    engine::Sprite* sprite = engine::Sprite::create(drawing_test::kOutline);
    // The 8 x 8 sprite at (4, 4) covers 0 to 7, so (12, 12) still shows the blue background.
    // Drawing must also leave the sprite's position as it was set.
    canvas->drawSprite(sprite, Vec2(4, 4));
    read(canvas);
    EXPECT_EQ(at(12, 12), kBlue);
    EXPECT_EQ(at(1, 1), kRed);
    EXPECT_EQ(sprite->getPosition(), Vec2(4, 4));

    canvas->setRandomCanvasColorArray({});
    canvas->clearWithRandomColor();
    read(canvas);
    // With an empty list the colour cannot be foreseen, so only its being opaque is checked.
    EXPECT_EQ(at(3, 3).a, 255);
}

TEST_F(CanvasTest, ACloneCopiesThePictureThePenAndTheSwitches) {
    ZXCanvas* canvas = dotCanvas(32);
    // Each value set from here on differs from the one a new canvas would have in the tests above,
    // so a field the clone forgets shows up below.
    canvas->getPen()->setDrawStep(3);
    canvas->setTouchDrawEnabled(true, true, false, true);
    canvas->setTouchDrawFlipY(true);
    canvas->setTouchDrawOutside(true);
    canvas->setTouchDrawOffset(Vec2(1, 2));
    canvas->setCustomizeTouchRect(engine::Rect(1, 1, 10, 10));
    canvas->setEnableUndo(true, 4);
    canvas->drawSprite(engine::Sprite::create(kDot), Vec2(5, 25));
    int ends = 0;
    canvas->setOnTouchDrawEnd([&](ZXCanvas*, engine::Touch*) { ++ends; });

    // The first argument asks for the touch part too, which brings the callbacks along.
    auto* copy = static_cast<ZXCanvas*>(canvas->clone(true, false)->nodeInstance());
    ASSERT_NE(copy, nullptr);
    read(copy);
    EXPECT_TRUE(paintedExactly(3, 23, 6, 26));
    ASSERT_NE(copy->getPen(), nullptr);
    // The copy has a pen and an undo stack of its own; sharing them would let one canvas change
    // the strokes or the history of the other.
    EXPECT_NE(copy->getPen(), canvas->getPen());
    EXPECT_EQ(copy->getPen()->getDrawStep(), 3);
    EXPECT_TRUE(copy->isKeepInTemp());
    EXPECT_TRUE(copy->isNoMoveDraw());
    EXPECT_TRUE(copy->isTouchDrawFlipY());
    EXPECT_TRUE(copy->isTouchDrawOutside());
    EXPECT_EQ(copy->getTouchDrawOffset(), Vec2(1, 2));
    EXPECT_EQ(copy->getDrawRect(), engine::Rect(1, 1, 10, 10));
    EXPECT_TRUE(copy->isEnableUndo());
    EXPECT_EQ(copy->getUndoMaxSize(), 4);
    EXPECT_NE(copy->getUndoStack(), canvas->getUndoStack());
    stroke(copy, {{5, 5}});
    // The copied callback is the same function with the same captured counter, so a stroke on the
    // copy counts here.
    EXPECT_EQ(ends, 1);

    // Without the touch part the callbacks stay behind.
    auto* plain = static_cast<ZXCanvas*>(canvas->clone(false, false)->nodeInstance());
    stroke(plain, {{5, 5}});
    EXPECT_EQ(ends, 1);
}

// ---- undo

TEST_F(CanvasTest, UndoBringsBackThePictureBeforeEachStroke) {
    ZXCanvas* canvas = dotCanvas(32);
    std::vector<CanvasUndoType> events;
    canvas->setOnUndoChanged([&](ZXCanvas*, CanvasUndoType t) { events.push_back(t); });
    // Each stroke first saves the picture before it. With room for two, the third stroke drops the
    // oldest, the blank canvas, so undoing can go back to the first dot but never to empty.
    canvas->setEnableUndo(true, 2);
    stroke(canvas, {{4, 4}});
    stroke(canvas, {{14, 14}});
    stroke(canvas, {{24, 24}});
    EXPECT_EQ(events, (std::vector<CanvasUndoType>{CanvasUndoType::Pushed, CanvasUndoType::Pushed,
                                                   CanvasUndoType::PushedDroppingOldest}));
    EXPECT_EQ(canvas->getUndoSize(), 2);
    EXPECT_TRUE(harness.logContains("pushUndo: pop first: 2", "ZXUtils"));

    canvas->undo();
    read(canvas);
    EXPECT_EQ(at(4, 4), kWhite);
    EXPECT_EQ(at(14, 14), kWhite);
    EXPECT_EQ(at(24, 24), kClear);
    // This restores the picture saved before the second stroke, and with it the stack is empty.
    canvas->undo();
    read(canvas);
    EXPECT_EQ(at(4, 4), kWhite);
    EXPECT_EQ(at(14, 14), kClear);
    EXPECT_FALSE(canvas->isUndoAble());
    canvas->undo();  // nothing left: nothing happens
    EXPECT_EQ(events.back(), CanvasUndoType::Undone);
    // Three pushes and two undos; the undo on the empty stack reported nothing.
    EXPECT_EQ(events.size(), 5u);

    // The canvas still draws after its texture was replaced.
    stroke(canvas, {{24, 4}});
    read(canvas);
    EXPECT_EQ(at(24, 4), kWhite);
    canvas->clearUndo(true);
    EXPECT_EQ(events.back(), CanvasUndoType::Cleared);
    EXPECT_EQ(canvas->getUndoSize(), 0);
}

TEST_F(CanvasTest, AnUndoStackOfSizeZeroKeepsNothing) {
    ZXCanvas* canvas = dotCanvas(16);
    int events = 0;
    canvas->setOnUndoChanged([&](ZXCanvas*, CanvasUndoType) { ++events; });
    // Zero and negative sizes act alike: neither a stroke nor an explicit push stores anything,
    // the undo has nothing to restore, and no event is reported.
    for (int size : {0, -3}) {
        canvas->setEnableUndo(true, size);
        stroke(canvas, {{4, 4}});
        canvas->pushUndo();
        EXPECT_EQ(canvas->getUndoSize(), 0);
        canvas->undo();
    }
    EXPECT_EQ(events, 0);
    read(canvas);
    // The dot is still there, so the empty undo did not clear the canvas.
    EXPECT_EQ(at(4, 4), kWhite);
}

TEST_F(CanvasTest, UndoStacksCanBeSharedAndSwitchedOff) {
    ZXCanvas* first = dotCanvas(16);
    ZXCanvas* second = dotCanvas(16);
    first->setEnableUndo(true, 5);
    // Passing the first canvas's stack makes both use the same one, so one stroke on each gives
    // both a size of 2.
    second->setEnableUndo(true, 5, first->getUndoStack());
    stroke(first, {{4, 4}});
    stroke(second, {{8, 8}});
    EXPECT_EQ(first->getUndoSize(), 2);
    EXPECT_EQ(second->getUndoSize(), 2);

    // Switching off only lets go of the shared stack. Emptying it here would take the history away
    // from the second canvas.
    first->setEnableUndo(false, 5);
    EXPECT_FALSE(first->isEnableUndo());
    EXPECT_EQ(first->getUndoSize(), 0);
    EXPECT_EQ(second->getUndoSize(), 2);
    // On again: a fresh stack of its own, emptied when switched on once more.
    first->setEnableUndo(true, 5);
    stroke(first, {{4, 4}});
    first->setEnableUndo(true, 5);
    EXPECT_EQ(first->getUndoSize(), 0);
}

// ---- the double pen

TEST_F(CanvasTest, ADoublePensFillIsDrawnOverItsOutline) {
    // Covers both modes, as outline and fill overlap and the fill has to end on top whichever way
    // the stamps are drawn.
    for (bool queued : {true, false}) {
        SCOPED_TRACE(queued ? "queued" : "immediate");
        ZXCanvas::setUseRenderQueueMode(queued);
        ZXCanvas* canvas = canvasOf(32, 32);
        canvas->setPen(ZXPenDouble::create(drawing_test::kOutline, 255, drawing_test::kFill));
        // An 8 x 8 stamp reaches 4 down and 3 up, so the outline takes rows 12 to 19, and the 4 x
        // 4 fill takes rows 14 to 17.
        stroke(canvas, {{10, 16}, {20, 16}});
        read(canvas);
        // The 8 x 8 red outline stamps cover 6 .. 23, the 4 x 4 blue fill 8 .. 21.
        EXPECT_EQ(at(15, 16), kBlue);
        // (8, 14) and (21, 17) are opposite corners of the fill, so its full extent has to be blue
        // and not just its middle.
        EXPECT_EQ(at(8, 14), kBlue);
        EXPECT_EQ(at(21, 17), kBlue);
        EXPECT_EQ(at(6, 16), kRed);
        EXPECT_EQ(at(23, 16), kRed);
        EXPECT_EQ(at(15, 19), kRed);
        EXPECT_EQ(at(15, 12), kRed);
        // One row above the outline and, below, one column to its right: both must be untouched.
        EXPECT_EQ(at(15, 20), kClear);
        EXPECT_EQ(at(24, 16), kClear);
        // Nothing is left in the pen's renders' hands afterwards.
        EXPECT_EQ(canvas->getPen()->getDrawContinuousLineRender(), nullptr);
        EXPECT_FALSE(canvas->getTempRender()->isVisible());
    }
}

}  // namespace
