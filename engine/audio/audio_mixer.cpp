/*
 * Turns the listed voices into one block of stereo floats by adding each into a zeroed buffer and
 * clamping the sum. mix() first checks a voice's stored cursor against its clock position, then
 * mixVoice() reads samples from that cursor and moves it on. Cursors persist between calls, keyed
 * by voice id, so consecutive blocks join up; a voice left out of one call loses its cursor and
 * starts again from its clock position.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace engine {

// The fallback keeps the rate positive, since both step computations divide by it.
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

        // At the output's own rate a cursor stays on whole frames, which mix without interpolation.
        bool sameRate = clip.sampleRate == _outputRate;
        auto found = _cursors.find(voice->id);
        if (found == _cursors.end()) {
            double start = sameRate ? std::round(clockFrame) : clockFrame;
            // The offset keeps the gap between expected and start, so the queue present at the
            // first mix does not count as drift: with 2000 frames queued at equal rates, it is
            // about 2000.
            found = _cursors.emplace(voice->id, Cursor{start, expected - start}).first;
        } else {
            Cursor& cursor = found->second;
            double drift = expected - cursor.offset - cursor.frame;
            // For a loop only the shortest way round counts: with length 44100, cursor 44000 and
            // target 100, the raw drift of -43900 becomes 200, so a wrap is not taken for a seek.
            if (voice->loop) drift -= length * std::round(drift / length);
            if (std::fabs(drift) > 0.1 * clip.sampleRate) {
                cursor.frame += drift;
                if (voice->loop) cursor.frame -= length * std::floor(cursor.frame / length);
                cursor.frame = std::clamp(sameRate ? std::round(cursor.frame) : cursor.frame, 0.0, length);
            }
        }
        if (voice->state == AudioState::Playing && frames > 0) mixVoice(*voice, found->second, out, frames);
    }
    for (auto it = _cursors.begin(); it != _cursors.end();)
        it = live.count(it->first) ? std::next(it) : _cursors.erase(it);
    // Clamping waits until all voices are added: two at 0.8 sum to 1.6 and come out as 1.
    for (int i = 0; i < 2 * frames; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioMixer::mixVoice(const AudioVoice& voice, Cursor& cursor, float* out, int frames) const {
    const AudioClip& clip = *voice.clip;
    const int16_t* samples = clip.samples.data();
    const int64_t length = clip.frames;
    const bool stereo = clip.channels == 2;
    const float gain = std::clamp(voice.appliedVolume, 0.0f, 1.0f) / 32768.0f;
    const double step = static_cast<double>(clip.sampleRate) / _outputRate;
    double frame = cursor.frame;

    if (step == 1.0 && frame == std::floor(frame)) {
        // The content's own rate: whole frames, no interpolation, in runs up to the clip's end.
        int64_t index = static_cast<int64_t>(frame);
        int i = 0;
        while (i < frames) {
            // The index may already equal the length from the previous call; a loop wraps here,
            // while a one-shot stops and adds nothing to the rest of the block.
            if (index >= length) {
                if (!voice.loop) break;
                index = 0;
            }
            int run = static_cast<int>(std::min<int64_t>(frames - i, length - index));
            float* target = out + 2 * i;
            if (stereo) {
                const int16_t* source = samples + 2 * index;
                for (int k = 0; k < 2 * run; ++k)
                    target[k] += source[k] * gain;
            } else {
                const int16_t* source = samples + index;
                for (int k = 0; k < run; ++k) {
                    float value = source[k] * gain;
                    target[2 * k] += value;
                    target[2 * k + 1] += value;
                }
            }
            i += run;
            index += run;
        }
        cursor.frame = static_cast<double>(index);
        return;
    }

    for (int i = 0; i < frames; ++i) {
        if (frame >= static_cast<double>(length)) {
            if (!voice.loop) break;
            // Subtracting rather than zeroing keeps the fraction, so 1000.5 in a 1000-frame loop
            // goes on at 0.5.
            frame -= static_cast<double>(length);
        }
        int64_t index = static_cast<int64_t>(frame);
        int64_t next = index + 1;
        // The last frame blends into the first one in a loop and into itself otherwise, which
        // keeps the neighbour's index below the length.
        if (next >= length) next = voice.loop ? 0 : length - 1;
        float t = static_cast<float>(frame - static_cast<double>(index));
        if (stereo) {
            float a = samples[2 * index], b = samples[2 * next];
            float c = samples[2 * index + 1], d = samples[2 * next + 1];
            out[2 * i] += (a + (b - a) * t) * gain;
            out[2 * i + 1] += (c + (d - c) * t) * gain;
        } else {
            float a = samples[index], b = samples[next];
            float value = (a + (b - a) * t) * gain;
            out[2 * i] += value;
            out[2 * i + 1] += value;
        }
        frame += step;
    }
    cursor.frame = frame;
}

}  // namespace engine
