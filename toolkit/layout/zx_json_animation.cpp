/*
 * Holds pairs of a weakly referenced node and a retained action, gathered once and then started,
 * stopped and queried through the action's tag on its node.
 */
#include "toolkit/layout/zx_json_animation.h"

ZXJsonAnimation* ZXJsonAnimation::create() {
    auto* animation = new ZXJsonAnimation();
    animation->autorelease();
    return animation;
}

void ZXJsonAnimation::addNodeAction(engine::Node* node, engine::Action* action) {
    if (node && action) _entries.push_back(Entry{node, action});
}

void ZXJsonAnimation::playAnimation(bool stopAll) {
    for (const Entry& entry : _entries) {
        engine::Node* node = entry.node.get();
        if (!node) continue;
        if (stopAll)
            node->stopAllActions();
        else
            node->stopAllActionsByTag(entry.action->getTag());
        // The same action object is started on each play, which is why its earlier run is stopped
        // first.
        node->runAction(entry.action.get());
    }
}

void ZXJsonAnimation::stopAnimation() {
    // Stopping goes by tag, so it also catches another action with that tag on the node.
    for (const Entry& entry : _entries)
        if (engine::Node* node = entry.node.get()) node->stopAllActionsByTag(entry.action->getTag());
}

bool ZXJsonAnimation::isAnimationPlaying() const {
    for (const Entry& entry : _entries)
        if (engine::Node* node = entry.node.get(); node && node->getActionByTag(entry.action->getTag()))
            return true;
    return false;
}
