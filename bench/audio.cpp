// Audio: how fast the content's MP3s decode against their play length, and what one
// frame's audio tick costs with 32 sounds playing (headless, and mixing for the device).
//
// The decode figures report "decode_per_play", the time spent decoding one second of
// sound, printed as a time (500us means 2000 times faster than playing it); the content is
// preloaded, so this is paid at load, not per frame. Run tools/make-content first (./test does).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/audio_decoder.h"
#include "engine/audio/audio_engine.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/headless_audio_sink.h"
#include "engine/base/clock.h"
#include "engine/platform/file_utils.h"

namespace {

using namespace engine;

const char* const kSamples[] = {"sound/button.mp3", "sound/Common_brush.mp3", "sound/welcome04.mp3",
                                "sound/bgm_main.mp3"};

std::vector<uint8_t> readContent(const std::string& name) {
    return FileUtils::getInstance().getDataFromFile(name);
}

// Every MP3 of the content's sound folder.
std::vector<std::vector<uint8_t>> readAllContent() {
    std::vector<std::vector<uint8_t>> files;
    std::string any = FileUtils::getInstance().fullPathForFilename(kSamples[0]);
    if (any.empty()) return files;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(any).parent_path()))
        if (entry.path().extension() == ".mp3") files.push_back(readContent(entry.path().string()));
    return files;
}

void decodeOne(benchmark::State& state, AudioDecodeMode mode) {
    const char* name = kSamples[state.range(0)];
    std::vector<uint8_t> bytes = readContent(name);
    auto probe = decodeAudio(bytes, AudioDecodeMode::Probe, nullptr);
    if (!probe) {
        state.SkipWithError("content sound missing: run tools/make-content");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeAudio(bytes, mode, nullptr));
    state.SetLabel(name);
    state.counters["play_s"] = probe->getDuration();
    state.counters["decode_per_play"] =
        benchmark::Counter(probe->getDuration() * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DecodeMp3(benchmark::State& state) {
    decodeOne(state, AudioDecodeMode::Samples);
}
BENCHMARK(BM_DecodeMp3)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// What the headless sink pays per file: the length alone.
void BM_ProbeMp3(benchmark::State& state) {
    decodeOne(state, AudioDecodeMode::Probe);
}
BENCHMARK(BM_ProbeMp3)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_DecodeAllContentSounds(benchmark::State& state) {
    auto files = readAllContent();
    double seconds = 0;
    for (const auto& bytes : files)
        if (auto clip = decodeAudio(bytes, AudioDecodeMode::Probe, nullptr)) seconds += clip->getDuration();
    if (files.empty() || seconds <= 0) {
        state.SkipWithError("content sounds missing: run tools/make-content");
        return;
    }
    for (auto _ : state)
        for (const auto& bytes : files)
            benchmark::DoNotOptimize(decodeAudio(bytes, AudioDecodeMode::Samples, nullptr));
    state.counters["files"] = static_cast<double>(files.size());
    state.counters["play_s"] = seconds;
    state.counters["decode_per_play"] =
        benchmark::Counter(seconds * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DecodeAllContentSounds)->Unit(benchmark::kMillisecond);

// One frame of 1/60 s: positions move, the sink renders, no sound ends (all looped).
void BM_TickWith32SoundsHeadless(benchmark::State& state) {
    Clock::useManual(0);
    AudioEngine engine(std::make_unique<HeadlessAudioSink>());
    for (int i = 0; i < 32; ++i) {
        if (engine.play(kSamples[i % 4], true, 0.5f) < 0) {
            state.SkipWithError("content sound missing: run tools/make-content");
            return;
        }
    }
    for (auto _ : state) {
        Clock::advanceUs(16667);
        engine.tick(1.0f / 60);
    }
    engine.getHeadlessSink()->clearEvents();
    Clock::useReal();
}
BENCHMARK(BM_TickWith32SoundsHeadless);

// The device sink's share of a frame: mixing 1/60 s of 32 decoded sounds.
void BM_MixFrameWith32Sounds(benchmark::State& state) {
    std::vector<std::shared_ptr<const AudioClip>> clips;
    for (const char* name : kSamples) {
        auto clip = decodeAudio(readContent(name), AudioDecodeMode::Samples, nullptr);
        if (!clip) {
            state.SkipWithError("content sound missing: run tools/make-content");
            return;
        }
        clips.push_back(clip);
    }
    std::vector<AudioVoice> voices(32);
    std::vector<const AudioVoice*> live;
    for (int i = 0; i < 32; ++i) {
        voices[i].id = i + 1;
        voices[i].clip = clips[i % clips.size()];
        voices[i].loop = true;
        voices[i].appliedVolume = 0.5f;
        live.push_back(&voices[i]);
    }
    AudioMixer mixer(44100);
    const int frames = 735;
    std::vector<float> out(2 * frames);
    for (auto _ : state) {
        for (auto& voice : voices)
            voice.positionUs = (voice.positionUs + 16667) % voice.clip->getDurationUs();
        mixer.mix(live, 2048, out.data(), frames);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MixFrameWith32Sounds);

}  // namespace

BENCHMARK_MAIN();
