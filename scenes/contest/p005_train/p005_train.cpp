// The training scene's set-up: the playfield, the props manager, the heroine and her drag,
// the lives; the per-frame call of the run's rule and the exit.
#include "scenes/contest/p005_train/p005_train.h"

#include <cstdio>

#include "engine/base/ref.h"
#include "engine/particles/particle_system.h"
#include "engine/render/progress_timer.h"
#include "engine/scene/color_layer.h"
#include "engine/scene/director.h"
#include "game/m_public_ui.h"
#include "game/m_utils.h"
#include "shell/p_loader.h"
#include "shell/qv_popup_menu.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/layout/zx_layer_json_preload.h"
#include "toolkit/nodes/zx_layer.h"
#include "toolkit/nodes/zx_sprite.h"

namespace {

// Ties the training scene's game number to its create and preload functions, then builds and runs
// the scene. The layout comes first, because the later set-up steps look up their nodes in it by
// name, and the props manager must exist before the heroine is given a pointer to it. Once set up,
// each frame passes the heroine and the scene itself, as the hooks, to the frame step, while the
// drag callbacks let her move only with lives left and her layer enabled. Leaving the scene stops
// that shared manager and deletes it.
PLoader g_p005Loader(GameNumberTrain, P005::createSceneNode, P005::asyncLoadSceneResource);

engine::Rect visibleRect() {
    engine::Director* director = engine::Director::getInstance();
    return engine::Rect(director->getVisibleOrigin(), director->getVisibleSize());
}

}  // namespace

engine::Node* P005::createSceneNode(void* data) {
    return create(data);
}

void P005::asyncLoadSceneResource() {
    ZXLayerJsonPreload::getInstance()->asyncPreload(kLayout, nullptr, nullptr);
}

P005* P005::create(void* data) {
    auto* scene = new P005();
    scene->setSceneData(data);
    return engine::createInitialised(scene, [](P005* made) { return made->init(); });
}

P005::~P005() = default;

bool P005::init() {
    if (!PBase::init()) return false;
    initSceneJson(kLayout);
    // Without a layout the scene fails here, so the steps below use getSceneJson() without testing
    // it again.
    if (!getSceneJson()) return false;
    initPublicUI();
    initPropsManager();
    initGirl();
    initLife();
    scheduleUpdate();
    return true;
}

void P005::initPublicUI() {
    PBase::initPublicUI();
    if (MPublicUI* bar = getPublicUI()) bar->setButtonVisible(kPauseButtonTag, false);
}

void P005::initPropsManager() {
    ZXLayerJson* layout = getSceneJson();
    engine::Rect screen = visibleRect();
    engine::Node* background = layout->getSubNode("bg_layer");
    if (background) {
        // With the anchor at the lower left corner, the position set next is that corner, which
        // lands on the visible area's origin.
        background->setAnchorPoint(engine::Vec2());
        background->setPosition(MUtils::getNodeSpace(background, screen.origin));
    }
    // Looks for "Particle_10" down to "Particle_1"; gaps in the numbering are skipped. Grouped
    // particles travel with their emitter, so living ones do not trail behind when it is moved.
    for (int i = 10; i >= 1; --i) {
        std::string name = "Particle_" + std::to_string(i);
        if (!layout->hasSubNode(name)) continue;
        if (engine::ParticleSystem* particles = layout->getSubParticle(name))
            particles->setPositionType(engine::ParticleSystem::PositionType::GROUPED);
    }
    engine::Node* props = layout->getSubNode("props_layer");
    _manager = std::make_unique<MPropsManager>();
    if (props) {
        // Takes the screen's height before the corner is converted, because a new height can move
        // the corner. With an anchor of 0.5, growing from 960 to 1136 lowers it by 88.
        props->setContentSize(engine::Size(props->getContentSize().width, screen.size.height));
        engine::Vec2 origin = props->convertToWorldSpace(engine::Vec2());
        _manager->setVisibleRect(engine::Rect(origin, props->getContentSize()));
    }
    // This is the whole screen, while the visible rectangle above covers just the props layer, in
    // world coordinates. Both nodes passed below may be null, which is why onExit tests them.
    _manager->setManagerRect(screen);
    _manager->setParent(props);
    _manager->setBackGround(background);
}

void P005::initGirl() {
    ZXLayerJson* layout = getSceneJson();
    engine::Rect screen = visibleRect();
    _girlLayer = layout->getSubLayer("girl_layer");
    if (_girlLayer) {
        // From here on the position names the middle of her layer; the drag rectangle below counts
        // on that.
        _girlLayer->setIgnoreAnchorPointForPosition(false);
        _girlLayer->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        // The layout's place is shifted by the visible area's origin in world space, then
        // converted back for the layer.
        engine::Vec2 world =
            _girlLayer->getParent()->convertToWorldSpace(_girlLayer->getPosition()) + screen.origin;
        _girlLayer->setPosition(MUtils::getNodeSpace(_girlLayer, world));
        // Saved after the shift and before hiding, so the saved state holds her final place and a
        // visible layer.
        _girlLayer->saveCurrentProperties();
        _girlLayer->setVisible(false);
        _girlLayer->setEnabled(false, true);

        engine::Size size = _girlLayer->getContentSize();
        _girlLayer->setMoveAble(true);
        // Limits for her middle, inset by half her size so that the whole layer stays on screen.
        // On a 640 x 960 screen at (0, 0), a 100 x 120 layer gets x from 50 to 590 and y from 60
        // to 900.
        _girlLayer->setMoveAbleRect(
            engine::Rect(screen.origin + engine::Vec2(size.width / 2, size.height / 2),
                         engine::Size(screen.size.width - size.width, screen.size.height - size.height)));
        _girlLayer->noClickMoveEffect();
        _girlLayer->setOnTouchAble(
            [this](engine::Node* node, ZXTouchEvent* event) { return onGirlTouchAble(node, event); });
        _girlLayer->setOnWillMoveTo(
            [this](engine::Node* node, ZXTouchEvent* event) { return onGirlWillMoveTo(node, event); });
        _girlLayer->setOnTouchEnded(
            [this](engine::Node* node, ZXTouchEvent* event) { onGirlTouchEnded(node, event); });
    }

    // Only lends the manager: the scene owns it, and onExit clears this pointer before deleting
    // it.
    _girl.setPropsManager(_manager.get());
    _girl.setLife(3);
    _girl.setCoins(0);
    _girl.setSprite(layout->getSubSprite("girl"));
    _girl.setHaloSprite(layout->getSubSprite("halo"));
    _girl.setMonster01(layout->getSubSprite("monster01"));
    _girl.setMonster02(layout->getSubSprite("monster02"));
    _girl.setAreaLayer(layout->getSubLayer("area"));
    _girl.setSmokeLayer(layout->getSubNode("smoke"));
    _girl.setParentJson(layout);
    _girl.setSmokeEnable(false);
    _girl.setHaloEnable(false);
    _girl.setMonsterEnable(false);

    _barLayer = layout->getSubLayer("bar_layer");
    if (_barLayer) {
        _barLayer->setVisible(false);
        // Keeps the layout's place as the one to return to after the bar has been moved.
        _barLayer->setSavedPosition(_barLayer->getPosition());
    }
    _rateBar = MUtils::createProgressBar(layout, "bar_fill", "BT");
    if (_rateBar) _rateBar->setPercentage(0);
    _girl.setRateBar(_rateBar);
    _girl.initRateBar();
}

void P005::initLife() {
    _lifeLayer = getSceneJson()->getSubLayer("life");
    if (!_lifeLayer) return;
    engine::Rect screen = visibleRect();
    _lifeLayer->setIgnoreAnchorPointForPosition(false);
    // The anchor at the top middle hangs the layer from the centre of the visible area's upper
    // edge. The position is saved only after this placing, so the saved one already fits the
    // screen.
    _lifeLayer->setAnchorPoint(engine::Vec2(0.5f, 1));
    _lifeLayer->setPosition(
        MUtils::getNodeSpace(_lifeLayer, engine::Vec2(screen.getMidX(), screen.getMaxY())));
    _lifeLayer->setVisible(false);
    _lifeLayer->setSavedPosition(_lifeLayer->getPosition());
}

engine::Node* P005::getLifeLayer() {
    return _lifeLayer;
}

// Answers whether a touch may start a drag, but also acts: on an enabled layer it stops her
// running actions, which would otherwise move her against the finger, and resumes a paused
// manager.
bool P005::onGirlTouchAble(engine::Node*, ZXTouchEvent*) {
    if (!_girlLayer || !_girlLayer->isEnabled()) return false;
    _girlLayer->stopAllActions();
    if (_manager->isPaused()) _manager->resume();
    return _girl.getLife() > 0;
}

bool P005::onGirlWillMoveTo(engine::Node*, ZXTouchEvent*) {
    // Asked for moves as well as for the first touch, so a drag already under way stops moving her
    // once her lives reach 0 or her layer is disabled.
    return _girlLayer && _girlLayer->isEnabled() && _girl.getLife() > 0;
}

void P005::update(float) {
    // The elapsed time is not passed on: the rule advances by frames.
    MTrainFrameStep::run(_girl, *this);
}

void P005::onExit() {
    PBase::onExit();
    // The manager is already gone when an earlier exit deleted it, and was never made when init
    // stopped early.
    if (!_manager) return;
    // The spawn and scroll steps hold the manager: they go with it.
    _manager->stop();
    if (engine::Node* props = _manager->getParent()) props->unschedule(MPropsManager::kScheduleKey);
    if (engine::Node* background = _manager->getBackGround())
        background->unschedule(MPropsManager::kScheduleKey);
    // Must come before the reset, or the heroine would keep a pointer to a deleted manager.
    _girl.setPropsManager(nullptr);
    _manager.reset();
}
