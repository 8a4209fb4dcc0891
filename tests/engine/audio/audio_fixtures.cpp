/*
 * Builds WAV files in memory byte by byte, so tests can choose the exact format, length and
 * samples. makeWav encodes the samples first, since the header needs their total size, and then
 * writes the chunks in front of them. writeWav turns a length in seconds into a frame count and
 * saves the result, while contentSound only checks that a prepared file can be found.
 */
#include "engine/audio/audio_fixtures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/platform/file_utils.h"

namespace engine::testing {
namespace {

// Writes the low 16 bits, low byte first, whatever the byte order of the machine; higher bits are
// dropped.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
// The tag must have at least four characters; the closing zero is not written.
void putTag(std::vector<uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

void putSample(std::vector<uint8_t>& out, const WavSpec& spec, double value) {
    // An extensible header carries the real sample type in its sub-format.
    uint16_t format = spec.format == 0xFFFE ? spec.subFormat : spec.format;
    if (format == 3) {
        if (spec.bits == 32) {
            float f = static_cast<float>(value);
            // Copies the bit pattern of the float; a cast would convert the number. Float samples
            // are not clamped.
            uint32_t raw;
            std::memcpy(&raw, &f, 4);
            put32(out, raw);
        } else {
            uint64_t raw;
            std::memcpy(&raw, &value, 8);
            put32(out, static_cast<uint32_t>(raw));
            put32(out, static_cast<uint32_t>(raw >> 32));
        }
        return;
    }
    // Keeps the scaled value within the integer type: at 16 bits, 1.0 gives 32767 and 5.0 does
    // too.
    double clamped = std::fmax(-1.0, std::fmin(1.0, value));
    switch (spec.bits) {
        case 8:
            // 8-bit WAV samples are unsigned around 128, so -1, 0 and 1 become 1, 128 and 255.
            out.push_back(static_cast<uint8_t>(std::lround(clamped * 127.0) + 128));
            break;
        case 16:
            put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(clamped * 32767.0))));
            break;
        case 24: {
            auto v = static_cast<uint32_t>(static_cast<int32_t>(std::lround(clamped * 8388607.0)));
            out.push_back(static_cast<uint8_t>(v));
            out.push_back(static_cast<uint8_t>(v >> 8));
            out.push_back(static_cast<uint8_t>(v >> 16));
            break;
        }
        default:
            put32(out, static_cast<uint32_t>(static_cast<int32_t>(std::lround(clamped * 2147483647.0))));
    }
}

}  // namespace

std::vector<uint8_t> makeWav(const WavSpec& spec) {
    std::vector<uint8_t> data;
    // Channels are interleaved within each frame. The default wave changes sign every 20 frames,
    // which is 200 Hz at a rate of 8000.
    for (int64_t i = 0; i < spec.frames; ++i)
        for (int c = 0; c < spec.channels; ++c)
            putSample(data, spec, spec.value ? spec.value(i, c) : ((i / 20) % 2 ? 0.25 : -0.25));
    bool extensible = spec.format == 0xFFFE;
    uint32_t fmtSize = extensible ? 40 : 16;
    std::vector<uint8_t> out;
    putTag(out, "RIFF");
    // Counts everything after this field. The default spec has 16000 data bytes, giving 4 + 8 + 16
    // + 8 + 16000 = 16036.
    put32(out, static_cast<uint32_t>(4 + 8 + fmtSize + 8 + data.size()));
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, fmtSize);
    put16(out, spec.format);
    put16(out, static_cast<uint32_t>(spec.channels));
    put32(out, static_cast<uint32_t>(spec.rate));
    uint32_t block = static_cast<uint32_t>(spec.channels * spec.bits / 8);
    put32(out, static_cast<uint32_t>(spec.rate) * block);
    put16(out, block);
    put16(out, static_cast<uint32_t>(spec.bits));
    if (extensible) {
        put16(out, 22);                                // extension size
        put16(out, static_cast<uint32_t>(spec.bits));  // valid bits
        put32(out, spec.channels == 2 ? 3u : 4u);      // speaker mask
        put16(out, spec.subFormat);                    // sub-format GUID: code, then the fixed tail
        static const uint8_t tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                         0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        out.insert(out.end(), tail, tail + 14);
    }
    putTag(out, "data");
    put32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::string writeWav(const TempFolder& folder, const std::string& name, double seconds, int rate) {
    WavSpec spec;
    spec.rate = rate;
    // Rounds, so a product that lands just below a whole number does not lose a frame.
    spec.frames = std::llround(seconds * rate);
    return folder.write(name, makeWav(spec));
}

std::string contentSound(const std::string& name) {
    std::string relative = "sound/" + name;
    std::string full = FileUtils::getInstance().fullPathForFilename(relative);
    // EXPECT marks the test as failed but goes on, so the name is returned either way.
    EXPECT_FALSE(full.empty()) << relative
                               << " is missing from the content: run tools/make-content (./test does)";
    return relative;
}

}  // namespace engine::testing
