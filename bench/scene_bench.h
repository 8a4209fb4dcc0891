#pragma once
// Shared by the scene benchmarks: the GL thread's CPU clock and the running game scene.

#include <time.h>

#include "engine/scene/director.h"
#include "engine/scene/scene.h"

namespace scene_bench {

// The GL thread's own CPU time: what a frame costs, whatever else the machine runs.
inline double cpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The game scene of type T in the running engine scene; null while none is there.
template <class T>
T* runningScene() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (!running) return nullptr;
    for (engine::Node* child : running->getChildren())
        if (auto* found = dynamic_cast<T*>(child)) return found;
    return nullptr;
}

}  // namespace scene_bench
