/*
 * Feeds the default SDL audio device by topping up its queue. open() claims the audio subsystem
 * and a device, which the sink then owns until its destructor releases both; render() measures the
 * queue, has the mixer produce just the missing frames and queues them. The queue length also
 * tells the mixer how far its output runs ahead of what is heard.
 */
#include "engine/audio/sdl_audio_sink.h"

#include <SDL.h>

#include "engine/base/log.h"

namespace engine {
namespace {
constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int64_t kQueueFrames = 3072;  // about 70 ms: four frames of the loop at 60 Hz
}  // namespace

std::unique_ptr<SdlAudioSink> SdlAudioSink::open(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = 1024;
    SDL_AudioSpec have{};
    // No change allowed: SDL converts to whatever the hardware wants.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        if (error) *error = SDL_GetError();
        // Balances the successful init above, since no sink exists yet whose destructor would do
        // it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // SDL opens a device paused; without this call the queued samples would never play.
    SDL_PauseAudioDevice(device, 0);
    return std::unique_ptr<SdlAudioSink>(new SdlAudioSink(device, kRate));
}

SdlAudioSink::SdlAudioSink(uint32_t device, int rate) : _device(device), _mixer(rate) {}

SdlAudioSink::~SdlAudioSink() {
    SDL_CloseAudioDevice(_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int64_t SdlAudioSink::getQueuedFrames() const {
    // A stereo float frame takes 8 bytes, so 24576 queued bytes are 3072 frames.
    return static_cast<int64_t>(SDL_GetQueuedAudioSize(_device)) / (kChannels * sizeof(float));
}

void SdlAudioSink::render(const std::vector<const AudioVoice*>& voices) {
    int64_t queued = getQueuedFrames();
    bool anyPlaying = false;
    for (const AudioVoice* voice : voices)
        anyPlaying = anyPlaying || voice->state == AudioState::Playing;
    // Silence needs no queue: an empty device plays silence on its own.
    int64_t wanted = anyPlaying ? kQueueFrames - queued : 0;
    // With 2337 frames queued and a voice playing, 735 are wanted; a full queue or no playing
    // voice gives zero or less.
    if (wanted <= 0) {
        _mixer.mix(voices, queued, nullptr, 0);  // still follows seeks and drops ended voices
        return;
    }
    _buffer.resize(static_cast<size_t>(wanted) * kChannels);
    _mixer.mix(voices, queued, _buffer.data(), static_cast<int>(wanted));
    if (SDL_QueueAudio(_device, _buffer.data(), static_cast<Uint32>(_buffer.size() * sizeof(float))) != 0 &&
        !_queueFailed) {
        _queueFailed = true;
        log(LogPriority::Warn, "AudioEngine", "audio device refuses samples (%s): sounds go on silent",
            SDL_GetError());
    }
}

}  // namespace engine
