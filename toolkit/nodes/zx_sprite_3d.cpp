/*
 * Loads a 3D model as a scene node, plays its animations, tests touches against its box and
 * reports that box as flat rectangles. The measures start from the engine's box in the node's own
 * space: the touch test carries it into the world, the debug cube draws it unchanged in a child
 * node, and the 2D rectangles carry it into the parent's space and drop the depth. The touch test
 * and the debug cube share getTouchAABB, so a customised box changes both, while the 2D rectangles
 * keep to the model's box. The file names recorded at creation are what later animations and
 * clones load from.
 */
#include "toolkit/nodes/zx_sprite_3d.h"

#include "engine/actions/repeat.h"
#include "engine/events/touch.h"
#include "engine/math/mat4.h"
#include "engine/model3d/animate3d.h"
#include "engine/model3d/animation3d.h"
#include "engine/model3d/obb.h"
#include "engine/model3d/unproject.h"
#include "engine/render/draw_node_3d.h"
#include "engine/scene/camera.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"

const engine::Color4F ZXSprite3D::kDebugColor(0, 1, 0, 1);

// Sprite3D is the first base and so is built before ZXBase; the node part exists when the mix-in
// receives the pointer.
ZXSprite3D::ZXSprite3D() : ZXBase(this) {}

ZXSprite3D::~ZXSprite3D() = default;

ZXSprite3D* ZXSprite3D::create(const std::string& model, engine::Camera* camera) {
    auto* sprite = new ZXSprite3D();
    if (!sprite->initWithFile(model, camera)) {
        sprite->release();
        return nullptr;
    }
    // The box can be read only after the model has loaded. Its depth is dropped: a model of 2 x 3
    // x 5 gets the content size 2 x 3.
    engine::Vec3 size = sprite->getAABB().getSize();
    sprite->setContentSize(engine::Size(size.x, size.y));
    sprite->autorelease();
    return sprite;
}

ZXSprite3D* ZXSprite3D::create(const std::string& model, const std::string& texture, engine::Camera* camera) {
    // The sprite is already autoreleased when it comes back, so the failure return further down
    // must not release it as well.
    ZXSprite3D* sprite = create(model, camera);
    if (!sprite) return nullptr;
    // The engine logs a picture it cannot load.
    if (!sprite->setTexture(texture)) return nullptr;
    sprite->_modelTextureFileName = texture;
    return sprite;
}

bool ZXSprite3D::initWithFile(const std::string& model, engine::Camera* camera) {
    _camera = camera;
    if (!engine::Sprite3D::initWithFile(model)) return false;
    // Recorded only after a successful load; playAnimation falls back to this name and clone loads
    // the model from it.
    _modelFileName = model;
    return true;
}

// ---- animations

engine::Action* ZXSprite3D::playAnimation(float from, float duration, int loops, bool stopOthers) {
    return playAnimation("", "", from, duration, loops, stopOthers);
}

engine::Action* ZXSprite3D::playAnimation(const std::string& file, const std::string& animationName,
                                          float from, float duration, int loops, bool stopOthers) {
    // The engine logs a file or name it cannot find.
    engine::Animation3D* animation =
        engine::Animation3D::create(file.empty() ? _modelFileName : file, animationName);
    if (!animation) return nullptr;
    engine::Animate3D* animate = engine::Animate3D::create(animation, from, duration);
    if (!animate) return nullptr;
    // A loops value of 0 or -1 repeats forever, 3 plays three times. The test comes before the
    // cast, so a negative count never turns into a huge unsigned one.
    engine::Action* action = loops < 1 ? static_cast<engine::Action*>(engine::RepeatForever::create(animate))
                                       : engine::Repeat::create(animate, static_cast<unsigned>(loops));
    // Other actions are stopped only once the new one exists, so a missing file or animation name
    // leaves the running ones alone.
    if (stopOthers) stopAllActions();
    return runAction(action);
}

// ---- touch box

void ZXSprite3D::setCustomizeTouchAABB(const engine::AABB& box) {
    _customizeTouchAABB = box;
    _customizeTouchAABBOn = true;
}

void ZXSprite3D::cancelCustomizeTouchAABB() {
    // The customised box stays stored but is no longer used; getTouchAABB goes back to the model's
    // box.
    _customizeTouchAABBOn = false;
}

engine::AABB ZXSprite3D::getTouchAABB() {
    if (_customizeTouchAABBOn) return _customizeTouchAABB;
    // Read afresh on each call, because the model's box follows the current pose.
    _touchAABB = getAABB();
    return _touchAABB;
}

bool ZXSprite3D::containsTouchLocation(engine::Touch* touch) {
    const engine::Camera* camera = _camera.get();
    engine::Director* director = engine::Director::getInstance();
    if (!camera) {
        engine::Scene* scene = director->getRunningScene();
        camera = scene ? scene->getDefaultCamera() : nullptr;
    }
    // Without a camera of its own the node depends on a running scene, and there may be none yet.
    if (!camera) return false;
    engine::AABB box = getTouchAABB();
    if (box.isEmpty()) return false;
    // View coordinates in design points: the cameras project the design space.
    engine::Size window = director->getWinSize();
    engine::Vec2 location = touch->getLocation();
    // The picking ray counts y from the opposite edge, so the touch's y is flipped: in a window
    // 640 high, y 100 becomes 540.
    engine::Ray ray = engine::pickingRay(camera->getViewProjectionMatrix(), window,
                                         engine::Vec2(location.x, window.height - location.y));
    // The oriented box turns with the node, so a rotated model is hit by its turned box and not by
    // a larger upright one around it.
    return ray.intersects(engine::OBB(box, getNodeToWorldTransform()));
}

// ---- debug box

void ZXSprite3D::setDebugDrawEnabled(bool on) {
    // Repeated calls with the same value stop here, so the child is not added twice.
    if (on == _debugDraw) return;
    _debugDraw = on;
    if (on) {
        if (!_debugNode) {
            _debugNode = engine::DrawNode3D::create();
            addChild(_debugNode);
        }
        scheduleUpdate();
        return;
    }
    unscheduleUpdate();
    if (_debugNode) {
        _debugNode->removeFromParent();
        // The pointer does not own the node, the child list does; it is cleared with the removal
        // so that nothing uses it afterwards.
        _debugNode = nullptr;
    }
}

void ZXSprite3D::update(float dt) {
    engine::Sprite3D::update(dt);
    if (!_debugDraw || !_debugNode) return;
    // Clearing comes before the empty test, so a box that has become empty also wipes the last
    // cube.
    _debugNode->clear();
    engine::AABB box = getTouchAABB();
    if (box.isEmpty()) return;
    engine::Vec3 corners[8];
    box.getCorners(corners);
    // Around the near face, then the far face in the same order.
    const int order[8] = {0, 1, 3, 2, 4, 5, 7, 6};
    engine::Vec3 cube[8];
    // Slots 2 and 3 trade places, and so do 6 and 7: cube[2] is corners[3]. The draw node is a
    // child, so the corners stay in the node's space.
    for (int i = 0; i < 8; ++i)
        cube[i] = corners[order[i]];
    _debugNode->drawCube(cube, kDebugColor);
}

// ---- 2D measures

engine::Rect ZXSprite3D::getBoundingBox() const {
    engine::AABB box = getAABB();
    if (box.isEmpty()) return engine::Rect();
    // The moved box is again parallel to the axes: a 2 x 1 model turned by 90 degrees about z
    // measures 1 x 2.
    engine::AABB moved = box.transformed(getNodeToParentTransform());
    return engine::Rect(moved.min.x, moved.min.y, moved.max.x - moved.min.x, moved.max.y - moved.min.y);
}

engine::Size ZXSprite3D::getContentScaleSize() {
    return getBoundingBox().size;
}

engine::Rect ZXSprite3D::getContentRectInWorld() {
    engine::Node* parent = getParent();
    return parent ? engine::transformRect(getBoundingBox(), parent->getNodeToWorldTransform())
                  : getBoundingBox();
}

engine::Rect ZXSprite3D::getContentRectInNode() {
    // Goes out to the world and back, so it starts from the upright rectangle of getBoundingBox
    // and not from the model's own box.
    return engine::transformRect(getContentRectInWorld(), getWorldToNodeTransform());
}

ZXBase* ZXSprite3D::clone(bool copyTouch, bool cloneOtherChildren) {
    // The null camera makes the copy pick through the running scene's default camera until it is
    // given one.
    ZXSprite3D* copy = _modelTextureFileName.empty() ? create(_modelFileName, nullptr)
                                                     : create(_modelFileName, _modelTextureFileName, nullptr);
    if (!copy) return nullptr;
    copyProperties(this, copy, copyTouch);
    copy->setOpacity(getOpacity());
    copy->setColor(getColor());
    copy->setPositionZ(getPositionZ());
    copy->setRotation3D(getRotation3D());
    cloneSubNodes(this, copy, copyTouch, cloneOtherChildren);
    return copy;
}

// ---- lifecycle

void ZXSprite3D::onEnter() {
    doOnEnter();
    engine::Sprite3D::onEnter();
}

void ZXSprite3D::onExit() {
    // The mix-in's part runs first, before the engine takes the node out of the scene.
    doOnExit();
    engine::Sprite3D::onExit();
}
