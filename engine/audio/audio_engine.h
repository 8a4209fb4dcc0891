#pragma once
// The audio engine: sound ids, states, loops, volumes, finish callbacks and a cache of
// read files, over one sink (the SDL2 device or the headless sink).
//
// Time: a sound's position moves with the engine clock while it plays, brought up to date
// at every tick and before every call about an id, so the state of an id is right the moment its
// sound has ended even between frames. Finish callbacks wait for the next tick: they run
// on the GL thread inside the frame's audio tick, which the director calls once per frame
// (tickInstance). Clock time that passes while the frame loop is stopped still counts;
// only the callbacks wait for the loop to run again.
//
// Ids start at 1 for each engine instance and are never reused, so a stale id kept by a
// caller never matches a newer sound. GL thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_sink.h"
#include "engine/audio/audio_voice.h"

namespace engine {

class HeadlessAudioSink;

// Accepted by play() for the game's call shape; the engine does not use it.
struct AudioProfile {
    std::string name;
};

enum class AudioOutput {
    Headless,  // no output, time from the engine clock (tests, headless runs)
    Device,    // the SDL2 audio device; the headless sink when no device opens
};

// A live sound as tests and tools see it.
struct AudioVoiceInfo {
    int id = 0;
    std::string file;
    bool loop = false;
    float nominalVolume = 0.0f;
    float appliedVolume = 0.0f;
    bool absolute = false;
    AudioState state = AudioState::Error;
    double position = 0.0;  // seconds within the clip
    double duration = 0.0;  // seconds
};

class AudioEngine {
  public:
    static constexpr int kInvalidId = -1;
    static constexpr int kDefaultMaxVoices = 32;

    // The instance, built on first use with the preferred output.
    static AudioEngine& getInstance();
    // The instance, or null when none was built (or it was destroyed).
    static AudioEngine* getExistingInstance();
    // Drops every sound (no finish callbacks) and the cache; the next getInstance() builds
    // a fresh engine whose ids start at 1 again. Runs after every test.
    static void destroyInstance();
    // The director's per-frame call: ticks the instance only when one exists.
    static void tickInstance(float dt);
    // Read when the instance is built; Headless until set (the desktop runner asks for Device).
    static void setPreferredOutput(AudioOutput output);
    static AudioOutput getPreferredOutput();

    // Builds an engine over the given sink (tests, tools); getInstance() is the usual way in.
    explicit AudioEngine(std::unique_ptr<AudioSink> sink);
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // Starts a sound and returns its id, or -1 (with a log line) when the file cannot be
    // found, read or decoded, or when the maximum number of sounds is reached. The volume
    // is clamped to 0..1; the applied volume is that times the audio-wide volume unless
    // absolute. An uncached file is read and cached first.
    int play(const std::string& file, bool loop = false, float volume = 1.0f,
             const AudioProfile* profile = nullptr, bool absolute = false);

    // One sound. Unknown ids are ignored. Stopping never runs the finish callback, also
    // when the sound ran out since the last tick and its callback is still waiting.
    void stop(int id);
    void pause(int id);
    void resume(int id);
    void pauseAll();
    void resumeAll();
    void stopAll();
    // Pauses every playing sound but that id.
    void pauseAllExcept(int id);
    // Resumes every paused sound but that id.
    void resumeAllExcept(int id);
    // Stops every sound but that id; -1 stops everything.
    void stopAllExcept(int id);
    // Stops every sound whose id is not kept; an empty list stops everything.
    void stopAllExcept(const std::vector<int>& keptIds);

    AudioState getState(int id);
    void setLoop(int id, bool loop);
    // False for unknown ids.
    bool isLoop(int id);

    // For a known id: clamps to 0..1, keeps it as the nominal volume, applies it (times the
    // audio-wide volume unless absolute) and records the absolute flag.
    void setVolume(int id, float volume, bool absolute = false);
    // The nominal volume; 0 for unknown ids.
    float getVolume(int id);
    // Clamps to 0..1, makes it the audio-wide volume and re-applies nominal x audio-wide to
    // every sound but exceptId, absolute sounds included (their flag stays).
    void setAllVolume(float volume, int exceptId = kInvalidId);
    // Sets the audio-wide volume alone: no clamping, nothing re-applied until the next
    // play or setVolume.
    void setAllVolumeValue(float volume);
    float getAllVolume() const { return _volumeAll; }

    // Seconds within the clip; -1 for unknown ids.
    float getCurrentTime(int id);
    // Moves a sound within its clip (0..duration); false with a log line otherwise.
    bool setCurrentTime(int id, float seconds);
    // The clip's length in seconds; -1 for unknown ids.
    float getDuration(int id);

    // Called once, inside a later tick, when the non-looped sound reaches its end; never
    // for stop, the all-variants or uncache. Replaces an earlier callback of the id.
    void setFinishCallback(int id, AudioFinishCallback callback);

    // Reads and probes a file once and caches it. The callback (may be empty) gets whether
    // that worked; it runs inside the next tick, never from within preload.
    void preload(const std::string& file, std::function<void(bool success)> callback = {});
    // Drops the file from the cache. Its playing sounds go on to their end (and run their
    // finish callbacks); the data is freed when the last of them ends.
    void uncache(const std::string& file);
    void uncacheAll();
    bool isCached(const std::string& file) const;
    // The cached clip of a file, or null when it is not cached.
    std::shared_ptr<const AudioClip> getCachedClip(const std::string& file) const;
    // True while the file's data is in memory: cached, or held by a sound still playing.
    bool isLoaded(const std::string& file) const;

    // Sounds that may exist at once (playing or paused); play() refuses more. At least 1.
    void setMaxVoices(int count);
    int getMaxVoices() const { return _maxVoices; }
    int getVoiceCount() const { return static_cast<int>(_voices.size()); }

    // Brings positions up to the clock, renders the sink, then runs finish and preload
    // callbacks. The dt is not used for time: positions follow the clock.
    void tick(float dt);

    // Live sounds in id order, positions brought up to the clock.
    std::vector<AudioVoiceInfo> getVoiceInfos();
    // One live sound; its state reads Error when the id is unknown.
    AudioVoiceInfo getVoiceInfo(int id);

    AudioSink& getSink() { return *_sink; }
    // The headless sink with its event log, or null when a device plays.
    HeadlessAudioSink* getHeadlessSink() { return _headless; }

  private:
    struct Pending {
        int id;
        std::string file;
        AudioFinishCallback callback;
    };
    struct PendingPreload {
        std::function<void(bool)> callback;
        bool success;
    };

    // The cached clip, or the file read, decoded and cached; null with one log line naming the operation.
    std::shared_ptr<const AudioClip> loadClip(const std::string& file, const char* operation);
    // The file's full path through the search path; "" when no search path has it.
    std::string cacheKey(const std::string& file) const;
    void advance();
    AudioVoice* find(int id);
    const AudioVoice* find(int id) const;
    void apply(AudioVoice& voice, float nominal, bool absolute);
    void removeVoice(std::map<int, AudioVoice>::iterator it, AudioEventKind why);
    void record(AudioEventKind kind, const AudioVoice& voice);
    void recordFile(AudioEventKind kind, const std::string& file, bool success);
    void checkThread() const;
    // Clears the waiting finish callbacks of the ids the predicate names.
    void dropPendingFinish(const std::function<bool(int id)>& stopped);

    std::unique_ptr<AudioSink> _sink;
    HeadlessAudioSink* _headless = nullptr;  // _sink when it is the headless one
    std::map<int, AudioVoice> _voices;       // ordered, so every "all" operation runs in id order
    std::map<std::string, std::shared_ptr<const AudioClip>> _cache;  // by full path
    std::vector<Pending> _finished;                                  // ended since the last tick
    std::vector<Pending> _delivering;  // the batch the running tick is calling back
    std::vector<PendingPreload> _preloaded;                          // preload callbacks for the next tick
    int _nextId = 1;
    int _maxVoices = kDefaultMaxVoices;
    float _volumeAll = 1.0f;
    int64_t _lastUs = 0;  // clock time the positions were last brought up to
    std::thread::id _thread;
};

}  // namespace engine
