#pragma once
// The host over JNI: the Java class "zx/utils/ZXUtils" and its static methods
// cpp_actionvoid, cpp_actionvoid_callback and cpp_action_retstring.
//
// The library reaches a JVM in one of two ways: a Java host loads it (System.loadLibrary
// or System.load) and JNI_OnLoad keeps the JavaVM, or a C++ program asks createJavaVM to
// start one in-process. The class and method are looked up at every call; a lookup that
// fails makes the call do nothing (with a log line). Texts cross as UTF-16, so any UTF-8
// text, emoji and NUL included, arrives intact; a Java string longer than
// kMaxHostTextLength is refused. The thread that calls is attached to the VM on first use
// and detached when it ends.

#include <jni.h>

#include <string>
#include <vector>

#include "toolkit/bridge/host_bridge.h"

namespace toolkit {

class JniHost : public HostBridge {
  public:
    // The VM kept by JNI_OnLoad or createJavaVM; null when the process has none.
    static JavaVM* javaVM();
    static void setJavaVM(JavaVM* vm);
    // Starts a JVM in this process with `classPath` (the host's jar) and the extra options
    // (such as "-Dorvane.cache=/tmp/x"), keeps it and registers the native report method on
    // the bridge class. A process has at most one JVM: false (and a log line) when one runs
    // already or the start fails.
    static bool createJavaVM(const std::string& classPath, const std::vector<std::string>& options = {});

    // The calling thread's environment, attaching it when needed; null without a VM.
    static JNIEnv* environment();
    // The bridge class (a local reference), or null with any pending exception cleared.
    static jclass findBridgeClass(JNIEnv* env);
    // Conversions between UTF-8 and Java strings. fromJava gives "" for null and for
    // strings longer than kMaxHostTextLength.
    static jstring toJava(JNIEnv* env, const std::string& text);
    static std::string fromJava(JNIEnv* env, jstring text);

    bool actionVoid(int action, const std::string& text) override;
    bool actionVoidCallback(int action, int value, const std::string& text) override;
    std::string actionReturnString(int action, const std::string& text) override;
    // The static method getDeviceLanguage of the bridge class.
    std::string deviceLanguage() override;
};

}  // namespace toolkit
