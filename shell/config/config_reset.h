#pragma once
// Returns every configuration table and the language setting to their state at
// process start: no rows built, no language read, the built-in host and device
// sources. Registered as a process-state reset, so it runs after every test.

void resetConfigTables();
