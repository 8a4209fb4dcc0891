/*
 * Turns finger strokes into a mask that paints or erases parts of a render texture laid over a
 * picture. Touch moves become pen strokes on the canvas; the frame timer or the touch end then
 * runs compositeTick, which cuts the painting or the overlay with that canvas and merges the
 * overlay into the painting. Canvas, overlay and painting are siblings on one host, so drawing one
 * into another first shifts it from host space to texture space and later puts it back. initRender
 * or initRenderWithSprite must come first, and the tool is set again for each stroke, because the
 * touch end clears it.
 */
#include "game/m_drawing.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/base/ref.h"
#include "engine/particles/particle_system.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/scene/director.h"
#include "game/m_utils.h"
#include "shell/common.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/drawing/zx_canvas.h"
#include "toolkit/drawing/zx_pen.h"
#include "toolkit/nodes/zx_sprite.h"

namespace {

const char* const kLogTag = "ZXUtils";
const float kRectMargin = 2;
const uint8_t kWashOpacity = 50;
const float kWashScale = 3;
const float kWashStampScale = 8;
const float kWashInterval = 0.2f;
// The brush waits here after wash mode ends, so a later wash does not begin stamping at the spot
// where the last one stopped.
const engine::Vec2 kParkedBrush(-1000, -1000);

// Callers flush before they move a node back or change its visibility, so the draws just queued
// are carried out first. Without a renderer it does nothing.
void flushRenderer() {
    if (engine::Renderer* renderer = engine::Director::getInstance()->getRenderer()) renderer->flush();
}

// Where a node's saved place (its own place for a node without the mix-in) lies.
engine::Vec2 homeOf(engine::Node* node) {
    // A stamp that has moved since its place was saved is still composited at the saved place.
    ZXBase* base = ZXBase::convertToZXBase(node);
    return base ? base->getSavedPosition() : node->getPosition();
}

}  // namespace

// The parent is checked before construction because initWithSprite uses it as the host without a
// further test.
MDrawing* MDrawing::createWithSprite(engine::Sprite* target) {
    if (!target || !target->getParent()) {
        engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s", "MDrawing::createWithSprite",
                    target ? "the target has no parent to draw on" : "no target");
        return nullptr;
    }
    auto* drawing = new MDrawing();
    return engine::createInitialised(drawing, [&](MDrawing* made) { return made->initWithSprite(target); });
}

// Defined here because the header only forward-declares the canvas and texture classes, and
// releasing the pointers to them needs the full types.
MDrawing::~MDrawing() = default;

// A frame of 16 ms or less gives 200. A frame of 32 ms gives 200 + (2 - 1) x 400 = 600, so a slow
// device composites less often instead of falling further behind.
int MDrawing::compositingInterval(float frameSeconds) {
    float frameMs = frameSeconds * 1000;
    return static_cast<int>(200 + std::max(0.0f, (frameMs / 16 - 1) * 400));
}

// The texture is centred on the rect in host coordinates. compositeInto relies on that, since it
// works out its shift from the texture's position and half its size.
engine::RenderTexture* MDrawing::newRectTexture() const {
    engine::RenderTexture* texture = engine::RenderTexture::create(static_cast<int>(_rect.size.width),
                                                                   static_cast<int>(_rect.size.height));
    if (!texture) return nullptr;
    texture->setIgnoreAnchorPointForPosition(false);
    texture->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    texture->setPosition(_rect.origin + engine::Vec2(_rect.size.width / 2, _rect.size.height / 2));
    texture->getTexture()->setAntiAliasTexParameters();
    return texture;
}

bool MDrawing::initWithSprite(engine::Sprite* target) {
    if (!ZXLayer::init()) return false;
    _target = target;
    engine::Node* host = target->getParent();
    _host = host;
    // An unscaled picture of 100 x 60 whose box starts at (50, 40) gets a rect from (48, 38) of
    // 104 x 64. The margin leaves room for soft edges.
    engine::Rect box = target->getBoundingBox();
    engine::Size size = target->getContentSize();
    _rect = engine::Rect(box.origin.x - kRectMargin, box.origin.y - kRectMargin, size.width + 2 * kRectMargin,
                         size.height + 2 * kRectMargin);
    engine::Vec2 centre = _rect.origin + engine::Vec2(_rect.size.width / 2, _rect.size.height / 2);

    ZXCanvas* canvas =
        ZXCanvas::create(static_cast<int>(_rect.size.width), static_cast<int>(_rect.size.height));
    if (!canvas) return false;
    canvas->setIgnoreAnchorPointForPosition(false);
    canvas->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    canvas->setPosition(centre);
    host->addChild(canvas, kCanvasZ);
    // compositeInto measures its shift from this saved place and compositeTick returns the canvas
    // to it, so it has to be saved after the canvas is positioned.
    canvas->saveCurrentPosition();
    canvas->setVisible(false);
    // The scene forwards the touches itself; with the canvas's own touch drawing on, a stroke
    // could be drawn twice.
    canvas->setTouchDrawEnabled(false);
    canvas->setTouchDrawOutside(false);
    // A missing pen picture does not fail the set-up, as setCanvasPen can supply another pen
    // before the first stroke.
    if (ZXPen* pen = ZXPen::create(kDefaultPenFile)) {
        pen->setPenSize(kDefaultPenSize);
        canvas->setPen(pen);
    }
    _canvas = canvas;

    _overlay = newRectTexture();
    if (!_overlay) return false;
    host->addChild(_overlay.get());

    // The timer holds the surface weakly, so the scheduled function does not keep alive the node
    // that owns it.
    engine::WeakRef<MDrawing> self(this);
    schedule(
        [self](float dt) {
            if (MDrawing* drawing = self.get()) drawing->onFrame(dt);
        },
        kUpdateKey);
    // Enabled only from touch began to touch ended: no compositing between strokes.
    setEnabled(false, true);
    return true;
}

// ---- the painting

void MDrawing::placeRender() {
    // Both init methods end here, for a new painting and for a kept one. _render holds a reference
    // throughout, so taking the painting off an old host does not free it. Taking the target's z
    // puts the painting in the layer of the hidden picture it stands for.
    engine::Node* host = _host.get();
    if (!_render || !host) return;
    engine::RenderTexture* render = _render.get();
    render->setIgnoreAnchorPointForPosition(false);
    render->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    render->setPosition(_rect.origin + engine::Vec2(_rect.size.width / 2, _rect.size.height / 2));
    render->getTexture()->setAntiAliasTexParameters();
    int z = _target ? _target->getLocalZOrder() : 0;
    if (render->getParent() != host) {
        // A kept painting may still hang on the host of an earlier visit.
        if (render->getParent()) render->removeFromParentAndCleanup(false);
        host->addChild(render, z);
    } else {
        render->setLocalZOrder(z);
    }
}

// The node's position must be in host space. With the rect starting at (48, 38), a node at (100,
// 70) is drawn at (52, 32) in the texture. It is shown for the visit because the pictures drawn
// here are normally hidden, and then its place and visibility are restored.
void MDrawing::drawIntoRender(engine::Node* node) {
    if (!_render || !node) return;
    engine::Vec2 place = node->getPosition();
    bool visible = node->isVisible();
    node->setPosition(place - _rect.origin);
    node->setVisible(true);
    _render->begin();
    node->visit();
    _render->end();
    flushRenderer();
    node->setPosition(place);
    node->setVisible(visible);
}

void MDrawing::initRender(const std::string& key, const std::string& imageFile, bool cache) {
    _imageFile = imageFile;
    engine::Sprite* target = _target.get();
    if (target) target->setVisible(false);
    // A painting found under the key returns with the strokes of the earlier visit; the image file
    // is then not drawn, but its name is remembered for reset.
    engine::RenderTexture* kept = cache ? MUtils::getRenderData(key) : nullptr;
    if (kept) {
        _render = kept;
    } else {
        _render = newRectTexture();
        if (!_render) return;
        // The new painting is stored before anything is drawn into it. Later strokes change the
        // same texture, so the stored one keeps up with them and needs no second save.
        if (cache) MUtils::addRenderData(key, _render.get());
        if (!imageFile.empty() && target) {
            if (target->setTexture(imageFile)) {
                _render->clear(0, 0, 0, 0);
                drawIntoRender(target);
            } else {
                engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s %s", "MDrawing::initRender",
                            "cannot load", imageFile.c_str());
            }
            target->setVisible(false);
        }
    }
    placeRender();
}

// The image sprite is held weakly: reset can repaint from it as long as it exists, and falls back
// to the image file afterwards. Its position has to be in host space, because drawIntoRender
// shifts it by the rect's origin.
void MDrawing::initRenderWithSprite(const std::string& key, engine::Sprite* imageSprite, bool cache) {
    _imageSprite = imageSprite;
    if (imageSprite) imageSprite->setVisible(false);
    if (engine::Sprite* target = _target.get()) target->setVisible(false);
    engine::RenderTexture* kept = cache ? MUtils::getRenderData(key) : nullptr;
    if (kept) {
        _render = kept;
    } else {
        _render = newRectTexture();
        if (!_render) return;
        if (cache) MUtils::addRenderData(key, _render.get());
        if (imageSprite) {
            _render->clear(0, 0, 0, 0);
            drawIntoRender(imageSprite);
            imageSprite->setVisible(false);
        }
    }
    placeRender();
}

// Clearing comes first, since drawing the picture over the old painting would leave strokes
// visible wherever the picture is transparent. Before either init method has made a painting,
// nothing happens.
void MDrawing::reset() {
    if (!_render) return;
    _render->clear(0, 0, 0, 0);
    if (engine::Sprite* sprite = _imageSprite.get()) {
        drawIntoRender(sprite);
        sprite->setVisible(false);
    } else if (engine::Sprite* target = _target.get(); target && !_imageFile.empty()) {
        if (target->setTexture(_imageFile)) drawIntoRender(target);
        target->setVisible(false);
    }
    flushRenderer();
}

// ---- the tool

void MDrawing::setCanvasPen(const std::string& brushFile, const engine::Vec2& offset, float penSize) {
    ZXPen* pen = ZXPen::create(brushFile);
    if (!pen) {
        engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s %s", "MDrawing::setCanvasPen",
                    "no pen picture", brushFile.c_str());
    } else {
        // When the brush file cannot be loaded the canvas keeps its previous pen, and drawing is
        // still switched on below.
        pen->setPenSize(penSize);
        _canvas->setPen(pen);
    }
    setDrawingOffset(offset);
    _drawingOn = true;
}

// Offsets come in the host's parent units while the canvas works in the host's. At a host scale of
// 0.5 an offset of 60 is stored as 120, which is 60 again on screen.
void MDrawing::setDrawingOffset(const engine::Vec2& offset) {
    engine::Node* host = _host.get();
    float sx = host ? host->getScaleX() : 1;
    float sy = host ? host->getScaleY() : 1;
    if (sx == 0 || sy == 0) {
        engine::log(engine::LogPriority::Debug, kLogTag, "%s: %s", "MDrawing::setDrawingOffset",
                    "the host has a zero scale; the offset stays undivided on that axis");
    }
    _drawingOffset = engine::Vec2(sx != 0 ? offset.x / sx : offset.x, sy != 0 ? offset.y / sy : offset.y);
    _canvas->setTouchDrawOffset(_drawingOffset);
}

void MDrawing::setCurSpriteImage(engine::Node* sprite) {
    _stamp = sprite;
}

// Works only for a target that is a ZXSprite. The position is saved on the clone because homeOf
// reads the saved place when the clone is composited as the stamp.
ZXSprite* MDrawing::getSpriteClone() {
    auto* target = dynamic_cast<ZXSprite*>(_target.get());
    if (!target) return nullptr;
    ZXBase* copy = target->clone(false, true);
    auto* sprite = copy ? dynamic_cast<ZXSprite*>(copy->nodeInstance()) : nullptr;
    if (!sprite) return nullptr;
    sprite->setVisible(true);
    sprite->saveCurrentPosition();
    return sprite;
}

// An immediate change does not cancel a delayed one that is still waiting, and touch handling also
// writes the flag, so the value set last wins.
void MDrawing::setEffectiveDrawing(bool value, float delay) {
    if (delay <= 0) {
        _effectiveDrawing = value;
        return;
    }
    engine::WeakRef<MDrawing> self(this);
    runAction(
        engine::Sequence::create(engine::DelayTime::create(delay), engine::CallFunc::create([self, value] {
                                     if (MDrawing* drawing = self.get()) drawing->_effectiveDrawing = value;
                                 })));
}

void MDrawing::setWashModeEnable(bool on) {
    engine::Node* host = _host.get();
    // The brush is made on first use and then reused. It sits on the host, not on this layer,
    // which is why its timer below holds the surface weakly.
    if (!_washBrush && host) {
        if (engine::Sprite* brush = engine::Sprite::create(kWashBrushFile)) {
            brush->setOpacity(kWashOpacity);
            brush->setScale(kWashScale);
            brush->setVisible(false);
            host->addChild(brush);
            _washBrush = brush;
        }
    }
    _washMode = on;
    engine::Sprite* brush = _washBrush.get();
    if (!brush) return;
    // Stopping first leaves a single repeating timer when wash mode is turned on twice in a row.
    brush->stopAllActions();
    if (on) {
        engine::WeakRef<MDrawing> self(this);
        brush->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::DelayTime::create(kWashInterval), engine::CallFunc::create([self] {
                if (MDrawing* drawing = self.get()) drawing->washStamp();
            }))));
    } else {
        brush->setVisible(false);
        brush->setPosition(kParkedBrush);
    }
}

// Stamps the brush into the canvas, not the painting, so a wash becomes part of the mask and takes
// effect at the next compositing tick. The finger only moves the brush; the 0.2 s timer does the
// stamping, so a finger held still goes on scrubbing. Place and scale are restored after the
// flush.
void MDrawing::washStamp() {
    engine::Sprite* brush = _washBrush.get();
    if (!brush) return;
    engine::Vec2 place = brush->getPosition();
    brush->setScale(kWashStampScale);
    brush->setPosition(place - _rect.origin);
    brush->setVisible(true);
    _canvas->beginRenderVisit();
    brush->visit();
    _canvas->endRenderVisit();
    flushRenderer();
    brush->setPosition(place);
    brush->setVisible(false);
    brush->setScale(kWashScale);
}

// ---- compositing

void MDrawing::onFrame(float dt) {
    // These tests come before the rate limit, so an idle surface does not take a turn under the
    // shared name.
    if (!isEnabled() || !_drawingOn) return;
    if (!ZXUtils::canClick(kCompositeClickName, compositingInterval(dt))) return;
    compositeTick();
}

void MDrawing::compositeInto(engine::RenderTexture* texture, bool clear, engine::Node* sprite) {
    if (!texture) return;
    // Moves host coordinates into the texture's. For a texture 104 wide centred at x = 300 the
    // shift is 52 - 300 = -248, so a canvas saved at 300 is drawn at 52, the texture's middle.
    engine::Vec2 shift =
        engine::Vec2(texture->getContentSize().width / 2, texture->getContentSize().height / 2) -
        texture->getPosition();
    _canvas->setPosition(_canvas->getSavedPosition() + shift);
    engine::Vec2 spritePlace;
    if (sprite) {
        spritePlace = sprite->getPosition();
        sprite->setPosition(homeOf(sprite) + shift);
    }
    engine::Sprite* picture = _canvas->getCanvasSprite();
    // Both blends add nothing of the canvas's own colour. The first multiplies what is there by
    // the stroke's alpha, keeping the stamp under the strokes; the second multiplies it by one
    // minus that alpha, making a hole. At alpha 0.25 they keep 25% and 75%.
    if (clear) {
        texture->clear(0, 0, 0, 0);
        picture->setBlendFunc(engine::BlendFunc{GL_ZERO, GL_SRC_ALPHA});
    } else {
        picture->setBlendFunc(engine::BlendFunc{GL_ZERO, GL_ONE_MINUS_SRC_ALPHA});
    }
    texture->begin();
    // The sprite has to be drawn before the canvas, because the canvas masks what the texture
    // already holds.
    if (sprite) sprite->visit();
    static_cast<engine::Node*>(_canvas.get())->visit();
    texture->end();
    flushRenderer();
    // The sprite goes back to where it was, but the canvas stays shifted; compositeTick restores
    // it after its last call.
    if (sprite) sprite->setPosition(spritePlace);
}

void MDrawing::drawOverlayIntoRender() {
    if (!_render || !_overlay) return;
    engine::Size size = _canvas->getContentSize();
    // The overlay is centred in the painting's own space for the draw, then returned to host
    // space, where compositeInto expects it on the next tick.
    _overlay->setPosition(size.width / 2, size.height / 2);
    _overlay->setVisible(true);
    _render->begin();
    _overlay->visit();
    _render->end();
    flushRenderer();
    _overlay->setPosition(_canvas->getSavedPosition());
    _overlay->setVisible(false);
}

// The canvas holds the whole stroke so far, so each tick repaints all of it. Erasing under the
// strokes before the overlay is merged stops translucent stamps from building up: at a fully
// covered pixel, alpha 0.5 laid down twice would give 0.75, but after erasing it stays 0.5.
// Without a stamp the erased hole remains.
void MDrawing::compositeTick() {
    _canvas->setVisible(true);
    if (eraseMode) {
        compositeInto(_render.get(), false, nullptr);
    } else {
        if (_render) {
            // With mergeOnTouchEnd the painting is left alone during the stroke, and the overlay
            // is laid over it once at the end.
            if (!mergeOnTouchEnd) compositeInto(_render.get(), false, nullptr);
            _overlay->setLocalZOrder(_render->getLocalZOrder());
        }
        if (_stamp) compositeInto(_overlay.get(), true, _stamp.get());
    }
    // Touch points are converted through the canvas, so it must be back in place before the next
    // move arrives.
    _canvas->setPosition(_canvas->getSavedPosition());
    _canvas->setVisible(false);
    if (!mergeOnTouchEnd) drawOverlayIntoRender();
}

// ---- strokes

void MDrawing::doCanvasTouchBegan(engine::Touch* touch) {
    setEnabled(true, true);
    if (!touch) return;
    _effectiveDrawing = false;
    _canvas->doTouchBegan(touch);
}

void MDrawing::doCanvasTouchMoved(engine::Touch* touch) {
    if (!touch) return;
    _canvas->doTouchMoved(touch);
    // The offset is added so that the sound, the particles and the wash brush follow the pen's
    // point and not the finger.
    engine::Vec2 point = _canvas->convertTouchToNodeSpace(touch) + _drawingOffset;
    engine::Vec2 world = _canvas->convertToWorldSpace(point);
    if (_washMode) {
        engine::Sprite* brush = _washBrush.get();
        if (brush && brush->getParent()) brush->setPosition(brush->getParent()->convertToNodeSpace(world));
    }
    engine::Node* host = _host.get();
    // The flag turns on once the pen's point enters the rect and stays on for the rest of the
    // stroke, unless setEffectiveDrawing changes it.
    if (host && _rect.containsPoint(host->convertToNodeSpace(world))) {
        _effectiveDrawing = true;
        // The key needs an entry in the sound table, and a sound still running is not started
        // again on each move.
        if (!_soundKey.empty() && ConfigDataTemplate<SoundTemplate>::Tem(_soundKey) &&
            !Common::sound.isPlaying(_soundKey))
            Common::sound.play(_soundKey);
    }
    if (!_particleFile.empty() && _particleEnabled) {
        engine::ParticleSystem* particle = _particle.get();
        // The particle system is made on the first move and reused; if it has been removed in the
        // meantime, the weak reference is null and a new one is made. One stopped by the last
        // touch end is restarted below.
        if (!particle) {
            particle = engine::ParticleSystem::create(_particleFile);
            if (particle) {
                addChild(particle, 1);
                _particle = particle;
            }
        }
        if (particle) {
            if (!particle->isActive()) particle->resetSystem();
            particle->setPosition(convertToNodeSpace(world));
        }
    }
}

void MDrawing::doCanvasTouchEnded(engine::Touch* touch) {
    // Keeps the surface alive until the method returns, even if a call made here drops the last
    // other reference to it.
    engine::RefPtr<MDrawing> keepAlive(this);
    if (touch) _canvas->doTouchEnded(touch);
    // The moves since the last tick would be lost with the canvas cleared below.
    if (_drawingOn && isEnabled()) compositeTick();
    if (!_particleFile.empty() && _particleEnabled) {
        if (engine::ParticleSystem* particle = _particle.get()) particle->stopSystem();
    }
    if (!_soundKey.empty()) Common::sound.stop(_soundKey);

    // From here the tool is put away, which must follow the last tick because that tick needs the
    // stamp and the erase mode. The sound key, the particle file and mergeOnTouchEnd carry over to
    // the next stroke.
    _drawingOn = false;
    _effectiveDrawing = false;
    // The brush would go on scrubbing the canvas between strokes.
    if (_washMode) setWashModeEnable(false);
    eraseMode = false;
    setDrawingOffset(engine::Vec2());
    setEnabled(false, true);
    _stamp = nullptr;

    // The merge must come before the overlay is cleared. Both masks are then emptied, so the next
    // stroke does not repeat this one.
    if (mergeOnTouchEnd) drawOverlayIntoRender();
    _overlay->clear(0, 0, 0, 0);
    _canvas->clear(0, 0, 0, 0);
    flushRenderer();
}
