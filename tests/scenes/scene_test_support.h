#pragma once
// Test support of the scene tests: the game launched as on a device (the application's
// launch on the headless harness, a fake host, the real content pack), so that a scene is
// entered the way the game enters it, through the splash or the scene switch, and played
// with injected touches on the virtual clock.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/audio/headless_audio_sink.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"
#include "shell/app_delegate.h"
#include "shell/loading.h"
#include "toolkit/bridge/host_actions.h"
#include "toolkit/testing/fake_host.h"

namespace scenetest {

inline engine::testing::Harness::Options quietOptions() {
    engine::testing::Harness::Options options;
    options.rendering = false;
    return options;
}

class LaunchedGameTest : public ::testing::Test {
  protected:
    explicit LaunchedGameTest(const engine::testing::Harness::Options& options = quietOptions())
        : harness(options) {
        host = toolkit::testing::FakeHost::install();
    }

    // The application's launch: the splash runs and builds the welcome scene a frame later.
    void launch() { ASSERT_TRUE(harness.launch(app)); }

    void stepSeconds(float seconds) { harness.stepFrames(static_cast<int>(seconds * 60 + 0.5f)); }

    // The first layer of the type in the running engine scene, or null.
    template <class T>
    T* running() const {
        engine::Scene* scene = harness.director()->getRunningScene();
        if (!scene) return nullptr;
        for (engine::Node* child : scene->getChildren())
            if (T* found = dynamic_cast<T*>(child)) return found;
        return nullptr;
    }

    // The scene the running switch is bringing in; 0 without a switch.
    static int switchingTo() {
        Loading* overlay = Loading::getRunningOverlay();
        return overlay ? overlay->getNextSceneNumber() : 0;
    }

    // How often the sound file started playing since the last clear.
    static int plays(const std::string& file) {
        int count = 0;
        engine::HeadlessAudioSink* sink = engine::AudioEngine::getInstance().getHeadlessSink();
        if (!sink) return 0;
        for (const auto& event : sink->getEvents())
            count += event.kind == engine::AudioEventKind::Play && event.file == file;
        return count;
    }
    static void clearSounds() {
        if (engine::HeadlessAudioSink* sink = engine::AudioEngine::getInstance().getHeadlessSink())
            sink->clearEvents();
    }

    // How often the analytics event (its name, or its name with arguments) went to the host.
    int analytics(const std::string& event) const {
        int count = 0;
        for (const auto& call : host->callsOf(HostAction::AnalyticsEvent))
            count += call.text == event;
        return count;
    }
    int callsOf(int action) const { return static_cast<int>(host->callsOf(action).size()); }

    engine::testing::Harness harness;
    std::shared_ptr<toolkit::testing::FakeHost> host;
    AppDelegate app;
};

}  // namespace scenetest
