#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace engine {

AudioMixer::AudioMixer(int outputRate) : _outputRate(outputRate > 0 ? outputRate : 44100) {}

double AudioMixer::getCursor(int id) const {
    auto it = _cursors.find(id);
    return it == _cursors.end() ? -1.0 : it->second.frame;
}

void AudioMixer::mix(const std::vector<const AudioVoice*>& voices, int64_t aheadFrames, float* out,
                     int frames) {
    std::fill(out, out + 2 * static_cast<size_t>(std::max(frames, 0)), 0.0f);
    std::set<int> live;
    for (const AudioVoice* voice : voices) {
        if (!voice || !voice->clip || !voice->clip->hasSamples()) continue;
        live.insert(voice->id);
        const AudioClip& clip = *voice->clip;
        double length = static_cast<double>(clip.frames);
        double step = static_cast<double>(clip.sampleRate) / _outputRate;
        double clockFrame = static_cast<double>(voice->positionUs) * clip.sampleRate / 1e6;
        double expected = clockFrame + static_cast<double>(aheadFrames) * step;

        auto found = _cursors.find(voice->id);
        if (found == _cursors.end()) {
            found = _cursors.emplace(voice->id, Cursor{clockFrame, expected - clockFrame}).first;
        } else {
            Cursor& cursor = found->second;
            double drift = expected - cursor.offset - cursor.frame;
            if (voice->loop) drift -= length * std::round(drift / length);
            if (std::fabs(drift) > 0.1 * clip.sampleRate) {
                cursor.frame += drift;
                if (voice->loop) cursor.frame -= length * std::floor(cursor.frame / length);
                cursor.frame = std::clamp(cursor.frame, 0.0, length);
            }
        }
        if (voice->state == AudioState::Playing && frames > 0) mixVoice(*voice, found->second, out, frames);
    }
    for (auto it = _cursors.begin(); it != _cursors.end();)
        it = live.count(it->first) ? std::next(it) : _cursors.erase(it);
    for (int i = 0; i < 2 * frames; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioMixer::mixVoice(const AudioVoice& voice, Cursor& cursor, float* out, int frames) const {
    const AudioClip& clip = *voice.clip;
    const int16_t* samples = clip.samples.data();
    const int64_t length = clip.frames;
    const int channels = clip.channels;
    const double step = static_cast<double>(clip.sampleRate) / _outputRate;
    const float gain = std::clamp(voice.appliedVolume, 0.0f, 1.0f) / 32768.0f;
    double frame = cursor.frame;
    for (int i = 0; i < frames; ++i) {
        if (frame >= static_cast<double>(length)) {
            if (!voice.loop) break;
            frame -= static_cast<double>(length);
        }
        int64_t index = static_cast<int64_t>(frame);
        int64_t next = index + 1;
        if (next >= length) next = voice.loop ? 0 : length - 1;
        float t = static_cast<float>(frame - static_cast<double>(index));
        for (int c = 0; c < 2; ++c) {
            int source = channels == 2 ? c : 0;
            float a = samples[index * channels + source];
            float b = samples[next * channels + source];
            out[2 * i + c] += (a + (b - a) * t) * gain;
        }
        frame += step;
    }
    cursor.frame = frame;
}

}  // namespace engine
