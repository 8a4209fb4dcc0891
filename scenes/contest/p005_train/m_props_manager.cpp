/*
 * Drives the falling items and the background from two per-frame callbacks that start() schedules
 * on the parent and background layers. spawnStep adds an item once the newest has travelled far
 * enough and then drops one that has left; scrollStep lowers the background and raises _finished
 * when it has passed. Both look at _started, so the run can halt while the callbacks stay
 * scheduled. Items are found by tag, and the list stays in spawn order because additions go to the
 * back.
 */
#include "scenes/contest/p005_train/m_props_manager.h"

#include <algorithm>

#include "engine/scene/node.h"
#include "scenes/contest/p005_train/m_prop.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/nodes/zx_sprite.h"

void MPropsManager::start() {
    // A null layer is skipped without being scheduled, so both layers have to be set before
    // start().
    if (_parent) _parent->schedule([this](float) { spawnStep(); }, kScheduleKey);
    if (_background) _background->schedule([this](float) { scrollStep(); }, kScheduleKey);
    _started = true;
}

void MPropsManager::setPropsPaused(bool paused) {
    auto apply = [paused](engine::Node* node) {
        if (!node) return;
        if (paused)
            node->pause();
        else
            node->resume();
    };
    apply(_parent);
    apply(_background);
    for (MProp* prop : _props) {
        apply(prop);
        // The picture's own rocking and the magnet's skeleton are the picture's.
        if (ZXSprite* picture = prop->getSprite()) {
            apply(picture);
            for (engine::Node* child : picture->getChildren())
                apply(child);
        }
    }
}

void MPropsManager::pause() {
    setPropsPaused(true);
    _paused = true;
}

void MPropsManager::resume() {
    setPropsPaused(false);
    _paused = false;
}

void MPropsManager::stop() {
    // Only the flag falls: spawnStep goes on removing items that leave, but adds no new ones.
    _started = false;
}

bool MPropsManager::canAddMagnet() {
    return !_magnetActive && ZXUtils::canClick(kMagnetCoolDownKey, kMagnetCoolDownMs);
}

bool MPropsManager::canAddSmoke() {
    return !_smokeActive && ZXUtils::canClick(kSmokeCoolDownKey, kSmokeCoolDownMs);
}

void MPropsManager::spawnStep() {
    // The comparison is strict. At the default speed of 5 points a frame, 40 moves give 200 and
    // are not enough; the 41st gives 205. An empty list counts as the visible height, so the first
    // item need not wait for another to fall.
    if (getLatestPropMoveLength() > kSpawnDistance && _started) addProp();
    checkPropOutSide();
}

float MPropsManager::getLatestPropMoveLength() const {
    return _props.empty() ? _visibleRect.size.height : _props.back()->moveLength();
}

long MPropsManager::draw(long n) {
    return _random ? _random(n) : ZXUtils::randomInt(n);
}

void MPropsManager::addProp() {
    if (!_parent) return;
    // Counting up before use gives tags from 1 that do not repeat within a run, so a tag finds one
    // item.
    ++_propCounter;
    MProp* prop = MProp::create();
    long roll = draw(10000);
    MProp::SpriteType type;
    // Bands of 10000: 8000 coin, 500 magnet, 1000 smoke, 500 monster. A refused kind falls through
    // to the next: a roll of 8200 with a magnet active and smoke still cooling down gives a
    // monster.
    if (roll < 8000) {
        type = MProp::Coin;
        ++_coinCounter;
    } else if (roll < 8500) {
        type = canAddMagnet() ? MProp::Magnet : canAddSmoke() ? MProp::Smoke : MProp::Monster;
    } else if (roll < 9500) {
        type = canAddSmoke() ? MProp::Smoke : MProp::Monster;
    } else {
        type = MProp::Monster;
    }
    prop->setSpriteType(type);
    prop->setTag(_propCounter);
    _parent->addChild(prop);

    engine::Rect picture = prop->getSpriteRect();
    float width = picture.size.width;
    // The anchor share turns a left edge into a position. With the area starting at 0, width 100,
    // anchor 0.5 and a draw of 0, x is 0 + 0 + 1 + 50 = 51, so the left edge stands at 1.
    float anchorX = prop->getSprite() ? prop->getSprite()->getAnchorPoint().x : 0;
    // A picture as wide as the area or wider gets no random offset (randomInt of n <= 0 is 0).
    float x = _visibleRect.getMinX() + draw(static_cast<long>(_visibleRect.size.width - width)) + 1 +
              width * anchorX;
    float y = _visibleRect.getMaxY() + 10;
    prop->setPosition(_parent->convertToNodeSpace(engine::Vec2(x, y)));
    // The acceleration is applied once, at spawn: 1.5 turns -5 into -7.5, and a later change
    // touches only later items.
    prop->setXSpeed(prop->getXSpeed() * _acceleration);
    prop->setYSpeed(prop->getYSpeed() * _acceleration);
    _props.push_back(prop);
}

void MPropsManager::removeProp(int tag) {
    int index = getPropIndexByTag(tag);
    if (index < 0) return;
    MProp* prop = _props[index];
    _props.erase(_props.begin() + index);
    prop->removeFromParent();
}

int MPropsManager::getPropIndexByTag(int tag) const {
    for (size_t i = 0; i < _props.size(); ++i)
        if (_props[i]->getTag() == tag) return static_cast<int>(i);
    return -1;
}

MProp* MPropsManager::getPropByTag(int tag) const {
    int index = getPropIndexByTag(tag);
    return index < 0 ? nullptr : _props[index];
}

void MPropsManager::checkPropOutSide() {
    for (MProp* prop : _props) {
        if (prop->moveOutside(_managerRect)) {
            removeProp(prop->getTag());
            // removeProp has changed the list being walked, so the loop must end here; at most one
            // item leaves per frame.
            return;
        }
    }
}

void MPropsManager::scrollStep() {
    if (!_background || !_started) return;
    const auto& children = _background->getChildren();
    for (engine::Node* child : children)
        child->setPositionY(child->getPositionY() - kScrollStep);
    // The upper edge is brought into the background's own space, where the children's boxes are
    // measured, with one point of tolerance.
    float top = _background->convertToNodeSpace(engine::Vec2(0, _managerRect.getMaxY())).y + 1;
    bool allDown = std::all_of(children.begin(), children.end(), [top](engine::Node* child) {
        return child->getBoundingBox().getMaxY() <= top;
    });
    if (allDown) _finished = true;
}
