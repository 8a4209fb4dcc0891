// The memory-only part of the state: the current look and stage, the task, the kept
// pictures and the small flag maps of the scenes. It lasts from one new game to the next.

#include <charconv>

#include "engine/render/image.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "game/m_utils.h"
#include "game/saved_entry.h"
#include "toolkit/bridge/zx_utils.h"

namespace {

// Holds the state that scenes share while the program runs, mostly as plain reads and writes of
// static members. clearAllData resets the look, the stage and the kept pictures for a new game,
// but leaves the task and the flag maps as they are. The task is drawn on first request and stays
// until clearTask. Map decorations are the exception to memory-only state, since setMapDecoItem
// also saves them.
template <class Map>
std::string textOr(const Map& map, const std::string& key, const std::string& fallback) {
    auto it = map.find(key);
    return it == map.end() ? fallback : it->second;
}

}  // namespace

void MUtils::clearAllData() {
    g_lastMapPosX = 0;
    initModelInfos();
    initStageInfos();
    s_modelMakeupData.clear();
    // These three members together form the cache of getSpriteImage, so they are emptied together.
    s_lastImage.reset();
    s_lastSprite.reset();
    s_lastImageFile.clear();
    s_makeupTexture.reset();
}

void MUtils::initModelInfos() {
    s_modelInfo = ModelInfo::playerDefault();
}

void MUtils::initStageInfos() {
    s_stageInfo = StageInfo::initial();
}

// Hands out the shared look itself, not a copy. initModelInfos assigns into the same object, so a
// held reference then shows the default look.
ModelInfo& MUtils::getModelInfo() {
    return s_modelInfo;
}

void MUtils::setModelGameId(int gameId) {
    s_modelInfo.gameId = gameId;
}

StageInfo& MUtils::getStageInfo() {
    return s_stageInfo;
}

int MUtils::getCurrentTask() {
    // Draws 1 to 3 and keeps it as text, so a draw of 2 is stored as "002" and read back below as
    // 2. Later calls return the same task.
    if (s_currentTask.empty())
        s_currentTask = ZXUtils::stringAddInt("", static_cast<int>(ZXUtils::randomInt(3)) + 1, 3);
    int task = 0;
    std::from_chars(s_currentTask.data(), s_currentTask.data() + s_currentTask.size(), task);
    return task;
}

std::string MUtils::getCurrentTaskName() {
    int task = getCurrentTask();
    return task >= 1 && task <= 3 ? ZXUtils::stringAddInt("tast", task, 3) : "";
}

void MUtils::clearTask() {
    s_currentTask.clear();
}

void MUtils::setMakeupTexture(engine::Texture2D* texture) {
    s_makeupTexture = texture;
}

engine::Texture2D* MUtils::getMakeupTexture() {
    return s_makeupTexture.get();
}

engine::RenderTexture* MUtils::getRenderData(const std::string& key) {
    auto it = s_modelMakeupData.find(key);
    return it == s_modelMakeupData.end() ? nullptr : it->second.get();
}

// emplace does not replace an entry, so the first surface kept under a key stays until
// clearAllData empties the map.
void MUtils::addRenderData(const std::string& key, engine::RenderTexture* surface) {
    if (surface) s_modelMakeupData.emplace(key, surface);
}

// The caller decides what an unknown key means, and asking does not add the key.
bool MUtils::isNewSprite(const std::string& key, bool fallback) {
    auto it = s_newSpriteInfos.find(key);
    return it == s_newSpriteInfos.end() ? fallback : it->second;
}

void MUtils::setNewSprite(const std::string& key, bool isNew) {
    s_newSpriteInfos[key] = isNew;
}

// A key that was never set counts as a first run.
bool MUtils::isScrollThumbFirstRun(const std::string& key) {
    auto it = s_scrollFirstRunInfos.find(key);
    return it == s_scrollFirstRunInfos.end() || it->second;
}

void MUtils::setScrollThumbFirstRun(const std::string& key, bool firstRun) {
    s_scrollFirstRunInfos[key] = firstRun;
}

void MUtils::setTryItOn(const std::string& key, const std::string& name) {
    s_tryItOnKey = key;
    s_tryItOnName = name;
}

std::string MUtils::getMapLockItemKey(const std::string& key) {
    return textOr(s_mapLockItemsIcons, key, "");
}

std::string MUtils::getMapDecoItem(const std::string& key) {
    return textOr(s_mapDecoInfos, key, "");
}

// Only keys already in the map are changed; an unknown key is neither added nor saved.
void MUtils::setMapDecoItem(const std::string& key, const std::string& value) {
    auto it = s_mapDecoInfos.find(key);
    if (it == s_mapDecoInfos.end()) return;
    it->second = value;
    saved::writeString(key, value);
}
