// The runner's host: the C++ desktop host, or with ORVANE_HOST=java the Java bridge class
// of host/java in a JVM that the runner starts on first use. Both answer the same way
// (see toolkit/bridge/desktop_host.h).

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/base/log.h"
#include "toolkit/bridge/desktop_host.h"
#include "toolkit/bridge/jni_host.h"
#include "toolkit/bridge/zx_utils.h"

namespace {

// Starts the JVM at the first call, on the GL thread that makes it, rather than before main.
class JavaDesktopHost : public toolkit::HostBridge {
  public:
    bool actionVoid(int action, const std::string& text) override {
        return ready() && _jni.actionVoid(action, text);
    }
    bool actionVoidCallback(int action, int value, const std::string& text) override {
        return ready() && _jni.actionVoidCallback(action, value, text);
    }
    std::string actionReturnString(int action, const std::string& text) override {
        return ready() ? _jni.actionReturnString(action, text) : "";
    }
    std::string deviceLanguage() override { return ready() ? _jni.deviceLanguage() : ""; }

  private:
    bool ready() {
        if (!toolkit::JniHost::javaVM() && !_tried) {
            _tried = true;
            if (!toolkit::JniHost::createJavaVM(ORVANE_HOST_JAR))
                engine::log(engine::LogPriority::Warn, "orvane-run", "the Java host did not start");
        }
        return toolkit::JniHost::javaVM() != nullptr;
    }

    toolkit::JniHost _jni;
    bool _tried = false;
};

const bool s_installed = [] {
    const char* choice = std::getenv("ORVANE_HOST");
    if (choice && std::string(choice) == "java") {
        ZXUtils::setHost(std::make_shared<JavaDesktopHost>());
    } else {
        ZXUtils::setHost(std::make_shared<toolkit::DesktopHost>());
    }
    return true;
}();

}  // namespace
