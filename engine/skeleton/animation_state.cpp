/*
 * Advances the clips on numbered tracks and turns their times into a pose. Calls that change the
 * state queue notes through notify and hand them out in drain at their end, so listeners run when
 * the tracks are consistent. update moves the times, finishes mixes and starts queued entries;
 * apply then poses from those times without changing them. The two share the track's resets list:
 * setCurrent and dropMixingFrom put clips that left the track there, and the next apply empties
 * it.
 */
#include "engine/skeleton/animation_state.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/skeleton/animation_clip.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_data.h"

namespace engine {

// ---- mix durations

AnimationStateData::AnimationStateData(SkeletonData* data) : _data(data) {}
// Defined here, where SkeletonData is a complete type; the header only forward declares it.
AnimationStateData::~AnimationStateData() = default;

// Both names must resolve before anything is stored. When both are unknown, the log line names
// `from`.
bool AnimationStateData::setMix(const std::string& from, const std::string& to, float duration) {
    const AnimationClip* a = _data ? _data->findAnimation(from) : nullptr;
    const AnimationClip* b = _data ? _data->findAnimation(to) : nullptr;
    if (!a || !b) {
        log(LogPriority::Warn, "skeleton", "set mix failed: no animation %s", a ? to.c_str() : from.c_str());
        return false;
    }
    setMix(a, b, duration);
    return true;
}

// The pair is ordered: a mix from A to B says nothing about B to A. Setting a pair again
// overwrites it. makeEntry reads the value when an entry is made, so entries already playing or
// queued keep their mix.
void AnimationStateData::setMix(const AnimationClip* from, const AnimationClip* to, float duration) {
    _mixes[{from, to}] = duration;
}

// A pair stored with 0 cuts at once even when defaultMix is above 0.
float AnimationStateData::getMix(const AnimationClip* from, const AnimationClip* to) const {
    auto it = _mixes.find({from, to});
    return it == _mixes.end() ? defaultMix : it->second;
}

// ---- entries

float TrackEntry::endTime() const {
    return _animation ? _animation->duration() : 0;
}

// With a duration of 2, a time of 5 gives 2, and a time of -0.5 gives -1 because floor rounds
// down. A clip without length returns 0 instead of dividing by zero.
int TrackEntry::loopCount() const {
    float duration = endTime();
    if (duration <= 0) return 0;
    return static_cast<int>(std::floor(_time / duration));
}

// ---- state

AnimationState::AnimationState(SkeletonData* data) : _data(data) {}
AnimationState::~AnimationState() = default;

// Grows the list on demand, which can move the tracks and invalidate Track references. Callers
// rule out a negative index first, since the cast would make it huge.
AnimationState::Track& AnimationState::track(int index) {
    if (static_cast<std::size_t>(index) >= _tracks.size())
        _tracks.resize(static_cast<std::size_t>(index) + 1);
    return _tracks[static_cast<std::size_t>(index)];
}

TrackEntry* AnimationState::getCurrent(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= _tracks.size()) return nullptr;
    return _tracks[static_cast<std::size_t>(index)].current.get();
}

// The mix comes from the entry this one will follow; with none before it there is nothing to mix
// from, so defaultMix is not used.
std::shared_ptr<TrackEntry> AnimationState::makeEntry(int trackIndex, const AnimationClip* animation,
                                                      bool loop, const TrackEntry* last) {
    auto entry = std::make_shared<TrackEntry>();
    entry->_animation = animation;
    entry->_trackIndex = trackIndex;
    entry->loop = loop;
    entry->mixDuration = last ? _data.getMix(last->_animation, animation) : 0;
    return entry;
}

TrackEntry* AnimationState::setAnimation(int trackIndex, const std::string& name, bool loop) {
    const AnimationClip* animation =
        _data.skeletonData() ? _data.skeletonData()->findAnimation(name) : nullptr;
    if (!animation) {
        log(LogPriority::Warn, "skeleton", "set animation failed: no animation %s", name.c_str());
        return nullptr;
    }
    return setAnimation(trackIndex, animation, loop);
}

// Setting the clip that already plays is not ignored: it gets a fresh entry at time 0, mixed like
// any other pair.
TrackEntry* AnimationState::setAnimation(int trackIndex, const AnimationClip* animation, bool loop) {
    if (!animation || trackIndex < 0) return nullptr;
    Track& t = track(trackIndex);
    std::shared_ptr<TrackEntry> current = t.current;
    if (current) current->_next.reset();  // the queue goes with the entry it followed
    auto entry = makeEntry(trackIndex, animation, loop, current.get());
    setCurrent(trackIndex, entry);
    drain();
    return entry.get();
}

TrackEntry* AnimationState::addAnimation(int trackIndex, const std::string& name, bool loop, float delay) {
    const AnimationClip* animation =
        _data.skeletonData() ? _data.skeletonData()->findAnimation(name) : nullptr;
    if (!animation) {
        log(LogPriority::Warn, "skeleton", "add animation failed: no animation %s", name.c_str());
        return nullptr;
    }
    return addAnimation(trackIndex, animation, loop, delay);
}

TrackEntry* AnimationState::addAnimation(int trackIndex, const AnimationClip* animation, bool loop,
                                         float delay) {
    if (!animation || trackIndex < 0) return nullptr;
    Track& t = track(trackIndex);
    TrackEntry* last = t.current.get();
    while (last && last->_next)
        last = last->_next.get();
    auto entry = makeEntry(trackIndex, animation, loop, last);
    // On an empty track the entry becomes current at once, and its delay is then a wait that
    // update counts down.
    if (!last) {
        entry->delay = delay;
        setCurrent(trackIndex, entry);
    } else {
        // For a looping clip of duration 2 at time 5, the current loop ends at 2 * (1 + 2) = 6;
        // with a mix of 0.5, a delay of 0 becomes 5.5 and a delay of -1 becomes 4.5. Without
        // looping the end is 2, so 0 becomes 1.5.
        if (delay <= 0) {
            float duration = last->_animation->duration();
            if (duration > 0) {
                float end = last->loop ? duration * (1 + std::floor(last->_time / duration)) : duration;
                delay += end - entry->mixDuration;
            } else {
                delay = 0;
            }
        }
        entry->delay = delay;
        last->_next = entry;
    }
    drain();
    return entry.get();
}

// Only queues notes; the caller must drain. They come in the order End of an older mix, End of the
// previous entry if it doesn't mix out, then Start.
void AnimationState::setCurrent(int trackIndex, std::shared_ptr<TrackEntry> entry) {
    Track& t = track(trackIndex);
    std::shared_ptr<TrackEntry> previous = std::move(t.current);
    t.current = entry;
    if (previous) {
        // Only one entry mixes out at a time: an older one leaves at once.
        dropMixingFrom(t, *previous);
        // An entry replaced before it ever played has no pose to mix from.
        if (entry->mixDuration > 0 && !previous->_firstStep) {
            entry->_mixingFrom = previous;
            entry->_mixTime = 0;
        } else {
            notify(AnimationEventType::End, previous);
            t.resets.push_back(previous->_animation);
        }
    }
    notify(AnimationEventType::Start, entry);
}

// A mixing-out entry ends when its weight is gone (or it is pushed out early).
void AnimationState::dropMixingFrom(Track& t, TrackEntry& entry) {
    if (!entry._mixingFrom) return;
    // The move empties _mixingFrom, so apply gives the remaining entry full weight from now on.
    std::shared_ptr<TrackEntry> from = std::move(entry._mixingFrom);
    notify(AnimationEventType::End, from);
    t.resets.push_back(from->_animation);
}

// Adds nothing to resets, which is why the pose stays. The slot itself remains, so the other
// tracks keep their indexes.
void AnimationState::clearTrack(int trackIndex) {
    if (trackIndex < 0 || static_cast<std::size_t>(trackIndex) >= _tracks.size()) return;
    Track& t = _tracks[static_cast<std::size_t>(trackIndex)];
    std::shared_ptr<TrackEntry> current = std::move(t.current);
    if (!current) return;
    current->_next.reset();
    if (current->_mixingFrom) notify(AnimationEventType::End, current->_mixingFrom);
    current->_mixingFrom.reset();
    notify(AnimationEventType::End, current);
    drain();
}

// Outside a listener, clearTrack delivers its notes before the next track is cleared. The size is
// read again each round, so tracks added by a listener are covered too.
void AnimationState::clearTracks() {
    for (std::size_t i = 0; i < _tracks.size(); ++i)
        clearTrack(static_cast<int>(i));
}

void AnimationState::update(float dt) {
    float delta = dt * timeScale;
    for (std::size_t i = 0; i < _tracks.size(); ++i) {
        Track& t = _tracks[i];
        // Held by the track, or (once replaced below) by its mix or its end notification.
        TrackEntry* current = t.current.get();
        if (!current) continue;
        float step = delta;
        if (current->delay > 0) {
            current->delay -= step;
            if (current->delay > 0) continue;
            // The part of the step beyond the wait is played: a delay of 0.1 and a step of 0.25
            // leave 0.15.
            step = -current->delay;
            current->delay = 0;
        }
        if (current->_mixingFrom) {
            // Mixing out: it still completes, but its events no longer fire.
            advance(*current->_mixingFrom, current->_mixingFrom, step, false);
            // The mix runs on the state's time scale but not the entry's, and fabs lets it finish
            // when time runs backwards.
            current->_mixTime += std::fabs(step);
            if (current->_mixTime >= current->mixDuration) dropMixingFrom(t, *current);
        }
        advance(*current, t.current, step, true);

        // Queued entries start once the current time passes their delay; the time
        // beyond it carries over, so a chain keeps exact timing.
        while (current->_next && current->_time >= current->_next->delay) {
            std::shared_ptr<TrackEntry> next = current->_next;
            // With the current time at 5.7, a delay of 5.5 and a time scale of 2, the excess is
            // 0.2 of track time or 0.1 seconds, which the next entry then scales by its own rate.
            float over = current->_time - next->delay;
            float seconds = current->timeScale != 0 ? over / current->timeScale : 0;
            // Unlinked before setCurrent: the new entry may hold the old one through _mixingFrom,
            // and a link back would form a shared_ptr cycle that never frees.
            current->_next.reset();
            next->delay = 0;
            next->_time = 0;
            setCurrent(static_cast<int>(i), next);
            if (next->_mixingFrom) next->_mixTime = std::fabs(seconds);
            advance(*next, next, seconds, true);
            // A long step can use up a short mix in the same update.
            if (next->_mixingFrom && next->_mixTime >= next->mixDuration) dropMixingFrom(t, *next);
            current = next.get();
        }
    }
    // Listeners wait until here, so none can resize _tracks or extend a queue while the loops
    // above hold references.
    drain();
}

// `owner` must point to `entry`; it is what the notes hold to keep the entry alive. Events are
// queued before a Complete from the same step.
void AnimationState::advance(TrackEntry& entry, const std::shared_ptr<TrackEntry>& owner, float delta,
                             bool events) {
    bool first = entry._firstStep;
    entry._firstStep = false;
    float last = entry._time;
    entry._lastTime = last;
    entry._time += delta * entry.timeScale;
    float now = entry._time;

    if (events) {
        _scratchEvents.clear();
        entry._animation->collectEvents(last, now, entry.loop, first, &_scratchEvents);
        for (const SkeletonEvent& event : _scratchEvents)
            notify(AnimationEventType::Event, owner, &event);
    }

    float duration = entry._animation->duration();
    bool complete = false;
    if (duration <= 0) {
        // A clip without length completes on its first step, or not at all when it loops.
        complete = first && !entry.loop;
    } else if (entry.loop) {
        // With a duration of 2, going from 1.9 to 6.1 changes the floor from 0 to 3: one Complete,
        // with a loop count of 3.
        complete = std::floor(last / duration) != std::floor(now / duration);
    } else {
        complete = last < duration && now >= duration;
    }
    if (complete) notify(AnimationEventType::Complete, owner, nullptr, entry.loopCount());
}

void AnimationState::apply(Skeleton& skeleton) {
    for (std::size_t i = 0; i < _tracks.size(); ++i) {
        Track& t = _tracks[i];
        // Runs before any posing, so properties the current clip also keys are written again
        // afterwards.
        if (i == 0)
            for (const AnimationClip* animation : t.resets)
                animation->resetToSetup(skeleton);
        t.resets.clear();
        TrackEntry* current = t.current.get();
        if (!current || current->delay > 0) continue;
        TrackEntry* from = current->_mixingFrom.get();
        // A mix time of 0.1 out of 0.4 gives 0.25 here and leaves 0.75 for the outgoing entry on
        // track 0.
        float weight =
            from && current->mixDuration > 0 ? std::min(1.0f, current->_mixTime / current->mixDuration) : 1;
        const AnimationClip& animation = *current->_animation;
        if (i == 0) {
            if (from) {
                // Both poses are weighted offsets from the setup pose, so a property
                // only one of them keys eases to or from its setup value.
                from->_animation->resetToSetup(skeleton);
                // Both resets must precede both Add passes; resetting this clip later would wipe
                // the outgoing pose from properties they share.
                animation.resetToSetup(skeleton);
                from->_animation->apply(skeleton, from->_time, from->loop, 1 - weight, MixBlend::Add);
                animation.apply(skeleton, current->_time, current->loop, weight, MixBlend::Add);
            } else {
                animation.apply(skeleton, current->_time, current->loop, 1, MixBlend::Setup);
            }
        } else {
            // No reset to setup here, as that would erase what lower tracks have just posed.
            if (from) from->_animation->apply(skeleton, from->_time, from->loop, 1, MixBlend::Replace);
            animation.apply(skeleton, current->_time, current->loop, weight, MixBlend::Replace);
        }
    }
}

// Follows the mixing-out links but not the queue, so waiting entries are not listed.
void AnimationState::noteLines(PrefetchTrail::Note& note) const {
    note.add(this, sizeof(*this));
    note.add(_tracks.data(), _tracks.size() * sizeof(Track));
    for (const Track& t : _tracks) {
        for (const TrackEntry* entry = t.current.get(); entry; entry = entry->_mixingFrom.get())
            note.add(entry, sizeof(TrackEntry));
    }
}

void AnimationState::notify(AnimationEventType type, const std::shared_ptr<TrackEntry>& entry,
                            const SkeletonEvent* event, int loopCount) {
    // The event is copied because `event` points into _scratchEvents, which the next advance may
    // clear.
    Note note{type, entry, event ? *event : SkeletonEvent(), loopCount};
    _notes.push_back(std::move(note));
}

void AnimationState::drain() {
    // A listener that changes the state reaches drain again; the nested call returns and the outer
    // loop delivers its notes.
    if (_draining || _notes.empty()) return;
    _draining = true;
    // Listeners may change the state and so add notes; they are delivered in this pass.
    for (std::size_t i = 0; i < _notes.size(); ++i) {
        // Copied, since a listener may add notes and make the vector move its elements. The event
        // pointer passed on refers to this copy and ends with the round.
        Note note = _notes[i];
        const SkeletonEvent* event = note.type == AnimationEventType::Event ? &note.event : nullptr;
        if (note.entry->_listener) note.entry->_listener(note.entry.get(), note.type, event, note.loopCount);
        if (_listener) _listener(note.entry.get(), note.type, event, note.loopCount);
    }
    _notes.clear();
    _draining = false;
}

}  // namespace engine
