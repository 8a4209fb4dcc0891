/*
 * Looks at the first twelve bytes, then hands the whole buffer to the WAV or the MP3 decoder and
 * returns that decoder's result unchanged.
 */
#include "engine/audio/audio_decoder.h"

#include <cstring>

namespace engine {

bool looksLikeWav(const std::vector<uint8_t>& bytes) {
    // The size test runs first, so neither memcmp reads past a short buffer.
    return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
           std::memcmp(bytes.data() + 8, "WAVE", 4) == 0;
}

std::shared_ptr<AudioClip> decodeAudio(const std::vector<uint8_t>& bytes, AudioDecodeMode mode,
                                       std::string* error) {
    if (bytes.empty()) {
        if (error) *error = "empty file";
        return nullptr;
    }
    return looksLikeWav(bytes) ? decodeWav(bytes, mode, error) : decodeMp3(bytes, mode, error);
}

}  // namespace engine
