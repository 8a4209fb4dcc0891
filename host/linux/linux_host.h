#pragma once
// The runner's host: the C++ desktop host, or with ORVANE_HOST=java the Java bridge class
// of host/java in a JVM that the runner starts on first use. Both answer the same way
// (see toolkit/bridge/desktop_host.h). Installed by main before the launch sequence.

#include <functional>
#include <string>

// With a data folder the host keeps its cache (temporary folder, host.log) in
// <data>/cache and its pictures in <data>/Pictures; empty: the user's folders.
// `onSplashOver` runs when the library tells the host that its splash may go.
void installRunnerHost(const std::string& dataFolder, std::function<void()> onSplashOver);
