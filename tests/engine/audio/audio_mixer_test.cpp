/*
 * Builds small clips in memory, wraps them as voices and reads back the interleaved stereo floats
 * that a mixer writes. Expected values come from 16-bit samples divided by 32768, then multiplied
 * by the voice's applied volume. The mixer keeps a cursor for a voice id between calls, so several
 * tests call it twice on the same object and check where the second block begins. The frames
 * already queued ahead are passed in, which lets the tests tell steady playback from a seek.
 */
#include "engine/audio/audio_mixer.h"

#include <gtest/gtest.h>

#include <functional>

namespace engine {
namespace {

constexpr int kRate = 44100;

// Samples are stored frame by frame with the channels interleaved, so the value function is asked
// for (0, 0), (0, 1), (1, 0) and so on in a stereo clip.
std::shared_ptr<AudioClip> clipOf(int rate, int channels, int64_t frames,
                                  std::function<int16_t(int64_t, int)> value) {
    auto clip = std::make_shared<AudioClip>();
    clip->sampleRate = rate;
    clip->channels = channels;
    clip->frames = frames;
    for (int64_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            clip->samples.push_back(value(i, c));
    return clip;
}

AudioVoice voiceOf(int id, std::shared_ptr<AudioClip> clip, float applied = 1.0f, bool loop = false) {
    AudioVoice voice;
    voice.id = id;
    voice.clip = std::move(clip);
    voice.appliedVolume = applied;
    voice.loop = loop;
    return voice;
}

std::vector<float> mixed(AudioMixer& mixer, const std::vector<const AudioVoice*>& voices, int frames,
                         int64_t ahead = 0) {
    // The buffer holds two floats per frame and starts at 99, a value outside the output range, so
    // a sample the mixer left unwritten would fail the checks for silence.
    std::vector<float> out(2 * static_cast<size_t>(frames), 99.0f);
    mixer.mix(voices, ahead, out.data(), frames);
    return out;
}

TEST(AudioMixer, AppliedVolumeScalesEachVoiceAndMonoReachesBothChannels) {
    AudioMixer mixer(kRate);
    // 16384 / 32768 is 0.5, halved by the volume to 0.25 on both sides. The stereo voice adds 0.25
    // on the left and -0.25 on the right, giving 0.5 and 0.
    AudioVoice half = voiceOf(1, clipOf(kRate, 1, 1000, [](int64_t, int) { return int16_t(16384); }), 0.5f);
    AudioVoice stereo =
        voiceOf(2, clipOf(kRate, 2, 1000, [](int64_t, int c) { return int16_t(c ? -8192 : 8192); }));
    std::vector<float> out = mixed(mixer, {&half, &stereo}, 100);
    for (int i = 0; i < 100; ++i) {
        EXPECT_NEAR(out[2 * i], 0.25f + 0.25f, 1e-4);
        EXPECT_NEAR(out[2 * i + 1], 0.25f - 0.25f, 1e-4);
    }
}

TEST(AudioMixer, SumAboveFullScaleIsClippedAndVolumeAboveOneIsNotAmplification) {
    AudioMixer mixer(kRate);
    auto loud = clipOf(kRate, 1, 100, [](int64_t, int) { return int16_t(26000); });
    // One voice reaches about 0.793, so two sum to about 1.587 and are cut to 1. The third voice
    // would reach about 1.19 at volume 1.5, but the expected 0.793 shows its volume held to 1.
    AudioVoice a = voiceOf(1, loud), b = voiceOf(2, loud), c = voiceOf(3, loud, 1.5f);
    std::vector<float> out = mixed(mixer, {&a, &b}, 10);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    AudioMixer other(kRate);
    out = mixed(other, {&c}, 10);
    EXPECT_NEAR(out[0], 26000.0f / 32768.0f, 1e-4);
}

TEST(AudioMixer, PausedVoicesAndVoicesWithoutSamplesAddNothing) {
    AudioMixer mixer(kRate);
    AudioVoice paused = voiceOf(1, clipOf(kRate, 1, 100, [](int64_t, int) { return int16_t(10000); }));
    paused.state = AudioState::Paused;
    // This clip has a rate and a length but an empty sample list, so a mixer that trusted the
    // frame count alone would read past the samples.
    auto probed = std::make_shared<AudioClip>();
    probed->sampleRate = kRate;
    probed->channels = 1;
    probed->frames = 100;
    AudioVoice silent = voiceOf(2, probed);
    std::vector<float> out = mixed(mixer, {&paused, &silent}, 50);
    for (float v : out)
        EXPECT_EQ(v, 0.0f);
}

// A ramp at half the output rate: every second output frame lies halfway between two source frames.
TEST(AudioMixer, ResamplesLinearlyAndStopsAtTheEndOfANonLoopedClip) {
    AudioMixer mixer(kRate);
    // Output frame n reads source position n / 2. Frame 1 sits at 0.5, between 100 and 150's
    // neighbour 200, hence 150. Frame 199 sits at 99.5, with no later frame to blend with, and
    // frame 200 is past the end.
    AudioVoice voice =
        voiceOf(1, clipOf(kRate / 2, 1, 100, [](int64_t i, int) { return int16_t(100 * (i + 1)); }));
    std::vector<float> out = mixed(mixer, {&voice}, 260);
    EXPECT_NEAR(out[0] * 32768.0f, 100.0f, 0.01);
    EXPECT_NEAR(out[2] * 32768.0f, 150.0f, 0.01);
    EXPECT_NEAR(out[4] * 32768.0f, 200.0f, 0.01);
    EXPECT_NEAR(out[2 * 199] * 32768.0f, 10000.0f, 0.01);  // the last source frame, held
    for (int i = 200; i < 260; ++i)
        EXPECT_EQ(out[2 * i], 0.0f) << "frame " << i;
}

TEST(AudioMixer, LoopedClipWrapsAroundAcrossCalls) {
    AudioMixer mixer(kRate);
    // One loud sample at frame 0 marks each pass of the loop. The first call covers frames 0 to
    // 149 and the second goes on from 150, so the third mark is its frame 50.
    AudioVoice voice = voiceOf(
        1, clipOf(kRate, 1, 100, [](int64_t i, int) { return int16_t(i == 0 ? 20000 : 0); }), 1.0f, true);
    std::vector<float> first = mixed(mixer, {&voice}, 150);
    std::vector<float> second =
        mixed(mixer, {&voice}, 150);  // the clock has not moved: the cursor carries on
    std::vector<int> marks;
    for (int i = 0; i < 150; ++i)
        if (first[2 * i] > 0.5f) marks.push_back(i);
    for (int i = 0; i < 150; ++i)
        if (second[2 * i] > 0.5f) marks.push_back(150 + i);
    EXPECT_EQ(marks, (std::vector<int>{0, 100, 200}));
}

// The device holds 3000 frames already: a new sound still starts at its first sample, heard later.
TEST(AudioMixer, NewVoiceStartsAtItsPositionDespiteTheQueueAhead) {
    AudioMixer mixer(kRate);
    AudioVoice voice = voiceOf(1, clipOf(kRate, 1, 10000, [](int64_t i, int) { return int16_t(i); }));
    // Mixing zero frames still registers the voice, which makes its starting cursor visible before
    // it advances.
    mixed(mixer, {&voice}, 0, 3000);
    EXPECT_DOUBLE_EQ(mixer.getCursor(1), 0.0);
    std::vector<float> out = mixed(mixer, {&voice}, 4, 3000);
    EXPECT_NEAR(out[0] * 32768.0f, 0.0f, 0.01);
    EXPECT_NEAR(out[6] * 32768.0f, 3.0f, 0.01);
}

TEST(AudioMixer, CursorFollowsASeekButNotTheSteadyQueue) {
    AudioMixer mixer(kRate);
    AudioVoice voice = voiceOf(1, clipOf(kRate, 1, 5 * kRate, [](int64_t, int) { return int16_t(1000); }));
    mixed(mixer, {&voice}, 3000, 0);
    // A frame later: 735 frames were heard, so the clock moved by as much and 2265 remain queued.
    voice.positionUs = 735 * 1000000LL / kRate;
    mixed(mixer, {&voice}, 735, 2265);
    EXPECT_NEAR(mixer.getCursor(1), 3735.0, 1.0);

    // Moved to 3 s: what is mixed now is heard once the 3000 queued frames have played.
    voice.positionUs = 3000000;
    mixed(mixer, {&voice}, 10, 3000);
    EXPECT_NEAR(mixer.getCursor(1), 3.0 * kRate + 3000 + 10, 1.0);
}

TEST(AudioMixer, ForgetsVoicesThatAreNoLongerListed) {
    AudioMixer mixer(kRate);
    AudioVoice voice = voiceOf(7, clipOf(kRate, 1, 100, [](int64_t, int) { return int16_t(1); }));
    mixed(mixer, {&voice}, 10);
    EXPECT_GE(mixer.getCursor(7), 0.0);
    // Leaving a voice out of the list discards its cursor, and -1 is the answer for an id that has
    // none.
    mixed(mixer, {}, 10);
    EXPECT_EQ(mixer.getCursor(7), -1.0);
}

}  // namespace
}  // namespace engine
