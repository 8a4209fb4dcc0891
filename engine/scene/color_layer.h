#pragma once
// A layer filled with one colour: one quad with straight alpha
// (SRC_ALPHA, ONE_MINUS_SRC_ALPHA). Colour and opacity are the node's own, so
// they cascade like any node's.
//
// The quad's vertices follow the content size and the displayed colour and
// opacity; the rendering module draws them.

#include "engine/math/types.h"
#include "engine/scene/layer.h"

namespace engine {

class ColorLayer : public Layer {
  public:
    // Transparent black, window-sized.
    static ColorLayer* create();
    // Window-sized.
    static ColorLayer* create(const Color4B& color);
    static ColorLayer* create(const Color4B& color, float width, float height);
    virtual bool initWithColor(const Color4B& color, float width, float height);

    void setContentSize(const Size& size) override;
    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);

    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }

    // Corners in node space: top-left, bottom-left, top-right, bottom-right.
    const Quad& getQuad() const { return _quad; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

  protected:
    ColorLayer() = default;
    void updateColor() override;
    // Vertex colours of the four corners, in quad order.
    virtual void cornerColors(Color4B corners[4]) const;
    void updateVertices();

    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    Quad _quad;
};

}  // namespace engine
