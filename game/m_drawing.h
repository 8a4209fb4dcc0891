#pragma once
// MDrawing: the painting surface over one picture of a scene (makeup face parts, masks).
//
// The finger draws strokes with a pen on a hidden canvas; the strokes are never shown
// but used as a mask. A few times a second (a compositing tick, rate-limited under the
// shared name "drawing", slower when frames are slow) the canvas is composited into the
// painting, a render texture over the picture: a tool with a stamp picture paints the stamp
// where the strokes pass, a tool without one (or eraseMode) erases there. The tick after
// the last move runs at touch end, so the tail of a stroke is never lost.
//
// Nodes: the surface puts its canvas, its painting, the overlay where the masked stamp is
// composed and the wash brush on the host node (the target's parent); they all cover the
// drawing rect, the target's box grown by 2 points on each side. The painting can be kept
// across scenes under a key in MUtils' render data.
//
// The scene forwards its own touches to doCanvasTouchBegan/Moved/Ended; the surface takes
// none itself and is disabled between strokes. The target, the host and the initial
// sprite are not owned (held weakly); the stamp sprite is retained. GL thread only.

#include <string>

#include "engine/base/ref.h"
#include "engine/math/vec2.h"
#include "toolkit/nodes/zx_layer.h"

namespace engine {
class ParticleSystem;
class RenderTexture;
class Sprite;
class Touch;
}  // namespace engine
class ZXCanvas;
class ZXSprite;

class MDrawing : public ZXLayer {
  public:
    static constexpr const char* kCompositeClickName = "drawing";
    static constexpr const char* kDefaultPenFile = "pen/solid_32.png";
    static constexpr float kDefaultPenSize = 0.5f;
    static constexpr const char* kWashBrushFile = "pen/solid_brush.png";
    static constexpr const char* kUpdateKey = "MDrawing::update";
    static constexpr int kCanvasZ = 1000;

    // Null for a null target or one without a parent.
    static MDrawing* createWithSprite(engine::Sprite* target);
    ~MDrawing() override;

    // Milliseconds between compositing ticks for a frame of `frameSeconds`:
    // 200 + max(0, (frame ms / 16 - 1) x 400), cut to an int.
    static int compositingInterval(float frameSeconds);

    // ---- the painting
    // Hides the target. A painting kept under the key (with cache) is shown as it is;
    // otherwise a new one (kept under the key with cache) shows the image file, when given.
    void initRender(const std::string& key, const std::string& imageFile, bool cache);
    // The same from an initial sprite, which is kept and hidden.
    void initRenderWithSprite(const std::string& key, engine::Sprite* imageSprite, bool cache);
    void initMakeupRender(const std::string& key, engine::Sprite* imageSprite) {
        initRenderWithSprite(key, imageSprite, true);
    }
    // Null before initRender.
    engine::RenderTexture* getRender() const { return _render.get(); }
    // Back to the initial sprite, else the image file, else transparent.
    void reset();

    // ---- the tool
    // A pen from the brush file becomes the canvas's pen; the offset is set; drawing on.
    void setCanvasPen(const std::string& brushFile, const engine::Vec2& offset, float penSize);
    // Stored divided by the host's scale (a zero scale keeps that axis undivided) and given
    // to the canvas as its touch offset.
    void setDrawingOffset(const engine::Vec2& offset);
    const engine::Vec2& getDrawingOffset() const { return _drawingOffset; }
    // Retained; null clears it.
    void setCurSpriteImage(engine::Node* sprite);
    engine::Node* getCurSpriteImage() const { return _stamp.get(); }
    // A visible clone of the target at its place, for a stamp; null when it cannot be cloned.
    ZXSprite* getSpriteClone();
    void setSoundFile(const std::string& key) { _soundKey = key; }
    void setParticleFile(const std::string& file) { _particleFile = file; }
    void setParticleEnable(bool on) { _particleEnabled = on; }
    void setWashModeEnable(bool on);
    bool isWashMode() const { return _washMode; }
    bool isDrawingOn() const { return _drawingOn; }

    bool isEffectiveDrawing() const { return _effectiveDrawing; }
    // With a delay above 0 the flag changes that many seconds later.
    void setEffectiveDrawing(bool value, float delay = 0);

    // ---- strokes
    void doCanvasTouchBegan(engine::Touch* touch);
    void doCanvasTouchMoved(engine::Touch* touch);
    void doCanvasTouchEnded(engine::Touch* touch);
    // One compositing tick now, whatever the rate limit.
    void compositeTick();

    bool eraseMode = false;
    bool mergeOnTouchEnd = false;

    ZXCanvas* getCanvas() const { return _canvas.get(); }
    engine::RenderTexture* getOverlay() const { return _overlay.get(); }
    // In host space.
    const engine::Rect& getDrawingRect() const { return _rect; }
    engine::Node* getHostNode() const { return _host.get(); }

  protected:
    MDrawing() = default;
    bool initWithSprite(engine::Sprite* target);
    void onFrame(float dt);
    // The canvas (and the sprite) drawn into the texture; with clear the texture keeps only
    // what lies under the strokes, else the strokes erase it.
    void compositeInto(engine::RenderTexture* texture, bool clear, engine::Node* sprite);
    void drawOverlayIntoRender();
    // Draws the node into the painting at its place moved into the painting's space.
    void drawIntoRender(engine::Node* node);
    // The painting takes the rect's place and the target's z on the host.
    void placeRender();
    void washStamp();
    engine::RenderTexture* newRectTexture() const;

    engine::WeakRef<engine::Sprite> _target;
    engine::WeakRef<engine::Node> _host;
    engine::Rect _rect;
    engine::RefPtr<ZXCanvas> _canvas;
    engine::RefPtr<engine::RenderTexture> _render;  // the painting; null before initRender
    engine::RefPtr<engine::RenderTexture> _overlay;
    engine::RefPtr<engine::Node> _stamp;  // may be null
    std::string _imageFile;
    engine::WeakRef<engine::Sprite> _imageSprite;
    engine::Vec2 _drawingOffset;
    std::string _soundKey;
    std::string _particleFile;
    engine::WeakRef<engine::ParticleSystem> _particle;
    engine::WeakRef<engine::Sprite> _washBrush;
    bool _drawingOn = false;
    bool _washMode = false;
    bool _particleEnabled = true;
    bool _effectiveDrawing = false;
};
