#pragma once
// Mixes the engine's voices into interleaved stereo float frames at the output's rate,
// for a device that is fed ahead of time. Each voice has a read cursor in its clip: a new
// voice starts reading at its clock position (so no onset is lost to the queue ahead of
// it), and the cursor follows the clock from then on, jumping only when the voice was moved
// (a seek) or drifted more than a tenth of a second. Mono clips go to both channels;
// other rates are resampled linearly.

#include <cstdint>
#include <map>
#include <vector>

#include "engine/audio/audio_voice.h"

namespace engine {

class AudioMixer {
  public:
    explicit AudioMixer(int outputRate);

    int getOutputRate() const { return _outputRate; }

    // Writes `frames` stereo frames (2 x frames floats, overwritten, each within -1..1)
    // of the playing voices. `aheadFrames` is how much output is queued and not yet heard,
    // so that a voice's next frame lies that far past its clock position. Voices without
    // samples and paused voices add nothing; cursors of voices no longer listed are dropped.
    void mix(const std::vector<const AudioVoice*>& voices, int64_t aheadFrames, float* out, int frames);

    // The read position of a voice in its clip, in source frames; -1 when it has none.
    double getCursor(int id) const;

  private:
    struct Cursor {
        double frame = 0.0;   // next source frame to read
        double offset = 0.0;  // how far the clock runs ahead of the cursor, fixed at the start
    };
    void mixVoice(const AudioVoice& voice, Cursor& cursor, float* out, int frames) const;

    int _outputRate;
    std::map<int, Cursor> _cursors;
};

}  // namespace engine
