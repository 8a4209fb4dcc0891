/*
 * Maps an interval action's progress from 0 to 1 onto a stretch of an animation's clock and sets
 * the matching pose on the target.
 */
#include "engine/model3d/animate3d.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/model3d/sprite3d.h"

namespace engine {

Animate3D* Animate3D::create(Animation3D* animation) {
    return animation ? create(animation, 0, animation->getDuration()) : create(nullptr, 0, 0);
}

Animate3D* Animate3D::create(Animation3D* animation, float from, float duration) {
    if (!animation) {
        log(LogPriority::Error, "Animate3D", "cannot animate: no animation");
        return nullptr;
    }
    auto* action = new Animate3D();
    action->_animation = animation;
    float length = animation->getDuration();
    // The start is clamped first, then the duration to what remains: on a 3 s animation, 5 s from
    // 2 becomes 1 s from 2.
    action->_from = std::min(std::max(0.0f, from), length);
    duration = std::min(std::max(0.0f, duration), length - action->_from);
    return detail::finishCreate(action, action->initWithDuration(duration));
}

void Animate3D::update(float t) {
    auto* sprite = dynamic_cast<Sprite3D*>(getTarget());
    if (!sprite) return;
    // Backwards from 2 over 4 s, t = 0.25 gives the pose at 5 s.
    float progress = _backwards ? 1 - t : t;
    sprite->setAnimationPose(_animation->getData(), _from + progress * getDuration());
}

Animate3D* Animate3D::clone() const {
    Animate3D* copy = create(_animation.get(), _from, getDuration());
    if (copy) copy->_backwards = _backwards;
    return copy;
}

Animate3D* Animate3D::reverse() const {
    Animate3D* copy = clone();
    // Flips this action's own direction, so reversing twice plays forwards again.
    if (copy) copy->_backwards = !_backwards;
    return copy;
}

}  // namespace engine
