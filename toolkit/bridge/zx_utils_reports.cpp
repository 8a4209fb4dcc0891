// The host's reports: the native entry's dispatch, the reports the library handles itself,
// and the start-up bookkeeping with the first-run flags.
//
// Events raised from reports are posted 0.1 s later on the shared timer; the number and
// the text they carry are copied when they are posted, so a later report cannot change
// them. The generic report (action 56) is raised at once.
#include "engine/base/log.h"
#include "engine/base/value.h"
#include "engine/events/event_dispatcher.h"
#include "engine/platform/settings_store.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/director.h"
#include "toolkit/bridge/host_actions.h"
#include "toolkit/bridge/jni_host.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/bridge/zx_utils_state.h"
#include "toolkit/bridge/zx_utils_timer.h"

namespace {

const char* kTag = "ZXUtils";

struct StartupState {
    bool started = false;
    // The flags as this launch found them, before start() moved them on.
    bool firstRunAtLaunch = true;
    bool installRunAtLaunch = true;
};
StartupState s;

// Only a cache that exists has anything to trim; asking the host to make one would not.
void trimTextureCache() {
    if (engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache())
        cache->removeUnusedTextures();
}

void raise(const std::string& name, void* userData) {
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(name, userData);
}

void postEvent(const std::string& name) {
    ZXUtilsTimer::delayExecute(0.1f, [name](float) { raise(name, nullptr); });
}

void postText(const std::string& name, const std::string& text) {
    ZXUtilsTimer::delayExecute(0.1f, [name, text](float) {
        engine::Value value(text);
        raise(name, &value);
    });
}

void postNumber(const std::string& name, int number) {
    ZXUtilsTimer::delayExecute(0.1f, [name, number](float) {
        engine::Value value(number);
        raise(name, &value);
    });
}

// The C string is a literal: it outlives the event.
void postCString(const std::string& name, const char* text) {
    ZXUtilsTimer::delayExecute(0.1f, [name, text](float) { raise(name, const_cast<char*>(text)); });
}

// A full-screen ad or video starts: touches end, sound goes, the frame loop stops.
void fullScreenStarted(const std::string& text, const char* startedEvent) {
    ZXUtils::pauseGameSound();
    postEvent("_qvGetFreeStartedZXBase");
    postText(startedEvent, text);
    engine::Director::getInstance()->stopAnimation();
}

void fullScreenClosed(const std::string& text, const char* closedEvent) {
    engine::Director::getInstance()->startAnimation();
    ZXUtils::resumeGameSound();
    postText(closedEvent, text);
}

}  // namespace

void zx_utils_detail::resetStartup() {
    s = StartupState();
}

void ZXUtils::onHostReport(int result, const std::string& text, int action) {
    if (result == HostAction::kTrimTexturesResult) {
        trimTextureCache();
        return;
    }
    if (text.size() > toolkit::kMaxHostTextLength) {
        engine::log(engine::LogPriority::Debug, kTag,
                    "onHostReport: refused a text of %zu bytes for action %d", text.size(), action);
        onHostReport(result, "", action);
        return;
    }
    if (action == HostAction::GenericEvent) {
        std::size_t comma = text.find(',');
        if (comma == std::string::npos || comma == 0) {
            engine::log(engine::LogPriority::Debug, kTag,
                        "onHostReport: generic report without a name: %.200s", text.c_str());
            return;
        }
        engine::Value value(text.substr(comma + 1));
        raise(text.substr(0, comma), &value);
        return;
    }
    if (handleActionCallback(result, text, action)) return;
    auto& host = zx_utils_detail::hostState();
    // Without a waiting callback the report is dropped; a reply already waiting for the
    // next frame stays as it is.
    if (!host.reply) return;
    host.lastResult = result;
    host.lastAction = action;
    host.lastText = text;
    host.reportPending = true;
    ZXUtilsTimer::getInstance()->start();
}

bool ZXUtils::handleActionCallback(int result, const std::string& text, int action) {
    switch (action) {
        case HostAction::Quit:
            engine::Director::getInstance()->end();
            return true;
        case HostAction::RewardVideoWatched:
            if (!getLastRewardVideoLockKey().empty()) setGetFreeUnlocked(getLastRewardVideoLockKey(), true);
            postNumber("qvGetFreeRewardNotif", result);
            return true;
        case HostAction::RewardVideoStarted:
            fullScreenStarted(text, "qvGetFreeStartedNotif");
            return true;
        case HostAction::RewardVideoClosed:
            fullScreenClosed(text, "qvGetFreeClosedNotif");
            return true;
        case HostAction::MoreGameShown:
            postCString("qvMoreGameEvent", "show");
            return true;
        case HostAction::MoreGameClosed:
            postCString("qvMoreGameEvent", "close");
            return true;
        case HostAction::MoreGameSelected:
            postCString("qvMoreGameEvent", "selected");
            return true;
        case HostAction::SoundBack:
        case HostAction::SoundBack2:
            resumeGameSound();
            return true;
        case HostAction::OfferwallReport:
            postNumber("qvOfferwallNotifi", result);
            return true;
        case HostAction::SoundTaken:
            pauseGameSound();
            return true;
        case HostAction::InterstitialStarted:
            fullScreenStarted(text, "qvInterstitialStartedNotif");
            return true;
        case HostAction::InterstitialClosed:
            fullScreenClosed(text, "qvInterstitialClosedNotif");
            return true;
        case HostAction::InterstitialFailed:
            postText("qvInterstitialFailNotif", text);
            return true;
        case HostAction::AdClicked:
            postText("qvAdsClick", text);
            return true;
        default:
            return false;
    }
}

void ZXUtils::start() {
    if (s.started) return;
    s.started = true;
    ZXUtilsTimer::getInstance();
    auto& settings = engine::SettingsStore::getInstance();
    s.firstRunAtLaunch = settings.getBoolForKey("isFirstRunAfterInstall", true);
    s.installRunAtLaunch = settings.getBoolForKey("isFirstRunAfterInstall2", true);
    if (s.installRunAtLaunch) {
        settings.setBoolForKey("isFirstRunAfterInstall2", false);
    } else {
        settings.setBoolForKey("isFirstRunAfterInstall", false);
    }
    settings.flush();
}

bool ZXUtils::isStarted() {
    return s.started;
}

// Both read the flags as the launch found them: start() has moved them on for the next one.
bool ZXUtils::isFirstRunAfterInstall() {
    if (s.started) return s.firstRunAtLaunch;
    return engine::SettingsStore::getInstance().getBoolForKey("isFirstRunAfterInstall", true);
}

bool ZXUtils::isInstallRun() {
    if (s.started) return s.installRunAtLaunch;
    return engine::SettingsStore::getInstance().getBoolForKey("isFirstRunAfterInstall2", true);
}

void ZXUtils::delayExecute(float delay, std::function<void(float)> function) {
    ZXUtilsTimer::delayExecute(delay, std::move(function));
}
