/*
 * Checks how a view fits the 768 by 1663 design into frames of other shapes and how touches travel
 * back from frame pixels to design points. The size tests compare scale, viewport and visible area
 * with worked numbers. The touch tests send fingers through the harness into the view and record
 * what the event dispatcher delivers. Both directions use the same scale and viewport offset, so a
 * change to the fitting shifts touch positions as well.
 */
#include "engine/platform/gl_view.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/events/event_dispatcher.h"
#include "engine/events/event_listener_touch.h"
#include "engine/events/touch.h"
#include "engine/scene/director.h"
#include "engine/testing/harness.h"

namespace engine {
namespace {

using testing::Harness;

// Viewport values are in frame pixels, while the visible size and origin are in design points.
struct FillCase {
    Size frame;
    float scale;
    Rect viewPort;
    Size visible;
    Vec2 origin;
};

TEST(GLViewDesignResolution, FillAndCropScalesByTheLargerRatioAndCentresTheCrop) {
    // For 1080 x 1920 the ratios are 1080 / 768 = 1.40625 and 1920 / 1663 = 1.1545, and the larger
    // is used. The design becomes 2338.59 pixels high, so the viewport starts at (1920 - 2338.59)
    // / 2 = -209.30. Of the 1663 points, 1920 / 1.40625 = 1365.33 stay visible, beginning at (1663
    // - 1365.33) / 2 = 148.83. In the 1000 x 3000 case the height ratio is larger and the sides
    // are cropped instead.
    const FillCase cases[] = {
        {{768, 1663}, 1, {0, 0, 768, 1663}, {768, 1663}, {0, 0}},
        {{1080, 1920}, 1.40625f, {0, -209.296875f, 1080, 2338.59375f}, {768, 1365.3334f}, {0, 148.8333f}},
        {{1536, 2048}, 2, {0, -639, 1536, 3326}, {768, 1024}, {0, 319.5f}},
        {{720, 1280}, 0.9375f, {0, -139.53125f, 720, 1559.0625f}, {768, 1365.3334f}, {0, 148.8333f}},
        {{1000, 3000}, 3000.0f / 1663, {-192.7240f, 0, 1385.4480f, 3000}, {554.3334f, 1663}, {106.8333f, 0}},
    };
    for (const auto& c : cases) {
        RefPtr<GLView> view = GLView::createWithFrameSize("Orvane Game", c.frame);
        view->setDesignResolutionSize(768, 1663, ResolutionPolicy::NO_BORDER);
        std::string label = std::to_string(int(c.frame.width)) + "x" + std::to_string(int(c.frame.height));
        EXPECT_FLOAT_EQ(view->getScaleX(), c.scale) << label;
        EXPECT_FLOAT_EQ(view->getScaleY(), c.scale) << label;
        const Rect& vp = view->getViewPortRect();
        EXPECT_NEAR(vp.origin.x, c.viewPort.origin.x, 1e-3) << label;
        EXPECT_NEAR(vp.origin.y, c.viewPort.origin.y, 1e-3) << label;
        EXPECT_NEAR(vp.size.width, c.viewPort.size.width, 1e-3) << label;
        EXPECT_NEAR(vp.size.height, c.viewPort.size.height, 1e-3) << label;
        EXPECT_NEAR(view->getVisibleSize().width, c.visible.width, 1e-3) << label;
        EXPECT_NEAR(view->getVisibleSize().height, c.visible.height, 1e-3) << label;
        EXPECT_NEAR(view->getVisibleOrigin().x, c.origin.x, 1e-3) << label;
        EXPECT_NEAR(view->getVisibleOrigin().y, c.origin.y, 1e-3) << label;
        EXPECT_EQ(view->getDesignResolutionSize(), Size(768, 1663)) << label;
    }
}

TEST(GLViewDesignResolution, TheDirectorReportsTheViewsSizes) {
    Harness::Options options;
    options.frameSize = {1080, 1920};
    Harness harness(options);
    Director* director = harness.director();
    EXPECT_EQ(director->getOpenGLView()->getViewName(), "Orvane Test");
    EXPECT_EQ(director->getWinSize(), Size(768, 1663));
    EXPECT_NEAR(director->getVisibleSize().height, 1365.3334f, 1e-3);
    EXPECT_NEAR(director->getVisibleOrigin().y, 148.8333f, 1e-3);
}

TEST(GLViewDesignResolution, ABadDesignSizeIsRefusedAndTheOldOneKept) {
    Harness harness;
    // A zero width cannot give a scale, so the call logs an error and leaves the earlier design
    // size in force.
    harness.view()->setDesignResolutionSize(0, 100, ResolutionPolicy::NO_BORDER);
    EXPECT_EQ(harness.view()->getDesignResolutionSize(), Size(768, 1663));
    EXPECT_TRUE(harness.logContains("must be positive", "GLView"));
}

TEST(GLViewViewport, TheStandardViewPortGoesThroughTheHook) {
    Harness::Options options;
    options.frameSize = {1080, 1920};
    Harness harness(options);
    std::vector<Rect> applied;
    harness.view()->setViewportHook([&](const Rect& r) { applied.push_back(r); });
    harness.view()->resetStandardViewport();
    // The visible part of the design maps onto the whole frame: 148.8333 x 1.40625 - 209.2969 is
    // 0, and 1365.3334 x 1.40625 is 1920.
    harness.view()->setViewPortInPoints(0, 148.8333f, 768, 1365.3334f);
    ASSERT_EQ(applied.size(), 2u);
    EXPECT_EQ(applied[0], harness.view()->getViewPortRect());
    EXPECT_NEAR(applied[1].origin.y, 0, 1e-2);
    EXPECT_NEAR(applied[1].size.height, 1920, 1e-2);
}

class GLViewTouchTest : public ::testing::Test {
  protected:
    GLViewTouchTest() : harness(options()) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](Touch* t, Event*) {
            // Stores a copy because the view's touch object is updated by later moves; a stored
            // pointer would show only the latest state.
            seen.push_back(*t);
            // Returning true claims the touch, without which its move and end events would not be
            // delivered to this listener.
            return true;
        };
        listener->onTouchMoved = [this](Touch* t, Event*) { seen.push_back(*t); };
        listener->onTouchEnded = [this](Touch* t, Event*) { seen.push_back(*t); };
        harness.director()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    }
    // Static because it is called to build the harness while the fixture is still being
    // constructed.
    static Harness::Options options() {
        Harness::Options o;
        o.frameSize = {1080, 1920};
        return o;
    }

    std::vector<Touch> seen;
    Harness harness;
};

TEST_F(GLViewTouchTest, FramePixelsWithYDownBecomeDesignPointsWithYUp) {
    harness.touchDownInPixels(0, {0, 0});
    harness.touchMoveInPixels(0, {1080, 1920});
    harness.touchUpInPixels(0, {540, 960});
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NEAR(seen[0].getLocation().x, 0, 1e-3);
    // Pixel row 0 is the top of the frame and so the top of the visible area, 148.83 + 1365.33 =
    // 1514.17 points up.
    EXPECT_NEAR(seen[0].getLocation().y, 148.8333f + 1365.3334f, 1e-2);
    EXPECT_NEAR(seen[1].getLocation().x, 768, 1e-3);
    EXPECT_NEAR(seen[1].getLocation().y, 148.8333f, 1e-2);
    EXPECT_NEAR(seen[2].getLocation().x, 384, 1e-3);
    // The centre of the frame is the centre of the design, 1663 / 2 = 831.5, since the crop is
    // equal on both sides.
    EXPECT_NEAR(seen[2].getLocation().y, 831.5f, 1e-2);
    EXPECT_EQ(seen[1].getLocationInView(), Vec2(1080, 1920));
}

TEST_F(GLViewTouchTest, ATouchKnowsItsStartPreviousLocationAndDelta) {
    harness.touchDown(7, {100, 200});
    harness.touchMove(7, {110, 190});
    harness.touchMove(7, {130, 180});
    ASSERT_EQ(seen.size(), 3u);
    const Touch& last = seen.back();
    EXPECT_EQ(last.getId(), 7);
    EXPECT_EQ(last.getLocation(), Vec2(130, 180));
    EXPECT_EQ(last.getPreviousLocation(), Vec2(110, 190));
    EXPECT_EQ(last.getStartLocation(), Vec2(100, 200));
    // The delta covers only the last move, from (110, 190) to (130, 180), not the way from the
    // start.
    EXPECT_EQ(last.getDelta(), Vec2(20, -10));
    Vec2 pixels = last.getLocationInView();
    EXPECT_NEAR(pixels.x, 130 * 1.40625f, 1e-3);
    // The reverse conversion: 180 points scale to 253.125 pixels, the viewport offset of -209.30
    // brings that to 43.83, and flipping y gives about 1876.17.
    EXPECT_NEAR(pixels.y, 1920 - (180 * 1.40625f - 209.296875f), 1e-3);
}

TEST_F(GLViewTouchTest, TheViewKeepsTheFingersDownInPressOrder) {
    harness.touchDown(5, {1, 1});
    harness.touchDown(2, {2, 2});
    harness.touchDown(9, {3, 3});
    harness.touchUp(2, {2, 2});
    std::vector<int> ids;
    for (Touch* t : harness.view()->getAllTouches())
        ids.push_back(t->getId());
    // Finger 2 was pressed between the others; lifting it closes the gap and leaves the order of
    // the rest alone.
    EXPECT_EQ(ids, (std::vector<int>{5, 9}));
    // A cancelled finger leaves the list just as a lifted one does.
    harness.touchCancel(5, {1, 1});
    harness.touchUp(9, {3, 3});
    EXPECT_TRUE(harness.view()->getAllTouches().empty());
}

TEST_F(GLViewTouchTest, ASecondDownOfTheSameIdAndMovesOfUnknownIdsAreIgnored) {
    harness.touchDown(1, {1, 1});
    harness.touchDown(1, {5, 5});
    harness.touchMove(4, {5, 5});
    // Only the first press reaches the listener; the repeated press and the move of finger 4 add
    // nothing.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(harness.view()->getAllTouches().size(), 1u);
    EXPECT_TRUE(harness.logContains("already down", "GLView"));
}

TEST(TouchObject, ACopyHasItsOwnCountAndTheSameFinger) {
    RefPtr<Touch> touch = Touch::create();
    touch->setTouchInfo(3, {1, 2}, {3, 4});
    touch->moveTo({5, 6}, {7, 8});
    Touch copy(*touch);
    // The count belongs to the object and not to the finger, so a copy starts at 1 whatever the
    // original holds.
    EXPECT_EQ(copy.getReferenceCount(), 1u);
    EXPECT_EQ(copy.getId(), 3);
    EXPECT_EQ(copy.getLocation(), Vec2(5, 6));
    // The move turned the first location into the previous one, and the start in view pixels stays
    // at (3, 4).
    EXPECT_EQ(copy.getPreviousLocation(), Vec2(1, 2));
    EXPECT_EQ(copy.getStartLocationInView(), Vec2(3, 4));
}

}  // namespace
}  // namespace engine
