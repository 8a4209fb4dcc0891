// The map's set-up: registration, creation, the public bar and the town with its rooms.
#include "scenes/contest/p015_map/p015_map.h"

#include <algorithm>

#include "engine/actions/actions.h"
#include "engine/base/ref.h"
#include "engine/base/state_reset.h"
#include "engine/particles/particle_system.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/settings_store.h"
#include "engine/render/progress_timer.h"
#include "engine/render/sprite.h"
#include "engine/scene/color_layer.h"
#include "engine/scene/director.h"
#include "engine/scene/layer.h"
#include "game/m_public_ui.h"
#include "game/m_utils.h"
#include "scenes/contest/p015_map/p015_map_internal.h"
#include "shell/design_scale.h"
#include "shell/p_loader.h"
#include "shell/qv_popup_menu.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/layout/zx_layer_json_preload.h"
#include "toolkit/nodes/zx_button.h"
#include "toolkit/nodes/zx_scroll_layer.h"
#include "toolkit/nodes/zx_sprite.h"
#include "toolkit/skeleton/zx_skeleton_animation.h"

// These statics outlive the scene object, so they carry the map's state from one visit to the
// next. Their starting values must match those in resetState.
bool P015::s_isFirstRun = true;
std::string P015::s_achieveStr;
std::string P015::s_invitationStr = "000";
bool P015::s_showHandTip = true;
bool P015::s_isFirstLetter = true;

namespace {

PLoader g_p015Loader(GameNumberMap, P015::createSceneNode, P015::asyncLoadSceneResource);
// The comma expression registers the reset during static initialisation and then yields true; the
// constant exists only to give that call a place to run.
const bool kResetRegistered = (engine::addStateReset("P015", [] { P015::resetState(); }), true);

constexpr float kMixSeconds = 0.3f;
constexpr int kPosterZ = 10;
constexpr int kParticleZ = 100;

// Nodes that are not particle systems, and null, fall through the cast untouched, so callers can
// pass any child without checking it.
void makeRelative(engine::Node* node) {
    if (auto* particles = dynamic_cast<engine::ParticleSystem*>(node))
        particles->setPositionType(engine::ParticleSystem::PositionType::RELATIVE);
}

// A particle kept in the town: moves with it, survives its end, idle until restarted.
void keepStopped(engine::Node* node) {
    auto* particles = dynamic_cast<engine::ParticleSystem*>(node);
    if (!particles) return;
    makeRelative(particles);
    // A system that removed itself when finished would leave nothing to restart later, so this is
    // turned off before stopping it.
    particles->setAutoRemoveOnFinish(false);
    particles->stopSystem();
}

// Visits parents before their children and leaves out the starting node. The visitor must not add
// or remove children, because the loop is walking the live child list.
template <typename Visit>
void forEachDescendant(engine::Node* node, const Visit& visit) {
    for (engine::Node* child : node->getChildren()) {
        visit(child);
        forEachDescendant(child, visit);
    }
}

// The search goes depth first: a match deep inside the first child wins over a match among its
// later siblings. The prefix must stand at the very start of the name. Null means no match.
engine::Node* firstDescendantNamed(engine::Node* node, const std::string& prefix) {
    for (engine::Node* child : node->getChildren()) {
        if (child->getName().rfind(prefix, 0) == 0) return child;
        if (engine::Node* found = firstDescendantNamed(child, prefix)) return found;
    }
    return nullptr;
}

}  // namespace

void P015::resetState() {
    (void)kResetRegistered;
    s_isFirstRun = true;
    s_achieveStr.clear();
    s_invitationStr = "000";
    s_showHandTip = true;
    s_isFirstLetter = true;
}

P015::P015() = default;
P015::~P015() = default;

engine::Node* P015::createSceneNode(void* parameter) {
    return create(parameter);
}

void P015::asyncLoadSceneResource() {
    ZXLayerJsonPreload::getInstance()->asyncPreload(kLayout, nullptr, nullptr);
}

P015* P015::create(void* parameter) {
    auto* scene = new P015();
    // The scene data is set before init runs, so init can already use it. The lambda is written
    // inside a member function because init is protected and the helper could not call it
    // directly.
    scene->setSceneData(parameter);
    return engine::createInitialised(scene, [](P015* made) { return made->init(); });
}

// Replaces the former list instead of adding to it. Ids "3" and "12" give "3,12,", with a comma
// after the last one too; an empty list leaves an empty string.
void P015::setNewAchieveStr(const std::vector<std::string>& ids) {
    s_achieveStr.clear();
    for (const std::string& id : ids)
        s_achieveStr += id + ",";
}

bool P015::init() {
    if (!PBase::init()) return false;
    _mainTipPending = true;
    // Both values must be at least 1: a reward id of 5 with a count of 0 leaves nothing pending.
    // The flags are taken once here, so later changes to the statics do not alter this visit's
    // chain.
    _rewardPending = MUtils::s_lastGetRewardId >= 1 && MUtils::s_lastGetRewardNum >= 1;
    _levelExPending = MUtils::s_lastGetLevelEx >= 1;
    // The current value is passed in as the one to leave out. At first it is "000", which lies
    // outside "001" to "004", so the first draw has all four open.
    s_invitationStr = MUtils::randomStrExcept(4, s_invitationStr, 1);
    initSceneJson(kLayout);
    // This check must come before initAllRooms, which uses the layout without testing it.
    if (!getSceneJson()) {
        P015_LOG("%s %s", "the map cannot be built without", kLayout);
        return false;
    }
    initAllRooms();
    engine::WeakRef<P015> self(this);
    // The hook is static and outlives the scene, hence the weak reference: once the map is gone a
    // call does nothing. Each new map overwrites the hook with its own.
    MPublicUI::s_onNewAchievements = [self](const std::vector<std::string>& ids) {
        if (self) setNewAchieveStr(ids);
    };
    return true;
}

void P015::initPublicUI() {
    PBase::initPublicUI();
    // The base class call above has to come first, as the bar is fetched only after it. Without a
    // bar the three button references stay null.
    MPublicUI* bar = getPublicUI();
    if (!bar) return;
    bar->setStarVisible(true);
    _fansButton = bar->getButtonByTag(MPublicUI::UITagFans);
    _phoneButton = bar->getButtonByTag(MPublicUI::UITagPhone);
    _letterButton = bar->getButtonByTag(MPublicUI::UITagLetter);
    for (ZXButton* button : {_fansButton.get(), _phoneButton.get(), _letterButton.get()})
        if (button) button->saveCurrentPosition();
    if (_letterButton) _letterButton->setVisible(false);
    // The bar starts disabled, like the scroll and the album button; setMapEnabled is what
    // switches all three together.
    bar->setEnabled(false, true);
}

void P015::initAllRooms() {
    ZXLayerJson* layout = getSceneJson();
    auto* scroll = layout->getSubScrollLayer("scroll");
    engine::Node* town = layout->getSubNode("layer");
    // Leaving here does not fail init: the scene still opens, with null town references that
    // setMapEnabled tolerates.
    if (!scroll || !town) {
        P015_LOG("%s", "the map layout has no \"scroll\" or \"layer\"");
        return;
    }
    _scroll = scroll;
    _town = town;
    town->setScale(TO_SCALE_HEIGHT);
    // The content size ignores the node's scale, so the scroll length needs the same factor as the
    // town: a width of 4000 at scale 1.5 scrolls over 6000. Otherwise the far end would be
    // unreachable or leave a gap.
    scroll->setScrollContentLength(town->getContentSize().width * TO_SCALE_HEIGHT);
    scroll->setLimitScroll(true, 0, 0);
    scroll->setFirstPageLoaded(true);
    scroll->setEnabled(false);
    // The first visit of a run opens at the last page; later visits return to the remembered
    // position. Clearing the flag here makes the choice hold for the next scene object as well.
    if (s_isFirstRun) {
        s_isFirstRun = false;
        scroll->setPosition(scroll->getLastPagePosition());
    } else {
        scroll->setPosition(g_lastMapPosX, 0);
    }

    // Only layers count as rooms; other children of the town are decoration and get no touch
    // handlers.
    for (engine::Node* child : town->getChildren())
        if (auto* room = dynamic_cast<ZXLayer*>(child)) initRoom(room);
    initAchievementButton();
    if (engine::Node* bg = layout->getSubNode("bg001"))
        for (engine::Node* child : bg->getChildren())
            makeRelative(child);
}

void P015::initRoom(ZXLayer* room) {
    // A room without a building gives null here and skips the animation but still becomes
    // tappable. The mixes cover both directions, so a click animation blends in and back out over
    // 0.3 seconds.
    if (auto* building = dynamic_cast<ZXSkeletonAnimation*>(firstDescendantNamed(room, "building"))) {
        building->setAnimationMix("aniIdle", "aniClick", kMixSeconds);
        building->setAnimationMix("aniClick", "aniIdle", kMixSeconds);
        building->playAnimation("aniIdle", true);
    }
    if (room->hasProtectedNode()) room->getProtectedNode()->removeAllChildren();
    room->noClickMoveEffect();
    // Touches go on to the scroll underneath, so the town can be dragged from a point on a room.
    room->setTouchSwallowsTouches(false);
    engine::WeakRef<P015> self(this);
    room->setOnTouchAble([self](engine::Node* node, ZXTouchEvent* event) {
        P015* scene = self.get();
        return scene && scene->onRoomTouchAble(node, event);
    });
    room->setOnClick([self](engine::Node* node, ZXTouchEvent* event) {
        if (P015* scene = self.get()) scene->onRoomClick(node, event);
    });

    // Special set-up is chosen by the last three characters: "room012" has 7, so the comparison
    // starts at index 4 and finds "012". The length test comes first because size() - 3 would wrap
    // around for a shorter name.
    const std::string& name = room->getName();
    auto endsWith = [&name](const char* tail) {
        return name.size() >= 3 && name.compare(name.size() - 3, 3, tail) == 0;
    };
    if (endsWith("002")) initStudioRoom(room);
    if (endsWith("007")) initPartyRoom(room);
    if (endsWith("012")) keepStopped(room->getChildByName("rewardParticle"));
}

void P015::initStudioRoom(engine::Node* room) {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    // The two posters are independent: a missing frame, file or picture skips only that one.
    for (int i = 1; i <= 2; ++i) {
        auto* frame =
            dynamic_cast<engine::Sprite*>(room->getChildByName(ZXUtils::stringAddInt("poster", i, 3)));
        if (!frame) continue;
        forEachDescendant(frame, [](engine::Node* node) {
            if (node->getName().rfind("Particle", 0) == 0) makeRelative(node);
        });
        std::string file =
            ZXUtils::createFileName(ZXUtils::getTemporaryFolderPath() + "poster", i, 2, ".png");
        if (!files.isFileExist(file)) continue;
        engine::Sprite* poster = engine::Sprite::create(file);
        if (!poster) continue;
        engine::Size frameSize = frame->getContentSize();
        engine::Size picture = poster->getContentSize();
        // An empty picture would make the scale below divide by zero.
        if (picture.width <= 0 || picture.height <= 0) continue;
        // The larger ratio makes the poster cover its frame. A 400 by 400 picture in a 200 by 300
        // frame has ratios 0.5 and 0.75; 0.75 gives 300 by 300, while 0.5 would leave a strip of
        // 100 uncovered.
        poster->setScale(std::max(frameSize.width / picture.width, frameSize.height / picture.height));
        poster->setPosition(frameSize.width / 2, frameSize.height / 2);
        frame->addChild(poster, kPosterZ);
    }
    keepStopped(room->getChildByName("studioParticle_1"));
    keepStopped(room->getChildByName("studioParticle_2"));
}

void P015::initPartyRoom(engine::Node* room) {
    engine::Node* progress = room->getChildByName("starprogress");
    if (!progress) return;
    progress->setVisible(true);
    engine::Node* bar = progress->getChildByName("bar003");
    // The bar may already be a progress timer, which is used as it is; a plain sprite is turned
    // into one. If it is neither, only the percentage is skipped.
    auto* timer = dynamic_cast<engine::ProgressTimer*>(bar);
    if (!timer)
        if (auto* sprite = dynamic_cast<engine::Sprite*>(bar))
            timer = MUtils::createProgressBar(sprite, "LR");
    MPublicUI* ui = getPublicUI();
    int percent = ui ? ui->getStarPercent() : 0;
    if (timer) timer->setPercentage(static_cast<float>(percent));
    // The particles belong to a full bar only; at 99 percent, or without a public bar, the method
    // ends here.
    if (percent < 100) return;
    const char* file = "particles/prombar.plist";
    // The file path doubles as the child's name, so a repeated call finds the earlier system and
    // restarts it instead of stacking a second one.
    auto* particles = dynamic_cast<engine::ParticleSystem*>(progress->getChildByName(file));
    if (!particles) {
        particles = engine::ParticleSystem::create(file);
        if (!particles) return;
        particles->setName(file);
        engine::Size size = progress->getContentSize();
        particles->setPosition(size.width / 2, size.height / 2);
        progress->addChild(particles, kParticleZ);
    }
    makeRelative(particles);
    particles->setAutoRemoveOnFinish(false);
    particles->resetSystem();
}

void P015::initAchievementButton() {
    ZXLayerJson* layout = getSceneJson();
    ZXButton* button = MUtils::getButtonFromJson(layout, "achievement");
    if (!button) return;
    // The button is about to move from the layout to the bottom layer, so the visible origin is
    // added to its position: (100, 80) with an origin of (0, 40) becomes (100, 120).
    engine::Vec2 onScreen = button->getPosition() + engine::Director::getInstance()->getVisibleOrigin();
    // Removing the button from its parent can drop the last reference to it; this one keeps it
    // alive until the bottom layer holds it.
    engine::RefPtr<ZXButton> keep(button);
    button->removeFromParent();
    button->setPosition(onScreen);
    getBottomLayer()->addChild(button);
    // Saved only now, so that the remembered position is the one in the bottom layer.
    button->saveCurrentPosition();
    button->noClickMoveEffect();
    button->setClickAniType(2);
    _achievementButton = button;

    engine::Size size = button->getContentSize();
    if (engine::Sprite* tips = engine::Sprite::create("game/ui/button/achievement_s.png")) {
        tips->setName("tips");
        // The badge is placed by fractions of the button's size, near its top right corner: a 200
        // by 100 button puts it at (168, 96). It breathes even while hidden.
        tips->setPosition(size.width * 0.84f, size.height * 0.96f);
        tips->setVisible(false);
        button->addChild(tips, 1);
        MUtils::runActionBreathing(tips, 1.0f, 0.8f);
    }
    if (engine::Sprite* pen = engine::Sprite::create("game/ui/button/achievement001.png")) {
        pen->setName("pen");
        pen->setPosition(105, 73);
        button->addChild(pen, 1);
        // One round takes 1.5 seconds. The targets are absolute, so after the first move the pen
        // swings between (108, 71) and (108, 67) and does not return to its starting point.
        pen->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::Spawn::create(engine::MoveTo::create(0.75f, engine::Vec2(108, 71)),
                                  engine::ScaleTo::create(0.75f, 1.04f)),
            engine::Spawn::create(engine::MoveTo::create(0.75f, engine::Vec2(108, 67)),
                                  engine::ScaleTo::create(0.75f, 1.0f)))));
    }
    engine::WeakRef<P015> self(this);
    button->setOnClick([self](engine::Node*, ZXTouchEvent*) {
        P015* scene = self.get();
        if (!scene) return;
        ZXButton* album = scene->getAchievementButton();
        album->setEnabled(false);
        album->setVisible(false);
        engine::SettingsStore& store = engine::SettingsStore::getInstance();
        // A key that was never stored reads as true, so a new player counts as a first run. The
        // value is read before it is cleared below, because showAchievement still needs it.
        bool firstRun = store.getBoolForKey(kAchieveTipsKey, true);
        if (firstRun) {
            // The mask and the hand are looked up as siblings of the button, so whatever adds them
            // must use the same parent.
            if (engine::Node* parent = album->getParent()) {
                if (engine::Node* mask = parent->getChildByName("tipsMask")) mask->removeFromParent();
                if (engine::Node* hand = parent->getChildByName("tipsHand")) hand->removeFromParent();
            }
            store.setBoolForKey(kAchieveTipsKey, false);
            store.flush();
        }
        scene->showAchievement(firstRun);
    });
    button->setEnabled(false);
}

void P015::setMapEnabled(bool enabled) {
    // Each part is tested on its own, because the layout may lack it or it may already be gone;
    // the others are still switched.
    if (ZXScrollLayer* scroll = _scroll.get()) scroll->setEnabled(enabled);
    if (MPublicUI* bar = getPublicUI()) bar->setEnabled(enabled, true);
    if (ZXButton* button = _achievementButton.get()) button->setEnabled(enabled);
}
