// The rate limit, the clock, the game's random numbers and scene changes.
#include <cstdlib>

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/fade_transition.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/bridge/zx_utils_state.h"

namespace {

// Name -> engine time (ms) of its last accepted call.
std::map<std::string, int64_t> s_lastClicks;

}  // namespace

void zx_utils_detail::resetTiming() {
    s_lastClicks.clear();
}

// The first call for a name is accepted. A refused call does not move the stored time, so steady
// tapping cannot extend the wait. With a limit of 500, a call accepted at 1000 blocks one at 1500
// and lets one at 1501 through.
bool ZXUtils::canClick(const std::string& name, int64_t milliseconds) {
    int64_t now = engine::Clock::nowMs();
    auto it = s_lastClicks.find(name);
    if (it == s_lastClicks.end()) {
        s_lastClicks.emplace(name, now);
        return true;
    }
    if (now - it->second > milliseconds) {
        it->second = now;
        return true;
    }
    return false;
}

int64_t ZXUtils::millisecond() {
    return engine::Clock::nowMs();
}

void ZXUtils::randomize() {
    // The seed changes once a second, so seeding twice within one second repeats the same
    // sequence.
    srand48(static_cast<long>(engine::Clock::nowMs() / 1000));
}

long ZXUtils::randomInt(long n) {
    return n <= 0 ? 0 : lrand48() % n;
}

void ZXUtils::showScene(engine::Scene* scene, float duration) {
    if (!scene) {
        engine::log(engine::LogPriority::Debug, "ZXUtils", "showScene: %s", "no scene");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    // The first scene has nothing to fade from, so it starts directly and the duration is ignored.
    if (!director->getRunningScene()) {
        director->runWithScene(scene);
        return;
    }
    engine::Scene* shown = scene;
    if (duration != 0) shown = engine::FadeTransition::create(duration, scene);
    // If the transition could not be created, the scene is shown without a fade.
    director->replaceScene(shown ? shown : scene);
}
