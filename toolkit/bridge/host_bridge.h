#pragma once
// The host seen from the library: three calls, each an action code with a text.
//
// On a device the host is the Java class "zx/utils/ZXUtils" reached through JNI
// (JniHost); on the desktop it is the same class run in a JVM, or DesktopHost in C++;
// tests use the scriptable FakeHost of the test support code. Replies and reports
// come back through ZXUtils::onHostReport (the JNI entry Java_zx_utils_ZXUtils_cppcallback
// calls it), always on the GL thread: a host that answers at once calls it from inside
// the call that asked.

#include <cstddef>
#include <string>

namespace toolkit {

// The longest text taken from the host (bytes, or UTF-16 units over JNI); longer answers
// and reports read as "".
constexpr std::size_t kMaxHostTextLength = 1 << 20;

class HostBridge {
  public:
    virtual ~HostBridge() = default;

    // cpp_actionvoid: no result. False when the host could not be reached.
    virtual bool actionVoid(int action, const std::string& text) = 0;
    // cpp_actionvoid_callback: the answer arrives later as a report. False when the host
    // could not be reached.
    virtual bool actionVoidCallback(int action, int value, const std::string& text) = 0;
    // cpp_action_retstring: the host's answer; "" when the host could not be reached or
    // answered with nothing.
    virtual std::string actionReturnString(int action, const std::string& text) = 0;

    // The device's language as a lower-case ISO 639-1 code ("en", "fr"); "" when unknown.
    virtual std::string deviceLanguage() { return ""; }
};

}  // namespace toolkit
