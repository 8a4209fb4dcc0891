// The voting panel: one to three stars per contestant, each vote flying experience into
// the level bar and calling the next contestant; skip and the way to the match.
#include "engine/actions/actions.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/director.h"
#include "engine/text/label.h"
#include "game/m_public_ui.h"
#include "game/m_utils.h"
#include "scenes/contest/p009_voting/p009.h"
#include "shell/common.h"
#include "shell/loading.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_base.h"
#include "toolkit/nodes/zx_button.h"

namespace {

// Drives the voting loop. initVoting places the panel and wires the star buttons, and startVoting
// brings in the first contestant. The steps built by moveModel call enableVoting around each walk;
// a tap then reaches onVoteClick, which locks the buttons, plays the stars, sends off the
// experience and calls moveModel again after a pause. The loop leaves through finishVoting, either
// after the last contestant or by skip.
const char* const kStarParticle = "particles/tophone.plist";

// The second argument passes the state on to the children. A node that is no ZXBase is left as it
// is.
void setEnabledWithChildren(engine::Node* node, bool enabled) {
    if (ZXBase* face = ZXBase::convertToZXBase(node)) face->setEnabled(enabled, true);
}

}  // namespace

// Takes the star number from 1 to 3, which is entry i - 1; 0 or 4 gives null.
engine::Node* P009::getVoteButton(int i) const {
    return i >= 1 && i <= kStarCount ? _voteButtons[i - 1].get() : nullptr;
}

engine::Node* P009::getVoteStar(int i) const {
    return i >= 1 && i <= kStarCount ? _voteStars[i - 1].get() : nullptr;
}

void P009::initVoting() {
    ZXLayerJson* layout = getSceneJson();
    engine::Director* director = engine::Director::getInstance();
    const engine::Rect visible(director->getVisibleOrigin(), director->getVisibleSize());

    if (engine::Node* bg = layout->getSubSprite("vote_bg")) {
        _voteBg = bg;
        bg->setVisible(false);
        // The new anchor must not move it; the top edge is what gets placed.
        const engine::Size& size = bg->getContentSize();
        // The old anchor has to be read before the new one is set, as the shift below is worked
        // out from it.
        const engine::Vec2 anchor = bg->getAnchorPoint();
        bg->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
        // An old anchor of (0.5, 0.5), a height of 200 and a scale of 1 give a shift of (0, 100):
        // the anchor goes from the centre to the top edge and the picture stays put.
        bg->setPosition(bg->getPosition() + engine::Vec2((0.5f - anchor.x) * size.width * bg->getScaleX(),
                                                         (1.0f - anchor.y) * size.height * bg->getScaleY()));
        // The top edge goes 15 units above the visible area: with the visible top at 640 it lies
        // at 655.
        bg->setPosition(
            MUtils::getNodeSpace(bg, engine::Vec2(visible.getMidX(), visible.getMaxY() + kVoteBgTopMargin)));
        // Saved after the placing, so the stored position is the final one.
        if (ZXBase* face = ZXBase::convertToZXBase(bg)) face->saveCurrentPosition();
    }

    if (engine::Node* progress = layout->getSubLayer("progressLayer")) {
        _progressLayer = progress;
        progress->setPosition(MUtils::getNodeSpace(progress, visible.origin));
        if (ZXBase* face = ZXBase::convertToZXBase(progress)) face->saveCurrentPosition();
        progress->setVisible(false);
    }

    engine::WeakRef<P009> self(this);
    for (int i = 1; i <= kStarCount; ++i) {
        const std::string name = ZXUtils::stringAddInt("vote", i, 3);
        engine::Node* star = layout->getSubNode(name);
        ZXBase* button = layout->getSubBase(name + "_s");
        // A star and its button work as a pair; if one is missing, both entries stay empty and the
        // later loops pass over them.
        if (!star || !button) continue;
        auto* buttonNode = dynamic_cast<engine::Node*>(button);
        _voteStars[i - 1] = star;
        _voteButtons[i - 1] = buttonNode;
        // The tag is the number of stars this button gives, and onVoteClick reads it back.
        buttonNode->setTag(i);
        button->noClickMoveEffect();
        // The buttons start locked; enableVoting opens them when the first contestant has walked
        // in.
        button->setEnabled(false, true);
        button->setUserRef(star);
        star->setVisible(false);
        button->setOnTouchAble([](engine::Node* node, ZXTouchEvent*) {
            // Ends a scaling still under way from an earlier touch, which would otherwise work
            // against the press.
            node->stopAllActions();
            node->runAction(engine::ScaleTo::create(kPressSeconds, kPressScale));
            return true;
        });
        button->setOnTouchEnded([](engine::Node* node, ZXTouchEvent*) {
            node->runAction(engine::ScaleTo::create(kPressSeconds, 1.0f));
        });
        button->setOnClick([self](engine::Node* node, ZXTouchEvent* event) {
            if (P009* scene = self.get()) scene->onVoteClick(node, event);
        });
    }

    if (engine::Label* title = layout->getSubLabel("Text_vote"))
        title->setString(MUtils::getMessageByKey("P010:tips006"));
    if (engine::Label* hint = layout->getSubLabel("vote_text"))
        hint->setString(MUtils::getMessageByKey("P010:tips007"));
    if (engine::ParticleSystem* particle = layout->getSubParticle("vote_particle")) {
        // The same particle node is restarted for every vote, so it must not remove itself when a
        // burst ends. It is stopped here to stay quiet until the first vote.
        particle->setAutoRemoveOnFinish(false);
        particle->stopSystem();
    }
}

void P009::startVoting() {
    moveModel();
    MUtils::moveInTool(_voteBg.get(), kPanelSeconds, engine::Vec2(0, kVoteBgDrop));
}

// Turning voting off also clears the last contestant's stars. Their actions are stopped first,
// because a delayed Show still waiting could bring a star back.
void P009::enableVoting(bool enabled) {
    _votingEnabled = enabled;
    for (int i = 0; i < kStarCount; ++i) {
        setEnabledWithChildren(_voteButtons[i].get(), enabled);
        engine::Node* star = _voteStars[i].get();
        if (!enabled && star) {
            star->stopAllActions();
            star->setVisible(false);
        }
    }
    if (enabled)
        MUtils::moveInTool(_progressLayer.get(), kPanelSeconds, engine::Vec2(0, -kProgressDrop));
    else
        MUtils::moveOutTool(_progressLayer.get(), kPanelSeconds, engine::Vec2(0, -kProgressDrop));
}

void P009::onVoteClick(engine::Node* node, ZXTouchEvent*) {
    const int stars = node ? node->getTag() : 0;
    // A missing node counts as tag 0 and is dropped here with every tag outside 1 to 3.
    if (stars < 1 || stars > kStarCount) return;
    // Locks the buttons without enableVoting(false), which would hide the stars about to appear
    // and slide the progress layer away. That follows with the first step of the next moveModel.
    _votingEnabled = false;
    for (int i = 0; i < kStarCount; ++i)
        setEnabledWithChildren(_voteButtons[i].get(), false);
    // Staggers the stars: three of them start at 0, 0.2 and 0.4 seconds, leaving wait at 0.6. The
    // next contestant is called at 1.1 seconds, after the last star's pop has ended at 0.8.
    float wait = 0;
    for (int i = 1; i <= stars; ++i) {
        engine::Node* star = _voteStars[i - 1].get();
        if (!star) continue;
        star->setVisible(false);
        engine::WeakRef<engine::Node> held(star);
        star->runAction(engine::Sequence::create(
            engine::DelayTime::create(wait), engine::Show::create(), engine::CallFunc::create([held] {
                engine::Node* shown = held.get();
                if (!shown) return;
                Common::sound.play("P010:right");
                ZXUtils::playParticle(kStarParticle, shown, 0, true, true);
            }),
            engine::ScaleTo::create(kStarPopSeconds, kStarPopScale),
            engine::ScaleTo::create(kStarPopSeconds, 1.0f)));
        wait += kStarStepSeconds;
    }
    // Counted at once, although the experience reaches the level later. onExit uses this count to
    // pay the difference, also when there is no bar to fly it into.
    ++_voteCount;
    MPublicUI* bar = getPublicUI();
    if (bar) bar->moveLevelExIn(kLevelExPerVote);
    if (engine::ParticleSystem* particle = getSceneJson()->getSubParticle("vote_particle"))
        particle->resetSystem();
    engine::WeakRef<P009> self(this);
    // Runs on the scene and not on a star, since enableVoting stops the stars' actions and would
    // cancel the call.
    runAction(engine::Sequence::create(engine::DelayTime::create(wait + kNextContestantSeconds),
                                       engine::CallFunc::create([self] {
                                           if (P009* scene = self.get()) scene->moveModel();
                                       })));
    if (bar) {
        ZXButton* skip = bar->getButtonByTag(MPublicUI::UITagSkip);
        // The first vote brings the button in; later votes find it visible and leave it alone.
        if (skip && !skip->isVisible()) bar->setButtonVisible(MPublicUI::UITagSkip, true);
    }
}

void P009::doSkipEvent() {
    if (MPublicUI* bar = getPublicUI()) {
        if (ZXButton* skip = bar->getButtonByTag(MPublicUI::UITagSkip)) {
            // Disabled before it slides out, so it takes no second press on its way. Experience
            // still in flight is settled by onExit.
            skip->setEnabled(false, true);
            MUtils::moveOutTool(skip, kPanelSeconds, engine::Vec2(kSkipSlide, 0));
        }
    }
    finishVoting();
}

// Reached by skip, by the last walk off and by moveModel when there is no model. No data is passed
// on, so the match learns nothing of the votes from here.
void P009::finishVoting() {
    Loading::gotoScene(GameNumberMatch, nullptr);
}
