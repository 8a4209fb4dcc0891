// The welcome scene's start (the title, then the play button popping in) and play.
#include "engine/actions/actions.h"
#include "engine/particles/particle_system.h"
#include "game/m_utils.h"
#include "scenes/contest/p001_welcome/p001_welcome.h"
#include "shell/common.h"
#include "shell/loading.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_button.h"
#include "toolkit/skeleton/zx_skeleton_animation.h"

namespace {

constexpr const char* kPopParticle = "particles/button01.plist";
constexpr const char* kPlayParticle = "particles/playbutton.plist";
constexpr const char* kTitleAnimation = "aniIdle";
constexpr int kWobble = 3;

}  // namespace

// The title and the play button start independently: a layout without the title, or without its
// skeleton, still gets the button after kPlayPopDelay.
void P001::startGame() {
    ZXLayerJson* layout = getSceneJson();
    if (layout && layout->hasSubNode("title")) {
        Common::sound.play("Common:4");
        if (ZXSkeletonAnimation* title = layout->getSubSkeleton("title")) {
            title->playAnimation(kTitleAnimation, false);
            MUtils::runActionVisible(title, true, kTitleShowDelay);
        }
    }
    // The delayed call holds a weak reference, so a scene destroyed during the half second is
    // skipped rather than reached through a dangling pointer.
    engine::WeakRef<P001> self(this);
    runActionDelay(kPlayPopDelay, [self] {
        if (P001* scene = self.get()) scene->popInPlayButton();
    });
}

void P001::popInPlayButton() {
    ZXButton* play = _playButton.get();
    ZXLayerJson* layout = getSceneJson();
    if (!play || !layout) return;
    ZXUtils::playParticle(kPopParticle, layout, kPopParticleZ, true, false,
                          MUtils::getNodePosition(play, layout));

    // The scale goes to 0 before the button is shown, so it does not flash at full size before the
    // pop grows it to 1.
    play->setScale(0);
    play->setVisible(true);
    engine::WeakRef<ZXButton> button(play);
    auto* pop = engine::Sequence::create(
        engine::Spawn::create(engine::EaseBackOut::create(engine::ScaleTo::create(kPlayPopSeconds, 1)),
                              engine::RotateTo::create(kPlayPopSeconds, kPlayPopRotation)),
        engine::CallFunc::create([button] {
            ZXButton* popped = button.get();
            if (!popped) return;
            // Enabled only here, after the spawn has ended, so a tap on the screen cannot start
            // play while the button is still growing.
            popped->setEnabled(true, true);
            popped->setNormalAniType(kWobble);
            ZXUtils::playParticle(kPlayParticle, popped, 0, true, true);
        }));
    pop->setTag(kPlayPopTag);
    play->runAction(pop);
}

void P001::onPlayClick() {
    if (ZXUtils::getPlatformStoreName() != kStoreGooglePlay) Common::showChartBoostOnPlayButton();
    Common::hideHuaweiSignInButton();
    Common::sound.play("Common:3");
    // Disabled before the one-second wait, so a second tap cannot queue another scene switch. The
    // delayed lambda captures nothing and so does not depend on this scene still being there.
    if (_playButton) _playButton->setEnabled(false, true);
    ZXUtils::delayExecute(kPlayLeaveDelay, [](float) { Loading::gotoScene(GameNumberMap, nullptr); });
}
