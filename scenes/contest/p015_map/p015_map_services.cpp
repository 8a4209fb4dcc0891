// The scene-base services the map asks for, one call site each: the first-visit story,
// the stars prompt, sharing a photo, saving one to the system album and the photo dialog
// of the album page.
#include "scenes/contest/p015_map/p015_map.h"
#include "toolkit/bridge/zx_utils.h"

namespace {
const std::vector<std::string> kStoryEntries = {
    "npc01,dialog01,welcome:talk001,P001:welcome01",
    "npc02,dialog02,welcome:talk002,P001:welcome02",
    "npc01,dialog01,welcome:talk003,P001:welcome03",
    "npc02,dialog02,welcome:talk004,P001:welcome04",
};
}  // namespace

// Its close runs startGame2; the map's story has no skip button.
void P015::playMapStory() {
    showStory(kStoryLayout, kStoryEntries);
}

void P015::showStarsPrompt() {
    showStarsNotEnough();
}

void P015::shareRowPhoto(const std::string& path) {
    sharePhoto(path);
}

// The row's file is the last screenshot by now (captureScreenFromFile).
void P015::savePhotoToAlbum(const std::string&) {
    saveToPhotos();
}

void P015::showAlbumPhoto(engine::Texture2D* photo) {
    showSnapshot(photo, false);
}
