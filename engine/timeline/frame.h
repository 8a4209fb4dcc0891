#pragma once
// One keyframe of a timeline: a frame index, whether the value is tweened toward
// the next keyframe, and the curve of that tween.
//
// The timeline drives its frames through two hooks. onEnter() runs when a frame
// becomes the active one (the last keyframe at or before the current frame):
// it applies the frame's own value and notes what to tween toward. apply() runs
// while the frame stays active, with tween on and a next keyframe, given the raw
// fraction of the way to that keyframe. Frames that only act once (visibility,
// events, textures, z order, inner actions) do their work in onEnter().
//
// GL thread only.

#include <vector>

#include "engine/base/ref.h"

namespace engine {

class Node;
class Timeline;
class TimelineAction;

class Frame : public Ref {
  public:
    // A fresh copy with the same values and easing, autoreleased; it belongs to no timeline.
    virtual Frame* clone() const = 0;

    // Set the index before adding the frame: a timeline sorts its frames when they are added.
    void setFrameIndex(int index) { _frameIndex = index; }
    int getFrameIndex() const { return _frameIndex; }
    void setTween(bool tween) { _tween = tween; }
    bool isTween() const { return _tween; }
    // A TweenType code (0 linear, ..., -1 custom); codes outside the table are linear.
    void setTweenType(int code) { _tweenType = code; }
    int getTweenType() const { return _tweenType; }
    // The custom curve's points as x0, y0, x1, y1, ...; used by code -1 only.
    void setEasingParams(const std::vector<float>& params) { _easingParams = params; }
    const std::vector<float>& getEasingParams() const { return _easingParams; }

    // The timeline holding the frame, or null.
    Timeline* getTimeline() const { return _timeline; }
    // The node the timeline animates; null while unbound or once that node is gone.
    Node* getNode() const;
    // The action the timeline belongs to, or null.
    TimelineAction* getTimelineAction() const;

    // The frame becomes active. `next` is the following keyframe or null.
    // `currentFrameIndex` is the timeline frame it is entered at: its own index when
    // the play reached it, the target frame when a jump landed inside its span.
    virtual void onEnter(Frame* next, int currentFrameIndex) {}
    // `percent` is (current - index) / (next index - index), in [0, 1).
    void apply(float percent) { onApply(tweenPercent(percent)); }
    // The eased fraction for this frame's curve.
    float tweenPercent(float percent) const;

  protected:
    Frame() = default;

    // `eased` may leave [0, 1] for elastic and back curves.
    virtual void onApply(float eased) {}
    // Index, tween switch, tween type and easing points.
    void copyFrameProperties(const Frame& from);

  private:
    friend class Timeline;
    int _frameIndex = 0;
    bool _tween = true;
    int _tweenType = 0;
    std::vector<float> _easingParams;
    Timeline* _timeline = nullptr;  // the owner; it clears this when it lets the frame go
};

}  // namespace engine
