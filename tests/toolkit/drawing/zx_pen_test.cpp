// ZXPen and ZXPenDouble: where stamps go along lines, curves and smoothed polylines, how
// they turn, resize and change colour, and what bad settings do. Stamps are counted in
// render-queue mode, where each stamp of a frame has its own sprite.
#include "toolkit/drawing/zx_pen.h"

#include <cmath>
#include <cstdlib>
#include <set>

#include "drawing_test_support.h"
#include "engine/render/renderer.h"
#include "engine/scene/director.h"
#include "toolkit/drawing/zx_pen_double.h"

namespace {

using drawing_test::DrawingTest;
using drawing_test::kDot;
using engine::Color3B;
using engine::Vec2;

// Exercises the pens without looking at pixels: a test sets a pen up, draws, then collects the
// sprites the stroke used and compares their position, rotation, scale or colour with values
// worked out by hand. The fixture supplies the pen and take(), which reads the batch and resets
// it, so a check sees just the strokes since the one before. Tests that must predict random
// results seed the lrand48 generator first, and the control point tests call the calculation
// directly, with no pen.
class PenTest : public DrawingTest {
  protected:
    PenTest() {
        pen = ZXPen::create(kDot);
        EXPECT_NE(pen, nullptr);
    }
    // This body runs before the member pen is released, so draws still queued from strokes that
    // were not rendered are dropped while the sprites behind them exist.
    ~PenTest() override { engine::Director::getInstance()->getRenderer()->discardQueued(); }

    // The stamps drawn since the last take(), in order.
    std::vector<engine::Sprite*> take() {
        // The batch index is that of the last used slot, hence the inclusive bound below; an index
        // under 0 gives an empty list.
        std::vector<engine::Sprite*> drawn;
        for (int i = 0; i <= pen->getBatchIndex(); ++i)
            drawn.push_back(pen->getPenSprites().at(static_cast<size_t>(i)));
        // Without the reset the next call would return these stamps again. The pointers are to the
        // pen's own sprites, whose slots the next stroke fills from 0, so read them before drawing
        // more.
        pen->resetBatchIndex();
        return drawn;
    }
    // Goes through take() and so uses the batch up: calling it twice, or rotations() after it,
    // finds nothing the second time. A test that needs two properties of the same stamps keeps the
    // list from take().
    std::vector<Vec2> positions() {
        std::vector<Vec2> result;
        for (engine::Sprite* s : take())
            result.push_back(s->getPosition());
        return result;
    }
    std::vector<float> rotations() {
        std::vector<float> result;
        for (engine::Sprite* s : take())
            result.push_back(s->getRotation());
        return result;
    }

    engine::RefPtr<ZXPen> pen;
};

::testing::AssertionResult samePoints(const std::vector<Vec2>& actual, const std::vector<Vec2>& expected,
                                      float epsilon = 1e-3f) {
    // Comparing the sizes first keeps expected[i] in range in the loop and reports a missing or
    // extra stamp as such, not as a shifted position.
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << actual.size() << " stamps, expected " << expected.size();
    for (size_t i = 0; i < actual.size(); ++i) {
        if (!actual[i].equalsWithin(expected[i], epsilon))
            return ::testing::AssertionFailure()
                   << "stamp " << i << " at (" << actual[i].x << ", " << actual[i].y << "), expected ("
                   << expected[i].x << ", " << expected[i].y << ")";
    }
    return ::testing::AssertionSuccess();
}

// Points from `from` up to and including `to`, for a positive step; a step of 0 would never end.
// The 1e-3 of slack keeps the last point when repeated float addition lands slightly above `to`.
std::vector<Vec2> alongX(float from, float to, float step, float y = 0) {
    std::vector<Vec2> points;
    for (float x = from; x <= to + 1e-3f; x += step)
        points.emplace_back(x, y);
    return points;
}

// ---- creation and look

TEST_F(PenTest, APenNeedsAStampPicture) {
    EXPECT_EQ(ZXPen::create("fixtures/drawing/missing.png"), nullptr);
    EXPECT_TRUE(harness.logContains("create pen failed: fixtures/drawing/missing.png"));
    // The main picture exists here, so the failure comes from the second one: a double pen needs
    // both.
    EXPECT_EQ(ZXPenDouble::create(kDot, 255, "fixtures/drawing/missing.png"), nullptr);
    EXPECT_EQ(pen->getPenImageFileName(), kDot);
    EXPECT_EQ(pen->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // The main stamp exists from creation, before anything is drawn.
    EXPECT_EQ(pen->getPenSprites().size(), 1u);
}

TEST_F(PenTest, LookSettingsReachEveryStampAndSizesFollowTheMainStamp) {
    pen->drawLine(Vec2(0, 0), Vec2(2, 0));  // three stamps: two more sprites
    // Called for its reset alone: the batch is emptied, but the three sprites stay in the pool for
    // the setters below to reach.
    take();
    ASSERT_EQ(pen->getPenSprites().size(), 3u);

    pen->setPenColor(Color3B(10, 20, 30));
    pen->setPenOpacity(99);
    pen->setPenSize(2.5f);
    pen->setPenRotate(33);
    pen->setPenEraserMode(true);
    for (ZXPenSprite* s : pen->getPenSprites()) {
        EXPECT_EQ(s->getColor(), Color3B(10, 20, 30));
        EXPECT_EQ(s->getOpacity(), 99);
        EXPECT_FLOAT_EQ(s->getScale(), 2.5f);
        EXPECT_FLOAT_EQ(s->getRotation(), 33);
        // With these factors the source adds no colour and the destination is scaled by 1 - source
        // alpha, so an opaque stamp pixel clears what lies under it.
        EXPECT_EQ(s->getBlendFunc(), (engine::BlendFunc{GL_ZERO, GL_ONE_MINUS_SRC_ALPHA}));
    }
    EXPECT_FLOAT_EQ(pen->getPenSize(), 2.5f);
    EXPECT_EQ(pen->getPenTextureSize(), 10);  // 4 x 2.5
    pen->setPenEraserMode(false);
    EXPECT_EQ(pen->getPenBlendMode(), engine::BlendFunc::ALPHA_PREMULTIPLIED);

    // A range of a single value shows up as the size at once; the size before it was 2.5.
    pen->setRandomPenSize(3, 3);
    EXPECT_FLOAT_EQ(pen->getPenSize(), 3);
}

TEST_F(PenTest, AStepOfZeroOrBelowIsIgnored) {
    pen->setDrawStep(6);
    // Neither call may disturb the 6 set before, which the stroke then confirms with stamps at 0,
    // 6 and 12.
    pen->setDrawStep(0);
    pen->setDrawStep(-4);
    EXPECT_EQ(pen->getDrawStep(), 6);
    pen->drawLine(Vec2(0, 0), Vec2(12, 0));
    EXPECT_TRUE(samePoints(positions(), alongX(0, 12, 6)));
}

// ---- lines

TEST_F(PenTest, StampsAreSpacedByTheDrawStepFromTheStart) {
    struct Case {
        int step;
        Vec2 to;
        std::vector<Vec2> stamps;
    };
    // A remainder shorter than the step is left unstamped: 30 at step 7 holds four whole steps and
    // ends at 28. The slanted line to (3, 4) is exactly 5 long, so its one step lands on the end
    // itself.
    const Case cases[] = {
        {1, {4, 0}, alongX(0, 4, 1)},
        {7, {30, 0}, alongX(0, 28, 7)},
        {10, {0, 25}, {{0, 0}, {0, 10}, {0, 20}}},
        {5, {3, 4}, {{0, 0}, {3, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step);
        pen->setDrawStep(c.step);
        EXPECT_TRUE(pen->drawLine(Vec2(0, 0), c.to));
        EXPECT_TRUE(samePoints(positions(), c.stamps));
    }
}

TEST_F(PenTest, AContinuousLineStampsItsStartOnceAndCarriesTheSpacingOn) {
    pen->setDrawStep(7);
    pen->beginDrawContinuousLine();
    // Leaves 2 units over after the stamp at 28. The next line measures from there: 22 units to 50
    // hold three steps, giving 35, 42 and 49, eight stamps in all.
    pen->drawLine(Vec2(0, 0), Vec2(30, 0));
    // Continues from the last stamp (28), whatever `from` says.
    pen->drawLine(Vec2(30, 0), Vec2(50, 0));
    pen->endDrawContinuousLine();
    EXPECT_TRUE(samePoints(positions(), alongX(0, 49, 7)));

    // Without a continuous line every call is a stroke of its own.
    pen->drawLine(Vec2(0, 0), Vec2(14, 0));
    // The start at 100 is stamped although the gap from 14 is no multiple of 7, as no spacing is
    // carried between separate strokes.
    pen->drawLine(Vec2(100, 0), Vec2(107, 0));
    EXPECT_TRUE(samePoints(positions(), {{0, 0}, {7, 0}, {14, 0}, {100, 0}, {107, 0}}));
}

TEST_F(PenTest, ALineShorterThanTheStepStampsOnlyAsAStrokesFirstPoint) {
    pen->setDrawStep(10);
    // The line is 3 long, under the step of 10, yet a stroke of its own must leave a mark: one
    // stamp, placed at the end point and not at the start.
    EXPECT_TRUE(pen->drawLine(Vec2(5, 5), Vec2(8, 5)));
    EXPECT_TRUE(samePoints(positions(), {{8, 5}}));

    pen->beginDrawContinuousLine();
    // A line of no length is how a continuous stroke puts down its first point.
    EXPECT_TRUE(pen->drawLine(Vec2(5, 5), Vec2(5, 5)));
    // The stroke already has its first stamp, so a move of 4 adds none and the call returns false
    // to say so.
    EXPECT_FALSE(pen->drawLine(Vec2(5, 5), Vec2(9, 5)));
    pen->endDrawContinuousLine();
    EXPECT_TRUE(samePoints(positions(), {{5, 5}}));
}

TEST_F(PenTest, LinesOfNoFiniteLengthOrLongerThanAnyCanvasDrawNothing) {
    const float nan = std::nanf("");
    const float inf = INFINITY;
    EXPECT_FALSE(pen->drawLine(Vec2(0, 0), Vec2(nan, 0)));
    EXPECT_FALSE(pen->drawLine(Vec2(0, 0), Vec2(inf, 0)));
    // Both ends are finite here; it is the length of about two million that gets the line refused.
    EXPECT_FALSE(pen->drawLine(Vec2(-1e6f, 0), Vec2(1e6f, 5)));
    EXPECT_TRUE(harness.logContains("drawLine: a line of length"));
    EXPECT_TRUE(positions().empty());
    // The pool has not grown, so the refused lines did not allocate sprites for stamps either.
    EXPECT_EQ(pen->getPenSprites().size(), 1u);
    // The longest line still draws.
    pen->setDrawStep(4096);
    EXPECT_TRUE(pen->drawLine(Vec2(0, 0), Vec2(ZXPen::kLongestLine, 0)));
    // Seventeen stamps are the start and 16 steps of 4096, which puts kLongestLine at 65536 or
    // above and below 69632.
    EXPECT_EQ(positions().size(), 17u);
    // A curve through such control points is the line to its end.
    pen->setDrawStep(1);
    pen->drawBezier(Vec2(0, 0), Vec2(inf, 0), Vec2(0, nan), Vec2(1, 0));
    EXPECT_TRUE(samePoints(positions(), {{0, 0}, {1, 0}}));
    // These control points are finite, but the polygon through them is about four million long. It
    // falls back to the straight line as well, stamped at 0 and 1.
    pen->drawBezier(Vec2(0, 0), Vec2(1e6f, 0), Vec2(-1e6f, 0), Vec2(1, 0));
    EXPECT_TRUE(samePoints(positions(), {{0, 0}, {1, 0}}));
}

// ---- rotation

TEST_F(PenTest, AutoRotationTurnsEachStampAlongTheStroke) {
    pen->setPenAutoRotate(true);
    pen->setDrawStep(5);
    struct Case {
        Vec2 to;
        float degrees;  // the node's rotation: clockwise on screen
    };
    // The expected value is the counter-clockwise angle of the direction, taken from 0 up to 360
    // and negated. Straight down is 270 and so gives -270, not 90; a range of -180 to 180 would be
    // the same picture but fail here.
    const Case cases[] = {{{20, 0}, 0}, {{20, 20}, -45}, {{0, 20}, -90}, {{-20, 0}, -180}, {{0, -20}, -270}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "towards " << c.to.x << ", " << c.to.y);
        pen->drawLine(Vec2(0, 0), c.to);
        std::vector<engine::Sprite*> drawn = take();
        // Stops before front() is called on an empty list.
        ASSERT_FALSE(drawn.empty());
        // Its direction unknown yet, the start is not stamped.
        EXPECT_GT(drawn.front()->getPosition().length(), 4.9f);
        for (engine::Sprite* s : drawn)
            EXPECT_NEAR(s->getRotation(), c.degrees, 0.01f);
    }
}

TEST_F(PenTest, AnAutoRotatingContinuousLineTurnsItsFirstStampTowardsTheSecond) {
    pen->setPenAutoRotate(true);
    pen->setDrawStep(5);
    pen->beginDrawContinuousLine();
    // Fixes the start of the stroke while its direction is still unknown, so the stamp there has
    // to wait for the next move.
    pen->drawLine(Vec2(0, 0), Vec2(0, 0));
    pen->drawLine(Vec2(0, 0), Vec2(0, 10));
    pen->endDrawContinuousLine();
    std::vector<engine::Sprite*> drawn = take();
    // Ten units at step 5 make two stamps, and the withheld start is the third. It comes first in
    // the batch and has the same -90 as the others.
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0]->getPosition(), Vec2(0, 0));
    for (engine::Sprite* s : drawn)
        EXPECT_NEAR(s->getRotation(), -90, 0.01f);
}

TEST_F(PenTest, AnAutoRotatingContinuousLineThatNeverMovedAStepStillLeavesOneStamp) {
    pen->setPenAutoRotate(true);
    pen->setDrawStep(10);
    pen->beginDrawContinuousLine();
    pen->drawLine(Vec2(40, 40), Vec2(40, 40));
    // The move is about 3.2 long, less than the step of 10, so the stroke still has no direction.
    pen->drawLine(Vec2(40, 40), Vec2(43, 41));
    // Shows that the start is still held back. Reading the positions also resets the batch, so
    // what take() returns further down was added by ending the stroke.
    EXPECT_TRUE(positions().empty());
    // Turned towards a random nearby point: x drawn first, then y.
    srand48(11);
    // Repeats the draws the pen is about to make, in the same order, so the test can predict the
    // direction. Changing the number or order of lrand48 calls in the pen breaks this.
    float dx = static_cast<float>(lrand48() % 10), dy = static_cast<float>(lrand48() % 10);
    // Different values make sure that a pen drawing y before x would give another angle, and they
    // rule out (0, 0), which has no direction.
    ASSERT_NE(dx, dy);
    // Seeded again, so that the pen gets the two numbers just looked at.
    srand48(11);
    pen->endDrawContinuousLine();
    std::vector<engine::Sprite*> drawn = take();
    ASSERT_EQ(drawn.size(), 1u);
    // At the last stamped point: the short move was not stamped.
    EXPECT_EQ(drawn[0]->getPosition(), Vec2(40, 40));
    EXPECT_NEAR(drawn[0]->getRotation(), -engine::radiansToDegrees(std::atan2(dy, dx)), 0.01f);
    EXPECT_EQ(pen->getDrawDepth(), 0);
}

TEST_F(PenTest, RandomRotationGivesWholeAnglesWithinTheRange) {
    srand48(7);
    // The strokes below give 20 x 101 = 2020 draws for 60 possible angles, enough for each to turn
    // up with this seed. The set is sorted, so its ends are the smallest and largest angle: -30 is
    // left out and 30 is included.
    pen->setRandomPenRotate(true, 30);
    std::set<float> seen;
    for (int i = 0; i < 20; ++i) {
        pen->drawLine(Vec2(0, 0), Vec2(100, 0));
        for (float r : rotations())
            seen.insert(r);
    }
    EXPECT_EQ(*seen.begin(), -29);
    EXPECT_EQ(*seen.rbegin(), 30);
    EXPECT_EQ(seen.size(), 60u);  // every whole angle of (-30, 30] turned up
    for (float r : seen)
        EXPECT_EQ(r, std::round(r));
}

TEST_F(PenTest, ARandomRotationRangeOfZeroTurnsNothing) {
    // A fixed angle other than 0 tells the cases apart: a stamp that merely kept the pen's
    // rotation would show 25.
    pen->setPenRotate(25);
    for (int range : {0, -10}) {
        pen->setRandomPenRotate(true, range);
        pen->drawLine(Vec2(0, 0), Vec2(20, 0));
        for (float r : rotations())
            EXPECT_EQ(r, 0) << "range " << range;
    }
}

// ---- curves

TEST_F(PenTest, ABezierWhoseControlPolygonIsShorterThanFourIsOneLineToItsEnd) {
    // The ends are 1.5 apart, but the polygon measures about 12.7 + 18 + 13.8 = 44.5. Its length
    // decides, not the distance between the ends.
    pen->drawBezier(Vec2(0, 0), Vec2(9, 9), Vec2(-9, 9), Vec2(1.5f, 0));
    std::vector<Vec2> curved = positions();
    EXPECT_FALSE(curved.empty());  // the polygon is long: it is a real curve

    // The polygon is 1.41 + 1 + 1.41 = 3.83 long, just under 4. The stamps stay on y = 0, where a
    // real curve would rise to 0.75 in the middle.
    pen->drawBezier(Vec2(0, 0), Vec2(1, 1), Vec2(2, 1), Vec2(3, 0));
    EXPECT_TRUE(samePoints(positions(), {{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
}

TEST_F(PenTest, BezierStampsLieOnTheCurveAStepApart) {
    pen->setDrawStep(5);
    // Evenly spaced control points: a straight curve, stamped exactly like a line.
    pen->drawBezier(Vec2(0, 0), Vec2(20, 0), Vec2(40, 0), Vec2(60, 0));
    EXPECT_TRUE(samePoints(positions(), alongX(0, 60, 5), 1e-2f));
    pen->drawQuadraticBezier(Vec2(0, 0), Vec2(30, 0), Vec2(60, 0));
    EXPECT_TRUE(samePoints(positions(), alongX(0, 60, 5), 1e-2f));

    // A bent quadratic: every stamp sits on x = 2t(1-t) 40 + t^2 60, y = t^2 60.
    const Vec2 p0(0, 0), c(40, 0), p2(60, 60);
    pen->drawQuadraticBezier(p0, c, p2);
    std::vector<Vec2> stamps = positions();
    // Guards front() and back(), and keeps the loop below from passing on a handful of stamps.
    ASSERT_GT(stamps.size(), 10u);
    EXPECT_EQ(stamps.front(), p0);
    // The last stamp may fall up to one step short of the end, as on a line, because the remainder
    // is not stamped.
    EXPECT_TRUE(stamps.back().equalsWithin(p2, 5.01f));
    for (size_t i = 0; i < stamps.size(); ++i) {
        float best = 1e9f;
        // Finds the nearest point of the curve by trying 2001 of them. Neighbours are at most
        // about 0.063 apart here, so the search itself adds next to nothing to the 0.6 allowed.
        for (int k = 0; k <= 2000; ++k) {
            float t = k / 2000.0f;
            Vec2 q = p0 * ((1 - t) * (1 - t)) + c * (2 * t * (1 - t)) + p2 * (t * t);
            best = std::min(best, q.distance(stamps[i]));
        }
        EXPECT_LT(best, 0.6f) << "stamp " << i;
        if (i > 0) {
            // An upper bound alone, since the straight distance between two stamps can be shorter
            // than the way along a bend.
            EXPECT_LE(stamps[i].distance(stamps[i - 1]), 5.01f) << "stamp " << i;
        }
    }
}

TEST_F(PenTest, SmoothLinesOfFewPointsAreDotsAndStraightLines) {
    pen->setDrawStep(5);
    // The second argument is the smoothing, and 0 asks for the automatic one. With no points, one
    // or two there is no middle point to smooth at.
    pen->drawSmoothLine({}, 0);
    EXPECT_TRUE(positions().empty());
    pen->drawSmoothLine({Vec2(3, 4)}, 0);
    EXPECT_TRUE(samePoints(positions(), {{3, 4}}));
    pen->drawSmoothLine({Vec2(0, 0), Vec2(20, 0)}, 0);
    EXPECT_TRUE(samePoints(positions(), alongX(0, 20, 5)));
}

TEST_F(PenTest, AnOpenSmoothLinePassesThroughItsPointsAndAClosedOneReturnsToItsStart) {
    pen->setDrawStep(2);
    // True if a stamp lies within one step of p. With stamps 2 apart along the curve, a point the
    // curve passes through cannot be farther from the nearest one; 0.01 covers rounding.
    auto passesNear = [](const std::vector<Vec2>& stamps, const Vec2& p) {
        float best = 1e9f;
        for (const Vec2& s : stamps)
            best = std::min(best, s.distance(p));
        return best <= 2.01f;
    };
    const std::vector<Vec2> open = {{0, 0}, {30, 20}, {60, 0}, {90, 30}};
    pen->drawSmoothLine(open, 0);
    std::vector<Vec2> stamps = positions();
    EXPECT_EQ(stamps.front(), open.front());
    EXPECT_TRUE(stamps.back().equalsWithin(open.back(), 2.01f));
    for (const Vec2& p : open)
        EXPECT_TRUE(passesNear(stamps, p)) << p.x << ", " << p.y;
    // Runs over the joins between the pieces too, so a piece that restarted its spacing with a gap
    // would fail.
    for (size_t i = 1; i < stamps.size(); ++i)
        EXPECT_LE(stamps[i].distance(stamps[i - 1]), 2.01f);

    // Repeating the first point at the end is what makes the line closed.
    const std::vector<Vec2> square = {{0, 0}, {40, 0}, {40, 40}, {0, 40}, {0, 0}};
    pen->drawSmoothLine(square, 0);
    stamps = positions();
    for (const Vec2& p : square)
        EXPECT_TRUE(passesNear(stamps, p)) << p.x << ", " << p.y;
    EXPECT_TRUE(stamps.back().equalsWithin(square.front(), 2.01f));
    // The corners are rounded outwards a little, never cut off: the curve stays around the
    // square's outline, not across its middle.
    for (const Vec2& s : stamps)
        EXPECT_GT(s.distance(Vec2(20, 20)), 15) << s.x << ", " << s.y;
}

TEST(ZXPenControlPoints, TheAutomaticSmoothingFollowsTheAngleAtTheMiddlePoint) {
    struct Case {
        float degrees;  // the angle at b between ba and bc
        float smoothing;
    };
    // Between 15 and 135 degrees the value is (degrees - 15) / 90 / 3: 60 gives 45 / 90 = 0.5 and
    // 134 gives 119 / 90 = 1.3222, each over 3. Below 15 it is 0, and from 135 on it is a flat
    // 1/3, so it drops there.
    const Case cases[] = {
        {10, 0},
        {15, 0},
        {60, 0.5f / 3},
        {90, 0.8333f / 3},
        // the rise is over 90 degrees but stops at 135: just below it the value is 4/9
        {134, 1.3222f / 3},
        {135, 1.0f / 3},
        {180, 1.0f / 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.degrees << " degrees");
        const Vec2 b(50, 50);
        // The arms lean half the angle to either side of the y axis and are both 10 long, which
        // makes a and cc lie 20 x sin(half) apart: 14.14 at 90 degrees.
        float half = engine::degreesToRadians(c.degrees / 2);
        Vec2 a = b + Vec2(-std::sin(half), std::cos(half)) * 10;
        Vec2 cc = b + Vec2(std::sin(half), std::cos(half)) * 10;
        auto [first, second] = ZXPen::computeControlPoint(a, b, cc, 0);
        // Equal arms split the smoothing in halves along a - c.
        Vec2 k1 = (first - b) / 1;
        EXPECT_NEAR(k1.length(), c.smoothing / 2 * (a - cc).length(), 2e-3f);
        EXPECT_NEAR((second - b).length(), c.smoothing / 2 * (a - cc).length(), 2e-3f);
    }
}

TEST(ZXPenControlPoints, AGivenSmoothingSplitsByTheArmsAndCoincidentPointsStayFinite) {
    // The arms are 10 and 30 long and 40 is their sum. k1 = 0.125 moves the first point 5 back
    // from b to x = 5, and k2 = 0.375 moves the second 15 on to x = 25.
    auto [first, second] = ZXPen::computeControlPoint(Vec2(0, 0), Vec2(10, 0), Vec2(40, 0), 0.5f);
    // k1 = 0.5 x 10 / 40, k2 = 0.5 - k1; a - c = (-40, 0).
    EXPECT_TRUE(first.equalsWithin(Vec2(5, 0), 1e-4f));
    EXPECT_TRUE(second.equalsWithin(Vec2(25, 0), 1e-4f));

    // Both arms have length 0, so splitting by them would be 0 / 0. The control points must be b
    // itself; a NaN would fail the comparison.
    auto [p, q] = ZXPen::computeControlPoint(Vec2(7, 7), Vec2(7, 7), Vec2(7, 7), 0);
    EXPECT_EQ(p, Vec2(7, 7));
    EXPECT_EQ(q, Vec2(7, 7));
}

// ---- colours

TEST_F(PenTest, SmoothColoursBlendFromEachColourToTheNextInSteps) {
    pen->setPenColorArray({Color3B(255, 0, 0), Color3B(0, 0, 255)});
    pen->setSmoothPenColorEveryPoint(true, 4);
    pen->setSmoothPenColor(0, 0);
    EXPECT_EQ(pen->getPenColor(), Color3B(255, 0, 0));
    // Channels are cut to whole numbers: a quarter of the way, red is 191.25 and becomes 191, blue
    // 63.75 becomes 63. Blue comes twice, as step 4 of the first pair and then as step 0 of the
    // next, after which the cycle heads back to red.
    const Color3B expected[] = {{191, 0, 63}, {127, 0, 127}, {63, 0, 191}, {0, 0, 255},
                                {0, 0, 255},  {63, 0, 191},  {127, 0, 127}};
    for (const Color3B& c : expected) {
        Color3B next = pen->getNextSmoothPenColor();
        EXPECT_EQ(next, c) << int(next.r) << " " << int(next.b);
    }

    // Drawing colours each stamp with the next one.
    pen->setSmoothPenColor(1, 0);
    pen->drawLine(Vec2(0, 0), Vec2(1, 0));
    std::vector<engine::Sprite*> drawn = take();
    ASSERT_EQ(drawn.size(), 2u);
    // The colour advances before the stamp is placed, so the first stamp has step 1 and not the
    // blue of step 0.
    EXPECT_EQ(drawn[0]->getColor(), Color3B(63, 0, 191));
    EXPECT_EQ(drawn[1]->getColor(), Color3B(127, 0, 127));
}

TEST_F(PenTest, SmoothColoursWithoutColoursOrStepsStayDefined) {
    // No colours: the stamps keep the pen's colour.
    pen->setPenColor(Color3B(1, 2, 3));
    pen->setSmoothPenColorEveryPoint(true, 5);
    // There is no array for the index 4 to point into, so the call must leave the pen's colour
    // alone.
    pen->setSmoothPenColor(4, 9);
    EXPECT_EQ(pen->getNextSmoothPenColor(), Color3B(1, 2, 3));
    pen->drawLine(Vec2(0, 0), Vec2(3, 0));
    for (engine::Sprite* s : take())
        EXPECT_EQ(s->getColor(), Color3B(1, 2, 3));
    // Without an array this keeps the current colour, whereas getPenRandomColor() then makes one
    // up.
    pen->randomPenColor();
    EXPECT_EQ(pen->getPenColor(), Color3B(1, 2, 3));

    // No steps: every advance moves straight to the next colour.
    pen->setPenColorArray({Color3B(255, 0, 0), Color3B(0, 255, 0), Color3B(0, 0, 255)});
    pen->setSmoothPenColorEveryPoint(true, 0);
    // With 0 steps the offset of 7 cannot be divided by them; it is ignored and the index alone
    // picks the colour.
    pen->setSmoothPenColor(0, 7);
    EXPECT_EQ(pen->getPenColor(), Color3B(255, 0, 0));
    EXPECT_EQ(pen->getNextSmoothPenColor(), Color3B(0, 255, 0));
    EXPECT_EQ(pen->getNextSmoothPenColor(), Color3B(0, 0, 255));
    EXPECT_EQ(pen->getNextSmoothPenColor(), Color3B(255, 0, 0));
}

TEST_F(PenTest, ASmoothColourOffsetBeyondTheStepsMovesTheIndex) {
    pen->setPenColorArray({Color3B(255, 0, 0), Color3B(0, 255, 0), Color3B(0, 0, 255)});
    pen->setSmoothPenColorEveryPoint(true, 4);
    struct Case {
        int index, offset;
        int expectedIndex, expectedStep;
    };
    // Beyond the steps the offset is divided by 4: the quotient moves the index, wrapped to the
    // three colours, and the remainder is the step. For {0, 9} that is 2 and 1; for {1, 12} the
    // index 4 wraps to 1. With a negative remainder 4 is added and the index stays: {2, -9} gives
    // 2 - 2 = 0 and step 3. The largest int must not overflow when the index is added.
    const Case cases[] = {
        {0, 2, 0, 2},   {1, 4, 1, 4},                   // at most the steps: still the step
        {0, 9, 2, 1},   {1, 12, 1, 0}, {0, -1, 0, -1},  // within the steps a negative offset stays as it is
        {0, -4, 0, -4}, {2, -9, 0, 3},  // -9 / 4 is -2 towards zero, the remainder -1 becomes 3
        {1, -5, 0, 3},  {-4, 0, 2, 0}, {2, 2147483647, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index << " offset " << c.offset);
        pen->setSmoothPenColor(c.index, c.offset);
        EXPECT_EQ(pen->getSmoothPenColorIndex(), c.expectedIndex);
        EXPECT_EQ(pen->getSmoothPenColorStep(), c.expectedStep);
    }
    pen->setSmoothPenColor(2, -9);  // three quarters from red to green
    EXPECT_EQ(pen->getPenColor(), Color3B(63, 191, 0));
    pen->setSmoothPenColor(1, 4);  // all the way to blue
    EXPECT_EQ(pen->getPenColor(), Color3B(0, 0, 255));
    // A step before the colour reaches past it; every channel stops at its end.
    pen->setSmoothPenColor(0, -2);
    EXPECT_EQ(pen->getPenColor(), Color3B(255, 0, 0));
    EXPECT_EQ(pen->getNextSmoothPenColor(), Color3B(255, 0, 0));
    EXPECT_EQ(pen->getNextSmoothPenColor(), Color3B(255, 0, 0));
    EXPECT_EQ(pen->getNextSmoothPenColor(), Color3B(191, 63, 0));
}

TEST_F(PenTest, ARandomSmoothStartDrawsTheColourBeforeTheStep) {
    pen->setPenColorArray({Color3B(255, 0, 0), Color3B(0, 255, 0), Color3B(0, 0, 255)});
    pen->setSmoothPenColorEveryPoint(true, 7);
    for (long seed = 1; seed <= 5; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        srand48(seed);
        // The index is drawn before the step, and the separate statements fix that order. The
        // second srand48 below gives the pen the same two numbers.
        long index = lrand48() % 3;
        long step = lrand48() % 7;
        srand48(seed);
        pen->randomSmoothPenColor();
        EXPECT_EQ(pen->getSmoothPenColorIndex(), index);
        EXPECT_EQ(pen->getSmoothPenColorStep(), step);
    }
}

TEST_F(PenTest, RandomColoursComeFromTheArrayOrAreAnyColourWithout) {
    srand48(3);
    pen->setPenColorArray({Color3B(1, 1, 1), Color3B(2, 2, 2)});
    pen->setRandomPenColorEveryPoint(true);
    pen->drawLine(Vec2(0, 0), Vec2(40, 0));
    std::set<int> seen;
    for (engine::Sprite* s : take()) {
        EXPECT_TRUE(s->getColor() == Color3B(1, 1, 1) || s->getColor() == Color3B(2, 2, 2));
        seen.insert(s->getColor().r);
    }
    // Both colours must turn up among the 41 stamps, so a colour picked once for the whole stroke
    // would fail.
    EXPECT_EQ(seen.size(), 2u);

    pen->setPenColorArray({});
    std::set<int> reds;
    for (int i = 0; i < 30; ++i)
        reds.insert(pen->getPenRandomColor().r);
    EXPECT_GT(reds.size(), 10u);
}

TEST_F(PenTest, BackupAndRestoreKeepTheColourAndTheCyclesPlace) {
    pen->setPenColorArray({Color3B(255, 0, 0), Color3B(0, 0, 255)});
    pen->setSmoothPenColorEveryPoint(true, 4);
    pen->setSmoothPenColor(0, 2);
    pen->backupPenColor();
    // Three advances from step 2 go through 3 and 4 to step 0 of index 1, so index, step and
    // colour all differ from the backup before the restore.
    pen->getNextSmoothPenColor();
    pen->getNextSmoothPenColor();
    pen->getNextSmoothPenColor();
    pen->setPenColor(Color3B(9, 9, 9));
    pen->restorePenColor();
    EXPECT_EQ(pen->getPenColor(), Color3B(127, 0, 127));
    EXPECT_EQ(pen->getSmoothPenColorIndex(), 0);
    EXPECT_EQ(pen->getSmoothPenColorStep(), 2);
}

// ---- sizes

TEST_F(PenTest, RandomSizesStayWithinTheRange) {
    pen->setRandomPenSize(0.5f, 2);
    pen->drawLine(Vec2(0, 0), Vec2(200, 0));
    std::set<float> scales;
    for (engine::Sprite* s : take()) {
        EXPECT_GE(s->getScale(), 0.5f);
        // The upper end of the range is excluded, the lower one is not.
        EXPECT_LT(s->getScale(), 2.0f);
        scales.insert(s->getScale());
    }
    // The stroke has 201 stamps; more than 100 different scales show that each stamp draws its own
    // size from a fine range.
    EXPECT_GT(scales.size(), 100u);
}

// ---- copies and the double pen

TEST_F(PenTest, AClonedPenDrawsLikeTheOriginal) {
    pen->setPenSize(1.5f);
    // A range with two different ends leaves the size of 1.5 in place, so the clone must copy the
    // size, the minimum and the maximum separately.
    pen->setRandomPenSize(1, 2);
    pen->setPenColor(Color3B(4, 5, 6));
    pen->setPenOpacity(70);
    pen->setPenRotate(12);
    pen->setPenEraserMode(true);
    pen->setDrawStep(9);
    engine::RefPtr<ZXPen> copy = pen->clone();
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->isDoublePen());
    EXPECT_EQ(copy->getPenImageFileName(), kDot);
    EXPECT_FLOAT_EQ(copy->getPenSize(), 1.5f);
    EXPECT_FLOAT_EQ(copy->getMinPenSize(), 1);
    EXPECT_FLOAT_EQ(copy->getMaxPenSize(), 2);
    EXPECT_EQ(copy->getPenColor(), Color3B(4, 5, 6));
    EXPECT_EQ(copy->getPenOpacity(), 70);
    EXPECT_FLOAT_EQ(copy->getPenRotation(), 12);
    EXPECT_EQ(copy->getPenBlendMode(), pen->getPenBlendMode());
    EXPECT_EQ(copy->getDrawStep(), 9);
}

TEST_F(PenTest, ADoublePenDrawsEveryStrokeWithBothPens) {
    engine::RefPtr<ZXPenDouble> both = ZXPenDouble::create(drawing_test::kOutline, 120, drawing_test::kFill);
    ASSERT_TRUE(both);
    EXPECT_TRUE(both->isDoublePen());
    ZXPen* child = both->getChildPen();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->getParent(), both.get());
    // The child is a scene child of the double pen, above it in z order, so the fill is drawn over
    // the outline.
    EXPECT_EQ(child->getLocalZOrder(), 1);
    EXPECT_EQ(both->getPenOpacity(), 120);

    both->setDrawStep(4);
    both->setPenSize(2);
    EXPECT_EQ(child->getDrawStep(), 4);
    EXPECT_FLOAT_EQ(child->getPenSize(), 2);

    both->beginDrawContinuousLine();
    EXPECT_TRUE(child->isDrawContinuousLine());
    both->drawLine(Vec2(0, 0), Vec2(8, 0));
    // Evenly spaced control points make this a straight piece. Starting at the last stamp, 8, it
    // adds 12 and 16 without stamping 8 again.
    both->drawQuadraticBezier(Vec2(8, 0), Vec2(12, 0), Vec2(16, 0));
    both->endDrawContinuousLine();
    EXPECT_FALSE(child->isDrawContinuousLine());
    // Both pens stamp the same points, the child's stroke continuing across the calls too.
    for (ZXPen* p : {static_cast<ZXPen*>(both.get()), child}) {
        std::vector<Vec2> stamps;
        // take() reads the fixture's pen, so each of these two batches is walked and reset by
        // hand.
        for (int i = 0; i <= p->getBatchIndex(); ++i)
            stamps.push_back(p->getPenSprites().at(static_cast<size_t>(i))->getPosition());
        EXPECT_TRUE(samePoints(stamps, alongX(0, 16, 4)));
        p->resetBatchIndex();
    }

    // Called through the base type's result, so isDoublePen() is what shows that the copy has a
    // child and that the casts below are valid.
    engine::RefPtr<ZXPen> copy = both->clone();
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->isDoublePen());
    EXPECT_EQ(static_cast<ZXPenDouble*>(copy.get())->getChildPen()->getPenImageFileName(),
              drawing_test::kFill);
    EXPECT_EQ(static_cast<ZXPenDouble*>(copy.get())->getChildPen()->getDrawStep(), 4);
}

}  // namespace
