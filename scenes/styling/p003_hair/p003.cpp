// The hair salon's set-up, start, finish and photo hooks.
#include "scenes/styling/p003_hair/p003.h"

#include "engine/actions/actions.h"
#include "engine/base/ref.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/color_layer.h"
#include "engine/scene/director.h"
#include "game/m_model_manager.h"
#include "game/m_public_ui.h"
#include "game/m_utils.h"
#include "shell/common.h"
#include "shell/design_scale.h"
#include "shell/p_loader.h"
#include "shell/qv_popup_menu.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/layout/zx_layer_json_preload.h"
#include "toolkit/nodes/zx_layer.h"
#include "toolkit/nodes/zx_scroll_layer.h"
#include "toolkit/nodes/zx_sprite.h"
#include "toolkit/skeleton/zx_skeleton_animation.h"

namespace {

// Nothing below refers to this object by name. Its constructor, run during static initialisation,
// receives the game number, the function that builds the scene and the one that preloads its
// layout.
PLoader g_p003Loader(GameNumberHair, P003::createSceneNode, P003::asyncLoadSceneResource);

// A text shorter than the prefix simply compares unequal: "sham" does not start with "shampoo",
// while "shampoo001" does.
bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

P003::~P003() = default;

// The constructor is private, so scenes are made here. The data is stored before init() runs, so
// set-up code can already read it.
engine::Node* P003::createSceneNode(void* data) {
    auto* scene = new P003();
    scene->setSceneData(data);
    return engine::createInitialised(scene, [](P003* made) { return made->init(); });
}

void P003::asyncLoadSceneResource() {
    ZXLayerJsonPreload::getInstance()->asyncPreload(kLayout, nullptr, nullptr);
}

// The layout has to be loaded first, because initModel() and initTools() fetch their nodes from
// it. Both return quietly when it is missing, so only a failure of the base class makes init()
// fail.
bool P003::init() {
    if (!PBase::init()) return false;
    initSceneJson(kLayout);
    initModel();
    initTools();
    startRefreshLock();
    return true;
}

void P003::initPublicUI() {
    PBase::initPublicUI();
    MPublicUI* bar = getPublicUI();
    if (!bar) return;
    bar->setStarVisible(true);
    bar->setGiftVisible(true);
    bar->setButtonVisible(507, false);
    bar->setButtonVisible(509, false);
}

void P003::initModel() {
    ZXLayerJson* layout = getSceneJson();
    if (!layout) return;
    ZXLayerJson* modelLayout = layout->getSubLayerJson("model");
    ZXSkeletonAnimation* skeleton = modelLayout ? modelLayout->getSubSkeleton("model") : nullptr;
    if (modelLayout)
        if (ZXLayer* rect = modelLayout->getSubLayer("modelRect"))
            rect->getProtectedNode()->removeAllChildren();
    ZXSprite* closedEyes = layout->getSubSprite("hairmodel001");
    const std::string skin = MUtils::getModelInfo().skin;
    // The skeleton and the closed-eye picture get the same skin, so the lids match the face they
    // cover. With an empty skin name both keep the look the layout gave them.
    if (!skin.empty()) {
        MModelManager manager;
        manager.setModelAnimation(skeleton);
        manager.setSKin(skin);
        if (closedEyes)
            closedEyes->loadSpriteTexture(MUtils::newImageFilePath(closedEyes->getSpriteFileName(), skin),
                                          false, true);
    }
    _model.setAnimation(skeleton);
    _model.setCloseEye(closedEyes);
    _model.setHood(layout->getSubSprite("hood002"));
    _model.setWashHair(layout->getSubSprite("washhair"));
    _model.setWaterHair(layout->getSubSprite("water"));
    _model.setApron(layout->getSubSprite("apron"));
    // This must follow the setters: the mode reaches only nodes the model already holds, and one
    // handed over later would keep the visibility it had in the layout.
    _model.setDisplayMode(HairModel::DisplayModeWash);
}

// Each tool found in the layout is kept by weak reference, hidden and disabled until its step; a
// missing one is skipped with its wiring. Those pushed into _tools are the nodes the photo hooks
// hide and restore. The wash layer and the perm button are not among them.
void P003::initTools() {
    ZXLayerJson* layout = getSceneJson();
    if (!layout) return;
    engine::Director* director = engine::Director::getInstance();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const engine::Size visible = director->getVisibleSize();

    if (ZXLayer* wash = layout->getSubLayer("wash_layer")) {
        _washLayer = wash;
        wash->setVisible(false);
        wash->setEnabled(false);
        wash->setContentSize(director->getWinSize());
        // Saved after the resize, so the stored properties are those of the window-sized layer.
        wash->saveCurrentProperties();
        wash->setOnTouchAble(
            [this](engine::Node* node, ZXTouchEvent* event) { return onWashTouchAble(node, event); });
        wash->setOnWillMoveTo(
            [this](engine::Node* node, ZXTouchEvent* event) { return onWashWillMoveTo(node, event); });
        wash->setOnTouchEnded(
            [this](engine::Node* node, ZXTouchEvent* event) { onWashTouchEnded(node, event); });
        // A cancelled touch ends like a lifted finger, so an interrupted drag is wound up by the
        // same handler. The shower and the brush are wired the same way.
        wash->setOnTouchCancelled(
            [this](engine::Node* node, ZXTouchEvent* event) { onWashTouchEnded(node, event); });
    }
    if (ZXSprite* bar = layout->getSubSprite("bottom_bar")) {
        _bottomBar = bar;
        _tools.push_back(bar);
        bar->setVisible(false);
        bar->setEnabled(false);
        // The visible origin is a world point, so it is converted into the parent's space before
        // use. The position is saved only afterwards, which makes this corner the bar's resting
        // place.
        if (bar->getParent()) bar->setPosition(bar->getParent()->convertToNodeSpace(origin));
        bar->saveCurrentPosition();
        for (engine::Node* child : bar->getChildren()) {
            if (auto* base = dynamic_cast<ZXSprite*>(child)) base->saveCurrentProperties();
            if (engine::Node* shadow = child->getChildByName("shadow")) {
                // A negative order draws the shadow behind the sprite it belongs to.
                shadow->setLocalZOrder(-1);
                shadow->setVisible(true);
            }
        }
    }
    if (ZXSprite* hand = layout->getSubSprite("hand")) {
        _hand = hand;
        _tools.push_back(hand);
        hand->setVisible(false);
        hand->setEnabled(false);
        hand->setLocalZOrder(9999);
    }
    if (ZXSprite* shower = layout->getSubSprite("shower")) {
        _shower = shower;
        _tools.push_back(shower);
        shower->setVisible(false);
        shower->setEnabled(false);
        // The bounding box of a child is in its parent's space, so it can serve directly as a
        // touch area in the shower's own coordinates.
        if (engine::Node* touch = shower->getChildByName("touch"))
            shower->setCustomizeTouchRect(touch->getBoundingBox(), true);
        engine::Node* placeholder = shower->getChildByName("particle");
        // The cast gives null both when the child is missing and when it is not a particle system.
        // In either case a spray is created on the shower, taking its order and position from the
        // placeholder if there is one.
        auto* spray = dynamic_cast<engine::ParticleSystem*>(placeholder);
        if (!spray) {
            spray = ZXUtils::playParticle(kShowerParticle, shower,
                                          placeholder ? placeholder->getLocalZOrder() : 0, false, false,
                                          placeholder ? placeholder->getPosition() : engine::Vec2());
            if (spray && placeholder) {
                // The spray takes over the name before the placeholder goes, so a lookup of
                // "particle" still finds a node. If no spray could be created, the placeholder
                // stays.
                spray->setName("particle");
                placeholder->removeFromParent();
            }
        }
        if (spray) {
            // The spray must outlive being stopped. With automatic removal on, it would leave the
            // shower once its last particles had died, and _spray would become null.
            spray->setAutoRemoveOnFinish(false);
            spray->stopSystem();
        }
        _spray = spray;
        // The move area is a strip flush with the right edge of the visible screen, 150 narrower
        // than the shower. With a shower 400 wide, an origin of 0 and a visible width of 960, the
        // strip is 250 wide and runs from x = 710 to 960. The shower has to be wider than 150 for
        // the strip to have any width.
        float width = shower->getContentSize().width - 150;
        shower->setMoveAbleRect(
            engine::Rect(origin.x + visible.width - width, origin.y, width, visible.height));
        shower->saveCurrentProperties();
        shower->noClickMoveEffect();
        shower->setOnTouchAble(
            [this](engine::Node* node, ZXTouchEvent* event) { return onShowerTouchAble(node, event); });
        shower->setOnWillMoveTo(
            [this](engine::Node* node, ZXTouchEvent* event) { return onShowerWillMoveTo(node, event); });
        shower->setOnTouchEnded(
            [this](engine::Node* node, ZXTouchEvent* event) { onShowerTouchEnded(node, event); });
        shower->setOnTouchCancelled(
            [this](engine::Node* node, ZXTouchEvent* event) { onShowerTouchEnded(node, event); });
    }
    if (ZXSprite* slide = layout->getSubSprite("slide_bar")) {
        _slideBar = slide;
        _tools.push_back(slide);
        slide->setVisible(false);
        slide->setEnabled(false);
        // The height scale has a floor: 0.7 becomes 0.85, while 1.1 is used as it is.
        slide->setScale(std::max(TO_SCALE_HEIGHT, 0.85f));
        slide->saveCurrentPosition();
        for (engine::Node* child : slide->getChildren()) {
            const std::string& name = child->getName();
            static const std::string kSuffix = "Scroll";
            // Matches names that end in "Scroll" with something before it. For "decoScroll", 10
            // characters, the comparison starts at 4 and succeeds; "Scroll" alone is refused.
            // Testing the length first also keeps the unsigned subtraction from wrapping on short
            // names.
            if (name.size() > kSuffix.size() &&
                name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0)
                initScroll(name);
        }
    }
    if (ZXSprite* perm = layout->getSubSprite("perm002")) {
        _permButton = perm;
        perm->setVisible(false);
        perm->setEnabled(false);
        if (ZXSprite* cap = layout->getSubSprite("perm001")) {
            _permCap = cap;
            // The cap is tied to the button with no offset, so the two are placed together; its
            // starting visibility is still set separately.
            cap->followNode(perm, engine::Vec2(), true, true);
            cap->setVisible(false);
        }
        if (engine::Node* tips = layout->getSubNode("tips")) tips->setVisible(false);
        if (engine::Node* on = layout->getSubNode("permOn")) on->setVisible(false);
        // The perm starts switched off: permOn is hidden, while permOff is shown and takes the
        // click.
        if (ZXSprite* off = layout->getSubSprite("permOff")) {
            off->setVisible(true);
            off->setOnClick([this](engine::Node*, ZXTouchEvent*) { onPermClick(); });
        }
    }
    if (ZXSprite* brush = layout->getSubSprite("hairbrush")) {
        _hairbrush = brush;
        _tools.push_back(brush);
        brush->setVisible(false);
        brush->setEnabled(false);
        brush->noClickMoveEffect();
        brush->saveCurrentProperties();
        brush->setOnTouchAble(
            [this](engine::Node* node, ZXTouchEvent* event) { return onBrushTouchAble(node, event); });
        brush->setOnWillMoveTo(
            [this](engine::Node* node, ZXTouchEvent* event) { return onBrushWillMoveTo(node, event); });
        brush->setOnTouchEnded(
            [this](engine::Node* node, ZXTouchEvent* event) { onBrushTouchEnded(node, event); });
        brush->setOnTouchCancelled(
            [this](engine::Node* node, ZXTouchEvent* event) { onBrushTouchEnded(node, event); });
    }
    for (const char* name : {"permParticle", "hairbrushParticle"}) {
        if (engine::ParticleSystem* system = layout->getSubParticle(name)) {
            // Kept alive while stopped, for the same reason as the shower's spray.
            system->setAutoRemoveOnFinish(false);
            system->stopSystem();
        }
    }
}

void P003::startGame() {
    PBase::startGame();
    if (MPublicUI* bar = getPublicUI()) bar->setVisible(false);
    // The bar and the heroine stay out of sight during the story; startGame2() shows both again.
    _model.setDisplayMode(HairModel::DisplayModeHidden);
    showStory(kStoryLayout, {"npc02,dialog02,P003:welcome001,P003:hair_talk01",
                             "npc01,dialog01,P003:welcome002,P003:hair_talk02"});
}

void P003::startGame2() {
    PBase::startGame2();
    if (MPublicUI* bar = getPublicUI()) bar->setVisible(true);
    _model.setDisplayMode(HairModel::DisplayModeWash);
    if (ZXSprite* bar = _bottomBar.get()) {
        // Only the shampoo bottles are offered at this stage; the bar's other children are hidden
        // until a later step needs them.
        for (engine::Node* child : bar->getChildren())
            child->setVisible(startsWith(child->getName(), "shampoo"));
        // The callback may run after the layer is gone, so it holds a weak reference and checks
        // it. Touches and the phase are switched on together there: getPhase() reports "shampoo"
        // from the moment the wash layer accepts input. Without a bottom bar this block is skipped
        // and the layer stays disabled.
        engine::WeakRef<ZXLayer> wash = _washLayer;
        MUtils::moveInTool(
            bar, _toolDuration, engine::Vec2(0, -500),
            [wash] {
                if (ZXLayer* layer = wash.get()) {
                    layer->setVisible(true);
                    layer->setEnabled(true, true);
                    layer->setUserString("shampoo");
                }
            },
            0, "Common:menu");
    }
    // The sound comes before the delay, so the hint is heard at once and then every ten seconds.
    // It runs on the scene itself, and the tag lets other code find and stop it.
    auto* tip = engine::RepeatForever::create(
        engine::Sequence::create(engine::CallFunc::create([] { Common::sound.play("P003:hair_tip"); }),
                                 engine::DelayTime::create(10)));
    tip->setTag(kTipSoundTag);
    runAction(tip);
}

void P003::doFinishEvent() {
    PBase::doFinishEvent();
    MUtils::s_lastGetLevelEx = 10;
}

// There is no separate phase field: the wash layer's user string is the phase, so changing that
// string changes the step for every caller. Without the layer the answer is empty.
std::string P003::getPhase() const {
    ZXLayer* wash = _washLayer.get();
    return wash ? wash->getUserString() : "";
}

void P003::onSnapshotBefore() {
    PBase::onSnapshotBefore();
    // Cleared first, because the list is matched to _tools by index and a second photo would
    // otherwise append to the old states.
    _toolsVisible.clear();
    for (auto& tool : _tools) {
        engine::Node* node = tool.get();
        // A tool whose node has gone still adds a false, which keeps the later indices in step.
        _toolsVisible.push_back(node && node->isVisible());
        if (node) node->setVisible(false);
    }
    ZXLayerJson* layout = getSceneJson();
    ZXLayerJson* modelLayout = layout ? layout->getSubLayerJson("model") : nullptr;
    for (const char* name : {"deco01", "deco02", "deco03"}) {
        engine::Node* hint = modelLayout ? modelLayout->getSubNode(name) : nullptr;
        // Only plain nodes are hidden. A skeleton found under one of these names stays in the
        // picture.
        if (hint && !dynamic_cast<ZXSkeletonAnimation*>(hint)) hint->setVisible(false);
    }
}

void P003::onSnapshotAfter() {
    PBase::onSnapshotAfter();
    // Both sizes bound the loop, so a tool added since the photo began, which has no recorded
    // state, is left alone.
    for (std::size_t i = 0; i < _tools.size() && i < _toolsVisible.size(); ++i)
        if (engine::Node* node = _tools[i].get()) node->setVisible(_toolsVisible[i]);
    ZXSprite* slide = _slideBar.get();
    // The hints have no recorded state, unlike the tools. Their visibility is worked out from the
    // slide bar's user string, so they come back only while it reads "deco".
    bool decoShown = slide && slide->getUserString() == "deco";
    ZXLayerJson* layout = getSceneJson();
    ZXLayerJson* modelLayout = layout ? layout->getSubLayerJson("model") : nullptr;
    for (const char* name : {"deco01", "deco02", "deco03"}) {
        engine::Node* hint = modelLayout ? modelLayout->getSubNode(name) : nullptr;
        if (hint && !dynamic_cast<ZXSkeletonAnimation*>(hint)) hint->setVisible(decoShown);
    }
}

ZXSprite* P003::barChild(const std::string& name) const {
    ZXSprite* bar = _bottomBar.get();
    return bar ? dynamic_cast<ZXSprite*>(bar->getChildByName(name)) : nullptr;
}

ZXSprite* P003::bottleOf(int number) const {
    // _activeShampoo starts at 0, and for 0 or less no lookup is made and the result is null.
    return number > 0 ? barChild(ZXUtils::stringAddInt("shampoo", number, 3)) : nullptr;
}

void P003::collectStar() {
    collectStarsAndGifts(1, true);
}
