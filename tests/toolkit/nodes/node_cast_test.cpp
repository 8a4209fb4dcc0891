// nodeCast answers as dynamic_cast does, whatever classes it met before.
#include "toolkit/nodes/node_cast.h"

#include <functional>
#include <vector>

#include "engine/render/sprite.h"
#include "engine/scene/layer.h"
#include "engine/text/label.h"
#include "nodes_test_support.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_button.h"
#include "toolkit/nodes/zx_h_scroll_layer.h"
#include "toolkit/nodes/zx_sprite.h"
#include "toolkit/nodes/zx_sprite_image_view.h"
#include "toolkit/nodes/zx_v_scroll_layer.h"

namespace {

// A class whose node face sits behind another base, so its faces lie at other offsets
// than those of the toolkit's own classes.
struct Padding {
    virtual ~Padding() = default;
    double filler[5] = {};
};

class PaddedLayer : public Padding, public ZXLayer {
  public:
    static PaddedLayer* create() {
        auto* layer = new PaddedLayer();
        layer->init();
        layer->autorelease();
        return layer;
    }
};

class NodeCastTest : public nodes_test::NodesTest {};

TEST_F(NodeCastTest, EveryClassGetsTheFaceDynamicCastGivesAsTheAnswersAreReplaced) {
    // More classes than the table keeps, so answers are dropped and found again.
    const std::vector<std::function<engine::Node*()>> makers = {
        [] { return engine::Node::create(); },
        [] { return engine::Sprite::create(); },
        [] { return engine::Layer::create(); },
        [] { return engine::Label::create(); },
        [] { return ZXLayer::create(); },
        [] { return ZXSprite::create(); },
        [] { return ZXButton::create(); },
        [] { return ZXSpriteImageView::create(); },
        [] { return ZXHScrollLayer::create(); },
        [] { return ZXVScrollLayer::create(); },
        [] { return PaddedLayer::create(); },
        [] { return ZXLayerJson::create("fixtures/layout/inner_2x.json"); },
    };
    std::vector<engine::RefPtr<engine::Node>> nodes;
    for (const auto& make : makers) {
        nodes.emplace_back(make());
        ASSERT_NE(nodes.back(), nullptr);
    }
    for (int round = 0; round < 3; ++round) {
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", class " << i);
            engine::Node* node = nodes[(i * 5 + round) % nodes.size()];
            const engine::Node* constNode = node;
            EXPECT_EQ(nodeCast<ZXBase>(node), dynamic_cast<ZXBase*>(node));
            EXPECT_EQ(nodeCast<ZXBase>(constNode), dynamic_cast<const ZXBase*>(constNode));
            EXPECT_EQ(nodeCast<ZXLayer>(node), dynamic_cast<ZXLayer*>(node));
            EXPECT_EQ(nodeCast<ZXSprite>(node), dynamic_cast<ZXSprite*>(node));
            EXPECT_EQ(nodeCast<ZXLayerJson>(node), dynamic_cast<ZXLayerJson*>(node));
            EXPECT_EQ(ZXBase::convertToZXBase(node), dynamic_cast<ZXBase*>(node));
        }
    }
    // Faces found through the table are the objects' own.
    auto* padded = static_cast<PaddedLayer*>(nodes[10].get());
    EXPECT_EQ(nodeCast<ZXBase>(nodes[10].get()), static_cast<ZXBase*>(padded));
    EXPECT_EQ(nodeCast<ZXBase>(static_cast<engine::Node*>(nullptr)), nullptr);
}

}  // namespace
