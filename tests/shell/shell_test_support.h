#pragma once
// Test support of the shell tests: the headless harness (drawing off, the engine clock
// manual) with a fake host installed, and what the headless audio sink recorded.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/audio/headless_audio_sink.h"
#include "engine/testing/harness.h"
#include "toolkit/bridge/host_actions.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/testing/fake_host.h"

namespace shell_test {

inline engine::testing::Harness::Options quietOptions() {
    engine::testing::Harness::Options options;
    options.rendering = false;
    return options;
}

class ShellTest : public ::testing::Test {
  protected:
    void SetUp() override { host = toolkit::testing::FakeHost::install(); }

    // The files of the sink's events of one kind, in order.
    static std::vector<std::string> audioFiles(engine::AudioEventKind kind) {
        std::vector<std::string> files;
        engine::HeadlessAudioSink* sink = engine::AudioEngine::getInstance().getHeadlessSink();
        if (!sink) return files;
        for (const auto& event : sink->getEvents())
            if (event.kind == kind) files.push_back(event.file);
        return files;
    }
    static std::vector<std::string> playedFiles() { return audioFiles(engine::AudioEventKind::Play); }
    static void clearAudioEvents() {
        if (engine::HeadlessAudioSink* sink = engine::AudioEngine::getInstance().getHeadlessSink())
            sink->clearEvents();
    }
    static engine::AudioState stateOf(int id) { return engine::AudioEngine::getInstance().getState(id); }

    // The texts of every call of the action so far.
    std::vector<std::string> textsOf(int action) const {
        std::vector<std::string> texts;
        for (const auto& call : host->callsOf(action))
            texts.push_back(call.text);
        return texts;
    }
    bool called(int action) const { return host->lastCall(action).has_value(); }

    // Steps frames until the predicate holds; the elapsed engine time in ms, or -1 when it
    // still fails after `maxMs`.
    int64_t msUntil(const std::function<bool()>& predicate, int64_t maxMs) {
        int64_t start = harness.nowMs();
        bool held = harness.stepUntil(predicate, static_cast<int>(maxMs * 60 / 1000) + 1);
        return held ? harness.nowMs() - start : -1;
    }

    engine::testing::Harness harness{quietOptions()};
    std::shared_ptr<toolkit::testing::FakeHost> host;
};

}  // namespace shell_test
