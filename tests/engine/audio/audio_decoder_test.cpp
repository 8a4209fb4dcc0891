/*
 * Feeds whole files held in memory to the decoder and checks the clip or the error that comes
 * back. WAV files are built from a spec, so their samples and header bytes are known exactly,
 * while MP3 files come from the game's content. Probe mode must report the length without samples,
 * and Samples mode must return interleaved 16-bit data; several tests run both modes on the same
 * bytes. Damaged input divides into files that are refused with a reason and cut files that keep
 * what can still be decoded.
 */
#include "engine/audio/audio_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/audio/audio_fixtures.h"
#include "engine/platform/file_utils.h"

namespace engine {
namespace {

using testing::makeWav;
using testing::WavSpec;

std::vector<uint8_t> contentBytes(const std::string& name) {
    return FileUtils::getInstance().getDataFromFile(testing::contentSound(name));
}

// One sample layout. In an extensible file the format field merely says so, and subFormat tells
// whether the samples are integers or floats; in the plain rows the two are equal.
struct WavCase {
    const char* name;
    int bits;
    uint16_t format;
    uint16_t subFormat;
    int channels;
};

// Every layout the reader accepts, each carrying +0.5 on the left (or only) channel and
// -0.25 on the right, so a sample read from the wrong bytes or channel shows.
TEST(AudioDecoder, WavSamplesOfEveryLayoutReadBackAsSixteenBit) {
    const WavCase cases[] = {
        {"pcm8 mono", 8, 1, 1, 1},
        {"pcm16 mono", 16, 1, 1, 1},
        {"pcm16 stereo", 16, 1, 1, 2},
        {"pcm24 stereo", 24, 1, 1, 2},
        {"pcm32 mono", 32, 1, 1, 1},
        {"float32 stereo", 32, 3, 3, 2},
        {"float64 mono", 64, 3, 3, 1},
        {"extensible pcm16", 16, 0xFFFE, 1, 2},
        {"extensible float32", 32, 0xFFFE, 3, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WavSpec spec;
        spec.rate = 22050;
        spec.channels = c.channels;
        spec.bits = c.bits;
        spec.format = c.format;
        spec.subFormat = c.subFormat;
        spec.frames = 441;
        // The value depends on the channel and not on the frame, so the first and last samples are
        // enough to check.
        spec.value = [](int64_t, int channel) { return channel == 0 ? 0.5 : -0.25; };
        std::string error;
        auto clip = decodeAudio(makeWav(spec), AudioDecodeMode::Samples, &error);
        ASSERT_NE(clip, nullptr) << error;
        EXPECT_EQ(clip->sampleRate, 22050);
        EXPECT_EQ(clip->channels, c.channels);
        EXPECT_EQ(clip->frames, 441);
        ASSERT_EQ(clip->samples.size(), 441u * c.channels);
        // One step of an 8-bit sample is worth 256 in 16 bits, so that layout cannot come closer.
        // The others get 2 for rounding.
        int tolerance = c.bits == 8 ? 256 : 2;
        EXPECT_NEAR(clip->samples[0], 16384, tolerance);
        // Samples are interleaved, so the last one is the right channel in stereo: -0.25 * 32768 =
        // -8192. In mono it is the single channel's 0.5 * 32768 = 16384.
        EXPECT_NEAR(clip->samples.back(), c.channels == 2 ? -8192 : 16384, tolerance);
        // 441 frames at 22050 per second are 0.02 s.
        EXPECT_NEAR(clip->getDuration(), 0.02, 1e-9);
    }
}

TEST(AudioDecoder, ProbeGivesTheLengthWithoutSamples) {
    WavSpec spec;
    spec.frames = 9600;
    auto clip = decodeAudio(makeWav(spec), AudioDecodeMode::Probe, nullptr);
    ASSERT_NE(clip, nullptr);
    EXPECT_FALSE(clip->hasSamples());
    EXPECT_EQ(clip->frames, 9600);
    // 9600 frames lasting 1.2 s correspond to 8000 frames per second, the rate the spec has when a
    // test sets none.
    EXPECT_EQ(clip->getDurationUs(), 1200000);
}

TEST(AudioDecoder, DurationInMicrosecondsRoundsUpSoNoSampleIsCutOff) {
    AudioClip clip;
    clip.sampleRate = 44100;
    clip.frames = 1;  // 22.67 us
    EXPECT_EQ(clip.getDurationUs(), 23);
    clip.frames = 44100;
    // A length that is already a whole number of microseconds must not be pushed up by one.
    EXPECT_EQ(clip.getDurationUs(), 1000000);
}

// The header still promises 400 bytes but 394 are left. Divided by 4 that is 98 whole frames, and
// the half frame is dropped, giving 98 * 2 = 196 samples.
TEST(AudioDecoder, WavWhoseDataIsCutShortKeepsItsWholeFrames) {
    WavSpec spec;
    spec.channels = 2;
    spec.frames = 100;
    std::vector<uint8_t> bytes = makeWav(spec);
    bytes.resize(bytes.size() - 6);  // 1.5 frames of 4 bytes missing
    auto clip = decodeAudio(bytes, AudioDecodeMode::Samples, nullptr);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->frames, 98);
    EXPECT_EQ(clip->samples.size(), 196u);
}

// Takes the bytes by value, so the caller's file stays intact and calls can be nested to change
// several bytes. The offset must lie inside the file.
std::vector<uint8_t> withByte(std::vector<uint8_t> bytes, size_t offset, uint8_t value) {
    bytes[offset] = value;
    return bytes;
}

std::vector<uint8_t> randomBytes(size_t count, unsigned seed) {
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 generator(seed);
    std::vector<uint8_t> bytes(count);
    for (auto& b : bytes)
        b = static_cast<uint8_t>(generator());
    return bytes;
}

// Offsets in a plain file: 20 format, 22 channels, 24 rate, 32 block size, 34 bits, 40 data size.
TEST(AudioDecoder, BrokenFilesGiveAReasonAndNoClip) {
    WavSpec spec;
    spec.frames = 100;
    const std::vector<uint8_t> good = makeWav(spec);
    // Ends right after the format chunk, before the header of the data chunk.
    std::vector<uint8_t> noData(good.begin(), good.begin() + 36);
    std::vector<uint8_t> zeroFrames = good;
    // Keeps the 44 header bytes and no sample. The size field is then set to zero to match; its
    // upper two bytes are zero already for so small a file.
    zeroFrames.resize(44);
    zeroFrames[40] = zeroFrames[41] = 0;
    // The format chunk's 16 bytes start at offset 20, so a cut at 30 leaves 10 of them.
    std::vector<uint8_t> fmtCut(good.begin(), good.begin() + 30);
    std::string text = "this is not a sound at all, only some text in a file named .mp3\n";
    std::vector<uint8_t> mp3Half = contentBytes("button.mp3");
    std::vector<uint8_t> mp3Head(mp3Half.begin(), mp3Half.begin() + 3);  // "ID3" or a frame sync alone

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // Each header row spoils one field of a good file, so the refusal can be traced to it. The
    // rate takes three changed bytes, since its top byte is zero for any rate below 16777216.
    const Case cases[] = {
        {"empty", {}},
        {"riff header alone", std::vector<uint8_t>(good.begin(), good.begin() + 12)},
        {"format chunk cut short", fmtCut},
        {"no data chunk", noData},
        {"no sample frames", zeroFrames},
        {"adpcm", withByte(good, 20, 2)},
        {"three channels", withByte(good, 22, 3)},
        {"zero rate", withByte(withByte(withByte(good, 24, 0), 25, 0), 26, 0)},
        {"block size mismatch", withByte(good, 32, 7)},
        {"twelve bits", withByte(good, 34, 12)},
        {"text", std::vector<uint8_t>(text.begin(), text.end())},
        {"random bytes", randomBytes(5000, 7)},
        {"more random bytes", randomBytes(20000, 11)},
        {"three bytes of an mp3", mp3Head},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Probe mode has to refuse the same files, or a broken sound would be found out only when
        // its samples are needed.
        for (auto mode : {AudioDecodeMode::Probe, AudioDecodeMode::Samples}) {
            std::string error;
            EXPECT_EQ(decodeAudio(c.bytes, mode, &error), nullptr);
            EXPECT_FALSE(error.empty());
        }
    }
}

// The lengths are those of the sound table in content/src/sounds.toml: lame's gapless tag must survive decoding.
TEST(AudioDecoder, ContentMp3DecodesToTheLengthItWasMadeWith) {
    struct Case {
        const char* name;
        double seconds;
    };
    const Case cases[] = {{"button.mp3", 0.30}, {"Common_brush.mp3", 1.20}, {"bgm_main.mp3", 4.00}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = contentBytes(c.name);
        ASSERT_FALSE(bytes.empty());
        std::string error;
        auto probed = decodeAudio(bytes, AudioDecodeMode::Probe, &error);
        ASSERT_NE(probed, nullptr) << error;
        auto decoded = decodeAudio(bytes, AudioDecodeMode::Samples, &error);
        ASSERT_NE(decoded, nullptr) << error;

        EXPECT_EQ(probed->sampleRate, 44100);
        EXPECT_EQ(probed->channels, 1);
        EXPECT_FALSE(probed->hasSamples());
        // 0.30 s is 13230 frames, which is not a multiple of the 1152 samples in an MP3 frame. The
        // count matches only if the padding added by the encoder is trimmed. The product is
        // rounded because 0.30 has no exact binary form.
        EXPECT_EQ(probed->frames, std::llround(c.seconds * 44100));
        EXPECT_EQ(decoded->frames, probed->frames);
        // The files are mono, so there is one sample per frame.
        EXPECT_EQ(decoded->samples.size(), static_cast<size_t>(decoded->frames));
        int peak = 0;
        for (int16_t s : decoded->samples)
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 10000) << "the tone decoded to near silence";
    }
}

TEST(AudioDecoder, AnMp3WhoseTagClaimsAnAbsurdLengthDecodesWhatItHolds) {
    std::vector<uint8_t> bytes = contentBytes("button.mp3");
    ASSERT_FALSE(bytes.empty());
    // The end of the search text is moved back by one to leave out the literal's closing zero
    // byte.
    auto tag = std::search(bytes.begin(), bytes.end(), std::begin("Info"), std::end("Info") - 1);
    if (tag == bytes.end())
        tag = std::search(bytes.begin(), bytes.end(), std::begin("Xing"), std::end("Xing") - 1);
    ASSERT_NE(tag, bytes.end()) << "lame writes a tag with the frame count";
    // Four letters are followed by four flag bytes with the lowest byte last, so bit 0 of tag[7]
    // says whether a frame count follows. Without it, the bytes overwritten below would mean
    // something else.
    ASSERT_TRUE(tag[7] & 1) << "the tag carries a frame count";
    // The frame count after the flags, big-endian: about two thousand million frames.
    tag[8] = 0x7F, tag[9] = 0xFF, tag[10] = 0xFF, tag[11] = 0xFF;
    for (auto mode : {AudioDecodeMode::Probe, AudioDecodeMode::Samples}) {
        std::string error;
        auto clip = decodeAudio(bytes, mode, &error);
        ASSERT_NE(clip, nullptr) << error;
        // The sound lasts 0.30 s, so a result under one second shows that the claimed count was
        // not believed.
        EXPECT_LT(clip->getDuration(), 1.0);
    }
}

TEST(AudioDecoder, TruncatedMp3KeepsTheFramesBeforeTheCut) {
    std::vector<uint8_t> bytes = contentBytes("bgm_main.mp3");
    ASSERT_FALSE(bytes.empty());
    bytes.resize(bytes.size() / 2);
    for (auto mode : {AudioDecodeMode::Probe, AudioDecodeMode::Samples}) {
        auto clip = decodeAudio(bytes, mode, nullptr);
        ASSERT_NE(clip, nullptr);
        // Half of a 4 s file should give about 2 s. The window allows for the tag and a frame
        // broken by the cut, yet excludes the full length that a header alone might still
        // announce.
        EXPECT_GT(clip->getDuration(), 1.5);
        EXPECT_LT(clip->getDuration(), 2.5);
    }
}

}  // namespace
}  // namespace engine
