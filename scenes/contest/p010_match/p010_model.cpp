// A contestant of the match: her look and nodes, the score of each round, and how the
// round, the bar and the result show on her side.
#include "scenes/contest/p010_match/p010_model.h"

#include "engine/actions/actions.h"
#include "engine/actions/ease.h"
#include "engine/base/log.h"
#include "engine/particles/particle_system.h"
#include "engine/render/progress_actions.h"
#include "engine/render/progress_timer.h"
#include "engine/render/texture_cache.h"
#include "engine/text/label.h"
#include "game/m_utils.h"
#include "shell/common.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_layer.h"
#include "toolkit/nodes/zx_sprite.h"
#include "toolkit/skeleton/zx_skeleton_animation.h"
#include "toolkit/skeleton/zx_skeleton_data_cache.h"

namespace {

// Holds one contestant's look, nodes and running total, and plays her side of the match. Set-up
// stores the nodes, dresses a fresh skeleton, replaces the partner's placeholder and ends with
// inited, which records the resting places and hides what appears later. In a round, points are
// drawn from her look, added to the total, and shown by an icon and a rising bar; setIsWinner then
// closes her side. Rounds count from 1 and index the category list, whose order is therefore the
// order of play. Nodes may be absent, so the methods test them before use.
constexpr const char* kLogTag = "P010";
const engine::Size kNameBox(130, 40);

ZXBase* asBase(engine::Node* node) {
    return dynamic_cast<ZXBase*>(node);
}

bool isSet(const std::string& part) {
    return !part.empty();
}

}  // namespace

P010Model::Random P010Model::s_random;

// Every draw of the match made through here can be replaced by setting s_random; while it is empty
// the toolkit's generator is used.
long P010Model::randomInt(long n) {
    return s_random ? s_random(n) : ZXUtils::randomInt(n);
}

P010Model::P010Model() : _categories(std::begin(kCategories), std::end(kCategories)) {}

void P010Model::setModelJson(ZXLayerJson* layout) {
    _modelJson = layout;
    // Looked up here for the first time; setModelInfo must point it at the new skeleton when it
    // replaces this one.
    _model = layout ? layout->getSubSkeleton("model") : nullptr;
}
void P010Model::setScoreSprite(ZXSprite* sprite) {
    _scoreSprite = sprite;
}
void P010Model::setName(engine::Label* label) {
    _name = label;
}
void P010Model::setScore(engine::Label* label) {
    _score = label;
}
void P010Model::setWinnerLight(engine::Node* node) {
    _winnerLight = node;
}
void P010Model::setWinnerSprite(engine::Node* node) {
    _winnerSprite = node;
}
void P010Model::setMatchItemsLayer(ZXLayer* layer) {
    _matchItems = layer;
}
void P010Model::setProgressLayer(ZXLayer* layer) {
    _progressLayer = layer;
}
void P010Model::setProgress(engine::ProgressTimer* timer) {
    _progress = timer;
}
void P010Model::setCrownSprite(engine::Node* node) {
    _crown = node;
}

// ---- the look

void P010Model::setModelInfo(const ModelInfo& info) {
    // Stored before the early returns below: the name, the scores and the partner need the look
    // even when no skeleton can be dressed.
    _info = info;
    ZXLayerJson* layout = _modelJson.get();
    ZXSkeletonAnimation* old = layout ? layout->getSubSkeleton("model") : nullptr;
    if (!old) return;
    // Copied, not referenced, because the old node is replaced further down while the paths are
    // still needed.
    const std::string json = old->getSkeletonDataFile();
    const std::string atlas = old->getAtlasFile();
    if (json.empty()) {
        engine::log(engine::LogPriority::Warn, kLogTag, "set model info: the skeleton of %s has no file",
                    layout->getJsonFileName().c_str());
        return;
    }
    // A fresh node from the files: the other contestant, made from the same file, keeps
    // drawing from the entry she holds.
    ZXSkeletonDataCache::getInstance()->removeSkeletonData(json);
    std::string base = json;
    // Cuts the extension to build the texture keys: "a/girl.json" leads to "a/girl.png" and
    // "a/girl2.png". Another ending is left on.
    if (base.size() > 5 && base.compare(base.size() - 5, 5, ".json") == 0) base.resize(base.size() - 5);
    engine::TextureCache::getInstance().removeTextureForKey(base + ".png");
    engine::TextureCache::getInstance().removeTextureForKey(base + "2.png");
    ZXSkeletonAnimation* fresh = ZXSkeletonAnimation::createWithFile(json, atlas);
    if (!fresh) {
        engine::log(engine::LogPriority::Warn, kLogTag,
                    "set model info: cannot make %s, %s; she keeps her look", json.c_str(), atlas.c_str());
        // The old node is still in the layout, so the new look is at least put on it.
        MUtils::setDressInfo(old, _info);
        return;
    }
    // The new node is given both paths so that a later setModelInfo can read them back; with an
    // empty path it would stop early.
    fresh->setSkeletonDataFile(json);
    fresh->setAtlasFile(atlas);
    // Replaced under the same name, so later lookups of "model" find the new node.
    layout->replaceSubNode("model", fresh, true);
    if (ZXLayer* rect = layout->getSubLayer("modelRect")) rect->getProtectedNode()->removeAllChildren();
    // The earlier reference pointed at the replaced skeleton.
    _model = fresh;
    MUtils::setDressInfo(fresh, _info);
    fresh->setAnimation(0, "aniIdle", true);
}

void P010Model::setPartner(engine::Node* node) {
    // The placeholder counts as the partner until a real one is made, so each early return below
    // leaves it in place.
    _partner = node;
    if (!node) return;
    engine::Node* parent = node->getParent();
    if (auto* layer = dynamic_cast<ZXLayer*>(parent)) layer->getProtectedNode()->removeAllChildren();
    PartnerInfo* info =
        _info.partner >= 1 && _info.partner <= 4 ? MUtils::getPartnerInfo(_info.partner) : nullptr;
    if (!info || !parent) return;
    ZXSkeletonAnimation* boy =
        ZXSkeletonAnimation::createWithFile(info->skeleton + ".json", info->skeleton + ".atlas");
    if (!boy) return;
    // The new node takes the placeholder's name, and below its order and tag, so it is found and
    // drawn in the same place. Position and scale come from the partner's own data instead.
    boy->setName(node->getName());
    boy->setPosition(info->x, info->y);
    boy->setScale(info->scale);
    MUtils::playDefaultAnimation(boy, true);
    parent->addChild(boy, node->getLocalZOrder(), node->getTag());
    // Last use of the placeholder: removal may free it, so all that is copied from it is read
    // before this.
    node->removeFromParentAndCleanup(true);
    _partner = boy;
}

void P010Model::inited() {
    if (ZXSprite* card = _scoreSprite.get()) {
        card->saveCurrentPosition();
        // moveScore slides the card to and from this point, so it has to be read before the first
        // slide.
        _scorePosition = card->getPosition();
        card->setVisible(false);
    }
    if (engine::Label* name = _name.get()) {
        // The player is labelled by the key "npc:me", a rival by "npc:" and her name.
        name->setString(MUtils::getMessageByKey(_zazo ? std::string("npc:me") : "npc:" + _info.name));
        MUtils::setLabelLimit(name, kNameBox, false);
    }
    if (engine::Label* score = _score.get()) score->setString(std::to_string(_total));
    if (ZXLayer* items = _matchItems.get()) {
        items->saveCurrentPosition();
        for (const std::string& category : _categories) {
            engine::Node* icon = items->getChildByName(category);
            if (!icon) continue;
            if (ZXBase* base = asBase(icon)) {
                // showMatchItem grows the icon back to this saved scale, and updateProgress
                // measures the bar's target from the saved position.
                base->saveCurrentPosition();
                base->saveCurrentScale();
            }
            icon->setVisible(false);
        }
    }
    if (ZXLayer* progress = _progressLayer.get()) progress->saveCurrentPosition();
    setWinnerVisible(false);
    setCrownVisible(false);
}

// ---- the rounds

int P010Model::getMatchItemScore(int round) const {
    // A round outside the list scores 0 and makes no draw. Otherwise each call draws afresh, so a
    // caller should ask once per round and keep the result.
    if (round < 1 || round > static_cast<int>(_categories.size())) return 0;
    const std::string& category = _categories[round - 1];
    int points = 0;
    if (category == "special") {
        points = randomInt(10);
        // Each prop worn adds its own draw plus 60. With a first draw of 4 and two props drawing
        // 10 and 20 the round gives 4 + 70 + 80 = 154.
        for (const std::string* prop : {&_info.prop1, &_info.prop2, &_info.prop3})
            if (isSet(*prop)) points += randomInt(50) + 60;
    } else if (category == "shoe") {
        points = randomInt(50) + 50;
    } else if (category == "clothing") {
        points = randomInt(50) + 150;
        // A cloak adds to the clothing: draws of 30 and 5 give 180 + 45 = 225, or 180 without one.
        if (isSet(_info.cloak)) points += randomInt(20) + 40;
    } else if (category == "deco") {
        points = randomInt(10);
        // Each ornament adds a draw plus 40. A first draw of 7 with a tiara drawing 10 and a mask
        // drawing 0 gives 7 + 50 + 40 = 97.
        for (const std::string* part : {&_info.tiara, &_info.earrings, &_info.necklace, &_info.mask})
            if (isSet(*part)) points += randomInt(20) + 40;
    } else if (category == "hair") {
        // The same draw is worth 50 more with her own hairstyle: 20 gives 130 instead of 80.
        points = isSet(_info.diyHair) ? randomInt(50) + 110 : randomInt(50) + 60;
    }
    return points;
}

void P010Model::updateScore(int points) {
    // The label counts up from the old total, so it is kept before the sum. The total itself is
    // final at once, whatever the label still shows.
    int before = _total;
    _total += points;
    engine::log(engine::LogPriority::Debug, kLogTag, "---->[%s] get score [%d]", _info.name.c_str(), points);
    if (engine::Label* score = _score.get()) MUtils::setLabelByAni(score, before, _total);
}

// Gives null for a missing layer, a round outside the list or a missing icon; both callers test
// for it.
engine::Node* P010Model::getMatchItem(int round) const {
    ZXLayer* items = _matchItems.get();
    if (!items || round < 1 || round > static_cast<int>(_categories.size())) return nullptr;
    return items->getChildByName(_categories[round - 1]);
}

void P010Model::showMatchItem(int round) {
    engine::Node* icon = getMatchItem(round);
    ZXBase* base = asBase(icon);
    if (!icon || !base) return;
    float scale = base->getSavedScale();
    // Four of these steps are played, so with an effect time of 0.8 the pop takes 0.64 s.
    float step = _effectTime / 5;
    icon->setVisible(true);
    icon->setScale(0);
    // The factors apply to the saved scale, so the icon settles at its layout size. A saved scale
    // of 0.5 runs through 0.6, 0.45 and 0.55 back to 0.5.
    icon->runAction(engine::Sequence::create(
        engine::ScaleTo::create(step, 1.2f * scale), engine::ScaleTo::create(step, 0.9f * scale),
        engine::ScaleTo::create(step, 1.1f * scale), engine::ScaleTo::create(step, scale)));
    ZXUtils::playParticle(kIconParticle, icon->getParent(), kParticleZ, true, false,
                          base->getSavedPosition());
}

void P010Model::updateProgress(int round, bool behind) {
    engine::ProgressTimer* timer = _progress.get();
    engine::Node* icon = getMatchItem(round);
    ZXBase* base = asBase(icon);
    if (!timer || !icon || !base) return;
    const engine::Size& size = timer->getContentSize();
    // The height is the divisor of the percentage below.
    if (size.height <= 0) return;
    engine::Vec2 top = base->getSavedPosition();
    // The saved position is used because it does not depend on any running action; adding the
    // icon's height moves the target up from there.
    top.y += icon->getContentSize().height;
    engine::Vec2 target = MUtils::getPositionFromTo(top, timer, icon->getParent());
    // The target is now in the bar's own space. On a bar 400 high a target at 300 gives 75
    // percent; a contestant who is behind, with a draw of 4, loses 10 and stops at 65.
    float percent = target.y * 100 / size.height;
    if (behind) percent -= randomInt(10) + 6;
    if (percent > 100) percent = 100;
    timer->runAction(engine::ProgressTo::create(_effectTime, percent));

    auto* tip = dynamic_cast<engine::ParticleSystem*>(timer->getChildByName(kProgressParticle));
    if (!tip) {
        // The particle is made on the first raise and reused after that. It starts at the bar's
        // present fill, so it sits on the edge from the beginning.
        engine::Vec2 at(size.width / 2, timer->getPercentage() * 0.01f * size.height);
        tip = ZXUtils::playParticle(kProgressParticle, timer, kParticleZ, false, false, at);
        // Both contestants use the same sound, so it is started only when it is not already
        // playing.
        if (!Common::sound.isPlaying(kProgressSound)) Common::sound.play(kProgressSound);
    }
    if (!tip) return;
    engine::Vec2 to(size.width / 2, percent * 0.01f * size.height);
    bool last = round == static_cast<int>(_categories.size());
    engine::WeakRef<engine::ParticleSystem> weakTip(tip);
    // Takes the same time as the bar's own action, which keeps the particle at the rising edge.
    // After the last round it stops the sound and the emission.
    tip->runAction(engine::Sequence::create(engine::MoveTo::create(_effectTime, to),
                                            engine::CallFunc::create([last, weakTip] {
                                                if (!last) return;
                                                Common::sound.stop(kProgressSound);
                                                if (engine::ParticleSystem* p = weakTip.get())
                                                    p->stopSystem();
                                            })));
}

void P010Model::moveScore(bool in) {
    ZXSprite* card = _scoreSprite.get();
    if (!card) return;
    // An earlier slide still running would pull the card towards the other end.
    card->stopAllActions();
    engine::Vec2 away(_scorePosition.x, kOffStageY);
    if (in) {
        // Moved off the stage before it is shown, so that the card does not flash where it was
        // left.
        card->setPosition(away);
        card->setVisible(true);
        card->runAction(engine::MoveTo::create(_effectTime / 2, _scorePosition));
    } else {
        card->runAction(
            engine::Sequence::create(engine::MoveTo::create(_effectTime / 2, away), engine::Hide::create()));
    }
}

void P010Model::setIsWinner(bool winner) {
    // The last raise may not have reached its end yet, so the sound is stopped here too.
    Common::sound.stop(kProgressSound);
    setWinnerVisible(winner);
    setCrownVisible(winner);
    // The casts give the list a single element type. Both layers stay for one effect time and are
    // then hidden, for winner and loser alike.
    for (engine::Node* layer :
         {static_cast<engine::Node*>(_matchItems.get()), static_cast<engine::Node*>(_progressLayer.get())}) {
        if (layer)
            layer->runAction(
                engine::Sequence::create(engine::DelayTime::create(_effectTime), engine::Hide::create()));
    }
}

void P010Model::setWinnerVisible(bool visible) {
    engine::Node* light = _winnerLight.get();
    engine::Node* banner = _winnerSprite.get();
    if (!visible) {
        if (light) light->setVisible(false);
        if (banner) banner->setVisible(false);
        return;
    }
    if (light) light->setVisible(true);
    if (!banner) return;
    auto* sparkle = dynamic_cast<engine::ParticleSystem*>(banner->getChildByName(kWinnerParticle));
    if (sparkle) {
        // The sparkle is held back while the banner grows and is started anew at the end of the
        // growth.
        sparkle->stopSystem();
        sparkle->setVisible(false);
    }
    banner->setVisible(true);
    // Grows from nothing to scale 1 in half the effect time; the final scale is fixed, not taken
    // from the layout.
    banner->setScale(0);
    engine::WeakRef<engine::ParticleSystem> weakSparkle(sparkle);
    banner->runAction(
        engine::Sequence::create(engine::EaseBackOut::create(engine::ScaleTo::create(_effectTime / 2, 1)),
                                 engine::CallFunc::create([weakSparkle] {
                                     if (engine::ParticleSystem* p = weakSparkle.get()) {
                                         // Restarted before it is shown, so particles from an
                                         // earlier run do not appear.
                                         p->resetSystem();
                                         p->setVisible(true);
                                     }
                                 })));
}

void P010Model::setCrownVisible(bool visible) {
    // The crown is a child of the progress layer, so it goes out of sight with that layer when
    // setIsWinner hides it.
    if (engine::Node* crown = _crown.get()) crown->setVisible(visible);
}
