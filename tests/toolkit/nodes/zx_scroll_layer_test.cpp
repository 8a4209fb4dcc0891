// Scroll lists driven by injected touches on the manual clock: layout, pages, fling, the
// rubber band, paged drags, lazy pages, insert and remove, selection, pause and bad input.
#include "toolkit/nodes/zx_scroll_layer.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/actions/rotate.h"
#include "nodes_test_support.h"
#include "toolkit/nodes/zx_h_scroll_layer.h"
#include "toolkit/nodes/zx_sprite.h"
#include "toolkit/nodes/zx_track_bar.h"
#include "toolkit/nodes/zx_v_scroll_layer.h"

namespace {

using engine::Rect;
using engine::Size;
using engine::Vec2;
using nodes_test::NodesTest;
using nodes_test::PixelTest;

const char* const kThumb = "fixtures/lists/thumb.png";  // 60 x 60
// Three items of 100 fill a view of 300, so in the default list of nine, page p starts at item 3p
// and the list scrolls over 900 - 300 = 600 points.
const Rect kHView(0, 0, 300, 100);
const Rect kVView(0, 0, 100, 300);

// One list and how it was filled.
struct ListShape {
    // The defaults give a horizontal list of three full pages. Tests write shapes as braces in
    // this order, so a new field belongs at the end.
    bool horizontal = true;
    int count = 9;
    float extent = 100;  // of every item on the axis; the other side is 100
    float spacing = 0;
    float firstOffset = 0;
};

ZXScrollLayer* newList(bool horizontal) {
    if (horizontal) return ZXHScrollLayer::create();
    return ZXVScrollLayer::create();
}

// Items whose contents are centred sprites, the natural content of a thumbnail list.
engine::RefVector<ZXScrollItem> spriteItems(const ListShape& shape) {
    engine::RefVector<ZXScrollItem> items;
    for (int i = 0; i < shape.count; ++i) {
        ZXSprite* sprite = ZXSprite::create(kThumb);
        // The layout replaces the position on the list's axis and keeps the other one, so 50
        // centres the sprite across the list in both directions.
        sprite->setPosition(50, 50);
        float w = shape.horizontal ? shape.extent : 100, h = shape.horizontal ? 100 : shape.extent;
        items.pushBack(ZXScrollItem::create(sprite, w, h));
    }
    return items;
}

// Shared ground for the list tests: it builds a list, counts its stops, notes its page changes in
// the journal and plays drags. The clock and the frames advance separately here. drag() moves just
// the clock, so a move started by the release makes no progress until seconds() steps frames.
class ScrollListTest : public NodesTest {
  protected:
    // A list filled with sprite items, not clickable, in the scene at the origin.
    ZXScrollLayer* list(const ListShape& shape = {}, bool clickable = false) {
        ZXScrollLayer* l = newList(shape.horizontal);
        l->initWithItems(spriteItems(shape), shape.horizontal ? kHView : kVView, nullptr, false, 255,
                         engine::Color3B::WHITE, clickable, false, true, shape.spacing, shape.firstOffset);
        watch(l);
        scene->addChild(l);
        stops = 0;  // the first page was shown on entering
        return l;
    }

    void watch(ZXScrollLayer* l) {
        l->setOnScrollStoped([this](engine::Node*) { ++stops; });
        // Page changes go to the journal as text, so a test can check their number, order and both
        // page numbers in one comparison.
        l->setOnPageChange([this](engine::Node*, int page, int old) {
            journal.note("page " + std::to_string(page) + " from " + std::to_string(old));
        });
    }

    // A drag of `delta` in `steps` equal moves spread over `ms` milliseconds, then lifted.
    void drag(const Vec2& from, const Vec2& delta, int64_t ms, int steps = 4) {
        harness.touchDown(0, from);
        for (int k = 1; k <= steps; ++k) {
            // Subtracting two rounded-down times lets the steps add up to exactly `ms`. For 66 ms
            // in 4 steps the waits are 16, 17, 16 and 17; a plain 66 / 4 would lose 2 ms and
            // change the fling.
            harness.advanceClock(ms * k / steps - ms * (k - 1) / steps);
            // Each place is worked out from the start of the drag, so rounding errors do not pile
            // up over the steps.
            harness.touchMove(0, from + delta * (static_cast<float>(k) / steps));
        }
        harness.touchUp(0, from + delta);
    }

    // Frames run at 60 a second, so 0.1 seconds are 6 frames. Rounding keeps a product just below
    // a whole number from losing a frame.
    void seconds(float s) { harness.stepFrames(static_cast<int>(std::lround(s * 60))); }

    // A horizontal list moves towards negative x as it advances, a vertical one towards positive
    // y. Expected values for the two therefore differ in sign.
    static float axis(const ZXScrollLayer* l) {
        return l->isHScrollbox() ? l->getPositionX() : l->getPositionY();
    }
    static float axisOf(const engine::Node* n, bool horizontal) {
        return horizontal ? n->getPositionX() : n->getPositionY();
    }

    int stops = 0;
};

// ---- layout and pages

struct LayoutCase {
    const char* name;
    ListShape shape;
    float scale;
    std::vector<float> positions;  // of the first three contents on the axis
    float length;
    float pages;
};

TEST_F(ScrollListTest, ItemsTakeTheirSlotsAlongTheAxis) {
    // Without spacing, content i sits at the middle of its slot, 100 * i + 50. With a spacing of
    // 10 it sits at the slot's start, 110 * i, and the length is 9 * 110 = 990, or 3.3 views,
    // which makes 4 pages. Vertical lists count the same distances down from the view's top at
    // 300. The first offset shifts the contents but adds nothing to the length.
    const LayoutCase cases[] = {
        {"horizontal, no spacing: centred by the anchor", {true, 9, 100, 0, 0}, 1, {50, 150, 250}, 900, 3},
        {"horizontal, spacing: hung from the slot's start", {true, 9, 100, 10, 0}, 1, {0, 110, 220}, 990, 4},
        {"horizontal, first offset", {true, 3, 100, 0, 20}, 1, {70, 170, 270}, 300, 1},
        {"vertical, no spacing: from the top down", {false, 9, 100, 0, 0}, 1, {250, 150, 50}, 900, 3},
        {"vertical, spacing: hung from the slot's top", {false, 9, 100, 10, 0}, 1, {300, 190, 80}, 990, 4},
        {"a scaled list measures its content scaled", {true, 9, 100, 0, 0}, 2, {50, 150, 250}, 1800, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZXScrollLayer* l = newList(c.shape.horizontal);
        // At scale 2 the contents keep their places in the list's own space, while the length
        // doubles from 900 to 1800 and the pages from 3 to 6.
        l->setScale(c.scale);
        l->initWithItems(spriteItems(c.shape), c.shape.horizontal ? kHView : kVView, nullptr, false, 255,
                         engine::Color3B::WHITE, false, false, false, c.shape.spacing, c.shape.firstOffset);
        for (int i = 0; i < 3; ++i) {
            engine::Node* content = l->getItem(i)->getContentNode();
            EXPECT_EQ(content->getParent(), l);
            EXPECT_EQ(content->getTag(), i);
            EXPECT_FLOAT_EQ(axisOf(content, c.shape.horizontal), c.positions[i]) << "item " << i;
            EXPECT_FLOAT_EQ(axisOf(content, !c.shape.horizontal), 50) << "the cross axis is kept";
        }
        EXPECT_FLOAT_EQ(c.shape.horizontal ? l->getContentLengthX() : l->getContentLengthY(), c.length);
        EXPECT_EQ(l->getPageCount(), c.pages);
    }
}

TEST_F(ScrollListTest, ARemainderUpToFivePercentOfAViewMakesNoPageOfItsOwn) {
    // Five percent of the 300 point view is 15, so 915 still makes 3 pages and 916 makes 4.
    // Content shorter than a view, such as 10, counts as one page.
    const struct {
        float length;
        float pages;
    } cases[] = {{900, 3}, {915, 3}, {916, 4}, {1000, 4}, {10, 1}};
    ZXScrollLayer* l = list({true, 1});
    for (const auto& c : cases) {
        l->setScrollContentLength(c.length);
        EXPECT_EQ(l->getPageCount(), c.pages) << "length " << c.length;
    }
}

TEST_F(ScrollListTest, ItemsFromPictureFilesTakeTheSpritesScaledSizeAndKeepTheFileIndex) {
    const char* const missing = "fixtures/lists/missing.png";
    // A missing picture keeps its place in the result. Dropping it would shift the tags of the
    // files after it.
    engine::RefVector<ZXScrollItem> items =
        ZXScrollItem::create({kThumb, missing, kThumb, missing}, 7, 8, 0.5f);

    // Scenes look items up by tag: item i is file i, loaded or not.
    ASSERT_EQ(items.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto* sprite = dynamic_cast<ZXSprite*>(items[i]->getContentNode());
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getTag(), i);
        EXPECT_EQ(sprite->getPosition(), Vec2(7, 8));
        EXPECT_EQ(sprite->getSpriteFileName(), i % 2 ? missing : kThumb);
        // The thumbnail is 60 x 60, the placeholder 8 x 8.
        float side = i % 2 ? 4 : 30;
        // The factor 0.5 applies to whichever picture is shown: 60 gives 30 and the placeholder's
        // 8 gives 4.
        EXPECT_FLOAT_EQ(items[i]->getWidth(), side);
        EXPECT_FLOAT_EQ(items[i]->getHeight(), side);
    }
    EXPECT_TRUE(harness.logContains(
        "ZXScrollItem::create: the placeholder stands in for fixtures/lists/missing.png", "ZXUtils"));
}

TEST_F(ScrollListTest, ContentsAreSetUpToLetTouchesThroughToTheList) {
    ZXScrollLayer* l = ZXHScrollLayer::create();
    // The priority is set before the fill, because the contents get theirs from the list's while
    // it is filled: -20 becomes -21.
    l->setTouchPriority(-20);
    l->initWithItems(spriteItems({}), kHView, nullptr, false, 180, engine::Color3B::GRAY, true, false, false);
    ZXScrollLayer* plain = ZXHScrollLayer::create();
    plain->initWithItems(spriteItems({}), kHView, nullptr, false, 255, engine::Color3B::WHITE, false, false,
                         false);

    // Passing touches on is what lets one finger press an item and still drag the list beneath it.
    ZXBase* pressed = l->getItem(1)->getContent();
    EXPECT_FALSE(pressed->isTouchSwallowsTouches());
    EXPECT_EQ(pressed->getTouchPriority(), -21) << "asked before the list";
    EXPECT_TRUE(pressed->isClickAble());
    EXPECT_EQ(pressed->getEffectOpacity(), 180);
    EXPECT_EQ(pressed->getSavedPosition(), Vec2(150, 50)) << "the slot is the home position";

    ZXBase* quiet = plain->getItem(1)->getContent();
    // A list that is not clickable leaves its contents' priority at 0, whatever its own is.
    EXPECT_EQ(quiet->getTouchPriority(), 0);
    EXPECT_FALSE(quiet->isClickAble());
    EXPECT_FALSE(quiet->getEffectOpacityEnabled()) << "255 and white mean no press look";
    EXPECT_FALSE(quiet->getEffectColorEnabled());
}

TEST_F(ScrollListTest, SubNodesBecomeItemsSortedAlongTheAxisWithSlotsBetweenNeighbours) {
    ZXScrollLayer* l = ZXHScrollLayer::create();
    l->setContentSize(Size(400, 100));
    l->setPosition(30, 0);
    // The nodes are added out of order on purpose: tags and indexes must follow the position on
    // the axis, not the order of adding.
    for (float x : {250.0f, 50.0f, 150.0f}) {  // 60 wide each, centred at x
        ZXSprite* sprite = ZXSprite::create(kThumb);
        sprite->setPosition(x, 50);
        l->addChild(sprite);
    }
    l->addChild(engine::Node::create());  // not touch-aware: skipped
    scene->addChild(l);
    ASSERT_TRUE(l->initWithSubNodes(true));

    ASSERT_EQ(l->getItemCount(), 3);
    // The slots meet halfway between neighbouring edges. The sprites span 20 to 80, 120 to 180 and
    // 220 to 280, so the borders are (80 + 120) / 2 = 100 and (180 + 220) / 2 = 200. The first
    // slot starts at the layer's edge and the last ends with its own sprite at 280.
    const float widths[] = {100, 100, 80};  // 0..100, 100..200, 200..280
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(l->getItem(i)->getContentNode()->getPositionX(), 50 + 100 * i);
        EXPECT_EQ(l->getItem(i)->getContentNode()->getTag(), i);
        EXPECT_FLOAT_EQ(l->getItem(i)->getWidth(), widths[i]);
        EXPECT_FLOAT_EQ(l->getItem(i)->getHeight(), 100);
        EXPECT_FALSE(l->getItem(i)->getContent()->isTouchSwallowsTouches());
    }
    EXPECT_FLOAT_EQ(l->getContentLengthX(), 280);
    // The view is taken from the layer's own position and size, so both must be set before
    // initWithSubNodes.
    EXPECT_EQ(l->getScrollRect(), Rect(30, 0, 400, 100));
    EXPECT_EQ(l->getFirstPagePosition(), Vec2(30, 0));
    // The length of 280 is less than the view's 400, so the lower limit equals the first page's
    // position of 30.
    EXPECT_FLOAT_EQ(l->getMinPosition(), 30) << "content shorter than the view does not scroll";
}

TEST_F(ScrollListTest, VerticalSubNodesRunFromTheTopDown) {
    ZXScrollLayer* l = ZXVScrollLayer::create();
    l->setContentSize(Size(100, 400));
    for (float y : {150.0f, 350.0f, 250.0f}) {
        ZXSprite* sprite = ZXSprite::create(kThumb);
        sprite->setPosition(50, y);
        l->addChild(sprite);
    }
    l->initWithSubNodes(false);
    ASSERT_EQ(l->getItemCount(), 3);
    // The rule for the slots is the horizontal one, mirrored: the first starts at the layer's top
    // of 400, the borders lie halfway between sprites, and the last ends at the lowest sprite's
    // bottom edge, 150 - 30 = 120.
    const float heights[] = {100, 100, 80};  // 400..300, 300..200, 200..120
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(l->getItem(i)->getContentNode()->getPositionY(), 350 - 100 * i);
        EXPECT_FLOAT_EQ(l->getItem(i)->getHeight(), heights[i]);
    }
    EXPECT_FLOAT_EQ(l->getContentLengthY(), 400 - 120);
}

// ---- fling and rubber band

TEST_F(ScrollListTest, AFlingCarriesOnByTwoHundredOverTheGestureTimeAndSettles) {
    // The drag's distance is multiplied by the whole-number quotient of 200 and the time. At 150
    // ms that is 1, so 40 more points; at 66 ms it is 3, so -40 - 120 = -160; at 250 ms it is 0
    // and the list stays at -40.
    const struct {
        int64_t ms;
        float settled;
    } cases[] = {{150, -80}, {66, -160}, {250, -40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        // Twenty items give a range of 1700 points, so none of these flings reaches an end and the
        // rubber band stays out of it.
        ZXScrollLayer* l = list({true, 20});
        stops = 0;
        drag(Vec2(200, 50), Vec2(-40, 0), c.ms);
        // No frame has been stepped yet, so this is the finger's share alone, before the fling
        // adds its own.
        EXPECT_FLOAT_EQ(l->getPositionX(), -40) << "the finger moved the list";
        seconds(0.5f);
        EXPECT_NEAR(l->getPositionX(), c.settled, 0.01);
        EXPECT_EQ(stops, 1);
        l->removeFromParent();
    }
}

TEST_F(ScrollListTest, AFlingPastAnEndOvershootsAndComesBackToTheLimit) {
    // A drag of 40 in 66 ms would carry the list 120 further. Past an end, the overshoot is held
    // to 50 beyond the limit instead: 50 at the start and -600 - 50 = -650 at the end.
    const struct {
        const char* name;
        bool horizontal;
        bool atEnd;
        Vec2 delta;
        float overshoot;
        float limit;
    } cases[] = {
        {"horizontal, past the start", true, false, Vec2(40, 0), 50, 0},
        {"horizontal, past the end", true, true, Vec2(-40, 0), -650, -600},
        {"vertical, past the start", false, false, Vec2(0, -40), -50, 0},
        {"vertical, past the end", false, true, Vec2(0, 40), 650, 600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZXScrollLayer* l = list({c.horizontal, 9});
        if (c.atEnd) l->showLast(false, false);
        stops = 0;
        drag(Vec2(50, 50), c.delta, 66);
        seconds(0.1f);
        EXPECT_NEAR(axis(l), c.overshoot, 0.01) << "the overshoot point after 0.1 s";
        // Reaching the overshoot point is not a stop. The callback waits until the way back is
        // done, so one gesture raises it once.
        EXPECT_EQ(stops, 0);
        seconds(0.3f);
        EXPECT_NEAR(axis(l), c.limit, 0.01);
        EXPECT_EQ(stops, 1);
        l->removeFromParent();
    }
}

TEST_F(ScrollListTest, DraggingPastEitherEndMovesEverMoreSlowlyAndReleasedSlowlyReturnsIn200ms) {
    const struct {
        const char* name;
        bool horizontal;
        bool atEnd;
        Vec2 step;
        float limit;
    } cases[] = {
        {"horizontal start", true, false, Vec2(20, 0), 0},
        {"horizontal end", true, true, Vec2(-20, 0), -600},
        {"vertical start", false, false, Vec2(0, -20), 0},
        {"vertical end", false, true, Vec2(0, 20), 600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZXScrollLayer* l = list({c.horizontal, 9});
        if (c.atEnd) l->showLast(false, false);
        Vec2 finger(50, 50);
        harness.touchDown(0, finger);
        std::vector<float> gains;
        for (int k = 0; k < 6; ++k) {
            float before = axis(l);
            finger += c.step;
            // Six moves of 200 ms make a gesture of 1.2 seconds, too long for a fling, so the
            // release shows the plain return.
            harness.advanceClock(200);
            harness.touchMove(0, finger);
            gains.push_back(std::fabs(axis(l) - before));
        }
        // The resistance depends on the overshoot before the move. The first step starts at 0
        // overshoot and counts in full, 20; the second starts at 20 and gives 20 * 50 / 70, about
        // 14.3; the third starts at about 34.3 and gives about 11.9.
        EXPECT_FLOAT_EQ(gains[0], 20) << "the first step starts inside the range";
        for (std::size_t k = 1; k < gains.size(); ++k) {
            EXPECT_LT(gains[k], gains[k - 1]) << "step " << k;
        }
        EXPECT_NEAR(gains[1], 20 * 50.0f / 70, 0.01) << "50 / (overshoot + 50) of the finger's step";
        harness.touchUp(0, finger);
        // The two halves bracket the return: after 6 frames the list has not arrived, after 12 it
        // has.
        seconds(0.1f);
        EXPECT_NE(axis(l), c.limit) << "still on its way back";
        seconds(0.1f);
        EXPECT_NEAR(axis(l), c.limit, 0.01);
        l->removeFromParent();
    }
}

TEST_F(ScrollListTest, ASlowDragInsideTheRangeStopsWhereItWasLeft) {
    ZXScrollLayer* l = list();
    drag(Vec2(200, 50), Vec2(-130, 0), 1000);
    // The list is inside its range and the drag was slow, so the stop is raised at the release
    // itself, before a frame is stepped.
    EXPECT_EQ(stops, 1) << "no move to wait for";
    seconds(0.5f);
    EXPECT_FLOAT_EQ(l->getPositionX(), -130);
    // Between pages the current page is a fraction: 130 of 300 points is about 0.43.
    EXPECT_FLOAT_EQ(l->getCurrentPage(), 130.0f / 300);
}

TEST_F(ScrollListTest, WithTheLimitOnTheDragIsHeldToTheRangeAndItsMargins) {
    ZXScrollLayer* l = list();
    // The first margin applies at the start and the second at the end, so the drag may reach 30 on
    // one side and -600 - 10 = -610 on the other.
    l->setLimitScroll(true, 30, 10);
    drag(Vec2(100, 50), Vec2(100, 0), 1000);
    EXPECT_FLOAT_EQ(l->getPositionX(), 30);
    l->setPositionX(-590);
    drag(Vec2(200, 50), Vec2(-100, 0), 1000);
    EXPECT_FLOAT_EQ(l->getPositionX(), -610);

    l->setLimitScroll(false);
    // The list starts 10 past the end. The first of four steps of 25 already moves it 25 * 50 /
    // 60, about 21, to about -631, beyond the margin that held it before.
    drag(Vec2(200, 50), Vec2(-100, 0), 1000);
    EXPECT_LT(l->getPositionX(), -620) << "the rubber band is back";
}

// ---- pages

TEST_F(ScrollListTest, APagedDragOfMoreThan100PointsTurnsThePage) {
    // The threshold is strict: 101 turns the page and 100 goes back. The quick drag of 150 in 50
    // ms would fling the list another 600 points outside paged mode, but here it turns a single
    // page.
    const struct {
        const char* name;
        bool horizontal;
        Vec2 delta;
        int64_t ms;
        float settled;
        int page;
    } cases[] = {
        {"101 left: next page", true, Vec2(-101, 0), 1000, -300, 1},
        {"100 left: the page again", true, Vec2(-100, 0), 1000, 0, 0},
        {"a quick fling of 150 left settles on the next page, not further", true, Vec2(-150, 0), 50, -300, 1},
        {"101 up on a vertical list: next page", false, Vec2(0, 101), 1000, 300, 1},
        {"101 down on a vertical list: stays on the first", false, Vec2(0, -101), 1000, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZXScrollLayer* l = list({c.horizontal, 9});
        l->setPagedMode(true);
        // The journal outlives the rounds of this loop, so notes from the round before must go
        // first.
        journal.clear();
        // The start at 150 keeps the finger inside the 300 point view for the longest drags: 150 -
        // 150 = 0 across and 150 + 101 = 251 up.
        drag(c.horizontal ? Vec2(150, 50) : Vec2(50, 150), c.delta, c.ms);
        seconds(0.3f);
        EXPECT_NEAR(axis(l), c.settled, 0.01);
        EXPECT_EQ(l->getCurrentPage(), c.page);
        if (c.page == 1) {
            EXPECT_EQ(journal.lines, std::vector<std::string>({"page 1 from 0"}));
        } else {
            EXPECT_TRUE(journal.lines.empty());
        }
        l->removeFromParent();
    }
}

TEST_F(ScrollListTest, ShowPageClampsWithPageAnimationAndWrapsWithout) {
    ZXScrollLayer* l = list();
    // Three pages are numbered 0 to 2, so 7 is held to 2 and -3 to 0.
    l->showPage(7, false, false);
    EXPECT_EQ(l->getCurrentPage(), 2);
    EXPECT_FLOAT_EQ(l->getPositionX(), -600);
    l->showPage(-3, false, false);
    EXPECT_EQ(l->getCurrentPage(), 0);

    // Turning page animation off also turns dragging off. From here page numbers wrap round, and
    // the request for an animated move in the last argument has no effect.
    l->setIsPageScrollAni(false);
    EXPECT_FALSE(l->isMoveAble());
    l->showPage(3, false, true);
    EXPECT_EQ(l->getCurrentPage(), 0) << "past the last page wraps to the first";
    l->showPage(-1, false, true);
    EXPECT_EQ(l->getCurrentPage(), 2) << "before the first wraps to the last";
    EXPECT_FLOAT_EQ(l->getPositionX(), -600) << "at once, without animation";
    // The place is 50 past the end limit of -600, where a list with page animation would settle
    // back.
    l->setPositionX(-650);
    l->updateScrollPosition(0, 0);
    seconds(0.5f);
    EXPECT_FLOAT_EQ(l->getPositionX(), -650) << "no settling without page animation";
}

TEST_F(ScrollListTest, AnAnimatedPageMoveRaisesTheStopAtItsEndAndTheChangeAtOnce) {
    ZXScrollLayer* l = list();
    stops = 0;
    l->showNextPage();
    // The page change is noted before any frame is stepped, so a listener hears of the new page
    // while the list still stands on the old one.
    EXPECT_EQ(journal.lines, std::vector<std::string>({"page 1 from 0"}));
    EXPECT_EQ(stops, 0);
    seconds(0.15f);
    EXPECT_GT(l->getPositionX(), -300);
    // Halfway through the 0.3 seconds a sine-out curve has covered sin(45 degrees), about 0.71 of
    // the way, so the list is near -212. A linear move would be at -150.
    EXPECT_LT(l->getPositionX(), -150) << "a sine-out move is past half way at half time";
    seconds(0.15f);
    EXPECT_FLOAT_EQ(l->getPositionX(), -300);
    EXPECT_EQ(stops, 1);
    l->showPrevPage();
    seconds(0.3f);
    EXPECT_FLOAT_EQ(l->getPositionX(), 0);
    EXPECT_EQ(journal.lines.back(), "page 0 from 1");
}

TEST_F(ScrollListTest, ATouchStopsTheSettleThatRuns) {
    ZXScrollLayer* l = list();
    l->showPage(2, false, true);
    // Six frames leave the move unfinished. The finger then stays down during the wait, so no
    // release can start a new settle.
    seconds(0.1f);
    float caught = l->getPositionX();
    harness.touchDown(0, Vec2(100, 50));
    seconds(0.5f);
    EXPECT_FLOAT_EQ(l->getPositionX(), caught);
    harness.touchUp(0, Vec2(100, 50));
}

TEST_F(ScrollListTest, TheListShowsItsFirstPageOnEnteringTheScene) {
    // The list is built by hand because list() resets the stop counter after entering, and the
    // stop raised by the first page is what this test counts.
    ZXScrollLayer* l = ZXHScrollLayer::create();
    l->initWithItems(spriteItems({}), kHView, nullptr, false, 255, engine::Color3B::WHITE, false, false,
                     false);
    l->setPosition(-120, 0);
    watch(l);
    scene->addChild(l);
    EXPECT_FLOAT_EQ(l->getPositionX(), 0) << "at once, without animation";
    EXPECT_TRUE(l->isFirstPageLoaded());
    EXPECT_EQ(stops, 1);

    l->showPage(1, false, false);
    l->removeFromParentAndCleanup(false);
    // The same list enters the scene a second time. If each entry showed the first page again, the
    // position would be back at 0 here.
    scene->addChild(l);
    EXPECT_FLOAT_EQ(l->getPositionX(), -300) << "a page already shown stays";
}

TEST_F(ScrollListTest, ShowingAPageAloneHidesEveryItemOutsideIt) {
    ZXScrollLayer* l = list();
    l->showPageAndHideOther(1);
    EXPECT_FLOAT_EQ(l->getPositionX(), -300) << "at once";
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(l->getItem(i)->getContentNode()->isVisible(), i >= 3 && i <= 5) << "item " << i;
}

TEST_F(ScrollListTest, ANewScrollRectangleMovesViewClipAndTouchAreaAndSettles) {
    for (bool clipped : {true, false}) {
        SCOPED_TRACE(clipped ? "clipped" : "not clipped");
        ZXScrollLayer* l = list();
        l->setClipEnabled(clipped);
        // With a view of 450 the range shrinks to 900 - 450 = 450 points, in two pages. The list
        // stands at -900, past the new end, and has to settle at -450.
        l->setPositionX(-900);
        l->setScrollRect(Rect(0, 0, 450, 100));
        EXPECT_EQ(l->getScrollRect(), Rect(0, 0, 450, 100));
        // The clip area follows the new view even while clipping is off, so turning it on later
        // would cut at the right place.
        EXPECT_EQ(l->getClipArea(), Rect(0, 0, 450, 100));
        EXPECT_EQ(l->isClipAreaEnabled(), clipped);
        EXPECT_EQ(l->getTouchRect(), Rect(0, 0, 450, 100));
        EXPECT_EQ(l->getPageCount(), 2);
        seconds(0.2f);
        EXPECT_FLOAT_EQ(l->getPositionX(), -450) << "back in the narrower range";
        l->removeFromParent();
    }
}

TEST_F(ScrollListTest, AnItemsScrollPositionIsHeldToTheRange) {
    // Horizontal item 2 starts 200 points in. Item 8 starts at 800, beyond the 600 the list can
    // scroll, so it gets the last page's position.
    const struct {
        bool horizontal;
        int index;
        float position;
    } cases[] = {{true, 2, -200}, {true, 8, -600}, {false, 0, 100}, {false, 8, 600}};
    for (const auto& c : cases) {
        ZXScrollLayer* l = list({c.horizontal, 9});
        EXPECT_FLOAT_EQ(l->getItemScrollPosition(c.index), c.position) << c.horizontal << " " << c.index;
        l->removeFromParent();
    }
    ZXScrollLayer* l = list();
    // An index outside the list gives back the present position, so a caller that scrolls to the
    // result stays where it is.
    l->setPositionX(-42);
    EXPECT_FLOAT_EQ(l->getItemScrollPosition(9), -42);
    EXPECT_TRUE(harness.logContains("getItemScrollPosition: no item 9 of 9"));
}

// ---- lazy pages

TEST_F(ScrollListTest, LazyLoadingLoadsThePageAndItsNeighboursAndHidesTheRest) {
    // Page p needs items 3(p - 1) to 3(p + 2) - 1, cut to 0 to 11. For page 2 that is 3 to 11;
    // page 0 has no page before it and gets 0 to 5.
    const struct {
        int page;
        int first, last;
    } cases[] = {{0, 0, 5}, {2, 3, 11}, {3, 6, 11}, {1, 0, 8}};
    engine::RefVector<ZXScrollItem> items;
    for (int i = 0; i < 12; ++i)
        items.pushBack(ZXScrollItem::create(ZXSprite::spriteWithoutLoad(kThumb), 100, 100));
    // The list stays out of the scene, because entering would load its first pages and blur what
    // each call below loads.
    ZXScrollLayer* l = ZXHScrollLayer::create();
    l->initWithItems(items, kHView, nullptr, true, 255, engine::Color3B::WHITE, false, false, false);
    ASSERT_EQ(l->getPageCount(), 4);

    // Loaded pictures are tracked across the rounds, since leaving a page hides its items without
    // unloading them. After page 3, for example, items 3 to 5 are hidden but keep their pictures.
    std::vector<bool> everLoaded(12, false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        l->lazyLoadPage(c.page, false);
        for (int i = 0; i < 12; ++i) {
            auto* sprite = static_cast<ZXSprite*>(l->getItem(i)->getContentNode());
            bool inRange = i >= c.first && i <= c.last;
            if (inRange) everLoaded[i] = true;
            EXPECT_EQ(sprite->isVisible(), inRange) << "item " << i;
            // A sprite that has not been loaded lacks the picture's size, so 60 x 60 serves as the
            // sign of a loaded one.
            EXPECT_EQ(sprite->getContentSize() == Size(60, 60), everLoaded[i])
                << "item " << i << ": hidden items are not unloaded";
        }
    }
}

TEST_F(ScrollListTest, ALazyListLoadsItsFirstPagesInTheBackgroundOnEntering) {
    engine::RefVector<ZXScrollItem> items;
    for (int i = 0; i < 12; ++i)
        items.pushBack(ZXScrollItem::create(ZXSprite::spriteWithoutLoad(kThumb), 100, 100));
    ZXScrollLayer* l = ZXHScrollLayer::create();
    l->initWithItems(items, kHView, nullptr, true, 255, engine::Color3B::WHITE, false, false, false);
    scene->addChild(l);
    auto loaded = [l](int i) { return l->getItem(i)->getContentNode()->getContentSize() == Size(60, 60); };
    // Loading in the background takes an unknown number of frames, so the test waits with an upper
    // bound instead of a fixed time.
    ASSERT_TRUE(harness.stepUntil([&] { return loaded(0) && loaded(5); }, 300));
    EXPECT_FALSE(loaded(6));
    EXPECT_FALSE(l->getItem(6)->getContentNode()->isVisible());

    // A fling to the last page loads around it before the move.
    drag(Vec2(250, 50), Vec2(-200, 0), 40);
    // Visibility is checked before a frame is stepped: the target page is prepared at the release,
    // while the picture itself arrives later. The drag of 200 in 40 ms adds 5 * 200 = 1000 points,
    // enough to pass the end at -900.
    EXPECT_TRUE(l->getItem(11)->getContentNode()->isVisible());
    ASSERT_TRUE(harness.stepUntil([&] { return loaded(11); }, 300));
}

// ---- insert and remove

// The contents' positions on the axis, in item order.
std::vector<float> axisPositions(const ZXScrollLayer* l) {
    std::vector<float> positions;
    for (ZXScrollItem* item : l->getItems())
        positions.push_back(l->isHScrollbox() ? item->getContentNode()->getPositionX()
                                              : item->getContentNode()->getPositionY());
    return positions;
}

TEST_F(ScrollListTest, InsertAndRemoveKeepTheLayoutsSlots) {
    // The shapes cover both ways of placing contents, from the slot's start with spacing and by
    // the centre without, then the vertical direction and a first offset. An insert that forgot
    // one of them would shift the items by half a slot or by the offset.
    const ListShape shapes[] = {
        {true, 3, 100, 10, 0}, {true, 3, 100, 0, 0}, {false, 3, 100, 10, 0}, {true, 3, 100, 10, 25}};
    for (const ListShape& shape : shapes) {
        SCOPED_TRACE(std::string(shape.horizontal ? "horizontal" : "vertical") + ", spacing " +
                     std::to_string(shape.spacing) + ", offset " + std::to_string(shape.firstOffset));
        ZXScrollLayer* l = list(shape);
        engine::RefVector<ZXScrollItem> extra = spriteItems({shape.horizontal, 1, shape.extent});
        int dones = 0;
        // A call with the list adds 1 and one with another node adds 100, so a single number
        // checks both how often the callback ran and what it was given.
        engine::Vec2 slot =
            l->insertItem(1, extra.front(), 0.2f, [&](engine::Node* n) { dones += n == l ? 1 : 100; });
        // Half of the 0.2 seconds has passed here, so the callback must still be silent. The wait
        // after it ends past the full time.
        seconds(0.1f);
        EXPECT_EQ(dones, 0);
        seconds(0.15f);
        EXPECT_EQ(dones, 1);

        // The same four items laid out from scratch.
        ZXScrollLayer* fresh = newList(shape.horizontal);
        // The expected places come from a fresh layout rather than from written numbers. For the
        // first shape they are 0, 110, 220 and 330, and the inserted item belongs at 110.
        ListShape four = shape;
        four.count = 4;
        fresh->initWithItems(spriteItems(four), shape.horizontal ? kHView : kVView, nullptr, false, 255,
                             engine::Color3B::WHITE, false, false, false, shape.spacing, shape.firstOffset);
        std::vector<float> expected = axisPositions(fresh);
        EXPECT_EQ(axisPositions(l), expected);
        // insertItem returns the new item's final slot, before the items behind it have finished
        // moving.
        EXPECT_FLOAT_EQ(shape.horizontal ? slot.x : slot.y, expected[1]);
        EXPECT_EQ(extra.front()->getContentNode()->getParent(), l);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(l->getItem(i)->getContentNode()->getTag(), i);
        EXPECT_FLOAT_EQ(shape.horizontal ? l->getContentLengthX() : l->getContentLengthY(),
                        shape.horizontal ? fresh->getContentLengthX() : fresh->getContentLengthY());
        EXPECT_EQ(l->getItem(2)->getContent()->getSavedPosition(),
                  l->getItem(2)->getContentNode()->getPosition())
            << "moved items take their new slot as home";

        // The extra reference keeps the content alive after the list lets go of it, so its parent
        // can still be asked for.
        engine::RefPtr<engine::Node> removed(l->getItem(0)->getContentNode());
        l->removeItem(0, 0.2f, true, [&](engine::Node*) { ++dones; });
        // The content leaves the list at once. The 0.2 seconds belong to the items closing the
        // gap.
        EXPECT_EQ(removed->getParent(), nullptr);
        seconds(0.25f);
        EXPECT_EQ(dones, 2);
        // With item 0 gone the other three move up one slot each, so they end in the first three
        // of the four slots.
        std::vector<float> shifted(expected.begin(), expected.end() - 1);
        EXPECT_EQ(axisPositions(l), shifted);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(l->getItem(i)->getContentNode()->getTag(), i);
        l->removeFromParent();
    }
}

TEST_F(ScrollListTest, AppendedItemsTakeTheCallersPlaceAtOnce) {
    // A vertical thumbnail list from a layout, spaced by 10, with two items; two more are
    // appended the way the game's lists stack them: top - sum of (height + spacing) of the
    // earlier items - height / 2 - spacing.
    const float spacing = 10;
    ZXScrollLayer* l = list({false, 2, 100, spacing});
    engine::Node* elsewhere = engine::Node::create();
    scene->addChild(elsewhere);
    engine::RefVector<ZXScrollItem> extra = spriteItems({false, 2, 80});
    ZXSprite* spinning = static_cast<ZXSprite*>(extra[1]->getContentNode());
    // The content already has a parent and a running action. Appending has to move it over without
    // stopping the action, which is checked further down.
    elsewhere->addChild(spinning);
    spinning->runAction(engine::RotateBy::create(5, 360));

    std::vector<Vec2> places;
    for (ZXScrollItem* item : extra) {
        float above = 0;
        // The sum is taken again for each item because the list grows in this loop. The first
        // finds 2 * 110 = 220 above it and lands at y 30; the second finds 220 + 90 = 310 and
        // lands at -60.
        for (ZXScrollItem* earlier : l->getItems())
            above += earlier->getHeight() + spacing;
        Vec2 place(50, kVView.getMaxY() - above - item->getHeight() / 2 - spacing);
        places.push_back(place);
        int next = l->getItemCount();
        // The result is the new item's index, which equals the number of items before the call.
        EXPECT_EQ(l->appendItem(item, place), next);
    }

    // In place at once, without a frame, a slot rule or a new anchor.
    ASSERT_EQ(l->getItemCount(), 4);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        engine::Node* content = extra[i]->getContentNode();
        EXPECT_EQ(content->getParent(), l);
        EXPECT_EQ(content->getTag(), 2 + i);
        EXPECT_EQ(content->getPosition(), places[i]);
        EXPECT_EQ(extra[i]->getContent()->getSavedPosition(), places[i]);
        EXPECT_EQ(content->getAnchorPoint(), Vec2(0.5f, 0.5f));
        EXPECT_EQ(l->getItemIndex(content), 2 + i);
    }
    EXPECT_FLOAT_EQ(places[0].y, 300 - 220 - 40 - 10);
    EXPECT_FLOAT_EQ(l->getContentLengthY(), 2 * 110 + 2 * 90);
    EXPECT_EQ(spinning->getNumberOfRunningActions(), 1u) << "moved without clean-up";
    // The list scrolls over the appended items: its range grew by their length.
    EXPECT_FLOAT_EQ(l->getMaxPosition() - l->getMinPosition(), 400 - kVView.size.height);

    // A null item, or one already in the list, changes nothing.
    EXPECT_EQ(l->appendItem(nullptr, Vec2()), -1);
    // The second call names another place, so the unchanged position further down shows that the
    // refusal comes before anything is moved.
    EXPECT_EQ(l->appendItem(extra[0], Vec2(1, 1)), -1);
    EXPECT_EQ(l->getItemCount(), 4);
    EXPECT_EQ(extra[0]->getContentNode()->getPosition(), places[0]);
    EXPECT_TRUE(harness.logContains("appendItem: no item"));
    EXPECT_TRUE(harness.logContains("appendItem: the item is in the list already"));
}

TEST_F(ScrollListTest, InsertIndexesAreClampedAndItemsFoundByContentOrItem) {
    ZXScrollLayer* l = list({true, 2});
    engine::RefVector<ZXScrollItem> extra = spriteItems({true, 2});
    // Index 99 becomes the end and -5 the front. The order is then the second extra item, the two
    // first ones and the first extra item.
    l->insertItem(99, extra[0]);
    l->insertItem(-5, extra[1]);
    ASSERT_EQ(l->getItemCount(), 4);
    EXPECT_EQ(l->getItem(3), extra[0]);
    EXPECT_EQ(l->getItem(0), extra[1]);
    EXPECT_EQ(l->getItemIndex(extra[0]->getContentNode()), 3);
    EXPECT_EQ(l->getItem(extra[1]->getContentNode()), extra[1]);

    // Removal works by item and by content, and leaves the two original items back in the slots
    // they started with.
    l->removeItem(extra[0]);
    l->removeItem(extra[1]->getContentNode());
    seconds(0.1f);
    EXPECT_EQ(l->getItemCount(), 2);
    EXPECT_EQ(axisPositions(l), std::vector<float>({50, 150}));
}

TEST_F(ScrollListTest, InsertAndRemoveKeepTheSelectionOnItsItem) {
    ZXScrollLayer* l = list({true, 4});
    // The chosen item starts at index 2, moves to 3 with the insert in front and back to 2 with
    // the removal of index 1. A selection kept as a bare number would point at a neighbour after
    // the insert.
    l->setSelectedItem(2);
    ZXScrollItem* chosen = l->getItem(2);
    l->insertItem(0, spriteItems({true, 1}).front());
    EXPECT_EQ(l->getItem(l->getSelectedItem()), chosen);
    l->removeItem(1);
    EXPECT_EQ(l->getItem(l->getSelectedItem()), chosen);
    l->removeItem(chosen);
    EXPECT_EQ(l->getSelectedItem(), -1);
}

// ---- selection and clicks

TEST_F(ScrollListTest, SelectingAnItemDeselectsThePreviousOne) {
    ZXScrollLayer* l = list({true, 3});
    // The start values for the present and the previous selection differ, so the two never look
    // equal before anything was chosen.
    EXPECT_EQ(l->getSelectedItem(), -1);
    EXPECT_EQ(l->getPreSelectedItem(), -2);
    l->setSelectedItem(1);
    l->setSelectedItem(2);
    EXPECT_FALSE(l->getItem(1)->getContent()->isSelected());
    EXPECT_TRUE(l->getItem(2)->getContent()->isSelected());
    EXPECT_EQ(l->getSelectedItem(), 2);
    EXPECT_EQ(l->getPreSelectedItem(), 1);

    // An index outside the list clears the selection, and the item chosen before loses its
    // selected look too.
    l->setSelectedItem(7);
    EXPECT_TRUE(harness.logContains("setSelectedItem: no item 7 of 3"));
    EXPECT_EQ(l->getSelectedItem(), -1);
    EXPECT_FALSE(l->getItem(2)->getContent()->isSelected());
}

TEST_F(ScrollListTest, ATapOnAnItemInsideTheViewClicksAndSelectsIt) {
    ZXScrollLayer* l = list({true, 10}, true);
    l->setSelectOnClick(true);
    std::vector<int> clicked;
    l->setOnItemClick([&](engine::Node* n, ZXTouchEvent*) { clicked.push_back(n->getTag()); });
    // Item 1 takes x 100 to 200, so the tap hits its middle. The click callback gets the content
    // node, whose tag is the item's index.
    harness.tap(Vec2(150, 50));
    EXPECT_EQ(clicked, std::vector<int>({1}));
    EXPECT_EQ(l->getSelectedItem(), 1);

    // Item 4 lies outside the view: it is hit, but the list's touch rectangle refuses it.
    harness.tap(Vec2(450, 50));
    EXPECT_EQ(clicked, std::vector<int>({1}));
    EXPECT_EQ(l->getSelectedItem(), 1);

    // A drag over an item moves the list and clicks nothing.
    drag(Vec2(150, 50), Vec2(-60, 0), 1000);
    EXPECT_EQ(clicked, std::vector<int>({1}));
    EXPECT_FLOAT_EQ(l->getPositionX(), -60);
}

TEST_F(ScrollListTest, ItemTouchRectanglesCoverTheWholeSlot) {
    engine::RefVector<ZXScrollItem> items;
    for (int i = 0; i < 3; ++i) {
        ZXLayer* box = ZXLayer::create();
        // The box is far smaller than its 100 x 100 slot and covers y 40 to 60. The taps below at
        // y 90 and y 5 miss it and can count only through the slot.
        box->setContentSize(Size(20, 20));
        box->setAnchorPoint(Vec2());
        box->setPositionY(40);
        items.pushBack(ZXScrollItem::create(box, 100, 100));
    }
    ZXScrollLayer* l = ZXHScrollLayer::create();
    // The second of the three flags makes the slot the touch area; the other fills in these tests
    // pass false for it.
    l->initWithItems(items, kHView, nullptr, false, 255, engine::Color3B::WHITE, true, true, false);
    scene->addChild(l);
    std::vector<int> clicked;
    l->setOnItemClick([&](engine::Node* n, ZXTouchEvent*) { clicked.push_back(n->getTag()); });
    // The two taps lie 5 points to either side of the border at 200 between slots 1 and 2, so
    // slots that overlap or leave a gap would show up.
    harness.tap(Vec2(195, 90));
    harness.tap(Vec2(205, 5));
    EXPECT_EQ(clicked, std::vector<int>({1, 2}));
}

// ---- pause

TEST_F(ScrollListTest, APausedListIgnoresDragsUntilTenthOfASecondAfterTheResume) {
    ZXScrollLayer* l = list();
    l->pauseScroll();
    EXPECT_TRUE(l->isScrollPaused());
    drag(Vec2(200, 50), Vec2(-100, 0), 1000);
    EXPECT_FLOAT_EQ(l->getPositionX(), 0);

    // The resume takes effect after 0.1 seconds of frames. The drag after 0.05 is still ignored,
    // though it spends a whole second on the clock, and the one after 0.15 moves the list.
    l->resumeScroll();
    seconds(0.05f);
    drag(Vec2(200, 50), Vec2(-100, 0), 1000);
    EXPECT_FLOAT_EQ(l->getPositionX(), 0) << "not yet";
    seconds(0.1f);
    EXPECT_FALSE(l->isScrollPaused());
    drag(Vec2(200, 50), Vec2(-100, 0), 1000);
    EXPECT_FLOAT_EQ(l->getPositionX(), -100);
    EXPECT_FALSE(l->getVerticalMove()) << "only the list's own axis comes back";
}

TEST_F(ScrollListTest, APauseCancelsAResumeStillPending) {
    ZXScrollLayer* l = list();
    l->pauseScroll();
    l->resumeScroll();
    // Half of the delay has passed when the second pause comes. Had the first resume stayed
    // pending, it would wake the list during the following wait.
    seconds(0.05f);
    l->pauseScroll();
    seconds(0.5f);
    EXPECT_TRUE(l->isScrollPaused());
    EXPECT_FALSE(l->isEnabled());
    drag(Vec2(200, 50), Vec2(-100, 0), 1000);
    EXPECT_FLOAT_EQ(l->getPositionX(), 0);
}

TEST_F(ScrollListTest, APausedListDoesNotSettleOnARefresh) {
    ZXScrollLayer* l = list();
    // The place is 200 past the end limit of -600, so a refresh has something to settle. While
    // paused it leaves the list there; after the resume the same call brings it back.
    l->setPositionX(-800);
    l->pauseScroll();
    l->refreshScrollContent();
    seconds(0.5f);
    EXPECT_FLOAT_EQ(l->getPositionX(), -800);
    l->resumeScroll();
    seconds(0.2f);
    l->refreshScrollContent();
    seconds(0.3f);
    EXPECT_FLOAT_EQ(l->getPositionX(), -600);
}

// ---- backgrounds

TEST_F(ScrollListTest, ABackgroundIsReplacedAndTheLayoutsBackgroundStaysWithTheView) {
    ZXScrollLayer* l = list();
    engine::Node* first = engine::Node::create();
    l->setBackground(first, 5, 6);
    EXPECT_EQ(first->getParent(), l);
    // The low order puts the background beneath the items, which are added as children of the same
    // list.
    EXPECT_EQ(first->getLocalZOrder(), -1000);
    EXPECT_EQ(first->getPosition(), Vec2(5, 6));
    engine::Node* second = engine::Node::create();
    // Setting a new background detaches the old one first, so a list never holds two.
    l->setBackground(second);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(l->getBackground(), second);

    engine::Node* still = engine::Node::create();
    l->getProtectedNode()->addChild(still, 0, ZXScrollLayer::kLayoutBackgroundTag);
    engine::Node* other = engine::Node::create();
    // A second node with another tag shows that the lock picks out the layout's background and
    // leaves its neighbours where they are.
    l->getProtectedNode()->addChild(other, 0, 7);
    l->lockLayerJsonBackground();
    l->setPositionX(-200);
    harness.step();
    // The view's centre is (150, 50) and the list stands at -200, so in the list's space the point
    // is 150 + 200 = 350. The background moves against the list and so seems to stand still.
    EXPECT_EQ(still->getPosition(), Vec2(350, 50)) << "the view's centre in the list's space";
    EXPECT_EQ(other->getPosition(), Vec2());
}

// ---- bad input

TEST_F(ScrollListTest, AnEmptyListShowsNoPage) {
    ZXScrollLayer* l = ZXHScrollLayer::create();
    l->initWithItems({}, kHView, nullptr, true, 255, engine::Color3B::WHITE, false, false, true);
    // A position that no page would give shows whether any of the calls below moved the list.
    l->setPosition(12, 0);
    watch(l);
    scene->addChild(l);
    // Each way to reach a page is tried on a list without pages. None may move it, raise a
    // callback or mark the first page as loaded.
    l->showPage(0);
    l->showNextPage();
    l->showPrevPage();
    l->showLast(false, false);
    l->showPageAndHideOther(0);
    l->lazyLoadPage(0);
    seconds(0.5f);
    EXPECT_EQ(l->getPageCount(), 0);
    EXPECT_EQ(l->getCurrentPageFirstItem(), -1);
    EXPECT_FALSE(l->isFirstPageLoaded());
    EXPECT_TRUE(journal.lines.empty());
    EXPECT_EQ(stops, 0);
    EXPECT_FLOAT_EQ(l->getPositionX(), 12);
}

TEST_F(ScrollListTest, OutOfRangeIndexesGiveNullAndDoNothing) {
    ZXScrollLayer* l = list({true, 3});
    // The values are one below the range, one past its end and far outside it.
    for (int index : {-1, 3, 100}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(l->getItem(index), nullptr);
        bool called = false;
        l->removeItem(index, 0, true, [&](engine::Node*) { called = true; });
        harness.step();
        EXPECT_FALSE(called);
        EXPECT_EQ(l->getItemCount(), 3);
    }
    engine::Node* stranger = engine::Node::create();
    // The tag equals that of item 1, so a lookup by tag alone would wrongly find it.
    stranger->setTag(1);
    EXPECT_EQ(l->getItemIndex(stranger), -1) << "a tag alone does not make an item";
    EXPECT_EQ(l->getItem(stranger), nullptr);
    EXPECT_EQ(l->getItemIndex(nullptr), -1);
    // The cast picks the overload: a bare nullptr fits both the item and the node version and
    // would not compile.
    l->removeItem(static_cast<ZXScrollItem*>(nullptr));
    EXPECT_EQ(l->getItemCount(), 3);
    EXPECT_EQ(ZXScrollItem::create(nullptr, 10, 10), nullptr);
    EXPECT_EQ(l->insertItem(0, nullptr), Vec2());
    EXPECT_EQ(l->getItemCount(), 3);
}

// ---- the clip

class ScrollListPixelTest : public PixelTest {};

TEST_F(ScrollListPixelTest, TheClipStaysWithTheViewWhileTheContentMoves) {
    engine::RefVector<ZXScrollItem> items;
    // Six items of 60 make 360 points of content, and each thumbnail fills its slot, so no gap
    // shows black between them.
    for (int i = 0; i < 6; ++i) {
        ZXSprite* sprite = ZXSprite::create(kThumb);
        sprite->setPosition(30, 100);
        items.pushBack(ZXScrollItem::create(sprite, 60, 60));
    }
    ZXScrollLayer* l = ZXHScrollLayer::create();
    l->initWithItems(items, Rect(20, 50, 100, 100), nullptr, false, 255, engine::Color3B::WHITE, false, false,
                     true);
    scene->addChild(l);
    // At -100 the content reaches past both sides of the view, which spans x 20 to 120. Black at
    // 15 and 125 can then come from the clip alone, and the points 5 inside each edge show that
    // the clip did not move with the list.
    l->setPositionX(-100);
    draw();
    const engine::Color4B green(0, 255, 0, 255), black(0, 0, 0, 255);
    EXPECT_TRUE(near(25, 100, green));
    EXPECT_TRUE(near(115, 100, green));
    EXPECT_TRUE(near(15, 100, black)) << "left of the view";
    EXPECT_TRUE(near(125, 100, black)) << "right of the view";
}

}  // namespace
