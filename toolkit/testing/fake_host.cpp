/*
 * Stands in for the real host in tests. Each action call is recorded first, then stops there if
 * the host is set unreachable; otherwise it sends the reports scripted for that action before it
 * returns. Reports go through the library's own entry point, so library code may call back into
 * this object while a call is still running.
 */
#include "toolkit/testing/fake_host.h"

#include "toolkit/bridge/zx_utils.h"

namespace toolkit::testing {

std::shared_ptr<FakeHost> FakeHost::install() {
    auto host = std::make_shared<FakeHost>();
    ZXUtils::setHost(host);
    return host;
}

std::vector<FakeHost::Call> FakeHost::callsOf(int action) const {
    std::vector<Call> result;
    for (const auto& call : _calls)
        if (call.action == action) result.push_back(call);
    return result;
}

// Searches from the newest call back: after actions 7, 9, 7, asking for 7 gives the third call.
std::optional<FakeHost::Call> FakeHost::lastCall(int action) const {
    for (auto it = _calls.rbegin(); it != _calls.rend(); ++it)
        if (it->action == action) return *it;
    return std::nullopt;
}

void FakeHost::report(int result, const std::string& text, int action) {
    ZXUtils::onHostReport(result, text, action);
}

void FakeHost::sendReportsFor(int action) {
    auto it = _reportsOn.find(action);
    if (it == _reportsOn.end()) return;
    // A report may make the library call the host again; work on a copy.
    std::vector<Report> reports = it->second;
    // Each report carries its own action, which may differ from the one that triggered it.
    for (const auto& r : reports)
        report(r.result, r.text, r.action);
}

bool FakeHost::actionVoid(int action, const std::string& text) {
    _calls.push_back({Kind::Void, action, 0, text});
    if (_unreachable) return false;
    sendReportsFor(action);
    return true;
}

bool FakeHost::actionVoidCallback(int action, int value, const std::string& text) {
    _calls.push_back({Kind::Callback, action, value, text});
    if (_unreachable) return false;
    sendReportsFor(action);
    return true;
}

std::string FakeHost::actionReturnString(int action, const std::string& text) {
    _calls.push_back({Kind::Text, action, 0, text});
    if (_unreachable) return "";
    sendReportsFor(action);
    // Looked up after the reports, so an answer changed while they run is the one returned.
    auto it = _answers.find(action);
    return it == _answers.end() ? "" : it->second;
}

}  // namespace toolkit::testing
