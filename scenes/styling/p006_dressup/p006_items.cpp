// A tap on a thumbnail: the clothing rules change the look (p006_rules.h), and the scene
// answers with the selection, sounds, particles and a star.
#include "engine/base/log.h"
#include "engine/particles/particle_system.h"
#include "game/m_model_manager.h"
#include "game/m_public_ui.h"
#include "game/m_utils.h"
#include "scenes/styling/p006_dressup/p006.h"
#include "scenes/styling/p006_dressup/p006_rules.h"
#include "shell/common.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_button.h"
#include "toolkit/nodes/zx_scroll_layer.h"
#include "toolkit/skeleton/zx_skeleton_animation.h"

namespace {

// Turns a tap on a thumbnail into changes to the player's look and the feedback for them.
// onItemClik takes the category from the list, lets decideItemClick judge the tap against the
// current look, and applies the resulting changes one by one. The outcome then decides selection,
// sounds, tips and stars, with resetParticles restarting the category's effects.
constexpr const char* kLogTag = "ZXUtils";
// An endless particle system of a category plays this long after a put-on.
constexpr float kEndlessParticleSeconds = 0.5f;

// The put-on sound of a category.
const char* putOnSound(const std::string& key) {
    static const char* const kChange[] = {"hair", "diy", "tiara", "earings", "necklace", "prop"};
    for (const char* row : kChange)
        if (key == row) return "Common:change";
    return "Common:done";
}

}  // namespace

void P006::onItemClik(ZXScrollLayer* list, const std::string& name, int index) {
    if (!list) return;
    std::string key = list->getUserString();
    // Read before the selection changes, since a tap on the already selected item counts as
    // repeated and the rules treat it differently.
    int previous = list->getSelectedItem();
    engine::log(engine::LogPriority::Debug, kLogTag, "onItemClik [%s] -> selected:%d pre:%d", key.c_str(),
                index, previous);
    bool repeated = index == previous;
    if (key == "mask" || key == "prop") MUtils::setNewSprite(key, false);

    ModelInfo& look = MUtils::getModelInfo();
    P006Decision decision =
        decideItemClick(look, key, name, repeated, static_cast<int>(MUtils::getAllMasks().size()));
    MModelManager manager;
    manager.setModelAnimation(_model.get());
    bool propPutOn = false;
    for (const P006Change& change : decision.changes) {
        engine::Vec2 position = applyChange(manager, look, change);
        // The change has been applied by this point; the burst is only for props being put on, so
        // a change with an empty value gets none.
        if (key != "prop" || change.value.empty()) continue;
        propPutOn = true;
        if (ZXLayerJson* layout = getSceneJson()) {
            // The burst becomes a child of the layout, so the returned position is converted to
            // the layout's coordinates.
            engine::Vec2 local = layout->convertToNodeSpace(position);
            ZXUtils::playParticle(kPropParticle, layout, kPropParticleZ, true, false, local, 1);
        }
    }

    switch (decision.outcome) {
        case P006Outcome::DesignMask:
            showMaskTip("P006:godiy");
            break;
        case P006Outcome::AddMask:
            showMaskTip("P006:addMask");
            break;
        case P006Outcome::TakenOff:
            // An index of -1 leaves the list with nothing selected.
            list->setSelectedItem(-1);
            Common::sound.play("Common:click");
            break;
        case P006Outcome::PutOn: {
            list->setSelectedItem(index);
            bool reset = resetParticles(key);
            Common::sound.play("Common:click");
            playVoice();
            // The put-on sound needs a visible effect: a category without particle systems, when
            // no prop was put on, gets just the click and the voice.
            if (reset || propPutOn) Common::sound.play(putOnSound(key));
            if (!_partyMode) collectStar();
            break;
        }
    }

    if (MPublicUI* bar = getPublicUI()) {
        // Runs for every outcome, even a mask tip, so one handled tap is enough to bring up the
        // finish button.
        ZXButton* finish = bar->getButtonByTag(507);
        if (finish && !finish->isVisible()) bar->setButtonVisible(507, true);
    }
    cleanUpLater();
}

bool P006::resetParticles(const std::string& key) {
    engine::Node* layer = _particleLayer.get();
    if (!layer) return false;
    bool any = false;
    for (engine::Node* child : layer->getChildren()) {
        auto* system = dynamic_cast<engine::ParticleSystem*>(child);
        // Matches by prefix, so key "hair" restarts every system whose name starts with "hair".
        if (!system || system->getName().compare(0, key.size(), key) != 0) continue;
        system->resetSystem();
        // A negative duration means endless. Once replaced by 0.5 it stays finite for later
        // restarts too.
        if (system->getDuration() < 0) system->setDuration(kEndlessParticleSeconds);
        any = true;
    }
    return any;
}
