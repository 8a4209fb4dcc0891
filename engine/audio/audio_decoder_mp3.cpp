// MPEG audio through libmpg123, read from memory so that the file utilities' read step
// (which may descramble the bytes) stays the only way a file is read. Gapless decoding
// is on, so a file that lame made from N samples decodes to exactly N samples again.

#include <mpg123.h>

#include <algorithm>
#include <cstring>

#include "engine/audio/audio_decoder.h"

namespace engine {
namespace {

struct MemoryStream {
    const uint8_t* data;
    size_t size;
    size_t offset;
};

mpg123_ssize_t readStream(void* handle, void* buffer, size_t count) {
    auto* stream = static_cast<MemoryStream*>(handle);
    size_t n = std::min(count, stream->size - stream->offset);
    std::memcpy(buffer, stream->data + stream->offset, n);
    stream->offset += n;
    return static_cast<mpg123_ssize_t>(n);
}

off_t seekStream(void* handle, off_t offset, int whence) {
    auto* stream = static_cast<MemoryStream*>(handle);
    off_t base = whence == SEEK_SET   ? 0
                 : whence == SEEK_CUR ? static_cast<off_t>(stream->offset)
                 : whence == SEEK_END ? static_cast<off_t>(stream->size)
                                      : -1;
    if (base < 0) return -1;
    off_t target = base + offset;
    if (target < 0 || target > static_cast<off_t>(stream->size)) return -1;
    stream->offset = static_cast<size_t>(target);
    return target;
}

struct Decoder {
    mpg123_handle* handle = nullptr;
    ~Decoder() {
        if (handle) {
            mpg123_close(handle);
            mpg123_delete(handle);
        }
    }
};

bool fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

// Allows 16-bit output at every rate the library knows, in the stream's own layout.
void allowSigned16(mpg123_handle* handle) {
    mpg123_format_none(handle);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
}

}  // namespace

std::shared_ptr<AudioClip> decodeMp3(const std::vector<uint8_t>& bytes, AudioDecodeMode mode,
                                     std::string* error) {
    static const int initialised = mpg123_init();  // a no-op on current versions, required on old ones
    if (initialised != MPG123_OK) {
        fail(error, "mpg123 cannot start");
        return nullptr;
    }
    if (bytes.empty()) {
        fail(error, "empty file");
        return nullptr;
    }

    Decoder decoder;
    int status = MPG123_OK;
    decoder.handle = mpg123_new(nullptr, &status);
    if (!decoder.handle) {
        fail(error, std::string("mpg123: ") + mpg123_plain_strerror(status));
        return nullptr;
    }
    mpg123_handle* h = decoder.handle;
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0);
    allowSigned16(h);

    MemoryStream stream{bytes.data(), bytes.size(), 0};
    if (mpg123_replace_reader_handle(h, readStream, seekStream, nullptr) != MPG123_OK ||
        mpg123_open_handle(h, &stream) != MPG123_OK) {
        fail(error, std::string("mpg123 cannot open the stream: ") + mpg123_strerror(h));
        return nullptr;
    }

    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(h, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 ||
        (channels != 1 && channels != 2)) {
        fail(error, "no MPEG audio frame found");
        return nullptr;
    }
    // One output format for the whole stream, so a later frame cannot switch it.
    mpg123_format_none(h);
    mpg123_format(h, rate, channels, MPG123_ENC_SIGNED_16);

    auto clip = std::make_shared<AudioClip>();
    clip->sampleRate = static_cast<int>(rate);
    clip->channels = channels;

    if (mode == AudioDecodeMode::Probe) {
        // A scan walks every frame header, so the length is the stream's, not a tag's claim.
        if (mpg123_scan(h) != MPG123_OK) {
            fail(error, std::string("mpg123 cannot scan the stream: ") + mpg123_strerror(h));
            return nullptr;
        }
        off_t length = mpg123_length(h);
        // The first frame must decode, or a stream of plausible headers over junk would pass.
        off_t frameNumber = 0;
        unsigned char* audio = nullptr;
        size_t audioBytes = 0;
        int first = mpg123_decode_frame(h, &frameNumber, &audio, &audioBytes);
        if (first == MPG123_NEW_FORMAT) first = mpg123_decode_frame(h, &frameNumber, &audio, &audioBytes);
        if (length <= 0 || (first != MPG123_OK && first != MPG123_DONE)) {
            fail(error, "the stream holds no decodable audio");
            return nullptr;
        }
        clip->frames = static_cast<int64_t>(length);
        return clip;
    }

    // The length here is what a tag claims, not a count of frames: room is made for no more
    // than the bytes can hold (the densest layer III packs 8 samples into a byte).
    off_t expected = mpg123_length(h);
    const size_t mostFrames = bytes.size() * 16;
    if (expected > 0)
        clip->samples.reserve(std::min(static_cast<size_t>(expected), mostFrames) *
                              static_cast<size_t>(channels));
    std::vector<unsigned char> buffer(32768);
    for (;;) {
        size_t done = 0;
        int result = mpg123_read(h, buffer.data(), buffer.size(), &done);
        size_t count = done / sizeof(int16_t);
        size_t had = clip->samples.size();
        // A read that gave nothing may leave the vector without storage: nothing to copy.
        if (count > 0) {
            clip->samples.resize(had + count);
            std::memcpy(clip->samples.data() + had, buffer.data(), count * sizeof(int16_t));
        }
        if (result == MPG123_DONE) break;
        if (result == MPG123_NEW_FORMAT) {
            long newRate = 0;
            int newChannels = 0;
            mpg123_getformat(h, &newRate, &newChannels, &encoding);
            if (newRate != rate || newChannels != channels) {
                fail(error, "the stream changes its format midway");
                return nullptr;
            }
            continue;
        }
        if (result != MPG123_OK) {
            // A damaged tail still leaves the frames before it; only a stream with none fails.
            if (clip->samples.empty()) {
                fail(error, std::string("mpg123 cannot decode: ") + mpg123_strerror(h));
                return nullptr;
            }
            break;
        }
    }
    clip->frames = static_cast<int64_t>(clip->samples.size() / static_cast<size_t>(channels));
    clip->samples.resize(static_cast<size_t>(clip->frames) * static_cast<size_t>(channels));
    if (clip->frames <= 0) {
        fail(error, "the stream holds no decodable audio");
        return nullptr;
    }
    return clip;
}

}  // namespace engine
