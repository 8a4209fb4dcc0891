// The bottom panel: its five tabs, an item layer per tab and the selection mark of the
// stored pick. The panel starts hidden and disabled; the host's dismissal brings it in.
#include <cstdio>

#include "engine/actions/actions.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/director.h"
#include "scenes/contest/p011_stage/p011_stage.h"
#include "shell/common.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_layer.h"
#include "toolkit/nodes/zx_sprite.h"

namespace {

constexpr float kPressSeconds = 0.1f;
constexpr float kPressedScale = 0.95f;
// Completes a tab's sprite name: "floor" has the sprite "floorfor", while plain "floor" names its
// item layer.
constexpr const char* kTabSuffix = "for";

// The item's name for tab and index: "floor" and 1 give "floor001".
std::string itemName(const std::string& tab, int index) {
    // Room for the three digits and the terminator; the callers here pass only 1 to 4.
    char digits[8];
    std::snprintf(digits, sizeof digits, "%03d", index);
    return tab + digits;
}

}  // namespace

// Needs the scene layout loaded, and has to run before initStage: the selection callbacks wired
// here are what turn the stored picks into visible marks.
void P011::initBottomUI() {
    ZXLayerJson* layout = getSceneJson();
    ZXSprite* panel = layout ? layout->getSubSprite("arena") : nullptr;
    _panel = panel;
    if (panel) {
        // With the anchor at the lower left corner, the position set next puts that corner on the
        // visible origin.
        ZXUtils::setNodeAnchorPoint(panel, engine::Vec2(0, 0));
        if (engine::Node* parent = panel->getParent())
            panel->setPosition(
                parent->convertToNodeSpace(engine::Director::getInstance()->getVisibleOrigin()));
        // Saved after the move to the corner, so the remembered place is the panel's final one and
        // not the layout's.
        panel->saveCurrentPosition();
        panel->setEnabled(false, true);
        panel->setVisible(false);
    }

    if (layout) {
        for (const char* tab : kTabs) {
            if (ZXSprite* button = layout->getSubSprite(std::string(tab) + kTabSuffix)) {
                button->noClickMoveEffect();
                button->setSelectedSpriteSuffix("_", "002", false);
                button->setOnClick([this](engine::Node* node, ZXTouchEvent*) { onTabClick(node); });
            }
            // Every item layer starts hidden because showUI hides only the layer of the tab it is
            // leaving.
            if (ZXLayer* items = layout->getSubLayer(tab)) items->setVisible(false);
            for (int i = 1; i <= 4; ++i) {
                if (ZXSprite* item = layout->getSubSprite(itemName(tab, i))) wireItem(item);
            }
        }
    }
    // An empty name tells showUI that there is no open tab to close first.
    _currentTab.clear();
    showUI("floor");

    _particleLayer = layout ? layout->getSubLayer("particle_layer") : nullptr;
    if (engine::Node* particles = _particleLayer.get()) {
        for (engine::Node* child : particles->getChildren()) {
            if (auto* system = dynamic_cast<engine::ParticleSystem*>(child)) {
                // A finished burst has to remain a child of the layer, since playPickBursts looks
                // it up there and restarts it on each pick. Stopping it keeps it quiet until then.
                system->setAutoRemoveOnFinish(false);
                system->stopSystem();
            }
        }
    }
}

// Gives an item its press feedback, its pick handler and its mark: it shrinks to 0.95 while
// touched and grows back to 1 on release.
void P011::wireItem(ZXSprite* item) {
    item->noClickMoveEffect();
    item->setOnTouchAble([](engine::Node* node, ZXTouchEvent*) {
        // Ends a grow-back still running from the last press, which would otherwise work against
        // the new shrink.
        node->stopAllActions();
        node->runAction(engine::ScaleTo::create(kPressSeconds, kPressedScale));
        return true;
    });
    item->setOnTouchEnded([](engine::Node* node, ZXTouchEvent*) {
        node->runAction(engine::ScaleTo::create(kPressSeconds, 1.0f));
    });
    item->setOnClick([this](engine::Node* node, ZXTouchEvent* event) { onItemClick(node, event); });
    item->setOnSelected([this](engine::Node* node, bool selected) { showSelection(node, selected); });
}

// The mark is created the first time an item is selected, then only shown or hidden. Deselecting
// an item that never had one does nothing.
void P011::showSelection(engine::Node* item, bool selected) {
    engine::Node* particle = item->getChildByName(kSelectParticle);
    if (!particle && selected) {
        // The mark gets the reciprocal of the item's scale to cancel it out: at 0.5 it is given 2,
        // which multiplies back to 1. A scale of zero or less counts as 1, which avoids dividing
        // by zero.
        float scale = item->getScale() > 0 ? item->getScale() : 1;
        if (engine::ParticleSystem* system = ZXUtils::playParticle(kSelectParticle, item, kSelectParticleZ,
                                                                   true, true, engine::Vec2(), 1 / scale)) {
            // Grouped particles move along with their emitter, so the mark keeps to its item.
            system->setPositionType(engine::ParticleSystem::PositionType::GROUPED);
            particle = system;
        }
    }
    if (particle) particle->setVisible(selected);
}

void P011::onTabClick(engine::Node* tab) {
    ZXSprite* panel = _panel.get();
    if (!panel || !panel->isEnabled()) return;
    Common::sound.play("Common:button");
    const std::string& name = tab->getName();
    const std::string suffix = kTabSuffix;
    // A name no longer than the suffix has no tab part. Otherwise "floorfor", eight characters,
    // loses its last three and gives "floor".
    if (name.size() <= suffix.size()) return;
    showUI(name.substr(0, name.size() - suffix.size()));
}

// The old tab is closed before the new one is opened, so asking for the tab already open leaves it
// open.
void P011::showUI(const std::string& tab) {
    ZXLayerJson* layout = getSceneJson();
    if (!layout) return;
    if (!_currentTab.empty()) {
        if (ZXSprite* open = layout->getSubSprite(_currentTab + kTabSuffix)) open->setIsSelected(false);
        if (ZXLayer* items = layout->getSubLayer(_currentTab)) items->setVisible(false);
    }
    if (ZXSprite* button = layout->getSubSprite(tab + kTabSuffix)) button->setIsSelected(true);
    if (ZXLayer* items = layout->getSubLayer(tab)) items->setVisible(true);
    _currentTab = tab;
}

// Ids have two digits and item names three, hence the "0" between: "floor" and "03" give
// "floor003". An empty id or previous skips its half, as at set-up, when nothing was marked
// before.
void P011::setSelectedEffect(const std::string& tab, const std::string& id, const std::string& previous) {
    ZXLayerJson* layout = getSceneJson();
    if (!layout) return;
    // Clearing comes first, so picking the same item again ends with it selected.
    if (!previous.empty()) {
        if (ZXSprite* item = layout->getSubSprite(tab + "0" + previous)) item->setIsSelected(false);
    }
    if (!id.empty()) {
        if (ZXSprite* item = layout->getSubSprite(tab + "0" + id)) item->setIsSelected(true);
    }
}
