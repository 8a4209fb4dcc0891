// The voting show's stage and its host: the host speaks the introduction and then waits
// for a tap, which starts the voting.
#include "engine/actions/actions.h"
#include "engine/scene/director.h"
#include "engine/text/label.h"
#include "game/m_stage_manager.h"
#include "game/m_utils.h"
#include "scenes/contest/p009_voting/p009.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"

// Dresses the stage from the stored design and runs the host up to the start of the voting.
// setNPCTalkStr shows the line and starts the voice, whose callback leads to doNPCTalkEnded. That
// sets the host's tag to 1, and the click handler from initNPC accepts a tap in that state alone.
// initNPC must come before any talk, since without _npc the talk functions return at once.
void P009::initStage() {
    MStageManager stage;
    stage.setStageJson(getSceneJson()->getSubLayerJson("stage"));
    const StageInfo& info = MUtils::getStageInfo();
    stage.showFloor(info.floor, "");
    stage.showWall(info.wall, "");
    stage.showGate(info.gate, "");
    stage.showLight(info.light, "");
}

void P009::initNPC() {
    ZXLayerJson* npc = getSceneJson()->getSubLayerJson("npc");
    if (!npc) return;
    _npc = npc;
    engine::Director* director = engine::Director::getInstance();
    npc->setPosition(MUtils::getNodeSpace(npc, director->getVisibleOrigin()));
    npc->setVisible(false);
    npc->setTag(0);
    npc->noClickMoveEffect();
    engine::Size window = director->getWinSize();
    // The touch area spans the whole window, so the player can tap anywhere and need not hit the
    // host.
    npc->setCustomizeTouchRect(engine::Rect(0, 0, window.width, window.height), true);
    if (engine::Label* prompt = npc->getSubLabel("continue")) {
        prompt->setString(MUtils::getMessageByKey("msg:continue"));
        prompt->setVisible(false);
    }
    engine::WeakRef<P009> self(this);
    npc->setOnClick([self](engine::Node* node, ZXTouchEvent*) {
        P009* scene = self.get();
        // The host takes a tap only once the introduction has been spoken.
        if (!scene || node->getTag() != 1) return;
        // Cleared before the voting starts, so a second tap is dropped. Another startVoting would
        // call moveModel again and count a contestant too many.
        node->setTag(0);
        node->setVisible(false);
        scene->startVoting();
    });
}

void P009::setNPCTalkStr(const std::string& text, int index) {
    ZXLayerJson* npc = _npc.get();
    if (!npc) return;
    npc->setVisible(true);
    if (engine::Label* line = npc->getSubLabel("text")) {
        line->setString(text);
        MUtils::modifyText(line, kHostTextWidth, 0);
    }
    // Index 0 with a text takes number 1 of the "npc:" voices. A negative index or an empty text
    // takes the fixed introduction voice.
    std::string voice = !text.empty() && index >= 0 ? ZXUtils::stringAddInt("npc:", index + 1, 3)
                                                    : std::string("P010:show_host02");
    engine::WeakRef<P009> self(this);
    MUtils::playEffectWithCallback(
        npc, voice,
        [self, index] {
            if (P009* scene = self.get()) scene->doNPCTalkEnded(index);
        },
        kHostVoiceMinimum);
}

void P009::doNPCTalkEnded(int index) {
    ZXLayerJson* npc = _npc.get();
    // Other indexes end here: the host stays visible and no tap is awaited.
    if (!npc || index != kHostIntroIndex) return;
    // Set before the prompt is looked up, so the tap works even in a layout without the "continue"
    // label.
    npc->setTag(1);
    engine::Label* prompt = npc->getSubLabel("continue");
    if (!prompt) return;
    prompt->setVisible(true);
    prompt->setOpacity(255);
    // Stopping by tag keeps a repeated call from stacking two blinks. The opacity is reset as
    // well, since a stopped blink may have left the label half faded. One full blink takes 4
    // seconds, 2 out and 2 in.
    prompt->stopActionByTag(kContinueActionTag);
    engine::Action* blink = engine::RepeatForever::create(engine::Sequence::create(
        engine::FadeOut::create(kContinueFadeSeconds), engine::FadeIn::create(kContinueFadeSeconds)));
    blink->setTag(kContinueActionTag);
    prompt->runAction(blink);
}
