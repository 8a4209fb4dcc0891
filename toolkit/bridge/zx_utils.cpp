// The one reset of ZXUtils' class statics, registered with the engine's state resets.
#include "toolkit/bridge/zx_utils.h"

#include "engine/base/state_reset.h"
#include "toolkit/bridge/zx_utils_state.h"
#include "toolkit/bridge/zx_utils_timer.h"

namespace {

const bool s_registered = [] {
    engine::addStateReset("ZXUtils", &ZXUtils::resetState);
    return true;
}();

}  // namespace

void ZXUtils::resetState() {
    zx_utils_detail::resetTiming();
    zx_utils_detail::resetHost();
    zx_utils_detail::resetStartup();
    zx_utils_detail::resetServices();
    zx_utils_detail::resetSound();
    zx_utils_detail::resetCapture();
    ZXUtilsTimer::destroyInstance();
}
