// The two-finger zoom and rotate of ZXBase: a second finger joins the node's one-finger
// touch, and each move of it scales or turns the node by the change of the pair's
// distance or angle.
#include <cmath>

#include "engine/base/log.h"
#include "engine/events/touch.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/nodes/zx_base.h"

namespace {

// The scale times the factor, its size clamped to [min, max], its sign kept.
float zoomed(float scale, float factor, float min, float max) {
    // The limits apply to the size alone, so a mirrored node stays mirrored. A scale of -1 with
    // factor 0.4 and limits 0.5 to 2 gives -0.5.
    float value = scale * factor;
    float size = std::fmin(std::fmax(std::fabs(value), min), max);
    return value < 0 ? -size : size;
}

// The angle of d in degrees from 0 to 360, built from atan(|dy| / |dx|) by quadrant.
float pairAngle(const engine::Vec2& d) {
    // The absolute values give an angle from 0 to 90, which the signs then move into its quadrant:
    // d = (-1, 1) gives 45 and returns 135, d = (1, -1) returns 315.
    float a = ZXUtils::radianToDegree(std::atan(std::fabs(d.y) / std::fabs(d.x)));
    if (d.y > 0 && d.x < 0) return 180 - a;
    if (d.y < 0 && d.x < 0) return a + 180;
    if (d.y < 0 && d.x > 0) return 360 - a;
    return a;
}

}  // namespace

void ZXBase::setZoomAble(bool on, bool anchorAtFingers) {
    _zoomAble = on;
    _anchorAtFingers = anchorAtFingers;
    if (on) {
        // The gesture joins a touch that touchBegan has accepted, and touchBegan refuses a node
        // that can be neither clicked nor moved. Switching zoom off leaves the click flag as it
        // is.
        _clickAble = true;
        if (_node->isRunning()) autoAddTouchEventListener();
    }
}

void ZXBase::setRotateAble(bool on, bool anchorAtFingers) {
    _rotateAble = on;
    // Zoom and rotation share this one setting, so the later of the two calls decides it.
    _anchorAtFingers = anchorAtFingers;
    if (on) {
        _clickAble = true;
        if (_node->isRunning()) autoAddTouchEventListener();
    }
}

void ZXBase::touchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) {
    // A first finger must already hold the node. Once a second one is recorded, further fingers
    // are ignored until touchBegan sets the id back to -1.
    if (!_busy || !(_zoomAble || _rotateAble) || _secondTouchId != -1) return;
    engine::Touch* second = nullptr;
    for (engine::Touch* touch : touches) {
        if (touch->getId() != _touchId) {
            second = touch;
            break;
        }
    }
    if (!second) return;
    _secondTouchId = second->getId();
    // _twoFinger stays set until the whole touch is over and rules out a click, while
    // _twoFingerActive ends as soon as touchesEnded runs.
    _twoFinger = true;
    _twoFingerActive = true;
    _isClick = false;
    if (_anchorAtFingers && !_node->isIgnoreAnchorPointForPosition()) {
        const engine::Size& size = _node->getContentSize();
        // The middle is divided by the size, so a zero side has to be ruled out. In a node of 200
        // by 100, a middle at (50, 75) gives the anchor (0.25, 0.75).
        if (size.width != 0 && size.height != 0) {
            engine::Vec2 first = _node->convertToNodeSpace(_previousWorldLocation);
            engine::Vec2 other = _node->convertToNodeSpace(second->getLocation());
            engine::Vec2 middle = (first + other) * 0.5f;
            ZXUtils::setNodeAnchorPoint2(_node, engine::Vec2(middle.x / size.width, middle.y / size.height));
        }
    }
}

void ZXBase::touchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) {
    if (!_twoFingerActive || _endedByCode) return;
    for (engine::Touch* touch : touches) {
        if (touch->getId() != _secondTouchId) continue;
        // _previousWorldLocation is where touchMoved last saw the first finger, so d runs from the
        // first finger to the second.
        engine::Vec2 d = touch->getLocation() - _previousWorldLocation;
        float distance = d.length();
        // A distance of 0 means there is no earlier one, so the first move only records its
        // distance.
        if (_previousDistance != 0) {
            if (_zoomAble) {
                float width = engine::Director::getInstance()->getWinSize().width;
                // The change is measured against the window width: fingers that spread by 50 in a
                // width of 1000 give a factor of 1.1.
                float factor = 1 + 2 * (distance - _previousDistance) / width;
                float sx = _node->getScaleX(), sy = _node->getScaleY();
                if (sx == sy) {
                    _node->setScale(zoomed(sx, factor, _zoomMinScale, _zoomMaxScale));
                } else {
                    _node->setScale(zoomed(sx, factor, _zoomMinScale, _zoomMaxScale),
                                    zoomed(sy, factor, _zoomMinScale, _zoomMaxScale));
                }
            }
            // Fingers on the same point have no angle between them.
            if (_rotateAble && (d.x != 0 || d.y != 0)) {
                float angle = pairAngle(d);
                if (_previousAngle != 0) {
                    // The remainder also absorbs the jump at full circle: going from 359 to 1
                    // degrees changes the angle by -358, which comes out as a turn of 2.
                    float rotation = std::fmod(_node->getRotation() - (angle - _previousAngle), 360.0f);
                    if (rotation < 0) rotation += 360;
                    _node->setRotation(rotation);
                }
                _previousAngle = angle;
            }
        }
        _previousDistance = distance;
    }
}

void ZXBase::touchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) {
    _twoFingerActive = false;
    // Zero makes the next gesture start by recording again, so it does not jump by the difference
    // to the old pair.
    _previousDistance = 0;
    _previousAngle = 0;
}

void ZXBase::touchesCancelled(const std::vector<engine::Touch*>& touches, engine::Event* event) {
    engine::log(engine::LogPriority::Debug, "ZXUtils", "%s: %s", "touchesCancelled", "touches cancelled");
    touchesEnded(touches, event);
}
