// The page-dot track bar: its row, the selected dot, clones, and a bar following a list.
#include "toolkit/nodes/zx_track_bar.h"

#include <string>

#include "nodes_test_support.h"
#include "toolkit/nodes/zx_h_scroll_layer.h"
#include "toolkit/nodes/zx_sprite.h"

namespace {

using engine::Rect;
using engine::Size;
using engine::Vec2;
using nodes_test::NodesTest;

// The two pictures differ in size on purpose for the tests: the row's measurements show which of
// them was used.
const char* const kDot = "fixtures/lists/dot.png";       // 8 x 8
const char* const kDotOn = "fixtures/lists/dot_on.png";  // 12 x 10

// The helpers look at a bar from outside, through its children. Each normal dot carries its index
// as its tag, and the selected picture is told apart by its local z-order of 1.
class TrackBarTest : public NodesTest {
  protected:
    ZXTrackBar* bar(int count, float spacing = 4) {
        ZXTrackBar* b = ZXTrackBar::create();
        // The files come before the count, so that setCount already has pictures to build the row
        // from.
        b->setSpriteFile(kDot, kDotOn, 1, spacing);
        b->setCount(count);
        scene->addChild(b);
        return b;
    }
    // The index of the hidden dot, -1 when every dot shows.
    static int hiddenDot(const ZXTrackBar* b) {
        // The loop keeps the last hidden dot it meets, so the result names the selected one only
        // while a single dot is hidden.
        int hidden = -1;
        for (int i = 0; i < b->getCount(); ++i) {
            engine::Node* dot = b->getChildByTag(i);
            if (dot && !dot->isVisible()) hidden = i;
        }
        return hidden;
    }
    static engine::Node* selectedSprite(const ZXTrackBar* b) {
        for (engine::Node* child : b->getChildren())
            if (child->getLocalZOrder() == 1) return child;
        return nullptr;
    }
};

TEST_F(TrackBarTest, TheRowIsMeasuredByTheSelectedDotAndCentredOnItsPosition) {
    ZXTrackBar* b = bar(3);
    // Three dots of 12 and two gaps of 4 make 44, and the height of 10 is also the selected dot's.
    // The dots then stand 12 + 4 = 16 apart.
    EXPECT_EQ(b->getContentSize(), Size(12 * 3 + 4 * 2, 10));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(b->getChildByTag(i)->getPosition(), Vec2(16.0f * i, 0));
    b->setPosition(100, 100);
    // The bar is centred on its position, so half of 44 x 10 goes off each axis: 100 - 22 = 78 and
    // 100 - 5 = 95.
    EXPECT_EQ(b->getBoundingBox(), Rect(100 - 22, 95, 44, 10));
}

TEST_F(TrackBarTest, SelectingADotCoversItWithTheSelectedPicture) {
    ZXTrackBar* b = bar(3);
    EXPECT_EQ(b->getSelectedIndex(), 1) << "a new count selects the second dot";
    b->setSelectIndex(2);
    EXPECT_EQ(hiddenDot(b), 2);
    engine::Node* selected = selectedSprite(b);
    ASSERT_NE(selected, nullptr);
    EXPECT_TRUE(selected->isVisible());
    // The selected picture moves to the place of the dot it covers, 2 x 16 = 32, while that dot is
    // hidden.
    EXPECT_EQ(selected->getPosition(), Vec2(32, 0));

    // With three dots the valid indices are 0 to 2. The values just outside either end must change
    // neither the index nor the hidden dot.
    for (int ignored : {-1, 3}) {
        b->setSelectIndex(ignored);
        EXPECT_EQ(b->getSelectedIndex(), 2);
        EXPECT_EQ(hiddenDot(b), 2);
    }
    b->setCount(0);
    EXPECT_EQ(b->getCount(), 3) << "a count of 0 is ignored";
}

TEST_F(TrackBarTest, TheBarKeepsItsOwnCopiesOfTheFileNames) {
    ZXTrackBar* b = ZXTrackBar::create();
    {
        std::string normal = std::string("fixtures/lists/") + "dot.png";
        std::string selected = std::string("fixtures/lists/") + "dot_on.png";
        b->setSpriteFile(normal, selected);
        normal.assign("gone");
        selected.assign("gone");
    }
    // The row is built only now, after the caller's strings have been overwritten, so the pictures
    // load only if the bar holds copies. Four dots and the selected picture make five children.
    b->setCount(4);
    EXPECT_EQ(b->getChildrenCount(), 5u);
    EXPECT_EQ(b->getNormalFile(), kDot);

    ZXScrollLayer* list = ZXHScrollLayer::create();
    {
        std::string suffix = "_s";
        // The list gets the suffix before its items, and initWithItems hands it on to each item's
        // content. That is late enough to reveal a reference to the overwritten string.
        list->setSpriteItemSelectedSuffix(suffix, "");
        suffix.assign("dangling");
    }
    engine::RefVector<ZXScrollItem> items;
    items.pushBack(ZXScrollItem::create(ZXSprite::create(kDot), 10, 10));
    list->initWithItems(items, Rect(0, 0, 100, 10), nullptr, false, 255, engine::Color3B::WHITE, false, false,
                        false);
    EXPECT_EQ(list->getItem(0)->getContent()->getSelectedSpriteSuffix(), "_s");
}

TEST_F(TrackBarTest, ACloneHasTheSameRowAndSelection) {
    ZXTrackBar* b = bar(4, 2);
    // The index differs from the 1 that a new count selects, so a clone that only copied the count
    // would be caught.
    b->setSelectIndex(3);
    b->setPosition(40, 30);
    ZXBase* copy = b->clone(false, false);
    auto* cloned = dynamic_cast<ZXTrackBar*>(copy);
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->getCount(), 4);
    EXPECT_EQ(cloned->getSelectedIndex(), 3);
    EXPECT_EQ(hiddenDot(cloned), 3);
    EXPECT_EQ(cloned->getContentSize(), b->getContentSize());
    EXPECT_EQ(cloned->getPosition(), Vec2(40, 30));
    EXPECT_EQ(cloned->getAnchorPoint(), Vec2(0.5f, 0.5f));
}

TEST_F(TrackBarTest, WithoutANormalPictureTheRowIsEmpty) {
    ZXTrackBar* b = ZXTrackBar::create();
    b->setSpriteFile("", kDotOn);
    b->setCount(3);
    // Without normal dots the selected picture is left out too, even though its own file exists.
    EXPECT_EQ(b->getChildrenCount(), 0u);
    b->setSelectIndex(1);
    // No setCount follows, so setting the files must rebuild the row from the count of 3 given
    // before.
    b->setSpriteFile("fixtures/lists/missing.png", kDotOn);
    EXPECT_EQ(b->getChildrenCount(), 1u) << "only the selected dot loaded";
}

// ---- following a list

TEST_F(TrackBarTest, APageIndicatorFollowsTheShownPageAndTheNumberOfPages) {
    engine::RefVector<ZXScrollItem> items;
    for (int i = 0; i < 9; ++i)
        items.pushBack(ZXScrollItem::create(ZXSprite::create(kDot), 100, 100));
    // Nine items of width 100 in a view 300 wide make three pages.
    ZXScrollLayer* list = ZXHScrollLayer::create();
    list->initWithItems(items, Rect(0, 0, 300, 100), nullptr, false, 255, engine::Color3B::WHITE, false,
                        false, false);
    scene->addChild(list);
    // The bar starts with one dot, so the three checked below can only come from the list.
    ZXTrackBar* b = bar(1);
    list->setPageChangedTrackbar(b);
    EXPECT_EQ(b->getCount(), 3);
    // A new count by itself would select index 1, so the list must also set the index of the page
    // it shows.
    EXPECT_EQ(b->getSelectedIndex(), 0);
    EXPECT_TRUE(b->isVisible());

    list->showPage(2, false, false);
    EXPECT_EQ(hiddenDot(b), 2);
    list->showPrevPage();
    EXPECT_EQ(b->getSelectedIndex(), 1);

    // Down to one page: the indicator goes away.
    for (int i = 0; i < 6; ++i)
        list->removeItem(0);
    // Three of the nine items are left, which fill one page. The page count and the bar are
    // checked after this step.
    harness.step();
    EXPECT_EQ(list->getPageCount(), 1);
    EXPECT_FALSE(b->isVisible());

    // A bar that dies before the list is let go.
    b->removeFromParent();
    harness.step();
    // The list must no longer reach for the bar here. A plain pointer kept from
    // setPageChangedTrackbar would now point at a dead node.
    list->showPage(0, false, false);
}

}  // namespace
