// The three calls into the host and the reply slot.
#include "engine/base/log.h"
#include "toolkit/bridge/host_bridge.h"
#include "toolkit/bridge/jni_host.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/bridge/zx_utils_state.h"

namespace {

// Passes the toolkit's calls to the host and keeps the single reply callback. The host is looked
// up on each call, so setHost takes effect with the next one, and setting null goes back to the
// JNI host.
const char* kTag = "ZXUtils";

zx_utils_detail::HostState s_host;

toolkit::HostBridge& currentHost() {
    if (s_host.host) return *s_host.host;
    // Built at first use, so it is not created while another host is set.
    static toolkit::JniHost jni;
    return jni;
}

}  // namespace

zx_utils_detail::HostState& zx_utils_detail::hostState() {
    return s_host;
}

void zx_utils_detail::resetHost() {
    s_host = HostState();
}

void ZXUtils::setHost(std::shared_ptr<toolkit::HostBridge> host) {
    s_host.host = std::move(host);
}

std::shared_ptr<toolkit::HostBridge> ZXUtils::getHost() {
    // Null while the JNI host serves the calls.
    return s_host.host;
}

std::string ZXUtils::getHostDeviceLanguage() {
    return currentHost().deviceLanguage();
}

void ZXUtils::callaction_void(int action, const std::string& text) {
    currentHost().actionVoid(action, text);
}

void ZXUtils::callaction_void_callback(int action, int value, const std::string& text,
                                       ZXHostCallback callback) {
    // The slot changes before the call: a host that answers at once finds it set.
    s_host.reply = std::move(callback);
    s_host.lastCallbackAction = action;
    currentHost().actionVoidCallback(action, value, text);
}

std::string ZXUtils::callaction_retstr(int action, const std::string& text) {
    std::string answer = currentHost().actionReturnString(action, text);
    // Callers get the same empty string for an overlong answer as for an empty one.
    if (answer.size() > toolkit::kMaxHostTextLength) {
        engine::log(engine::LogPriority::Debug, kTag,
                    "callaction_retstr: refused an answer of %zu bytes for action %d", answer.size(), action);
        return "";
    }
    return answer;
}

void ZXUtils::clearActionCallback() {
    // The number of the last action stays readable after the callback is dropped.
    s_host.reply = nullptr;
}

int ZXUtils::getLastActionCallbackType() {
    return s_host.lastCallbackAction;
}
