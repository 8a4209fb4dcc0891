#pragma once
// A picture within a texture: the texture (retained), the rectangle it occupies in
// pixels, whether it is stored turned 90 degrees clockwise, and, for trimmed sheet
// frames, the offset of the kept part from the centre of the original picture and
// the original size.

#include <string>

#include "engine/base/ref.h"
#include "engine/math/vec2.h"
#include "engine/render/texture2d.h"

namespace engine {

class SpriteFrame : public Ref {
  public:
    // The rect in pixels of the texture; offset zero, original size = rect size.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                          const Vec2& offset, const Size& originalSize);
    // Loads the picture through the texture cache; null with a log line when it cannot.
    static SpriteFrame* create(const std::string& file, const Rect& rect);

    Texture2D* getTexture() const { return _texture.get(); }
    void setTexture(Texture2D* texture) { _texture = texture; }
    // The untrimmed, unrotated size the frame shows (rect w x h; the stored texels are h x w
    // when rotated).
    const Rect& getRectInPixels() const { return _rect; }
    const Rect& getRect() const { return _rect; }
    void setRect(const Rect& rect) { _rect = rect; }
    bool isRotated() const { return _rotated; }
    void setRotated(bool rotated) { _rotated = rotated; }
    const Vec2& getOffsetInPixels() const { return _offset; }
    const Vec2& getOffset() const { return _offset; }
    void setOffset(const Vec2& offset) { _offset = offset; }
    const Size& getOriginalSizeInPixels() const { return _originalSize; }
    const Size& getOriginalSize() const { return _originalSize; }
    void setOriginalSize(const Size& size) { _originalSize = size; }

    SpriteFrame* clone() const;

  protected:
    SpriteFrame() = default;

  private:
    RefPtr<Texture2D> _texture;
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
};

}  // namespace engine
