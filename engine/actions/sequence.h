#pragma once
// Children run one after the other; the duration is the sum of theirs.
//
// The sequence maps its own time onto the children: a child starts (takes its
// start values) when the time reaches it, and gets progress 1 when the time
// passes its end. An instant child, or a child of length 0, fires once, on the
// step whose time reaches it, so several may fire on one frame, in order. A
// child's end counts as passed within ActionInterval::kTimeEpsilon, the same
// margin that ends a plain action.
//
// Eases may move the time outside [0, duration] and backwards. The first interval
// child follows the time below 0 and the one that ends with the sequence follows
// it past the end; an interval child the time returns to gets the earlier
// progress again (without restarting); instant children never fire twice in one
// run. Children are stopped when the sequence is stopped.
//
// The layout comes from the children's durations when the sequence is made. A
// child that changes its duration as it starts (a random delay) moves the later
// children and the sequence's end, as long as the sequence is stepped itself (run
// on a node, or under RepeatForever or Speed); inside another composition the
// parent's layout holds and the child gets the time it was planned for.

#include <initializer_list>
#include <vector>

#include "engine/actions/action_interval.h"
#include "engine/base/ref_vector.h"

namespace engine {

class Sequence : public ActionInterval {
  public:
    // Null (with a log line) when a child is null. An empty sequence lasts 0 s.
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... Rest>
    static Sequence* create(FiniteTimeAction* first, Rest*... rest) {
        return create({first, static_cast<FiniteTimeAction*>(rest)...});
    }

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;
    Sequence* clone() const override;
    // The reversed children in reverse order; null when a child has no reverse.
    Sequence* reverse() const override;

    const RefVector<FiniteTimeAction>& getActions() const { return _actions; }

  protected:
    Sequence() = default;
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);

  private:
    enum class ChildState { Waiting, Running, Finished };
    void stopStartedChildren();
    // Recomputes the children's ends from `first` on, and the sequence's duration.
    void relayoutFrom(std::size_t first);

    RefVector<FiniteTimeAction> _actions;
    std::vector<double> _ends;  // each child's end, seconds from the sequence's start
    std::vector<ChildState> _states;
    bool _stepped = false;  // stepped itself this run, rather than driven by a parent's update
    unsigned _run = 0;      // counts startWithTarget and stop, so an update can tell it was cut short
};

}  // namespace engine
