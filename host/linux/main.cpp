// The desktop runner. For now it boots the engine headless, runs an empty scene
// for a few frames on the manual clock and exits 0.
//
//   orvane-run [--content DIR] [--out DIR] [--frames N]
// Options it does not know yet are ignored.

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/platform/application.h"
#include "engine/platform/gl_view.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/scene/scheduler.h"

namespace {

const char* const kTag = "orvane-run";

struct Arguments {
    std::string content = ORVANE_CONTENT_DIR;
    std::string out = "out";
    int frames = 120;
};

Arguments parse(int argc, char** argv) {
    Arguments args;
    for (int i = 1; i < argc; ++i) {
        auto next = [&](std::string& into) {
            if (i + 1 < argc) into = argv[++i];
        };
        if (!std::strcmp(argv[i], "--content")) {
            next(args.content);
        } else if (!std::strcmp(argv[i], "--out")) {
            next(args.out);
        } else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) {
            args.frames = std::max(1, std::atoi(argv[++i]));
        }
    }
    return args;
}

class RunnerApplication : public engine::Application {
  public:
    explicit RunnerApplication(int frames) : _frames(frames) {}

    bool applicationDidFinishLaunching() override {
        engine::Director* director = engine::Director::getInstance();
        if (!director->getOpenGLView()) {
            director->setOpenGLView(
                engine::GLView::createWithFrameSize("Orvane Game", engine::Size(768, 1663)));
        }
        director->getOpenGLView()->setDesignResolutionSize(768, 1663, engine::ResolutionPolicy::NO_BORDER);
        director->setDisplayStats(false);
        director->setAnimationInterval(1.0 / 60);
        engine::Scene* scene = engine::Scene::create();
        director->runWithScene(scene);
        director->getScheduler()->scheduleUpdate(
            scene,
            [this, director](float) {
                if (++_frame >= _frames) director->end();
            },
            0, false);
        return true;
    }

  private:
    int _frames;
    int _frame = 0;
};

}  // namespace

int main(int argc, char** argv) {
    Arguments args = parse(argc, argv);
    engine::Clock::useManual(engine::Clock::nowMs());
    RunnerApplication application(args.frames);
    int status = application.run();
    engine::log(engine::LogPriority::Info, kTag, "ran %llu frames headless",
                static_cast<unsigned long long>(engine::Director::getInstance()->getTotalFrames()));
    engine::Director::destroyInstance();
    return status;
}
