// The decorating set-up, the tools with their pick-up and drop, the hints, and the first
// two steps: the laser cuts along the outline, the arm carries the scraps into the can.
#include <cmath>
#include <cstdio>

#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/events/touch.h"
#include "engine/render/render_texture.h"
#include "engine/scene/director.h"
#include "game/m_drawing.h"
#include "game/m_utils.h"
#include "scenes/styling/p008_mask/p008.h"
#include "shell/common.h"
#include "shell/design_scale.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/drawing/zx_canvas.h"
#include "toolkit/drawing/zx_pen.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_layer.h"
#include "toolkit/nodes/zx_sprite.h"
#include "toolkit/nodes/zx_touch_event.h"

namespace {

constexpr const char* kLogTag = "P008";

// Pads to the width used in the picture names: 5 becomes "005", and initMask builds suffixes such
// as "005_002" from it.
std::string threeDigits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%03d", value);
    return text;
}

// Swaps the sprite's picture for the one newImageFilePath derives from its current file and the
// suffix. An unchanged path loads nothing, and a null sprite is accepted so that callers can pass
// a lookup result directly.
void loadVariant(ZXSprite* sprite, const std::string& suffix) {
    if (!sprite) return;
    std::string file = MUtils::newImageFilePath(sprite->getSpriteFileName(), suffix);
    if (file != sprite->getSpriteFileName()) sprite->loadSpriteTexture(file, false, true);
}

ZXBase* baseOf(engine::Node* node) {
    return dynamic_cast<ZXBase*>(node);
}

// The centre in the node's own space, so it has to be converted before it is compared with
// anything outside the node. The node must not be null.
engine::Vec2 centreOf(engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return engine::Vec2(size.width / 2, size.height / 2);
}

// A child's position relative to the tool's anchor point, the pen offset of a stroke.
engine::Vec2 tipOffset(engine::Node* tool, const std::string& child) {
    // A tool of 100 x 200 with its anchor at (0.5, 0.5) and the child at (10, 180) gives (10, 180)
    // - (50, 100) = (-40, 80). A missing tool or child gives no offset.
    engine::Node* tip = tool ? tool->getChildByName(child) : nullptr;
    if (!tip) return engine::Vec2();
    const engine::Size& size = tool->getContentSize();
    engine::Vec2 anchor(size.width * tool->getAnchorPoint().x, size.height * tool->getAnchorPoint().y);
    return tip->getPosition() - anchor;
}

// The first stamp and compositing a drawing surface ever does make the software renderer
// build its drawing states, which held the laser's first move for well over 100 ms. One
// stamp, cleared again, and one compositing of the empty canvas (which leaves the painting
// as it is) during the set-up, behind the loading overlay, pay that there.
void warmUpSurface(MDrawing* drawing) {
    ZXCanvas* canvas = drawing->getCanvas();
    if (!canvas) return;
    drawing->setCurSpriteImage(drawing->getSpriteClone());
    drawing->setCanvasPen(P008::kBrush, engine::Vec2(), 1);
    const engine::Size& size = canvas->getContentSize();
    canvas->beginDraw();
    canvas->drawPoint(engine::Vec2(size.width / 2, size.height / 2));
    canvas->endDraw();
    // Wiped before the compositing below, so the trial stamp does not end up in the painting.
    canvas->clear(0, 0, 0, 0);
    drawing->compositeTick();
    // Disabled, the end takes nothing more into the painting; it drops the stamp and the pen.
    drawing->doCanvasTouchEnded(nullptr);
}

}  // namespace

// The pictures of the chosen type are loaded first, because the drawing surfaces and the outline
// points are then made from those sprites. With surfaces built earlier, the laser would be
// following the layout's default shape.
void P008::initMask() {
    std::string k = threeDigits(_key);
    loadVariant(subSprite("outline02"), k + "_002");
    loadVariant(subSprite("outline01"), k + "_001");
    loadVariant(subSprite("outline03"), k + "_003");
    loadVariant(subSprite("bcolor"), k + "_001");
    loadVariant(subSprite("texture"), k + "_001");
    // Kept hidden: its picture file is what the outline drawing takes below.
    if (engine::Node* node = sub("outline01")) node->setVisible(false);
    if (engine::Node* node = sub("bcolor")) node->setVisible(false);

    ZXSprite* outline = subSprite("outline02");
    ZXSprite* outlineImage = subSprite("outline01");
    if (outline) {
        if (MDrawing* drawing = MDrawing::createWithSprite(outline)) {
            drawing->initRender("outline", outlineImage ? outlineImage->getSpriteFileName() : "", false);
            drawing->mergeOnTouchEnd = false;
            // One step above its sprite, so the strokes lie directly over the outline.
            getSceneJson()->addChild(drawing, outline->getLocalZOrder() + 1);
            // Being disabled between strokes is also a signal: onLaserWillMoveTo takes it to mean
            // that a new stroke has to begin.
            drawing->setEnabled(false, true);
            drawing->setParticleFile("particles/letter.plist");
            warmUpSurface(drawing);
            _outlineDrawing = drawing;
        }
        // The remaining work of the cut, in the outline's own space. The laser erases the points
        // it passes, and onLaserTouchEnded compares the number left with kCutDonePoints.
        _outlinePoints = MUtils::getSpritePixelPoints(outline);
    }
    if (ZXSprite* texture = subSprite("texture")) {
        if (MDrawing* drawing = MDrawing::createWithSprite(texture)) {
            drawing->initRender("texture", "", false);
            drawing->mergeOnTouchEnd = true;
            getSceneJson()->addChild(drawing, texture->getLocalZOrder() + 1);
            drawing->setEnabled(false, true);
            warmUpSurface(drawing);
            _textureDrawing = drawing;
        }
    }
    if (engine::Node* node = sub("materials001")) node->setVisible(false);
    // The children of this node are the scraps that the arm removes one by one.
    if (engine::Node* node = sub("materials002")) node->setVisible(true);
}

void P008::prepareTool(engine::Node* node) {
    ZXBase* base = baseOf(node);
    if (!base) return;
    // The shift comes before the save, so the saved position, to which each drop and idle movement
    // returns, already includes it. With a visible origin of (0, 40), a tool laid out at (500,
    // 100) has its home at (500, 140).
    node->setPosition(node->getPosition() + engine::Director::getInstance()->getVisibleOrigin());
    base->saveCurrentProperties();
    // A tool waits hidden and disabled until its step slides it in. The visibility matters beyond
    // looks, since showTipsEffect works out the current step from it.
    node->setVisible(false);
    base->setEnabled(false, true);
    base->noClickMoveEffect();
}

void P008::initTools() {
    // Runs before the rest of the set-up, as the drops, the idle movement and the panels below
    // build on the saved properties.
    for (const char* name : {"laser", "arm", "can", "pen", "eraser", "menu01", "menu02", "menu03"})
        prepareTool(sub(name));
    if (ZXBase* laser = baseOf(sub("laser"))) {
        // The last argument is the turn in degrees while the tool is held, added to its saved
        // rotation.
        laser->setOnTouchAble(
            [this](engine::Node* node, ZXTouchEvent* event) { return pickUpTool(node, event, 45); });
        laser->setOnWillMoveTo(
            [this](engine::Node* node, ZXTouchEvent* event) { return onLaserWillMoveTo(node, event); });
        laser->setOnTouchEnded(
            [this](engine::Node* node, ZXTouchEvent* event) { onLaserTouchEnded(node, event); });
    }
    if (ZXBase* arm = baseOf(sub("arm"))) {
        // The visibility of "waste" doubles as the arm's state: shown means that it carries a
        // scrap, hidden that the grip is empty.
        if (engine::Node* waste = sub("arm")->getChildByName("waste")) waste->setVisible(false);
        arm->setOnTouchAble(
            [this](engine::Node* node, ZXTouchEvent* event) { return pickUpTool(node, event, -15); });
        arm->setOnWillMoveTo(
            [this](engine::Node* node, ZXTouchEvent* event) { return onArmWillMoveTo(node, event); });
        arm->setOnTouchEnded(
            [this](engine::Node* node, ZXTouchEvent* event) { onArmTouchEnded(node, event); });
    }
    if (ZXBase* pen = baseOf(sub("pen"))) {
        // The user string and the point's picture start on the first pattern. Type 5 shows it as
        // "006", in line with penPattern.
        pen->setUserString("001");
        if (auto* point = dynamic_cast<ZXSprite*>(sub("pen")->getChildByName("pen_point")))
            loadVariant(point, _key == 5 ? "006" : "001");
        pen->setOnTouchAble(
            [this](engine::Node* node, ZXTouchEvent* event) { return onPenTouchAble(node, event); });
        pen->setOnWillMoveTo(
            [this](engine::Node* node, ZXTouchEvent* event) { return onPenWillMoveTo(node, event); });
        pen->setOnTouchEnded(
            [this](engine::Node* node, ZXTouchEvent* event) { onPenTouchEnded(node, event); });
    }
    if (ZXBase* eraser = baseOf(sub("eraser"))) {
        eraser->setOnTouchAble(
            [this](engine::Node* node, ZXTouchEvent* event) { return onEraserTouchAble(node, event); });
        eraser->setOnWillMoveTo(
            [this](engine::Node* node, ZXTouchEvent* event) { return onEraserWillMoveTo(node, event); });
        eraser->setOnTouchEnded(
            [this](engine::Node* node, ZXTouchEvent* event) { onEraserTouchEnded(node, event); });
    }
    for (const char* name : {"menu01", "menu02", "menu03"}) {
        engine::Node* panel = sub(name);
        if (!panel) continue;
        // The panels follow the screen height but do not shrink below 85 percent: 0.7 becomes
        // 0.85, while 1.1 stays 1.1.
        float scale = std::max(TO_SCALE_HEIGHT, 0.85f);
        panel->setScale(panel->getScale() * scale);
        if (ZXBase* base = baseOf(panel)) {
            base->setClickAble(true);
            // prepareTool saved the scale before this change, so it is saved again; otherwise a
            // later restore would bring the unscaled panel back.
            base->saveCurrentScale();
        }
        _captureHide.emplace_back(panel);
    }
    initTouchLayer();
    initLists();
}

// The shared start of a drag: ends hints and idle movement, brings the tool under the finger,
// turns it and lifts it above its neighbours. It returns false, before anything has changed, if
// the node is not a toolkit node or has no parent.
bool P008::pickUpTool(engine::Node* tool, ZXTouchEvent* event, float turn) {
    ZXBase* base = baseOf(tool);
    if (!base || !tool->getParent()) return false;
    // Hints and idle movement end first, because both put back saved values and would undo the
    // turn and the position set below.
    hideTips();
    stopIdle(tool);
    engine::Vec2 point = tool->getParent()->convertToNodeSpace(event->touch->getLocation());
    base->runActionMoveTo(0.1f, point);
    // Rotation and order are computed from the saved values, not the current ones, so repeated
    // pick-ups do not add up.
    tool->setRotation(base->getSavedRotation() + turn);
    tool->setLocalZOrder(base->getSavedZOrder() + 100);
    return true;
}

// Sends the tool home over 0.2 seconds. `idle` decides whether it starts bobbing there, and
// `after` runs last, once position and order are restored, which lets callers chain the next step
// on it.
void P008::dropTool(engine::Node* tool, bool idle, std::function<void()> after) {
    ZXBase* base = baseOf(tool);
    if (!base) return;
    // Also ends the short glide from the pick-up, which would otherwise pull against the way home
    // after a quick tap.
    tool->stopAllActions();
    base->setEnabled(false);
    tool->runAction(engine::RotateTo::create(0.2f, base->getSavedRotation()));
    base->restoreSavedPosition(0.2f, false, true, false, 0, [this, tool, base, idle, after] {
        // Restored on arrival, so the tool stays above the other nodes while it flies back.
        base->restoreSavedZOrder();
        if (idle) playIdle(tool);
        if (after) after();
    });
}

// Bobs the tool 10 points up and 2 percent larger, then back, in a cycle of 1.5 seconds. The
// targets are absolute values taken from the saved home and scale, so the movement does not drift
// however long it repeats.
void P008::playIdle(engine::Node* tool) {
    ZXBase* base = baseOf(tool);
    if (!base || !tool) return;
    stopIdle(tool);
    engine::Vec2 home = base->getSavedPosition();
    float scale = base->getSavedScale();
    auto* up = engine::Spawn::create(engine::MoveTo::create(0.75f, home + engine::Vec2(0, 10)),
                                     engine::ScaleTo::create(0.75f, scale * 1.02f));
    auto* down =
        engine::Spawn::create(engine::MoveTo::create(0.75f, home), engine::ScaleTo::create(0.75f, scale));
    auto* idle = engine::RepeatForever::create(engine::Sequence::create(up, down));
    idle->setTag(kToolIdleTag);
    tool->runAction(idle);
}

void P008::stopIdle(engine::Node* tool) {
    ZXBase* base = baseOf(tool);
    // Without a running idle movement the tool is left alone. A tool that is being held therefore
    // does not jump home when this is called.
    if (!base || !tool->getActionByTag(kToolIdleTag)) return;
    tool->stopActionByTag(kToolIdleTag);
    tool->setScale(base->getSavedScale());
    tool->setPosition(base->getSavedPosition());
}

// ---- hints

void P008::updateTips() {
    // The old timer is removed first, so repeated calls do not leave two of them counting.
    unschedule(kTipsKey);
    schedule(
        [this](float dt) {
            _idleTime += dt;
            if (_idleTime < kHintSeconds) return;
            // The timer ends as it fires. The hint then stays until hideTips, and a further one
            // needs a new call of updateTips.
            stopTips();
            showTipsEffect();
        },
        kTipsKey);
}

void P008::stopTips() {
    unschedule(kTipsKey);
    _idleTime = 0;
}

// Ends both the waiting and a hint already on show. It does not start the timer again; that is
// left to the step that follows.
void P008::hideTips() {
    stopTips();
    hideTipsEffect();
}

void P008::showTipsEffect() {
    ZXLayerJson* layout = getSceneJson();
    if (!layout) return;
    // The hand is created at the first hint and reused afterwards. The layout owns it, and the
    // weak reference becomes null if it is gone.
    if (!_hand.get()) {
        engine::Sprite* hand = ZXSprite::create(MUtils::kTipsHandFile);
        if (!hand) return;
        hand->setVisible(false);
        hand->setAnchorPoint(engine::Vec2(0.58f, 0.2f));
        hand->setRotation(160);
        layout->addChild(hand, 9999);
        _hand = hand;
        _captureHide.emplace_back(hand);
    }
    engine::Sprite* hand = _hand.get();
    // The node's centre goes through world space into the layout, the hand's parent, so nodes
    // nested at different depths give comparable points.
    auto inLayout = [layout](engine::Node* node, const engine::Vec2& offset) {
        return layout->convertToNodeSpace(node->convertToWorldSpace(centreOf(node))) + offset;
    };
    if (_key == -1) {
        // The first and the fourth type never get the hint.
        int index = MUtils::randomIntExcept(static_cast<int>(_types.size()), 0, 3);
        // A negative index counts as no candidate, and a type may be gone by now; in both cases no
        // hint is shown.
        engine::Node* type = index >= 0 ? _types[index].get() : nullptr;
        if (!type) return;
        engine::Rect box = baseOf(type) ? baseOf(type)->getContentRectInWorld() : type->getBoundingBox();
        engine::Vec2 bottom = layout->convertToNodeSpace(engine::Vec2(box.getMidX(), box.getMinY()));
        hand->stopAllActions();
        hand->setPosition(bottom + engine::Vec2(20, 30));
        hand->setVisible(true);
        MUtils::runActionBreathing(hand, 1, 0.9f);
        // Remembered so that hideTipsEffect knows which type to quieten.
        _tipsIndex = index;
        return;
    }
    engine::Node* laser = sub("laser");
    engine::Node* arm = sub("arm");
    engine::Node* can = sub("can");
    engine::Node* outline = sub("outline02");
    engine::Node* pen = sub("pen");
    engine::Node* colours = sub("menu01");
    engine::Node* stickers = sub("menu03");
    engine::Node* tool = nullptr;
    engine::Vec2 from, to;
    bool found = false;
    // The checks follow the order of the work and a later match overrides an earlier one. If the
    // pen and the stickers are both visible, the hand points at the stickers and no tool pulses.
    if (laser && laser->isVisible()) {
        tool = laser;
        from = to = inLayout(laser, engine::Vec2());
        found = true;
    }
    if (arm && arm->isVisible() && outline) {
        tool = arm;
        from = inLayout(arm, engine::Vec2());
        engine::Node* waste = arm->getChildByName("waste");
        // A loaded arm is shown the way to the can, an empty one the way to the scraps around the
        // outline.
        to = waste && waste->isVisible() && can ? inLayout(can, engine::Vec2(0, 50))
                                                : inLayout(outline, engine::Vec2(100, -50));
        found = true;
    }
    if (colours && colours->isVisible()) {
        // Panels do not pulse, so a tool found by an earlier check is dropped. Equal points make
        // the hand stay in one place.
        tool = nullptr;
        from = to = inLayout(colours, engine::Vec2(-50, 0));
        found = true;
    }
    if (pen && pen->isVisible() && outline) {
        tool = pen;
        from = inLayout(pen, engine::Vec2());
        to = inLayout(outline, engine::Vec2(20, -30));
        found = true;
    }
    if (stickers && stickers->isVisible()) {
        tool = nullptr;
        from = to = inLayout(stickers, engine::Vec2());
        found = true;
    }
    if (!found) return;
    if (tool) {
        // The idle movement and the pulses both set the scale, so one has to end before the other
        // begins.
        stopIdle(tool);
        ZXBase* base = baseOf(tool);
        float scale = base ? base->getSavedScale() : tool->getScale();
        std::vector<engine::FiniteTimeAction*> steps;
        for (float factor : {1.2f, 1.0f, 1.15f, 1.0f, 1.1f, 1.0f})
            steps.push_back(engine::ScaleTo::create(0.1f, factor * scale));
        // One round is 0.6 seconds of pulses and 4 seconds of idle movement. The idle action runs
        // beside this one under its own tag, so ending the hint means stopping both, as
        // hideTipsEffect does.
        steps.push_back(engine::CallFunc::create([this, tool] { playIdle(tool); }));
        steps.push_back(engine::DelayTime::create(4));
        steps.push_back(engine::CallFunc::create([this, tool] { stopIdle(tool); }));
        auto* hint = engine::RepeatForever::create(engine::Sequence::create(steps));
        hint->setTag(kToolHintTag);
        tool->runAction(hint);
    }
    playTipsAction(from, to);
}

void P008::playTipsAction(const engine::Vec2& from, const engine::Vec2& to) {
    engine::Sprite* hand = _hand.get();
    if (!hand) return;
    hand->stopAllActions();
    hand->setPosition(from);
    hand->setVisible(false);
    // The hand moves at 500 points a second: from (0, 0) to (300, 400) is 500 points, thus one
    // second. The lower limit keeps the duration above zero when both points are equal.
    float seconds = std::max(0.1f, from.distance(to) / 500);
    // Hidden before it is put back, so the return to the start is not seen. The hand makes the
    // trip twice, then pauses for 4 seconds.
    auto* once = engine::Sequence::create(engine::Show::create(), engine::MoveTo::create(seconds, to),
                                          engine::Hide::create(), engine::Place::create(from));
    hand->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::Repeat::create(once, 2), engine::DelayTime::create(4))));
}

void P008::hideTipsEffect() {
    if (_key == -1) {
        if (_tipsIndex > 0 && _tipsIndex < static_cast<int>(_types.size()))
            if (engine::Node* type = _types[_tipsIndex].get()) type->stopAllActions();
    } else {
        for (const char* name : {"laser", "arm", "pen"}) {
            engine::Node* tool = sub(name);
            ZXBase* base = baseOf(tool);
            // Only a tool with a running hint is reset; one that merely idles goes on undisturbed.
            if (!base || !tool->getActionByTag(kToolHintTag)) continue;
            // The hint stops before the idle movement, because its sequence contains the call that
            // starts the idle movement again.
            tool->stopActionByTag(kToolHintTag);
            stopIdle(tool);
            tool->setScale(base->getSavedScale());
            tool->setRotation(base->getSavedRotation());
        }
    }
    if (engine::Sprite* hand = _hand.get()) {
        // Hidden rather than removed, since the next hint uses the same hand.
        hand->stopAllActions();
        hand->setVisible(false);
    }
}

// ---- laser

bool P008::onLaserWillMoveTo(engine::Node* node, ZXTouchEvent* event) {
    MDrawing* drawing = _outlineDrawing.get();
    ZXSprite* outline = subSprite("outline02");
    if (!drawing || !outline) return true;
    // Off and disabled together mean that this is the first move since the laser was picked up. It
    // sets the stamp and the pen and begins the stroke; erasing outline points starts with the
    // next move.
    if (!drawing->isDrawingOn() && !drawing->isEnabled()) {
        ZXSprite* stamp = drawing->getSpriteClone();
        if (stamp) loadVariant(stamp, "002");
        drawing->setCurSpriteImage(stamp);
        // The offset lets the stroke come out at the laser's tip and not under the finger that
        // holds the tool.
        drawing->setCanvasPen(kBrush, tipOffset(node, "laser_point"), 1);
        drawing->setEnabled(true);
        drawing->doCanvasTouchBegan(event->touch);
        return true;
    }
    engine::Node* tip = node->getChildByName("laser_point");
    engine::Vec2 world = tip ? node->convertToWorldSpace(tip->getPosition()) : event->touch->getLocation();
    // Converted to the outline's space, in which the points were collected.
    engine::Vec2 p = outline->convertToNodeSpace(world);
    ZXPen* pen = drawing->getCanvas() ? drawing->getCanvas()->getPen() : nullptr;
    // Half the pen's texture, so a point counts as cut when the stroke covers it: a texture of 64
    // reaches 32. Without a pen the reach is 16.
    float reach = pen ? pen->getPenTextureSize() / 2.0f : 16;
    for (auto it = _outlinePoints.begin(); it != _outlinePoints.end();) {
        if (it->distance(p) < reach) {
            // erase returns the iterator of the following point, which is why the step forward is
            // in the other branch alone.
            it = _outlinePoints.erase(it);
            // One move can erase many points, so the sound starts again only after it has ended.
            if (!Common::sound.isPlaying("P008:laser")) Common::sound.play("P008:laser");
        } else {
            ++it;
        }
    }
    // canClick may hold the drawing back on some moves, but the points above are erased on each
    // one, so the progress of the cut does not depend on it.
    if (ZXUtils::canClick("m_outlineDrawNode", 50)) drawing->doCanvasTouchMoved(event->touch);
    return true;
}

void P008::onLaserTouchEnded(engine::Node* node, ZXTouchEvent* event) {
    MDrawing* drawing = _outlineDrawing.get();
    // A tap without a move began no stroke; the laser then just returns home.
    if (drawing && drawing->isEnabled()) {
        drawing->doCanvasTouchEnded(event->touch);
        drawing->setEnabled(false);
        Common::sound.stop("P008:laser");
        engine::log(engine::LogPriority::Debug, kLogTag, "m_outlinePoints.size() = [%d]",
                    static_cast<int>(_outlinePoints.size()));
        // Erased points stay erased between strokes, so the cut can be made in several goes: with
        // 51 points left it continues, with 50 it is done. The flag keeps the star and the effects
        // from coming a second time.
        if (!_cutDone && static_cast<int>(_outlinePoints.size()) <= kCutDonePoints) {
            _cutDone = true;
            if (engine::RenderTexture* render = drawing->getRender()) {
                // Beginning with a clear and ending at once empties the surface. The laser's
                // strokes vanish and the outline sprite below takes their place.
                render->beginWithClear(0, 0, 0, 0);
                render->end();
            }
            if (ZXSprite* outline = subSprite("outline02")) {
                loadVariant(outline, threeDigits(_key) + "_002");
                outline->setVisible(true);
                MUtils::runActionParticle(outline, "particles/finish02.plist", centreOf(outline), 0);
            }
            collectStarsAndGifts(1, false);
            Common::sound.play("Common:change");
        }
    }
    bool done = _cutDone;
    // The steps are chained by callbacks: the laser flies home, slides out, and then the arm
    // slides in, takes touches and starts the hint timer. An unfinished cut stops after the first
    // of these and leaves the laser idling.
    dropTool(node, !done, [this, node, done] {
        if (!done) return;
        if (ZXBase* base = baseOf(node)) base->setEnabled(false);
        stopIdle(node);
        MUtils::moveOutTool(
            node, 0.3f, engine::Vec2(kSlide, 0),
            [this] {
                engine::Node* arm = sub("arm");
                if (!arm) return;
                // The arm cannot be grabbed until it has arrived and is enabled below.
                if (ZXBase* base = baseOf(arm)) base->setEnabled(false, true);
                MUtils::moveInTool(
                    arm, 0.3f, engine::Vec2(kSlide, 0),
                    [this, arm] {
                        if (ZXBase* base = baseOf(arm)) base->setEnabled(true, true);
                        playIdle(arm);
                        updateTips();
                    },
                    0.5f);
            },
            0.5f);
    });
}

// ---- arm

bool P008::onArmWillMoveTo(engine::Node* node, ZXTouchEvent*) {
    engine::Node* waste = node->getChildByName("waste");
    engine::Node* scraps = sub("materials002");
    engine::Node* can = sub("can");
    // A layout without the grip cannot carry anything: the arm only moves.
    if (!waste || !scraps) return true;
    // An empty grip looks for a scrap, and a loaded one looks for the can further down, so the arm
    // carries one scrap at a time.
    if (!waste->isVisible()) {
        // The hidden "waste" child marks where the grip is. Its position goes through world space
        // into the space of the scraps.
        engine::Vec2 grip = scraps->convertToNodeSpace(node->convertToWorldSpace(waste->getPosition()));
        for (engine::Node* scrap : scraps->getChildren()) {
            engine::Rect box = scrap->getBoundingBox();
            // Measured to the middle of the scrap's box: at a distance of 49 it is taken, at 50 it
            // is not.
            if (engine::Vec2(box.getMidX(), box.getMidY()).distance(grip) >= kArmReach) continue;
            waste->setVisible(true);
            Common::sound.play("P008:arm");
            // This changes the list being looped over, so the break below must follow before the
            // loop takes another step.
            scrap->removeFromParent();
            // The first scrap picked up brings the can in. It is enabled on arrival, and until
            // then the check further down lets nothing be dropped into it.
            if (can && !can->isVisible()) {
                if (ZXBase* base = baseOf(can)) base->setEnabled(false, true);
                MUtils::moveInTool(can, 0.3f, engine::Vec2(-kSlide, 0), [can] {
                    if (ZXBase* base = baseOf(can)) base->setEnabled(true, true);
                });
            }
            break;
        }
        return true;
    }
    ZXBase* canBase = baseOf(can);
    engine::Node* area = can ? can->getChildByName("can_area") : nullptr;
    if (!area || !canBase || !canBase->isEnabled()) return true;
    engine::Vec2 drop = can->convertToNodeSpace(node->convertToWorldSpace(waste->getPosition()));
    // Tested in the can's own space, where the box of "can_area" is measured. Outside it the arm
    // keeps its scrap.
    if (!area->getBoundingBox().containsPoint(drop)) return true;
    // Empties the arm at once, so the next move looks for a scrap again and the same one is not
    // counted twice.
    waste->setVisible(false);
    if (ZXBase* wasteBase = baseOf(waste)) {
        // The falling piece is a copy placed in the can, because the original belongs to the arm
        // and is shown again for the next scrap.
        if (ZXBase* copy = wasteBase->cloneToNode(can, area->getLocalZOrder(), false, false)) {
            auto* copyNode = dynamic_cast<engine::Node*>(copy);
            copyNode->setVisible(true);
            copyNode->setRotation(0);
            MUtils::runActionFalling(copyNode);
        }
    }
    MUtils::runActionQScale(can, 1.1f, false);
    collectStarsAndGifts(1, true);
    Common::sound.play("Common:done");
    MUtils::runActionParticle(can, "particles/trash.plist", centreOf(can), 100);
    return true;
}

void P008::onArmTouchEnded(engine::Node* node, ZXTouchEvent*) {
    engine::Node* waste = node->getChildByName("waste");
    engine::Node* scraps = sub("materials002");
    bool loaded = waste && waste->isVisible();
    // Both conditions are needed, since a scrap leaves the list when it is picked up. If the
    // finger lifts with the last one still in the grip, the list is empty but the step is not
    // over: the arm flies home loaded.
    bool done = !loaded && (!scraps || scraps->getChildren().empty());
    if (done) {
        if (engine::Node* outline = sub("outline02"))
            MUtils::runActionParticle(outline, "particles/finish02.plist", centreOf(outline), 0);
        Common::sound.play("Common:change");
    }
    dropTool(node, !done, [this, node, done, loaded] {
        if (!done) {
            // The hint timer starts again for a loaded arm, and the hint then leads to the can.
            if (loaded) updateTips();
            return;
        }
        if (ZXBase* base = baseOf(node)) base->setEnabled(false);
        stopIdle(node);
        // The colour panel waits until the arm is out of the way. The can leaves on the opposite
        // side meanwhile.
        MUtils::moveOutTool(
            node, 0.3f, engine::Vec2(kSlide, 0), [this] { showPanel("menu01", {}); }, 0.5f);
        if (engine::Node* can = sub("can")) {
            if (ZXBase* base = baseOf(can)) base->setEnabled(false, true);
            MUtils::moveOutTool(can, 0.3f, engine::Vec2(-kSlide, 0), {}, 0.5f);
        }
    });
}
