/*
 * Makes waits through the shared interval set-up; a copy and a reverse are both new waits of equal
 * duration.
 */
#include "engine/actions/delay_time.h"

namespace engine {

DelayTime* DelayTime::create(float duration) {
    auto* action = new DelayTime();
    return detail::finishCreate(action, action->initWithDuration(duration));
}

DelayTime* DelayTime::clone() const {
    return create(getDuration());
}
DelayTime* DelayTime::reverse() const {
    return create(getDuration());
}

}  // namespace engine
