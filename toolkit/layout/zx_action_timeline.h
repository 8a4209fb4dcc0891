#pragma once
// ZXActionTimeline: the engine's timeline action read from a 2.x layout, bound to the
// layout's nodes by their animation action tag (a ZXBase face's, else the node's user
// data as an integer), or wholly to one animation target.
//
// A layout layer keeps one timeline and plays clones of it; a clone that has played its
// range without looping reports done, so the action manager drops it. Nodes inside a
// nested layout layer belong to that layer's own timeline and are not bound.
// GL thread only.

#include <functional>
#include <string>

#include "engine/readers/json.h"
#include "engine/timeline/frame.h"
#include "engine/timeline/timeline_action.h"

// Calls `function` for every child of `node` and, unless the child is a ZXLayerJson, for
// that child's descendants; depth first, in child order.
void foreachNodeDescendant(engine::Node* node, const std::function<void(engine::Node*)>& function);

class ZXActionTimeline : public engine::TimelineAction {
  public:
    static ZXActionTimeline* create();
    // From the inner "Content" object of a 2.x layout; null when its "Duration" is below 1.
    static ZXActionTimeline* createActionTimeline(const engine::JsonItem* content);
    // One track; frames of a property no reader knows are dropped, the track stays.
    static engine::Timeline* readTimeline(const engine::JsonItem* timeline);

    // ---- frame readers: the frame of one "Frames" object, without index or easing
    static engine::Frame* readVisibleFrame(const engine::JsonItem* frame);
    static engine::Frame* readPositionFrame(const engine::JsonItem* frame);
    static engine::Frame* readScaleFrame(const engine::JsonItem* frame);
    static engine::Frame* readRotationSkewFrame(const engine::JsonItem* frame);
    static engine::Frame* readColorFrame(const engine::JsonItem* frame);
    static engine::Frame* readTextureFrame(const engine::JsonItem* frame);
    static engine::Frame* readEventFrame(const engine::JsonItem* frame);
    static engine::Frame* readAlphaFrame(const engine::JsonItem* frame);
    static engine::Frame* readAnchorPointFrame(const engine::JsonItem* frame);
    static engine::Frame* readZOrderFrame(const engine::JsonItem* frame);
    static engine::Frame* readInnerActionFrame(const engine::JsonItem* frame);
    // "FrameIndex", "Tween", the tween type of "EasingData" and the "Points" of the frame object.
    static void readFrameEasingData(engine::Frame* frame, const engine::JsonItem* object);

    // The animation target is not copied.
    ZXActionTimeline* clone() const override;
    // Done once not playing and the elapsed time has reached the end frame.
    bool isDone() const override;
    void startWithTarget(engine::Node* target) override;

    // startWithTarget, then paused at frame 0.
    void gotoFrame(engine::Node* node);
    // Every track animates this node (not retained; may be null).
    void setAnimationTarget(engine::Node* node) { _animationTarget = node; }
    engine::Node* getAnimationTarget() const { return _animationTarget.get(); }
    // Stops every action of every node under the root that a track of this timeline animates.
    void stopAllNodeAction(engine::Node* root);
    // Seconds of the named range, or of the whole timeline for an empty name; 0 for an
    // unknown name.
    float getAnimationDuration(const std::string& name) const;
    // Keeps the tracks that touch the named range: a track whose frames all lie before its
    // start or after its end goes; with trimFrames the frames outside it go too. Tracks
    // without frames stay; an unknown name changes nothing.
    void removeOtherAnimationTimeline(const std::string& name, bool trimFrames);

    // ---- position rewriting
    // Adds the node's current position to every position frame.
    void setPositionFrameRelative(engine::Node* node);
    void setPositionFrameOffset(const engine::Vec2& offset);
    // Only the position frames of tracks bound to a node of that name.
    void setPositionFrameOffset(const std::string& nodeName, const engine::Vec2& offset);
    // Each bound track's first position frame takes its node's current position.
    void setFirstKeyframePosition();
    void setLastKeyframePosition(const engine::Vec2& point);
    // Each track's position frame with that index among its position frames.
    void setKeyframePosition(int index, const engine::Vec2& point);

  protected:
    ZXActionTimeline() = default;
    int actionTagOf(engine::Node* node) const override;

  private:
    engine::WeakRef<engine::Node> _animationTarget;
};
