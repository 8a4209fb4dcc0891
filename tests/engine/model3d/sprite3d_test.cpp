/*
 * Loads a small two-mesh model and checks its boxes, its drawing, its picking and its animation in
 * a running scene. The fixture has a body named "box" at x 4..6 and a marker at the origin, with a
 * gap between them that many checks rely on. Tests that look at pixels add the sprite to the
 * scene, step the harness and then read the screen. Picking tests turn a window point into a ray
 * and meet it with the sprite's world box. The order of the two meshes is not assumed, so the body
 * is looked up by name.
 */
#include "engine/model3d/sprite3d.h"

#include <gtest/gtest.h>

#include "engine/actions/repeat.h"
#include "engine/model3d/animate3d.h"
#include "engine/model3d/unproject.h"
#include "engine/platform/file_utils.h"
#include "engine/render/image.h"
#include "engine/render/render_test_util.h"
#include "engine/scene/camera.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/temp_folder.h"

namespace engine {
namespace {

// Width and height of the square test frame; viewPoint also uses it to flip y.
constexpr int kSide = 200;

// True for background pixels; the small margin allows for rounding, and alpha is ignored.
bool dark(const Color4B& c) {
    return c.r < 10 && c.g < 10 && c.b < 10;
}

void expectNear(const Vec3& a, const Vec3& b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

class Sprite3DTest : public ::testing::Test {
  protected:
    Sprite3DTest() : _harness(test::pixelFrame(kSide, kSide)) {}
    void SetUp() override { _scene = _harness.runEmptyScene(); }

    // A window point (view coordinates, y down) over a world point of the 2D scene.
    static Vec2 viewPoint(float x, float y) { return Vec2(x, kSide - y); }

    // Picks as a touch would: a ray through the window point against the sprite's oriented box.
    // The box is tested and not the triangles, so empty space inside it counts as a hit.
    bool hits(Sprite3D* sprite, const Camera* camera, const Vec2& point) {
        Ray ray = pickingRay(camera->getViewProjectionMatrix(), _harness.director()->getWinSize(), point);
        return ray.intersects(sprite->getWorldOBB());
    }

    testing::Harness _harness;
    // Null until SetUp has run the empty scene.
    Scene* _scene = nullptr;
};

TEST_F(Sprite3DTest, LoadsTheModelWithBoxesAsTheFileGivesThem) {
    Sprite3D* sprite = Sprite3D::create("models/fixtures/box.gltf");
    ASSERT_TRUE(sprite);
    ASSERT_EQ(sprite->getMeshCount(), 2u);
    AABB all = sprite->getAABB();
    expectNear(all.min, Vec3(0, -2, -3));
    expectNear(all.max, Vec3(6, 2, 3));
    // The index of the body; 1 - body is then the marker, which holds because the mesh count was
    // asserted to be 2.
    std::size_t body = sprite->getMeshName(0) == "box" ? 0 : 1;
    expectNear(sprite->getMeshAABB(body).min, Vec3(4, -2, -3));
    expectNear(sprite->getMeshAABB(body).max, Vec3(6, 2, 3));
    // The sprite's box covers only visible meshes, so hiding the marker moves its minimum x from 0
    // to 4.
    sprite->setMeshVisible(1 - body, false);
    expectNear(sprite->getAABB().min, Vec3(4, -2, -3));
    EXPECT_FALSE(sprite->isMeshVisible(1 - body));

    EXPECT_TRUE(Sprite3D::create("models/fixtures/box_external.gltf", "models/fixtures/box.png"));
    testing::LogCapture logs;
    // A texture that can't be found makes the whole creation fail, and the log names the file.
    EXPECT_EQ(Sprite3D::create("models/fixtures/box.gltf", "models/fixtures/none.png"), nullptr);
    EXPECT_TRUE(logs.contains("none.png"));
}

TEST_F(Sprite3DTest, TheBoundingBoxIsTheModelsBoxInTheParent) {
    // The fixture's box spans x 0..6 and y -2..2.
    struct Case {
        float scale, rotation;
        Rect expected;
    };
    // With the sprite at (50, 60), scale 2 gives x 50..62 and y 56..64. Turned clockwise, the 12
    // units of x run down from y 60 to 48, and the 8 units of y spread over x 46..54, hence
    // Rect(46, 48, 8, 12).
    const Case cases[] = {
        {1, 0, Rect(50, 58, 6, 4)},
        {2, 0, Rect(50, 56, 12, 8)},
        // Clockwise a quarter turn: x runs down, y runs right.
        {2, 90, Rect(46, 48, 8, 12)},
    };
    for (const Case& c : cases) {
        Sprite3D* sprite = Sprite3D::create("models/fixtures/box.gltf");
        ASSERT_TRUE(sprite);
        sprite->setPosition(50, 60);
        sprite->setScale(c.scale);
        sprite->setRotation(c.rotation);
        Rect box = sprite->getBoundingBox();
        EXPECT_NEAR(box.origin.x, c.expected.origin.x, 1e-3f) << c.scale << " " << c.rotation;
        EXPECT_NEAR(box.origin.y, c.expected.origin.y, 1e-3f) << c.scale << " " << c.rotation;
        EXPECT_NEAR(box.size.width, c.expected.size.width, 1e-3f) << c.scale << " " << c.rotation;
        EXPECT_NEAR(box.size.height, c.expected.size.height, 1e-3f) << c.scale << " " << c.rotation;
    }

    Sprite3D* hidden = Sprite3D::create("models/fixtures/box.gltf");
    ASSERT_TRUE(hidden);
    hidden->setPosition(50, 60);
    // With no visible mesh there is nothing to enclose, so the box shrinks to zero size at the
    // sprite's position.
    for (std::size_t i = 0; i < hidden->getMeshCount(); ++i)
        hidden->setMeshVisible(i, false);
    EXPECT_EQ(hidden->getBoundingBox(), Rect(50, 60, 0, 0));
}

TEST_F(Sprite3DTest, DrawsItsMeshesUnderTheDefaultCameraWithTheirTexture) {
    Sprite3D* sprite = Sprite3D::create("models/fixtures/box.gltf");
    ASSERT_TRUE(sprite);
    sprite->setPosition(100, 100);
    sprite->setScale(10);
    _scene->addChild(sprite);
    _harness.step();
    RefPtr<Image> screen = _harness.readScreen();
    // The box's front face spans x 140..160, y 80..120: its picture's rows are red-green
    // at the bottom (v 0 at y -2) and blue-white at the top.
    Color4B low = test::worldPixel(*screen, 145, 84), high = test::worldPixel(*screen, 145, 116);
    // Both samples lie in the left half of the face, so they see red below and blue above. A
    // picture flipped upside down would swap them, and one mirrored left to right would show green
    // and white.
    EXPECT_GT(low.r, 200);
    EXPECT_LT(low.b, 60);
    EXPECT_GT(high.b, 200);
    EXPECT_LT(high.r, 60);
    // The marker triangle at the origin, white without a texture; nothing in the gap.
    EXPECT_EQ(test::worldPixel(*screen, 101, 101), Color4B(255, 255, 255, 255));
    // x 130 lies in the gap between marker and body, and x 165 is past the body's right edge at
    // 160.
    EXPECT_TRUE(dark(test::worldPixel(*screen, 130, 100)));
    EXPECT_TRUE(dark(test::worldPixel(*screen, 165, 100)));

    // Hides the body and leaves the marker, whose white then shows the sprite's colour unmixed.
    // The image read before is a snapshot, so the scene must be stepped and read again.
    sprite->setMeshVisible(sprite->getMeshName(0) == "box" ? 0 : 1, false);
    sprite->setColor(Color3B(255, 0, 0));
    _harness.step();
    screen = _harness.readScreen();
    EXPECT_TRUE(dark(test::worldPixel(*screen, 145, 84)));
    EXPECT_EQ(test::worldPixel(*screen, 101, 101), Color4B(255, 0, 0, 255));
}

TEST_F(Sprite3DTest, ARayThroughTheBoxHitsAndOneBesideItMissesWithTheDefaultCamera) {
    Sprite3D* sprite = Sprite3D::create("models/fixtures/box.gltf");
    sprite->setPosition(100, 100);
    sprite->setScale(10);
    _scene->addChild(sprite);
    const Camera* camera = _scene->getDefaultCamera();
    ASSERT_TRUE(camera);
    // The box over both meshes spans x 100..160 and y 80..120, so its centre is at x 130, in the
    // gap where nothing is drawn, and still hits. The next points lie 1 unit inside a corner, 2
    // units past the right edge and 2 units above the top.
    Vec3 centre = sprite->getWorldOBB().center;
    EXPECT_TRUE(hits(sprite, camera, viewPoint(centre.x, centre.y)));
    EXPECT_TRUE(hits(sprite, camera, viewPoint(159, 119)));
    EXPECT_FALSE(hits(sprite, camera, viewPoint(162, 100)));
    EXPECT_FALSE(hits(sprite, camera, viewPoint(130, 122)));
    // The touch box is the visible meshes': without the marker, the gap misses.
    EXPECT_TRUE(hits(sprite, camera, viewPoint(120, 100)));
    // Here the marker is hidden and the body stays, so the box shrinks to x 140..160 and x 120
    // falls outside it.
    sprite->setMeshVisible(sprite->getMeshName(0) == "box" ? 1 : 0, false);
    EXPECT_FALSE(hits(sprite, camera, viewPoint(120, 100)));
}

TEST_F(Sprite3DTest, TheScenesCameraUnprojectsATouchIntoARayThatPicksTheNode) {
    Sprite3D* sprite = Sprite3D::create("models/fixtures/box.gltf");
    sprite->setPosition(100, 100);
    sprite->setScale(10);
    _scene->addChild(sprite);
    const Camera* camera = _scene->getDefaultCamera();
    ASSERT_TRUE(camera);
    const Size window = _harness.director()->getWinSize();
    // Straight down the view: the same x and y on both planes, the near one in front.
    Vec3 nearPoint = camera->unproject(window, Vec3(150, kSide - 110, 0));
    Vec3 farPoint = camera->unproject(window, Vec3(150, kSide - 110, 1));
    // z is set to 0 on both sides because only x and y are compared here; the depths are compared
    // separately below.
    expectNear(Vec3(nearPoint.x, nearPoint.y, 0), Vec3(150, 110, 0));
    expectNear(Vec3(farPoint.x, farPoint.y, 0), Vec3(150, 110, 0));
    EXPECT_GT(nearPoint.z, farPoint.z);
    // The far point minus the near one gives the ray's direction, so the order of the two matters:
    // swapped, the ray would start at the far end and look back.
    EXPECT_TRUE(Ray(nearPoint, farPoint - nearPoint).intersects(sprite->getWorldOBB()));

    // x 170 is 10 units past the body's right edge.
    Vec3 besideNear = camera->unproject(window, Vec3(170, kSide - 110, 0));
    Vec3 besideFar = camera->unproject(window, Vec3(170, kSide - 110, 1));
    EXPECT_FALSE(Ray(besideNear, besideFar - besideNear).intersects(sprite->getWorldOBB()));
}

TEST_F(Sprite3DTest, APerspectiveCameraSeesAndPicksANodeInFrontOfIt) {
    Camera* camera = Camera::createPerspective(60, 1, 1, 1000);
    camera->setCameraFlag(CameraFlag::USER1);
    _scene->addChild(camera);
    Sprite3D* sprite = Sprite3D::create("models/fixtures/box.gltf");
    // The body's centre is at x 5 in the model, so -5 brings it to x 0, in the middle of the view.
    sprite->setPosition(-5, 0);  // the box's centre on the axis
    sprite->setPositionZ(-50);
    // The sprite's mask has to match the camera's flag for this camera to draw it.
    sprite->setCameraMask(static_cast<unsigned short>(CameraFlag::USER1));
    _scene->addChild(sprite);
    _harness.step();
    RefPtr<Image> screen = _harness.readScreen();
    EXPECT_FALSE(dark(test::worldPixel(*screen, 100, 100)));
    // The front face is at z -47, where half the view is 47 * tan(30), about 27 units, across 100
    // pixels. The body's half width of 1 thus covers about 4 pixels, and 30 pixels to the right is
    // well clear of it.
    EXPECT_TRUE(dark(test::worldPixel(*screen, 100 + 30, 100)));

    EXPECT_TRUE(hits(sprite, camera, Vec2(100, 100)));
    EXPECT_FALSE(hits(sprite, camera, Vec2(130, 100)));
    // The default camera sees along z, where the box is far off to the bottom left.
    EXPECT_FALSE(hits(sprite, _scene->getDefaultCamera(), viewPoint(100, 100)));

    // Turned a quarter about y, the body's centre swings from +x to -z of the node.
    sprite->setMeshVisible(sprite->getMeshName(0) == "box" ? 1 : 0, false);
    sprite->setRotation3D(Vec3(0, 90, 0));
    OBB turned = sprite->getWorldOBB();
    // The body's centre (5, 0, 0) turns to (0, 0, -5), and the sprite's position (-5, 0, -50) is
    // added.
    expectNear(turned.center, Vec3(-5, 0, -55));
    expectNear(turned.xAxis, Vec3(0, 0, -1));
    // Extents are measured along the box's own axes, so x keeps its half width of 1. A box aligned
    // to the world would have 3 here, from the 6-deep z side.
    EXPECT_NEAR(turned.extents.x, 1, 1e-4f);
}

TEST_F(Sprite3DTest, Animate3DPosesTheModelOverTheGivenStretch) {
    Sprite3D* sprite = Sprite3D::create("models/fixtures/box.gltf");
    _scene->addChild(sprite);
    RefPtr<Animation3D> lift = Animation3D::create("models/fixtures/box.gltf", "lift");
    ASSERT_TRUE(lift);
    EXPECT_NEAR(lift->getDuration(), 2, 1e-4f);
    std::size_t body = sprite->getMeshName(0) == "box" ? 0 : 1;
    // Reads the height from the posed mesh box, so it shows what the animation has done to the
    // model so far. The lift rises evenly from 0 to 10 over its 2 s, and 60 frames are 1 s.
    auto bodyY = [&] { return sprite->getMeshAABB(body).getCenter().y; };

    sprite->runAction(Animate3D::create(lift));
    _harness.stepFrames(60);
    EXPECT_NEAR(bodyY(), 5, 1e-3f);
    _harness.stepFrames(60);
    EXPECT_NEAR(bodyY(), 10, 1e-3f);
    // The action has removed itself at its end, while the pose it reached stays.
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);

    // From 1 s for 0.5 s: 5 to 7.5; backwards: 7.5 to 5.
    RefPtr<Animate3D> part = Animate3D::create(lift, 1, 0.5f);
    sprite->runAction(part);
    _harness.stepFrames(30);
    EXPECT_NEAR(bodyY(), 7.5f, 1e-3f);
    // Goes back over the same stretch, not over the whole animation: after 15 of 30 frames it is
    // halfway from 7.5 to 5.
    sprite->runAction(part->reverse());
    _harness.stepFrames(15);
    EXPECT_NEAR(bodyY(), 6.25f, 1e-3f);
    _harness.stepFrames(15);
    EXPECT_NEAR(bodyY(), 5, 1e-3f);

    // Repeated for ever, the pose starts over each second.
    sprite->runAction(RepeatForever::create(Animate3D::create(lift, 0, 1)));
    // 90 frames are 1.5 s, so the second round is 0.5 s in: 5 * 0.5 = 2.5.
    _harness.stepFrames(90);
    EXPECT_NEAR(bodyY(), 2.5f, 1e-3f);
    // The repeat has no end of its own and would go on posing the body during the next part.
    sprite->stopAllActions();

    // Another animation of the same file moves only what it names.
    sprite->resetPose();
    Animation3D* spin = Animation3D::create("models/fixtures/box.gltf", "spin");
    sprite->runAction(Animate3D::create(spin));
    _harness.stepFrames(60);
    // A quarter turn about y: the body's 2-wide x extent and 6-deep z extent swap.
    EXPECT_NEAR(sprite->getMeshAABB(body).getSize().x, 6, 1e-3f);
    // The height is back at 0: the reset cleared what the lift had left, and the spin does not
    // raise the body.
    EXPECT_NEAR(bodyY(), 0, 1e-3f);
}

// Covers content that can't be parsed, a missing file, an animation name the file lacks and a null
// animation. Each gives null from create, so callers have to check the result.
TEST_F(Sprite3DTest, BadFilesAndNamesGiveNullAndALogLine) {
    testing::TempFolder folder;
    std::string junk = folder.write("junk.gltf", "not a model");
    testing::LogCapture logs;
    EXPECT_EQ(Sprite3D::create(junk), nullptr);
    EXPECT_TRUE(logs.contains("junk.gltf"));
    EXPECT_EQ(Sprite3D::create("models/none.gltf"), nullptr);
    EXPECT_EQ(Animation3D::create("models/fixtures/box.gltf", "dance"), nullptr);
    EXPECT_TRUE(logs.contains("dance"));
    EXPECT_EQ(Animate3D::create(nullptr), nullptr);
}

}  // namespace
}  // namespace engine
