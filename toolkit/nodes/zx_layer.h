#pragma once
// ZXLayer: the engine's layer with the ZXBase mix-in; the base of every scene, dialog,
// canvas, scroll list and layout layer.
//
// It adds an optional rectangular clip drawn with the GL scissor test (nested clips draw in
// the intersection of their boxes), a protected node drawn between the layer's negative-z
// children and the others without being a child, content rectangles computed from its
// touch-aware children, and cloning. A layer without a customize touch rectangle is hit
// wherever one of its touch-aware children is, and over its own content size when it has
// none. A new layer cascades opacity and colour.

#include "engine/scene/layer.h"
#include "toolkit/nodes/protected_node_host.h"
#include "toolkit/nodes/zx_base.h"

class ZXLayer : public ProtectedNodeHost<engine::Layer>, public ZXBase {
  public:
    static ZXLayer* create();
    ~ZXLayer() override;
    bool init() override;

    // ---- clipping
    // Stores the rectangle (in the parent's space or the layer's own) and switches clipping on.
    void setClipArea(const engine::Rect& rect, bool inParentSpace = false);
    void setClipEnabled(bool on) { _clipEnabled = on; }
    bool isClipAreaEnabled() const { return _clipEnabled; }
    const engine::Rect& getClipArea() const { return _clipRect; }

    // ---- rectangles
    // A subclass may widen the starting bounds of getContentRectInWorld.
    virtual void initContentRectInWorldEdge(float* minX, float* minY, float* maxX, float* maxY) {}
    // (0, 0, content size) and its world bounds.
    virtual engine::Rect getSelfRectInNode();
    virtual engine::Rect getSelfRectInWorld();
    // The union of the touch-aware children's world rectangles; the layer's own without any.
    engine::Rect getContentRectInWorld() override;
    engine::Rect getContentRectInNode() override;
    engine::Size getContentScaleSize() override;

    // ---- pictures: passed on to the direct ZXBase children
    // Shows the layer, then loads the children.
    void loadSpriteTexture(bool async) override;
    // Hides the layer, then unloads the children.
    void unloadSpriteTexture() override;
    void loadSpriteTextureAddSuffix(const std::string& suffix, const std::string& file, bool async) override;
    void loadSpriteTextureRemoveSuffix(const std::string& suffix, bool async) override;

    ZXBase* clone(bool copyTouch, bool cloneOtherChildren) override;

    // ---- engine node
    void onEnter() override;
    void onExit() override;
    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform,
               uint32_t parentFlags) override;
    void update(float dt) override { engine::Layer::update(dt); }

  protected:
    ZXLayer();
    int zxInstanceType() const override { return 2; }

  private:
    // The queued steps around a clipped layer's drawing, run by the renderer.
    void onBeforeVisitScissor();
    void onAfterVisitScissor();

    bool _clipEnabled = false;
    engine::Rect _clipRect;
    bool _clipInParentSpace = false;
    // In frame pixels: the box of the most recent on-screen drawing, and the scissor that
    // was in force when the layer began drawing (when it was on).
    engine::Rect _screenScissorBox;
    bool _outerScissorOn = false;
    engine::Rect _outerScissorBox;
};
