// Posing: a touch-down on a figure turns it around; a drag keeps it on screen.
#include "engine/scene/director.h"
#include "scenes/styling/p002_studio/p002_studio.h"
#include "toolkit/nodes/zx_touch_event.h"

bool P002::doPeopleLayerClick(engine::Node* node, ZXTouchEvent* event) {
    engine::Node* parent = node ? node->getParent() : nullptr;
    if (!parent || !event) return false;
    engine::Vec2 point(event->x, event->y);
    if (!node->getBoundingBox().containsPoint(point)) return false;
    node->setScaleX(-node->getScaleX());
    return true;
}

void P002::doPeopleLayerMoving(engine::Node* node, ZXTouchEvent*) {
    engine::Node* parent = node ? node->getParent() : nullptr;
    if (!parent) return;
    engine::Director* director = engine::Director::getInstance();
    engine::Rect visible(director->getVisibleOrigin(), director->getVisibleSize());
    engine::Rect box = node->getBoundingBox();
    engine::Vec2 corner = parent->convertToWorldSpace(box.origin);
    engine::Vec2 far = parent->convertToWorldSpace(engine::Vec2(box.getMaxX(), box.getMaxY()));
    // The box is shifted back by what sticks out; the right and top edges win over the
    // left and bottom ones when the figure is larger than the screen.
    engine::Vec2 shift;
    if (corner.x < visible.getMinX()) shift.x = visible.getMinX() - corner.x;
    if (corner.y < visible.getMinY()) shift.y = visible.getMinY() - corner.y;
    if (far.x > visible.getMaxX()) shift.x = visible.getMaxX() - far.x;
    if (far.y > visible.getMaxY()) shift.y = visible.getMaxY() - far.y;
    engine::Vec2 world = parent->convertToWorldSpace(node->getPosition()) + shift;
    engine::Vec2 local = parent->convertToNodeSpace(world);
    node->setPosition(local);
}
