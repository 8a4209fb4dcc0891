#pragma once
// Process-wide state that tests must clear between cases. The game keeps its state
// in class statics; each such class registers its one reset here (from a static
// object in its own source file), and the test harness runs them all between tests.

#include <functional>

namespace engine {

// Registers a reset; safe to call from static initialisers.
void addStateReset(const char* name, std::function<void()> reset);
// Runs every registered reset, the last registered first (a teardown order: the
// lower layers, registered first, are reset last).
void resetProcessState();

// Registers a wait for a module's worker threads, which read through the lower layers'
// services (a layout preloader, say): the harness runs it before it tears those services
// down, and before each frame it steps through. It returns at once when nothing runs.
void addWorkerWait(const char* name, std::function<void()> wait);
// Runs every registered worker wait, in the order they were registered.
void waitForWorkerThreads();

}  // namespace engine
