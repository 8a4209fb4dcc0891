#pragma once
// Hooks that every test program installs before running: process state is reset
// after each test, and the log goes to a capturing sink that tests can inspect.

namespace engine::testing {

void installTestEnvironment();

}  // namespace engine::testing
