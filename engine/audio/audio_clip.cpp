/*
 * Rounds up to whole microseconds: 1 frame at 44100 Hz gives 23.
 */
#include "engine/audio/audio_clip.h"

namespace engine {

int64_t AudioClip::getDurationUs() const {
    if (sampleRate <= 0) return 0;
    return (frames * 1000000 + sampleRate - 1) / sampleRate;
}

}  // namespace engine
