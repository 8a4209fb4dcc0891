// Fly-ins of candies and experience, and the level-up dialog.
#include <memory>

#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/particles/particle_system.h"
#include "engine/render/progress_timer.h"
#include "engine/render/sprite.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/text/label.h"
#include "game/m_public_ui.h"
#include "game/m_utils.h"
#include "shell/common.h"
#include "shell/qv_modal_dialog.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"

namespace {

constexpr const char* kTag = "MPublicUI";
constexpr const char* kCandyParticle = "particles/change001.plist";
constexpr const char* kLevelParticle = "particles/giftbox.plist";
constexpr const char* kLevelIcon = "button/level.png";
constexpr int kFlyZ = 1000;
constexpr float kLevelUpSeconds = 2;

float randomIn(int low, int high) {
    return static_cast<float>(low + ZXUtils::randomInt(high - low));
}

engine::Vec2 windowCentre() {
    engine::Size window = engine::Director::getInstance()->getWinSize();
    return engine::Vec2(window.width / 2, window.height / 2);
}

}  // namespace

engine::Node* MPublicUI::makeIcon(const std::string& file) {
    if (engine::Sprite* icon = engine::Sprite::create(file)) return icon;
    // The fly-in still runs (and calls back) without its picture.
    engine::log(engine::LogPriority::Warn, kTag, "fly-in: no picture %s, flying an empty node", file.c_str());
    return engine::Node::create();
}

// Picks which candies of the count get an icon, so large rewards do not fly one by one. Up to 9,
// each number is taken. Above that, steps of count / 5 are used until the end is near, then single
// steps: 20 gives 1, 5, 9, 13, 17, 18, 19, 20. The last entry is the count itself, which
// moveRewardIn needs to recognise its last icon.
std::vector<int> MPublicUI::rewardIcons(int count) {
    std::vector<int> icons;
    int step = count / 5;
    for (int e = 1; e <= count;) {
        icons.push_back(e);
        // A long step is taken only while e + step stays below count, so it can never jump past
        // the count.
        e += (count > 9 && e < count - step) ? step : 1;
    }
    return icons;
}

// Flies icons of the given kind from near the window's centre to target, a point in this node's
// space. The callback runs once, when the last icon lands, provided the bar still exists then.
void MPublicUI::moveRewardIn(int kind, int count, const engine::Vec2& target,
                             std::function<void()> callback) {
    // The noted reward is cleared before anything else, also for a count of zero, so it is not
    // left to be shown a second time.
    MUtils::s_lastGetRewardId = 0;
    MUtils::s_lastGetRewardNum = 0;
    if (count <= 0) {
        // Nothing flies; a caller waiting for the fly-in goes on at once.
        if (callback) callback();
        return;
    }
    std::string file = ZXUtils::stringAddInt("game/ui/icon/map/jewel", kind, 3) + ".png";
    engine::Vec2 start = convertToNodeSpace(windowCentre() + engine::Vec2(0, 50));
    engine::WeakRef<MPublicUI> self(this);
    for (int e : rewardIcons(count)) {
        engine::Node* icon = makeIcon(file);
        addChild(icon, kFlyZ);
        // The offset adds up from icon to icon, so the starting points wander instead of being
        // scattered round one fixed spot.
        start = start + engine::Vec2(randomIn(-50, 50), randomIn(-50, 50));
        icon->setPosition(start);
        icon->setScale(0);
        icon->setOpacity(255);
        icon->setVisible(false);
        engine::BezierConfig path{start + engine::Vec2(randomIn(50, 100), randomIn(-50, 50)),
                                  target + engine::Vec2(randomIn(-100, 100), randomIn(-50, 50)), target};
        bool last = e == count;
        // The lambda runs up to about two seconds later, so it holds the bar weakly; with the bar
        // gone, neither the particles nor the callback follow.
        auto arrived = [self, target, last, callback] {
            MPublicUI* bar = self.get();
            if (!bar) return;
            // Icons landing close together share one effect, looked up among the bar's children by
            // its file name. A new one starts only when none is active.
            auto* particles = dynamic_cast<engine::ParticleSystem*>(bar->getChildByName(kCandyParticle));
            if (!particles || !particles->isActive())
                particles = ZXUtils::playParticle(kCandyParticle, bar, kFlyZ, true, false, target, 1, 20);
            if (last) {
                if (particles) particles->stopSystem();
                if (callback) callback();
            }
        };
        // The delays spread the icons over one second: with a count of 20, icon 5 waits 0.25
        // seconds and icon 20 a full second. The last icon has the longest delay and the same
        // flight time as the others, so it also lands last.
        icon->runAction(engine::Sequence::create(
            engine::DelayTime::create(static_cast<float>(e) / static_cast<float>(count)),
            engine::Show::create(), engine::EaseBackOut::create(engine::ScaleTo::create(0.3f, 1)),
            engine::CallFunc::create([] { Common::sound.play("Common:gem_move"); }),
            engine::BezierTo::create(0.5f, path), engine::CallFunc::create(arrived),
            engine::Spawn::create(engine::FadeOut::create(0.2f), engine::ScaleTo::create(0.2f, 0)),
            engine::RemoveSelf::create()));
    }
}

// Flies three level icons to the level badge, however large levelEx is, and adds the experience
// when the third one lands. The callback then runs at once, or after the level-up dialog when a
// level was gained.
void MPublicUI::moveLevelExIn(int levelEx, std::function<void()> callback) {
    MUtils::s_lastGetLevelEx = 0;
    engine::Node* badge = _levelBadge.get();
    engine::Vec2 start = convertToNodeSpace(windowCentre());
    // The badge lies under another parent, so its position is carried over through world space.
    // Without a badge the icons come down round the window's centre.
    engine::Vec2 target =
        badge && badge->getParent()
            ? convertToNodeSpace(badge->getParent()->convertToWorldSpace(badge->getPosition()))
            : start;
    engine::WeakRef<MPublicUI> self(this);
    for (int i = 1; i <= 3; ++i) {
        engine::Node* icon = makeIcon(kLevelIcon);
        addChild(icon, kFlyZ);
        start = start + engine::Vec2(randomIn(-50, 50), randomIn(-50, 50));
        icon->setPosition(start);
        icon->setScale(0);
        icon->setVisible(false);
        engine::BezierConfig path{start + engine::Vec2(randomIn(50, 100), randomIn(-50, 50)),
                                  target + engine::Vec2(randomIn(-100, 100), randomIn(-50, 50)), target};
        bool last = i == 3;
        auto arrived = [self, target, last, levelEx, callback] {
            MPublicUI* bar = self.get();
            if (!bar) return;
            auto* particles = dynamic_cast<engine::ParticleSystem*>(bar->getChildByName(kLevelParticle));
            if (!particles || !particles->isActive())
                particles = ZXUtils::playParticle(kLevelParticle, bar, kFlyZ, true, false, target);
            if (!last) return;
            if (particles) particles->stopSystem();
            // Added before the percentage and s_isLevelUp are read, so the ring and the choice
            // below show the state after the gain.
            MUtils::addLevelEx(levelEx);
            bar->setLevelPercent(static_cast<int>(MUtils::getLevelPer()), MUtils::s_isLevelUp);
            // The callback takes exactly one way: called here without a level-up, or handed to
            // showLevelUp, which calls it when the dialog closes.
            if (!MUtils::s_isLevelUp) {
                if (callback) callback();
                return;
            }
            bar->showLevelUp(callback);
            // This comes right after the dialog is opened and does not wait for it to close. The
            // hook is optional.
            if (s_onNewAchievements) s_onNewAchievements(MUtils::getNewAchieveStr(MUtils::getLevel()));
        };
        icon->runAction(engine::Sequence::create(
            engine::DelayTime::create(static_cast<float>(i) * 0.2f), engine::Show::create(),
            engine::EaseBackOut::create(engine::ScaleTo::create(0.3f, 1)),
            engine::CallFunc::create([] { Common::sound.play("Common:gem_move"); }),
            engine::BezierTo::create(0.5f, path), engine::CallFunc::create(arrived),
            engine::Spawn::create(engine::FadeOut::create(0.2f), engine::ScaleTo::create(0.3f, 0)),
            engine::RemoveSelf::create()));
    }
}

// Shows the new level in a modal dialog that closes itself after kLevelUpSeconds; the callback
// waits for the close.
void MPublicUI::showLevelUp(std::function<void()> callback) {
    ZXLayerJson* layout = ZXLayerJson::create(s_levelUpLayout);
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // The dialog needs both a layout and a running scene; when either is missing it stays null and
    // the branch below lets the caller go on.
    QVModalDialog* dialog = layout && scene ? QVModalDialog::create(layout, true) : nullptr;
    if (!dialog) {
        // Without its dialog the level-up must not hold the caller up.
        if (callback) callback();
        return;
    }
    // The anchor only counts for the position once it is no longer ignored; with the anchor in the
    // middle, the layout stands centred in the window.
    layout->setIgnoreAnchorPointForPosition(false);
    layout->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    layout->setPosition(windowCentre());
    if (engine::Label* level = layout->getSubLabel("level"))
        level->setString(MUtils::getMessageByKey("msg:level") + std::to_string(MUtils::getLevel()));
    scene->addChild(dialog);
    engine::WeakRef<QVModalDialog> weak(dialog);
    // The countdown starts when the dialog has been shown, so its opening animation does not use
    // up the display time. Both handlers are set before show so that neither event is missed.
    dialog->setOnDialogShown([layout](QVModalDialog* shown) {
        layout->playAllAnimation(true, true);
        engine::WeakRef<QVModalDialog> self(shown);
        shown->runAction(engine::Sequence::create(engine::DelayTime::create(kLevelUpSeconds),
                                                  engine::CallFunc::create([self] {
                                                      // The dialog may have gone before the delay ends, so
                                                      // it is reached through a weak reference.
                                                      if (QVModalDialog* open = self.get()) open->close(-1);
                                                  })));
    });
    dialog->setOnDialogClose([callback](QVModalDialog*) {
        if (callback) callback();
    });
    dialog->show(QVModalDialogAnimationTypeScale);
}
