/*
 * Shows a black layer, hands the movie to the host's player and moves on to the welcome scene when
 * the player reports back. Playback starts once the entering transition has finished, so init only
 * has to build the layer. A missing movie file and the player's report both leave through
 * gotoNextScene.
 */
#include "shell/cg_movie.h"

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/color_layer.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "shell/loading.h"
#include "toolkit/bridge/zx_utils.h"

namespace {

const char* const kLogTag = "ZXUtils";

}  // namespace

engine::Scene* CGMovie::createScene() {
    engine::Scene* scene = engine::Scene::create();
    CGMovie* movie = create();
    if (!scene || !movie) return nullptr;
    scene->addChild(movie);
    return scene;
}

CGMovie* CGMovie::create() {
    return engine::createInitialised(new CGMovie(), [](CGMovie* movie) { return movie->init(); });
}

bool CGMovie::init() {
    if (!engine::Layer::init()) return false;
    engine::Size window = engine::Director::getInstance()->getWinSize();
    engine::ColorLayer* black =
        engine::ColorLayer::create(engine::Color4B::BLACK, window.width, window.height);
    if (!black) return false;
    // Order -1 keeps the black layer beneath children added at 0 or above.
    addChild(black, -1);
    return true;
}

void CGMovie::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    playMovie();
}

void CGMovie::playMovie() {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    std::string movie = files.fullPathForFilename(kMovieFile);
    if (movie.empty()) {
        engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s %s, %s", "CGMovie::playMovie", "cannot find",
                    kMovieFile, "going on to the welcome scene");
        gotoNextScene();
        return;
    }

    engine::Director* director = engine::Director::getInstance();
    engine::Size visible = director->getVisibleSize();
    engine::Rect videoRect(0, 0, visible.width, visible.height);

    // The first run after install shows the whole movie.
    std::string skipImage;
    // Stays empty, together with skipImage, unless the picture loads; the host then gets a null
    // image path and offers no button.
    engine::Rect skipRect;
    if (!ZXUtils::isFirstRunAfterInstall()) {
        skipImage = files.fullPathForFilename(kSkipImage);
        engine::TextureCache* textures = director->getTextureCache();
        // The texture is loaded here to learn the picture's size; the host itself receives the
        // file's path.
        engine::Texture2D* picture = skipImage.empty() || !textures ? nullptr : textures->addImage(skipImage);
        if (picture) {
            engine::Size size = picture->getContentSize();
            // With a visible width of 768 and a 100 x 60 picture, x is 768 - 100 - 20 = 648 and y
            // is 20.
            skipRect =
                engine::Rect(visible.width - size.width - kSkipMargin, kSkipMargin, size.width, size.height);
        } else {
            engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s %s, %s", "CGMovie::playMovie",
                        "cannot load", kSkipImage, "the movie plays without a skip button");
            skipImage.clear();
        }
    }

    // The host may report after this layer is gone. A captured raw pointer would then dangle,
    // while the weak reference gives null.
    engine::WeakRef<CGMovie> self(this);
    ZXUtils::playVideo(
        movie,
        [self](int, const std::string&) {
            // Both reported values are ignored, so whatever the player's result, the game moves
            // on.
            if (CGMovie* scene = self.get()) scene->gotoNextScene();
        },
        skipImage.empty() ? nullptr : skipImage.c_str(), videoRect, skipRect);
}

void CGMovie::gotoNextScene() {
    Loading::gotoScene(GameNumberWelcome, nullptr);
}
