/*
 * Checks where items appended through my_addItem end up in a vertical or horizontal scroll list.
 * The fixture builds an empty list in one of two modes, and items whose sprite first hangs under
 * the scene; the tests append them and compare the returned position with the content node's own
 * position, parent, tag and scale. Expected positions add up the sizes of the items appended
 * earlier, so the order of appends matters.
 */
#include "game/m_scroll_layer.h"

#include <gtest/gtest.h>

#include "toolkit/nodes/zx_h_scroll_layer.h"
#include "toolkit/nodes/zx_scroll_item.h"
#include "toolkit/nodes/zx_sprite.h"
#include "toolkit/nodes/zx_v_scroll_layer.h"
#include "widgets_test_support.h"

namespace {

using engine::Rect;
using engine::Size;
using engine::Vec2;

const char* const kThumb = "fixtures/lists/thumb.png";  // 60 x 60

class MScrollLayerTest : public widgets_test::WidgetsTest {
  protected:
    // A list in view mode (view (0, 100, 200, 500), so its top is 600) with 10 points of
    // spacing, or in sub-nodes mode (content 100 x 400, no spacing).
    ZXScrollLayer* list(bool subNodes, bool horizontal = false) {
        ZXScrollLayer* l = horizontal ? static_cast<ZXScrollLayer*>(ZXHScrollLayer::create())
                                      : static_cast<ZXScrollLayer*>(ZXVScrollLayer::create());
        if (subNodes) {
            l->setContentSize(Size(100, 400));
            l->initWithSubNodes(false);
        } else {
            l->initWithItems({}, Rect(30, 100, 200, 500), nullptr, false, 255, engine::Color3B::WHITE, false,
                             false, false, 10);
        }
        scene->addChild(l);
        return l;
    }
    // The picture is 60 x 60, so with the default width a height of 60 or more leaves it at scale
    // 1 and a smaller height forces it to shrink.
    ZXScrollItem* item(float height, Vec2 at = Vec2(50, 7), float width = 60) {
        ZXSprite* sprite = ZXSprite::create(kThumb);
        sprite->setPosition(at);
        scene->addChild(sprite);  // another parent: the append moves it in
        return ZXScrollItem::create(sprite, width, height);
    }
};

TEST_F(MScrollLayerTest, VerticalAppendsStackFromTheTopOfTheViewOrTheContent) {
    struct Case {
        const char* name;
        bool subNodes;
        float y[3];
    };
    // The third item shows the sums: two earlier items take 70 each in view mode, giving 600 - 140
    // - 40 - 10 = 410, and 60 each in sub-nodes mode, giving 400 - 120 - 40 = 240.
    const Case cases[] = {
        // 600 - earlier (h + 10) - h / 2 - 10, heights 60, 60, 80
        {"view mode", false, {560, 490, 410}},
        // 400 - earlier h - h / 2
        {"sub-nodes mode", true, {370, 310, 240}},
    };
    for (const Case& c : cases) {
        // A fresh list for each case makes tags and offsets start from zero again.
        ZXScrollLayer* l = list(c.subNodes);
        const float heights[] = {60, 60, 80};
        for (int n = 0; n < 3; ++n) {
            ZXScrollItem* it = item(heights[n]);
            Vec2 at = MVScrollLayer::my_addItem(l, it);
            EXPECT_EQ(at, Vec2(50, c.y[n])) << c.name << " item " << n;
            engine::Node* content = it->getContentNode();
            EXPECT_EQ(content->getPosition(), at) << c.name;
            EXPECT_EQ(content->getParent(), l) << c.name;
            EXPECT_EQ(content->getTag(), n) << c.name;
            EXPECT_EQ(it->getContent()->getSavedPosition(), at) << c.name;
        }
        EXPECT_EQ(l->getItemCount(), 3) << c.name;
    }
}

TEST_F(MScrollLayerTest, KeepYLeavesTheContentWhereItStandsAndOversizeContentShrinks) {
    ZXScrollLayer* l = list(false);
    ZXScrollItem* kept = item(60, Vec2(12, 34));
    EXPECT_EQ(MVScrollLayer::my_addItem(l, kept, true), Vec2(12, 34));

    ZXScrollItem* small = item(30);
    MVScrollLayer::my_addItem(l, small);
    EXPECT_FLOAT_EQ(small->getContentNode()->getScale(), 0.5f) << "60 high in a 30 slot";
    // A 90 slot would allow a scale of 1.5, but 1 is the upper limit.
    ZXScrollItem* roomy = item(90);
    MVScrollLayer::my_addItem(l, roomy);
    EXPECT_FLOAT_EQ(roomy->getContentNode()->getScale(), 1) << "never enlarged";
}

TEST_F(MScrollLayerTest, HorizontalAppendsRunFromTheLeftAndKeepY) {
    ZXScrollLayer* l = list(false, true);
    // 30 + earlier (w + 10) + w / 2 + 10, widths 60 and 40
    EXPECT_EQ(MHScrollLayer::my_addItem(l, item(60, Vec2(5, 77), 60)), Vec2(70, 77));
    // The second item is 30 + 70 + 20 + 10 = 130; the y of each item is the one its sprite had
    // before the append.
    EXPECT_EQ(MHScrollLayer::my_addItem(l, item(60, Vec2(5, 66), 40)), Vec2(130, 66));
}

TEST_F(MScrollLayerTest, AnItemAlreadyInTheListOrNoListChangesNothing) {
    ZXScrollLayer* l = list(false);
    ZXScrollItem* it = item(60);
    MVScrollLayer::my_addItem(l, it);
    // A refused append answers with the zero vector. The final count of 1 shows that the repeated
    // item was not stored a second time.
    EXPECT_EQ(MVScrollLayer::my_addItem(l, it), Vec2());
    EXPECT_EQ(MVScrollLayer::my_addItem(nullptr, item(60)), Vec2());
    EXPECT_EQ(MVScrollLayer::my_addItem(l, nullptr), Vec2());
    EXPECT_EQ(l->getItemCount(), 1);
}

}  // namespace
