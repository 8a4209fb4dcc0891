/*
 * Switches the pictures, particle layers and music of a stage layout to stored ids. setStageJson
 * has to come first: without a layout the show methods do nothing. The four show methods pass
 * through showPart, which builds node names from the part and the id, so the layout's names must
 * follow that pattern.
 */
#include "game/m_stage_manager.h"

#include <cstdio>
#include <cstdlib>

#include "game/m_utils.h"
#include "shell/common.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_layer.h"
#include "toolkit/nodes/zx_sprite.h"

namespace {

// "floor" and "03" give "floor_particle03"; the id's integer value in two digits.
std::string particleLayerName(const std::string& part, const std::string& id) {
    char digits[16];
    // An id that is not a number reads as 0, so "3" gives "03", "012" gives "12" and "x" gives
    // "00".
    std::snprintf(digits, sizeof digits, "%02d", std::atoi(id.c_str()));
    return part + "_particle" + digits;
}

}  // namespace

void MStageManager::setStageJson(ZXLayerJson* stage) {
    if (!stage) return;
    // Held as a plain pointer without a retain, so the layout has to outlive the calls made here.
    _stage = stage;
    for (int i = 0; i < stage->getSubNodeCount(); ++i) {
        if (auto* layer = dynamic_cast<ZXLayer*>(stage->getSubNodeByIndex(i))) layer->setVisible(false);
    }
}

void MStageManager::showPart(const std::string& part, const std::string& id, const std::string& previous,
                             bool withParticles) {
    if (!_stage) return;
    if (ZXSprite* sprite = _stage->getSubSprite(part)) {
        if (!sprite->isVisible()) sprite->setVisible(true);
        // The name now shown is the base for the next, so "floor01.png" with "03" becomes
        // "floor03.png"; with no such file the picture stays.
        sprite->loadSpriteTexture(MUtils::newImageFilePath(sprite->getSpriteFileName(), id), false, true);
    }
    if (!withParticles) return;
    // Hiding comes before showing, so when previous equals id the layer still ends up visible.
    if (!previous.empty()) {
        if (engine::Node* old = _stage->getSubNode(particleLayerName(part, previous))) old->setVisible(false);
    }
    if (engine::Node* now = _stage->getSubNode(particleLayerName(part, id))) now->setVisible(true);
}

void MStageManager::showFloor(const std::string& id, const std::string& previous) {
    showPart("floor", id, previous, true);
}

void MStageManager::showGate(const std::string& id, const std::string& previous) {
    showPart("gate", id, previous, true);
}

void MStageManager::showWall(const std::string& id, const std::string& previous) {
    showPart("wall", id, previous, true);
}

void MStageManager::showLight(const std::string& id, const std::string& previous) {
    showPart("light", id, previous, false);
}

std::string MStageManager::playBGMusic(const std::string& id) {
    if (!_stage) return "";
    // Stopped before the table is asked, so an id without a row leaves silence, not the old music.
    ZXUtils::stopBackgroundMusic();
    std::string key = "BGM:bgm_show" + id;
    // A key without a row is still the stored choice; it just plays nothing.
    if (ConfigDataTemplate<SoundTemplate>::Tem(key)) Common::sound.playBackgroundMusic(key);
    return key;
}
