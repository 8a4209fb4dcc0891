#pragma once
// Children run at the same time, all started together; the duration is the
// longest child's. A shorter child holds at its end once its time is up; an
// instant child fires on the first update. Only the longest children follow an
// ease past the end.

#include <initializer_list>
#include <vector>

#include "engine/actions/action_interval.h"
#include "engine/base/ref_vector.h"

namespace engine {

class Spawn : public ActionInterval {
  public:
    // Null (with a log line) when a child is null. An empty spawn lasts 0 s.
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... Rest>
    static Spawn* create(FiniteTimeAction* first, Rest*... rest) {
        return create({first, static_cast<FiniteTimeAction*>(rest)...});
    }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Spawn* clone() const override;
    // The reversed children together; null when a child has no reverse.
    Spawn* reverse() const override;

    const RefVector<FiniteTimeAction>& getActions() const { return _actions; }

  protected:
    Spawn() = default;
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);

  private:
    RefVector<FiniteTimeAction> _actions;
    // Each child's duration when the spawn was made. A child that picks a new one
    // as it starts still gets the time it was planned for.
    std::vector<float> _lengths;
    std::vector<bool> _finished;
    unsigned _run = 0;  // counts startWithTarget and stop, so an update can tell it was cut short
};

}  // namespace engine
