// Node animations with fixed action tags, the sliding tool menus and the tip hand.
//
// "Saved" values are those of the node's ZXBase face; a plain node uses its own values
// (its scale, or 1 where the face would give the saved scale).
#include <cmath>
#include <memory>

#include "engine/actions/delay_time.h"
#include "engine/actions/fade.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/move.h"
#include "engine/actions/repeat.h"
#include "engine/actions/rotate.h"
#include "engine/actions/scale.h"
#include "engine/actions/sequence.h"
#include "engine/actions/spawn.h"
#include "engine/render/sprite.h"
#include "game/m_utils.h"
#include "shell/common.h"
#include "toolkit/nodes/zx_base.h"

namespace {

// Travel time is distance divided by this, so the hand moves equally fast over short and long
// paths: 250 points take 0.5 s.
constexpr float kHandSpeed = 500;  // points per second
// Used twice: as the wait before the hand first appears and as the rest between later rounds.
constexpr float kHandWait = 4;
constexpr int kHandZ = 9999;

float savedRotation(engine::Node* node) {
    // A null result marks a plain node here and in the helpers below.
    ZXBase* face = ZXBase::convertToZXBase(node);
    return face ? face->getSavedRotation() : node->getRotation();
}
engine::Vec2 savedScale(engine::Node* node) {
    ZXBase* face = ZXBase::convertToZXBase(node);
    return face ? engine::Vec2(face->getSavedScaleX(), face->getSavedScaleY()) : engine::Vec2(1, 1);
}
engine::Vec2 savedPosition(engine::Node* node) {
    ZXBase* face = ZXBase::convertToZXBase(node);
    return face ? face->getSavedPosition() : node->getPosition();
}

// Returns the same action, so tagging can sit inside the runAction call. The stop methods find a
// running animation by this tag alone.
engine::Action* tagged(engine::Action* action, int tag) {
    action->setTag(tag);
    return action;
}

// A saved position of exactly (0, 0) was never saved: the node's place is taken first.
void takeSavedPosition(engine::Node* node) {
    ZXBase* face = ZXBase::convertToZXBase(node);
    if (!face) return;
    if (face->getSavedPosition() == engine::Vec2(0, 0)) face->saveCurrentPosition();
    // Snapping back first means a slide cut off halfway does not become the new home of a face.
    node->setPosition(face->getSavedPosition());
}

}  // namespace

// Swings the node around its saved rotation, widely and then less so, and rests for half a second.
// Eight turns of 0.1 s plus the rest make a 1.3 s cycle.
void MUtils::runActionRotateTip(engine::Node* node) {
    if (!node) return;
    float base = savedRotation(node);
    // Offsets from the base, not from the previous step. With a base of 30 the targets are 15, 30,
    // 45, 30, 20, 30, 40, 30, so repeated cycles cannot drift.
    const float angles[] = {-15, 0, 15, 0, -10, 0, 10, 0};
    std::vector<engine::FiniteTimeAction*> steps;
    for (float angle : angles)
        steps.push_back(engine::RotateTo::create(0.1f, base + angle));
    steps.push_back(engine::DelayTime::create(0.5f));
    node->runAction(tagged(engine::RepeatForever::create(engine::Sequence::create(steps)), kRotateTipTag));
}

void MUtils::stopActionRotateTip(engine::Node* node) {
    // Without a running swing the rotation is left alone, so an angle set elsewhere survives this
    // call.
    if (!node || !node->getActionByTag(kRotateTipTag)) return;
    node->stopActionByTag(kRotateTipTag);
    node->setRotation(savedRotation(node));
}

void MUtils::runActionBreathing(engine::Node* node, float duration, float factor) {
    if (!node) return;
    // For a face the saved scale is used rather than the current one, so a restart in mid-breath
    // does not build on a swollen size.
    engine::Vec2 saved = savedScale(node);
    // A full breath lasts twice the duration. A saved scale of (2, 1) with factor 1.1 grows to
    // (2.2, 1.1) and returns to (2, 1).
    auto* breath =
        engine::Sequence::create(engine::ScaleTo::create(duration, saved.x * factor, saved.y * factor),
                                 engine::ScaleTo::create(duration, saved.x, saved.y));
    node->runAction(tagged(engine::RepeatForever::create(breath), kBreathingTag));
}

void MUtils::stopActionBreathing(engine::Node* node) {
    if (!node) return;
    node->stopActionByTag(kBreathingTag);
    // Stopping freezes the node at whatever size it had reached, so the scale is put back by hand.
    // This happens even if no breathing was running, and a plain node ends at 1.
    engine::Vec2 saved = savedScale(node);
    node->setScaleX(saved.x);
    node->setScaleY(saved.y);
}

void MUtils::runActionQBreathing(engine::Node* node, bool loop) {
    if (!node) return;
    engine::Vec2 saved = savedScale(node);
    // The axes take turns: x stretches by 5% while y settles, then the reverse. From a scale of 1
    // the targets are (1.05, 1) and (1, 1.05).
    auto* breath = engine::Sequence::create(engine::ScaleTo::create(1, saved.x * 1.05f, saved.y),
                                            engine::ScaleTo::create(1, saved.x, saved.y * 1.05f));
    engine::Action* action =
        loop ? static_cast<engine::Action*>(engine::RepeatForever::create(breath)) : breath;
    node->runAction(tagged(action, kQBreathingTag));
}

void MUtils::stopActionQBreathing(engine::Node* node) {
    if (!node) return;
    node->stopActionByTag(kQBreathingTag);
    engine::Vec2 saved = savedScale(node);
    node->setScaleX(saved.x);
    node->setScaleY(saved.y);
}

void MUtils::runActionQScale(engine::Node* node, float scale, bool loop) {
    if (!node) return;
    // Zero or a negative scale asks for the saved x scale as the resting size.
    if (scale <= 0) scale = savedScale(node).x;
    // Each swell is smaller than the last and is followed by a return to rest. A scale of 0.8
    // gives 0.96, 0.8, 0.88, 0.8, 0.84, 0.8. The two arrays are read in step and must stay the
    // same length.
    const float factors[] = {1.2f, 1.0f, 1.1f, 1.0f, 1.05f, 1.0f};
    const float times[] = {0.07f, 0.1f, 0.08f, 0.1f, 0.09f, 0.1f};
    std::vector<engine::FiniteTimeAction*> steps;
    for (int i = 0; i < 6; ++i)
        steps.push_back(engine::ScaleTo::create(times[i], factors[i] * scale));
    steps.push_back(engine::DelayTime::create(0.5f));
    engine::ActionInterval* bounce = engine::Sequence::create(steps);
    node->runAction(loop ? static_cast<engine::Action*>(engine::RepeatForever::create(bounce)) : bounce);
}

void MUtils::runActionJump(engine::Node* node, int times, float pause) {
    if (!node) return;
    // The hops are relative moves, so they start from the saved place; otherwise a call during a
    // hop would lift the whole series.
    node->setPosition(savedPosition(node));
    engine::Node* shadow = node->getChildByName("shadow");
    // Captures by reference, which works because it is called only before this method returns. The
    // callbacks inside run later and therefore copy the shadow pointer.
    auto hop = [&]() -> engine::ActionInterval* {
        std::vector<engine::FiniteTimeAction*> steps;
        // The shadow is hidden in the air only for a counted series; an endless one leaves it as
        // it is.
        if (shadow && times != -1)
            steps.push_back(engine::CallFunc::create([shadow] { shadow->setVisible(false); }));
        steps.push_back(engine::MoveBy::create(0.2f, engine::Vec2(0, 20)));
        steps.push_back(engine::MoveBy::create(0.2f, engine::Vec2(0, -20)));
        if (shadow && times != -1)
            steps.push_back(engine::CallFunc::create([shadow] { shadow->setVisible(true); }));
        steps.push_back(engine::DelayTime::create(pause));
        return engine::Sequence::create(steps);
    };
    // -1 means endless. Zero and other negative counts start no hop, though the node has already
    // been moved to its saved place.
    if (times == -1) {
        node->runAction(engine::RepeatForever::create(hop()));
    } else if (times > 0) {
        node->runAction(engine::Repeat::create(hop(), static_cast<unsigned>(times)));
    }
}

void MUtils::runActionFalling(engine::Node* node) {
    if (!node) return;
    engine::Node* faller = node;
    if (ZXBase* face = ZXBase::convertToZXBase(node)) {
        engine::Node* parent = node->getParent();
        ZXBase* copy = face->clone(false, true);
        auto* copyNode = copy ? dynamic_cast<engine::Node*>(copy) : nullptr;
        // The copy takes over only when there is a parent to hold it and the clone is a node;
        // otherwise the original falls itself.
        if (parent && copyNode) {
            copyNode->setPosition(node->getPosition());
            parent->addChild(copyNode, node->getLocalZOrder());
            // This may free the node, so its position and z order are read beforehand and only the
            // faller is used afterwards.
            node->removeFromParent();
            faller = copyNode;
        }
    }
    // Rises 30, then drops 100 while fading, ending 70 below the start after 0.7 s. The last step
    // takes the faller out of its parent.
    faller->runAction(
        engine::Sequence::create(engine::MoveBy::create(0.2f, engine::Vec2(0, 30)),
                                 engine::Spawn::create(engine::MoveBy::create(0.5f, engine::Vec2(0, -100)),
                                                       engine::FadeOut::create(0.5f)),
                                 engine::RemoveSelf::create()));
}

void MUtils::runActionBlink(engine::Node* node, float pause) {
    if (!node) return;
    // Visible for half a second, then hidden for the given pause, without end.
    node->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::Show::create(), engine::DelayTime::create(0.5f),
                                 engine::Hide::create(), engine::DelayTime::create(pause))));
}

void MUtils::runActionCircle(engine::Node* node, float interval, float radius, float speed,
                             const engine::Vec2& offset) {
    if (!node) return;
    engine::Vec2 centre = node->getPosition() + offset;
    // The saved position becomes the centre, not a point on the circle, so methods that return a
    // face to its saved place put it there.
    if (ZXBase* face = ZXBase::convertToZXBase(node)) face->setSavedPosition(centre);
    // Shared so that the angle carries over from one repeat to the next. It grows by speed times
    // interval: speed 90 and interval 0.1 add 9 per step.
    auto angle = std::make_shared<float>(0.0f);
    auto* turn =
        engine::Sequence::create(engine::DelayTime::create(interval),
                                 engine::CallFunc::create([node, centre, radius, speed, interval, angle] {
                                     *angle += speed * interval;
                                     node->setPosition(circleTo(centre, radius, *angle, false));
                                 }));
    node->runAction(tagged(engine::RepeatForever::create(turn), kCircleTag));
}

void MUtils::stopActionCircle(engine::Node* node) {
    // The node stays at the point of the circle it had reached.
    if (node && node->getActionByTag(kCircleTag)) node->stopActionByTag(kCircleTag);
}

void MUtils::runActionVisible(engine::Node* node, bool visible, float delay) {
    if (!node) return;
    // With no delay the change is made before the call returns, without an action.
    if (delay <= 0) {
        node->setVisible(visible);
        return;
    }
    node->runAction(
        engine::Sequence::create(engine::DelayTime::create(delay),
                                 engine::CallFunc::create([node, visible] { node->setVisible(visible); })));
}

// ---- Sliding tools ----

void MUtils::moveInTool(engine::Node* node, float duration, const engine::Vec2& offset,
                        std::function<void()> callback, float delay, const std::string& soundKey) {
    if (!node) return;
    takeSavedPosition(node);
    // Both directions are stopped so that two slides never pull at the node together. A slide
    // stopped this way does not run its callback.
    node->stopActionByTag(kMoveOutToolTag);
    node->stopActionByTag(kMoveInToolTag);
    engine::Vec2 home = node->getPosition();
    // The node waits hidden at the offset and slides back home. With home (100, 50) and offset (0,
    // -200) it starts at (100, -150).
    node->setPosition(home + offset);
    node->setVisible(false);
    // The sound plays when the tool appears, after the delay, and the callback runs once it has
    // arrived.
    auto* slide = engine::Sequence::create(
        engine::DelayTime::create(delay), engine::Show::create(), engine::CallFunc::create([soundKey] {
            if (!soundKey.empty()) Common::sound.play(soundKey);
        }),
        engine::MoveTo::create(duration, home), engine::CallFunc::create([callback] {
            if (callback) callback();
        }));
    node->runAction(tagged(slide, kMoveInToolTag));
}

void MUtils::moveOutTool(engine::Node* node, float duration, const engine::Vec2& offset,
                         std::function<void()> callback, float delay) {
    if (!node) return;
    takeSavedPosition(node);
    node->stopActionByTag(kMoveInToolTag);
    node->stopActionByTag(kMoveOutToolTag);
    engine::Vec2 home = node->getPosition();
    // Hiding comes before the return home, so the jump back is not seen. The node ends hidden at
    // home, which is where moveInTool expects to find a plain node.
    auto* slide = engine::Sequence::create(
        engine::DelayTime::create(delay), engine::MoveTo::create(duration, home + offset),
        engine::Hide::create(), engine::Place::create(home), engine::CallFunc::create([callback] {
            if (callback) callback();
        }));
    node->runAction(tagged(slide, kMoveOutToolTag));
}

// ---- The tip hand ----

engine::Sprite* MUtils::createTipsHand(engine::Node* parent, const engine::Vec2& from,
                                       const engine::Vec2& to) {
    if (!parent) return nullptr;
    engine::Sprite* hand = engine::Sprite::create(kTipsHandFile);
    if (!hand) return nullptr;
    hand->setAnchorPoint(engine::Vec2(0.58f, 0.2f));
    // Stays hidden through the first wait; each pass shows it again.
    hand->setVisible(false);
    hand->setPosition(from);
    parent->addChild(hand, kHandZ, kTipsHandName);
    float travel = from.distance(to) / kHandSpeed;
    // Builds new actions on every call, since the loop needs two separate passes and one action
    // object cannot serve as both.
    auto pass = [from, to, travel] {
        return engine::Sequence::create(engine::Show::create(), engine::Place::create(from),
                                        engine::MoveTo::create(travel, to), engine::Hide::create(),
                                        engine::Place::create(from));
    };
    // The wait runs on the parent and can outlast the hand, so the callback holds a weak reference
    // and does nothing if the hand is gone.
    engine::WeakRef<engine::Sprite> weak(hand);
    auto* start = engine::Sequence::create(
        engine::DelayTime::create(kHandWait), engine::CallFunc::create([weak, pass]() mutable {
            engine::Sprite* shown = weak.get();
            if (!shown) return;
            // The loop runs on the hand itself: two passes from start to target, then a hidden
            // rest.
            shown->runAction(engine::RepeatForever::create(
                engine::Sequence::create(pass(), pass(), engine::DelayTime::create(kHandWait))));
        }));
    parent->runAction(tagged(start, kTipsHandTag));
    return hand;
}

void MUtils::removeTipsHand(engine::Node* parent) {
    if (!parent) return;
    // The first wait belongs to the parent, so removing the child would not end it.
    parent->stopActionByTag(kTipsHandTag);
    parent->removeChildByName(kTipsHandName);
}
