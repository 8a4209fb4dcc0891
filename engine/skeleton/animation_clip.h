#pragma once
// A named animation: its timelines and its duration (the last key time).

#include <memory>
#include <string>
#include <vector>

#include "engine/skeleton/skeleton_timeline.h"

namespace engine {

class Skeleton;

class AnimationClip {
  public:
    AnimationClip(std::string name, std::vector<std::unique_ptr<SkeletonTimeline>> timelines, float duration);

    const std::string& name() const { return _name; }
    float duration() const { return _duration; }
    // Attachment timelines come before deform timelines, which depend on them.
    const std::vector<std::unique_ptr<SkeletonTimeline>>& timelines() const { return _timelines; }
    // Null when the animation has no events.
    const SkeletonEventTimeline* eventTimeline() const { return _events; }

    // The time inside the animation for a track time: looped into [0, duration), or
    // clamped to [0, duration].
    float animationTime(float trackTime, bool loop) const;
    // Poses the skeleton at the track time.
    void apply(Skeleton& skeleton, float trackTime, bool loop, float alpha, MixBlend blend) const;
    // Puts every property this animation keys back to its setup value.
    void resetToSetup(Skeleton& skeleton) const;
    // Events whose keys the time passed going from `lastTrackTime` to `trackTime`
    // (forward only; a jump over several loops counts as one wrap). `first`: the
    // entry's first step, which includes keys at time 0.
    void collectEvents(float lastTrackTime, float trackTime, bool loop, bool first,
                       std::vector<SkeletonEvent>* out) const;

  private:
    std::string _name;
    std::vector<std::unique_ptr<SkeletonTimeline>> _timelines;
    const SkeletonEventTimeline* _events = nullptr;
    float _duration;
};

}  // namespace engine
