#pragma once
// Test support of the bridge tests: the headless harness with a fake host installed, and
// a recorder of the custom events the bridge raises.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/base/value.h"
#include "engine/events/event_custom.h"
#include "engine/events/event_dispatcher.h"
#include "engine/events/event_listener_custom.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/director.h"
#include "engine/testing/harness.h"
#include "toolkit/bridge/host_actions.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/testing/fake_host.h"

namespace bridge_test {

struct RaisedEvent {
    std::string name;
    // The user data as text: a Value's string, a C string, or "<null>".
    std::string data;
    bool operator==(const RaisedEvent& o) const { return name == o.name && data == o.data; }
};

inline std::ostream& operator<<(std::ostream& out, const RaisedEvent& e) {
    return out << e.name << "(" << e.data << ")";
}

// Records the listed events in the order they are raised. "qvMoreGameEvent" carries a C
// string; every other event a Value or nothing.
class EventRecorder {
  public:
    explicit EventRecorder(const std::vector<std::string>& names) {
        auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        for (const auto& name : names) {
            _listeners.push_back(
                dispatcher->addCustomEventListener(name, [this, name](engine::EventCustom* event) {
                    void* data = event->getUserData();
                    std::string text = "<null>";
                    if (data) {
                        text = name == "qvMoreGameEvent" ? std::string(static_cast<const char*>(data))
                                                         : static_cast<engine::Value*>(data)->asString();
                    }
                    events.push_back({name, text});
                }));
        }
    }

    ~EventRecorder() {
        auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        for (auto* listener : _listeners)
            dispatcher->removeEventListener(listener);
    }
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    std::vector<RaisedEvent> events;

  private:
    std::vector<engine::EventListenerCustom*> _listeners;
};

// The settings store and every written file go to the harness's folder.
inline void useHarnessFolder(const engine::testing::Harness& harness) {
    engine::FileUtils::getInstance().setWritablePath(harness.writableFolder());
}

class BridgeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        useHarnessFolder(harness);
        harness.runEmptyScene();
        host = toolkit::testing::FakeHost::install();
    }

    engine::testing::Harness harness;
    std::shared_ptr<toolkit::testing::FakeHost> host;
};

}  // namespace bridge_test
