#pragma once
// ZXJsonAnimation: one named animation of a 1.x layout, an engine action per animated
// node, built once when the layout loads. Playing runs the same retained actions again.

#include <vector>

#include "engine/actions/action.h"
#include "engine/base/ref.h"
#include "engine/scene/node.h"

class ZXJsonAnimation : public engine::Ref {
  public:
    static ZXJsonAnimation* create();

    // The action's engine tag is the node's "ActionTag".
    void addNodeAction(engine::Node* node, engine::Action* action);
    // Stops each node's actions (all of them, or only those with its action's tag), then
    // runs its action. Nodes destroyed meanwhile are skipped.
    void playAnimation(bool stopAll);
    void stopAnimation();
    // True while any node still runs an action with its action's tag.
    bool isAnimationPlaying() const;

    void setDuration(float seconds) { _duration = seconds; }
    float getDuration() const { return _duration; }
    void setLoop(bool loop) { _loop = loop; }
    bool isLoop() const { return _loop; }
    std::size_t getNodeCount() const { return _entries.size(); }

  private:
    ZXJsonAnimation() = default;
    struct Entry {
        engine::WeakRef<engine::Node> node;
        engine::RefPtr<engine::Action> action;
    };
    std::vector<Entry> _entries;
    float _duration = 0;
    bool _loop = false;
};
