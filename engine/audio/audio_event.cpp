/*
 * Maps each event kind to a fixed lowercase word through a switch that lists every enumerator, so
 * a kind added to the enum without a case here, or a value cast from outside it, reads as "?"
 * rather than null.
 */
#include "engine/audio/audio_event.h"

namespace engine {

const char* audioEventKindName(AudioEventKind kind) {
    switch (kind) {
        case AudioEventKind::Play:
            return "play";
        case AudioEventKind::Stop:
            return "stop";
        case AudioEventKind::Finish:
            return "finish";
        case AudioEventKind::Pause:
            return "pause";
        case AudioEventKind::Resume:
            return "resume";
        case AudioEventKind::Volume:
            return "volume";
        case AudioEventKind::Loop:
            return "loop";
        case AudioEventKind::Seek:
            return "seek";
        case AudioEventKind::Preload:
            return "preload";
        case AudioEventKind::Uncache:
            return "uncache";
    }
    return "?";
}

}  // namespace engine
