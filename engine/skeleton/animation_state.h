#pragma once
// Plays animations on tracks: each track has a current entry and a queue; a new entry
// may mix in over the previous one; higher tracks are laid over lower ones.
//
// Timing: update(dt) moves every entry's time by dt x the state's time scale x the
// entry's time scale (either may be 0 or negative). A looping entry poses at its time
// modulo the duration; a non-looping one clamps to [0, duration], so backwards it runs
// to its start and rests there.
//
// Notifications: start (an entry becomes current), event (a key passed while the time
// increases), complete (a loop wraps, in either direction, or a non-looping entry
// reaches its end; at most once per update, also while mixing out) and end (the entry
// is replaced or its track cleared; a replaced entry that mixes out ends when the mix
// is over). So one entry hears start, its events and completes, then end. They are
// delivered after the state has finished changing, entry listener first, then the
// state's; a listener may set, queue or clear animations and the change is delivered
// in the same pass. GL thread only.
//
// A TrackEntry pointer stays valid while the entry is current, queued or mixing out,
// and during its end notification.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/ref.h"
#include "engine/skeleton/prefetch_trail.h"
#include "engine/skeleton/skeleton_event.h"

namespace engine {

class AnimationClip;
class AnimationState;
class Skeleton;
class SkeletonData;
class TrackEntry;

enum class AnimationEventType { Start, End, Complete, Event };

// `event` is set for Event notifications only; `loopCount` counts the loops completed
// (Complete notifications).
using AnimationListener = std::function<void(TrackEntry* entry, AnimationEventType type,
                                             const SkeletonEvent* event, int loopCount)>;

// Mix durations between pairs of animations, with a default for other pairs.
class AnimationStateData {
  public:
    explicit AnimationStateData(SkeletonData* data);
    ~AnimationStateData();

    SkeletonData* skeletonData() const { return _data.get(); }
    float defaultMix = 0;
    // False when either name is not an animation of the data.
    bool setMix(const std::string& from, const std::string& to, float duration);
    void setMix(const AnimationClip* from, const AnimationClip* to, float duration);
    float getMix(const AnimationClip* from, const AnimationClip* to) const;

  private:
    RefPtr<SkeletonData> _data;
    std::map<std::pair<const AnimationClip*, const AnimationClip*>, float> _mixes;
};

class TrackEntry {
  public:
    const AnimationClip* animation() const { return _animation; }
    int trackIndex() const { return _trackIndex; }

    bool loop = false;
    // Queued: the previous entry's time at which this one starts. Current: seconds
    // still to wait before it plays.
    float delay = 0;
    float timeScale = 1;
    // Seconds over which the previous entry's weight falls from 1 to 0.
    float mixDuration = 0;

    // Track time: seconds played (scaled), not wrapped.
    float time() const { return _time; }
    // Seeks: no events fire for the skipped time.
    void setTime(float time) {
        _time = time;
        _lastTime = time;
    }
    float lastTime() const { return _lastTime; }
    // Where a non-looping entry completes: the animation's duration.
    float endTime() const;
    float mixTime() const { return _mixTime; }
    // The entry that starts after this one, or null.
    TrackEntry* next() const { return _next.get(); }
    // The entry being mixed out under this one, or null.
    TrackEntry* mixingFrom() const { return _mixingFrom.get(); }
    // Loops completed, from the track time.
    int loopCount() const;

    void setListener(AnimationListener listener) { _listener = std::move(listener); }
    void* userData = nullptr;

  private:
    friend class AnimationState;
    const AnimationClip* _animation = nullptr;
    int _trackIndex = 0;
    float _time = 0;
    float _lastTime = 0;
    float _mixTime = 0;
    bool _firstStep = true;
    std::shared_ptr<TrackEntry> _next;
    std::shared_ptr<TrackEntry> _mixingFrom;
    AnimationListener _listener;
};

class AnimationState {
  public:
    // Retains the data.
    explicit AnimationState(SkeletonData* data);
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    AnimationStateData& data() { return _data; }
    const AnimationStateData& data() const { return _data; }
    float timeScale = 1;

    // Replaces the track's current entry and drops its queue. Null (and a log line)
    // for an unknown name.
    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    TrackEntry* setAnimation(int track, const AnimationClip* animation, bool loop);
    // Queues an entry after the track's last one. A delay <= 0 is counted from the
    // end of the previous entry (of its current loop when it loops), minus the mix:
    // 0 starts the mix so that it ends when the previous entry does.
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay);
    TrackEntry* addAnimation(int track, const AnimationClip* animation, bool loop, float delay);
    // The pose stays as the cleared entries left it.
    void clearTrack(int track);
    void clearTracks();
    TrackEntry* getCurrent(int track) const;
    int trackCount() const { return static_cast<int>(_tracks.size()); }

    void update(float dt);
    // Poses the skeleton; the caller then updates its world transform.
    void apply(Skeleton& skeleton);

    void setListener(AnimationListener listener) { _listener = std::move(listener); }

    // The lines update and apply read: the state, its tracks and their entries.
    void noteLines(PrefetchTrail::Note& note) const;

  private:
    struct Track {
        std::shared_ptr<TrackEntry> current;
        // Animations that left this track: their properties go back to the setup
        // pose at the next apply (track 0 only).
        std::vector<const AnimationClip*> resets;
    };
    struct Note {
        AnimationEventType type;
        std::shared_ptr<TrackEntry> entry;
        SkeletonEvent event;
        int loopCount;
    };

    Track& track(int index);
    std::shared_ptr<TrackEntry> makeEntry(int track, const AnimationClip* animation, bool loop,
                                          const TrackEntry* last);
    void setCurrent(int track, std::shared_ptr<TrackEntry> entry);
    void advance(TrackEntry& entry, const std::shared_ptr<TrackEntry>& owner, float delta, bool events);
    void dropMixingFrom(Track& track, TrackEntry& entry);
    void notify(AnimationEventType type, const std::shared_ptr<TrackEntry>& entry,
                const SkeletonEvent* event = nullptr, int loopCount = 0);
    void drain();

    AnimationStateData _data;
    std::vector<Track> _tracks;
    std::vector<Note> _notes;
    std::vector<SkeletonEvent> _scratchEvents;
    bool _draining = false;
    AnimationListener _listener;
};

}  // namespace engine
