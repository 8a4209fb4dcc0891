#pragma once
// One track of a timeline action: the keyframes that animate one node, found by
// the track's action tag when the action starts.
//
// Applying at frame f: the active frame is the last keyframe whose index is at or
// below f; with its tween on and a next keyframe, its value is tweened toward that
// keyframe by the eased fraction (f - index) / (next index - index). Past the last
// keyframe the last one holds; before the first one nothing is applied.
//
// Frames are kept in index order; equal indexes keep the order they were added in
// (the later one is active). GL thread only.

#include "engine/base/ref.h"
#include "engine/base/ref_vector.h"
#include "engine/scene/node.h"

namespace engine {

class Frame;
class TimelineAction;

class Timeline : public Ref {
  public:
    static Timeline* create();
    ~Timeline() override;

    // Frames and action tag copied, the frames cloned; unbound and in no action. Autoreleased.
    Timeline* clone() const;

    // A frame in another timeline is moved here.
    void addFrame(Frame* frame);
    // Room for that many frames in all, so adding them does not grow the list each time.
    void reserveFrames(std::size_t count);
    void removeFrame(Frame* frame);
    void removeAllFrames();
    const RefVector<Frame>& getFrames() const { return _frames; }

    void setActionTag(int tag) { _actionTag = tag; }
    int getActionTag() const { return _actionTag; }
    // The animated node; not retained, and read as null once it is destroyed.
    void setNode(Node* node) { _node = node; }
    Node* getNode() const { return _node.get(); }
    // The action holding this track, or null.
    TimelineAction* getTimelineAction() const { return _action; }

    // The active frame at `frame`, or null before the first keyframe.
    Frame* getActiveFrame(int frame) const;
    // A jump: the frame active at `frame` is entered with `frame` as its current
    // index, then tweened to it.
    void gotoFrame(int frame);
    // A play from `from` forward to `to`: every keyframe after `from` and up to `to`
    // is entered in order at its own index, then the active one is tweened to `to`.
    void stepToFrame(int from, int to);

  private:
    friend class TimelineAction;
    Timeline() = default;
    void applyTween(int frame) const;
    Frame* nextFrameOf(const Frame* frame) const;

    RefVector<Frame> _frames;
    int _actionTag = 0;
    WeakRef<Node> _node;
    TimelineAction* _action = nullptr;  // the owner; it clears this when it lets the track go
};

}  // namespace engine
