// RIFF WAVE: integer PCM of 8, 16, 24 or 32 bits and IEEE floats of 32 or 64 bits, mono or
// stereo, plain or in the extensible layout. A data chunk cut short by a truncated file
// keeps its whole frames.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/audio_decoder.h"

namespace engine {
namespace {

constexpr uint16_t kPcm = 1;
constexpr uint16_t kFloat = 3;
constexpr uint16_t kExtensible = 0xFFFE;

// WAV fields are little-endian and may sit at odd addresses, so values are built byte by byte
// rather than read through a cast pointer.
uint16_t read16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t read32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Full scale is 32767 both ways, so -1.0 gives -32767 and 0.5 gives 16384. NaN must go first,
// since clamp would let it through to lround.
int16_t fromFloat(double value) {
    if (!(value == value)) return 0;  // NaN
    return static_cast<int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 32767.0));
}

// Needs bits / 8 readable bytes at p and a pair of format and bits that decodeWav has accepted: a
// float that is not 32 bits is taken as 64, and the default case is 32-bit PCM.
int16_t convertSample(const uint8_t* p, uint16_t format, int bits) {
    if (format == kFloat) {
        if (bits == 32) {
            uint32_t raw = read32(p);
            float value;
            std::memcpy(&value, &raw, sizeof value);
            return fromFloat(value);
        }
        uint64_t raw = static_cast<uint64_t>(read32(p)) | (static_cast<uint64_t>(read32(p + 4)) << 32);
        double value;
        std::memcpy(&value, &raw, sizeof value);
        return fromFloat(value);
    }
    switch (bits) {
        case 8:
            // 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
            return static_cast<int16_t>((static_cast<int>(p[0]) - 128) << 8);  // 8-bit WAV is unsigned
        case 16:
            return static_cast<int16_t>(read16(p));
        case 24:
            // Keeps the upper two of the three bytes, so 0x123456 becomes 0x1234; the low byte is
            // dropped without rounding.
            return static_cast<int16_t>(read16(p + 1));
        default:
            return static_cast<int16_t>(read16(p + 2));
    }
}

std::shared_ptr<AudioClip> failWith(std::string* error, const char* text) {
    if (error) *error = text;
    return nullptr;
}

}  // namespace

std::shared_ptr<AudioClip> decodeWav(const std::vector<uint8_t>& bytes, AudioDecodeMode mode,
                                     std::string* error) {
    if (!looksLikeWav(bytes)) return failWith(error, "not a RIFF WAVE file");

    // The walk only notes where the chunks lie and the fields are parsed afterwards, so the two
    // may come in either order. If a kind repeats, the last one wins.
    const uint8_t* fmt = nullptr;
    uint32_t fmtSize = 0;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    size_t offset = 12;
    while (offset + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + offset;
        uint32_t size = read32(chunk + 4);
        // Cannot wrap below zero, because the loop condition guarantees the 8 header bytes.
        size_t available = bytes.size() - offset - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size > available) return failWith(error, "the format chunk is cut short");
            fmt = chunk + 8;
            fmtSize = size;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = chunk + 8;
            dataSize = std::min<size_t>(size, available);
        }
        // A chunk that runs past the end is the last one, as no later header can be located.
        if (size > available) break;
        // A 5-byte chunk moves the offset by 14: header, body and one pad byte.
        offset += 8 + size + (size & 1);  // chunks are padded to an even length
    }
    if (!fmt || fmtSize < 16) return failWith(error, "no format chunk");
    if (!data) return failWith(error, "no data chunk");

    uint16_t format = read16(fmt);
    int channels = read16(fmt + 2);
    uint32_t rate = read32(fmt + 4);
    int blockAlign = read16(fmt + 12);
    int bits = read16(fmt + 14);
    if (format == kExtensible) {
        if (fmtSize < 40) return failWith(error, "the extensible format chunk is cut short");
        format = read16(fmt + 24);  // the sub-format's first two bytes are the plain format code
    }
    bool supported = (format == kPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) ||
                     (format == kFloat && (bits == 32 || bits == 64));
    if (!supported) return failWith(error, "unsupported sample format (only PCM and float)");
    if (channels != 1 && channels != 2) return failWith(error, "only mono and stereo are supported");
    if (rate == 0 || rate > 384000) return failWith(error, "implausible sample rate");
    int bytesPerSample = bits / 8;
    // Frames are counted in blocks but samples are read in steps of bytesPerSample, so the two
    // must agree or the loop below could leave the chunk. 24-bit stereo needs 6.
    if (blockAlign != channels * bytesPerSample)
        return failWith(error, "block size does not match the format");

    auto clip = std::make_shared<AudioClip>();
    clip->sampleRate = static_cast<int>(rate);
    clip->channels = channels;
    // The division drops a partial last frame: 10 bytes of 16-bit stereo give 2 frames.
    clip->frames = static_cast<int64_t>(dataSize / static_cast<size_t>(blockAlign));
    if (clip->frames <= 0) return failWith(error, "no sample frames");
    // The length is already final here, so both modes report the same duration.
    if (mode == AudioDecodeMode::Probe) return clip;

    size_t count = static_cast<size_t>(clip->frames) * static_cast<size_t>(channels);
    clip->samples.resize(count);
    for (size_t i = 0; i < count; ++i)
        clip->samples[i] = convertSample(data + i * static_cast<size_t>(bytesPerSample), format, bits);
    return clip;
}

}  // namespace engine
