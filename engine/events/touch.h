#pragma once
// One finger on the screen, from press to release.
//
// Locations are in design points with y up; the "in view" ones are frame pixels
// with y down, as the platform reported them. A touch is reference counted and
// also copyable by value: a copy is a new object with its own count and the
// same id and locations.

#include "engine/base/ref.h"
#include "engine/math/vec2.h"

namespace engine {

class Touch : public Ref {
  public:
    static Touch* create();
    Touch() = default;
    Touch(const Touch& other);
    Touch& operator=(const Touch& other);

    int getId() const { return _id; }
    Vec2 getLocation() const { return _point; }
    Vec2 getPreviousLocation() const { return _previousPoint; }
    Vec2 getStartLocation() const { return _startPoint; }
    // Location minus previous location.
    Vec2 getDelta() const { return _point - _previousPoint; }
    Vec2 getLocationInView() const { return _viewPoint; }
    Vec2 getPreviousLocationInView() const { return _previousViewPoint; }
    Vec2 getStartLocationInView() const { return _startViewPoint; }

    // A new press: every location starts here.
    void setTouchInfo(int id, const Vec2& point, const Vec2& viewPoint);
    // A move: the current locations become the previous ones.
    void moveTo(const Vec2& point, const Vec2& viewPoint);

  private:
    int _id = 0;
    Vec2 _point, _previousPoint, _startPoint;
    Vec2 _viewPoint, _previousViewPoint, _startViewPoint;
};

}  // namespace engine
