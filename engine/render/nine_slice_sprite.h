#pragma once
// A picture cut in nine by its cap insets: corners keep their size, edges stretch
// along one axis, the centre along both, so the picture fills any content size.
//
// The cap insets are the centre rectangle in the picture's own pixels, measured
// from its top-left corner (x = left border, y = top border). Zero insets take the
// middle third of each side. When the content is smaller than the two borders of an
// axis, both borders shrink in proportion. With nine-slicing off the picture is one
// quad stretched over the content size.
//
// States: NORMAL draws with the node's program (the no-MVP position-texture-colour
// one by default), GRAY with the grey program (0.299 R + 0.587 G + 0.114 B, alpha kept).
// The nine cells are one triangles command at the node's global z. Rotated sheet frames
// are drawn upright.

#include <string>
#include <vector>

#include "engine/math/types.h"
#include "engine/render/sprite_frame.h"
#include "engine/render/texture2d.h"
#include "engine/scene/node.h"

namespace engine {

class NineSliceSprite : public Node {
  public:
    enum class State { NORMAL, GRAY };

    static NineSliceSprite* create();
    // Null (with a log line) when the file cannot be loaded.
    static NineSliceSprite* create(const std::string& file);
    static NineSliceSprite* create(const std::string& file, const Rect& rect);
    static NineSliceSprite* create(const std::string& file, const Rect& rect, const Rect& capInsets);
    static NineSliceSprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect());
    static NineSliceSprite* createWithSpriteFrameName(const std::string& name,
                                                      const Rect& capInsets = Rect());

    bool init() override;
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithFile(const std::string& file, const Rect& rect);
    virtual bool initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets);
    virtual bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);
    virtual bool initWithSpriteFrameName(const std::string& name, const Rect& capInsets);
    // Every init ends here. A null texture gives an empty node that draws nothing.
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Rect& capInsets);

    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return _capInsets; }
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    // The picture's size (its rectangle in the texture).
    const Size& getOriginalSize() const { return _rect.size; }
    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getPreferredSize() const { return getContentSize(); }
    void setContentSize(const Size& size) override;

    void setState(State state);
    State getState() const { return _state; }

    Texture2D* getTexture() const { return _texture.get(); }
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rotated; }
    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }

    // The cells' vertices in node space, for tests: 16 vertices (4 when nine-slicing is off).
    const std::vector<Vertex>& getVertices() const;

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

  protected:
    NineSliceSprite() = default;
    void updateColor() override;
    void rebuild() const;

    RefPtr<Texture2D> _texture;
    Rect _rect;
    bool _rotated = false;
    Rect _capInsets;
    bool _scale9Enabled = true;
    State _state = State::NORMAL;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    bool _opacityModifyRGB = true;

    mutable bool _dirty = true;
    mutable std::vector<Vertex> _vertices;
    mutable std::vector<uint16_t> _indices;
};

}  // namespace engine
