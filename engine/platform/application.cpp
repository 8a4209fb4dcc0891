/*
 * Holds the process-wide application state and drives the main loop. run() sets the GL attributes,
 * hands them to the surface hook, launches the application and then steps the director until it
 * ends. The attributes and the injected language return to their defaults through a registered
 * state reset, while the application pointer and the surface hook are left out of it.
 */
#include "engine/platform/application.h"

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/state_reset.h"
#include "engine/scene/director.h"

namespace engine {
namespace {
const char* const kTag = "Application";

Application* g_application = nullptr;
GLContextAttrs g_attrs;
std::optional<LanguageType> g_injectedLanguage;
Application::SurfaceHook g_surfaceHook;

struct LanguageCode {
    const char* code;
    LanguageType language;
};
// Searched in both directions, from code to language and back. A code without a row gives ENGLISH,
// and a language without one gives "en".
constexpr LanguageCode kLanguageCodes[] = {
    {"en", LanguageType::ENGLISH},  {"zh", LanguageType::CHINESE},   {"fr", LanguageType::FRENCH},
    {"it", LanguageType::ITALIAN},  {"de", LanguageType::GERMAN},    {"es", LanguageType::SPANISH},
    {"nl", LanguageType::DUTCH},    {"ru", LanguageType::RUSSIAN},   {"ko", LanguageType::KOREAN},
    {"ja", LanguageType::JAPANESE}, {"hu", LanguageType::HUNGARIAN}, {"pt", LanguageType::PORTUGUESE},
    {"ar", LanguageType::ARABIC},
};

// The language part of the process locale ("fr_FR.UTF-8" gives "fr").
std::string localeLanguageCode() {
    // The first variable that names a language wins. "C" and "POSIX" name none and are passed
    // over, so LC_ALL=C with LANG=de_DE gives "de".
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value && std::string(value) != "C" && std::string(value) != "POSIX")
            return std::string(value).substr(0, 2);
    }
    return "en";
}

// The variable exists so that its initialiser registers the reset during static initialisation.
const bool g_registered = [] {
    addStateReset("Application", [] {
        g_injectedLanguage.reset();
        g_attrs = GLContextAttrs();
    });
    return true;
}();
}  // namespace

LanguageType languageFromCode(const std::string& code) {
    for (const auto& entry : kLanguageCodes)
        if (code == entry.code) return entry.language;
    return LanguageType::ENGLISH;
}

Application::Application() {
    if (g_application) log(LogPriority::Warn, kTag, "a second application replaces the first");
    g_application = this;
}

Application::~Application() {
    // A replaced application must not clear the pointer to its successor when it is destroyed
    // later.
    if (g_application == this) g_application = nullptr;
}

Application* Application::getInstance() {
    return g_application;
}

void Application::initGLContextAttrs() {
    setGLContextAttrs(GLContextAttrs());
}

void Application::setGLContextAttrs(const GLContextAttrs& attrs) {
    g_attrs = attrs;
}

GLContextAttrs Application::getGLContextAttrs() {
    return g_attrs;
}

// An injected language takes precedence over the process locale until it is cleared or reset.
LanguageType Application::getCurrentLanguage() const {
    if (g_injectedLanguage) return *g_injectedLanguage;
    return languageFromCode(localeLanguageCode());
}

std::string Application::getCurrentLanguageCode() const {
    LanguageType language = getCurrentLanguage();
    for (const auto& entry : kLanguageCodes)
        if (entry.language == language) return entry.code;
    return "en";
}

void Application::setDeviceLanguage(LanguageType language) {
    g_injectedLanguage = language;
}

void Application::clearDeviceLanguage() {
    g_injectedLanguage.reset();
}

void Application::setSurfaceHook(SurfaceHook hook) {
    g_surfaceHook = std::move(hook);
}

int Application::run() {
    initGLContextAttrs();
    // The attributes must be set before this call, as the hook receives them. Without a hook the
    // launch goes ahead.
    if (g_surfaceHook && !g_surfaceHook(g_attrs)) {
        log(LogPriority::Error, kTag, "run: the GL surface could not be made");
        return 1;
    }
    if (!applicationDidFinishLaunching()) {
        log(LogPriority::Error, kTag, "run: the launch sequence failed");
        return 1;
    }
    Director* director = Director::getInstance();
    while (!director->hasEnded()) {
        int64_t frameStart = Clock::nowUs();
        director->mainLoop();
        // Read again every frame, so a changed interval takes effect at once. An interval of 1/60
        // second gives 16666 microseconds.
        int64_t intervalUs = static_cast<int64_t>(director->getAnimationInterval() * 1e6);
        if (Clock::isManual()) {
            // A manual clock only moves when told: each frame moves it one interval.
            Clock::advanceUs(intervalUs);
        } else {
            // Sleeps for just the rest of the interval: after 5000 of 16666 microseconds, 11666
            // remain. A frame that overruns is followed at once by the next, and the lost time is
            // not made up.
            int64_t spent = Clock::nowUs() - frameStart;
            if (spent < intervalUs)
                std::this_thread::sleep_for(std::chrono::microseconds(intervalUs - spent));
        }
    }
    director->mainLoop();  // lets the ended director exit its scene
    return 0;
}

}  // namespace engine
