/*
 * Implements the actions by storing their settings at creation and applying them in update, or in
 * startWithTarget for the delay. Every create returns a new autoreleased object, so a caller that
 * keeps one must retain it. Every clone goes through create with the stored settings, so no
 * running state is copied.
 */
#include "toolkit/nodes/zx_action.h"

#include "engine/base/ref.h"
#include "engine/scene/node.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/nodes/zx_base.h"

ZXActionSetEnabled* ZXActionSetEnabled::create(bool enabled, bool recursive) {
    return engine::autoreleased(new ZXActionSetEnabled(enabled, recursive));
}

void ZXActionSetEnabled::update(float t) {
    // The conversion gives null for a target without a ZXBase face, and the action then does
    // nothing.
    if (ZXBase* base = ZXBase::convertToZXBase(_target)) base->setEnabled(_enabled, _recursive);
}

ZXActionSetEnabled* ZXActionSetEnabled::clone() const {
    return create(_enabled, _recursive);
}

ZXActionSetZOrder* ZXActionSetZOrder::create(int zOrder) {
    return engine::autoreleased(new ZXActionSetZOrder(zOrder));
}

void ZXActionSetZOrder::update(float t) {
    if (_target) _target->setLocalZOrder(_zOrder);
}

ZXActionSetZOrder* ZXActionSetZOrder::clone() const {
    return create(_zOrder);
}

ZXActionSetUserTag* ZXActionSetUserTag::create(float tag) {
    return engine::autoreleased(new ZXActionSetUserTag(tag));
}

void ZXActionSetUserTag::update(float t) {
    if (ZXBase* base = ZXBase::convertToZXBase(_target)) base->setUserTag(_tag);
}

ZXActionSetUserTag* ZXActionSetUserTag::clone() const {
    return create(_tag);
}

ZXActionShow* ZXActionShow::create(engine::Node* node) {
    return engine::autoreleased(new ZXActionShow(node));
}

void ZXActionShow::update(float t) {
    if (_node) _node->setVisible(true);
}

ZXActionShow* ZXActionShow::clone() const {
    // The copy points at the same node, so that node must outlive the clones too.
    return create(_node);
}

ZXActionHide* ZXActionHide::create(engine::Node* node) {
    return engine::autoreleased(new ZXActionHide(node));
}

void ZXActionHide::update(float t) {
    if (_node) _node->setVisible(false);
}

ZXActionHide* ZXActionHide::clone() const {
    return create(_node);
}

ZXActionStopEffect* ZXActionStopEffect::create(unsigned soundId) {
    return engine::autoreleased(new ZXActionStopEffect(soundId));
}

void ZXActionStopEffect::update(float t) {
    ZXUtils::stopEffect(static_cast<int>(_soundId));
}

ZXActionStopEffect* ZXActionStopEffect::clone() const {
    return create(_soundId);
}

ZXActionDelayTimeRandom* ZXActionDelayTimeRandom::create(float min, float max) {
    auto* action = new ZXActionDelayTimeRandom(min, max);
    // This first draw just gives the base class a valid length; startWithTarget replaces it.
    return engine::detail::finishCreate(action, action->initWithDuration(action->getNewDuration()));
}

// Draws a whole number of 0.0001 s steps. With 0.5 and 1.5 there are 10000 steps, and a draw of
// 2500 gives 0.5 + 0.25 = 0.75.
float ZXActionDelayTimeRandom::getNewDuration() const {
    long steps = static_cast<long>((_max - _min) * 10000);
    return _min + static_cast<float>(ZXUtils::randomInt(steps)) / 10000;
}

void ZXActionDelayTimeRandom::startWithTarget(engine::Node* target) {
    // Set before the base class starts, so this run uses the new length from its beginning.
    setDuration(getNewDuration());
    engine::DelayTime::startWithTarget(target);
}

ZXActionDelayTimeRandom* ZXActionDelayTimeRandom::clone() const {
    // Passes on the limits, not the drawn length, so the copy draws its own.
    return create(_min, _max);
}
