#pragma once
// ZXSpriteBlendEquation: a ZXSprite drawn with the GL blend equation set to add, subtract
// (source minus destination) or reverse subtract (destination minus source).
//
// Its visit queues a command that switches the equation before the sprite (and its
// children) and one that puts it back to add after them, so the nodes drawn later blend
// as usual. The base of the shader sprites. GL thread only.

#include <string>

#include "toolkit/nodes/zx_sprite.h"

class ZXSpriteBlendEquation : public ZXSprite {
  public:
    enum BlendMode : int { kBlendAdd = 0, kBlendSubtract = 1, kBlendReverseSubtract = 2 };

    // Null when the file cannot be loaded; the picture is premultiplied.
    static ZXSpriteBlendEquation* create(const std::string& file);

    void setBlendGlFuncAdd() { _blendMode = kBlendAdd; }
    void setBlendGlFuncSubtract() { _blendMode = kBlendSubtract; }
    void setBlendGlFuncReverseSutract() { _blendMode = kBlendReverseSubtract; }
    int getBlendMode() const { return _blendMode; }

    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform,
               uint32_t parentFlags) override;

    // Run by the queued commands around the sprite's drawing.
    virtual void onBeforeVisitScissor();
    virtual void onAfterVisitScissor();

  protected:
    ZXSpriteBlendEquation() = default;

    int _blendMode = kBlendAdd;
    // Set by the before command when it changed the equation, so the after command puts
    // it back even if the mode changed in between.
    bool _equationChanged = false;
};
