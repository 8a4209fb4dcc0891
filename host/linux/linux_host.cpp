/*
 * Builds the host that answers the library's calls and installs it in ZXUtils. A call reaches
 * SplashWatchingHost first, which forwards it to an inner host and watches for the splash message
 * on the way. The inner host is either the C++ DesktopHost or JavaDesktopHost, which passes calls
 * over JNI and answers false or an empty string while there is no JVM. ORVANE_HOST is read once,
 * at installation, so changing it later does not swap the host.
 */
#include "host/linux/linux_host.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/log.h"
#include "toolkit/bridge/desktop_host.h"
#include "toolkit/bridge/host_actions.h"
#include "toolkit/bridge/jni_host.h"
#include "toolkit/bridge/zx_utils.h"

namespace {

const char* const kTag = "orvane-run";

// Starts the JVM at the first call, on the GL thread that makes it, rather than before main.
class JavaDesktopHost : public toolkit::HostBridge {
  public:
    explicit JavaDesktopHost(std::vector<std::string> options) : _options(std::move(options)) {}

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
    // True once a JVM exists, whoever created it; _options count only when one is created here.
    // _tried is set before the attempt, so a failed start is logged once and later calls do not
    // try again.
    bool ready() {
        if (!toolkit::JniHost::javaVM() && !_tried) {
            _tried = true;
            if (!toolkit::JniHost::createJavaVM(ORVANE_HOST_JAR, _options))
                engine::log(engine::LogPriority::Warn, kTag, "the Java host did not start");
        }
        return toolkit::JniHost::javaVM() != nullptr;
    }

    std::vector<std::string> _options;
    toolkit::JniHost _jni;
    bool _tried = false;
};

// The runner's own part of being a host: it hides its splash picture when told to.
class SplashWatchingHost : public toolkit::HostBridge {
  public:
    // onSplashOver may be empty. It is kept as long as this object, so what it captures must stay
    // valid for that time.
    SplashWatchingHost(std::shared_ptr<toolkit::HostBridge> inner, std::function<void()> onSplashOver)
        : _inner(std::move(inner)), _onSplashOver(std::move(onSplashOver)) {}

    bool actionVoid(int action, const std::string& text) override {
        // The inner host hears of the splash first, and the callback runs even if that host
        // answers false.
        bool reached = _inner->actionVoid(action, text);
        if (action == HostAction::SplashOver && _onSplashOver) _onSplashOver();
        return reached;
    }
    bool actionVoidCallback(int action, int value, const std::string& text) override {
        return _inner->actionVoidCallback(action, value, text);
    }
    std::string actionReturnString(int action, const std::string& text) override {
        return _inner->actionReturnString(action, text);
    }
    std::string deviceLanguage() override { return _inner->deviceLanguage(); }

  private:
    std::shared_ptr<toolkit::HostBridge> _inner;
    std::function<void()> _onSplashOver;
};

}  // namespace

void installRunnerHost(const std::string& dataFolder, std::function<void()> onSplashOver) {
    toolkit::DesktopHost::Config config = toolkit::DesktopHost::Config::fromEnvironment();
    if (!dataFolder.empty()) {
        config.cacheFolder = dataFolder + "/cache";
        config.picturesFolder = dataFolder + "/Pictures";
    }
    std::shared_ptr<toolkit::HostBridge> host;
    const char* choice = std::getenv("ORVANE_HOST");
    // Only the exact text "java" chooses the JVM; unset or anything else gives the C++ host.
    if (choice && std::string(choice) == "java") {
        std::vector<std::string> options;
        // With dataFolder "/tmp/a" the JVM gets -Dorvane.cache=/tmp/a/cache; without one it gets
        // no options.
        if (!dataFolder.empty())
            options = {"-Dorvane.cache=" + config.cacheFolder, "-Dorvane.pictures=" + config.picturesFolder};
        host = std::make_shared<JavaDesktopHost>(std::move(options));
    } else {
        host = std::make_shared<toolkit::DesktopHost>(config);
    }
    ZXUtils::setHost(std::make_shared<SplashWatchingHost>(std::move(host), std::move(onSplashOver)));
}
