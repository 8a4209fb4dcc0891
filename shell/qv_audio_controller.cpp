/*
 * Plays sounds by key, looking up the row, choosing a file and handing it to the ZXUtils bridge.
 * Each key has one entry, shared by play, stop and the periodic tick, which carries out delayed
 * starts and time limits. Playing first checks exclusions, then registers the files, then fills
 * the entry and either starts the sound or leaves it to the tick. Playing a key again overwrites
 * its entry, so the controller follows only the latest sound of a key. Clearing drops entries and
 * bridge registrations together, so a later play registers the files again.
 */
#include "shell/qv_audio_controller.h"

#include <cstdarg>

#include "engine/audio/audio_engine.h"
#include "engine/base/content_miss.h"
#include "engine/scene/director.h"
#include "engine/scene/scheduler.h"
#include "shell/config/sound_template.h"
#include "toolkit/bridge/zx_utils.h"

namespace {

constexpr float kTickInterval = 0.1f;

// The list has to end in a null const char*, which is the only thing that stops the loop. A null
// first key gives an empty list without reading further arguments.
std::vector<std::string> keysOf(const char* first, va_list rest) {
    std::vector<std::string> keys;
    for (const char* key = first; key; key = va_arg(rest, const char*))
        keys.emplace_back(key);
    return keys;
}

bool contains(const std::vector<std::string>& keys, const std::string& key) {
    for (const auto& kept : keys)
        if (kept == key) return true;
    return false;
}

// A paused sound counts as sounding, so it goes on blocking the keys that exclude it. A negative
// id means nothing was started.
bool isSounding(int effectId) {
    if (effectId < 0) return false;
    engine::AudioState state = engine::AudioEngine::getInstance().getState(effectId);
    return state == engine::AudioState::Initialising || state == engine::AudioState::Playing ||
           state == engine::AudioState::Paused;
}

}  // namespace

template <class Row>
QVAudioControllerT<Row>::~QVAudioControllerT() {
    // The scheduler was given this object as its target, so the tick must be removed before the
    // object goes. The weak reference yields null if the scheduler went first.
    if (engine::Scheduler* scheduler = _tickScheduler.get()) scheduler->unscheduleAllForTarget(this);
}

// Called on each play; it does nothing while the tick already runs on the current director's
// scheduler.
template <class Row>
void QVAudioControllerT<Row>::scheduleTick() {
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    // A new director (a relaunch) has a scheduler that never heard of the tick.
    if (_tickScheduled && _tickScheduler.get() == scheduler) return;
    _tickScheduled = true;
    _tickScheduler = scheduler;
    scheduler->schedule(&QVAudioControllerT::tick, this, kTickInterval, false);
}

template <class Row>
int QVAudioControllerT<Row>::play(const std::string& key) {
    const Row* row = ConfigDataTemplate<Row>::Tem(key);
    if (!row) {
        engine::logContentMiss(engine::ContentMiss::Sound, key);
        return -1;
    }
    return play(key, row->Duration, row->Delay, row->Loop, row, row->Volume);
}

// A time limit blocks for as long as it runs, even if the sound itself ended earlier. An entry
// waiting for its delay does not block on its own, only through an earlier sound it still holds.
template <class Row>
bool QVAudioControllerT<Row>::isBlocking(const std::string& key) {
    auto it = _entries.find(key);
    if (it == _entries.end()) return false;
    return it->second.state == ConParam::kStateTimed || isSounding(it->second.effectId);
}

template <class Row>
int QVAudioControllerT<Row>::play(const std::string& key, float duration, float delay, bool loop,
                                  const Row* row, float volume) {
    if (!_seeded) {
        _seeded = true;
        ZXUtils::randomize();
    }
    scheduleTick();
    if (!row) row = ConfigDataTemplate<Row>::Tem(key);
    if (!row) {
        engine::logContentMiss(engine::ContentMiss::Sound, key);
        return -1;
    }
    // Checked before anything is stored, so a blocked call leaves entries, file counts and picks
    // as they were. A row that lists its own key cannot be restarted while it sounds.
    if (!row->Exclusion.empty()) {
        std::vector<std::string> excluded;
        split(row->Exclusion, ",", excluded);
        for (const auto& other : excluded)
            if (isBlocking(other)) return -1;
    }
    // Must come before getFreeConParam(): preload() skips keys that have an entry, so creating the
    // entry first would leave the files unregistered.
    preload(key, row);
    std::string file = getSoundFilePath(key, row);

    ConParam& entry = *getFreeConParam(key);
    // A delay takes precedence over a duration. With both set, the entry waits first and the tick
    // turns it into a timed one when it starts.
    if (delay > 0) {
        entry.state = ConParam::kStateWaiting;
    } else if (duration > 0) {
        entry.state = ConParam::kStateTimed;
    } else {
        entry.state = ConParam::kStateNew;
    }
    entry.effectKey = ZXUtils::getEffectKeyByFileName(file);
    entry.duration = duration;
    entry.delay = delay;
    entry.loop = loop;
    entry.volume = volume;
    entry.pause = false;

    if (entry.state == ConParam::kStateNew) {
        entry.effectId = ZXUtils::playEffect(entry.effectKey, entry.loop, entry.volume);
        entry.state = ConParam::kStateStarted;
    } else if (entry.state == ConParam::kStateTimed) {
        entry.effectId = ZXUtils::playEffect(entry.effectKey, entry.loop, entry.volume);
    }
    return entry.effectId;
}

template <class Row>
int QVAudioControllerT<Row>::playBackgroundMusic(const std::string& key, float volume) {
    const Row* row = ConfigDataTemplate<Row>::Tem(key);
    if (!row) {
        engine::logContentMiss(engine::ContentMiss::Sound, key);
        return -1;
    }
    // The pick goes through the same history as effects, so music played from an "Order" row
    // advances that key's position.
    return ZXUtils::playBackgroundMusic(getSoundFilePath(key, row), volume == -1 ? row->Volume : volume);
}

template <class Row>
void QVAudioControllerT<Row>::stop(const std::string& key) {
    auto it = _entries.find(key);
    if (it == _entries.end()) return;
    // Marking the entry started also cancels a pending delayed start, and keeps the tick from
    // acting on an old time limit.
    it->second.state = ConParam::kStateStarted;
    it->second.pause = false;
    ZXUtils::stopEffect(it->second.effectId);
}

template <class Row>
bool QVAudioControllerT<Row>::isPlaying(const std::string& key) {
    auto it = _entries.find(key);
    if (it == _entries.end()) return false;
    const ConParam& entry = it->second;
    // The time limit answers first, so a timed key counts as playing until the tick ends it, even
    // when its file is shorter.
    if (entry.state == ConParam::kStateTimed && !entry.pause) return true;
    return ZXUtils::isEffectPlaying(entry.effectId);
}

template <class Row>
void QVAudioControllerT<Row>::preloadOne(const std::string& key) {
    const Row* row = ConfigDataTemplate<Row>::Tem(key);
    if (!row) {
        engine::logContentMiss(engine::ContentMiss::Sound, key);
        return;
    }
    preload(key, row);
}

template <class Row>
void QVAudioControllerT<Row>::preload(const std::string& key, const Row* row) {
    if (_entries.count(key)) return;
    // The entry marks the key as registered, so each key counts its files once however often it is
    // played.
    getFreeConParam(key);
    std::vector<std::string> files;
    split(row->Files, ":", files);
    for (const auto& file : files) {
        auto [count, added] = _fileUseCounts.emplace(file, 0);
        if (added) ZXUtils::addEffect(file);
        ++count->second;
    }
}

template <class Row>
std::string QVAudioControllerT<Row>::getSoundFilePath(const std::string& key, const Row* row) {
    if (!row) row = ConfigDataTemplate<Row>::Tem(key);
    if (!row) return "";
    std::vector<std::string> files;
    // split() yields at least one piece even for empty text, so count is never 0 and the modulo
    // below is defined.
    split(row->Files, ":", files);
    const int count = static_cast<int>(files.size());
    int pick = static_cast<int>(ZXUtils::randomInt(count));

    auto last = _lastPicks.find(key);
    if (row->Mode == "Order") {
        // Three files are picked as 0, 1, 2, 0: after index 2, (2 + 1) % 3 is 0.
        pick = last == _lastPicks.end() ? 0 : (last->second + 1) % count;
        _lastPicks[key] = pick;
    } else if (row->Mode == "NoRepetitionRandom") {
        if (last == _lastPicks.end()) {
            _lastPicks[key] = pick;
        } else if (count > 1) {
            // Uniform over every index but the previous one.
            pick = static_cast<int>(ZXUtils::randomInt(count - 1));
            // Shifting the draw past the previous index leaves that one out. With 4 files and a
            // previous pick of 1, draws of 0, 1 and 2 become 0, 2 and 3.
            if (pick >= last->second) ++pick;
            last->second = pick;
        }
    }
    return files[static_cast<std::size_t>(pick)];
}

template <class Row>
ConParam* QVAudioControllerT<Row>::getFreeConParam(const std::string& key) {
    return &_entries[key];
}

template <class Row>
const ConParam* QVAudioControllerT<Row>::findConParam(const std::string& key) const {
    auto it = _entries.find(key);
    return it == _entries.end() ? nullptr : &it->second;
}

template <class Row>
void QVAudioControllerT<Row>::split(const std::string& text, const std::string& separator,
                                    std::vector<std::string>& out) {
    if (separator.empty()) {
        out.push_back(text);
        return;
    }
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        out.push_back(text.substr(start, at - start));
        // Continues after the whole separator, so "a,,b" gives "a", "" and "b".
        start = at + separator.size();
    }
    out.push_back(text.substr(start));
}

template <class Row>
void QVAudioControllerT<Row>::stopAllExcept(const std::vector<std::string>& keptKeys) {
    std::vector<int> keptIds;
    for (auto& [key, entry] : _entries) {
        if (contains(keptKeys, key)) {
            keptIds.push_back(entry.effectId);
        } else {
            // Without this the tick would still start waiting entries after everything was
            // stopped.
            entry.state = ConParam::kStateStarted;
            entry.pause = false;
        }
    }
    ZXUtils::stopAllEffectExcept(keptIds);
}

template <class Row>
void QVAudioControllerT<Row>::stopAllExcept(const char* keptKey, ...) {
    va_list rest;
    va_start(rest, keptKey);
    std::vector<std::string> keys = keysOf(keptKey, rest);
    va_end(rest);
    stopAllExcept(keys);
}

template <class Row>
void QVAudioControllerT<Row>::clearAllExcept(const std::vector<std::string>& keptKeys) {
    std::vector<std::string> keptFiles;
    // A kept key without a row keeps its entry but contributes no files to the kept list.
    for (const auto& key : keptKeys)
        if (const Row* row = ConfigDataTemplate<Row>::Tem(key)) split(row->Files, ":", keptFiles);
    // erase() returns the following entry, which keeps the iterator valid while entries are
    // removed.
    for (auto it = _entries.begin(); it != _entries.end();)
        it = contains(keptKeys, it->first) ? std::next(it) : _entries.erase(it);
    ZXUtils::clearAllEffectExcept(keptFiles);
    _fileUseCounts.clear();
    _lastPicks.clear();
}

template <class Row>
void QVAudioControllerT<Row>::clearAllExcept(const char* keptKey, ...) {
    va_list rest;
    va_start(rest, keptKey);
    std::vector<std::string> keys = keysOf(keptKey, rest);
    va_end(rest);
    clearAllExcept(keys);
}

template <class Row>
void QVAudioControllerT<Row>::tick(float dt) {
    for (auto& [key, entry] : _entries) {
        if (entry.pause) continue;
        if (entry.state == ConParam::kStateWaiting) {
            entry.delay -= dt;
            // Time moves in whole ticks: a delay of 0.25 s goes to 0.15, 0.05, then -0.05, so the
            // sound starts on the third tick. The duration begins to count on the tick after that.
            if (entry.delay <= 0) {
                entry.effectId = ZXUtils::playEffect(entry.effectKey, entry.loop, entry.volume);
                entry.state = entry.duration <= 0 ? ConParam::kStateStarted : ConParam::kStateTimed;
            }
        } else if (entry.state == ConParam::kStateTimed) {
            entry.duration -= dt;
            if (entry.duration < 0) {
                ZXUtils::stopEffect(entry.effectId);
                entry.state = ConParam::kStateStarted;
            }
        }
    }
}

template <class Row>
int QVAudioControllerT<Row>::getFileUseCount(const std::string& file) const {
    auto it = _fileUseCounts.find(file);
    return it == _fileUseCounts.end() ? 0 : it->second;
}

// Stops the tick and forgets the entries, but does not stop sounds that are already playing.
template <class Row>
void QVAudioControllerT<Row>::reset() {
    if (engine::Scheduler* scheduler = _tickScheduler.get()) scheduler->unscheduleAllForTarget(this);
    _seeded = false;
    _tickScheduled = false;
    _tickScheduler.reset();
    _entries.clear();
    _fileUseCounts.clear();
    _lastPicks.clear();
}

// The member definitions live in this source file, so another row type needs its own instantiation
// here.
template class QVAudioControllerT<SoundTemplate>;
