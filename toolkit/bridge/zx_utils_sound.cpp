// The sound API over the engine's audio engine: one music track, a registry of effects,
// two persistent mute switches, fades, and silence while the host shows a full-screen ad.
#include <algorithm>
#include <memory>

#include "engine/audio/audio_engine.h"
#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/settings_store.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/bridge/zx_utils_state.h"
#include "toolkit/bridge/zx_utils_timer.h"

namespace {

// Plays music and effects through AudioEngine ids, with the current track, the effect registry and
// the mute switches in the file-wide s. Effects are registered with addEffect first and then
// played by key or index. Muting the music sets its volume to 0 and leaves it running, while
// s.musicVolume keeps the level to return to. Fades run as every-frame entries on ZXUtilsTimer and
// are known by a text key. The ad reports call pauseGameSound and resumeGameSound around a
// full-screen ad.
const char* kTag = "ZXUtils";

struct SoundState {
    std::string musicFile;
    int musicId = engine::AudioEngine::kInvalidId;
    // The level the music should have when it is not muted; the engine may be at 0 while this
    // keeps its value.
    float musicVolume = 1.0f;
    // True from playBackgroundMusic until stopBackgroundMusic; pausing the track does not change
    // it.
    bool musicPlaying = false;
    bool musicChanged = false;  // set on every new track; nothing reads it
    // -1: not read from the settings store yet.
    int musicMute = -1;
    int effectMute = -1;
    // Parallel: an effect's key and its file. A key may occur twice; the first wins.
    std::vector<std::string> effectKeys;
    std::vector<std::string> effectFiles;
    bool volume0IsMute = true;  // nothing reads it
    int fadeCounter = 0;
};
SoundState s;

engine::AudioEngine& audio() {
    return engine::AudioEngine::getInstance();
}

bool isValid(int id) {
    return id != engine::AudioEngine::kInvalidId;
}

// Asks the settings store once and then answers from the cache. Only a stored 1 means muted; any
// other number reads as 0.
int readMute(int& cache, const char* key) {
    if (cache < 0) cache = engine::SettingsStore::getInstance().getIntegerForKey(key, 0) == 1 ? 1 : 0;
    return cache;
}

// Changes the cache and the store together, as readMute does not look at the store again once the
// cache is filled.
void writeMute(int& cache, const char* key, bool mute) {
    cache = mute ? 1 : 0;
    auto& settings = engine::SettingsStore::getInstance();
    settings.setIntegerForKey(key, cache);
    settings.flush();
}

// A fade's progress; shared by the schedule's copies of its function.
struct Fade {
    int id;
    float duration;
    float target;
    bool stopAtEnd;
    std::function<void()> done;
    std::string key;
    float start = -1;
    float elapsed = 0;
    bool first = true;
};

void stepFade(Fade& fade, float dt) {
    auto& engine = audio();
    // The first step only reads the current volume and does not count its frame time, so the fade
    // starts from the level found after the delay, not the one at scheduling.
    if (fade.first) {
        fade.first = false;
        fade.start = engine.getVolume(fade.id);
    } else {
        fade.elapsed += dt;
    }
    // The same end rule as actions: frame times summed in floats end a fade of d seconds
    // on the frame where the sum reaches d - 1e-6.
    if (fade.elapsed < fade.duration - 1e-6f) {
        engine.setVolume(fade.id, fade.start + (fade.target - fade.start) * fade.elapsed / fade.duration,
                         false);
        return;
    }
    engine.setVolume(fade.id, fade.target, false);
    // Worked out before anything is stopped, because stopBackgroundMusic clears s.musicId.
    bool isMusic = fade.id == s.musicId && isValid(fade.id);
    if (isMusic) s.musicVolume = fade.target;
    if (fade.stopAtEnd) {
        if (isMusic) {
            // Music goes through its own stop so that the id and file name are forgotten along
            // with it.
            ZXUtils::stopBackgroundMusic();
        } else {
            engine.stop(fade.id);
        }
    }
    // The schedule holds this fade: keep it alive until the step is over.
    std::string key = fade.key;
    std::function<void()> done = fade.done;
    // The callback may break this very fade and so release it, which is why the key and the
    // function were copied out first.
    if (done) done();
    if (ZXUtilsTimer* timer = ZXUtilsTimer::getExistingInstance()) timer->unschedule(key);
}

}  // namespace

// Only forgets the state: sounds already playing are not stopped, and the mute switches are read
// from the store again.
void zx_utils_detail::resetSound() {
    s = SoundState();
}

// ---- Music ----

int ZXUtils::playBackgroundMusic(const std::string& file, float volume) {
    auto& engine = audio();
    // Asking for the track that is already playing or paused returns its id and changes nothing:
    // the new volume is ignored and a paused track stays paused.
    if (file == s.musicFile && isValid(s.musicId)) {
        engine::AudioState state = engine.getState(s.musicId);
        if (state == engine::AudioState::Playing || state == engine::AudioState::Paused) return s.musicId;
    }
    s.musicFile = file;
    s.musicPlaying = true;
    s.musicVolume = volume;
    s.musicChanged = true;
    if (isValid(s.musicId)) engine.stop(s.musicId);
    // A muted track is started at volume 0 rather than left out, so unmuting can bring it in at
    // s.musicVolume.
    s.musicId = engine.play(file, true, getIsBGMusicMute() ? 0.0f : volume, nullptr, true);
    return s.musicId;
}

void ZXUtils::stopBackgroundMusic() {
    if (isValid(s.musicId)) audio().stop(s.musicId);
    s.musicId = engine::AudioEngine::kInvalidId;
    s.musicPlaying = false;
    s.musicFile.clear();
}

void ZXUtils::setBackgroundMusicVolume(float volume) {
    // Stored even while muted; setIsBGMusicMute and resumeGameSound apply it later.
    s.musicVolume = volume;
    if (!getIsBGMusicMute() && isValid(s.musicId)) audio().setVolume(s.musicId, volume, true);
}

float ZXUtils::getBackgroundMusicVolume() {
    return s.musicVolume;
}
int ZXUtils::getBackgroundMusicId() {
    return s.musicId;
}

void ZXUtils::pauseBackgroundMusic() {
    if (isValid(s.musicId)) audio().pause(s.musicId);
}

void ZXUtils::resumeBackgroundMusic() {
    if (isValid(s.musicId)) audio().resume(s.musicId);
}

bool ZXUtils::getIsBGMusicMute() {
    return readMute(s.musicMute, "isBGMusicMute") == 1;
}

void ZXUtils::setIsBGMusicMute(bool mute) {
    if (getIsBGMusicMute() == mute) return;
    writeMute(s.musicMute, "isBGMusicMute", mute);
    if (s.musicPlaying && isValid(s.musicId)) audio().setVolume(s.musicId, mute ? 0.0f : s.musicVolume, true);
}

// ---- Effects ----

void ZXUtils::addEffect(const std::string& key, const std::string& file) {
    // A file that is not found is not registered, so playing its key later returns kInvalidId.
    if (!engine::FileUtils::getInstance().isFileExist(file)) {
        engine::log(engine::LogPriority::Debug, kTag, "WARNING addEffect: Not found sound file: %s",
                    file.c_str());
        return;
    }
    s.effectKeys.push_back(key);
    s.effectFiles.push_back(file);
    audio().preload(file);
}

void ZXUtils::addEffect(const std::string& file) {
    addEffect(getEffectKeyByFileName(file), file);
}

void ZXUtils::addEffectOnce(const std::string& file) {
    // Compares keys, not paths: after "a/hit.mp3", "b/hit.mp3" is not added because both have the
    // key "hit".
    if (getEffectIndexByKey(getEffectKeyByFileName(file)) < 0) addEffect(file);
}

// The file name without folder and last extension: "sfx/hit.mp3" gives "hit". A dot before the
// last slash belongs to a folder, so "v1.2/hit" gives "hit" too.
std::string ZXUtils::getEffectKeyByFileName(const std::string& file) {
    std::size_t slash = file.rfind('/');
    std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    std::size_t dot = file.rfind('.');
    std::size_t end = (dot == std::string::npos || dot < start) ? file.size() : dot;
    return file.substr(start, end - start);
}

int ZXUtils::getEffectIndexByKey(const std::string& key) {
    auto it = std::find(s.effectKeys.begin(), s.effectKeys.end(), key);
    return it == s.effectKeys.end() ? -1 : static_cast<int>(it - s.effectKeys.begin());
}

std::string ZXUtils::getEffectFileNameByKey(const std::string& key) {
    int index = getEffectIndexByKey(key);
    return index < 0 ? "" : s.effectFiles[static_cast<std::size_t>(index)];
}

int ZXUtils::playEffect(const std::string& key, bool loop, float volume) {
    return playEffectByIndex(getEffectIndexByKey(key), loop, volume);
}

int ZXUtils::playEffectForce(const std::string& key, bool loop, float volume) {
    return playEffectForceByIndex(getEffectIndexByKey(key), loop, volume);
}

int ZXUtils::playEffectByIndex(int index, bool loop, float volume) {
    // The mute switch is tested only on this path; a muted effect is still started and gets an id,
    // and the Force calls skip the test.
    if (getIsEffectMute()) audio().setAllVolumeValue(0);
    return playEffectForceByIndex(index, loop, volume);
}

int ZXUtils::playEffectForceByIndex(int index, bool loop, float volume) {
    // Also catches the -1 that getEffectIndexByKey returns for an unknown key.
    if (index < 0 || index >= static_cast<int>(s.effectFiles.size())) return engine::AudioEngine::kInvalidId;
    return audio().play(s.effectFiles[static_cast<std::size_t>(index)], loop, volume, nullptr, false);
}

void ZXUtils::stopEffect(int id) {
    audio().stop(id);
}
void ZXUtils::pauseEffect(int id) {
    audio().pause(id);
}
void ZXUtils::resumeEffect(int id) {
    audio().resume(id);
}

void ZXUtils::stopAllEffect() {
    if (isValid(s.musicId)) {
        audio().stopAllExcept(s.musicId);
    } else {
        audio().stopAll();
    }
}

void ZXUtils::pauseAllEffect() {
    audio().pauseAllExcept(s.musicId);
}
void ZXUtils::resumeAllEffect() {
    audio().resumeAllExcept(s.musicId);
}

void ZXUtils::stopAllEffectExcept(const std::vector<int>& ids) {
    // The list is copied so that the music can join the sounds to keep.
    std::vector<int> kept = ids;
    if (isValid(s.musicId)) kept.push_back(s.musicId);
    audio().stopAllExcept(kept);
}

bool ZXUtils::isEffectPlaying(int id) {
    engine::AudioState state = audio().getState(id);
    // A sound that is still initialising counts as playing, so the answer is already true before
    // it is heard.
    return state == engine::AudioState::Initialising || state == engine::AudioState::Playing;
}

bool ZXUtils::isEffectPaused(int id) {
    return audio().getState(id) == engine::AudioState::Paused;
}

bool ZXUtils::isEffectPlayingOrPaused(int id) {
    return audio().getState(id) != engine::AudioState::Error;
}

float ZXUtils::getEffectDuration(int id) {
    return audio().getDuration(id);
}

void ZXUtils::setEffectFinishCallback(int id, std::function<void(int id)> callback) {
    // An empty function is passed on as nullptr; wrapped in the lambda below it would look like a
    // real callback and throw when called.
    if (!callback) {
        audio().setFinishCallback(id, nullptr);
        return;
    }
    audio().setFinishCallback(
        id, [callback = std::move(callback)](int ended, const std::string&) { callback(ended); });
}

bool ZXUtils::getIsEffectMute() {
    return readMute(s.effectMute, "isEffectMute") == 1;
}

void ZXUtils::setIsEffectMute(bool mute) {
    if (getIsEffectMute() == mute) return;
    writeMute(s.effectMute, "isEffectMute", mute);
    audio().setAllVolume(mute ? 0.0f : 1.0f, s.musicId);
}

void ZXUtils::releaseEffect(const std::string& file) {
    audio().uncache(file);
}

void ZXUtils::releaseEffectByKey(const std::string& key) {
    std::string file = getEffectFileNameByKey(key);
    if (!file.empty()) audio().uncache(file);
}

// Keeps the effects whose file is listed and closes the gaps in place: of A, B and C, keeping A
// and C moves C to index 1. kept never passes i, so no unread entry is overwritten. Indexes
// fetched earlier may now mean another effect.
void ZXUtils::clearAllEffectExcept(const std::vector<std::string>& files) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < s.effectFiles.size(); ++i) {
        if (std::find(files.begin(), files.end(), s.effectFiles[i]) == files.end()) {
            audio().uncache(s.effectFiles[i]);
            continue;
        }
        s.effectKeys[kept] = s.effectKeys[i];
        s.effectFiles[kept] = s.effectFiles[i];
        ++kept;
    }
    s.effectKeys.resize(kept);
    s.effectFiles.resize(kept);
}

void ZXUtils::clearEffect() {
    clearAllEffectExcept({});
}
void ZXUtils::clearAllEffect() {
    clearAllEffectExcept({});
}
void ZXUtils::setVolume0ToMute(bool mute) {
    s.volume0IsMute = mute;
}

// ---- Game sound around ads, application sound around the background ----

void ZXUtils::pauseGameSound() {
    audio().setAllVolume(0, engine::AudioEngine::kInvalidId);
}

void ZXUtils::resumeGameSound() {
    // Each part returns only if its own switch allows it: the music at its stored volume, the
    // effects at 1.
    if (!getIsBGMusicMute() && isValid(s.musicId)) audio().setVolume(s.musicId, s.musicVolume, true);
    if (!getIsEffectMute()) audio().setAllVolume(1, s.musicId);
}

// Halts playback itself, where pauseGameSound only turns the volume down.
void ZXUtils::pauseSound3x() {
    audio().pauseAll();
}
void ZXUtils::resumeSound() {
    audio().resumeAll();
}

// ---- Fades ----

std::string ZXUtils::setEffectVolumeFadeTo(int id, float duration, float target, float delay, bool stopAtEnd,
                                           std::function<void()> done) {
    auto fade = std::make_shared<Fade>(Fade{id, duration, target, stopAtEnd, std::move(done), ""});
    // The counter gives each fade its own key, "_effectTimer1" for the first, so several can run
    // at once and be broken singly.
    fade->key = "_effectTimer" + std::to_string(++s.fadeCounter);
    ZXUtilsTimer::getInstance()->scheduleEveryFrame(fade->key, delay,
                                                    [fade](float dt) { stepFade(*fade, dt); });
    return fade->key;
}

std::string ZXUtils::stopEffectFadeOut(int id, float duration, float delay, std::function<void()> done) {
    return setEffectVolumeFadeTo(id, duration, 0, delay, true, std::move(done));
}

// The volume stays where the last step left it; the sound is not stopped and the done callback is
// not called.
void ZXUtils::breakEffectVolumeFade(const std::string& key) {
    if (ZXUtilsTimer* timer = ZXUtilsTimer::getExistingInstance()) timer->unschedule(key);
}
