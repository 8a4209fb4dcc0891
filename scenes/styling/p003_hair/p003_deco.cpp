// The bows: dragged out of the list onto a place of the hair (the nearest place within
// reach), or tapped onto the next free place; "000" takes them all off again.
#include "engine/actions/actions.h"
#include "engine/events/touch.h"
#include "game/m_utils.h"
#include "game/records/diy_hair_info.h"
#include "scenes/styling/p003_hair/p003.h"
#include "shell/common.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_scroll_layer.h"
#include "toolkit/nodes/zx_sprite.h"
#include "toolkit/nodes/zx_touch_event.h"
#include "toolkit/skeleton/zx_skeleton_animation.h"

bool P003::onDecoItemTouchAble(engine::Node* node, ZXTouchEvent* event) {
    ZXScrollLayer* list = getScroll("deco");
    if (!list || !MUtils::isScrollTouchEnabel(list, event)) return false;
    auto* item = static_cast<ZXSprite*>(node);
    item->runAction(engine::ScaleTo::create(0.1f, 0.95f * item->getSavedScale()));
    return true;
}

// The paused list doubles as the mark of a drag in progress. Until then each move is refused,
// unless it counts as a drag out of the list to the left. That move pauses the list and puts the
// item under the finger itself, so it also returns false; later moves return true at the pause
// check.
bool P003::onDecoItemWillMoveTo(engine::Node* node, ZXTouchEvent* event) {
    auto* item = static_cast<ZXSprite*>(node);
    ZXScrollLayer* list = getScroll("deco");
    if (!list) return false;
    if (list->isScrollPaused()) return true;
    if (isLocked(item)) return false;
    if (!event->isDragOutLeft(20, 50, 10)) return false;
    // The badge is dropped only here, once the drag is certain, so merely scrolling past an
    // unlocked item leaves it marked as new.
    if (engine::Node* badge = item->getChildByName("new")) {
        if (auto* base = dynamic_cast<ZXBase*>(badge)) MUtils::setNewSprite(base->getUserString(), false);
        badge->removeFromParent();
    }
    list->pauseScroll();
    // The copy hangs beside the list rather than inside it and follows the item, which goes on
    // moving unseen.
    ZXBase* clone = item->cloneToNode(list->getParent(), 1000, false, false);
    if (auto* copy = dynamic_cast<engine::Node*>(clone)) {
        copy->setName("decoClone");
        clone->followNode(item, engine::Vec2(), true, true);
        _decoClone = copy;
    }
    // onDecoItemTouchEnded() relies on this: an item still visible at the end was never dragged
    // out.
    item->setVisible(false);
    if (item->getParent() && event->touch)
        item->setPosition(item->getParent()->convertToNodeSpace(event->touch->getLocation()));
    return false;
}

void P003::onDecoItemTouchEnded(engine::Node* node, ZXTouchEvent*) {
    auto* item = static_cast<ZXSprite*>(node);
    ZXScrollLayer* list = getScroll("deco");
    bool placed = addDecoByPoint(item->getName(), MUtils::getWorldPosition(item));
    engine::Node* clone = _decoClone.get();
    if (placed) {
        if (clone) clone->removeFromParent();
        _decoClone = nullptr;
        if (list) list->resumeScroll();
    }
    if (item->isVisible()) {
        item->runAction(engine::ScaleTo::create(0.1f, item->getSavedScale()));
        if (item->isClick() && !isStoreEvent(item)) {
            Common::sound.play("Common:click");
            addDecoRandom(item->getName(), "");
        }
        return;
    }
    if (placed) {
        item->setPosition(item->getSavedPosition());
        item->setVisible(true);
        // The placed item is back at its saved position in the list and grows from nothing to its
        // saved scale.
        item->setScale(0);
        item->runAction(engine::ScaleTo::create(0.2f, item->getSavedScale()));
        return;
    }
    // The drop missed every place, so the item glides home in 0.2 seconds. The list stays paused
    // until it arrives; then the copy goes, scrolling resumes and the item reappears together. All
    // four references are weak because any of these nodes may be gone by then.
    engine::WeakRef<ZXSprite> weak(item);
    engine::WeakRef<engine::Node> weakClone(clone);
    engine::WeakRef<ZXScrollLayer> weakList(list);
    engine::WeakRef<P003> self(this);
    item->runAction(engine::ScaleTo::create(0.2f, item->getSavedScale()));
    item->runAction(engine::Sequence::create(engine::MoveTo::create(0.2f, item->getSavedPosition()),
                                             engine::CallFunc::create([weak, weakClone, weakList, self] {
                                                 if (engine::Node* copy = weakClone.get())
                                                     copy->removeFromParent();
                                                 if (ZXScrollLayer* scroll = weakList.get())
                                                     scroll->resumeScroll();
                                                 if (P003* scene = self.get()) scene->_decoClone = nullptr;
                                                 if (ZXSprite* sprite = weak.get()) sprite->setVisible(true);
                                             })));
}

bool P003::addDecoByPoint(const std::string& decoName, const engine::Vec2& worldPoint) {
    DiyHairInfo* hair = MUtils::getDiyHairInfo(diyKey());
    ZXSkeletonAnimation* skeleton = _model.getAnimation();
    if (!hair || !skeleton) return false;
    const std::string* nearest = nullptr;
    // Starting at the reach of 50 makes one test serve both as limit and as search for the
    // minimum. For distances 60, 42 and 30 the first is out of reach, the second is taken and the
    // third replaces it. Exactly 50 is too far, and on a tie the earlier place wins.
    float best = kDecoDistance;
    for (const std::string& bone : hair->decoNames) {
        float distance = skeleton->getBoneWorldPosition(bone).distance(worldPoint);
        if (distance < best) {
            best = distance;
            nearest = &bone;
        }
    }
    return nearest && addDecoRandom(decoName, *nearest);
}

bool P003::addDecoRandom(const std::string& decoName, const std::string& boneName) {
    const std::string key = diyKey();
    if (!MUtils::getDiyHairInfo(key)) return false;
    // A working copy, because setDiyHairDeco() fills in the chosen place when the name is empty,
    // as it is after a tap. If it is still empty afterwards, no place was found and nothing is
    // shown.
    std::string bone = boneName;
    MUtils::setDiyHairDeco(key, decoName, bone);
    if (bone.empty()) return false;
    const engine::Vec2 position = _model.showDeco(bone, std::atoi(decoName.c_str()));
    // The zero vector means that no bone position was found. Only the sound and the sparkle depend
    // on it; the star and the finish button follow either way. The name gives the style number, so
    // "003" is style 3.
    if (position != engine::Vec2()) {
        Common::sound.play("Common:change");
        ZXUtils::playParticle(kDecoParticle, getSceneJson(), 900, true, false, position);
    }
    collectStar();
    showFinishButton();
    return true;
}

void P003::clearDecos() {
    DiyHairInfo* hair = MUtils::getDiyHairInfo(diyKey());
    if (!hair) return;
    for (std::size_t i = 0; i < hair->decoNames.size(); ++i) {
        _model.showDeco(hair->decoNames[i], 0);
        _model.showDecoTips(hair->decoNames[i]);
        // The record is changed in place through the pointer. Its style list may be shorter than
        // its list of places, hence the bound.
        if (i < hair->decoStyles.size()) hair->decoStyles[i] = 0;
    }
}
