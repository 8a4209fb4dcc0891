/*
 * Plays sounds as voices whose positions are moved by the clock, not by the output, so timing is
 * the same with or without a device. Calls that act on a voice id first run advance(), which
 * brings positions up to date, removes voices that ran out and queues their finish callbacks.
 * tick() does the same once more, renders the remaining voices and only then runs the queued
 * callbacks. Clips come from a cache keyed by full path and are shared with the voices. Changes
 * are reported to the sink as events. Calls that check the thread must come from the one that
 * built the engine.
 */
#include "engine/audio/audio_engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/audio/audio_decoder.h"
#include "engine/audio/headless_audio_sink.h"
#include "engine/audio/sdl_audio_sink.h"
#include "engine/base/clock.h"
#include "engine/base/content_miss.h"
#include "engine/base/log.h"
#include "engine/base/state_reset.h"
#include "engine/platform/file_utils.h"

namespace engine {
namespace {

constexpr const char* kTag = "AudioEngine";

// A function-local static is built on first use, so the slot is ready even when other static
// initialisers ask for it.
std::unique_ptr<AudioEngine>& instanceSlot() {
    static std::unique_ptr<AudioEngine> instance;
    return instance;
}

// Read only when getInstance() builds an engine, so a change made while one exists takes effect
// after that one is destroyed.
AudioOutput& preferredOutput() {
    static AudioOutput output = AudioOutput::Headless;
    return output;
}

// NaN reads as silence rather than slipping through a clamp.
float clampVolume(float volume) {
    return volume >= 0.0f ? std::min(volume, 1.0f) : 0.0f;
}

// Registers during static initialisation. The reset destroys the engine first, so the next
// getInstance() starts with no voices, an empty cache and a headless sink.
struct ResetRegistration {
    ResetRegistration() {
        addStateReset("AudioEngine", [] {
            AudioEngine::destroyInstance();
            preferredOutput() = AudioOutput::Headless;
        });
    }
} resetRegistration;

// Never returns null: a device that fails to open costs a warning and the headless sink takes
// over.
std::unique_ptr<AudioSink> makeSink(AudioOutput output) {
    if (output == AudioOutput::Device) {
        std::string error;
        if (auto device = SdlAudioSink::open(&error)) return device;
        log(LogPriority::Warn, kTag, "no audio device (%s): sounds run on the clock without output",
            error.c_str());
    }
    return std::make_unique<HeadlessAudioSink>();
}

}  // namespace

// The first call builds the engine, and the thread it comes from becomes the engine's thread.
AudioEngine& AudioEngine::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot = std::make_unique<AudioEngine>(makeSink(preferredOutput()));
    return *slot;
}

AudioEngine* AudioEngine::getExistingInstance() {
    return instanceSlot().get();
}

void AudioEngine::destroyInstance() {
    instanceSlot().reset();
}

// Does not build an engine, so a program that has played nothing opens no audio device just by
// ticking.
void AudioEngine::tickInstance(float dt) {
    if (AudioEngine* engine = getExistingInstance()) engine->tick(dt);
}

void AudioEngine::setPreferredOutput(AudioOutput output) {
    preferredOutput() = output;
}

AudioOutput AudioEngine::getPreferredOutput() {
    return preferredOutput();
}

// Time counts from construction. A null sink becomes a headless one, and _headless stays null when
// the sink is of another type.
AudioEngine::AudioEngine(std::unique_ptr<AudioSink> sink)
    : _sink(sink ? std::move(sink) : std::make_unique<HeadlessAudioSink>()),
      _lastUs(Clock::nowUs()),
      _thread(std::this_thread::get_id()) {
    _headless = dynamic_cast<HeadlessAudioSink*>(_sink.get());
}

AudioEngine::~AudioEngine() = default;

void AudioEngine::checkThread() const {
    assert(std::this_thread::get_id() == _thread && "the audio engine is GL-thread only");
}

// ---- time

void AudioEngine::advance() {
    // Running this before a change charges the time up to now to the old state: a pause 10 ms
    // after the last step still moves the voice by those 10 ms.
    int64_t now = Clock::nowUs();
    int64_t elapsed = std::max<int64_t>(0, now - _lastUs);  // a clock set back moves nothing
    _lastUs = now;
    if (elapsed == 0) return;
    // Sounds that end within this step, with how far into it they ended, so their
    // callbacks run in the order the sounds ended rather than by id.
    std::vector<std::pair<int64_t, int>> ended;
    for (auto& [id, voice] : _voices) {
        // A paused voice keeps its position while _lastUs moves on, so the time spent paused is
        // not charged on resume.
        if (voice.state != AudioState::Playing) continue;
        int64_t length = voice.clip->getDurationUs();
        // Taken before the position moves: a 1 s sound at 0.9 s has 100000 left, which tells how
        // far into this step it ends.
        int64_t left = length - voice.positionUs;
        voice.positionUs += elapsed;
        if (voice.loop) {
            // The remainder handles a step that spans several rounds: a 1 s loop at 0.9 s moved by
            // 2.25 s lands at 0.15 s. The length is above zero because the decoders refuse clips
            // without frames.
            voice.positionUs %= length;
        } else if (voice.positionUs >= length) {
            voice.positionUs = length;
            // Only noted here, since erasing from the map would break the loop that is walking it.
            ended.emplace_back(left, id);
        }
    }
    // Pairs compare by time left and then by id, so sounds that end at the same moment finish in
    // the order they were started.
    std::sort(ended.begin(), ended.end());
    for (const auto& [left, id] : ended) {
        auto it = _voices.find(id);
        // The callback has to leave the voice before removeVoice() erases it. The file name is
        // copied, not moved, because the Finish event still reads it.
        _finished.push_back({id, it->second.file, std::move(it->second.finishCallback)});
        removeVoice(it, AudioEventKind::Finish);
    }
}

void AudioEngine::tick(float) {
    checkThread();
    advance();
    // These pointers lead into the map and hold only until a voice is erased, so rendering comes
    // before the callbacks, which may stop sounds. Paused voices are in the list too.
    std::vector<const AudioVoice*> live;
    live.reserve(_voices.size());
    for (const auto& [id, voice] : _voices)
        live.push_back(&voice);
    _sink->render(live);

    // Callbacks may play, stop or preload; they see a consistent engine and add to the
    // next tick's lists, not to these.
    // A callback that stops another ended sound of this batch still wins over its
    // callback: stop() clears entries of _delivering too.
    std::vector<Pending> delivering;
    delivering.swap(_finished);
    _delivering.swap(delivering);
    std::vector<PendingPreload> preloaded;
    preloaded.swap(_preloaded);
    for (std::size_t i = 0; i < _delivering.size(); ++i) {
        // Moved to a local before the call, so a callback that stops its own id does not destroy
        // the function it is running in.
        AudioFinishCallback callback = std::move(_delivering[i].callback);
        _delivering[i].callback = nullptr;
        if (callback) callback(_delivering[i].id, _delivering[i].file);
    }
    _delivering.clear();
    // Preload callbacks run after the finish callbacks. They need no null test, as preload()
    // queues only those that are set.
    for (auto& entry : preloaded)
        entry.callback(entry.success);
}

// Clears the callbacks but leaves the entries in place, so the index loop in tick() stays valid
// when a callback gets here through stop().
void AudioEngine::dropPendingFinish(const std::function<bool(int id)>& stopped) {
    for (auto* list : {&_finished, &_delivering})
        for (auto& entry : *list)
            if (entry.callback && stopped(entry.id)) entry.callback = nullptr;
}

// ---- files

std::string AudioEngine::cacheKey(const std::string& file) const {
    // Keying by the resolved path lets different names for one file share a clip. Callers take an
    // empty result as not found.
    return FileUtils::getInstance().fullPathForFilename(file);
}

std::shared_ptr<const AudioClip> AudioEngine::loadClip(const std::string& file, const char* operation) {
    std::string fullPath = cacheKey(file);
    if (fullPath.empty()) {
        logContentMissText(LogPriority::Error, "%s: sound file not found: %s", operation, file.c_str());
        return nullptr;
    }
    auto cached = _cache.find(fullPath);
    if (cached != _cache.end()) return cached->second;

    std::vector<uint8_t> bytes = FileUtils::getInstance().getDataFromFile(fullPath);
    if (bytes.empty()) {
        log(LogPriority::Error, kTag, "%s: cannot read sound file: %s", operation, fullPath.c_str());
        return nullptr;
    }
    std::string error;
    // The sink does not change during the engine's life, so clips cached as probed never meet an
    // output that needs samples.
    auto mode = _sink->needsSamples() ? AudioDecodeMode::Samples : AudioDecodeMode::Probe;
    std::shared_ptr<AudioClip> clip = decodeAudio(bytes, mode, &error);
    if (!clip) {
        log(LogPriority::Error, kTag, "%s: cannot decode %s: %s", operation, fullPath.c_str(), error.c_str());
        return nullptr;
    }
    clip->path = fullPath;
    // Stored only after a successful decode, so a file that failed is tried again on the next
    // request.
    _cache[fullPath] = clip;
    return clip;
}

// The file is loaded before this returns; only the callback waits for a tick, so it never runs
// inside the caller's own call. A failed load is reported as well, with success false.
void AudioEngine::preload(const std::string& file, std::function<void(bool)> callback) {
    checkThread();
    bool success = loadClip(file, "preload") != nullptr;
    recordFile(AudioEventKind::Preload, file, success);
    if (callback) _preloaded.push_back({std::move(callback), success});
}

void AudioEngine::uncache(const std::string& file) {
    checkThread();
    std::string fullPath = cacheKey(file);
    // A file that was cached and then removed from disk can only be found by its cached path.
    if (_cache.erase(fullPath.empty() ? file : fullPath) > 0) recordFile(AudioEventKind::Uncache, file, true);
}

void AudioEngine::uncacheAll() {
    checkThread();
    // The paths are copied because clearing the cache destroys its keys, and the events go out
    // once the cache is already empty.
    std::vector<std::string> paths;
    for (const auto& [path, clip] : _cache)
        paths.push_back(path);
    _cache.clear();
    for (const auto& path : paths)
        recordFile(AudioEventKind::Uncache, path, true);
}

bool AudioEngine::isCached(const std::string& file) const {
    return getCachedClip(file) != nullptr;
}

// Looks only and never loads. It falls back to the given name just as uncache() does, so both find
// the same entry.
std::shared_ptr<const AudioClip> AudioEngine::getCachedClip(const std::string& file) const {
    std::string fullPath = cacheKey(file);
    auto it = _cache.find(fullPath.empty() ? file : fullPath);
    return it == _cache.end() ? nullptr : it->second;
}

// Also true for a clip that was uncached while a voice still holds it.
bool AudioEngine::isLoaded(const std::string& file) const {
    if (isCached(file)) return true;
    std::string fullPath = cacheKey(file);
    for (const auto& [id, voice] : _voices)
        if (voice.clip->path == fullPath || voice.clip->path == file) return true;
    return false;
}

// ---- playing

int AudioEngine::play(const std::string& file, bool loop, float volume, const AudioProfile*, bool absolute) {
    checkThread();
    // Comes before the limit test, so voices that have already run out free their places. With a
    // limit of 2 and one of two sounds just over, the new one starts.
    advance();
    if (static_cast<int>(_voices.size()) >= _maxVoices) {
        log(LogPriority::Warn, kTag, "play: %d sounds already play, %s not started", _maxVoices,
            file.c_str());
        return kInvalidId;
    }
    // Loaded after the limit test, so a refused sound costs no file read, and before an id is
    // taken, so a failure leaves no voice behind.
    auto clip = loadClip(file, "play");
    if (!clip) return kInvalidId;

    int id = _nextId++;
    AudioVoice& voice = _voices[id];
    voice.id = id;
    voice.file = file;
    voice.clip = std::move(clip);
    voice.loop = loop;
    voice.state = AudioState::Playing;
    apply(voice, volume, absolute);
    record(AudioEventKind::Play, voice);
    return id;
}

// A nominal 0.5 under an overall volume of 0.4 is applied as 0.2, or as 0.5 when absolute. The
// nominal value is kept so that it can be scaled afresh later.
void AudioEngine::apply(AudioVoice& voice, float nominal, bool absolute) {
    voice.nominalVolume = clampVolume(nominal);
    voice.absolute = absolute;
    voice.appliedVolume = absolute ? voice.nominalVolume : voice.nominalVolume * _volumeAll;
}

AudioVoice* AudioEngine::find(int id) {
    auto it = _voices.find(id);
    return it == _voices.end() ? nullptr : &it->second;
}

const AudioVoice* AudioEngine::find(int id) const {
    auto it = _voices.find(id);
    return it == _voices.end() ? nullptr : &it->second;
}

void AudioEngine::removeVoice(std::map<int, AudioVoice>::iterator it, AudioEventKind why) {
    // The event is built from the voice, so it has to be recorded before the erase.
    record(why, it->second);
    _voices.erase(it);  // drops the voice's hold on its clip: an uncached file's data goes here
}

// The finish callback of a stopped sound is never run: it goes with the voice, or is cleared from
// the pending lists if the sound has already ended.
void AudioEngine::stop(int id) {
    checkThread();
    advance();
    auto it = _voices.find(id);
    if (it != _voices.end()) removeVoice(it, AudioEventKind::Stop);
    // A sound that ran out since the last tick is stopped all the same: its callback goes.
    dropPendingFinish([id](int ended) { return ended == id; });
}

void AudioEngine::pause(int id) {
    checkThread();
    advance();
    AudioVoice* voice = find(id);
    // Unknown ids and voices that are not playing are left alone and produce no event.
    if (!voice || voice->state != AudioState::Playing) return;
    voice->state = AudioState::Paused;
    record(AudioEventKind::Pause, *voice);
}

void AudioEngine::resume(int id) {
    checkThread();
    advance();
    AudioVoice* voice = find(id);
    if (!voice || voice->state != AudioState::Paused) return;
    voice->state = AudioState::Playing;
    record(AudioEventKind::Resume, *voice);
}

void AudioEngine::pauseAll() {
    // play() returns this id only on failure, so it matches no voice and none is spared.
    pauseAllExcept(kInvalidId);
}

void AudioEngine::resumeAll() {
    resumeAllExcept(kInvalidId);
}

void AudioEngine::stopAll() {
    stopAllExcept(kInvalidId);
}

void AudioEngine::pauseAllExcept(int id) {
    checkThread();
    advance();
    for (auto& [voiceId, voice] : _voices) {
        if (voiceId == id || voice.state != AudioState::Playing) continue;
        voice.state = AudioState::Paused;
        record(AudioEventKind::Pause, voice);
    }
}

void AudioEngine::resumeAllExcept(int id) {
    checkThread();
    advance();
    for (auto& [voiceId, voice] : _voices) {
        if (voiceId == id || voice.state != AudioState::Paused) continue;
        voice.state = AudioState::Playing;
        record(AudioEventKind::Resume, voice);
    }
}

void AudioEngine::stopAllExcept(int id) {
    stopAllExcept(id == kInvalidId ? std::vector<int>{} : std::vector<int>{id});
}

void AudioEngine::stopAllExcept(const std::vector<int>& keptIds) {
    checkThread();
    advance();
    for (auto it = _voices.begin(); it != _voices.end();) {
        bool kept = std::find(keptIds.begin(), keptIds.end(), it->first) != keptIds.end();
        // Step on before removing, because the erase invalidates the iterator of the removed
        // voice.
        auto current = it++;
        if (!kept) removeVoice(current, AudioEventKind::Stop);
    }
    // A kept id also protects the callback of a sound that has ended but not yet been delivered.
    dropPendingFinish(
        [&keptIds](int ended) { return std::find(keptIds.begin(), keptIds.end(), ended) == keptIds.end(); });
}

AudioState AudioEngine::getState(int id) {
    checkThread();
    advance();
    const AudioVoice* voice = find(id);
    // A sound that ran out is already removed, so it reads as Error, just like an id that never
    // existed.
    return voice ? voice->state : AudioState::Error;
}

void AudioEngine::setLoop(int id, bool loop) {
    checkThread();
    advance();
    AudioVoice* voice = find(id);
    if (!voice || voice->loop == loop) return;
    voice->loop = loop;
    record(AudioEventKind::Loop, *voice);
}

bool AudioEngine::isLoop(int id) {
    checkThread();
    advance();
    const AudioVoice* voice = find(id);
    return voice && voice->loop;
}

// ---- volume

void AudioEngine::setVolume(int id, float volume, bool absolute) {
    checkThread();
    advance();
    AudioVoice* voice = find(id);
    if (!voice) return;
    apply(*voice, volume, absolute);
    record(AudioEventKind::Volume, *voice);
}

// Gives the volume as set, after clamping, without the overall factor; the scaled value is in
// getVoiceInfo().
float AudioEngine::getVolume(int id) {
    checkThread();
    advance();
    const AudioVoice* voice = find(id);
    return voice ? voice->nominalVolume : 0.0f;
}

void AudioEngine::setAllVolume(float volume, int exceptId) {
    checkThread();
    advance();
    _volumeAll = clampVolume(volume);
    for (auto& [id, voice] : _voices) {
        if (id == exceptId) continue;
        // Scaled from the nominal volume, so repeated calls do not add up: a nominal 0.8 gives 0.4
        // under 0.5, and 0.8 again under 1.0.
        voice.appliedVolume = voice.nominalVolume * _volumeAll;
        record(AudioEventKind::Volume, voice);
    }
}

// Sets the factor for later play() and setVolume() calls only; voices already playing keep their
// applied volume and no event is sent.
void AudioEngine::setAllVolumeValue(float volume) {
    _volumeAll = volume;
}

// ---- position

float AudioEngine::getCurrentTime(int id) {
    checkThread();
    advance();
    const AudioVoice* voice = find(id);
    // -1 marks an unknown id, since 0 is a real position.
    return voice ? static_cast<float>(voice->getPosition()) : -1.0f;
}

bool AudioEngine::setCurrentTime(int id, float seconds) {
    checkThread();
    advance();
    AudioVoice* voice = find(id);
    if (!voice) {
        log(LogPriority::Warn, kTag, "setCurrentTime: no sound with id %d", id);
        return false;
    }
    double duration = voice->clip->getDuration();
    // Written as a negated comparison so that NaN is refused too.
    if (!(seconds >= 0.0f) || seconds > duration) {
        log(LogPriority::Warn, kTag, "setCurrentTime: %.3f s is outside 0..%.3f s of %s", seconds, duration,
            voice->file.c_str());
        return false;
    }
    voice->positionUs =
        std::min(static_cast<int64_t>(std::llround(seconds * 1e6)), voice->clip->getDurationUs());
    // A loop set to its very end wraps to 0. A sound without loop stays at its end and finishes in
    // the next step that moves time while it plays.
    if (voice->loop) voice->positionUs %= voice->clip->getDurationUs();
    record(AudioEventKind::Seek, *voice);
    return true;
}

float AudioEngine::getDuration(int id) {
    checkThread();
    advance();
    const AudioVoice* voice = find(id);
    return voice ? static_cast<float>(voice->clip->getDuration()) : -1.0f;
}

// Replaces an earlier callback. If the sound has already ended, the new one is dropped without
// being called.
void AudioEngine::setFinishCallback(int id, AudioFinishCallback callback) {
    checkThread();
    advance();
    if (AudioVoice* voice = find(id)) voice->finishCallback = std::move(callback);
}

// Lowering the limit stops nothing: with 5 voices and a new limit of 3, new sounds are refused
// until fewer than 3 remain.
void AudioEngine::setMaxVoices(int count) {
    if (count < 1) {
        log(LogPriority::Warn, kTag, "setMaxVoices: %d is below 1, keeping %d", count, _maxVoices);
        return;
    }
    _maxVoices = count;
}

// ---- inspection

std::vector<AudioVoiceInfo> AudioEngine::getVoiceInfos() {
    checkThread();
    advance();
    std::vector<AudioVoiceInfo> infos;
    for (const auto& [id, voice] : _voices)
        infos.push_back(getVoiceInfo(id));
    return infos;
}

AudioVoiceInfo AudioEngine::getVoiceInfo(int id) {
    checkThread();
    advance();
    AudioVoiceInfo info;
    info.id = id;
    const AudioVoice* voice = find(id);
    // An unknown id gives back the defaults with only the id filled in.
    if (!voice) return info;
    info.file = voice->file;
    info.loop = voice->loop;
    info.nominalVolume = voice->nominalVolume;
    info.appliedVolume = voice->appliedVolume;
    info.absolute = voice->absolute;
    info.state = voice->state;
    info.position = voice->getPosition();
    info.duration = voice->clip->getDuration();
    return info;
}

// Copies the voice's values as they are now, so callers change the voice first and record
// afterwards.
void AudioEngine::record(AudioEventKind kind, const AudioVoice& voice) {
    AudioEvent event;
    event.kind = kind;
    event.id = voice.id;
    event.file = voice.file;
    event.nominalVolume = voice.nominalVolume;
    event.appliedVolume = voice.appliedVolume;
    event.absolute = voice.absolute;
    event.loop = voice.loop;
    event.position = voice.getPosition();
    event.timeMs = Clock::nowMs();
    _sink->onEvent(event);
}

// For events about a file rather than a voice: the id, volumes and position keep their defaults.
void AudioEngine::recordFile(AudioEventKind kind, const std::string& file, bool success) {
    AudioEvent event;
    event.kind = kind;
    event.file = file;
    event.timeMs = Clock::nowMs();
    event.success = success;
    _sink->onEvent(event);
}

}  // namespace engine
