// The desktop runner: the game's application object on the Linux host.
//
//   orvane-run [--content DIR] [--out DIR] [--seconds S] [--size WxH] [--headless]
//
// With a display it opens a window (an SDL2 GL context): the mouse is the finger, Escape
// the back key, and sound goes to the audio device; it runs until the window closes, the
// game quits, or S seconds have passed when --seconds is given. Without a display (or with
// --headless) it runs on the virtual clock, exactly 60 frames per simulated second, for S
// seconds (6 by default), saves a screenshot every half second and at the end into
// <out>/screenshots/, and names that folder when it ends.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/audio/audio_engine.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/events/event_keyboard.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/gl_view.h"
#include "engine/render/gl_context.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_window_context.h"
#include "engine/scene/director.h"
#include "shell/app_delegate.h"

namespace {

const char* const kTag = "orvane-run";
const char* const kTitle = "Orvane Game";
constexpr double kHeadlessSecondsDefault = 6;
constexpr int kScreenshotEveryFrames = 30;

struct Arguments {
    std::string content = ORVANE_CONTENT_DIR;
    std::string out = "out";
    double seconds = -1;  // -1: until the window closes (headless: the default)
    int width = 432;
    int height = 936;
    bool headless = false;
    bool valid = true;
};

bool parseSize(const char* text, int& width, int& height) {
    int w = 0, h = 0;
    if (std::sscanf(text, "%dx%d", &w, &h) != 2 || w < 16 || h < 16 || w > 8192 || h > 8192) return false;
    width = w;
    height = h;
    return true;
}

Arguments parse(int argc, char** argv) {
    Arguments args;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        auto takes = [&](bool ok) {
            if (!value || !ok) {
                std::fprintf(stderr, "orvane-run: %s needs a valid value\n", option.c_str());
                args.valid = false;
            }
            ++i;
        };
        if (option == "--content") {
            takes(value && *value);
            if (value) args.content = value;
        } else if (option == "--out") {
            takes(value && *value);
            if (value) args.out = value;
        } else if (option == "--seconds") {
            char* end = nullptr;
            double seconds = value ? std::strtod(value, &end) : 0;
            takes(value && end && *end == '\0' && seconds > 0 && seconds <= 24 * 3600);
            args.seconds = seconds;
        } else if (option == "--size") {
            takes(value && parseSize(value, args.width, args.height));
        } else if (option == "--headless") {
            args.headless = true;
        } else {
            std::fprintf(stderr, "orvane-run: unknown option %s\n", option.c_str());
            args.valid = false;
        }
    }
    return args;
}

bool hasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

// Window input to the GL view, as a device's touches and keys arrive.
void forwardInput(engine::GLContext& context, engine::Director& director) {
    engine::GLView* view = director.getOpenGLView();
    for (const engine::WindowEvent& event : context.pollEvents()) {
        int id = event.touchId;
        switch (event.kind) {
            case engine::WindowEvent::Kind::Quit:
                director.end();
                break;
            case engine::WindowEvent::Kind::TouchBegan:
                if (view) view->handleTouchesBegin(1, &id, &event.x, &event.y);
                break;
            case engine::WindowEvent::Kind::TouchMoved:
                if (view) view->handleTouchesMove(1, &id, &event.x, &event.y);
                break;
            case engine::WindowEvent::Kind::TouchEnded:
                if (view) view->handleTouchesEnd(1, &id, &event.x, &event.y);
                break;
            case engine::WindowEvent::Kind::Key:
                if (view)
                    view->handleKey(static_cast<engine::EventKeyboard::KeyCode>(event.keyCode),
                                    event.pressed);
                break;
        }
    }
}

int runWindow(engine::GLContext& context, double seconds) {
    engine::Director& director = *engine::Director::getInstance();
    auto start = std::chrono::steady_clock::now();
    while (!director.hasEnded()) {
        auto frameStart = std::chrono::steady_clock::now();
        forwardInput(context, director);
        director.mainLoop();
        if (seconds > 0 && std::chrono::duration<double>(frameStart - start).count() >= seconds)
            director.end();
        auto interval = std::chrono::duration<double>(director.getAnimationInterval());
        auto spent = std::chrono::steady_clock::now() - frameStart;
        if (spent < interval) std::this_thread::sleep_for(interval - spent);
    }
    director.mainLoop();
    return 0;
}

std::string screenshotName(const std::string& folder, long long frame) {
    char name[64];
    std::snprintf(name, sizeof name, "t%07lldms.png", frame * 1000 / 60);
    return folder + name;
}

int runHeadless(double seconds, const std::string& folder) {
    engine::Director& director = *engine::Director::getInstance();
    const long long frames = std::llround(seconds * 60);
    const int64_t startUs = engine::Clock::nowUs();
    int saved = 0;
    for (long long frame = 1; frame <= frames && !director.hasEnded(); ++frame) {
        // Exact sixtieths: n frames are n / 60 s however many there are.
        int64_t target = startUs + static_cast<int64_t>(std::llround(frame * (1e6 / 60)));
        engine::Clock::advanceUs(target - engine::Clock::nowUs());
        director.mainLoop(1.0f / 60);
        if (!folder.empty() && (frame % kScreenshotEveryFrames == 0 || frame == frames)) {
            if (engine::RenderSystem::saveScreenAsPng(screenshotName(folder, frame))) ++saved;
        }
    }
    director.end();
    director.mainLoop();
    engine::log(engine::LogPriority::Info, kTag, "ran %llu frames on the virtual clock",
                static_cast<unsigned long long>(director.getTotalFrames()));
    if (saved > 0) {
        std::printf("screenshots: %s (%d)\n", folder.c_str(), saved);
    } else {
        std::printf("screenshots: none could be drawn\n");
    }
    return 0;
}

// <out>/screenshots/ without the previous run's pictures; "" when it cannot be made.
std::string prepareScreenshotFolder(const std::string& out) {
    std::error_code error;
    std::filesystem::path folder =
        std::filesystem::absolute(std::filesystem::path(out) / "screenshots", error);
    std::filesystem::create_directories(folder, error);
    if (error) {
        engine::log(engine::LogPriority::Error, kTag, "cannot make the screenshot folder %s: %s",
                    folder.string().c_str(), error.message().c_str());
        return "";
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".png") std::filesystem::remove(entry.path(), error);
    return folder.string() + "/";
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args = parse(argc, argv);
    if (!args.valid) return 2;
    if (!std::filesystem::is_directory(args.content)) {
        std::fprintf(stderr, "orvane-run: no content folder %s\n", args.content.c_str());
        return 2;
    }
    std::string content = std::filesystem::absolute(args.content).string();
    if (content.back() != '/') content += '/';
    engine::FileUtils::getInstance().setResourceRoot(content);

    AppDelegate application;
    application.initGLContextAttrs();
    bool wantWindow = !args.headless && hasDisplay();
    if (!engine::RenderSystem::installNewContext(engine::Application::getGLContextAttrs(), args.width,
                                                 args.height, wantWindow, kTitle)) {
        engine::log(engine::LogPriority::Warn, kTag, "no GL context at all: running without drawing");
    }
    engine::GLContext* context = engine::RenderSystem::getContext();
    bool window = context && dynamic_cast<engine::SdlWindowContext*>(context) != nullptr;

    if (window) {
        engine::AudioEngine::setPreferredOutput(engine::AudioOutput::Device);
    } else {
        engine::Clock::useManual(engine::Clock::nowMs());
    }
    if (!application.applicationDidFinishLaunching()) {
        engine::log(engine::LogPriority::Error, kTag, "the launch sequence failed");
        return 1;
    }

    int status = window ? runWindow(*context, args.seconds)
                        : runHeadless(args.seconds > 0 ? args.seconds : kHeadlessSecondsDefault,
                                      context ? prepareScreenshotFolder(args.out) : "");
    engine::RenderSystem::uninstall();
    engine::Director::destroyInstance();
    engine::AudioEngine::destroyInstance();
    return status;
}
