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

}  // namespace engine
