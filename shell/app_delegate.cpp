/*
 * Carries the application through launch, background and return by ordering calls to the engine,
 * the host bridge and the configuration classes. The constructor installs the configuration's
 * value sources before any of these steps, because setting up the language relies on one of them.
 * Launch builds the view, derives the scale factors from it, settles the language and its search
 * folders, and only then creates the splash, so the splash is made with the final search path.
 * Going to the background stores a time, and the return compares the current time with it to
 * choose between the long and the short path.
 */
#include "shell/app_delegate.h"

#include <string>

#include "engine/base/log.h"
#include "engine/events/event_custom.h"
#include "engine/events/event_dispatcher.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/gl_view.h"
#include "engine/render/gl_context.h"
#include "engine/render/render_system.h"
#include "engine/scene/director.h"
#include "shell/build_switches.h"
#include "shell/common.h"
#include "shell/config/common_template.h"
#include "shell/config/config_language_setting.h"
#include "shell/design_scale.h"
#include "shell/qv_local_notification.h"
#include "shell/splash_scene.h"
#include "toolkit/bridge/zx_utils.h"

namespace {

const char* const kTag = "ZXUtils";
const char* const kViewName = "Orvane Game";
const char* const kStoreWithoutAds = "Huawei_InTouch";
const char* const kStoreWithoutResumeAds = "YunOS";
const char* const kEditionFolder = "game/edition/";

constexpr int kEnglish = 0;
constexpr int kChinese = 1;
// This bound and kLanguageFolders grow together: a language 13 added only to the table would get
// its folder and still be logged as unknown.
constexpr int kLastKnownLanguage = 12;

struct LanguageFolder {
    int language;
    const char* folder;
};

// English (0) and every language not listed add no folder.
const LanguageFolder kLanguageFolders[] = {
    {1, "zh-cn/"}, {2, "fr-fr/"}, {3, "it-it/"}, {4, "de-de/"},  {5, "es-es/"},  {6, "nl-nl/"},
    {7, "ru-ru/"}, {8, "ko-kr/"}, {9, "ja-jp/"}, {10, "hu-hu/"}, {11, "pt-pt/"}, {12, "ar-sa/"},
};

struct MoreGameSound {
    const char* event;
    const char* sound;
};

const MoreGameSound kMoreGameSounds[] = {
    {"show", "Common:popup"},
    {"close", "Common:close"},
    {"selected", "Common:button"},
};

// Reads the event's user data as a C string, so whoever sends the event must pass one. Null or a
// text not in kMoreGameSounds plays nothing.
void onMoreGameEvent(engine::EventCustom* event) {
    const char* text = static_cast<const char*>(event->getUserData());
    if (!text) return;
    for (const auto& entry : kMoreGameSounds) {
        // Building a std::string makes this compare characters; comparing the two pointers would
        // compare addresses.
        if (std::string(text) == entry.event) {
            Common::sound.play(entry.sound);
            return;
        }
    }
}

// The surface's size when the rendering module made one, else the design size.
engine::Size surfaceSize() {
    if (engine::GLContext* context = engine::RenderSystem::getContext())
        return engine::Size(static_cast<float>(context->getFrameWidth()),
                            static_cast<float>(context->getFrameHeight()));
    return engine::Size(kDesignWidth, kDesignHeight);
}

}  // namespace

// Passes the functions themselves, not their results, so this constructor asks the host for
// nothing.
AppDelegate::AppDelegate() {
    ConfigLanguageSetting::setDeviceLanguageSource(&AppDelegate::deviceLanguage);
    CommonTemplate::setStoreNameSource(&ZXUtils::getPlatformStoreName);
    CommonTemplate::setFullPackageNameSource(&ZXUtils::getFullPackageName);
}

AppDelegate::~AppDelegate() = default;

// The engine's language value becomes the configuration's number by a plain cast, so both
// numberings must agree: French has to be 2 on both sides for "fr-fr/" to be chosen. Being static,
// the method can be handed over as a plain function pointer.
int AppDelegate::deviceLanguage() {
    engine::Application* application = engine::Application::getInstance();
    return application ? static_cast<int>(application->getCurrentLanguage()) : kEnglish;
}

// The result points to a string literal, so the caller must not free it and may keep it.
const char* AppDelegate::languageFolder(int language) {
    for (const auto& entry : kLanguageFolders)
        if (entry.language == language) return entry.folder;
    return "";
}

void AppDelegate::initGLContextAttrs() {
    engine::GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    setGLContextAttrs(attrs);
}

void AppDelegate::setUpLanguage() {
    // The host knows the device's language; the engine's own guess (the process locale)
    // stands only when the host does not say.
    std::string hostLanguage = ZXUtils::getHostDeviceLanguage();
    // Has to come before the device language is read below, because deviceLanguage reports what
    // the application holds at that moment.
    if (!hostLanguage.empty()) engine::Application::setDeviceLanguage(engine::languageFromCode(hostLanguage));

    ConfigLanguageSetting* setting = ConfigLanguageSetting::instance();
    // Stored on every launch: no scene offers a language choice, so the device decides.
    setting->setCurLanguage(ConfigLanguageSetting::getDeviceLanguage());
    // A Chinese device goes from 1 to 0 here and so gets no language folder. The edition switch
    // sets 1 again further down; placed before this line, its choice would be undone.
    if (setting->getCurLanguage() == kChinese) setting->setCurLanguage(kEnglish);

    auto& files = engine::FileUtils::getInstance();
    if (ANDROID_APP_EDITION) {
        setting->setCurLanguage(kChinese);
        // Each call puts its folder ahead of the earlier ones, so the language folder added at the
        // end is searched before this one.
        files.addSearchPathInFront(kEditionFolder);
    }

    int language = setting->getCurLanguage();
    // The number is only reported, not corrected: 13 logs the warning, finds no folder and leaves
    // the search path as it is.
    if (language < kEnglish || language > kLastKnownLanguage) {
        engine::log(engine::LogPriority::Warn, kTag, "%s: %s %d", "applicationDidFinishLaunching",
                    "unknown language number, running with the default texts:", language);
    }
    std::string folder = languageFolder(language);
    if (!folder.empty()) files.addSearchPathInFront(folder);
}

bool AppDelegate::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    // A view the director already holds is kept; a new one is made only when there is none.
    if (!director->getOpenGLView())
        director->setOpenGLView(engine::GLView::createWithFrameSize(kViewName, surfaceSize()));
    engine::GLView* view = director->getOpenGLView();

    director->setProjection2D();
    view->setDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::NO_BORDER);

    // Must follow setDesignResolutionSize, which determines the visible part. With fill and crop,
    // a 1080 x 1920 frame scales by 1080 / 768 = 1.40625 and shows 768 x about 1365 units, so the
    // width factor is 1 and the height factor about 1365 / 1663 = 0.82.
    engine::Size visible = view->getVisibleSize();
    engine::Size design = view->getDesignResolutionSize();
    TO_SCALE_WIDTH = visible.width / design.width;
    TO_SCALE_HEIGHT = visible.height / design.height;

    setUpLanguage();

    // This check and the two switches further down only ever pass true, so none of them can undo
    // another.
    if (ZXUtils::getPlatformStoreName() == kStoreWithoutAds) ZXUtils::setAdsDisabled(true);

    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);
    director->runWithScene(Splash::createScene());

    ZXUtils::start();
    ZXUtils::randomize();
    _launchTimer.sessionStart();
    Common::loadCommonEffect();

    if (DEBUG_NO_ADS) ZXUtils::setAdsDisabled(true);
    if (ANDROID_APP_EDITION) ZXUtils::setAdsDisabled(true);

    ZXUtils::setMoreGameEventCallbackEnabled();
    // For the whole run: the dispatcher drops it only with the director.
    director->getEventDispatcher()->addCustomEventListener("qvMoreGameEvent", onMoreGameEvent);

    QVLocalNotification::clearLocalNotification();

    engine::log(engine::LogPriority::Debug, kTag, "%s: %s", "applicationDidFinishLaunching",
                "-- APP TARGET Google --");
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    ZXUtils::pauseSound3x();
    // Overwritten on each trip to the background, so the return measures the latest absence alone.
    _backgroundTime = ZXUtils::millisecond();
    QVLocalNotification::setLocalNotification();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    ZXUtils::resumeSound();

    // Leaving at 1,000,000 and returning at 1,090,000 gives 90,000, which is already long; one
    // millisecond less is short.
    int64_t absence = ZXUtils::millisecond() - _backgroundTime;
    bool longAbsence = absence >= kLongAbsenceMs;
    if (longAbsence) {
        // Only the interstitial depends on the store; the launch timer resumes after every long
        // absence.
        if (ZXUtils::getPlatformStoreName() != kStoreWithoutResumeAds)
            ZXUtils::showChartboostOnAppResume(true, false, 1);
        _launchTimer.sessionResume();
    } else {
        engine::log(engine::LogPriority::Debug, kTag, "%s: %s %d", "applicationWillEnterForeground",
                    "session resume less than:", static_cast<int>(kLongAbsenceMs));
    }

    // From here on both paths meet: reminders are cleared after a short absence too, and the
    // bridge is told which kind it was.
    QVLocalNotification::clearLocalNotification();
    ZXUtils::onAppResume(longAbsence);
}
