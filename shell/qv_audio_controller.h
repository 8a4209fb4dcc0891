#pragma once
// The keyed audio controller: every game sound is played by key through the sound table.
//
// A key resolves to one of its row's files, picked by the row's mode; a row can block
// itself or other keys while they sound (its exclusion list), limit the sound's duration,
// delay its start and loop it. One entry per key that was played or preloaded keeps its
// effect id and what the 0.1 s tick still has to do; each file is registered with the
// bridge's effect registry (and preloaded) once, when the first key that uses it is.
//
// Entry states: new (0), waiting for its delay (1), playing with a time limit (2), started
// or finished (3). The tick starts state 1 once its delay has run out and stops state 2
// once its duration has, in steps of the tick's 0.1 s.
//
// The template's row type has the columns of SoundTemplate (Key, Files, Mode, Duration,
// Delay, Loop, Exclusion, Volume) and a ConfigDataTemplate table. GL thread only.

#include <map>
#include <string>
#include <vector>

#include "engine/base/ref.h"

namespace engine {
class Scheduler;
}

// The playing state of one key.
struct ConParam {
    static constexpr int kStateNew = 0;
    static constexpr int kStateWaiting = 1;
    static constexpr int kStateTimed = 2;
    static constexpr int kStateStarted = 3;

    int effectId = -1;
    float duration = 0;  // seconds left of a time limit
    float delay = 0;     // seconds left before a delayed start
    // The registry key of the file picked last: its name without folder and extension.
    std::string effectKey = "none";
    bool pause = false;  // while set, the tick skips the entry; nothing sets it yet
    bool loop = true;
    int state = kStateNew;
    float volume = 1.0f;
};

template <class Row>
class QVAudioControllerT : public engine::Ref {
  public:
    QVAudioControllerT() = default;
    // Unschedules the tick from the scheduler it runs on, if that still exists.
    ~QVAudioControllerT() override;

    // With the row's duration, delay, loop and volume. -1 (and a log line) for a key
    // the table has no row for.
    int play(const std::string& key);
    // The effect id started, or the one the entry still holds while a delayed start
    // waits; -1 when there is no row or an exclusion blocks the key. A null row is the
    // table's row of the key.
    int play(const std::string& key, float duration, float delay, bool loop, const Row* row, float volume);
    // One of the key's files as the music track; a volume of -1 is the row's. No entry,
    // no preload. The music id, or -1 (and a log line) for an unknown key.
    int playBackgroundMusic(const std::string& key, float volume = -1);

    // Marks the key's entry started and stops its sound.
    void stop(const std::string& key);
    // While a time limit runs, or while the key's sound is initialising or playing.
    bool isPlaying(const std::string& key);

    // Creates the key's entry and registers its files, when it has no entry yet.
    void preloadOne(const std::string& key);
    // One of the row's files, picked by the row's mode (a null row is the table's row):
    // "Order" walks the files round; "NoRepetitionRandom" draws at random but never the
    // file of the key's previous pick; any other mode draws at random. "" without a row.
    std::string getSoundFilePath(const std::string& key, const Row* row);
    // The key's entry, created with the defaults when missing.
    ConParam* getFreeConParam(const std::string& key);
    // The key's entry, or null.
    const ConParam* findConParam(const std::string& key) const;

    // Appends the pieces between separators, empty ones and a trailing empty one included.
    static void split(const std::string& text, const std::string& separator, std::vector<std::string>& out);

    // Every entry but the kept keys' is marked started, and every sound but theirs and
    // the music is stopped.
    void stopAllExcept(const std::vector<std::string>& keptKeys);
    // The same with a null-terminated list of C strings: ("Common:button", "Common:3", nullptr).
    void stopAllExcept(const char* keptKey, ...);
    // Forgets every entry but the kept keys' and unloads every registered effect file but
    // theirs; the file counts and picks start over.
    void clearAllExcept(const std::vector<std::string>& keptKeys);
    // The same with a null-terminated list; a null first key keeps nothing.
    void clearAllExcept(const char* keptKey, ...);

    // The 0.1 s tick: delayed starts and time limits.
    void tick(float dt);

    // How many keys registered the file (0 when none).
    int getFileUseCount(const std::string& file) const;
    // Back to the state at process start (tests); the tick is scheduled again by the next play.
    void reset();

  private:
    void preload(const std::string& key, const Row* row);
    void scheduleTick();
    bool isBlocking(const std::string& key);

    bool _seeded = false;
    bool _tickScheduled = false;
    engine::WeakRef<engine::Scheduler> _tickScheduler;  // where the tick runs; null once it is gone
    std::map<std::string, ConParam> _entries;
    std::map<std::string, int> _fileUseCounts;
    // The index of the file picked last, or the position for "Order".
    std::map<std::string, int> _lastPicks;
};
