/*
 * Writes keyframe values to the node that the frame's timeline animates. Entering a frame sets its
 * own value and, for the tweened kinds, stores the distance to the next keyframe; each later apply
 * writes value plus distance times the eased fraction. Entry must therefore come before apply. The
 * node is looked up on each call, so an unbound track or a destroyed node turns the write into
 * nothing while the distance is still stored.
 */
#include "engine/timeline/property_frames.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/node.h"

namespace engine {
namespace {

// The new frame's first reference goes to the autorelease pool, so a caller that wants to keep it
// must retain it or add it to a timeline.
template <class T>
T* created(T* frame) {
    frame->autorelease();
    return frame;
}

// Eased curves overshoot; a byte channel stops at its ends.
uint8_t byteBetween(uint8_t from, int toNext, float eased) {
    // Going from 200 to 250 with eased at 1.2 gives 260, which is held at 255; cast without the
    // clamp it would wrap to 4.
    long value = std::lround(from + toNext * static_cast<double>(eased));
    return static_cast<uint8_t>(std::clamp(value, 0L, 255L));
}

}  // namespace

// ---- visibility

VisibleFrame* VisibleFrame::create() {
    return created(new VisibleFrame());
}

// Only the keyframe's settings are carried over. The owning timeline stays unset in the copy, so
// it can be added to another track at once.
Frame* VisibleFrame::clone() const {
    VisibleFrame* copy = create();
    copy->copyFrameProperties(*this);
    copy->_visible = _visible;
    return copy;
}

// Runs on a jump as well as on play, so landing in the middle of the span still gives the node the
// right visibility.
void VisibleFrame::onEnter(Frame* next, int currentFrameIndex) {
    if (Node* node = getNode()) node->setVisible(_visible);
}

// ---- z order

ZOrderFrame* ZOrderFrame::create() {
    return created(new ZOrderFrame());
}

Frame* ZOrderFrame::clone() const {
    ZOrderFrame* copy = create();
    copy->copyFrameProperties(*this);
    copy->_zOrder = _zOrder;
    return copy;
}

// There is no in-between value: the order holds until the next keyframe is entered.
void ZOrderFrame::onEnter(Frame* next, int currentFrameIndex) {
    if (Node* node = getNode()) node->setLocalZOrder(_zOrder);
}

// ---- position

PositionFrame* PositionFrame::create() {
    return created(new PositionFrame());
}

Frame* PositionFrame::clone() const {
    PositionFrame* copy = create();
    copy->copyFrameProperties(*this);
    copy->_position = _position;
    return copy;
}

// The distance is reset to zero when there is no next position keyframe, so one left from an
// earlier entry cannot move the node.
void PositionFrame::onEnter(Frame* next, int currentFrameIndex) {
    auto* to = dynamic_cast<PositionFrame*>(next);
    _toNext = to ? Vec2(to->_position.x - _position.x, to->_position.y - _position.y) : Vec2();
    if (Node* node = getNode()) node->setPosition(_position);
}

// Works from the keyframe's own position and not the node's current one, so rounding does not
// build up. From x 10 to 30, eased 0.25 gives 15 and an overshooting 1.1 gives 32.
void PositionFrame::onApply(float eased) {
    if (Node* node = getNode())
        node->setPosition(_position.x + _toNext.x * eased, _position.y + _toNext.y * eased);
}

// ---- scale

ScaleFrame* ScaleFrame::create() {
    return created(new ScaleFrame());
}

// The distances to the next keyframe are not copied, as the clone may get another neighbour;
// entering the clone sets them.
Frame* ScaleFrame::clone() const {
    ScaleFrame* copy = create();
    copy->copyFrameProperties(*this);
    copy->_scaleX = _scaleX;
    copy->_scaleY = _scaleY;
    return copy;
}

void ScaleFrame::onEnter(Frame* next, int currentFrameIndex) {
    auto* to = dynamic_cast<ScaleFrame*>(next);
    _toNextX = to ? to->_scaleX - _scaleX : 0;
    _toNextY = to ? to->_scaleY - _scaleY : 0;
    if (Node* node = getNode()) node->setScale(_scaleX, _scaleY);
}

// Nothing is clamped: shrinking from 1 to 0 with eased at 1.1 gives -0.1, which briefly mirrors
// the node.
void ScaleFrame::onApply(float eased) {
    if (Node* node = getNode()) node->setScale(_scaleX + _toNextX * eased, _scaleY + _toNextY * eased);
}

// ---- rotation-skew

RotationSkewFrame* RotationSkewFrame::create() {
    return created(new RotationSkewFrame());
}

Frame* RotationSkewFrame::clone() const {
    RotationSkewFrame* copy = create();
    copy->copyFrameProperties(*this);
    copy->_skewX = _skewX;
    copy->_skewY = _skewY;
    return copy;
}

// The distance is the plain difference in degrees, not the shortest turn: 350 to 10 runs back
// through 340 degrees, while 350 to 370 goes on by 20.
void RotationSkewFrame::onEnter(Frame* next, int currentFrameIndex) {
    auto* to = dynamic_cast<RotationSkewFrame*>(next);
    _toNextX = to ? to->_skewX - _skewX : 0;
    _toNextY = to ? to->_skewY - _skewY : 0;
    if (Node* node = getNode()) {
        node->setRotationSkewX(_skewX);
        node->setRotationSkewY(_skewY);
    }
}

void RotationSkewFrame::onApply(float eased) {
    if (Node* node = getNode()) {
        node->setRotationSkewX(_skewX + _toNextX * eased);
        node->setRotationSkewY(_skewY + _toNextY * eased);
    }
}

// ---- colour

ColorFrame* ColorFrame::create() {
    return created(new ColorFrame());
}

Frame* ColorFrame::clone() const {
    ColorFrame* copy = create();
    copy->copyFrameProperties(*this);
    copy->_color = _color;
    return copy;
}

// The differences are signed, since a channel may fall: red 200 to 50 stores -150.
void ColorFrame::onEnter(Frame* next, int currentFrameIndex) {
    auto* to = dynamic_cast<ColorFrame*>(next);
    _toNext[0] = to ? to->_color.r - _color.r : 0;
    _toNext[1] = to ? to->_color.g - _color.g : 0;
    _toNext[2] = to ? to->_color.b - _color.b : 0;
    if (Node* node = getNode()) node->setColor(_color);
}

// Each channel is rounded and clamped by itself, so an overshoot in one leaves the others on their
// curves.
void ColorFrame::onApply(float eased) {
    if (Node* node = getNode())
        node->setColor(Color3B(byteBetween(_color.r, _toNext[0], eased),
                               byteBetween(_color.g, _toNext[1], eased),
                               byteBetween(_color.b, _toNext[2], eased)));
}

// ---- opacity

AlphaFrame* AlphaFrame::create() {
    return created(new AlphaFrame());
}

Frame* AlphaFrame::clone() const {
    AlphaFrame* copy = create();
    copy->copyFrameProperties(*this);
    copy->_alpha = _alpha;
    return copy;
}

// Fading from 255 to 0 stores -255; at eased 0.5 the apply step then rounds 127.5 to 128.
void AlphaFrame::onEnter(Frame* next, int currentFrameIndex) {
    auto* to = dynamic_cast<AlphaFrame*>(next);
    _toNext = to ? to->_alpha - _alpha : 0;
    if (Node* node = getNode()) node->setOpacity(_alpha);
}

void AlphaFrame::onApply(float eased) {
    if (Node* node = getNode()) node->setOpacity(byteBetween(_alpha, _toNext, eased));
}

// ---- anchor point

AnchorPointFrame* AnchorPointFrame::create() {
    return created(new AnchorPointFrame());
}

Frame* AnchorPointFrame::clone() const {
    AnchorPointFrame* copy = create();
    copy->copyFrameProperties(*this);
    copy->_anchorPoint = _anchorPoint;
    return copy;
}

// A next keyframe of another kind or none leaves a zero distance, so the anchor holds still even
// with tween on.
void AnchorPointFrame::onEnter(Frame* next, int currentFrameIndex) {
    auto* to = dynamic_cast<AnchorPointFrame*>(next);
    _toNext = to ? Vec2(to->_anchorPoint.x - _anchorPoint.x, to->_anchorPoint.y - _anchorPoint.y) : Vec2();
    if (Node* node = getNode()) node->setAnchorPoint(_anchorPoint);
}

// Values outside 0 to 1 are passed on as they are, both from the keyframes and from overshooting
// curves.
void AnchorPointFrame::onApply(float eased) {
    if (Node* node = getNode())
        node->setAnchorPoint(Vec2(_anchorPoint.x + _toNext.x * eased, _anchorPoint.y + _toNext.y * eased));
}

}  // namespace engine
