// Feeds arbitrary bytes to the sound decoders (WAV and MP3, picked as a file would be).
// A decode that fails says why; a clip has a rate, one or two channels and a length,
// the probe and the full decode agree on the format (a WAV's on everything), and the
// samples fill that length.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_decoder.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const bool silenced = (fuzzing::silenceLog(), true);
    (void)silenced;
    std::vector<uint8_t> bytes(data, data + size);

    std::string probeError;
    std::shared_ptr<engine::AudioClip> probed =
        engine::decodeAudio(bytes, engine::AudioDecodeMode::Probe, &probeError);
    std::string decodeError;
    std::shared_ptr<engine::AudioClip> decoded =
        engine::decodeAudio(bytes, engine::AudioDecodeMode::Samples, &decodeError);

    FUZZ_CHECK(probed || !probeError.empty());
    FUZZ_CHECK(decoded || !decodeError.empty());
    for (const auto* clip : {probed.get(), decoded.get()}) {
        if (!clip) continue;
        FUZZ_CHECK(clip->sampleRate > 0);
        FUZZ_CHECK(clip->channels == 1 || clip->channels == 2);
        FUZZ_CHECK(clip->frames > 0);
    }
    if (probed) FUZZ_CHECK(!probed->hasSamples());
    if (decoded)
        FUZZ_CHECK(decoded->samples.size() == static_cast<std::size_t>(decoded->frames) * decoded->channels);
    // A WAV's header gives everything, so the probe and the decode agree on it all. An MP3
    // probe counts frame headers and decodes the first frame only, while the decode stops
    // at the first damaged frame and drops the encoder's padding.
    bool wav = engine::looksLikeWav(bytes);
    if (wav) FUZZ_CHECK(!probed == !decoded);
    if (probed && decoded) {
        FUZZ_CHECK(probed->sampleRate == decoded->sampleRate);
        FUZZ_CHECK(probed->channels == decoded->channels);
        if (wav) FUZZ_CHECK(probed->frames == decoded->frames);
    }
    return 0;
}
