// The scene-base services the map asks for, one call site each: the first-visit story,
// the stars prompt, sharing a photo and saving one to the system album.
#include "engine/scene/director.h"
#include "game/m_common_story.h"
#include "scenes/contest/p015_map/p015_map.h"
#include "scenes/contest/p015_map/p015_map_internal.h"
#include "shell/qv_modal_dialog.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"

namespace {
const std::vector<std::string> kStoryEntries = {
    "npc01,dialog01,welcome:talk001,P001:welcome01",
    "npc02,dialog02,welcome:talk002,P001:welcome02",
    "npc01,dialog01,welcome:talk003,P001:welcome03",
    "npc02,dialog02,welcome:talk004,P001:welcome04",
};
constexpr uint8_t kStoryMaskOpacity = 100;
}  // namespace

// The story over the map; its close runs startGame2. The map shows no skip button.
void P015::playMapStory() {
    ZXLayerJson* layout = ZXLayerJson::create(kStoryLayout);
    MCommonStory* story = layout ? MCommonStory::create(layout, true) : nullptr;
    if (!story) {
        P015_LOG("%s %s", "cannot open the story", kStoryLayout);
        startGame2();
        return;
    }
    engine::Size window = engine::Director::getInstance()->getWinSize();
    layout->setIgnoreAnchorPointForPosition(false);
    layout->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    layout->setPosition(window.width / 2, window.height / 2);
    layout->saveCurrentPosition();
    story->setTextVec(kStoryEntries);
    addChild(story, kDialogZ);
    story->setKeyEscapeClose(false);
    story->setOnClickToSkipOne(true);
    story->setAutoPlay(false);
    story->setMaskOpacity(kStoryMaskOpacity);
    engine::WeakRef<P015> self(this);
    story->setOnDialogClose([self](QVModalDialog*) {
        P015* scene = self.get();
        if (!scene) return;
        scene->showGameAds();
        scene->startGame2();
    });
    story->show(QVModalDialogAnimationTypeFade);
    ZXUtils::hideAds();
    refreshAdBanner(0);
}

void P015::showStarsPrompt() {
    P015_LOG("%s", "fewer than 10 stars: the stars prompt is the scene base's");
}

void P015::shareRowPhoto(const std::string& path) {
    P015_LOG("%s %s", "sharing is the scene base's:", path.c_str());
}

void P015::savePhotoToAlbum(const std::string& path) {
    P015_LOG("%s %s", "saving is the scene base's:", path.c_str());
}

void P015::showAlbumPhoto(engine::Texture2D* photo) {
    P015_LOG("%s", "the photo dialog is the scene base's");
}
