#pragma once
// A skeleton node that plays animations: every frame it updates its animation state
// by the frame time, poses the skeleton and computes the world transforms. The
// update follows the node's pause (it waits while the node is paused or not in the
// running scene), and update(dt) may also be called directly with any step.
//
// Notifications reach onAnimationStateEvent (every entry) and onTrackEntryEvent (the
// entries given listeners here); both are virtual, and by default call the listeners
// set on the node and on the entry. GL thread only.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/skeleton_renderer.h"

namespace engine {

class SkeletonAnimation : public SkeletonRenderer {
  public:
    using EntryListener = std::function<void(TrackEntry* entry)>;
    using EventListener = std::function<void(TrackEntry* entry, const SkeletonEvent* event)>;

    static SkeletonAnimation* createWithData(SkeletonData* data);
    static SkeletonAnimation* createWithFile(const std::string& jsonPath, const std::string& atlasPath,
                                             float scale = 1);
    static SkeletonAnimation* createWithFile(const std::string& jsonPath, std::shared_ptr<Atlas> atlas,
                                             float scale = 1);

    AnimationState* getState() const { return _state.get(); }

    // Null for a name the skeleton does not have.
    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay = 0);
    TrackEntry* getCurrent(int track = 0) const;
    void clearTrack(int track = 0);
    void clearTracks();
    // Mix durations of this node's state.
    bool setMix(const std::string& from, const std::string& to, float duration);
    void setDefaultMix(float duration);
    // Multiplies every step; 0 pauses, negative plays backwards.
    void setTimeScale(float scale) { _state->timeScale = scale; }
    float getTimeScale() const { return _state->timeScale; }

    // Node-wide listeners, one per kind.
    void setStartListener(EntryListener listener) { _start = std::move(listener); }
    void setEndListener(EntryListener listener) { _end = std::move(listener); }
    void setCompleteListener(EntryListener listener) { _complete = std::move(listener); }
    void setEventListener(EventListener listener) { _event = std::move(listener); }
    // Listeners of one entry; dropped after its end.
    void setTrackStartListener(TrackEntry* entry, EntryListener listener);
    void setTrackEndListener(TrackEntry* entry, EntryListener listener);
    void setTrackCompleteListener(TrackEntry* entry, EntryListener listener);
    void setTrackEventListener(TrackEntry* entry, EventListener listener);

    // Update of the state, the pose and the world transforms.
    void update(float dt) override;
    // Schedules the update again after a clean-up removed it.
    void onEnter() override;

    virtual void onAnimationStateEvent(TrackEntry* entry, AnimationEventType type, const SkeletonEvent* event,
                                       int loopCount);
    virtual void onTrackEntryEvent(TrackEntry* entry, AnimationEventType type, const SkeletonEvent* event,
                                   int loopCount);

  protected:
    SkeletonAnimation();
    ~SkeletonAnimation() override;
    bool initAnimation();

  private:
    struct EntryListeners {
        EntryListener start, end, complete;
        EventListener event;
    };
    EntryListeners& listenersOf(TrackEntry* entry);

    std::unique_ptr<AnimationState> _state;
    EntryListener _start, _end, _complete;
    EventListener _event;
    // Owned by each entry's own listener, so they die with the entry, even one dropped
    // from a queue without an end; a key whose listeners expired is free for a new entry
    // at the same address.
    std::unordered_map<TrackEntry*, std::weak_ptr<EntryListeners>> _entryListeners;
};

}  // namespace engine
