#pragma once
// A scriptable host for tests: records every call, answers text calls from a table and
// sends reports as a real host does.
//
//   auto host = toolkit::testing::FakeHost::install();
//   host->answer(HostAction::StoreName, "YunOS");
//   host->reportOn(HostAction::PlayRewardVideo, {{0, "", 54}, {1, "", 53}, {0, "", 55}});
//   ... run the code ...
//   EXPECT_EQ(host->lastCall(HostAction::ShowBanner)->text, "5,-2,-1,0,0,,0,0");
//
// A report goes into the library's native entry (ZXUtils::onHostReport) at once, on the
// calling thread; the library then hands a reply to the waiting callback on the next frame.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/bridge/host_bridge.h"

namespace toolkit::testing {

class FakeHost : public HostBridge {
  public:
    enum class Kind { Void, Callback, Text };
    struct Call {
        Kind kind;
        int action;
        int value;  // the int of a callback call, 0 otherwise
        std::string text;
    };
    struct Report {
        int result;
        std::string text;
        int action;
    };

    // A new fake host installed as the library's host (ZXUtils::setHost).
    static std::shared_ptr<FakeHost> install();

    const std::vector<Call>& calls() const { return _calls; }
    std::vector<Call> callsOf(int action) const;
    // The latest call of the action, or none.
    std::optional<Call> lastCall(int action) const;
    void clearCalls() { _calls.clear(); }

    // Text calls of the action answer `text` (every other action answers "").
    void answer(int action, const std::string& text) { _answers[action] = text; }
    // Reports sent from inside every later call of the action, in order, as a host that
    // answers at once does.
    void reportOn(int action, std::vector<Report> reports) { _reportsOn[action] = std::move(reports); }
    // A host that cannot be reached: calls are recorded but answer nothing and report nothing.
    void setUnreachable(bool unreachable) { _unreachable = unreachable; }

    // Sends a report now, as the host does when something happens on its side.
    void report(int result, const std::string& text, int action);

    // "" (the default): the host does not say, and the engine's own guess stands.
    void setDeviceLanguage(const std::string& language) { _language = language; }

    bool actionVoid(int action, const std::string& text) override;
    bool actionVoidCallback(int action, int value, const std::string& text) override;
    std::string actionReturnString(int action, const std::string& text) override;
    std::string deviceLanguage() override { return _language; }

  private:
    void sendReportsFor(int action);

    std::vector<Call> _calls;
    std::map<int, std::string> _answers;
    std::map<int, std::vector<Report>> _reportsOn;
    bool _unreachable = false;
    std::string _language;
};

}  // namespace toolkit::testing
