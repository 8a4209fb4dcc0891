// The colour, pattern and sticker panels, the pen and the eraser, the next button.
#include <algorithm>
#include <cstdio>

#include "engine/actions/actions.h"
#include "engine/events/touch.h"
#include "engine/platform/file_utils.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/director.h"
#include "game/m_drawing.h"
#include "game/m_public_ui.h"
#include "game/m_scroll_layer.h"
#include "game/m_utils.h"
#include "scenes/styling/p008_mask/p008.h"
#include "shell/common.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_button.h"
#include "toolkit/nodes/zx_scroll_item.h"
#include "toolkit/nodes/zx_scroll_layer.h"
#include "toolkit/nodes/zx_sprite.h"
#include "toolkit/nodes/zx_touch_event.h"

namespace {

enum ListKind { kColours, kPatterns, kStickers };

// A null node gives null, so a lookup result can be passed in unchecked and one test covers both a
// missing node and a wrong type.
ZXBase* baseOf(engine::Node* node) {
    return dynamic_cast<ZXBase*>(node);
}

engine::Vec2 centreOf(engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return engine::Vec2(size.width / 2, size.height / 2);
}

// When the lookup returns the file name already in use, the sprite keeps its picture and nothing
// is loaded.
void loadVariant(ZXSprite* sprite, const std::string& suffix) {
    if (!sprite) return;
    std::string file = MUtils::newImageFilePath(sprite->getSpriteFileName(), suffix);
    if (file != sprite->getSpriteFileName()) sprite->loadSpriteTexture(file, false, true);
}

// Gives the way from the tool's position to its working tip. The child's position counts from the
// tool's corner, so the anchor point in the same units is subtracted: a 100 by 200 tool anchored
// in its middle with a tip at (10, 190) gives (-40, 90). Without the child the offset is zero, and
// the tool works at its own position.
engine::Vec2 tipOffset(engine::Node* tool, const std::string& child) {
    engine::Node* tip = tool ? tool->getChildByName(child) : nullptr;
    if (!tip) return engine::Vec2();
    const engine::Size& size = tool->getContentSize();
    engine::Vec2 anchor(size.width * tool->getAnchorPoint().x, size.height * tool->getAnchorPoint().y);
    return tip->getPosition() - anchor;
}

const char* listOf(const std::string& panel) {
    if (panel == "menu01") return "colorScrollView";
    if (panel == "menu02") return "textureScrollView";
    return "decoScrollView";
}

}  // namespace

// The lists must be filled before preloadVariants, which walks their items to learn which pictures
// to load.
void P008::initLists() {
    initList("menu01", "colorScrollView", kColours);
    initList("menu02", "textureScrollView", kPatterns);
    initList("menu03", "decoScrollView", kStickers);
    initSpriteControl();
    preloadVariants();
}

// The base colours, patterns and pen points the list items show on the mask are decoded
// in the background now, not on the frame of the tap that first shows one.
void P008::preloadVariants() {
    std::vector<std::string> files;
    auto variantsOf = [this, &files](ZXSprite* sprite, const char* panel, const char* listName,
                                     bool penPoint) {
        ZXScrollLayer* scroll = list(panel, listName);
        if (!sprite || !scroll) return;
        for (ZXScrollItem* entry : scroll->getItems()) {
            engine::Node* item = entry->getContentNode();
            if (!item) continue;
            // The item's name serves as the file suffix for the mask's own sprites. The pen point
            // has a suffix of its own that also depends on the key, the same one onPatternClick
            // asks for, so the preloaded file is the one shown later.
            std::string suffix = penPoint ? penPattern(_key, item->getName()) : item->getName();
            files.push_back(MUtils::newImageFilePath(sprite->getSpriteFileName(), suffix));
        }
    };
    variantsOf(subSprite("bcolor"), "menu01", "colorScrollView", false);
    variantsOf(subSprite("texture"), "menu02", "textureScrollView", false);
    engine::Node* pen = sub("pen");
    variantsOf(pen ? dynamic_cast<ZXSprite*>(pen->getChildByName("pen_point")) : nullptr, "menu02",
               "textureScrollView", true);
    // And the hint's hand, shown after the first idle seconds.
    files.emplace_back(MUtils::kTipsHandFile);
    // Held by the scene: the cache lets unused pictures go when the switch is over.
    engine::WeakRef<P008> self(this);
    // Loading may finish after the scene has gone, so the callback holds a weak reference and then
    // does nothing. A picture that failed to load is skipped.
    for (const std::string& file : files)
        engine::TextureCache::getInstance().addImageAsync(file, [self](engine::Texture2D* texture) {
            if (P008* scene = self.get(); scene && texture) scene->_preloaded.emplace_back(texture);
        });
}

// Builds one list from numbered pictures, counting from 1 up to kMaxListItems. The three-digit
// number becomes the item's name, such as "007", and the click and drag handlers later use that
// name to find the matching picture.
void P008::initList(const std::string& panel, const std::string& listName, int kind) {
    ZXScrollLayer* scroll = list(panel, listName);
    if (!scroll) return;
    scroll->setScrollFirstLastSpace(0, 10);
    float side = scroll->getContentSize().width;
    // Key 5 takes its colour and pattern thumbnails from the second group, other keys from the
    // first. Stickers have no groups.
    int group = _key == 5 ? 2 : 1;
    for (int i = 1; i <= kMaxListItems; ++i) {
        char file[128];
        char name[8];
        std::snprintf(name, sizeof name, "%03d", i);
        if (kind == kColours)
            std::snprintf(file, sizeof file, kColourThumbs, group, i);
        else if (kind == kPatterns)
            std::snprintf(file, sizeof file, kPatternThumbs, group, i);
        else
            std::snprintf(file, sizeof file, "%s%03d.png", kStickerFolder, i);
        // A missing picture ends the list.
        if (!engine::FileUtils::getInstance().isFileExist(file)) break;
        ZXSprite* sprite = ZXSprite::create(file);
        if (!sprite) break;
        sprite->setName(name);
        sprite->setAnchorPoint(kind == kStickers ? stickerAnchor(name) : engine::Vec2(0.5f, 0.5f));
        sprite->setPosition(side / 2, side / 2);
        const engine::Size& size = sprite->getContentSize();
        // Fits the picture into the square cell with 30 units to spare, keeping its proportions.
        // In a cell of 130, a 200 by 100 picture gets min(0.5, 1) = 0.5. An empty size is left
        // unscaled to avoid a division by zero.
        if (size.width > 0 && size.height > 0)
            sprite->setScale(std::min((side - 30) / size.width, (side - 30) / size.height));
        ZXScrollItem* item = ZXScrollItem::create(sprite, side, side);
        if (!item) break;
        MVScrollLayer::my_addItem(scroll, item);
        // Must come after the scaling and after the item is in the list: the saved scale and
        // position are what the touch handlers return the sprite to.
        sprite->saveCurrentProperties();
        sprite->noClickMoveEffect();
        // The touch has to reach the scroll layer as well, otherwise a drag that starts on an item
        // could not scroll the list.
        sprite->setTouchSwallowsTouches(false);
        sprite->setOnTouchAble([this, scroll](engine::Node* node, ZXTouchEvent* event) {
            if (!MUtils::isScrollTouchEnabel(scroll, event)) return false;
            hideTips();
            // The press effect is taken from the saved scale, not the current one, so quick
            // repeated taps do not shrink the item further and further.
            node->runAction(engine::ScaleTo::create(0.1f, 0.95f * baseOf(node)->getSavedScale()));
            return true;
        });
        // Stickers can be dragged out as well as tapped. Their release handler also restores the
        // scale, so the continue skips the simple release handler below, which would replace it.
        if (kind == kStickers) {
            sprite->setOnWillMoveTo([this](engine::Node* node, ZXTouchEvent* event) {
                return onDecoItemWillMoveTo(node, event);
            });
            sprite->setOnTouchEnded(
                [this](engine::Node* node, ZXTouchEvent* event) { onDecoItemTouchEnded(node, event); });
            sprite->setOnClick([this](engine::Node* node, ZXTouchEvent*) {
                Common::sound.play("Common:click");
                addDecoRandom(node->getName());
            });
            continue;
        }
        sprite->setOnTouchEnded([](engine::Node* node, ZXTouchEvent*) {
            node->runAction(engine::ScaleTo::create(0.1f, baseOf(node)->getSavedScale()));
        });
        if (kind == kColours)
            sprite->setOnClick([this](engine::Node* node, ZXTouchEvent*) { onColourClick(node); });
        else
            sprite->setOnClick([this](engine::Node* node, ZXTouchEvent*) { onPatternClick(node); });
    }
}

// Slides a panel in and keeps it disabled until it has arrived, so it cannot be used on the way.
// The pattern panel also brings the eraser from the left and the pen from the right. An empty
// callback is allowed.
void P008::showPanel(const std::string& panel, std::function<void()> after) {
    engine::Node* node = sub(panel);
    ZXBase* base = baseOf(node);
    if (!base) return;
    base->setEnabled(false, true);
    ZXScrollLayer* scroll = list(panel, listOf(panel));
    if (panel == "menu02" && scroll) scroll->setSelectedItem(0);
    MUtils::moveInTool(
        node, 0.3f, engine::Vec2(kSlide, 0),
        [this, base, panel, after] {
            base->setEnabled(true, true);
            // For the pattern panel the hint waits for the pen's arrival below, because the pen
            // becomes the active tool there.
            if (panel != "menu02") updateTips();
            if (after) after();
        },
        0.5f, "Common:menu");
    if (panel != "menu02") return;
    if (engine::Node* eraser = sub("eraser"))
        MUtils::moveInTool(
            eraser, 0.3f, engine::Vec2(-kSlide, 0), [eraser] { baseOf(eraser)->setEnabled(true, true); },
            0.5f);
    if (engine::Node* pen = sub("pen"))
        MUtils::moveInTool(
            pen, 0.3f, engine::Vec2(kSlide, 0),
            [this, pen] {
                baseOf(pen)->setEnabled(true, true);
                playIdle(pen);
                _activeTool = pen;
                updateTips();
            },
            0.5f);
}

// Called again after colour clicks and effective pen strokes, which is harmless when the button is
// already shown. doNextEvent disables it once it has been used.
void P008::showNextButton() {
    MPublicUI* bar = getPublicUI();
    ZXButton* next = bar ? bar->getButtonByTag(509) : nullptr;
    if (!next) return;
    next->setVisible(true);
    next->setEnabled(true);
}

void P008::onColourClick(engine::Node* item) {
    ZXSprite* colour = subSprite("bcolor");
    if (!colour) return;
    // The item's name picks the variant of the base colour, and the sprite is made visible after
    // its picture has been exchanged, so the previous one does not flash up.
    loadVariant(colour, item->getName());
    colour->setVisible(true);
    if (engine::Node* node = sub("outline02")) node->setVisible(false);
    if (engine::Node* node = sub("outline03")) node->setVisible(false);
    if (ZXScrollLayer* scroll = list("menu01", "colorScrollView")) scroll->setSelectedItem(item->getTag());
    collectStarsAndGifts(1, true);
    Common::sound.play("Common:click");
    Common::sound.play("Common:change");
    MUtils::runActionParticle(colour, "particles/finish02.plist", centreOf(colour), 0);
    showNextButton();
}

// The chosen pattern is kept as the pen's user string. onPenWillMoveTo reads it when a stroke
// begins, so a choice made during a stroke takes effect with the next one.
void P008::onPatternClick(engine::Node* item) {
    engine::Node* pen = sub("pen");
    ZXBase* penBase = baseOf(pen);
    if (!penBase) return;
    penBase->setUserString(item->getName());
    // While the pen is still sliding in it is disabled. Then the pattern is merely stored, with no
    // jump that would disturb the slide, and the arrival callback in showPanel makes the pen
    // active.
    if (penBase->isEnabled()) {
        stopIdle(pen);
        MUtils::runActionJump(pen, 1, 0);
        _activeTool = pen;
    }
    Common::sound.play("Common:click");
    // The pen's point shows the chosen pattern too. Its file suffix comes from penPattern, not
    // directly from the item's name as the stamp's does.
    if (auto* point = dynamic_cast<ZXSprite*>(pen->getChildByName("pen_point")))
        loadVariant(point, penPattern(_key, item->getName()));
    updateTips();
    if (ZXScrollLayer* scroll = list("menu02", "textureScrollView")) scroll->setSelectedItem(item->getTag());
}

bool P008::onPenTouchAble(engine::Node* node, ZXTouchEvent* event) {
    return pickUpTool(node, event, 15);
}

bool P008::onPenWillMoveTo(engine::Node* node, ZXTouchEvent* event) {
    MDrawing* drawing = _textureDrawing.get();
    if (!drawing) return true;
    // The drawing's enabled flag marks a running stroke. The first move finds it off, sets up
    // sound, particles, stamp and brush, and begins the stroke. Later moves go on to the canvas,
    // and onPenTouchEnded turns the flag off, so the next stroke is set up afresh.
    if (!drawing->isEnabled()) {
        drawing->setParticleFile("particles/finger.plist");
        drawing->setSoundFile("P008:paint");
        // The clone takes the chosen pattern's picture before it is handed over as the stamp. All
        // settings are made before doCanvasTouchBegan, so the first dab already uses them.
        ZXSprite* stamp = drawing->getSpriteClone();
        if (stamp) loadVariant(stamp, baseOf(node)->getUserString());
        drawing->setCurSpriteImage(stamp);
        drawing->setCanvasPen(kBrush, tipOffset(node, "pen_point"), 1.5f);
        drawing->setEnabled(true);
        drawing->doCanvasTouchBegan(event->touch);
        return true;
    }
    // Moves that canClick turns down are not drawn, but true is still returned, so the pen itself
    // keeps following the finger. The eraser shares this key.
    if (ZXUtils::canClick("m_textureDrawNode", 50)) drawing->doCanvasTouchMoved(event->touch);
    return true;
}

void P008::onPenTouchEnded(engine::Node* node, ZXTouchEvent* event) {
    MDrawing* drawing = _textureDrawing.get();
    // A touch that never moved has not enabled the drawing, so it earns nothing and has no stroke
    // to end. Whether the stroke counted is asked before it is closed and the drawing disabled.
    if (drawing && drawing->isEnabled()) {
        if (drawing->isEffectiveDrawing()) {
            collectStarsAndGifts(1, true);
            showNextButton();
        }
        drawing->doCanvasTouchEnded(event->touch);
        drawing->setEnabled(false);
    }
    dropTool(node, true);
}

bool P008::onEraserTouchAble(engine::Node* node, ZXTouchEvent* event) {
    // From here on a drag on the mask itself erases. The choice outlasts this touch; picking a
    // pattern makes the pen active again.
    _activeTool = node;
    return pickUpTool(node, event, -30);
}

bool P008::onEraserWillMoveTo(engine::Node* node, ZXTouchEvent* event) {
    MDrawing* drawing = _textureDrawing.get();
    if (!drawing) return true;
    // Prepared once per stroke like the pen, but with no stamp picture and with the brush placed
    // at the eraser's "draw" child.
    if (!drawing->isEnabled()) {
        drawing->eraseMode = true;
        drawing->setParticleFile("particles/makeup_004.plist");
        drawing->setSoundFile("P008:ereaser");
        drawing->setCurSpriteImage(nullptr);
        drawing->setCanvasPen(kBrush, tipOffset(node, "draw"), 2);
        drawing->setEnabled(true);
        drawing->doCanvasTouchBegan(event->touch);
        return true;
    }
    if (ZXUtils::canClick("m_textureDrawNode", 50)) drawing->doCanvasTouchMoved(event->touch);
    return true;
}

void P008::onEraserTouchEnded(engine::Node* node, ZXTouchEvent* event) {
    MDrawing* drawing = _textureDrawing.get();
    // Unlike a pen stroke, erasing brings no stars and does not call up the next button.
    if (drawing && drawing->isEnabled()) {
        drawing->doCanvasTouchEnded(event->touch);
        drawing->setEnabled(false);
    }
    dropTool(node, false);
}

// ---- the touch layer: a drag on the mask itself works with the active tool

void P008::initTouchLayer() {
    ZXLayerJson* layout = getSceneJson();
    ZXBase* deco = baseOf(sub("deco_layer"));
    if (!layout || !deco) return;
    // The touch layer is a clone of the sticker layer, so it starts with that layer's place and
    // size. Its callbacks pass a drag on to the active tool's own handlers.
    ZXBase* copy = deco->cloneToNode(layout, -1, false, false);
    auto* node = dynamic_cast<engine::Node*>(copy);
    if (!node) return;
    node->setName("touchLayer");
    // onLayerTouchEnded sends the layer back to this saved position after a drag.
    copy->saveCurrentPosition();
    copy->setUserRef(nullptr);
    copy->setOnTouchAble(
        [this](engine::Node* layer, ZXTouchEvent* event) { return onLayerTouchAble(layer, event); });
    copy->setOnWillMoveTo(
        [this](engine::Node* layer, ZXTouchEvent* event) { return onLayerWillMoveTo(layer, event); });
    copy->setOnTouchEnded(
        [this](engine::Node* layer, ZXTouchEvent* event) { onLayerTouchEnded(layer, event); });
    _touchLayer = node;
}

bool P008::onLayerTouchAble(engine::Node*, ZXTouchEvent* event) {
    engine::Node* tool = _activeTool.get();
    ZXBase* base = baseOf(tool);
    // Without an enabled active tool the touch is refused. This covers the time while the pen
    // slides in and the sticker step, where doNextEvent has cleared the active tool.
    if (!base || !base->isEnabled() || !event || !event->touch) return false;
    // A touch on a tool is that tool's own.
    engine::Vec2 world = event->touch->getLocation();
    for (const char* name : {"pen", "eraser"}) {
        engine::Node* own = sub(name);
        ZXBase* ownBase = baseOf(own);
        if (ownBase && own->isVisible() && ownBase->getContentRectInWorld().containsPoint(world))
            return false;
    }
    bool taken = tool == sub("pen") ? onPenTouchAble(tool, event) : onEraserTouchAble(tool, event);
    // The tool is remembered for the whole drag. If the active tool changes or is cleared
    // meanwhile, the moves and the release still reach the tool that was picked up.
    if (taken) _layerTool = tool;
    return taken;
}

bool P008::onLayerWillMoveTo(engine::Node*, ZXTouchEvent* event) {
    engine::Node* tool = _layerTool.get();
    if (!tool || !tool->getParent() || !event || !event->touch) return true;
    // The finger is on the mask and not on the tool, so the tool is placed here by hand, in its
    // parent's space. This comes before the move handler, so that drawing starts with the tool at
    // the finger.
    tool->setPosition(tool->getParent()->convertToNodeSpace(event->touch->getLocation()));
    if (tool == sub("pen"))
        onPenWillMoveTo(tool, event);
    else
        onEraserWillMoveTo(tool, event);
    return true;
}

void P008::onLayerTouchEnded(engine::Node* layer, ZXTouchEvent* event) {
    engine::Node* tool = _layerTool.get();
    // Cleared before the end handler runs, so the finished drag leaves no tool behind for the next
    // one.
    _layerTool = nullptr;
    if (tool == sub("pen"))
        onPenTouchEnded(tool, event);
    else if (tool)
        onEraserTouchEnded(tool, event);
    if (ZXBase* base = baseOf(layer)) {
        base->setEnabled(false);
        base->restoreSavedPosition(0.2f, false, true, false, 0, nullptr);
    }
}

// Moves the scene on from colours to patterns to stickers. The current step is read from which
// panel is visible and enabled, not from a counter. During a slide no panel is enabled, so a
// second call cannot skip a step. The sticker panel has no branch here; it ends with
// doFinishEvent.
void P008::doNextEvent(ZXTouchEvent*) {
    MPublicUI* bar = getPublicUI();
    if (ZXButton* next = bar ? bar->getButtonByTag(509) : nullptr) {
        next->setEnabled(false);
        MUtils::moveOutTool(next, 0.3f, engine::Vec2(kSlide, 0));
    }
    hideTips();
    engine::Node* colours = sub("menu01");
    engine::Node* patterns = sub("menu02");
    if (colours && colours->isVisible() && baseOf(colours)->isEnabled()) {
        baseOf(colours)->setEnabled(false, true);
        // The next panel starts from the move-out callback, so the two panels do not cross on the
        // screen.
        MUtils::moveOutTool(colours, 0.3f, engine::Vec2(kSlide, 0), [this] { showPanel("menu02", {}); });
    } else if (patterns && patterns->isVisible() && baseOf(patterns)->isEnabled()) {
        baseOf(patterns)->setEnabled(false, true);
        MUtils::moveOutTool(patterns, 0.3f, engine::Vec2(kSlide, 0), [this] { showPanel("menu03", {}); });
        if (engine::Node* eraser = sub("eraser")) {
            baseOf(eraser)->setEnabled(false, true);
            MUtils::moveOutTool(eraser, 0.3f, engine::Vec2(-kSlide, 0));
        }
        if (engine::Node* pen = sub("pen")) {
            baseOf(pen)->setEnabled(false, true);
            // The idle movement is stopped first, so that it does not work against the slide out.
            stopIdle(pen);
            MUtils::moveOutTool(pen, 0.3f, engine::Vec2(kSlide, 0));
        }
        // With no active tool, onLayerTouchAble refuses touches, so a drag in the sticker step can
        // no longer paint or erase.
        _activeTool = nullptr;
    }
}

// ---- stickers

void P008::initSpriteControl() {
    ZXLayerJson* layout = getSceneJson();
    // A second call leaves the existing control in place and does not add another.
    if (!layout || _control.get()) return;
    MSpriteControl* control = MSpriteControl::create();
    control->setLayerJson("game/json/spriteControl.json");
    control->setZoomMax(1.5f);
    control->setZoomMin(0.3f);
    layout->addChild(control, 1000);
    // Listed here so that onSnapshotBefore hides the control and it does not appear in the saved
    // picture.
    _captureHide.emplace_back(control);
    // The control is placed in the layout's space, which shares the visible area's origin.
    auto* director = engine::Director::getInstance();
    engine::Vec2 origin = director->getVisibleOrigin();
    engine::Size visible = director->getVisibleSize();
    engine::Size size = control->getControlSize();
    float y = origin.y + visible.height / 2 - 100;
    // The order matters: the place in view is saved first, then the control is parked off the left
    // edge and that point becomes its move-out position. With an origin of 0 and a width of 120,
    // it rests at x 70 and waits at x -120.
    control->setPosition(origin.x + size.width / 2 + 10, y);
    control->saveCurrentPosition();
    control->setPosition(origin.x - size.width, y);
    control->setMoveOutPosition(control->getPosition());
    control->setVisible(false);
    control->setEnabled(false, true);
    _control = control;
}

void P008::showSpriteControl(engine::Node* sticker) {
    MSpriteControl* control = _control.get();
    if (!control) return;
    // The control takes hold of the sticker after it has slid in. Either of them may be gone by
    // then, so both are held weakly and checked again.
    engine::WeakRef<MSpriteControl> weakControl(control);
    engine::WeakRef<engine::Node> weakSticker(sticker);
    control->moveIn([weakControl, weakSticker] {
        MSpriteControl* shown = weakControl.get();
        auto* sprite = dynamic_cast<ZXSprite*>(weakSticker.get());
        if (shown && sprite) shown->setControlSptire(sprite);
    });
}

// Serves two phases, told apart by the item's user reference. While it is empty, the drag may
// still be a scroll and false keeps the item in its place. Once a clone is stored there, the item
// follows the finger.
bool P008::onDecoItemWillMoveTo(engine::Node* item, ZXTouchEvent* event) {
    ZXBase* base = baseOf(item);
    ZXScrollLayer* scroll = list("menu03", "decoScrollView");
    engine::Node* parent = item->getParent();
    if (!base || !scroll || !parent || !event || !event->touch) return false;
    engine::Vec2 finger = parent->convertToNodeSpace(event->touch->getLocation());
    // Out of the list: the hidden item stays under the finger and its clone follows it.
    if (base->getUserRef()) {
        event->x = finger.x;
        event->y = finger.y;
        return true;
    }
    // The drag has to be recognised as leaving the list to the left, and the list must not be
    // paused already, which also keeps a second sticker from being pulled out at the same time.
    if (scroll->isScrollPaused() || !event->isDragOutLeft(20, 50, 10)) return false;
    auto* clone = dynamic_cast<engine::Node*>(base->cloneToNode(scroll->getParent(), 1000, false, false));
    if (!clone) return false;
    scroll->pauseScroll();
    // A drag, however short, is no tap any more: no random sticker on release.
    base->setIsClick(false);
    // The clone lives beside the list, so it can be seen outside it. The real item is hidden but
    // keeps receiving the touch and leads the clone.
    baseOf(clone)->followNode(item, engine::Vec2(), true, true);
    base->setUserRef(clone);
    item->setVisible(false);
    item->setPosition(finger);
    // The item has just been put under the finger, so this move is already done; later moves take
    // the branch above.
    return false;
}

// A release ends in one of three ways: an item still visible never left the list and gets its
// scale back, a placed one reappears in the list, and one dropped beside the mask flies home.
void P008::onDecoItemTouchEnded(engine::Node* item, ZXTouchEvent*) {
    ZXBase* base = baseOf(item);
    if (!base) return;
    engine::WeakRef<ZXScrollLayer> scroll(list("menu03", "decoScrollView"));
    engine::WeakRef<engine::Node> clone(dynamic_cast<engine::Node*>(base->getUserRef()));
    // Only a sticker dragged out of the list is dropped where it is; a tap is the click's.
    bool placed = false;
    if (clone.get()) {
        ZXSprite* colour = subSprite("bcolor");
        // The item's world position is converted into the base colour's space, which is what
        // addDecoByPoint expects. A refusal there, for instance when the layer is full, is handled
        // like a drop beside the mask.
        placed = colour &&
                 addDecoByPoint(item->getName(), colour->convertToNodeSpace(MUtils::getWorldPosition(item)));
    }
    if (placed) {
        clone.get()->removeFromParent();
        base->setUserRef(nullptr);
        if (scroll.get()) scroll.get()->resumeScroll();
    }
    if (item->isVisible()) {
        item->runAction(engine::ScaleTo::create(0.1f, base->getSavedScale()));
        return;
    }
    // The sticker now on the mask is a new sprite, so the list item returns to its cell at once
    // and grows from nothing, ready to be used again.
    if (placed) {
        item->setPosition(base->getSavedPosition());
        item->setScale(0);
        item->setVisible(true);
        item->runAction(engine::ScaleTo::create(0.2f, base->getSavedScale()));
        return;
    }
    // Dropped beside the mask: the sticker flies back into the list.
    engine::WeakRef<engine::Node> self(item);
    item->runAction(engine::ScaleTo::create(0.2f, base->getSavedScale()));
    // The hidden item flies and the clone follows it in view. The clone, the paused list and the
    // user reference are therefore kept until the flight is over. The references are weak because
    // the nodes may be gone by then.
    item->runAction(engine::Sequence::create(engine::MoveTo::create(0.2f, base->getSavedPosition()),
                                             engine::CallFunc::create([self, clone, scroll] {
                                                 if (engine::Node* copy = clone.get())
                                                     copy->removeFromParent();
                                                 if (ZXScrollLayer* paused = scroll.get())
                                                     paused->resumeScroll();
                                                 engine::Node* back = self.get();
                                                 if (!back) return;
                                                 baseOf(back)->setUserRef(nullptr);
                                                 back->setVisible(true);
                                             })));
}

// Puts a new sticker on the mask at a point given in the base colour's space. The limit and the
// pixel test come before the sprite is created, so a refused sticker leaves nothing to undo. True
// means that it was added.
bool P008::addDecoByPoint(const std::string& name, const engine::Vec2& point) {
    engine::Node* layer = sub("deco_layer");
    ZXSprite* colour = subSprite("bcolor");
    if (!layer || !colour) return false;
    if (static_cast<int>(layer->getChildren().size()) > kMaxStickers) return false;
    if (!MUtils::isSpriteInSpriteByPixel(point, colour, 5, 5)) return false;
    ZXSprite* sticker = ZXSprite::create(kStickerFolder + name + ".png");
    if (!sticker) return false;
    sticker->setName(name);
    // Starts invisible because the FadeIn below brings it up.
    sticker->setOpacity(0);
    sticker->setAnchorPoint(stickerAnchor(name));
    // The layer and the base colour each have their own space, so the point goes through world
    // space from one to the other.
    sticker->setPosition(layer->convertToNodeSpace(colour->convertToWorldSpace(point)));
    layer->addChild(sticker);
    sticker->noClickMoveEffect();
    sticker->setOnTouchAble([](engine::Node* node, ZXTouchEvent* event) {
        auto* sprite = static_cast<ZXSprite*>(node);
        engine::Vec2 world = event->touch->getLocation();
        // A touch counts on the sticker's own pixels or within 40 units of its position, which
        // keeps small or thin stickers easy to grab.
        if (!MUtils::isTouchInPixel(sprite, world) && MUtils::getWorldPosition(node).distance(world) > 40)
            return false;
        // The touched sticker is raised by using the number of children as its order: with 5
        // children it gets 5, above those still at the default of 0.
        node->setLocalZOrder(static_cast<int>(node->getParent()->getChildren().size()));
        return true;
    });
    sticker->setOnMoveEnded(
        [this](engine::Node* node, ZXTouchEvent* event) { onMoveItemMoveEnded(node, event); });
    sticker->runAction(engine::Spawn::create(
        engine::FadeIn::create(0.1f),
        engine::Sequence::create(engine::RotateTo::create(0.1f, -5), engine::RotateTo::create(0.1f, 0),
                                 engine::RotateTo::create(0.1f, 5), engine::RotateTo::create(0.1f, 0))));
    MUtils::runActionParticle(sticker, "particles/maskdeco.plist", centreOf(sticker), 0);
    Common::sound.play("Common:deco");
    showSpriteControl(sticker);
    collectStarsAndGifts(1, true);
    MPublicUI* bar = getPublicUI();
    // The finish button comes with a placed sticker, so a mask without stickers does not offer it
    // from here.
    if (ZXButton* finish = bar ? bar->getButtonByTag(507) : nullptr) {
        finish->setVisible(true);
        finish->setEnabled(true);
    }
    return true;
}

// A tapped sticker goes to a random spot. Points are drawn over the colour's whole rectangle, and
// those that miss the painted shape are thrown away.
bool P008::addDecoRandom(const std::string& name) {
    ZXSprite* colour = subSprite("bcolor");
    if (!colour) return false;
    const engine::Size& size = colour->getContentSize();
    if (size.width < 1 || size.height < 1) return false;
    // Bounded: a base colour without opaque pixels must not hold the frame forever.
    for (int draw = 0; draw < kRandomSpotDraws; ++draw) {
        engine::Vec2 point(static_cast<float>(ZXUtils::randomInt(static_cast<long>(size.width))),
                           static_cast<float>(ZXUtils::randomInt(static_cast<long>(size.height))));
        // The first point that hits decides the result. If addDecoByPoint then refuses, because
        // the layer is full or the picture is missing, no further points are tried.
        if (MUtils::isSpriteInSpriteByPixel(point, colour, 5, 5)) return addDecoByPoint(name, point);
    }
    return false;
}

void P008::onMoveItemMoveEnded(engine::Node* node, ZXTouchEvent* event) {
    ZXSprite* colour = subSprite("bcolor");
    // The finger's place decides, not the sticker's centre. Without a base colour the sticker
    // counts as dropped off the mask.
    engine::Vec2 point = colour ? colour->convertToNodeSpace(event->touch->getLocation()) : engine::Vec2();
    if (colour && MUtils::isSpriteInSpriteByPixel(point, colour, 5, 5)) {
        // The wobble is built around the current rotation and ends on it, so a sticker the player
        // has turned keeps its angle: at 30 degrees it swings to 25, 30, 35 and back to 30.
        float r = node->getRotation();
        node->runAction(engine::Sequence::create(
            engine::RotateTo::create(0.1f, r - 5), engine::RotateTo::create(0.1f, r),
            engine::RotateTo::create(0.1f, r + 5), engine::RotateTo::create(0.1f, r)));
        Common::sound.play("Common:deco");
        showSpriteControl(node);
        return;
    }
    // The control is sent away before the sticker falls, as it would otherwise stay in view for a
    // sticker that is leaving the mask.
    if (MSpriteControl* control = _control.get()) control->moveOut();
    MUtils::runActionFalling(node);
    Common::sound.play("Common:drop");
}
