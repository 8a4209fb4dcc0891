#pragma once
// A frame that starts a nested timeline: the one of the node it animates, which
// only a derived frame can name (the engine does not know which timeline a node
// owns). The base frame's enter hook does nothing; derived frames find the nested
// timeline and hand it to playInnerTimeline(), which plays it as the frame says.

#include <string>

#include "engine/timeline/frame.h"

namespace engine {

enum class InnerActionType {
    LoopAction = 0,
    NoLoopAction = 1,
    SingleFrame = 2,
};

class InnerActionFrame : public Frame {
  public:
    // The animation name that stands for the whole nested timeline.
    static constexpr const char* kAnimationAll = "-- ALL --";

    static InnerActionFrame* create();
    // The type and single frame, then the name (with its flag) or the start and end indexes.
    Frame* clone() const override;

    void setInnerActionType(InnerActionType type) { _innerActionType = type; }
    InnerActionType getInnerActionType() const { return _innerActionType; }
    void setSingleFrameIndex(int index) { _singleFrameIndex = index; }
    int getSingleFrameIndex() const { return _singleFrameIndex; }
    void setStartFrameIndex(int index) { _startFrameIndex = index; }
    int getStartFrameIndex() const { return _startFrameIndex; }
    void setEndFrameIndex(int index) { _endFrameIndex = index; }
    int getEndFrameIndex() const { return _endFrameIndex; }
    // Also turns on entering with the name.
    void setAnimationName(const std::string& name);
    const std::string& getAnimationName() const { return _animationName; }
    void setEnterWithName(bool withName) { _enterWithName = withName; }
    bool isEnterWithName() const { return _enterWithName; }

    // Plays `inner` as this frame says. A single frame goes there and pauses. Otherwise
    // the range is the start and end indexes, or with the name flag: the whole nested
    // timeline for kAnimationAll, a named range of it, or the indexes for any other name.
    // The range's end is pulled in so that it lasts no longer than the frames the outer
    // timeline has left after this frame; it loops for LoopAction.
    void playInnerTimeline(TimelineAction* inner) const;

  protected:
    InnerActionFrame() = default;
    // What clone() copies, for derived frames' clones.
    void copyInnerActionProperties(InnerActionFrame& into) const;

  private:
    InnerActionType _innerActionType = InnerActionType::LoopAction;
    int _singleFrameIndex = 0;
    int _startFrameIndex = 0;
    int _endFrameIndex = 0;
    std::string _animationName;
    bool _enterWithName = false;
};

}  // namespace engine
