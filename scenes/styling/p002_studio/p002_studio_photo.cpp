// Photos: the camera opens the photo dialog and keeps a 160-point-wide poster of the
// photo; when the dialog closes the poster goes into the poster file not written last.
#include <cmath>

#include "engine/base/log.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "engine/scene/director.h"
#include "game/saved_entry.h"
#include "scenes/styling/p002_studio/p002_studio.h"
#include "shell/common.h"
#include "toolkit/bridge/zx_utils.h"

namespace {
const char* const kTag = "ZXUtils";

// The run's poster number, read once from the settings store (1 or 2 at random when absent).
void readPosterIndex() {
    if (P002::s_posterIndex != 0) return;
    int fallback = static_cast<int>(ZXUtils::randomInt(2)) + 1;
    P002::s_posterIndex = saved::readInt(P002::kPosterKey, fallback, 1, 2);
}
}  // namespace

std::string P002::posterPath(int index) {
    return ZXUtils::createFileName(ZXUtils::getTemporaryFolderPath() + "poster", index, 2, ".png");
}

void P002::doCameraEvent() {
    if (!ZXUtils::canClick("camera", kCameraMs)) return;
    _previewPaused = true;
    showSnapshot("");
    setPosterImage(makePoster().get());
    if (!Common::sound.isPlaying("P002:studio_tip") && !Common::sound.isPlaying("P002:studio_talk"))
        Common::sound.play("P002:studio_tip");
}

engine::RefPtr<engine::Image> P002::makePoster() {
    engine::Texture2D* photo = ZXUtils::getLastScreenShotTexture();
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    if (!photo || !renderer || photo->getContentSize().width <= 0) return nullptr;
    engine::RefPtr<engine::Sprite> sprite(engine::Sprite::createWithTexture(photo));
    if (!sprite) return nullptr;
    photo->setAntiAliasTexParameters();
    float scale = kPosterWidth / photo->getContentSize().width;
    sprite->setScale(scale);
    sprite->setAnchorPoint(engine::Vec2());
    sprite->setPosition(engine::Vec2());
    int width = static_cast<int>(std::lround(photo->getContentSize().width * scale));
    int height = static_cast<int>(std::lround(photo->getContentSize().height * scale));
    // Drawn into a texture of its own: the photo stays the last screenshot, which the
    // dialog's share, mail and album buttons save.
    engine::RefPtr<engine::RenderTexture> target(engine::RenderTexture::create(width, height, false));
    if (!target) return nullptr;
    target->beginWithClear(0, 0, 0, 0);
    sprite->visit();
    target->end();
    renderer->flush();
    return target->newImage(true);
}

void P002::setPosterImage(engine::Image* image) {
    _posterImage = image;
}

void P002::onSnapshotBefore() {
    PBase::onSnapshotBefore();
    _photoHiddenVisible.clear();
    for (engine::Node* node : _photoHidden) {
        _photoHiddenVisible.push_back(node->isVisible());
        node->setVisible(false);
    }
}

void P002::onSnapshotAfter() {
    PBase::onSnapshotAfter();
    for (std::size_t i = 0; i < _photoHidden.size() && i < _photoHiddenVisible.size(); ++i)
        _photoHidden.at(i)->setVisible(_photoHiddenVisible[i]);
}

void P002::onSnapshotClosed() {
    PBase::onSnapshotClosed();
    _previewPaused = false;
    readPosterIndex();
    // Saved at once: a map tap right after closing must not lose the poster.
    savePoster();
}

void P002::savePoster() {
    if (!_posterImage) return;
    readPosterIndex();
    s_posterIndex = s_posterIndex == 1 ? 2 : 1;
    std::string path = posterPath(s_posterIndex);
    if (!_posterImage->saveToFile(path, true)) {
        engine::log(engine::LogPriority::Debug, kTag, "savePoster: cannot write %s", path.c_str());
        // The stored number keeps naming the file written last.
        s_posterIndex = s_posterIndex == 1 ? 2 : 1;
        _posterImage.reset();
        return;
    }
    _newPoster = true;
    _posterImage.reset();
    saved::writeInt(kPosterKey, s_posterIndex);
}
