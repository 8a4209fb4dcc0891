// The one-finger touch model of ZXBase, driven through the harness's touch injection on
// the manual clock.
#include <functional>

#include "engine/events/touch.h"
#include "engine/scene/director.h"
#include "engine/scene/scheduler.h"
#include "nodes_test_support.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/nodes/zx_base.h"

namespace {

using engine::Rect;
using engine::Vec2;
using nodes_test::NodesTest;
using Lines = std::vector<std::string>;

// Covers 100 to 300 on both axes, so kInside is its centre and kOutside lies 100 past its far
// corner. A layer placed here starts with position (100, 100), the origin, which is why a drag of
// (10, 5) from kInside is expected to leave it at (110, 105), not near the finger.
const Rect kBox(100, 100, 200, 200);
const Vec2 kInside(200, 200);
const Vec2 kOutside(400, 400);

// Adds nothing to NodesTest, which supplies the scene, the harness, the journal and layerAt; the
// subclass just groups the tests. GoogleTest builds a new fixture for each test, but the cases of
// one loop share it, and ZXBase::globalMovingTouchId is static. The loops therefore lift their
// fingers and take their layers out of the scene before the next case.
class TouchModelTest : public NodesTest {};

// ---- refusals

struct RefusalCase {
    const char* name;
    // Runs when the layer is already in the scene. The parent is passed along so that a case can
    // hide an ancestor while the layer's own visible flag stays as it was.
    std::function<void(ZXLayer*, engine::Node* parent)> arrange;
    Vec2 point;
    bool accepted;
};

// Each case gets a new parent and layer, is arranged, and is pressed with finger 0. Acceptance is
// read twice, from the layer's busy state and from the shared lock, since a refused press must
// leave both untouched.
TEST_F(TouchModelTest, BeganRefusesWhatTheRulesRefuse) {
    const RefusalCase cases[] = {
        {"no click or move callback, though a filter and an ended callback are set",
         [](ZXLayer* l, engine::Node*) {
             // Neither a filter that says yes nor an ended callback makes a node touchable: it
             // needs something to click or to move for. The next two cases show that one click
             // callback or one will-move-to callback is enough.
             l->setOnTouchAble([](engine::Node*, ZXTouchEvent*) { return true; });
             l->setOnTouchEnded([](engine::Node*, ZXTouchEvent*) {});
         },
         kInside, false},
        {"click callback",
         [](ZXLayer* l, engine::Node*) { l->setOnClick([](engine::Node*, ZXTouchEvent*) {}); }, kInside,
         true},
        {"will-move-to callback alone makes it move-able",
         [](ZXLayer* l, engine::Node*) {
             l->setOnWillMoveTo([](engine::Node*, ZXTouchEvent*) { return true; });
         },
         kInside, true},
        {"disabled",
         [](ZXLayer* l, engine::Node*) {
             l->setOnClick([](engine::Node*, ZXTouchEvent*) {});
             l->setEnabled(false);
         },
         kInside, false},
        {"outside the hit area",
         [](ZXLayer* l, engine::Node*) { l->setOnClick([](engine::Node*, ZXTouchEvent*) {}); }, kOutside,
         false},
        {"hidden through an ancestor",
         [](ZXLayer* l, engine::Node* parent) {
             l->setOnClick([](engine::Node*, ZXTouchEvent*) {});
             parent->setVisible(false);
         },
         kInside, false},
        {"hidden through an ancestor, invisible-touch-able",
         [](ZXLayer* l, engine::Node* parent) {
             l->setOnClick([](engine::Node*, ZXTouchEvent*) {});
             parent->setVisible(false);
             l->setInvisibleTouchAble(true);
         },
         kInside, true},
        {"the filter says no",
         [](ZXLayer* l, engine::Node*) {
             l->setOnClick([](engine::Node*, ZXTouchEvent*) {});
             l->setOnTouchAble([](engine::Node*, ZXTouchEvent*) { return false; });
         },
         kInside, false},
        {"customize rectangle in world space replaces the hit area",
         [](ZXLayer* l, engine::Node*) {
             l->setOnClick([](engine::Node*, ZXTouchEvent*) {});
             // World rectangle from 390 to 410 on both axes. It holds kOutside at (400, 400),
             // which the layer's own box, ending at 300, does not, so acceptance can come only
             // from the custom rectangle.
             l->setCustomizeTouchRect(Rect(390, 390, 20, 20), false);
         },
         kOutside, true},
        {"customize rectangle in node space",
         [](ZXLayer* l, engine::Node*) {
             l->setOnClick([](engine::Node*, ZXTouchEvent*) {});
             // In node space the rectangle starts at the layer's origin, so it covers 100 to 110
             // in the world. kInside at (200, 200) is within the layer's box but misses this
             // rectangle: the custom area replaces the normal one instead of adding to it.
             l->setCustomizeTouchRect(Rect(0, 0, 10, 10), true);
         },
         kInside, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Node* parent = engine::Node::create();
        scene->addChild(parent);
        ZXLayer* layer = layerAt(kBox, parent);
        c.arrange(layer, parent);
        harness.touchDown(0, c.point);
        EXPECT_EQ(layer->isBusy(), c.accepted);
        // The lock stores the id of the finger that holds it. Finger 0 is a valid holder, so the
        // free state has to be -1, and a test for zero or non-zero would mistake one for the
        // other.
        EXPECT_EQ(ZXBase::globalMovingTouchId, c.accepted ? 0 : -1);
        harness.touchUp(0, c.point);
        EXPECT_EQ(ZXBase::globalMovingTouchId, -1);
        parent->removeFromParent();
    }
}

// The lock is shared between nodes, so a's press on finger 0 makes b refuse finger 1 although the
// two boxes do not overlap. A node that gives up the lock with setTouchOneNodeOnce(false) neither
// waits for it nor is stopped by it.
TEST_F(TouchModelTest, OneFingerHoldsTheScreenForEveryNodeThatKeepsTheLock) {
    ZXLayer* a = layerAt(Rect(0, 0, 100, 100));
    ZXLayer* b = layerAt(Rect(200, 0, 100, 100));
    ZXLayer* free = layerAt(Rect(400, 0, 100, 100));
    for (ZXLayer* l : {a, b, free})
        l->setOnClick([](engine::Node*, ZXTouchEvent*) {});
    free->setTouchOneNodeOnce(false);

    harness.touchDown(0, Vec2(50, 50));
    ASSERT_TRUE(a->isBusy());
    harness.touchDown(1, Vec2(250, 50));
    EXPECT_FALSE(b->isBusy());
    harness.touchDown(2, Vec2(450, 50));
    EXPECT_TRUE(free->isBusy()) << "a node without the lock accepts a second finger";
    // (60, 60) lies in a's box again. The id must stay 0: if a took finger 3, the release of
    // finger 0 would no longer match the touch it is tracking.
    harness.touchDown(3, Vec2(60, 60));
    EXPECT_EQ(a->getTouchId(), 0) << "the holder refuses a second finger";
}

// A holder removed in mid-touch has to give the lock back itself, whether or not it manages its
// listener automatically. Otherwise the id would stay at 0 and other nodes that respect the lock
// would refuse their touches.
TEST_F(TouchModelTest, TheLockIsReleasedWhenItsHolderLeavesWhateverTheAutoRegisterFlag) {
    for (bool autoRegister : {true, false}) {
        SCOPED_TRACE(autoRegister ? "auto-register on" : "auto-register off");
        ZXLayer* holder = layerAt(Rect(0, 0, 100, 100));
        ZXLayer* other = layerAt(Rect(200, 0, 100, 100));
        holder->setOnClick([](engine::Node*, ZXTouchEvent*) {});
        other->setOnClick([](engine::Node*, ZXTouchEvent*) {});
        holder->setAutoRegisterTouchEventListener(autoRegister);

        harness.touchDown(0, Vec2(50, 50));
        ASSERT_EQ(ZXBase::globalMovingTouchId, 0);
        holder->removeFromParent();
        EXPECT_EQ(ZXBase::globalMovingTouchId, -1);
        harness.touchDown(1, Vec2(250, 50));
        EXPECT_TRUE(other->isBusy());
        // Finger 0 is still down although its node is gone. Both fingers are lifted so that the
        // second pass, which presses the same ids, starts with no touch held.
        harness.touchUp(0, Vec2(50, 50));
        harness.touchUp(1, Vec2(250, 50));
        other->removeFromParent();
    }
}

// ---- clicks

struct ClickCase {
    const char* name;
    std::vector<Vec2> moves;  // offsets from the press point, in order
    bool click;
};

// The limit is exclusive and is checked per axis, not as a distance: (14.9, 14.9) is about 21
// units from the press and still a click, while 15 on one axis is not. The sign does not matter.
// Once lost, the click does not come back, even if the finger returns to its start.
TEST_F(TouchModelTest, ATapStaysAClickOnlyWithinFifteenUnitsOnEachAxis) {
    const ClickCase cases[] = {
        {"no move", {}, true},
        {"14.9 on both axes", {Vec2(14.9f, 14.9f)}, true},
        {"15 on x", {Vec2(15, 0)}, false},
        {"-15 on y", {Vec2(0, -15)}, false},
        {"15 on y, then back to the start", {Vec2(0, 15), Vec2(0, 0)}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZXLayer* layer = layerAt(kBox);
        journalAll(layer, "n");
        // Without the two move callbacks the node is click-only, so a drag that spoils the click
        // leaves just the ended line. With them the same drag would also write moving and
        // moveEnded.
        layer->setOnMoving(nullptr);
        layer->setOnMoveEnded(nullptr);
        journal.clear();
        harness.touchDown(0, kInside);
        for (const Vec2& m : c.moves)
            harness.touchMove(0, kInside + m);
        // Releases at the last move's point, so the lift itself adds no new offset. In the last
        // case that is the press point, which shows that the earlier 15 units are remembered
        // rather than the final position being measured.
        harness.touchUp(0, kInside + (c.moves.empty() ? Vec2() : c.moves.back()));
        EXPECT_EQ(journal.lines, c.click ? Lines({"n:click", "n:ended"}) : Lines({"n:ended"}));
        layer->removeFromParent();
        harness.advanceClock(1000);
    }
}

// The click state at release picks the branch: a tap reports a click, while a drag of 30, past the
// limit of 15, reports moveEnded. The ended callback follows in both branches, after the more
// specific one.
TEST_F(TouchModelTest, AClickAbleMoveAbleNodeReportsAClickOrAMoveEndedNeverBoth) {
    ZXLayer* layer = layerAt(kBox);
    journalAll(layer, "n");
    harness.tap(kInside);
    EXPECT_EQ(journal.lines, Lines({"n:click", "n:ended"}));

    journal.clear();
    harness.touchDown(0, kInside);
    harness.touchMove(0, kInside + Vec2(30, 0));
    harness.touchUp(0, kInside + Vec2(30, 0));
    EXPECT_EQ(journal.lines, Lines({"n:moving", "n:moveEnded", "n:ended"}));
}

// With no click callback there is no click to report instead, so even a tap that never moves ends
// in moveEnded. Compare the node with both callbacks, where the same tap gives a click.
TEST_F(TouchModelTest, AMoveOnlyNodeReportsMoveEndedOnEveryEnd) {
    ZXLayer* layer = layerAt(kBox);
    layer->setOnMoveEnded([this](engine::Node*, ZXTouchEvent* e) { journal.note("moveEnded", e); });
    harness.tap(kInside);
    EXPECT_EQ(journal.lines, Lines({"moveEnded"}));
}

// Being enabled is checked when a touch begins and again before a click is reported, but not for
// moves or for the end. A node disabled in mid-touch therefore finishes that touch, and the code
// that relies on moveEnded or ended to tidy up still gets its call.
TEST_F(TouchModelTest, ANodeDisabledDuringItsTouchReportsNoClickButStillMoveEndedAndEnded) {
    ZXLayer* layer = layerAt(kBox);
    journalAll(layer, "n");
    harness.touchDown(0, kInside);
    layer->setEnabled(false);
    harness.touchUp(0, kInside);
    EXPECT_EQ(journal.lines, Lines({"n:ended"})) << "still a click, so no move ended either";

    journal.clear();
    layer->setEnabled(true);
    harness.touchDown(0, kInside);
    layer->setEnabled(false);
    // 40 units on y spoil the click, so this release takes the move branch, which does not ask
    // whether the node is enabled.
    harness.touchMove(0, kInside + Vec2(0, 40));
    harness.touchUp(0, kInside + Vec2(0, 40));
    EXPECT_EQ(journal.lines, Lines({"n:moving", "n:moveEnded", "n:ended"}));
}

TEST_F(TouchModelTest, AHandlerMayCancelThePendingClick) {
    ZXLayer* layer = layerAt(kBox);
    journalAll(layer, "n");
    layer->setOnMoveEnded(nullptr);
    layer->setOnMoving(nullptr);
    // The filter runs during the press, before a click has been decided. The flag it clears on the
    // event has to last until the release, and with the move callbacks removed only the ended line
    // is left to report.
    layer->setOnTouchAble([](engine::Node*, ZXTouchEvent* e) {
        e->setIsClick(false);
        return true;
    });
    harness.tap(kInside);
    EXPECT_EQ(journal.lines, Lines({"n:ended"}));
}

struct DoubleClickCase {
    const char* name;
    bool doubleClickCallback;
    // One tap comes before the first gap, so a case with n gaps makes n + 1 taps and expects n + 1
    // entries.
    std::vector<int64_t> gaps;  // ms before each tap after the first
    Lines expected;
};

// The window includes its end: 250 ms gives a double click, 251 ms a new click. The second tap
// reports dblclick instead of click, not as well. A double click also opens a new window, so taps
// 100 ms apart give click, dblclick, dblclick. Without a double-click callback a quick second tap
// stays a plain click.
TEST_F(TouchModelTest, DoubleClickNeedsTheSecondTapWithin250ms) {
    const DoubleClickCase cases[] = {
        {"250 ms", true, {250}, {"click", "dblclick"}},
        {"251 ms", true, {251}, {"click", "click"}},
        {"a third tap within the window is a double click again",
         true,
         {100, 100},
         {"click", "dblclick", "dblclick"}},
        {"no double-click callback", false, {100}, {"click", "click"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZXLayer* layer = layerAt(kBox);
        Lines seen;
        layer->setOnClick([&](engine::Node*, ZXTouchEvent*) { seen.push_back("click"); });
        if (c.doubleClickCallback) {
            layer->setOnDoubleClick([&](engine::Node*, ZXTouchEvent*) { seen.push_back("dblclick"); });
        }
        harness.tap(kInside);
        for (int64_t gap : c.gaps) {
            harness.advanceClock(gap);
            harness.tap(kInside);
        }
        EXPECT_EQ(seen, c.expected);
        // The callbacks hold seen by reference, and seen ends with this pass of the loop, so the
        // layer has to leave the scene first.
        layer->removeFromParent();
    }
}

// The cancelled callback comes in front of the usual ending and does not replace it. A cancelled
// touch that never moved still counts as a click, so a click handler must expect to run after a
// cancel.
TEST_F(TouchModelTest, ACancelledTouchReportsCancelledThenEndsLikeARelease) {
    ZXLayer* layer = layerAt(kBox);
    journalAll(layer, "n");
    harness.touchDown(0, kInside);
    harness.touchCancel(0, kInside);
    EXPECT_EQ(journal.lines, Lines({"n:cancelled", "n:click", "n:ended"}));
    EXPECT_TRUE(harness.logContains("touchCancelled: touch cancelled", "ZXUtils"));
    EXPECT_FALSE(layer->isBusy());
}

// ---- dragging

TEST_F(TouchModelTest, ADragMovesTheNodeRelativeOrFromItsStart) {
    for (bool relative : {true, false}) {
        SCOPED_TRACE(relative ? "relative" : "absolute");
        ZXLayer* layer = layerAt(kBox);
        layer->setRelativeMove(relative);
        // Counts the steps offered to the filter. It returns true for calls 1 and 3 and false for
        // call 2, so the third step shows what a refused one leaves behind.
        int calls = 0;
        // The filter refuses the second step only.
        layer->setOnWillMoveTo([&](engine::Node*, ZXTouchEvent*) { return ++calls != 2; });
        harness.touchDown(0, kInside);
        harness.touchMove(0, kInside + Vec2(10, 5));
        EXPECT_EQ(layer->getPosition(), Vec2(110, 105));
        harness.touchMove(0, kInside + Vec2(30, 5));
        EXPECT_EQ(layer->getPosition(), Vec2(110, 105)) << "a veto leaves the node where it was";
        // In relative mode this step adds 40 - 30 = 10 to x 110 and gives 120: the last location
        // moved on during the refused step, so its 20 units are lost. In absolute mode the whole
        // offset of 40 is added to the starting x of 100, which makes 140 and catches up.
        harness.touchMove(0, kInside + Vec2(40, 5));
        // Relative steps only from the last location; absolute from the start.
        EXPECT_EQ(layer->getPosition(), relative ? Vec2(120, 105) : Vec2(140, 105));
        harness.touchUp(0, kInside + Vec2(40, 5));
        layer->removeFromParent();
    }
}

// The will-move-to filter is asked before the node is placed and before the moving callback, so a
// refusal stops both. A moving handler can therefore rely on the step having been allowed.
TEST_F(TouchModelTest, AVetoedStepSkipsTheMovingCallback) {
    ZXLayer* layer = layerAt(kBox);
    layer->setOnWillMoveTo([](engine::Node*, ZXTouchEvent*) { return false; });
    layer->setOnMoving([this](engine::Node*, ZXTouchEvent* e) { journal.note("moving", e); });
    harness.touchDown(0, kInside);
    harness.touchMove(0, kInside + Vec2(20, 0));
    EXPECT_TRUE(journal.lines.empty());
    EXPECT_EQ(layer->getPosition(), kBox.origin);
}

TEST_F(TouchModelTest, AFilterThatRewritesThePointPlacesTheNodeThere) {
    ZXLayer* layer = layerAt(kBox);
    // In this filter the event's x and y are the position the node is about to take, and they are
    // read back after it returns. Without the rewrite this drag would lead to (120, 100). The same
    // values go on to the moving callback, which sees x as 7.
    layer->setOnWillMoveTo([](engine::Node*, ZXTouchEvent* e) {
        e->x = 7;
        e->y = 9;
        return true;
    });
    layer->setOnMoving([this](engine::Node*, ZXTouchEvent* e) { journal.note("moving", e); });
    harness.touchDown(0, kInside);
    harness.touchMove(0, kInside + Vec2(20, 0));
    EXPECT_EQ(layer->getPosition(), Vec2(7, 9));
    ASSERT_EQ(journal.events.size(), 1u);
    EXPECT_EQ(journal.events[0].x, 7);
}

struct ClampCase {
    const char* name;
    // Limits for the node's position, not for the finger or for the node's far edges. The drag is
    // an offset from kInside, and expected is where the position, which starts at (100, 100), ends
    // up.
    Rect moveAble;
    Vec2 drag;
    Vec2 expected;
};

// Clamping is off only when both sizes are zero, so there (600, 50) stands. With width 0 and
// height 100 the x range is 120 to 120 and the y range 80 to 180, so (600, 600) becomes (120,
// 180). In the third case (20, 20) is raised to the minimum of (90, 90).
TEST_F(TouchModelTest, TheMoveAbleRectangleClampsTheDraggedPosition) {
    const ClampCase cases[] = {
        {"zero size: no clamp", Rect(0, 0, 0, 0), Vec2(500, -50), Vec2(600, 50)},
        {"width 0, height 100: x pinned, y in range", Rect(120, 80, 0, 100), Vec2(500, 500), Vec2(120, 180)},
        {"below the minimum", Rect(90, 90, 50, 50), Vec2(-80, -80), Vec2(90, 90)},
        {"inside", Rect(0, 0, 500, 500), Vec2(30, 40), Vec2(130, 140)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZXLayer* layer = layerAt(kBox);
        layer->setOnMoving([](engine::Node*, ZXTouchEvent*) {});
        layer->setMoveAbleRect(c.moveAble);
        harness.touchDown(0, kInside);
        harness.touchMove(0, kInside + c.drag);
        EXPECT_EQ(layer->getPosition(), c.expected);
        harness.touchUp(0, kInside + c.drag);
        layer->removeFromParent();
    }
}

// The event's x and y change their meaning. While at least one axis moves they lead the node's
// position; with both axes off the node stays at (130, 100), the moving callback still runs, and
// they hold the finger's location, here (260, 280).
TEST_F(TouchModelTest, AxesThatDoNotMoveKeepTheirCoordinate) {
    ZXLayer* layer = layerAt(kBox);
    layer->setOnMoving([this](engine::Node*, ZXTouchEvent* e) { journal.note("moving", e); });
    layer->setVerticalMove(false);
    harness.touchDown(0, kInside);
    harness.touchMove(0, kInside + Vec2(30, 40));
    EXPECT_EQ(layer->getPosition(), Vec2(130, 100));

    layer->setHorizontalMove(false);
    harness.touchMove(0, kInside + Vec2(60, 80));
    EXPECT_EQ(layer->getPosition(), Vec2(130, 100)) << "neither axis: the node stays";
    ASSERT_EQ(journal.events.size(), 2u);
    EXPECT_EQ(Vec2(journal.events[1].x, journal.events[1].y), kInside + Vec2(60, 80))
        << "and the event carries the touch location";
}

// turnDx is measured from the turn point, which starts at the press, x 100: 150 and 160 give 50
// and 60. The step to 130 reverses the drag fast enough to move the turn point to 160, but its own
// event still says 130 - 100 = 30. Only the next one uses the new point, 120 - 160 = -40.
TEST_F(TouchModelTest, TheTurnPointMovesOnlyWhenAFastStepReversesTheDrag) {
    ZXLayer* layer = layerAt(Rect(0, 0, 768, 1663));
    layer->setOnMoving([this](engine::Node*, ZXTouchEvent* e) { journal.note("moving", e); });
    // With both axes off the layer stays put while the moving callback goes on reporting, so the
    // positions are purely the finger's.
    layer->setHorizontalMove(false);
    layer->setVerticalMove(false);
    Vec2 start(100, 500);
    harness.touchDown(0, start);
    harness.touchMove(0, Vec2(150, 500));  // first move, fast to the right: no turn
    harness.touchMove(0, Vec2(160, 500));  // slow: keeps the direction
    harness.touchMove(0, Vec2(130, 500));  // fast to the left: turn at 160
    harness.touchMove(0, Vec2(120, 500));
    ASSERT_EQ(journal.events.size(), 4u);
    EXPECT_EQ(journal.events[0].turnDx, 50);
    EXPECT_EQ(journal.events[1].turnDx, 60);
    EXPECT_EQ(journal.events[2].turnDx, 30) << "fields are computed before the turn moves";
    EXPECT_EQ(journal.events[3].turnDx, -40);
}

// The offsets count from the press, the step from the previous move: x goes from -30 to -10, so
// stepX is 20 and dx is -10. The largest deviation is kept without its sign and never shrinks, so
// it stays 30. Elapsed time also runs from the press, 40 + 60 = 100 ms.
TEST_F(TouchModelTest, EventsCarryOffsetsStepsAndTheLargestDeviation) {
    ZXLayer* layer = layerAt(kBox);
    layer->setOnMoving([this](engine::Node*, ZXTouchEvent* e) { journal.note("moving", e); });
    layer->setOnMoveEnded([this](engine::Node*, ZXTouchEvent* e) { journal.note("moveEnded", e); });
    layer->setHorizontalMove(false);
    layer->setVerticalMove(false);
    harness.touchDown(0, kInside);
    harness.advanceClock(40);
    harness.touchMove(0, kInside + Vec2(-30, 12));
    harness.advanceClock(60);
    harness.touchMove(0, kInside + Vec2(-10, 2));
    harness.touchUp(0, kInside + Vec2(-10, 2));
    ASSERT_EQ(journal.events.size(), 3u);
    const ZXTouchEvent& second = journal.events[1];
    EXPECT_EQ(second.dx, -10);
    EXPECT_EQ(second.worldDy, 2);
    EXPECT_EQ(second.maxWorldDx, 30);
    EXPECT_EQ(second.maxWorldDy, 12);
    EXPECT_EQ(second.stepX, 20);
    EXPECT_EQ(second.elapsed, 100);
    // The third event is the moveEnded one; the largest deviation survives into the release, where
    // a handler would judge the whole gesture.
    EXPECT_EQ(journal.events[2].maxWorldDx, 30);
}

// The tests read only fields of the event, so plain values are enough and no scene is needed. Up
// is positive y. The wandering case ends at (40, 1), flat enough for a drag to the right, but its
// earlier cross deviation of 60 rules it out. Cases with a zero offset on one axis guard the slope
// comparison against a division by zero.
TEST(TouchEventTest, DragOutTestsCompareTheSlopeAndTheLargestCrossDeviation) {
    struct Case {
        const char* name;
        float worldDx, worldDy, maxDx, maxDy;
        bool left, right, up, down, any;
    };
    const Case cases[] = {
        {"flat to the left", -30, 5, 30, 5, true, false, false, false, true},
        {"flat to the right, no cross offset", 30, 0, 30, 0, false, true, false, false, true},
        {"too short", 8, 0, 8, 0, false, false, false, false, false},
        {"steep: up, not sideways", 15, 45, 15, 45, false, false, true, false, true},
        {"wandered too far across earlier", 40, 1, 40, 60, false, false, false, false, false},
        {"straight down", 0, -40, 0, 40, false, false, false, true, true},
        {"up", 2, 25, 2, 25, false, false, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZXTouchEvent e;
        e.worldDx = c.worldDx;
        e.worldDy = c.worldDy;
        e.maxWorldDx = c.maxDx;
        e.maxWorldDy = c.maxDy;
        EXPECT_EQ(e.isDragOutLeft(20, 50, 10), c.left);
        EXPECT_EQ(e.isDragOutRight(20, 50, 10), c.right);
        EXPECT_EQ(e.isDragOutLeftRight(20, 50, 10), c.left || c.right);
        EXPECT_EQ(e.isDragOutUp(20, 50, 10), c.up);
        EXPECT_EQ(e.isDragOutDown(20, 50, 10), c.down);
        EXPECT_EQ(e.isDragOutUpDown(20, 50, 10), c.up || c.down);
        EXPECT_EQ(e.isDragOut(20, 50, 10), c.any);
    }
}

// ---- ending a touch from code

TEST_F(TouchModelTest, EndThisTouchReportsTheClickOnTheNextTickAndIgnoresTheRealRelease) {
    ZXLayer* layer = layerAt(kBox);
    journalAll(layer, "n");
    harness.touchDown(0, kInside);
    engine::Touch* touch = harness.view()->getAllTouches().front();
    // Ending from code is deferred: the press state is kept as it is now, and the callbacks run
    // from a scheduled job on the next tick. That is why the journal is still empty on the lines
    // below.
    layer->endThisTouch(touch);
    EXPECT_TRUE(layer->isScheduled("EndTouchId1"));
    EXPECT_TRUE(journal.lines.empty());
    // If this move still counted, its 50 units would spoil the click and drag the node, since
    // journalAll also sets the move callbacks. The click and the unchanged position after the step
    // show that it was dropped.
    harness.touchMove(0, kInside + Vec2(50, 0));
    harness.step();
    EXPECT_EQ(journal.lines, Lines({"n:click", "n:ended"}));
    EXPECT_EQ(layer->getPosition(), kBox.origin) << "moves after the end are ignored";
    EXPECT_EQ(ZXBase::globalMovingTouchId, -1);
    // The finger is lifted after its touch has already been reported as ended. The release must
    // add nothing, so the journal keeps its two lines.
    harness.touchUp(0, kInside);
    EXPECT_EQ(journal.lines.size(), 2u);

    // The next accepted touch works as usual, and the key counter runs on.
    harness.advanceClock(1000);
    harness.touchDown(1, kInside);
    layer->endThisTouch(harness.view()->getAllTouches().front());
    EXPECT_TRUE(layer->isScheduled("EndTouchId2"));
}

TEST_F(TouchModelTest, APendingEndDoesNotRunAfterTheNodeIsCleanedUp) {
    ZXLayer* layer = layerAt(kBox);
    // Keeps the layer alive after it leaves its parent. Without this reference the silence could
    // simply come from the layer being destroyed; with it, the test shows that the cleanup drops
    // the scheduled end.
    engine::RefPtr<ZXLayer> keep(layer);
    journalAll(layer, "n");
    harness.touchDown(0, kInside);
    layer->endThisTouch(harness.view()->getAllTouches().front());
    layer->removeFromParent();
    harness.step();
    EXPECT_TRUE(journal.lines.empty());
}

// Unlike endThisTouch this takes effect at once and reports nothing: the press look and the lock
// are gone before the call returns. The later release and the extra tick show that neither the
// finger nor a scheduled job brings a callback afterwards.
TEST_F(TouchModelTest, CancelThisTouchDropsTheTouchWithoutCallbacks) {
    ZXLayer* layer = layerAt(kBox);
    journalAll(layer, "n");
    harness.touchDown(0, kInside);
    EXPECT_EQ(layer->getColor(), engine::Color3B::GRAY);
    layer->cancelThisTouch(harness.view()->getAllTouches().front());
    EXPECT_EQ(layer->getColor(), engine::Color3B::WHITE) << "the press look goes off";
    EXPECT_EQ(ZXBase::globalMovingTouchId, -1);
    harness.touchUp(0, kInside);
    harness.step();
    EXPECT_TRUE(journal.lines.empty());
}

// The event makes a held node end its touch as endThisTouch does: nothing during the dispatch,
// then click and ended on the next tick. The idle layer has every callback set too, and its
// silence shows that nodes without a touch are left alone.
TEST_F(TouchModelTest, AnAdStartEndsEveryHeldTouchOnTheNextTick) {
    ZXLayer* held = layerAt(Rect(0, 0, 100, 100));
    ZXLayer* idle = layerAt(Rect(200, 0, 100, 100));
    journalAll(held, "held");
    journalAll(idle, "idle");
    harness.touchDown(0, Vec2(50, 50));
    harness.dispatchCustomEvent(ZXBase::kAdStartedEvent);
    EXPECT_TRUE(journal.lines.empty());
    harness.step();
    EXPECT_EQ(journal.lines, Lines({"held:click", "held:ended"}));
    harness.touchUp(0, Vec2(50, 50));
    EXPECT_EQ(journal.lines.size(), 2u);
}

TEST_F(TouchModelTest, AFilterThatEndsTheTouchFromCodeReleasesTheLock) {
    ZXLayer* layer = layerAt(kBox);
    journalAll(layer, "n");
    layer->setOnTouchAble([](engine::Node* node, ZXTouchEvent* e) {
        // The filter runs before the node has become busy, so there is no touch yet to schedule an
        // end for. The call must still stop the press, although the filter then returns true;
        // otherwise the node would hold the lock for a touch its own code has ended.
        ZXBase::convertToZXBase(node)->endThisTouch(e->touch);
        return true;
    });
    harness.touchDown(0, kInside);
    EXPECT_EQ(ZXBase::globalMovingTouchId, -1);
    EXPECT_FALSE(layer->isBusy());
    harness.touchUp(0, kInside);
    harness.step();
    EXPECT_TRUE(journal.lines.empty()) << "a node that is not busy has nothing to end";
}

// ---- listeners and the press look

TEST_F(TouchModelTest, APriorityAfterSceneGraphRegistrationHasNoEffect) {
    // layerAt has already put the layer into the scene, where its listener is ordered by the scene
    // graph. The priority set afterwards is ignored, and the getter goes on reporting 0 rather
    // than the refused 5.
    ZXLayer* layer = layerAt(kBox);
    layer->setOnClick([](engine::Node*, ZXTouchEvent*) {});
    layer->setTouchPriority(5);
    EXPECT_EQ(layer->getTouchPriority(), 0);
}

TEST_F(TouchModelTest, AFixedPriorityNodeIsAskedBeforeTheSceneGraph) {
    ZXLayer* below = ZXLayer::create();
    below->setContentSize(kBox.size);
    below->setPosition(kBox.origin);
    // Has to come before addChild, as a priority set on a layer already in the scene is ignored;
    // the layer is built by hand here for that reason. By scene order the layer added later would
    // be asked first, but the fixed priority of -5 goes ahead of it and swallows the touch.
    below->setTouchPriority(-5);
    below->setOnClick([this](engine::Node*, ZXTouchEvent* e) { journal.note("below", e); });
    scene->addChild(below);
    ZXLayer* above = layerAt(kBox);
    above->setOnClick([this](engine::Node*, ZXTouchEvent* e) { journal.note("above", e); });
    harness.tap(kInside);
    EXPECT_EQ(journal.lines, Lines({"below"}));
    EXPECT_EQ(below->getTouchPriority(), -5);
}

TEST_F(TouchModelTest, ANonSwallowingNodeLetsTheTouchThroughToTheNodeBelow) {
    ZXLayer* below = layerAt(kBox);
    ZXLayer* above = layerAt(kBox);
    below->setOnClick([this](engine::Node*, ZXTouchEvent* e) { journal.note("below", e); });
    above->setOnClick([this](engine::Node*, ZXTouchEvent* e) { journal.note("above", e); });
    // Both layers give up the one-finger lock. Otherwise the upper one's lock would keep the lower
    // one out, and the test could not tell the effect of swallowing from the effect of the lock.
    above->setTouchOneNodeOnce(false);
    below->setTouchOneNodeOnce(false);
    harness.tap(kInside);
    EXPECT_EQ(journal.lines, Lines({"above"}));

    journal.clear();
    above->setTouchSwallowsTouches(false);
    harness.advanceClock(1000);
    harness.tap(kInside);
    EXPECT_EQ(journal.lines, Lines({"above", "below"}));
}

TEST_F(TouchModelTest, ThePressLookShowsWhileTheFingerIsDownAndStaysWhileSelected) {
    ZXLayer* layer = layerAt(kBox);
    layer->setOnClick([](engine::Node*, ZXTouchEvent*) {});
    harness.touchDown(0, kInside);
    EXPECT_EQ(layer->getColor(), engine::Color3B::GRAY);
    EXPECT_EQ(layer->getOpacity(), 200);
    // 20 units are past the click limit of 15. As this node has nothing else to report, its press
    // look ends here, before the finger is lifted.
    harness.touchMove(0, kInside + Vec2(20, 0));
    EXPECT_EQ(layer->getColor(), engine::Color3B::WHITE) << "a click-only node lets go once it is no click";
    harness.touchUp(0, kInside + Vec2(20, 0));
    EXPECT_EQ(layer->getOpacity(), 255);

    layer->setIsSelected(true);
    harness.advanceClock(1000);
    harness.tap(kInside);
    EXPECT_EQ(layer->getColor(), engine::Color3B::GRAY) << "the release returns to the selected look";
}

// The child covers 300 to 350, far outside the layer's own 10 by 10. A tap at (5, 5) is inside
// that size and still misses, while (320, 320) hits through the child. The child has no callback
// and does not take the touch, so the click is reported by the layer.
TEST_F(TouchModelTest, TheLayerIsHitWhereItsTouchAwareChildrenAreNotWhereItsOwnSizeIs) {
    ZXLayer* layer = layerAt(Rect(0, 0, 10, 10));
    layerAt(Rect(300, 300, 50, 50), layer);
    layer->setOnClick([this](engine::Node*, ZXTouchEvent* e) { journal.note("click", e); });
    harness.tap(Vec2(5, 5));
    EXPECT_TRUE(journal.lines.empty());
    harness.tap(Vec2(320, 320));
    EXPECT_EQ(journal.lines, Lines({"click"}));
}

// The click handler removes the node while its touch is still being finished, yet the ended
// callback has to follow. The node must therefore stay alive until the release is done, even when
// the scene held the last other reference.
TEST_F(TouchModelTest, ACallbackMayRemoveItsOwnNode) {
    ZXLayer* layer = layerAt(kBox);
    layer->setOnClick([](engine::Node* node, ZXTouchEvent*) { node->removeFromParent(); });
    layer->setOnTouchEnded([this](engine::Node*, ZXTouchEvent* e) { journal.note("ended", e); });
    harness.tap(kInside);
    EXPECT_EQ(journal.lines, Lines({"ended"}));
    EXPECT_EQ(scene->getChildrenCount(), 1u);  // the camera
}

}  // namespace
