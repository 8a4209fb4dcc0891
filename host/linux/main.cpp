// The desktop runner: the game's application object on the Linux host (see
// runner_options.cpp for the command line, `orvane-run --help`).
//
// With a display it opens a window (an SDL2 GL context): the mouse is the finger, Escape
// the back key, and sound goes to the audio device; it runs until the window closes, the
// game quits, or --seconds have passed. Without a display (or with --headless) it runs on
// the virtual clock, exactly 60 frames per simulated second, and saves screenshots into
// <out>/screenshots/. A display that cannot be opened is said so and the run goes on
// headless, or ends with status 2 under --window. Either way the host's splash picture
// covers the frames until the library reports its splash over.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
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
#include "engine/scene/scene.h"
#include "game/m_utils.h"
#include "host/linux/host_splash.h"
#include "host/linux/linux_host.h"
#include "host/linux/runner_options.h"
#include "shell/app_delegate.h"
#include "shell/loading.h"
#include "shell/p_loader.h"

namespace {

const char* const kTag = "orvane-run";
const char* const kTitle = "Orvane Game";

// The display the environment names, or "" when it names none.
std::string displayName() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return std::string(name) + "=" + value;
    }
    return "";
}

// Saves the frames that are due, from the frame overlay, before a window's swap loses them.
class Screenshots {
  public:
    Screenshots(std::string folder, int everyMs)
        : _folder(std::move(folder)), _everyMs(everyMs), _nextMs(everyMs) {}

    bool enabled() const { return !_folder.empty() && _everyMs > 0; }
    const std::string& folder() const { return _folder; }
    int saved() const { return _saved; }

    // The game time of the frame about to be drawn; `last` saves it whatever the interval.
    void setFrame(long long ms, bool last) {
        _frameMs = ms;
        _last = last;
    }

    void takeIfDue() {
        if (!enabled() || (_frameMs < _nextMs && !_last)) return;
        while (_nextMs <= _frameMs)
            _nextMs += _everyMs;
        char name[64];
        std::snprintf(name, sizeof name, "t%07lldms.png", _frameMs);
        if (engine::RenderSystem::saveScreenAsPng(_folder + name)) ++_saved;
    }

  private:
    std::string _folder;
    int _everyMs;
    long long _nextMs;
    long long _frameMs = 0;
    bool _last = false;
    int _saved = 0;
};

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

void reportScreenshots(const Screenshots& screenshots) {
    if (!screenshots.enabled()) return;
    if (screenshots.saved() > 0) {
        std::printf("screenshots: %s (%d)\n", screenshots.folder().c_str(), screenshots.saved());
    } else {
        std::printf("screenshots: none could be drawn\n");
    }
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

int runWindow(engine::GLContext& context, double seconds, Screenshots& screenshots) {
    engine::Director& director = *engine::Director::getInstance();
    auto start = std::chrono::steady_clock::now();
    while (!director.hasEnded()) {
        auto frameStart = std::chrono::steady_clock::now();
        double elapsed = std::chrono::duration<double>(frameStart - start).count();
        bool last = seconds > 0 && elapsed >= seconds;
        forwardInput(context, director);
        screenshots.setFrame(std::llround(elapsed * 1000), last);
        director.mainLoop();
        if (last) director.end();
        auto interval = std::chrono::duration<double>(director.getAnimationInterval());
        auto spent = std::chrono::steady_clock::now() - frameStart;
        if (spent < interval) std::this_thread::sleep_for(interval - spent);
    }
    director.mainLoop();
    reportScreenshots(screenshots);
    return 0;
}

int runHeadless(double seconds, Screenshots& screenshots) {
    engine::Director& director = *engine::Director::getInstance();
    const long long frames = std::llround(seconds * 60);
    const int64_t startUs = engine::Clock::nowUs();
    for (long long frame = 1; frame <= frames && !director.hasEnded(); ++frame) {
        // Exact sixtieths: n frames are n / 60 s however many there are.
        int64_t target = startUs + static_cast<int64_t>(std::llround(frame * (1e6 / 60)));
        engine::Clock::advanceUs(target - engine::Clock::nowUs());
        screenshots.setFrame(frame * 1000 / 60, frame == frames);
        director.mainLoop(1.0f / 60);
    }
    director.end();
    director.mainLoop();
    engine::log(engine::LogPriority::Info, kTag, "ran %llu frames on the virtual clock",
                static_cast<unsigned long long>(director.getTotalFrames()));
    reportScreenshots(screenshots);
    return 0;
}

// Starts at a registered scene instead of the splash: built at once into the engine scene
// that stays running, as a scene switch leaves it, and told that it may start its game.
// What the scene's preloader would have warmed loads on first use instead. The saved game
// is loaded first, as the welcome scene does at the game's real start.
bool startAtScene(int number, void* parameter) {
    if (!PLoader::getLoader(number)) {
        // Real scenes and the runner's stand-ins alike: every number --scene can start.
        std::set<int> numbers;
        for (const auto* map : {PLoader::s_loaderMap, PLoader::s_standInMap})
            if (map)
                for (const auto& entry : *map) numbers.insert(entry.first);
        std::string known;
        for (int n : numbers) known += (known.empty() ? "" : ", ") + std::to_string(n);
        std::fprintf(stderr, "orvane-run: no scene is registered as %d (registered: %s)\n", number,
                     known.empty() ? "none" : known.c_str());
        return false;
    }
    MUtils::initAllData();
    engine::Scene* scene = Loading::createNextScene(static_cast<GameNumber>(number), parameter);
    if (!scene) {
        std::fprintf(stderr, "orvane-run: scene %d could not be built\n", number);
        return false;
    }
    engine::Director::getInstance()->replaceScene(scene);
    MUtils::s_isLoaingReallyFinish = true;
    return true;
}

// The data folder made and absolute, or "" when it cannot be made.
std::string prepareDataFolder(const std::string& data) {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::absolute(data, error);
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder)) {
        std::fprintf(stderr, "orvane-run: cannot make the data folder %s: %s\n", data.c_str(),
                     error.message().c_str());
        return "";
    }
    return folder.string();
}

int shutDown(int status) {
    engine::RenderSystem::setFrameOverlay(nullptr);
    engine::RenderSystem::uninstall();
    engine::Director::destroyInstance();
    engine::AudioEngine::destroyInstance();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    RunnerOptions options;
    std::string error;
    if (!parseRunnerOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "orvane-run: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(kRunnerHelp, stdout);
        return 0;
    }
    std::string content = options.content.empty() ? ORVANE_CONTENT_DIR : options.content;
    if (!std::filesystem::is_directory(content)) {
        std::fprintf(stderr, "orvane-run: no content folder %s\n", content.c_str());
        return 2;
    }
    content = std::filesystem::absolute(content).string();
    if (content.back() != '/') content += '/';
    engine::FileUtils::getInstance().setResourceRoot(content);

    std::string data;
    if (!options.data.empty()) {
        data = prepareDataFolder(options.data);
        if (data.empty()) return 2;
        engine::FileUtils::getInstance().setWritablePath(data);
    }

    HostSplash splash;
    if (options.scene == 0) splash.show();
    installRunnerHost(data, [&splash] { splash.hide(); });

    AppDelegate application;
    application.initGLContextAttrs();
    std::string display = displayName();
    // On X alone SDL need not try Wayland, whose failure only adds noise before the
    // fall-back; SDL_VIDEODRIVER, when set, still decides.
    if (!std::getenv("WAYLAND_DISPLAY") && std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "x11", 0);
    bool wantWindow = !options.headless && (options.window || !display.empty());
    if (!engine::RenderSystem::installNewContext(engine::Application::getGLContextAttrs(), options.width,
                                                 options.height, wantWindow, kTitle)) {
        engine::log(engine::LogPriority::Warn, kTag, "no GL context at all: running without drawing");
    }
    engine::GLContext* context = engine::RenderSystem::getContext();
    bool window = context && dynamic_cast<engine::SdlWindowContext*>(context) != nullptr;
    if (wantWindow && !window) {
        std::string which = display.empty() ? "no display is set (DISPLAY)" : display + " cannot be opened";
        if (options.window) {
            std::fprintf(stderr, "orvane-run: --window asks for a window, but %s\n", which.c_str());
            return shutDown(2);
        }
        std::fprintf(stderr, "orvane-run: %s; running headless instead\n", which.c_str());
    }

    int everyMs = options.screenshotEveryMs >= 0 ? options.screenshotEveryMs
                                                 : (window ? 0 : kHeadlessScreenshotEveryMs);
    Screenshots screenshots(context && everyMs > 0 ? prepareScreenshotFolder(options.out) : "", everyMs);
    engine::RenderSystem::setFrameOverlay([&splash, &screenshots] {
        splash.draw();
        screenshots.takeIfDue();
    });

    if (window) {
        engine::AudioEngine::setPreferredOutput(engine::AudioOutput::Device);
    } else {
        engine::Clock::useManual(engine::Clock::nowMs());
    }
    if (!application.applicationDidFinishLaunching()) {
        engine::log(engine::LogPriority::Error, kTag, "the launch sequence failed");
        return shutDown(1);
    }
    // The scene may keep the parameter: `options` outlives every scene of the run.
    char* parameter = options.hasParameter ? options.parameter.data() : nullptr;
    if (options.scene != 0 && !startAtScene(options.scene, parameter)) return shutDown(2);

    int status = window ? runWindow(*context, options.seconds, screenshots)
                        : runHeadless(options.seconds > 0 ? options.seconds : kHeadlessSeconds, screenshots);
    return shutDown(status);
}
