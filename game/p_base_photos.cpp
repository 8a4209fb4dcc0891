// Photos of a scene: the capture, the photo dialog with share, mail, system album and the
// game's own album; and the start of a story over the scene.
//
// Each photo has two pictures: the full framed capture, kept by ZXUtils as its last
// screenshot, for sharing, mail and the system album; and the crop for the own album in
// saveToPhoneImage. The own album's file is written only into the temporary folder: when
// that folder cannot be written the photo is not added and the album is left as it was.
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>

#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/render/image.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "game/m_common_story.h"
#include "game/m_snapshot_layer_json.h"
#include "game/m_utils.h"
#include "game/p_base.h"
#include "shell/common.h"
#include "shell/config/common_template.h"
#include "shell/qv_popup_menu.h"
#include "toolkit/bridge/host_actions.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/drawing/zx_graphics.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_base.h"
#include "toolkit/nodes/zx_sprite.h"

namespace {

// Takes a picture of the scene, shows it in a dialog and carries out the dialog's buttons. The
// path version of showSnapshot hides the interface, adds the frame and icon, captures, and passes
// the texture to the second version, which prepares the album crop and opens the dialog. The crop
// waits in _saveToPhoneImage until saveToPhoneAlbum writes it, and is released shortly after
// onSnapshotClosed. showStory stands apart: it runs a story through a replaceable starter and
// continues with startGame2 whether or not a story could be shown.
constexpr const char* kTag = "ZXUtils";
const engine::Size kAlbumPicture(768, 1024);
constexpr float kIconMargin = 20;
constexpr float kAlbumSaveDelay = 0.5f;
constexpr float kImageReleaseDelay = 0.8f;
constexpr int kInterstitialLocation = 0;

std::string commonValue(const char* key) {
    const CommonTemplate* row = ConfigDataTemplate<CommonTemplate>::Tem(key);
    return row ? row->Value : "";
}

bool writableFolder(const std::string& folder) {
    struct stat info {};
    // The directory test is needed beside access, which would also accept a writable plain file.
    return !folder.empty() && stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           access(folder.c_str(), W_OK) == 0;
}

}  // namespace

namespace {

// The story player over the scene: taps step it, the skip button ends it except on the map.
bool startStoryPlayer(PBase* scene, ZXLayerJson* layout, const std::vector<std::string>& entries,
                      std::function<void()> onClosed) {
    MCommonStory* story = MCommonStory::create(layout, true);
    if (!story) return false;
    story->setTextVec(entries);
    scene->addChild(story, 1000);
    story->setKeyEscapeClose(false);
    story->setOnClickToSkipOne(true);
    story->setAutoPlay(false);
    story->setSkipVisible(scene->getGameNumber() != GameNumberMap);
    story->setMaskOpacity(100);
    // The dialog's callback takes a dialog and onClosed takes nothing, hence the wrapper. The test
    // matters because calling an empty std::function throws.
    story->setOnDialogClose([onClosed](QVModalDialog*) {
        if (onClosed) onClosed();
    });
    story->show(2);
    return true;
}

}  // namespace

PBase::StoryStarter& PBase::storyStarter() {
    // One starter shared by all scenes, built on first use. It is returned by reference, so
    // assigning to the result replaces the story player for later showStory calls.
    static StoryStarter starter = startStoryPlayer;
    return starter;
}

float PBase::snapshotScale(const engine::Size& size) {
    if (size.width <= 0 || size.height <= 0) return 1;
    // The larger ratio makes the picture cover the album size on both sides: 2048 by 1536 gives
    // ratios of 0.375 and 0.667, and 0.667 leads to about 1365 by 1024. The smaller one would
    // leave only 768 by 576.
    float scale = std::max(kAlbumPicture.width / size.width, kAlbumPicture.height / size.height);
    // Pictures are only ever shrunk; a 600 by 800 one has the ratio 1.28 and keeps scale 1.
    return scale < 1 ? scale : 1;
}

engine::Rect PBase::snapshotCrop(const engine::Size& size) {
    float scale = snapshotScale(size);
    float w = size.width * scale, h = size.height * scale;
    float cw = std::min(w, kAlbumPicture.width), ch = std::min(h, kAlbumPicture.height);
    // Cuts the centre out of the scaled picture. For 2048 by 1536 the crop starts at about x 299,
    // y 0 and measures 768 by 1024; a 600 by 800 picture is kept whole.
    return engine::Rect((w - cw) / 2, (h - ch) / 2, cw, ch);
}

void PBase::setSaveToPhoneImage(engine::Image* image) {
    _saveToPhoneImage = image;
}

void PBase::showSnapshot(const std::string& path) {
    // Comes before the captures, so that menu, layers and ads are not in the photo.
    onSnapshotBefore();
    engine::RefPtr<engine::Sprite> frame;
    if (!path.empty()) {
        frame = engine::Sprite::create(path);
        // The width test protects the division below; an unusable frame is dropped and the photo
        // is taken without it.
        if (frame && frame->getContentSize().width > 0) {
            // Fitted by width alone: a 512 wide frame on a 1024 wide view is scaled by 2, and its
            // height follows.
            frame->setScale(_visibleSize.width / frame->getContentSize().width);
            frame->setAnchorPoint(engine::Vec2());
            frame->setPosition(_visibleOrigin);
            addChild(frame.get(), kSnapshotZ);
        } else {
            engine::log(engine::LogPriority::Debug, kTag, "showSnapshot: no frame picture %s", path.c_str());
            frame.reset();
        }
    }
    engine::RefPtr<engine::Sprite> icon = engine::Sprite::create("appIcon.png");
    if (icon) {
        icon->setAnchorPoint(engine::Vec2(1, 0));
        // Anchored at its lower right corner, the icon keeps 20 from both edges: with right edge
        // 1024 and bottom 0 it stands at (1004, 20).
        icon->setPosition(_visibleRect.getMaxX() - kIconMargin, _visibleRect.getMinY() + kIconMargin);
        addChild(icon.get(), kSnapshotZ);
    }

    engine::Texture2D* texture = ZXUtils::captureScreen(this, _visibleRect, true);
    // The dialog keeps the picture; the second capture below replaces the cached texture.
    engine::RefPtr<engine::Texture2D> shown(texture);
    showSnapshot(shown.get(), true);
    // The dialog's set-up made the crop the last screenshot; sharing wants the full picture.
    ZXUtils::captureScreen(this, _visibleRect, true);

    // Icon and frame stay on the scene until the second capture is done, otherwise the shared
    // picture would lack them.
    if (icon) icon->removeFromParent();
    if (frame) {
        engine::Texture2D* frameTexture = frame->getTexture();
        frame->removeFromParent();
        // Takes the frame's picture out of the texture cache, which would otherwise keep it in
        // memory after the sprite is gone.
        if (frameTexture) engine::TextureCache::getInstance().removeTexture(frameTexture);
    }
    onSnapshotAfter();
}

void PBase::showSnapshot(engine::Texture2D* texture, bool showAdsAfter) {
    // Remembered here because the ads are due only when the dialog closes, in onSnapshotClosed.
    _showAdsAfterPhoto = showAdsAfter;
    Common::sound.play("Common:camera");
    if (!texture) {
        engine::log(engine::LogPriority::Debug, kTag, "showSnapshot: %s", "nothing was captured");
        return;
    }
    if (ZXSprite* picture = ZXSprite::createWithTexture(texture)) {
        // Smooth filtering is set before the capture below, because the picture is usually drawn
        // there at a reduced scale.
        texture->setAntiAliasTexParameters();
        engine::Size size = picture->getContentSize();
        // The sprite's scale and the crop must come from the same size: snapshotCrop applies
        // snapshotScale itself and returns a rectangle in scaled units.
        picture->setScale(snapshotScale(size));
        // The crop is kept now, because the next full capture replaces the last screenshot. If
        // this capture fails, the image held before is left as it is.
        if (ZXUtils::captureScreen(picture, snapshotCrop(size), false))
            setSaveToPhoneImage(ZXUtils::getLastScreenShotImage());
    }

    MSnapshotLayerJson* dialog = MSnapshotLayerJson::snapShow(kSnapshotLayout, texture, nullptr, 0);
    if (!dialog) return;
    engine::WeakRef<PBase> self(this);
    dialog->setOnButtonClick([self](engine::Node* node, ZXTouchEvent* event) {
        if (PBase* scene = self.get()) scene->onSnapshotClick(node, event);
    });
    const std::pair<const char*, const char*> labels[] = {{"text1", "snapshot:share"},
                                                          {"text2", "snapshot:email"},
                                                          {"text3", "snapshot:photos"},
                                                          {"text4", "snapshot:album"}};
    for (const auto& [name, key] : labels)
        dialog->setLabelStringInLimit(name, MUtils::getMessageByKey(key));
    // The captured colours are already multiplied by their alpha; ordinary blending would multiply
    // them again and darken soft edges.
    if (ZXSprite* picture = dialog->getPictureSprite())
        picture->setBlendFunc(engine::BlendFunc::ALPHA_PREMULTIPLIED);
}

void PBase::onSnapshotBefore() {
    // Menu and ad backdrop are hidden on their own as well as through the layers: onSnapshotAfter
    // shows the layers again while the dialog is still open, and these two stay hidden until
    // onSnapshotClosed.
    if (_popupMenu) _popupMenu->setVisible(false);
    if (_adBackdrop) _adBackdrop->setVisible(false);
    _topLayer->setVisible(false);
    _bottomLayer->setVisible(false);
    ZXUtils::hideAds();
    refreshAdBanner(0);
}

void PBase::onSnapshotAfter() {
    _topLayer->setVisible(true);
    _bottomLayer->setVisible(true);
}

void PBase::onSnapshotClick(engine::Node* node, ZXTouchEvent*) {
    if (!node) return;
    const std::string& name = node->getName();
    if (name == "button1") {
        Common::sound.play("Common:button");
        // Works on the last screenshot, which is the full framed picture thanks to the second
        // capture in showSnapshot.
        std::string path = ZXUtils::saveLastScreenShot(true, false);
        if (path.empty()) {
            engine::log(engine::LogPriority::Debug, kTag, "onSnapshotClick: %s", "no picture to share");
            return;
        }
        sharePhoto(path);
    } else if (name == "button2") {
        Common::sound.play("Common:button");
        std::string text = commonValue("Google:EMAIL_SHARE");
        // The store address takes the place of "%s" in the mail text.
        ZXUtils::replaceAll(text, "%s", commonValue("Google:THIS_APP_STORE_URL_LONG"));
        std::string path = ZXUtils::saveLastScreenShot(true, false);
        if (path.empty()) {
            engine::log(engine::LogPriority::Debug, kTag, "onSnapshotClick: %s", "no picture to mail");
            return;
        }
        // Text and file path travel as one string with nothing put between them, so a separator
        // has to come from the text template.
        ZXUtils::callaction_void(HostAction::SendEMail, text + path);
    } else if (name == "button3") {
        if (!ZXUtils::canClick("photos", 2000)) return;
        Common::sound.play("Common:button");
        saveToPhotos();
    } else if (name == "button4") {
        if (!ZXUtils::canClick("savephotos", 2000)) return;
        Common::sound.play("Common:button");
        engine::WeakRef<PBase> self(this);
        // The write waits 0.5 seconds, as long as the copy's flight in photoFlyToAlbum, so it does
        // not fall at the start of the animation. The action runs on the scene rather than on the
        // dialog, so closing the dialog does not cancel it.
        runAction(engine::Sequence::create(engine::DelayTime::create(kAlbumSaveDelay),
                                           engine::CallFunc::create([self] {
                                               if (PBase* scene = self.get()) scene->saveToPhoneAlbum();
                                           })));
        photoFlyToAlbum(node);
    } else if (name == "close") {
        Common::sound.play("Common:close");
        onSnapshotClosed();
    }
}

std::string PBase::saveToPhoneAlbum() {
    engine::Image* image = _saveToPhoneImage.get();
    // Without a prepared crop nothing is added; callers can tell failure by the empty name.
    if (!image) return "";
    std::string folder = ZXUtils::getTemporaryFolderPath();
    if (!writableFolder(folder)) {
        engine::log(engine::LogPriority::Debug, kTag,
                    "saveToPhoneAlbum: the temporary folder \"%s\" cannot be written; the photo is not saved",
                    folder.c_str());
        return "";
    }
    // The entry is made before the file because the path is built from the entry's name. The
    // folder check above therefore has to come first, to leave the album unchanged when nothing
    // can be written.
    std::string name = MUtils::addLocalPhoto();
    std::string path = MUtils::getLocalPhotoPath(name);
    // Marked once un-premultiplied, so a second save of the same image leaves it alone.
    ZXGraphics::unblendAlpha(image);
    if (!image->saveToFile(path, false)) {
        engine::log(engine::LogPriority::Debug, kTag,
                    "saveToPhoneAlbum: cannot write %s; the photo is dropped", path.c_str());
        // Takes back the entry added above by its last index: with 5 photos after the addition,
        // index 4 goes.
        MUtils::removeLocalPhoto(MUtils::getLocalPhotosSize() - 1);
        return "";
    }
    return name;
}

void PBase::photoFlyToAlbum(engine::Node* button) {
    engine::Node* parent = button->getParent();
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (!parent || !running) return;
    auto* pic = dynamic_cast<ZXBase*>(parent->getChildByName("pic"));
    auto* frame = dynamic_cast<ZXSprite*>(parent->getChildByName("frame"));
    // Both nodes are required before anything is shown, so a dialog without them gets no
    // half-finished animation.
    if (!pic || !frame) return;

    engine::Sprite* album = engine::Sprite::create("game/ui/button/map_fb.png");
    if (!album) return;
    album->setAnchorPoint(engine::Vec2());
    album->setPosition(_visibleOrigin + engine::Vec2(5, 5));
    album->setOpacity(0);
    running->addChild(album, kSnapshotZ);
    // The album picture goes after 0.5 + 1.0 seconds, the same 1.5 seconds after which the flying
    // copy removes itself.
    album->runAction(engine::Sequence::create(engine::FadeIn::create(0.5f), engine::DelayTime::create(1.0f),
                                              engine::RemoveSelf::create()));

    ZXBase* picCopy = pic->clone(false, true);
    ZXBase* frameCopy = frame->clone(false, true);
    engine::Node* clone = picCopy ? picCopy->nodeInstance() : nullptr;
    engine::Node* frameClone = frameCopy ? frameCopy->nodeInstance() : nullptr;
    if (!clone) return;
    engine::Node* picNode = parent->getChildByName("pic");
    // The copy hangs on the running scene instead of the dialog, so its start is the original's
    // anchor point in world coordinates.
    clone->setPosition(picNode->convertToWorldSpaceAR(engine::Vec2()));
    running->addChild(clone, kSnapshotZ);
    // As a child of the picture copy, the frame follows its move and scale without actions of its
    // own.
    if (frameClone) clone->addChild(frameClone);
    engine::Size albumSize = album->getContentSize();
    engine::Vec2 centre = album->convertToWorldSpace(engine::Vec2(albumSize.width / 2, albumSize.height / 2));
    float width = clone->getContentSize().width;
    // The copy lands 5 inside the album's left and right edges: a 110 wide album and a 400 wide
    // copy give 100 / 400 = 0.25. A copy without width keeps scale 1 and avoids a division by
    // zero.
    float scale = width > 0 ? (albumSize.width - 10) / width : 1;
    engine::WeakRef<engine::Scene> scene(running);
    clone->runAction(
        engine::Spawn::create(engine::MoveTo::create(0.5f, centre), engine::ScaleTo::create(0.5f, scale)));
    // Runs beside the flight started above: the first delay matches its 0.5 seconds, so sound and
    // particles come on landing.
    clone->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.5f), engine::CallFunc::create([scene, centre] {
            Common::sound.play("Common:photo_move");
            if (engine::Scene* s = scene.get())
                ZXUtils::playParticle("particles/tophone.plist", s, kSnapshotZ, true, false, centre);
        }),
        engine::DelayTime::create(1.0f), engine::RemoveSelf::create()));
}

void PBase::onSnapshotClosed() {
    // Undoes the part of onSnapshotBefore that onSnapshotAfter leaves hidden.
    if (_popupMenu) _popupMenu->setVisible(true);
    if (_adBackdrop) _adBackdrop->setVisible(true);
    engine::WeakRef<PBase> self(this);
    // Released after 0.8 seconds, longer than the 0.5 second save delay: a tap on the album button
    // followed at once by closing still finds its image. Shortening this below kAlbumSaveDelay
    // could lose that photo.
    runAction(engine::Sequence::create(engine::DelayTime::create(kImageReleaseDelay),
                                       engine::CallFunc::create([self] {
                                           if (PBase* scene = self.get()) scene->setSaveToPhoneImage(nullptr);
                                       })));
    if (_showAdsAfterPhoto) {
        showGameAds();
        Common::showChartBoost(kInterstitialLocation, true);
    }
}

void PBase::sharePhoto(const std::string& path) {
    ZXUtils::umengEvent0("sharePhoto");
    ZXUtils::sharePhoto(path, "", kSocialAppId);
}

void PBase::saveToPhotos() {
    ZXUtils::umengEvent0("SaveToPhotos");
    ZXUtils::saveLastScreenShotToSystemAlbum(kAlbumName, true, false);
}

void PBase::showStory(const std::string& layoutPath, const std::vector<std::string>& entries) {
    engine::WeakRef<PBase> self(this);
    // Used both as the story's close callback and as the fallback below, so the game starts by the
    // same path in either case.
    auto afterStory = [self] {
        if (PBase* scene = self.get()) {
            scene->showGameAds();
            scene->startGame2();
        }
    };
    ZXLayerJson* layout = entries.empty() ? nullptr : ZXLayerJson::create(layoutPath);
    if (layout) {
        layout->setIgnoreAnchorPointForPosition(false);
        layout->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        layout->setPosition(_winSize.width / 2, _winSize.height / 2);
        // Saved after centring, so the centre is the position that is recorded.
        layout->saveCurrentPosition();
    }
    const StoryStarter& starter = storyStarter();
    // The tests run in order: no layout or an empty starter means no call, and a starter returning
    // false falls through to the fallback. Ads are hidden only once a story is really showing, and
    // afterStory brings them back.
    if (layout && starter && starter(this, layout, entries, afterStory)) {
        ZXUtils::hideAds();
        refreshAdBanner(0);
        return;
    }
    // No story to show: the scene goes on as if it had closed.
    engine::log(engine::LogPriority::Debug, kTag, "showStory: no story from %s (%d entries)",
                layoutPath.c_str(), static_cast<int>(entries.size()));
    afterStory();
}
