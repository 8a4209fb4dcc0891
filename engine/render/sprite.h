#pragma once
// A textured quad node: a rectangle of a texture (or a sprite frame), with flips,
// colour, opacity and a blend function.
//
// Geometry: the content size is the untrimmed size of the picture; a trimmed sheet
// frame draws its kept rectangle at its offset inside that size. The anchor is
// (0.5, 0.5). A rectangle larger than the texture gives texture coordinates above 1,
// which repeat when the texture repeats.
//
// Colour: the displayed colour and opacity go into the vertices; with "opacity
// modifies RGB" (on for premultiplied textures) the colour is multiplied by the
// opacity, as premultiplied blending needs.
//
// Blend: set from the texture when it changes, premultiplied (ONE, ONE_MINUS_SRC_ALPHA)
// for premultiplied textures, straight (SRC_ALPHA, ONE_MINUS_SRC_ALPHA) otherwise.
// The program survives texture changes; it defaults to the no-MVP
// position-texture-colour program. Without a texture the sprite draws its rectangle
// in its colour (a white texel is used).

#include <string>

#include "engine/math/types.h"
#include "engine/render/render_command.h"
#include "engine/render/sprite_frame.h"
#include "engine/render/texture2d.h"
#include "engine/scene/node.h"

namespace engine {

class Sprite : public Node {
  public:
    static Sprite* create();
    // Null (with a log line) when the file cannot be loaded.
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // Looks the frame up in the sprite-frame cache; null when the cache has no such frame.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithFile(const std::string& file, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    // Every init ends here: kinds that need to act after any init override this one.
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& name);

    // Keeps the rectangle unless it was empty (then it becomes the whole texture).
    virtual void setTexture(Texture2D* texture);
    // Loads the file and shows all of it (the rectangle is reset); false when it cannot.
    bool setTexture(const std::string& file);
    Texture2D* getTexture() const { return _texture.get(); }

    // The rectangle in texture pixels; the content size becomes its size.
    virtual void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }
    // The drawn rectangle's bottom-left within the content (trimmed frames).
    const Vec2& getOffsetPosition() const { return _offsetPosition; }

    virtual void setSpriteFrame(SpriteFrame* frame);
    // Looks the frame up in the sprite-frame cache; logs and keeps the old one when absent.
    void setSpriteFrame(const std::string& name);
    // A new frame describing what the sprite shows now.
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(SpriteFrame* frame) const;

    virtual void setFlippedX(bool flipped);
    virtual void setFlippedY(bool flipped);
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }

    virtual void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }

    // The four vertices in node space (24-byte stride, strip order).
    const Quad& getQuad() const { return _quad; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

  protected:
    Sprite() = default;
    void updateColor() override;
    void updateBlendFunc();
    void setTextureCoords(const Rect& rect);
    void updatePositions();
    // The cached one-texel white texture for sprites without a texture.
    static Texture2D* whiteTexture();

    // What a draw reads first, beside the node's own visit fields.
    RefPtr<Texture2D> _texture;
    Rect _rect;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    Quad _quad;
    bool _rectRotated = false;
    Vec2 _offsetPosition;
    Vec2 _unflippedOffsetPositionFromCenter;
    bool _flippedX = false;
    bool _flippedY = false;
    bool _opacityModifyRGB = false;
};

}  // namespace engine
