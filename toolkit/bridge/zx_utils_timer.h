#pragma once
// ZXUtilsTimer: the one shared object that the bridge's one-shot functions, replies and
// sound fades are scheduled on. Created by ZXUtils::start or its first use and kept for the
// run (tests drop it with ZXUtils::resetState).

#include <functional>
#include <string>

#include "engine/base/ref.h"

class ZXUtilsTimer : public engine::Ref {
  public:
    // The shared timer, created when needed.
    static ZXUtilsTimer* getInstance();
    // The shared timer or null; never creates it.
    static ZXUtilsTimer* getExistingInstance();
    // Unschedules everything on the shared timer and drops it (tests).
    static void destroyInstance();

    // Runs `function` (given the scheduler's delta) once after `delay` seconds on the shared timer.
    static void delayExecute(float delay, std::function<void(float)> function);
    // The same on this timer, under the key "_utilsTimer" followed by the counter (from 1).
    void execute(float delay, std::function<void(float)> function);
    // Schedules onTimer once, on the next frame.
    void start();
    // Hands the last report to the waiting callback (a copy of it: the callback may replace
    // the slot's function while it runs) and frees the report's text.
    void onTimer(float dt);

    // Schedules `function` every frame after `delay` seconds under `key`, until unscheduled.
    void scheduleEveryFrame(const std::string& key, float delay, std::function<void(float)> function);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;

  private:
    ZXUtilsTimer() = default;
};
