// Washing (a bottle drags foam bubbles onto the hair) and rinsing (the shower takes them off
// again and wets the hair). The wash layer's phase is "shampoo" throughout.
#include "engine/actions/actions.h"
#include "engine/events/touch.h"
#include "engine/particles/particle_system.h"
#include "game/m_utils.h"
#include "scenes/styling/p003_hair/p003.h"
#include "shell/common.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/nodes/zx_action.h"
#include "toolkit/nodes/zx_layer.h"
#include "toolkit/nodes/zx_sprite.h"
#include "toolkit/nodes/zx_touch_event.h"

namespace {

// Takes the hair from dry to soaped to rinsed, using the foam sprite's child count as the
// progress. Moves with a bottle add bubbles, enough of them bring the shower on release, and the
// shower removes them while the water sprite grows more opaque. _activeShampoo holds the number of
// the bottle in use, with 0 for none, and both the bottle and shower handlers change it. When the
// foam is nearly empty the tray is refitted and the wash layer is marked "hood"; from then on
// these touch handlers pass everything to the onHood ones.
engine::Vec2 worldOf(ZXTouchEvent* event) {
    return event && event->touch ? event->touch->getLocation() : engine::Vec2();
}

// A text shorter than the prefix compares as different, so "sham" does not match "shampoo".
bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

bool P003::onWashTouchAble(engine::Node*, ZXTouchEvent* event) {
    if (getPhase() == "hood") return onHoodTouchAble(event);
    const engine::Vec2 world = worldOf(event);
    // Placed before it is made visible further down, so the hand appears under the finger and not
    // where the last touch left it.
    if (ZXSprite* hand = _hand.get())
        if (hand->getParent()) hand->setPosition(hand->getParent()->convertToNodeSpace(world));
    ZXSprite* bar = _bottomBar.get();
    if (bar) {
        const engine::Vec2 point = bar->convertToNodeSpace(world);
        for (engine::Node* child : bar->getChildren()) {
            const std::string& name = child->getName();
            if (!startsWith(name, "shampoo") || !child->isVisible()) continue;
            if (!child->getBoundingBox().containsPoint(point)) continue;
            // Skips the seven letters of "shampoo": "shampoo003" gives 3.
            int number = std::atoi(name.c_str() + 7);
            // The held bottle goes back in either case. Holding 2 and tapping 3 swaps them;
            // holding 2 and tapping 2 puts it down, and the false return starts no drag.
            if (_activeShampoo > 0) putBackShampoo(_activeShampoo);
            if (number == _activeShampoo) {
                _activeShampoo = 0;
                return false;
            }
            pickUpShampoo(number);
            _activeShampoo = number;
            if (ZXSprite* hand = _hand.get()) hand->setVisible(true);
            _model.closeEye();
            return true;
        }
    }
    // A bottle stays in use after the finger lifts, so a new touch on the hair goes on soaping
    // without a trip to the tray.
    if (_activeShampoo > 0 && MUtils::isTouchInPixel(_model.getWashHair(), world)) {
        if (ZXSprite* hand = _hand.get()) hand->setVisible(true);
        _model.closeEye();
        return true;
    }
    return false;
}

void P003::pickUpShampoo(int number) {
    ZXSprite* bottle = bottleOf(number);
    if (!bottle) return;
    if (engine::Node* shadow = bottle->getChildByName("shadow")) shadow->setVisible(false);
    // A saved position of zero is taken as never saved, so the resting place is recorded on the
    // first pick-up, before anything moves the bottle.
    if (bottle->getSavedPosition() == engine::Vec2()) bottle->saveCurrentPosition();
    const engine::Vec2 rest = bottle->getSavedPosition();
    bottle->loadSpriteTextureAddSuffix("_", "down", false);
    Common::sound.play("Common:shampoo01");
    bottle->stopAllActions();
    // A bottle caught while gliding back would otherwise be lifted from halfway; starting at rest
    // keeps the lift at 30.
    bottle->setPosition(rest);
    engine::WeakRef<ZXSprite> weak(bottle);
    bottle->runAction(engine::Sequence::create(
        engine::MoveBy::create(0.2f, engine::Vec2(0, 30)), engine::CallFunc::create([weak] {
            ZXSprite* sprite = weak.get();
            if (!sprite) return;
            // The turns of -5, +10 and -5 add up to 0 over two seconds, so the bottle sways
            // without drifting however long it repeats.
            sprite->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::RotateBy::create(0.5f, -5), engine::RotateBy::create(1.0f, 10),
                engine::RotateBy::create(0.5f, -5))));
        })));
}

// Leaves _activeShampoo alone; the caller has to update it.
void P003::putBackShampoo(int number) {
    ZXSprite* bottle = bottleOf(number);
    if (!bottle) return;
    bottle->stopAllActions();
    bottle->loadSpriteTextureRemoveSuffix("_", false);
    Common::sound.stop("Common:shampoo01");
    // Stopping the endless sway can leave the bottle at any angle of its swing, so the rotation is
    // set back directly.
    bottle->setRotation(bottle->getSavedRotation());
    engine::WeakRef<ZXSprite> weak(bottle);
    bottle->runAction(engine::Sequence::create(
        engine::MoveTo::create(0.2f, bottle->getSavedPosition()), engine::CallFunc::create([weak] {
            if (ZXSprite* sprite = weak.get())
                if (engine::Node* shadow = sprite->getChildByName("shadow")) shadow->setVisible(true);
        })));
}

bool P003::onWashWillMoveTo(engine::Node*, ZXTouchEvent* event) {
    if (getPhase() == "hood") return onHoodWillMoveTo(event);
    if (_activeShampoo == 0) return false;
    const engine::Vec2 world = worldOf(event);
    if (ZXSprite* hand = _hand.get())
        if (hand->getParent()) hand->setPosition(hand->getParent()->convertToNodeSpace(world));
    ZXSprite* foam = _model.getWashHair();
    // The hand has already moved by now, so it follows every event while the gate thins out only
    // the bubbles.
    if (!foam || !ZXUtils::canClick("onWashWillMoveTo_shampoo", 20)) return true;
    // The count covers all children of the foam, not just bubbles. A bubble is still added at
    // exactly kMaxBubbles, so this handler stops at one more than that.
    if (static_cast<int>(foam->getChildrenCount()) > kMaxBubbles || !MUtils::isTouchInPixel(foam, world))
        return true;
    ZXSprite* bubble = ZXSprite::create(ZXUtils::createFileName(kBubbleFile, _activeShampoo, 3, ".png"));
    if (!bubble) return true;
    const engine::Vec2 point = foam->convertToNodeSpace(world);
    bubble->setPosition(point);
    bubble->setScale(0.2f);
    bubble->setRotation(static_cast<float>(ZXUtils::randomInt(360)));
    bubble->setOpacity(0);
    foam->addChild(bubble, 100);
    bubble->runAction(engine::FadeIn::create(0.3f));
    // Each bubble grows from 0.2 to a size of its own while it fades in: a random 4 gives 0.8 +
    // 0.4 = 1.2.
    bubble->runAction(
        engine::ScaleTo::create(0.3f, 0.8f + 0.1f * static_cast<float>(ZXUtils::randomInt(10))));
    // The burst and its sound have a slower gate than the bubbles. The shower handler uses the
    // same key, so both draw on one limit.
    if (ZXUtils::canClick("onWashWillMoveTo_add_bubble", 500)) {
        ZXUtils::playParticle(kBubbleParticle, foam, 1000, true, false, point);
        if (!Common::sound.isPlaying("Common:shampoo02")) Common::sound.play("Common:shampoo02");
    }
    return true;
}

void P003::onWashTouchEnded(engine::Node*, ZXTouchEvent* event) {
    if (getPhase() == "hood") {
        onHoodTouchEnded(event);
        return;
    }
    if (ZXLayer* wash = _washLayer.get()) wash->restoreSavedPosition();
    if (ZXSprite* hand = _hand.get()) hand->setVisible(false);
    ZXSprite* foam = _model.getWashHair();
    ZXSprite* shower = _shower.get();
    // Checked on release, so the shower never slides in during a stroke. Once it is visible, later
    // releases don't bring it in again.
    if (foam && shower && static_cast<int>(foam->getChildrenCount()) > kShowerBubbles &&
        !shower->isVisible()) {
        engine::WeakRef<ZXSprite> weak(shower);
        MUtils::moveInTool(shower, _toolDuration, engine::Vec2(500, 0), [weak] {
            if (ZXSprite* node = weak.get()) node->setEnabled(true);
        });
    }
    _model.openEye();
}

bool P003::onShowerTouchAble(engine::Node* node, ZXTouchEvent* event) {
    auto* shower = static_cast<ZXSprite*>(node);
    if (shower->getParent())
        shower->runActionMoveTo(0.1f, shower->getParent()->convertToNodeSpace(worldOf(event)));
    if (engine::ParticleSystem* spray = _spray.get()) spray->resetSystem();
    Common::sound.play("Common:water");
    // Rinsing ends the soaping: the player has to pick a bottle again before more foam can be
    // added.
    if (_activeShampoo > 0) putBackShampoo(_activeShampoo);
    _activeShampoo = 0;
    if (ZXSprite* water = _model.getWaterHair()) {
        // Only the first rinse starts from clear; a later grab keeps the wetness reached so far.
        if (!water->isVisible()) {
            water->setOpacity(0);
            water->setVisible(true);
        }
    }
    _model.closeEye();
    return true;
}

bool P003::onShowerWillMoveTo(engine::Node* node, ZXTouchEvent* event) {
    if (!ZXUtils::canClick("onShowerWillMoveTo_remove_bubble", 50)) return true;
    ZXSprite* foam = _model.getWashHair();
    if (!foam) return true;
    engine::Node* draw = node->getChildByName("draw");
    engine::Node* particle = node->getChildByName("particle");
    const engine::Vec2 sprayWorld = draw ? MUtils::getWorldPosition(draw) : worldOf(event);
    const engine::Vec2 secondWorld = particle ? MUtils::getWorldPosition(particle) : sprayWorld;
    const engine::Vec2 spray = foam->convertToNodeSpace(sprayWorld);
    const engine::Vec2 second = foam->convertToNodeSpace(secondWorld);
    ZXSprite* water = _model.getWaterHair();
    // Hits are gathered first, because the particles played below become children of the foam and
    // would change the list during the walk.
    std::vector<engine::Node*> hit;
    for (engine::Node* child : foam->getChildren()) {
        if (child->getName() == "water") continue;
        const engine::Rect box = child->getBoundingBox();
        if (box.intersectsCircle(spray, kRinseRadius) || box.containsPoint(second)) hit.push_back(child);
    }
    for (engine::Node* bubble : hit) {
        // A bubble fading out may be hit once more; it goes either way.
        bubble->runAction(
            engine::Sequence::create(engine::FadeOut::create(0.2f), engine::RemoveSelf::create()));
        if (ZXUtils::canClick("onWashWillMoveTo_add_bubble", 500)) {
            const engine::Rect box = bubble->getBoundingBox();
            ZXUtils::playParticle(kBubbleParticle, foam, 1000, true, false,
                                  engine::Vec2(box.getMidX(), box.getMidY()));
        }
        // Each bubble hit adds 1, so four in one pass add 4. The cap at 255 keeps the cast from
        // wrapping back to 0. The value reached here is where the blower starts from.
        if (water) water->setOpacity(static_cast<uint8_t>(std::min(255, water->getOpacity() + 1)));
    }
    return true;
}

void P003::onShowerTouchEnded(engine::Node* node, ZXTouchEvent*) {
    auto* shower = static_cast<ZXSprite*>(node);
    if (engine::ParticleSystem* spray = _spray.get()) spray->stopSystem();
    Common::sound.stop("Common:water");
    _model.openEye();
    shower->runAction(engine::MoveTo::create(0.2f, shower->getSavedPosition()));
    shower->runAction(engine::RotateTo::create(0.2f, shower->getSavedRotation()));
    ZXSprite* foam = _model.getWashHair();
    // One child may remain, as the one named "water" is never rinsed off. Bubbles in their short
    // fade still count, so the end may come only with a later release.
    if (!foam || foam->getChildrenCount() > 1) return;
    // Rinsed: the shower goes, and the tray comes back with the blowers and the hood.
    shower->setEnabled(false);
    MUtils::moveOutTool(shower, _toolDuration, engine::Vec2(500, 0), {}, 0.5f);
    if (ZXLayer* wash = _washLayer.get()) {
        wash->setEnabled(false, true);
        wash->setVisible(false);
    }
    ZXSprite* bar = _bottomBar.get();
    if (!bar) return;
    engine::WeakRef<ZXSprite> weakBar(bar);
    engine::WeakRef<ZXLayer> weakWash = _washLayer;
    float duration = _toolDuration;
    MUtils::moveOutTool(
        bar, _toolDuration, engine::Vec2(0, -500),
        [weakBar, weakWash, duration] {
            ZXSprite* tray = weakBar.get();
            if (!tray) return;
            for (engine::Node* child : tray->getChildren()) {
                const std::string& name = child->getName();
                // Done while the tray is out of view: the bottles go, and blower002 stays hidden
                // until the first blower has been used. Everything else in the tray is shown.
                child->setVisible(!startsWith(name, "shampoo") && name != "blower002");
            }
            MUtils::moveInTool(
                tray, duration, engine::Vec2(0, -500),
                [weakWash] {
                    if (ZXLayer* wash = weakWash.get()) {
                        wash->setVisible(true);
                        wash->setEnabled(true, true);
                        // Set only after the tray is back, so no touch reaches the hood handlers
                        // while the tools are still moving.
                        wash->setUserString("hood");
                    }
                },
                0.1f, "Common:menu");
        },
        0.5f);
}
