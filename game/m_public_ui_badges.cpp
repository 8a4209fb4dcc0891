// The bar set: level badge, gift ring and star bar, and their percentages.
#include <algorithm>
#include <cmath>

#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/particles/particle_system.h"
#include "engine/render/progress_actions.h"
#include "engine/render/progress_timer.h"
#include "engine/render/sprite.h"
#include "engine/scene/director.h"
#include "engine/text/label.h"
#include "game/m_public_ui.h"
#include "game/m_utils.h"
#include "shell/common.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_button.h"
#include "toolkit/nodes/zx_sprite.h"

namespace {

constexpr const char* kTag = "MPublicUI";
constexpr const char* kTipParticle = "particles/p001.plist";
constexpr const char* kGiftFullParticle = "particles/p009_001.plist";
constexpr const char* kStarBarParticle = "particles/prombar.plist";
constexpr const char* kStarParticle = "particles/star.plist";
constexpr float kRunTime = 0.1f;
constexpr int kOverlayZ = 1000;
constexpr int kParticleZ = 100;

// The point is in the node's own coordinates, where its children are placed, so it suits particles
// added to a timer.
engine::Vec2 centreOf(engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return engine::Vec2(size.width / 2, size.height / 2);
}

// Glides the ring or bar to percent over kRunTime, where setPercentage in the wiring makes it
// jump.
void runTo(engine::ProgressTimer* timer, float percent) {
    timer->runAction(engine::ProgressTo::create(kRunTime, percent));
}

// A random integer from low to high - 1.
float randomIn(int low, int high) {
    return static_cast<float>(low + ZXUtils::randomInt(high - low));
}

}  // namespace

// Turns a percentage into a point on a circle of kRingRadius, in the space of the badge's parent.
// Without a badge the circle lies round (0, 0) and the caller adds a centre of its own.
engine::Vec2 MPublicUI::ringPoint(engine::Node* badge, float percent) {
    // One percent is 3.6 degrees, and the -90 together with the negated sine starts the circle at
    // the top and runs it clockwise. 0 percent gives -90 degrees, the top; 25 gives 0 degrees, the
    // right edge; 50 gives 90 degrees, the bottom.
    float angle = ZXUtils::degreeToRadian(percent * 3.6f - 90);
    engine::Vec2 centre = badge ? badge->getPosition() : engine::Vec2();
    return centre + engine::Vec2(kRingRadius * std::cos(angle), -kRingRadius * std::sin(angle));
}

void MPublicUI::wireBadge(ZXBase* badge, int tag) {
    badge->noClickMoveEffect();
    if (auto* node = dynamic_cast<engine::Node*>(badge)) node->setTag(tag);
    badge->setOnClick([this](engine::Node* node, ZXTouchEvent* event) { onButtonClick(node, event); });
}

// Looks up the badges by their layout names and puts the current level, experience and stars on
// them without animation. It may run again: texts, percentages and handlers are set anew, while
// timers and the star bar's particles are made only while their fields are empty. A layout without
// the bar set changes nothing.
void MPublicUI::wireBarSet() {
    ZXLayer* bars = _layout->getSubLayer(kBarSet);
    if (!bars) return;
    bars->setVisible(true);
    _level = MUtils::getLevel();

    if (ZXSprite* level = _layout->getSubSprite("mprogress001")) {
        _levelBadge = level;
        wireBadge(level, UITagLevel);
        if (auto* text = dynamic_cast<engine::Label*>(level->getChildByName("level_text")))
            text->setString(std::to_string(_level));
    }
    // The cast drops the fraction, so 47.9 shows as 47.
    _levelPercent = static_cast<int>(MUtils::getLevelPer());
    // The timers replace their ring sprites on the first wiring; later wirings reuse them.
    if (!_levelTimer) _levelTimer = MUtils::createProgressBar(_layout.get(), "bar001", "O");
    if (_levelTimer) _levelTimer->setPercentage(static_cast<float>(_levelPercent));

    if (ZXSprite* gift = _layout->getSubSprite("mprogress002")) {
        _giftBadge = gift;
        wireBadge(gift, UITagGift);
    }
    // The gift ring starts empty on each wiring, since no stored value is read for it;
    // setGiftPercent has to fill it afterwards.
    _giftPercent = 0;
    if (!_giftTimer) _giftTimer = MUtils::createProgressBar(_layout.get(), "bar002", "O");
    if (_giftTimer) _giftTimer->setPercentage(0);

    if (ZXSprite* star = _layout->getSubSprite("starprogress")) {
        _starBar = star;
        star->setUserObject(star->getChildByName("star"));
        MUtils::setSpriteTouchRect(star);
        wireBadge(star, UITagStars);
    }
    // Ten stars fill the bar: 7 give 70. Nothing caps the value here, so 12 give 120, which is why
    // the test for a full bar below is >= 100 and not == 100.
    _starPercent = static_cast<int>(MUtils::getStar() * 100 / 10);
    if (!_starTimer) _starTimer = MUtils::createProgressBar(_layout.get(), "bar003", "LR");
    if (_starTimer) _starTimer->setPercentage(static_cast<float>(_starPercent));
    // The particles are created once and kept in _starFull; later wirings and flyStar only switch
    // them on or off. RELATIVE makes them follow the bar when it moves.
    if (engine::Node* star = _starBar.get(); star && !_starFull) {
        _starFull = ZXUtils::playParticle(kStarBarParticle, star, kParticleZ, false, true);
        if (_starFull) _starFull->setPositionType(engine::ParticleSystem::PositionType::RELATIVE);
    }
    // Stopping only ends the emission, so the system is hidden as well to take the particles
    // already in the air off the screen.
    if (_starFull) {
        bool full = _starPercent >= 100;
        if (full) {
            _starFull->resetSystem();
        } else {
            _starFull->stopSystem();
        }
        _starFull->setVisible(full);
    }
}

void MPublicUI::setGiftVisible(bool visible) {
    if (engine::Node* gift = _giftBadge.get()) gift->setVisible(visible);
}

void MPublicUI::setStarVisible(bool visible) {
    if (engine::Node* star = _starBar.get()) star->setVisible(visible);
}

// With add, value is a step on top of the present percentage; without it, value is the new
// percentage. The result is capped at 100 only from above, so 80 plus 30 gives 100. It is stored
// even when there is no timer to show it.
void MPublicUI::setGiftPercent(int value, bool add) {
    _giftPercent = std::min(100, add ? _giftPercent + value : value);
    engine::ProgressTimer* timer = _giftTimer.get();
    if (!timer) return;
    engine::Vec2 centre = centreOf(timer);
    // The tip particle is a child of the timer, so the ring point is taken round (0, 0) and moved
    // to the timer's centre.
    auto pointOf = [&](float percent) { return ringPoint(nullptr, percent) + centre; };
    if (engine::ParticleSystem* tip = ZXUtils::playParticle(kTipParticle, timer, kParticleZ, true, false)) {
        if (add) {
            // Taking the step off again gives the place the ring came from: at 40 with a step of
            // 20, the tip starts at 60 - 20 = 40 and travels to 60 while the ring fills.
            tip->setPosition(pointOf(static_cast<float>(_giftPercent - value)));
            tip->runAction(engine::MoveTo::create(kRunTime, pointOf(static_cast<float>(_giftPercent))));
        } else {
            tip->setPosition(pointOf(static_cast<float>(_giftPercent)));
        }
    }
    // The old percentage is not compared, so a call that lands on 100 again plays the effect
    // again.
    if (_giftPercent == 100) {
        if (engine::ParticleSystem* full =
                ZXUtils::playParticle(kGiftFullParticle, timer, kParticleZ, true, true))
            full->setPositionType(engine::ParticleSystem::PositionType::RELATIVE);
    }
    runTo(timer, static_cast<float>(_giftPercent));
}

// Takes the gift badge away, empties its ring and lifts the buttons by the room it leaves. A badge
// that is missing or already hidden ends the call, so a second call does not move the buttons
// again.
void MPublicUI::hideGift(bool animate) {
    engine::Node* gift = _giftBadge.get();
    if (!gift || !gift->isVisible()) return;
    gift->setVisible(false);
    setGiftPercent(0, false);
    // The content size leaves the scale out, hence the product: a badge 100 high at scale 0.5
    // lifts the buttons by 50 + 8 = 58.
    float rise = gift->getContentSize().height * gift->getScaleY() + 8;
    for (ZXButton* button : _buttonList) {
        // Measured from the saved position and not the present one, so a button caught in mid-move
        // still ends at the right height.
        engine::Vec2 target = button->getSavedPosition() + engine::Vec2(0, rise);
        if (animate) {
            button->runAction(engine::MoveTo::create(0.2f, target));
        } else {
            button->setPosition(target);
        }
    }
}

void MPublicUI::showGiftTips() {
    engine::Node* gift = _giftBadge.get();
    // Stopped first so that repeated calls do not pile one rotation on another.
    MUtils::stopActionRotateTip(gift);
    MUtils::runActionRotateTip(gift);
}

// Records the new percentage and sends a star to the bar; the bar itself moves only when that star
// lands in flyStar. An unchanged value does nothing, so repeated reports launch no further stars.
void MPublicUI::setStarPercent(int percent) {
    if (percent == _starPercent) return;
    _starPercent = percent;
    engine::log(engine::LogPriority::Debug, kTag, "----> %d", percent);
    engine::Node* bar = _starBar.get();
    if (bar && _starTimer && bar->getChildByName("star")) flyStar();
}

// Pops up a copy of the bar's star near the middle of the window, flies it to the original and
// fills the bar on landing. It reads _starBar without a check, so the caller must have made sure
// of the bar first, as setStarPercent does.
void MPublicUI::flyStar() {
    auto* barStar = dynamic_cast<engine::Sprite*>(_starBar->getChildByName("star"));
    engine::Sprite* star = barStar ? engine::Sprite::createWithTexture(barStar->getTexture()) : nullptr;
    if (!star) return;
    // A position counts in the space of the node's parent, so it goes through the parent to world
    // space and from there into this node, which holds the flying star.
    engine::Vec2 home = convertToNodeSpace(barStar->getParent()->convertToWorldSpace(barStar->getPosition()));
    addChild(star, kOverlayZ);
    engine::Size window = engine::Director::getInstance()->getWinSize();
    engine::Vec2 start = convertToNodeSpace(engine::Vec2(window.width / 2, window.height / 2)) +
                         engine::Vec2(randomIn(-100, 100), randomIn(-100, 100));
    star->setPosition(start);
    star->setScale(0);
    star->setOpacity(255);
    star->setVisible(false);
    // The first control point lies right of the start and the second is scattered round the goal,
    // so flights curve differently but end exactly at home.
    engine::BezierConfig path{start + engine::Vec2(randomIn(50, 100), randomIn(-50, 50)),
                              home + engine::Vec2(randomIn(-100, 100), randomIn(-50, 50)), home};
    engine::WeakRef<MPublicUI> self(this);
    // Copied at launch, so the landing fills the bar to the value this star was sent for, even
    // when _starPercent has changed during the flight.
    int percent = _starPercent;
    float endScale = barStar->getScale();
    // The star pops up for 0.3 seconds and flies for 0.5, so the bar starts to move about 0.8
    // seconds after the call. The star then shrinks or grows to the size of the bar's own star,
    // fades and removes itself.
    star->runAction(engine::Sequence::create(
        engine::Show::create(), engine::EaseBackOut::create(engine::ScaleTo::create(0.3f, 1)),
        engine::CallFunc::create([] { Common::sound.play("Common:star"); }),
        engine::BezierTo::create(0.5f, path), engine::CallFunc::create([self, percent] {
            MPublicUI* bar = self.get();
            if (!bar || !bar->_starTimer) return;
            runTo(bar->_starTimer.get(), static_cast<float>(percent));
            if (engine::Node* owner = bar->_starBar.get())
                if (engine::Node* own = owner->getChildByName("star"))
                    ZXUtils::playParticle(kStarParticle, own, kParticleZ, true, true);
            // The particles of a full bar wait for the landing, so they do not give the result
            // away while the star is still flying.
            if (percent >= 100 && bar->_starFull) {
                bar->_starFull->setVisible(true);
                bar->_starFull->resetSystem();
            }
        }),
        engine::Spawn::create(engine::FadeOut::create(0.2f), engine::ScaleTo::create(0.3f, endScale)),
        engine::RemoveSelf::create()));
}

// Here animate means a level-up run, not whether anything moves. From 80 to 30 without it, the
// ring goes straight from 80 to 30; with it, the ring fills from 80 to 100, starts again at 0 and
// rises to 30, while the level text is renewed.
void MPublicUI::setLevelPercent(int percent, bool animate) {
    int old = _levelPercent;
    _levelPercent = percent;
    engine::ProgressTimer* timer = _levelTimer.get();
    if (!timer) return;
    engine::Vec2 centre = centreOf(timer);
    auto pointOf = [&](float p) { return ringPoint(nullptr, p) + centre; };
    engine::ParticleSystem* tip = ZXUtils::playParticle(kTipParticle, timer, kParticleZ, true, false);
    if (tip) tip->setPosition(pointOf(static_cast<float>(old)));
    if (!animate) {
        if (tip) tip->runAction(engine::MoveTo::create(kRunTime, pointOf(static_cast<float>(percent))));
        runTo(timer, static_cast<float>(percent));
        return;
    }
    // Point 0 is also point 100, the top of the ring. The tip's two legs last kRunTime each, like
    // the two legs of the ring below, so both pass the top together.
    if (tip)
        tip->runAction(
            engine::Sequence::create(engine::MoveTo::create(kRunTime, pointOf(0)),
                                     engine::MoveTo::create(kRunTime, pointOf(static_cast<float>(percent)))));
    if (engine::Node* badge = _levelBadge.get()) {
        if (auto* text = dynamic_cast<engine::Label*>(badge->getChildByName("level_text"))) {
            // The scale is read before the pulse so that the text returns to its own size. The new
            // number goes in at the peak, between growing and shrinking.
            float scale = text->getScale();
            int level = MUtils::getLevel();
            _level = level;
            text->runAction(engine::Sequence::create(
                engine::ScaleTo::create(kRunTime, scale * 1.2f),
                engine::CallFunc::create([text, level] { text->setString(std::to_string(level)); }),
                engine::ScaleTo::create(kRunTime, scale)));
        }
    }
    // The second leg names its start of 0; continuing from 100 would run the ring backwards to
    // percent.
    timer->runAction(
        engine::Sequence::create(engine::ProgressTo::create(kRunTime, 100),
                                 engine::ProgressFromTo::create(kRunTime, 0, static_cast<float>(percent))));
}

// Brings badge and ring in line with the stored level at once, without the runs and particles of
// setLevelPercent.
void MPublicUI::refreshLevel() {
    _level = MUtils::getLevel();
    if (engine::Node* badge = _levelBadge.get())
        if (auto* text = dynamic_cast<engine::Label*>(badge->getChildByName("level_text")))
            text->setString(std::to_string(_level));
    _levelPercent = static_cast<int>(MUtils::getLevelPer());
    if (_levelTimer) _levelTimer->setPercentage(static_cast<float>(_levelPercent));
}
