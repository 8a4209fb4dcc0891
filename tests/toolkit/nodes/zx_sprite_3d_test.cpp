// ZXSprite3D: taps picked by a ray through the model's box, with the scene's camera or
// one of its own; the custom touch box, the debug cube, 2D measures, animations, clones.
#include "toolkit/nodes/zx_sprite_3d.h"

#include "engine/actions/delay_time.h"
#include "engine/actions/repeat.h"
#include "engine/render/draw_node_3d.h"
#include "engine/scene/camera.h"
#include "nodes_test_support.h"

namespace {

using engine::AABB;
using engine::Rect;
using engine::Vec2;
using engine::Vec3;
using nodes_test::PixelTest;

// A box from (4, -2, -3) to (6, 2, 3) and a small triangle at the origin; "lift" raises
// the box by 10 over 2 s.
const char* const kModel = "models/fixtures/box.gltf";
const char* const kPicture = "models/fixtures/box.png";

// The harness and scene come from the base class. The click handler of a sprite made by model()
// adds to the one counter below, so a test reads hits as changes in that counter, not as totals.
class Sprite3DNodeTest : public PixelTest {
  protected:
    // The model at (100, 130) scaled by 10: its box covers x 100..160, y 110..150.
    ZXSprite3D* model(engine::Camera* camera = nullptr) {
        // A null camera leaves picking to the scene's camera. With scale 10, the model's x of 0..6
        // becomes 100 + 0..60 and its y of -2..2 becomes 130 - 20 to 130 + 20.
        ZXSprite3D* sprite = ZXSprite3D::create(kModel, camera);
        EXPECT_NE(sprite, nullptr);
        sprite->setPosition(100, 130);
        sprite->setScale(10);
        sprite->setOnClick([this](engine::Node*, ZXTouchEvent*) { ++clicks; });
        scene->addChild(sprite);
        return sprite;
    }
    // Taps at each point and gives which of them clicked, as a string of 0 and 1.
    std::string taps(const std::vector<Vec2>& points) {
        std::string hits;
        for (const Vec2& point : points) {
            // The counter keeps growing through a test, so each tap is judged against its value
            // just before. A tap that fired the handler twice would still give a single 1.
            int before = clicks;
            harness.tap(point);
            hits += clicks > before ? '1' : '0';
        }
        return hits;
    }

    int clicks = 0;
};

TEST_F(Sprite3DNodeTest, ATapOnTheModelHitsAndOneBesideItMissesWithTheScenesCamera) {
    model();
    // The first two points are the middle of the box and a spot one unit inside its corner at
    // (160, 150). The other three lie just past the right, top and left edges.
    EXPECT_EQ(taps({Vec2(150, 130), Vec2(159, 149), Vec2(165, 130), Vec2(130, 155), Vec2(95, 130)}), "11000");
    // The box's centre at y 130, mirrored about y 100, lands on 70, so picking with the y axis
    // upside down would hit here.
    EXPECT_EQ(taps({Vec2(150, 70)}), "0") << "the mirror image across the screen's middle";
}

TEST_F(Sprite3DNodeTest, ACameraOfItsOwnPicksInItsProjection) {
    engine::Camera* camera = engine::Camera::createPerspective(60, 1, 1, 1000);
    camera->setCameraFlag(engine::CameraFlag::USER1);
    scene->addChild(camera);
    ZXSprite3D* sprite = model(camera);
    // The box's centre is (5, 0, 0) in the model, so at scale 1 and position (-5, 0, -50) it sits
    // at (0, 0, -50), straight ahead of the camera.
    sprite->setScale(1);
    sprite->setPosition(-5, 0);  // the box's centre on the camera's axis
    sprite->setPositionZ(-50);
    // The node's mask carries the same flag as the camera, which pairs the two.
    sprite->setCameraMask(static_cast<unsigned short>(engine::CameraFlag::USER1));
    EXPECT_EQ(sprite->getCamera3d(), camera);
    // A tap in the middle sends the ray down the axis and through the box. At (130, 100) the ray
    // is 0.3 of the half width aside: at depth 50 that is 0.3 * 50 * tan(30°), about 8.7, well
    // past the model's right edge at x 1.
    EXPECT_EQ(taps({Vec2(100, 100), Vec2(130, 100)}), "10");

    // Seen by the scene's camera, the same small model lies near the point (-5, 0), far from the
    // tap.
    sprite->setCamera3d(nullptr);
    EXPECT_EQ(taps({Vec2(100, 100)}), "0") << "the scene's camera sees the box elsewhere";
}

TEST_F(Sprite3DNodeTest, ACustomTouchBoxReplacesTheModelsOwn) {
    ZXSprite3D* sprite = model();
    // Screen x 120 is model x 2: right of the triangle at the origin and left of the box that
    // starts at 4, yet within the joint extent 0..6.
    EXPECT_EQ(taps({Vec2(120, 130)}), "1") << "inside the model's box, between its meshes";
    // The custom box is given in the model's own units, before scale and position. Its x of 4..6
    // reaches the screen as 140..160, so 120 now misses and 150 still hits.
    AABB body(Vec3(4, -2, -3), Vec3(6, 2, 3));
    sprite->setCustomizeTouchAABB(body);
    EXPECT_EQ(sprite->getTouchAABB(), body);
    EXPECT_EQ(taps({Vec2(120, 130), Vec2(150, 130)}), "01");
    sprite->cancelCustomizeTouchAABB();
    EXPECT_EQ(taps({Vec2(120, 130)}), "1");
}

TEST_F(Sprite3DNodeTest, TheTouchBoxFollowsTheVisibleMeshes) {
    ZXSprite3D* sprite = model();
    // The order of the two meshes is looked up by name instead of being assumed. With the marker
    // hidden, the touch box shrinks from x 0..6 to the box mesh alone.
    std::size_t marker = sprite->getMeshName(0) == "marker" ? 0 : 1;
    sprite->setMeshVisible(marker, false);
    EXPECT_EQ(sprite->getTouchAABB(), AABB(Vec3(4, -2, -3), Vec3(6, 2, 3)));
    EXPECT_EQ(taps({Vec2(120, 130), Vec2(150, 130)}), "01");
}

TEST_F(Sprite3DNodeTest, TheDebugBoxIsOneGreenCubeRedrawnEachFrame) {
    ZXSprite3D* sprite = model();
    sprite->setDebugDrawEnabled(true);
    // Enabling a second time must not add another child, which the count of one checks.
    sprite->setDebugDrawEnabled(true);
    ASSERT_NE(sprite->getDebugDrawNode(), nullptr);
    EXPECT_EQ(sprite->getChildrenCount(), 1u);
    harness.step();
    harness.step();
    // A cube has 12 edges. Lines kept from the frame before would add up to 24 or more after two
    // steps.
    EXPECT_EQ(sprite->getDebugDrawNode()->getLineCount(), 12u);

    sprite->setDebugDrawEnabled(false);
    EXPECT_EQ(sprite->getDebugDrawNode(), nullptr);
    EXPECT_EQ(sprite->getChildrenCount(), 0u);
    // One more frame runs after the debug node is gone, to show that the update no longer needs
    // it.
    harness.step();
}

TEST_F(Sprite3DNodeTest, InTwoDimensionsTheNodeMeasuresItsBoxesXAndYExtent) {
    engine::Node* parent = engine::Node::create();
    parent->setPosition(10, 0);
    parent->setScale(0.5f);
    scene->addChild(parent);
    ZXSprite3D* sprite = ZXSprite3D::create(kModel);
    sprite->setPosition(100, 100);
    sprite->setScale(10);
    parent->addChild(sprite);
    // The content size is the unscaled 6 by 4. The bounding box applies the node's own scale and
    // position, with y starting at 100 - 2 * 10 = 80. The world rectangle adds the parent's: x is
    // 10 + 100 * 0.5 = 60, y is 80 * 0.5 = 40, and the size halves to 30 by 20.
    EXPECT_EQ(sprite->getContentSize(), engine::Size(6, 4));
    EXPECT_EQ(sprite->getBoundingBox(), Rect(100, 80, 60, 40));
    EXPECT_EQ(sprite->getContentScaleSize(), engine::Size(60, 40));
    EXPECT_EQ(sprite->getContentRectInWorld(), Rect(60, 40, 30, 20));
    EXPECT_EQ(sprite->getZXInstanceType(), 4);
}

TEST_F(Sprite3DNodeTest, AnimationsPlayByNameAndLoopAsAsked) {
    ZXSprite3D* sprite = model();
    engine::Action* lift = sprite->playAnimation("", "lift", 0, 2, 1, false);
    ASSERT_NE(lift, nullptr);
    EXPECT_NE(dynamic_cast<engine::Repeat*>(lift), nullptr);
    harness.stepFrames(60);
    // The box's top starts at 2 and has risen by half of 10. The value is in model units, without
    // the node's scale or position. One frame's rise is 10 / 120, about 0.08, so the tolerance is
    // tighter than a single frame.
    EXPECT_NEAR(sprite->getAABB().max.y, 7, 0.05) << "half way up after 1 s of 2";

    // An unrelated action joins the running lift, so a final count of one shows that a new play
    // stops both.
    sprite->runAction(engine::DelayTime::create(10));
    engine::Action* forever = sprite->playAnimation(0, 1, 0, true);
    EXPECT_NE(dynamic_cast<engine::RepeatForever*>(forever), nullptr);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u) << "the others were stopped";

    // An unknown animation name and a missing file both end in a null action, so callers have to
    // check the result.
    EXPECT_EQ(sprite->playAnimation("", "dance", 0, 1, 1, false), nullptr);
    EXPECT_EQ(sprite->playAnimation("models/fixtures/missing.gltf", "", 0, 1, 1, false), nullptr);
}

TEST_F(Sprite3DNodeTest, ACloneIsTheSameModelWithoutTheCamera) {
    engine::Camera* camera = engine::Camera::createPerspective(60, 1, 1, 1000);
    scene->addChild(camera);
    ZXSprite3D* sprite = ZXSprite3D::create(kModel, kPicture, camera);
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(30, 40);
    sprite->setPositionZ(-20);
    sprite->setOpacity(90);
    sprite->setOnClick([](engine::Node*, ZXTouchEvent*) {});
    auto* copy = dynamic_cast<ZXSprite3D*>(sprite->clone(true, false));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getModelFileName(), kModel);
    EXPECT_EQ(copy->getModelTextureFileName(), kPicture);
    EXPECT_NE(copy->getTexture(), nullptr);
    // The copy starts with no camera of its own, although the original was created with one; a
    // caller who needs it must set it again.
    EXPECT_EQ(copy->getCamera3d(), nullptr);
    EXPECT_EQ(copy->getPosition(), Vec2(30, 40));
    EXPECT_EQ(copy->getPositionZ(), -20);
    EXPECT_EQ(copy->getOpacity(), 90);
    EXPECT_TRUE(copy->isClickAble());
}

TEST_F(Sprite3DNodeTest, AModelOrPictureThatCannotBeLoadedGivesNull) {
    EXPECT_EQ(ZXSprite3D::create("models/fixtures/missing.gltf"), nullptr);
    // A picture that fails to load makes the whole creation fail, even though the model itself is
    // there.
    EXPECT_EQ(ZXSprite3D::create(kModel, "models/fixtures/missing.png", nullptr), nullptr);
}

}  // namespace
