// The show's host: he speaks first, waits for a tap once his voice has ended, and his
// dismissal slides the bottom panel in.
#include "engine/actions/actions.h"
#include "engine/scene/director.h"
#include "engine/text/label.h"
#include "game/m_utils.h"
#include "scenes/contest/p011_stage/p011_stage.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_sprite.h"

namespace {

// One direction of the prompt's blink: fading out and back in takes twice this, four seconds a
// cycle.
constexpr float kContinueFadeSeconds = 2.0f;

}  // namespace

engine::Node* P011::getHost() const {
    ZXLayerJson* layout = getSceneJson();
    return layout ? layout->getSubLayerJson("npc") : nullptr;
}

// Leaves him hidden with tag 0. onHostTap acts only on kHostWaiting, so the click handler wired
// here stays inert until the voice callback in startGame sets that tag.
void P011::initNPC() {
    ZXLayerJson* layout = getSceneJson();
    ZXLayerJson* host = layout ? layout->getSubLayerJson("npc") : nullptr;
    if (!host) return;
    engine::Director* director = engine::Director::getInstance();
    // The visible origin is a world position, so it is converted into the parent's space before it
    // can serve as his position.
    if (engine::Node* parent = host->getParent())
        host->setPosition(parent->convertToNodeSpace(director->getVisibleOrigin()));
    host->setVisible(false);
    host->setTag(0);
    host->noClickMoveEffect();
    engine::Size window = director->getWinSize();
    // The touch rectangle has the window's size rather than his picture's, so a tap beside the
    // figure also reaches onHostTap.
    host->setCustomizeTouchRect(engine::Rect(0, 0, window.width, window.height), true);
    host->setOnClick([this](engine::Node*, ZXTouchEvent*) { onHostTap(); });
    if (engine::Label* prompt = host->getSubLabel("continue")) {
        prompt->setString(MUtils::getMessageByKey("msg:continue"));
        prompt->setVisible(false);
    }
}

void P011::startGame() {
    PBase::startGame();
    ZXLayerJson* layout = getSceneJson();
    ZXLayerJson* host = layout ? layout->getSubLayerJson("npc") : nullptr;
    if (!host) return;
    host->setVisible(true);
    if (engine::Label* text = host->getSubLabel("text")) {
        text->setString(MUtils::getMessageByKey(kHostText));
        MUtils::modifyText(text, kHostTextWidth, 0);
    }
    // The callback runs at least a while after this call, when the scene may already be gone. It
    // therefore holds the host weakly and does not capture the scene.
    engine::WeakRef<ZXLayerJson> weakHost(host);
    MUtils::playEffectWithCallback(
        host, kHostVoice,
        [weakHost] {
            ZXLayerJson* speaker = weakHost.get();
            if (!speaker) return;
            // Set before the prompt is looked up, so a layout without a "continue" label still
            // lets a tap dismiss him.
            speaker->setTag(kHostWaiting);
            engine::Label* prompt = speaker->getSubLabel("continue");
            if (!prompt) return;
            prompt->setVisible(true);
            prompt->setOpacity(255);
            prompt->runAction(engine::RepeatForever::create(
                engine::Sequence::create(engine::FadeOut::create(kContinueFadeSeconds),
                                         engine::FadeIn::create(kContinueFadeSeconds))));
        },
        kHostMinimumWait);
}

void P011::onHostTap() {
    engine::Node* host = getHost();
    // While he speaks the tap does nothing.
    if (!host || host->getTag() != kHostWaiting) return;
    // Clearing the tag makes a second tap fail the check above, so the panel slides in once.
    host->setTag(0);
    host->setVisible(false);
    ZXSprite* panel = _panel.get();
    if (!panel) return;
    engine::WeakRef<ZXSprite> weakPanel(panel);
    // The panel has been disabled since initBottomUI, and the tab and item handlers both test
    // isEnabled. Enabling it on arrival keeps picks out until the slide is over.
    MUtils::moveInTool(panel, kSlideSeconds, engine::Vec2(0, -kSlideDistance), [weakPanel] {
        if (ZXSprite* arrived = weakPanel.get()) arrived->setEnabled(true, true);
    });
}
