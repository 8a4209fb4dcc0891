/*
 * Plays one frame of the run: the end check comes first, then the search for a hit, then its
 * effect on the heroine, and last the removal of the item. The helpers split the work: findHit
 * chooses the item, while flyCoin and takeLifeMark change only the picture of the game. Because
 * one call handles one item, two items touched together are taken in successive frames.
 */
#include "scenes/contest/p005_train/m_train_frame_step.h"

#include <cstdio>

#include "engine/actions/actions.h"
#include "scenes/contest/p005_train/m_girl.h"
#include "scenes/contest/p005_train/m_prop.h"
#include "scenes/contest/p005_train/m_props_manager.h"
#include "shell/common.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/nodes/zx_base.h"
#include "toolkit/nodes/zx_sprite.h"

namespace {

// An item counts only when wholly inside the visible rectangle. It must touch her area, except
// that a visible halo catches a coin wherever it is; without an area layer only the halo catches.
MProp* findHit(MGirl& girl, MPropsManager& manager) {
    engine::Rect area = girl.getAreaLayer() ? girl.getAreaLayer()->getContentRectInWorld() : engine::Rect();
    bool haloOn = girl.getHaloSprite() && girl.getHaloSprite()->isVisible();
    for (MProp* prop : manager.getAllProps()) {
        if (!prop->moveInside(manager.getVisibleRect())) continue;
        bool touches = girl.getAreaLayer() && prop->intersect(area);
        if (touches || (prop->getSpriteType() == MProp::Coin && haloOn)) return prop;
    }
    return nullptr;
}

// A copy of the coin flies into her, one z level below her.
void flyCoin(MGirl& girl, MProp* prop) {
    ZXSprite* heroine = girl.getSprite();
    ZXSprite* picture = prop->getSprite();
    if (!heroine || !heroine->getParent() || !picture) return;
    ZXSprite* copy = ZXSprite::createWithTexture(picture->getTexture());
    if (!copy) return;
    engine::Node* parent = heroine->getParent();
    copy->setAnchorPoint(picture->getAnchorPoint());
    // The anchor point is taken through world space so that the copy starts exactly over the coin.
    // A 60 by 40 picture anchored at (0.5, 0) gives the local point (30, 0).
    copy->setPosition(parent->convertToNodeSpace(picture->convertToWorldSpace(
        engine::Vec2(picture->getContentSize().width * picture->getAnchorPoint().x,
                     picture->getContentSize().height * picture->getAnchorPoint().y))));
    parent->addChild(copy, heroine->getLocalZOrder() - 1);
    // The target is her position at this moment; the copy does not follow her if she moves during
    // the flight.
    copy->runAction(engine::Sequence::create(
        engine::MoveTo::create(MTrainFrameStep::kCoinFlySeconds, heroine->getPosition()),
        engine::RemoveSelf::create()));
}

void takeLifeMark(MGirl& girl, MTrainSceneHooks& hooks) {
    engine::Node* lives = hooks.getLifeLayer();
    if (!lives) return;
    // Runs after loseLife, so the mark to clear is one above the lives left: with 2 left, "life03"
    // loses its child "03".
    int number = girl.getLife() + 1;
    char mark[16];
    char inner[16];
    std::snprintf(mark, sizeof mark, "life%02d", number);
    std::snprintf(inner, sizeof inner, "%02d", number);
    if (engine::Node* node = lives->getChildByName(mark)) node->removeChildByName(inner, true);
}

}  // namespace

void MTrainFrameStep::run(MGirl& girl, MTrainSceneHooks& hooks) {
    MPropsManager* manager = girl.getPropsManager();
    if (!manager) return;
    // Both endings may hold in the same frame, so finishGame is told about each separately.
    if (girl.getLife() <= 0 || manager->isFinished()) {
        hooks.stopFrameStep();
        hooks.finishGame(manager->isFinished(), girl.getLife() <= 0);
        return;
    }
    MProp* hit = findHit(girl, *manager);
    if (!hit) return;
    switch (hit->getSpriteType()) {
        case MProp::Coin:
            flyCoin(girl, hit);
            girl.addCoins(1);
            if (girl.isLevelUp()) {
                // Clearing the flag keeps the next coin from showing the same banner again.
                girl.setLevelUp(false);
                hooks.showLevelEffect(girl.getLevel() + 1);
            }
            break;
        case MProp::Magnet:
            girl.setHaloEnable(true);
            break;
        case MProp::Monster:
            // Within the safe time after a hit the monster passes through and may hit later.
            if (!ZXUtils::canClick(kSafeTimeKey, kSafeTimeMs)) return;
            girl.loseLife();
            girl.setMonsterEnable(true);
            takeLifeMark(girl, hooks);
            Common::sound.play("P005:life");
            break;
        case MProp::Smoke:
            girl.setSmokeEnable(true);
            break;
    }
    // Removal comes last because the effects above still read the item's picture and kind.
    manager->removeProp(hit->getTag());
}
