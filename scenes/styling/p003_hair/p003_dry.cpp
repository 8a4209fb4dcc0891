// Drying with the blower and putting the hood on (the wash layer's phase "hood"). The
// hood only goes on once the hair is dry; until then the blower hops as a hint.
#include "engine/actions/actions.h"
#include "engine/events/touch.h"
#include "engine/particles/particle_system.h"
#include "game/m_utils.h"
#include "scenes/styling/p003_hair/p003.h"
#include "shell/common.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_layer.h"
#include "toolkit/nodes/zx_sprite.h"
#include "toolkit/nodes/zx_touch_event.h"

namespace {

// Carries one drag on the tray, from touch to release, once the onWash handlers see the phase
// "hood". The touch picks a blower or the hood and records it in _dragged and _draggedIsBlower,
// which the moves and the release read, so the three handlers depend on that order. A blower fades
// the water sprite, whose visibility stands for wet hair; the hood is tried against its place on
// the head. A hidden tray hood means it has been put on, and the release then swaps the tray for
// the side panel.
engine::Vec2 worldOf(ZXTouchEvent* event) {
    return event && event->touch ? event->touch->getLocation() : engine::Vec2();
}

// A path that comes out unchanged is not loaded again, so repeated calls with the same suffix cost
// no texture load.
void switchPicture(ZXSprite* sprite, const std::string& suffix) {
    const std::string file = MUtils::newImageFilePath(sprite->getSpriteFileName(), suffix);
    if (file != sprite->getSpriteFileName()) sprite->loadSpriteTexture(file, false, true);
}

}  // namespace

// blower001 counts while it is visible; otherwise the answer is blower002, even when that one is
// hidden or absent, so callers have to test the result.
ZXSprite* P003::currentBlower() const {
    ZXSprite* first = barChild("blower001");
    return first && first->isVisible() ? first : barChild("blower002");
}

bool P003::onHoodTouchAble(ZXTouchEvent* event) {
    ZXSprite* bar = _bottomBar.get();
    if (!bar) return false;
    const engine::Vec2 point = bar->convertToNodeSpace(worldOf(event));
    ZXSprite* blower = currentBlower();
    bool blowerHit = blower && blower->isVisible() && blower->getBoundingBox().containsPoint(point);
    if (blowerHit) {
        switchPicture(blower, "blower002");
        ZXUtils::setNodeAnchorPoint(blower, engine::Vec2(0.5f, 0.65f));
        // The particle stays a child of the blower between drags. It is created on the first grab
        // and restarted on later ones, which keeps copies from piling up.
        auto* towel = dynamic_cast<engine::ParticleSystem*>(blower->getChildByName(kTowelParticle));
        if (towel) {
            towel->resetSystem();
        } else {
            ZXUtils::playParticle(kTowelParticle, blower, -1, true, true);
        }
    }
    ZXSprite* hood = barChild("hood");
    ZXSprite* dragged = nullptr;
    if (hood && hood->isVisible() && hood->getBoundingBox().containsPoint(point)) {
        dragged = hood;
    } else if (blowerHit) {
        dragged = blower;
    }
    if (!dragged) return false;
    _draggedIsBlower = dragged == blower;
    if (engine::Node* shadow = dragged->getChildByName("shadow")) shadow->setVisible(false);
    // A glide left over from an earlier touch would pull against the new one. The tag also lets
    // the first move event cancel this glide.
    dragged->stopActionByTag(kDragMoveTag);
    auto* move = engine::MoveTo::create(0.1f, point);
    move->setTag(kDragMoveTag);
    dragged->runAction(move);
    _dragged = dragged;
    return true;
}

bool P003::onHoodWillMoveTo(ZXTouchEvent* event) {
    ZXSprite* dragged = _dragged.get();
    ZXSprite* bar = _bottomBar.get();
    if (!dragged || !dragged->isVisible() || !bar) return false;
    dragged->stopActionByTag(kDragMoveTag);
    const engine::Vec2 world = worldOf(event);
    dragged->setPosition(bar->convertToNodeSpace(world));
    ZXSprite* water = _model.getWaterHair();
    bool wet = water && water->isVisible();
    if (_draggedIsBlower) {
        if (wet && ZXUtils::canClick("onWashWillMoveTo_remove_water", 50) &&
            MUtils::isTouchInPixel(_model.getWashHair(), world)) {
            int opacity = water->getOpacity();
            // Opacity drops by 15 a step and is cut to 0 below 16, so the unsigned value can't
            // wrap. From 255 it takes 17 steps: 16 of them leave 15, the next gives 0, which is
            // under 11 and ends the drying.
            water->setOpacity(static_cast<uint8_t>(opacity < 16 ? 0 : opacity - 15));
            if (!Common::sound.isPlaying("Common:wipe")) Common::sound.play("Common:wipe");
            if (water->getOpacity() < 11) {
                ZXUtils::playParticle(kShowParticle, getSceneJson(), 1000, true, false,
                                      engine::Vec2(400, 940));
                Common::sound.play("Common:done");
                water->setVisible(false);
            }
        }
        return true;
    }
    // Wet hair refuses the hood before any distance is measured; the current blower hops instead.
    if (wet) {
        if (ZXUtils::canClick("onWashWillMoveTo_tips_use_blower", 2000))
            MUtils::runActionJump(currentBlower(), 2, 0.1f);
        return true;
    }
    ZXSprite* hoodOn = _model.getHood();
    if (!hoodOn || hoodOn->isVisible()) return true;
    const engine::Size& size = hoodOn->getContentSize();
    const engine::Vec2 target =
        hoodOn->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)) + engine::Vec2(0, 50);
    if (world.distance(target) < kHoodDistance) {
        Common::sound.play("P003:hood");
        ZXUtils::playParticle(kShowParticle, getSceneJson(), 1000, true, false, engine::Vec2(400, 940));
        Common::sound.play("Common:done");
        // Hiding the tray hood ends this drag's work, as further moves fail the visibility test at
        // the top, and it tells onHoodTouchEnded that the hood is on.
        dragged->setVisible(false);
        _model.setDisplayMode(HairModel::DisplayModeHood);
        collectStarsAndGifts(1, false);
    }
    return true;
}

void P003::onHoodTouchEnded(ZXTouchEvent*) {
    if (ZXLayer* wash = _washLayer.get()) wash->restoreSavedPosition();
    ZXSprite* dragged = _dragged.get();
    _dragged = nullptr;
    if (dragged) {
        bool blower = _draggedIsBlower;
        engine::WeakRef<ZXSprite> weak(dragged);
        engine::WeakRef<ZXSprite> first(barChild("blower001"));
        engine::WeakRef<ZXSprite> second(barChild("blower002"));
        dragged->stopActionByTag(kDragMoveTag);
        dragged->runAction(engine::Sequence::create(
            engine::MoveTo::create(0.2f, dragged->getSavedPosition()),
            engine::CallFunc::create([weak, blower, first, second] {
                ZXSprite* node = weak.get();
                if (!node) return;
                if (blower) {
                    ZXSprite* one = first.get();
                    // The first blower put down is blower001: it gives way to blower002 whether or
                    // not the hair is dry yet. When blower002 comes back, blower001 is already
                    // hidden, so only the picture changes.
                    if (one && one->isVisible()) {
                        one->setVisible(false);
                        if (ZXSprite* two = second.get()) two->setVisible(true);
                        switchPicture(node, "blower001");
                    } else {
                        switchPicture(node, "blower003");
                    }
                    if (auto* towel =
                            dynamic_cast<engine::ParticleSystem*>(node->getChildByName(kTowelParticle)))
                        towel->stopSystem();
                }
                if (engine::Node* shadow = node->getChildByName("shadow")) shadow->setVisible(true);
            })));
    }
    ZXSprite* hood = barChild("hood");
    // With the hood still in the tray the drag is simply over and the player can pick again.
    if (!hood || hood->isVisible()) return;
    // The hood is on: the tray goes and the side panel brings the hair styles.
    if (ZXLayer* wash = _washLayer.get()) {
        wash->setEnabled(false, true);
        wash->setVisible(false);
    }
    // The callback runs after the tray has moved, when the scene may be gone, hence the weak
    // reference. The list is filled in before the panel slides in, and slideBarIn enables the
    // panel on arrival.
    engine::WeakRef<P003> self(this);
    MUtils::moveOutTool(
        _bottomBar.get(), _toolDuration, engine::Vec2(0, -500),
        [self] {
            P003* scene = self.get();
            if (!scene) return;
            if (ZXSprite* slide = scene->_slideBar.get()) slide->setEnabled(false, true);
            scene->showScroll("hair");
            scene->slideBarIn(0.1f, "Common:menu");
        },
        0.5f);
}
