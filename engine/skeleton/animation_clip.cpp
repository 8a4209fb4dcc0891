/*
 * Poses a skeleton from a set of timelines and gathers the events that a step of playback passes.
 * The constructor fixes the timeline order once, and apply() hands each timeline the same time
 * within the clip. Events go through collectEvents(), which works on a range of track time, not a
 * single point.
 */
#include "engine/skeleton/animation_clip.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
int applyRank(SkeletonTimelineType type) {
    if (type == SkeletonTimelineType::Attachment) return 0;
    if (type == SkeletonTimelineType::Deform) return 2;
    return 1;
}
}  // namespace

AnimationClip::AnimationClip(std::string name, std::vector<std::unique_ptr<SkeletonTimeline>> timelines,
                             float duration)
    : _name(std::move(name)), _timelines(std::move(timelines)), _duration(duration) {
    // Attachments come first and deforms last; the stable sort keeps the given order within a
    // rank.
    std::stable_sort(
        _timelines.begin(), _timelines.end(),
        [](const std::unique_ptr<SkeletonTimeline>& l, const std::unique_ptr<SkeletonTimeline>& r) {
            return applyRank(l->type()) < applyRank(r->type());
        });
    for (const auto& timeline : _timelines)
        if (timeline->type() == SkeletonTimelineType::Event)
            _events = static_cast<const SkeletonEventTimeline*>(timeline.get());
}

float AnimationClip::animationTime(float trackTime, bool loop) const {
    if (_duration <= 0) return 0;
    if (!loop) return std::clamp(trackTime, 0.0f, _duration);
    float time = std::fmod(trackTime, _duration);
    // In a 2 s clip, -0.5 becomes 1.5. A tiny negative can round up to the full duration, which
    // the next line turns into 0.
    if (time < 0) time += _duration;
    return time >= _duration ? 0 : time;
}

void AnimationClip::apply(Skeleton& skeleton, float trackTime, bool loop, float alpha, MixBlend blend) const {
    float time = animationTime(trackTime, loop);
    for (const auto& timeline : _timelines)
        timeline->apply(skeleton, time, alpha, blend);
}

void AnimationClip::resetToSetup(Skeleton& skeleton) const {
    for (const auto& timeline : _timelines)
        timeline->resetToSetup(skeleton);
}

void AnimationClip::collectEvents(float lastTrackTime, float trackTime, bool loop, bool first,
                                  std::vector<SkeletonEvent>* out) const {
    if (!_events) return;
    // Backwards nothing fires, not even on the first step.
    if (trackTime < lastTrackTime || (trackTime == lastTrackTime && !first)) return;
    if (!loop || _duration <= 0) {
        // The -1 lies before the clip's start, so a first step includes time 0. Past the end both
        // bounds equal the duration and nothing fires again.
        float from = first ? -1.0f : std::min(lastTrackTime, _duration);
        float to = std::min(trackTime, _duration);
        if (to > from) _events->collect(from, to, out);
        return;
    }
    double lastLoop = std::floor(lastTrackTime / _duration), loopNow = std::floor(trackTime / _duration);
    float from = first ? -1.0f : static_cast<float>(lastTrackTime - lastLoop * _duration);
    float to = static_cast<float>(trackTime - loopNow * _duration);
    if (lastLoop == loopNow) {
        _events->collect(from, to, out);
    } else {
        // Going from 1.5 to 4.5 in a 2 s clip collects 1.5 to 2, then -1 to 0.5; the full loop
        // between adds nothing.
        _events->collect(from, _duration, out);
        _events->collect(-1.0f, to, out);
    }
}

}  // namespace engine
