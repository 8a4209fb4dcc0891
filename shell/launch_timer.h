#pragma once
// The launch timer: 2 s after the launch (sessionStart) or after a long absence
// (sessionResume) it sends the more-games data and lets the host check its rating prompt,
// except on the store "Huawei_InTouch". Both handlers are one-shot; arming one again while
// it waits restarts its 2 s. Held by value by the application object; GL thread only.

#include "engine/base/ref.h"

namespace engine {
class Scheduler;
}

class LaunchTimer : public engine::Ref {
  public:
    static constexpr float kDelaySeconds = 2.0f;

    LaunchTimer() = default;
    ~LaunchTimer() override;

    void sessionStart();
    void sessionResume();
    void onSessionStartTimer(float dt);
    void onSessionResumeTimer(float dt);

  private:
    // The handlers' common work.
    static void sendSessionServices();

    engine::WeakRef<engine::Scheduler> _scheduler;  // the last one armed on; null once it is gone
};
