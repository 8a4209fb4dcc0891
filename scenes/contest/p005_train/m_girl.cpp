/*
 * Keeps one run's coins and lives and turns them into effects on the layout's nodes. In addCoins
 * the new total goes through stageForCoins, whose result sets the props manager's acceleration,
 * moves the bar and, on a change of level, records the reward and shows a star. The halo, smoke
 * and monster switches show their nodes, then arrange their own switching off through an action or
 * timeline callback. Those callbacks capture this, so the object must outlive the actions. The
 * nodes are set from outside beforehand, and a missing one skips the work that needs it.
 */
#include "scenes/contest/p005_train/m_girl.h"

#include <cstdio>

#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/particles/particle_system.h"
#include "engine/render/progress_actions.h"
#include "engine/render/progress_timer.h"
#include "engine/text/label.h"
#include "scenes/contest/p005_train/m_props_manager.h"
#include "shell/build_switches.h"
#include "shell/common.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_action_timeline.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_sprite.h"

namespace {

constexpr const char* kTag = "MGirl";

// From `from` coins on: the acceleration, the level, and the bar from baseRate rising by
// span over `width` coins.
struct CoinRange {
    int from;
    float acceleration;
    int level;
    float baseRate;
    float span;
    float width;
};

// Rows must stay in ascending order of `from`. Each row's bar ends where the next begins (0 + 30 =
// 30, 30 + 30 = 60, 60 + 25 = 85, 85 + 15 = 100), so the bar does not jump between rows. The last
// row has span 0 to hold the bar at 100, and width 1 to keep the division defined. It repeats
// level 3, so reaching 300 coins raises the acceleration without a new star.
const CoinRange kCoinRanges[] = {
    {0, 1.0f, 0, 0, 30, 50},     {50, 1.5f, 1, 30, 30, 50}, {100, 2.0f, 2, 60, 25, 50},
    {150, 3.0f, 3, 85, 15, 150}, {300, 4.0f, 3, 100, 0, 1},
};

struct LevelRow {
    int level;
    int reward;
    float rate;
};

// Above level 0, the rates equal the baseRate of the kCoinRanges row where the level begins;
// change both together, or the stars no longer sit where the level changes.
const LevelRow kLevels[] = {{0, 0, 0}, {1, 10, 30}, {2, 20, 60}, {3, 50, 85}};

// Works in the bar's own coordinates, for children of the bar: on a bar 40 by 200, rate 60 gives
// (20, 120).
engine::Vec2 barPoint(engine::ProgressTimer* bar, float rate) {
    const engine::Size& size = bar->getContentSize();
    return engine::Vec2(size.width / 2, size.height * rate / 100);
}

}  // namespace

MGirl::CoinStage MGirl::stageForCoins(int coins) {
    const CoinRange* range = &kCoinRanges[0];
    // The last row reached wins. For 75 coins that is the row from 50, and the rate is 30 + 30 *
    // 25 / 50 = 45.
    for (const auto& candidate : kCoinRanges)
        if (coins >= candidate.from) range = &candidate;
    float rate = range->baseRate + range->span * static_cast<float>(coins - range->from) / range->width;
    return {range->acceleration, range->level, rate};
}

int MGirl::rewardForLevel(int level) {
    for (const auto& row : kLevels)
        if (row.level == level) return row.reward;
    return 0;
}

float MGirl::rateForLevel(int level) {
    for (const auto& row : kLevels)
        if (row.level == level) return row.rate;
    return 0;
}

void MGirl::addCoins(int count) {
    Common::sound.play("P005:coin");
    if (_sprite && _sprite->getParent()) {
        if (engine::ParticleSystem* particles = ZXUtils::playParticle(
                kCoinParticle, _sprite->getParent(), 100, true, false, _sprite->getPosition()))
            particles->setPositionType(engine::ParticleSystem::PositionType::RELATIVE);
    }
    _coins += count;
    CoinStage stage = stageForCoins(_coins);
    if (_manager) _manager->setAcceleration(stage.acceleration);

    if (_rateBar) {
        _rateBar->runAction(engine::ProgressTo::create(0.1f, stage.rate));
        // The marker is looked up by name so that later coins can move the same particle; when
        // none is found, one is started at the foot of the bar.
        engine::Node* marker = _rateBar->getChildByName(kProgressParticle);
        if (!marker)
            marker =
                ZXUtils::playParticle(kProgressParticle, _rateBar, 100, true, false, barPoint(_rateBar, 0));
        if (marker) marker->runAction(engine::MoveTo::create(0.1f, barPoint(_rateBar, stage.rate)));
    }

    // One call can skip a level: going from 40 to 120 coins leads straight to level 2, with one
    // star and a reward of 20, as the reward is replaced and not summed. _levelUp then stays set
    // until setLevelUp clears it.
    if (stage.level != _level) {
        _level = stage.level;
        _levelUp = true;
        _rewardNumber = rewardForLevel(_level);
        showLevelStar(_level);
    }

    if (M_DEBUG && _rateBar) {
        auto* label = dynamic_cast<engine::Label*>(_rateBar->getChildByName("show"));
        if (!label) {
            label = engine::Label::create();
            _rateBar->addChild(label, 100, "show");
        }
        char text[32];
        std::snprintf(text, sizeof text, "[%.2f]", stage.rate);
        label->setString(text);
    }
}

void MGirl::showLevelStar(int level) {
    if (!_rateBar) return;
    engine::Vec2 at = barPoint(_rateBar, rateForLevel(level));
    if (ZXSprite* star = ZXSprite::create(kStarFile)) {
        star->setPosition(at);
        star->setScale(0);
        _rateBar->addChild(star, 100);
        star->runAction(
            engine::Spawn::create(engine::ScaleTo::create(0.5f, 0.5f), engine::RotateBy::create(0.5f, 720)));
    }
    ZXUtils::playParticle(kStarParticle, _rateBar, 100, true, false, at);
    Common::sound.play("Common:getfree");
}

void MGirl::initRateBar() {
    if (!_rateBar) return;
    for (int i = 1; i <= 3; ++i) {
        std::string name = "star" + std::to_string(i);
        // Stars are looked up by name first, so a repeated call resets those already there and
        // adds no duplicates.
        auto* star = dynamic_cast<ZXSprite*>(_rateBar->getChildByName(name));
        if (!star) {
            star = ZXSprite::create(kStarFile);
            if (!star) continue;
            _rateBar->addChild(star, 100, name);
        }
        star->setPosition(barPoint(_rateBar, rateForLevel(i)));
        star->setScale(0.5f);
        star->setGrayEnabled(true, true);
    }
}

void MGirl::loseLife() {
    _life -= 1;
    if (_sprite) {
        if (_life <= 0) {
            _sprite->runAction(
                engine::Sequence::create(engine::FadeOut::create(0.5f), engine::Hide::create()));
        } else {
            _sprite->runAction(engine::Blink::create(0.5f, 2));
        }
    }
    if (_life <= 0) engine::log(engine::LogPriority::Debug, kTag, "game over : life = 0");
    setHaloEnable(false);
}

void MGirl::setHaloEnable(bool on) {
    if (!_halo) return;
    if (_manager) _manager->setMagnetActive(on);
    if (on) {
        if (_halo->isVisible()) return;
        _halo->setVisible(true);
        Common::sound.play("P005:magnet");
        ZXUtils::playParticle(kHaloParticle, _halo, 0, true, true);
        _halo->stopAllActions();
        _halo->runActionDelay(kHaloSeconds, [this] { setHaloEnable(false); });
    } else {
        if (auto* particles = dynamic_cast<engine::ParticleSystem*>(_halo->getChildByName(kHaloParticle)))
            particles->stopSystem();
        // Drops the pending countdown, which could otherwise cut short a halo switched on later.
        _halo->stopAllActions();
        _halo->setVisible(false);
        Common::sound.stop("P005:magnet");
    }
}

void MGirl::setSmokeEnable(bool on) {
    if (!_smoke) return;
    if (_manager) _manager->setSmokeActive(on);
    if (on) {
        if (_smoke->isVisible()) return;
        _smoke->setVisible(true);
        _smoke->stopAllActions();
        if (!_layout) return;
        Common::sound.play("P005:cloud_move");
        _layout->stopAllAnimation();
        ZXActionTimeline* in = _layout->playAnimationFramesOnly("aniSmokeIn");
        if (!in) return;
        // The smoke ends in a chain: the last frame of aniSmokeIn, a hold of kSmokeHoldSeconds,
        // aniSmokeOut, and its last frame switches the smoke off. The hold is an action on _smoke,
        // so the stopAllActions of an early switch-off cancels it and what would follow.
        in->setLastFrameCallback([this] {
            _smoke->runAction(engine::Sequence::create(
                engine::DelayTime::create(kSmokeHoldSeconds), engine::CallFunc::create([this] {
                    Common::sound.play("P005:cloud_move");
                    ZXActionTimeline* out = _layout->playAnimationFramesOnly("aniSmokeOut");
                    if (!out) return;
                    out->setLastFrameCallback([this] {
                        // Switched off from the smoke's own action, not from inside the timeline
                        // that is ending.
                        _smoke->runAction(engine::CallFunc::create([this] { setSmokeEnable(false); }));
                    });
                })));
        });
    } else {
        if (_layout) _layout->stopAllAnimation();
        _smoke->stopAllActions();
        _smoke->setVisible(false);
        Common::sound.stop("P005:smoke");
    }
}

void MGirl::setMonsterEnable(bool on) {
    if (!_monster01 || !_monster02) return;
    // A zero saved position means not saved yet. The rest places are taken before the first
    // movement, because on a later call the monsters may be halfway along a move and their current
    // positions would be the wrong ones to return to.
    for (ZXSprite* monster : {_monster01, _monster02})
        if (monster->getSavedPosition().isZero()) monster->setSavedPosition(monster->getPosition());
    engine::Vec2 first = _monster01->getSavedPosition();
    engine::Vec2 second = _monster02->getSavedPosition();
    if (on) {
        float duration = _layout ? _layout->getAnimationDuration("aniMonster") : 0;
        if (duration <= 0) duration = kMonsterFallbackSeconds;
        _monster01->stopAllActions();
        _monster02->stopAllActions();
        _monster01->setVisible(true);
        _monster02->setVisible(true);
        // Each monster moves to the other's place and jumps back to its own, so the two keep
        // crossing.
        _monster01->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::Place::create(first), engine::MoveTo::create(duration, second))));
        _monster02->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::Place::create(second), engine::MoveTo::create(duration, first))));
        if (_sprite) {
            Common::sound.play("P005:monster");
            if (engine::ParticleSystem* particles = ZXUtils::playParticle(
                    kMonsterParticle, _sprite->getParent(), 100, true, false, (first + second) / 2))
                particles->setPositionType(engine::ParticleSystem::PositionType::RELATIVE);
            _sprite->runActionDelay(kMonsterSeconds, [this] { setMonsterEnable(false); });
        }
    } else {
        for (ZXSprite* monster : {_monster01, _monster02}) {
            monster->stopAllActions();
            monster->setPosition(monster->getSavedPosition());
            monster->setVisible(false);
        }
        Common::sound.stop("P005:monster");
    }
}

void MGirl::pause() {
    // The casts give the braced list a single element type, without which the loop could not
    // deduce it. The effects' countdowns are actions on these nodes, so they are held as well; the
    // rate bar is not in the list.
    for (engine::Node* node : {static_cast<engine::Node*>(_smoke), static_cast<engine::Node*>(_layout),
                               static_cast<engine::Node*>(_monster01), static_cast<engine::Node*>(_monster02),
                               static_cast<engine::Node*>(_halo), static_cast<engine::Node*>(_sprite)})
        if (node) node->pause();
}

void MGirl::resume() {
    for (engine::Node* node : {static_cast<engine::Node*>(_smoke), static_cast<engine::Node*>(_layout),
                               static_cast<engine::Node*>(_monster01), static_cast<engine::Node*>(_monster02),
                               static_cast<engine::Node*>(_halo), static_cast<engine::Node*>(_sprite)})
        if (node) node->resume();
}
