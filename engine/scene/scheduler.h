#pragma once
// Time-driven callbacks of the frame loop.
//
// Targets are any reference-counted object (nodes, the preloader, the audio
// controller). The scheduler does not retain them; a target that dies with live
// schedules is noticed and its schedules dropped, but owners unschedule in their
// destructors anyway (nodes do).
//
// One frame, update(dt): per-frame updates by priority (lower first, equal
// priorities in order of scheduling), then keyed and member schedules (targets
// in order of their first schedule), then the functions queued from other
// threads. Schedules added during a frame first count on the next frame.
//
// Timing of a schedule of `interval` seconds: interval 0 fires every frame;
// otherwise the first call comes once the time counted reaches the delay (when
// above 0) or else the interval, then one call per interval. At most one call
// per frame; the callback receives the time since its previous call (since it
// was scheduled, for the first). `repeat` n gives n + 1 calls, then the
// schedule removes itself. A paused target's schedules count no time.
//
// Scheduling an existing (target, key) again replaces it and restarts its
// timing; it never runs twice. GL thread only, except runOnGLThread().

#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "engine/base/ref.h"

namespace engine {

class Scheduler : public Ref {
  public:
    static constexpr unsigned REPEAT_FOREVER = std::numeric_limits<unsigned>::max();

    static Scheduler* create();
    ~Scheduler() override;

    // ---- per-frame updates
    // Calls target->update(dt) every frame.
    template <class T>
    void scheduleUpdate(T* target, int priority, bool paused) {
        scheduleUpdate(
            static_cast<Ref*>(target), [target](float dt) { target->update(dt); }, priority, paused);
    }
    // The same with any function; one per target (scheduling again replaces it).
    void scheduleUpdate(Ref* target, std::function<void(float)> callback, int priority, bool paused);
    void unscheduleUpdate(Ref* target);
    bool isUpdateScheduled(const Ref* target) const;

    // ---- keyed function schedules
    // `paused` applies when the target has no schedules yet; otherwise the target
    // keeps its pause state.
    void schedule(std::function<void(float)> callback, Ref* target, float interval, unsigned repeat,
                  float delay, bool paused, const std::string& key);
    // Repeats forever, no delay.
    void schedule(std::function<void(float)> callback, Ref* target, float interval, bool paused,
                  const std::string& key);
    void unschedule(const std::string& key, Ref* target);
    bool isScheduled(const std::string& key, const Ref* target) const;

    // ---- member-callback schedules, keyed by the member function
    template <class T>
    void schedule(void (T::*selector)(float), T* target, float interval, unsigned repeat, float delay,
                  bool paused) {
        scheduleEntry(
            memberKey(selector), true, [target, selector](float dt) { (target->*selector)(dt); },
            static_cast<Ref*>(target), interval, repeat, delay, paused);
    }
    template <class T>
    void schedule(void (T::*selector)(float), T* target, float interval, bool paused) {
        schedule(selector, target, interval, REPEAT_FOREVER, 0.0f, paused);
    }
    template <class T>
    void unschedule(void (T::*selector)(float), T* target) {
        unscheduleEntry(memberKey(selector), true, static_cast<Ref*>(target));
    }
    template <class T>
    bool isScheduled(void (T::*selector)(float), const T* target) const {
        return isEntryScheduled(memberKey(selector), true, static_cast<const Ref*>(target));
    }

    // Every schedule and the per-frame update of the target.
    void unscheduleAllForTarget(Ref* target);
    void unscheduleAll();

    // While paused, the target's updates and schedules neither run nor count time.
    // The state lives with the target's schedules: a target with none keeps no
    // state, so its first schedule takes the `paused` it is given.
    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(const Ref* target) const;

    // Queues a function for the GL thread; the queue is drained at the end of
    // the next frame's update, in order. Safe from any thread.
    void runOnGLThread(std::function<void()> function);

    // Runs one frame of the scheduler.
    void update(float dt);

  private:
    Scheduler();

    template <class F>
    static std::string memberKey(F selector) {
        std::string key(sizeof selector, '\0');
        std::memcpy(key.data(), &selector, sizeof selector);
        return key;
    }
    void scheduleEntry(const std::string& key, bool member, std::function<void(float)> callback, Ref* target,
                       float interval, unsigned repeat, float delay, bool paused);
    void unscheduleEntry(const std::string& key, bool member, Ref* target);
    bool isEntryScheduled(const std::string& key, bool member, const Ref* target) const;

    struct State;
    std::unique_ptr<State> _state;
};

}  // namespace engine
