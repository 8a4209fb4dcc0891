// ZXBase action shortcuts: restores that animate, fades that reach into children, slides,
// delays and repeats. None of them uses an action tag.
#include "engine/actions/actions.h"
#include "engine/scene/node.h"
#include "toolkit/nodes/zx_action.h"
#include "toolkit/nodes/zx_base.h"

namespace {

// The fades compare zxInstanceType() with this value to pick out layers, which they treat apart
// when opacity does not cascade.
const int kLayerKind = 2;

// The opacity a fade goes to: -1 the current one, -2 `saved`, otherwise the low byte.
uint8_t fadeTarget(int opacity, uint8_t current, uint8_t saved) {
    // The current opacity comes in as a value, so the caller has to read it before it zeroes the
    // node. Values outside the byte range wrap: 300 gives 44 and -3 gives 253.
    if (opacity == -1) return current;
    if (opacity == -2) return saved;
    return static_cast<uint8_t>(opacity & 0xFF);
}

// A delay of 0 stands in for the missing Show, so the callers can build a sequence of the same
// shape in both cases.
engine::FiniteTimeAction* showOrWait(bool show) {
    if (show) return engine::Show::create();
    return engine::DelayTime::create(0);
}

// A null action is skipped, so the callers can pass the result of a create call straight in.
void run(engine::Node* node, engine::Action* action) {
    if (action) node->runAction(action);
}

}  // namespace

// ---- restores

void ZXBase::restoreSavedPosition(float duration) {
    // Zero or a negative duration sets the position within the call, so the caller can read it
    // back at once. With a positive duration the node only arrives as the action plays. The scale,
    // rotation and opacity restores follow the same rule.
    if (duration > 0) {
        run(_node, engine::MoveTo::create(duration, _savedPosition));
    } else {
        _node->setPosition(_savedPosition);
    }
}

void ZXBase::restoreSavedPosition(float duration, bool enabledBefore, bool enabledAfter, bool recursive,
                                  float delay, std::function<void()> function) {
    // The steps run strictly in this order: the enabled state is set before the delay, so
    // enabledBefore holds through both the wait and the move, and enabledAfter is set once the
    // node has arrived. A duration of 0 still goes through the sequence here instead of placing
    // the node at once.
    std::vector<engine::FiniteTimeAction*> steps{ZXActionSetEnabled::create(enabledBefore, recursive),
                                                 engine::DelayTime::create(delay),
                                                 engine::MoveTo::create(duration, _savedPosition),
                                                 ZXActionSetEnabled::create(enabledAfter, recursive)};
    // Added last, so the function runs when the node is home and already has its enabledAfter
    // state.
    if (function) steps.push_back(engine::CallFunc::create(std::move(function)));
    run(_node, engine::Sequence::create(steps));
}

void ZXBase::restoreSavedScale(float duration) {
    if (duration > 0) {
        // The two axes are restored separately, so a node saved with a stretched or mirrored scale
        // gets its own shape back.
        run(_node, engine::ScaleTo::create(duration, _savedScaleX, _savedScaleY));
    } else {
        _node->setScale(_savedScaleX, _savedScaleY);
    }
}

void ZXBase::restoreSavedRotation(float duration) {
    if (duration > 0) {
        run(_node, engine::RotateTo::create(duration, _savedRotation));
    } else {
        _node->setRotation(_savedRotation);
    }
}

void ZXBase::restoreSavedOpacity(float duration) {
    if (duration > 0) {
        // Only this node's own opacity is animated. Unlike the fades below, this does not walk the
        // children.
        run(_node, engine::FadeTo::create(duration, _savedOpacity));
    } else {
        _node->setOpacity(_savedOpacity);
    }
}

// ---- fades

void ZXBase::runActionFadeIn(float duration, float delay, bool show, int depth, bool stopAll) {
    // The opacity has to be zeroed here because runActionFadeTo does that only for the negative
    // codes, and 255 is a plain target. Without it a node that is already opaque would show no
    // fade.
    setOpacityAndChildren(0);
    runActionFadeTo(duration, 255, delay, show, depth, stopAll);
}

void ZXBase::runActionFadeInCurrentOpacity(float duration, float delay, bool show, int depth, bool stopAll) {
    // Each node reached fades from 0 back to the opacity it had at the time of the call, since -1
    // is passed down and resolved node by node.
    runActionFadeTo(duration, -1, delay, show, depth, stopAll);
}

void ZXBase::runActionFadeInSavedOpacity(float duration, float delay, bool show, int depth, bool stopAll) {
    // The code -2 is also resolved per node, so each ZXBase child returns to its own saved opacity
    // and not to that of the root.
    runActionFadeTo(duration, -2, delay, show, depth, stopAll);
}

// The fade goes down through ZXBase children until a node cascades its opacity, whatever the
// depth. Depth only limits who is shown: 0 shows this node alone, 1 also its direct children, 2
// their children too.
void ZXBase::runActionFadeTo(float duration, int opacity, float delay, bool show, int depth, bool stopAll) {
    bool cascades = _node->isCascadeOpacityEnabled();
    // A layer that does not pass its opacity on has nothing of its own to fade.
    if (zxInstanceType() == kLayerKind && !cascades) {
        // The layer only has to become visible when the delay is over, so that the children fading
        // on their own can be seen.
        if (show && !_node->isVisible()) {
            run(_node, engine::Sequence::create(engine::DelayTime::create(delay), engine::Show::create()));
        }
    } else {
        if (stopAll) _node->stopAllActions();
        // The target must be taken before the next line clears the opacity. With -1 and a node at
        // 180, the target is 180, the node drops to 0 and then fades up to 180.
        uint8_t target = fadeTarget(opacity, _node->getOpacity(), _savedOpacity);
        if (opacity < 0) _node->setOpacity(0);
        run(_node, engine::Sequence::create(engine::DelayTime::create(delay), showOrWait(show),
                                            engine::FadeTo::create(duration, target)));
    }
    // The children already follow this node's opacity, so a fade of their own would darken them
    // twice.
    if (cascades) return;

    engine::RefVector<engine::Node> children = _node->getChildren();
    for (engine::Node* child : children) {
        if (ZXBase* base = convertToZXBase(child)) {
            // The original code is passed on, not the resolved target, so the child works out its
            // own. Depth falls by one at each level, and once it reaches 0 no deeper node is
            // shown.
            base->runActionFadeTo(duration, opacity, delay, show && depth > 0, depth - 1, stopAll);
        } else {
            applyFadeToChild(child, duration, opacity, delay, show && depth > 0, stopAll);
        }
    }
}

void ZXBase::applyFadeToChild(engine::Node* child, float duration, int opacity, float delay, bool show,
                              bool stopAll) {
    // Only the child itself is faded. Its own children are not visited, so they follow only if the
    // child cascades its opacity.
    if (stopAll) child->stopAllActions();
    // A plain child keeps no saved opacity: -2 fades it to full.
    uint8_t target = fadeTarget(opacity, child->getOpacity(), 255);
    if (opacity < 0) child->setOpacity(0);
    run(child, engine::Sequence::create(engine::DelayTime::create(delay), showOrWait(show),
                                        engine::FadeTo::create(duration, target)));
}

void ZXBase::runActionFadeOut(float duration, float delay, bool hide, int depth, bool stopAll) {
    bool cascades = _node->isCascadeOpacityEnabled();
    if (zxInstanceType() == kLayerKind && !cascades) {
        if (hide) {
            // The layer hides after the delay plus the fade time, because hiding it earlier would
            // cut off the children's fades. A delay of 0.5 and a duration of 1 hide it at 1.5
            // seconds.
            run(_node, engine::Sequence::create(engine::DelayTime::create(delay + duration),
                                                engine::Hide::create()));
        }
    } else {
        if (stopAll) _node->stopAllActions();
        std::vector<engine::FiniteTimeAction*> steps{engine::DelayTime::create(delay),
                                                     engine::FadeOut::create(duration)};
        // Hide comes after the fade, as a node hidden first would vanish without any visible
        // change in opacity.
        if (hide) steps.push_back(engine::Hide::create());
        run(_node, engine::Sequence::create(steps));
    }
    if (cascades) return;

    engine::RefVector<engine::Node> children = _node->getChildren();
    for (engine::Node* child : children) {
        if (ZXBase* base = convertToZXBase(child)) {
            base->runActionFadeOut(duration, delay, hide && depth >= 1, depth - 1, stopAll);
        } else if (child->isVisible()) {
            // Plain children that are already hidden are passed over, while ZXBase children get
            // the call whether visible or not.
            if (stopAll) child->stopAllActions();
            std::vector<engine::FiniteTimeAction*> steps{engine::DelayTime::create(delay),
                                                         engine::FadeOut::create(duration)};
            if (hide) steps.push_back(engine::Hide::create());
            run(child, engine::Sequence::create(steps));
        }
    }
}

// ---- movement and timing

void ZXBase::runActionMoveTo(float duration, const engine::Vec2& point, float delay) {
    // Without a delay the move runs as a bare action and needs no sequence around it.
    if (delay > 0) {
        run(_node, engine::Sequence::create(engine::DelayTime::create(delay),
                                            engine::MoveTo::create(duration, point)));
    } else {
        run(_node, engine::MoveTo::create(duration, point));
    }
}

void ZXBase::runActionMoveIn(float duration, const engine::Vec2& offset, float delay) {
    // The resting place is read at the time of the call, so call this while the node stands there
    // and not halfway through another move. With home (100, 50) and offset (-300, 0) the node
    // starts at (-200, 50) and slides to (100, 50).
    engine::Vec2 home = _node->getPosition();
    _node->setPosition(home + offset);
    // The node stays hidden at its starting point until the delay is over, when the sequence shows
    // it.
    _node->setVisible(false);
    run(_node, engine::Sequence::create(engine::DelayTime::create(delay), engine::Show::create(),
                                        engine::MoveTo::create(duration, home)));
}

void ZXBase::runActionMoveOut(float duration, const engine::Vec2& offset, float delay) {
    engine::Vec2 home = _node->getPosition();
    // After the slide the node is hidden first and only then put back home with a move of no
    // duration, so the jump is not seen and a later runActionMoveIn finds the right resting place.
    run(_node, engine::Sequence::create(engine::DelayTime::create(delay),
                                        engine::MoveTo::create(duration, home + offset),
                                        engine::Hide::create(), engine::MoveTo::create(0, home)));
}

void ZXBase::runActionDelayRemoveSelf(float delay) {
    // The removal is an ordinary action of the node, so stopAllActions, or a fade with stopAll,
    // calls it off while the delay still runs.
    run(_node, engine::Sequence::create(engine::DelayTime::create(delay), engine::RemoveSelf::create(true)));
}

void ZXBase::runActionDelay(float delay, std::function<void()> function) {
    run(_node, engine::Sequence::create(engine::DelayTime::create(delay),
                                        engine::CallFunc::create(std::move(function))));
}

void ZXBase::runActionRepeat(float interval, unsigned count, std::function<void()> function) {
    // The wait comes before the call in each round, so nothing happens at once: an interval of 2
    // and a count of 3 call the function after 2, 4 and 6 seconds.
    auto* once = engine::Sequence::create(engine::DelayTime::create(interval),
                                          engine::CallFunc::create(std::move(function)));
    if (once) run(_node, engine::Repeat::create(once, count));
}

void ZXBase::runActionRepeatForever(float interval, std::function<void()> function) {
    auto* once = engine::Sequence::create(engine::DelayTime::create(interval),
                                          engine::CallFunc::create(std::move(function)));
    // There is no end condition and no tag, so the repeat lasts until the node's actions are
    // stopped as a whole.
    if (once) run(_node, engine::RepeatForever::create(once));
}
