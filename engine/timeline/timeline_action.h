#pragma once
// The editor's timeline action: tracks of keyframes over a length in frames, with
// named ranges, played through the action manager.
//
// Time: frames run at 60 per second times the time speed; the current frame is the
// elapsed timeline time over 1/60 s, truncated. A play covers [start, end]. Each step
// adds dt x speed, enters the keyframes passed since the last step (in frame order,
// track by track) and tweens every track to the current frame. Reaching the end frame
// calls the last-frame callback once per pass. Past the end, a looping play goes on
// from the start frame (a pass lasts end - start frames); any other play stops on the
// end frame and is no longer playing. Passes that one long step jumps over whole
// do not call the callback.
//
// The action never reports done by itself (derived actions decide when a play has
// ended), and starting it on a node does not start a play: gotoFrameAndPlay() and
// play() do, before or after. startWithTarget() binds every track to the descendant
// of the target whose action tag it has; actionTagOf() reads a node's tag (its user
// data as an integer here).
//
// Callbacks may stop the action, start another play or remove nodes: a step ends as
// soon as a callback started or paused a play. GL thread only.

#include <functional>
#include <string>
#include <vector>

#include "engine/actions/action.h"
#include "engine/base/ref_vector.h"
#include "engine/timeline/timeline.h"

namespace engine {

class EventFrame;
class Node;

// A named range of the timeline, both ends included.
struct AnimationInfo {
    std::string name;
    int startIndex = 0;
    int endIndex = 0;
};

class TimelineAction : public Action {
  public:
    static constexpr double kFrameInterval = 1.0 / 60;

    static TimelineAction* create();
    ~TimelineAction() override;

    // Same duration, speed, named ranges and tracks (cloned, unbound); no callbacks,
    // not playing. Autoreleased.
    TimelineAction* clone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }

    // ---- length and speed
    // The length in frames; a new play without an end runs to it.
    void setDuration(int frames);
    int getDuration() const { return _duration; }
    // Above 0; anything else is refused with a log line.
    void setTimeSpeed(float speed);
    float getTimeSpeed() const { return _timeSpeed; }
    // frames / (60 x speed).
    float framesToSeconds(long long frames) const;

    // ---- tracks
    // A track of another action is moved here.
    void addTimeline(Timeline* timeline);
    // Room for that many tracks in all, so adding them does not grow the list each time.
    void reserveTimelines(std::size_t count) { _timelines.reserve(count); }
    void removeTimeline(Timeline* timeline);
    const RefVector<Timeline>& getTimelines() const { return _timelines; }

    // ---- named ranges; a name added again replaces the earlier range
    void addAnimationInfo(const AnimationInfo& info);
    // Room for that many ranges in all, so adding them does not grow the list each time.
    void reserveAnimationInfos(std::size_t count) { _animationInfos.reserve(count); }
    void removeAnimationInfo(const std::string& name);
    bool hasAnimationInfo(const std::string& name) const;
    // The range, or null; valid until the ranges change.
    const AnimationInfo* getAnimationInfo(const std::string& name) const;
    const std::vector<AnimationInfo>& getAnimationInfos() const { return _animationInfos; }

    // ---- playing
    // Plays [start, end] from start, applying the start frame at once. A negative start
    // becomes 0 and an end below the start becomes the start, with a log line.
    void gotoFrameAndPlay(int startIndex, int endIndex, bool loop);
    // To the end of the timeline.
    void gotoFrameAndPlay(int startIndex, bool loop);
    // Applies the frame at once and stays there, not playing.
    void gotoFrameAndPause(int frame);
    // Plays the named range; an unknown name plays nothing, logs and returns false.
    bool play(const std::string& name, bool loop);
    // Holds the play where it is; resume() goes on from there.
    void pause();
    void resume();
    bool isPlaying() const { return _playing; }
    bool isLoop() const { return _loop; }
    int getCurrentFrame() const { return _currentFrame; }
    int getStartFrame() const { return _startFrame; }
    int getEndFrame() const { return _endFrame; }
    // Timeline seconds (speed applied) from frame 0 to where the play stands.
    double getElapsedTime() const { return _time; }

    // ---- callbacks
    void setLastFrameCallback(std::function<void()> callback) { _lastFrameCallback = std::move(callback); }
    void clearLastFrameCallback() { _lastFrameCallback = nullptr; }
    using FrameEventCallback = std::function<void(EventFrame* frame)>;
    void setFrameEventCallback(FrameEventCallback callback) { _frameEventCallback = std::move(callback); }
    void clearFrameEventCallback() { _frameEventCallback = nullptr; }
    // Event frames report through this.
    void emitFrameEvent(EventFrame* frame);

  protected:
    TimelineAction() = default;
    // The action part of startWithTarget(), without binding any track.
    void startWithoutBinding(Node* target) { Action::startWithTarget(target); }
    // Binds each track whose tag a descendant of `root` has (depth first; a later node
    // with the same tag wins). Tag 0 binds nothing.
    void bindTimelinesByActionTag(Node* root);
    virtual int actionTagOf(Node* node) const;
    // Copies what clone() copies into a fresh action of a derived kind.
    void copyInto(TimelineAction& copy) const;

  private:
    int frameAt(double time) const;
    void jumpTracks(int frame);
    void stepTracks(int from, int to);
    // True when a callback or hook started, paused or moved a play meanwhile.
    bool interrupted(unsigned generation) const { return generation != _generation; }
    void startPlay(int start, int end, bool loop, bool playing, int frame);

    int _duration = 0;
    float _timeSpeed = 1;
    RefVector<Timeline> _timelines;
    std::vector<AnimationInfo> _animationInfos;

    bool _playing = false;
    bool _loop = false;
    int _startFrame = 0;
    int _endFrame = 0;
    int _currentFrame = 0;
    double _time = 0;
    bool _endReached = false;  // the last-frame callback ran for this pass
    unsigned _generation = 0;  // bumped by every goto, play, pause and resume

    std::function<void()> _lastFrameCallback;
    FrameEventCallback _frameEventCallback;
};

}  // namespace engine
