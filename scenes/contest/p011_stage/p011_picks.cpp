// A tap on an item: the stage part (or the show's music) changes at once, StageInfo
// keeps it, the selection mark moves, the tab's bursts play and finish replaces skip.
#include <cstdio>
#include <cstdlib>

#include "engine/base/log.h"
#include "engine/particles/particle_system.h"
#include "game/m_public_ui.h"
#include "game/m_utils.h"
#include "scenes/contest/p011_stage/p011_stage.h"
#include "shell/common.h"
#include "toolkit/nodes/zx_sprite.h"

namespace {

constexpr const char* kLogTag = "P011";

// The tabs that change a part of the stage: the stored field and the manager's drawing
// call. The music tab is the one other.
struct PartTab {
    const char* tab;
    std::string StageInfo::*stored;
    void (MStageManager::*show)(const std::string& id, const std::string& previous);
};
const PartTab kPartTabs[] = {
    {"floor", &StageInfo::floor, &MStageManager::showFloor},
    {"frame", &StageInfo::gate, &MStageManager::showGate},
    {"wall", &StageInfo::wall, &MStageManager::showWall},
    {"light", &StageInfo::light, &MStageManager::showLight},
};

const PartTab* findPartTab(const std::string& tab) {
    for (const PartTab& row : kPartTabs)
        if (tab == row.tab) return &row;
    return nullptr;
}

}  // namespace

void P011::onItemClick(engine::Node* item, ZXTouchEvent*) {
    ZXSprite* panel = _panel.get();
    if (!item || !panel || !panel->isEnabled()) return;
    // "floor003": the tab "floor", the id "03".
    const std::string& name = item->getName();
    if (name.size() <= 3) {
        engine::log(engine::LogPriority::Warn, kLogTag, "onItemClick: %s is not an item name", name.c_str());
        return;
    }
    std::string tab = name.substr(0, name.size() - 3);
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02d", std::atoi(name.c_str() + name.size() - 3));
    std::string id = digits;

    Common::sound.play("Common:click");
    StageInfo& stage = MUtils::getStageInfo();
    std::string previous;
    if (const PartTab* part = findPartTab(tab)) {
        previous = stage.*part->stored;
        (_stageManager.*part->show)(id, previous);
        stage.*part->stored = id;
    } else if (tab == "music") {
        previous = _currentMusicId;
        stage.music = _stageManager.playBGMusic(id);
        _currentMusicId = id;
    } else {
        engine::log(engine::LogPriority::Warn, kLogTag, "onItemClick: no tab %s", tab.c_str());
        return;
    }
    setSelectedEffect(tab, id, previous);
    playPickBursts(tab);

    if (MPublicUI* bar = getPublicUI()) {
        bar->setButtonVisible(MPublicUI::UITagSkip, false);
        bar->setButtonVisible(MPublicUI::UITagFinish, true);
    }
}

void P011::playPickBursts(const std::string& tab) {
    engine::Node* particles = _particleLayer.get();
    if (!particles) return;
    for (engine::Node* child : particles->getChildren()) {
        auto* system = dynamic_cast<engine::ParticleSystem*>(child);
        if (!system || system->getName().compare(0, tab.size(), tab) != 0) continue;
        system->resetSystem();
        Common::sound.play("Common:change");
    }
}
