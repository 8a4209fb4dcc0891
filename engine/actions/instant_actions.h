#pragma once
// The instant actions of the engine: visibility, placement, removal and calls.
// Each does its work once, when it is reached (see ActionInstant).

#include <functional>

#include "engine/actions/action_instant.h"
#include "engine/math/vec2.h"

namespace engine {

class Show : public ActionInstant {
  public:
    static Show* create();
    void update(float t) override;
    Show* clone() const override;
    ActionInstant* reverse() const override;  // Hide
};

class Hide : public ActionInstant {
  public:
    static Hide* create();
    void update(float t) override;
    Hide* clone() const override;
    ActionInstant* reverse() const override;  // Show
};

// Flips the target's visibility at the moment it is reached.
class ToggleVisibility : public ActionInstant {
  public:
    static ToggleVisibility* create();
    void update(float t) override;
    ToggleVisibility* clone() const override;
    ToggleVisibility* reverse() const override;  // itself again
};

// Sets the target's position.
class Place : public ActionInstant {
  public:
    static Place* create(const Vec2& position);
    void update(float t) override;
    Place* clone() const override;

  private:
    Vec2 _position;
};

// Removes the target from its parent, with clean-up by default (which stops the
// target's actions, this one's composition included). The action manager keeps
// the target alive until the end of the frame.
class RemoveSelf : public ActionInstant {
  public:
    static RemoveSelf* create(bool cleanup = true);
    void update(float t) override;
    RemoveSelf* clone() const override;
    RemoveSelf* reverse() const override;  // the same removal

  private:
    bool _cleanup = true;
};

// Calls a function object when reached. The function may take the target.
class CallFunc : public ActionInstant {
  public:
    // Null (with a log line) for an empty function.
    static CallFunc* create(std::function<void()> function);
    static CallFunc* create(std::function<void(Node*)> function);
    void update(float t) override;
    CallFunc* clone() const override;
    CallFunc* reverse() const override;  // the same call

  private:
    std::function<void(Node*)> _function;
};

}  // namespace engine
