// The contestants: each walks in from the left in a new rival's look with a new partner,
// is voted on, and walks off to the right before the next one comes.
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/director.h"
#include "game/m_public_ui.h"
#include "game/m_utils.h"
#include "scenes/contest/p009_voting/p009.h"
#include "shell/common.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_layer.h"
#include "toolkit/skeleton/zx_skeleton_animation.h"

namespace {

// Moves the contestants on and off with one action sequence per moveModel call. A single model
// node plays all of them: it walks off to the right, is hidden, put back on the left, dressed anew
// and walked in, with voting off until it stands still. The first call comes from startVoting and
// the later ones from onVoteClick. The call after the last contestant ends in finishVoting instead
// of a new entrance.
const char* const kTag = "P009";

}  // namespace

void P009::initModel() {
    ZXLayerJson* layout = getSceneJson();
    ZXLayerJson* model = layout->getSubLayerJson("model");
    // Without the model _model stays empty, and moveModel then goes straight to the match.
    if (!model) return;
    _model = model;
    if (ZXSkeletonAnimation* skeleton = model->getSubSkeleton("model"))
        skeleton->playAnimation("aniIdle", true);
    // This saved place is the home to which moveModel returns, so it has to be taken before the
    // first walk.
    model->saveCurrentPosition();
    model->setVisible(false);
    if (ZXLayer* rect = model->getSubLayer("modelRect")) rect->getProtectedNode()->removeAllChildren();

    ZXLayer* partner = layout->getSubLayer("partner");
    if (!partner) return;
    _partner = partner;
    partner->saveCurrentPosition();
    partner->setVisible(false);
    partner->getProtectedNode()->removeAllChildren();
    // Just the model gets walking actions; the partner keeps the layout's distance from her as she
    // moves. Visibility is not covered by this, hence the separate partnerVisible steps.
    partner->followNode(model, partner->getPosition() - model->getPosition());
}

void P009::moveModel() {
    ZXLayerJson* model = _model.get();
    if (!model) {
        finishVoting();
        return;
    }
    // Raised before the steps are chosen: 1 gives an entrance alone, 2 to 5 a walk off and an
    // entrance, and 6 a walk off and the match.
    ++_modelCount;
    const float width = engine::Director::getInstance()->getVisibleSize().width;
    const engine::Vec2 home = model->getSavedPosition();
    // One full visible width to either side. With a width of 1000 and home at x 400 she leaves
    // towards 1400 and the next one starts from -600.
    const engine::Vec2 offStage(width, 0);
    engine::WeakRef<P009> self(this);
    // Wraps a member function as an action step that does nothing if the scene has gone by then.
    auto call = [self](void (P009::*step)()) {
        return engine::CallFunc::create([self, step] {
            if (P009* scene = self.get()) (scene->*step)();
        });
    };
    auto voting = [self](bool on) {
        return engine::CallFunc::create([self, on] {
            if (P009* scene = self.get()) scene->enableVoting(on);
        });
    };
    auto partnerVisible = [self](bool visible) {
        return engine::CallFunc::create([self, visible] {
            P009* scene = self.get();
            if (engine::Node* partner = scene ? scene->getPartner() : nullptr) partner->setVisible(visible);
        });
    };

    std::vector<engine::FiniteTimeAction*> steps{voting(false)};
    if (_modelCount > 1) {
        steps.push_back(call(&P009::playMoveSound));
        steps.push_back(engine::MoveTo::create(kWalkSeconds, home + offStage));
        // Hidden before the jump to the left side, which would otherwise be seen.
        steps.push_back(engine::Hide::create());
        steps.push_back(partnerVisible(false));
    }
    if (_modelCount <= kContestants) {
        steps.push_back(engine::Place::create(home - offStage));
        // The look changes while she is still hidden and off stage, so the swap does not show.
        steps.push_back(call(&P009::changeModelDress));
        steps.push_back(engine::Show::create());
        steps.push_back(partnerVisible(true));
        steps.push_back(call(&P009::playMoveSound));
        steps.push_back(engine::MoveTo::create(kWalkSeconds, home));
        // Comes after the walk has finished, so the buttons open when she has reached her place.
        steps.push_back(voting(true));
    } else {
        steps.push_back(engine::CallFunc::create([self] {
            P009* scene = self.get();
            if (!scene) return;
            // Skip leads to the same match, so it is taken away before the scene is left.
            if (MPublicUI* bar = scene->getPublicUI()) bar->setButtonVisible(MPublicUI::UITagSkip, false);
            scene->finishVoting();
        }));
    }
    model->runAction(engine::Sequence::create(steps));
}

void P009::changeModelDress() {
    engine::TextureCache::getInstance().removeUnusedTextures();
    ModelInfo& last = getLastModelInfo();
    // The new look starts as a copy, so getANPCData can compare it with the unchanged last one.
    // last is a reference to the shared record and is written once the choice is made.
    ModelInfo look = last;
    MUtils::getANPCData(look, last);
    ZXLayerJson* model = _model.get();
    if (ZXSkeletonAnimation* skeleton = model ? model->getSubSkeleton("model") : nullptr)
        MUtils::setDressInfo(skeleton, look);
    last = look;

    const PartnerInfo* partner = MUtils::getPartnerInfo(look.partner);
    ZXLayerJson* layout = getSceneJson();
    engine::Node* placeholder = layout->getSubNode("boy");
    // By now the dress has changed and the look is stored; without a partner record or placeholder
    // the partner alone stays as it was.
    if (!partner || !placeholder) {
        engine::log(engine::LogPriority::Debug, kTag, "changeModelDress: no partner %d to show",
                    look.partner);
        return;
    }
    ZXSkeletonAnimation* boy = ZXSkeletonAnimation::createWithFile(partner->skeleton);
    if (!boy) return;
    // The replacement keeps the placeholder's place among its siblings (z order and tag).
    layout->replaceSubNode("boy", boy, false);
    // Set after the swap, so the record's place and size are the ones that stand, whatever the
    // swap carried over.
    boy->setPosition(partner->x, partner->y);
    boy->setScale(partner->scale);
    MUtils::playDefaultAnimation(boy, true);
}

void P009::playMoveSound() {
    Common::sound.play("P010:movein");
}
