#pragma once
// ZXPenSprite: one stamp of a pen, an engine sprite that can also draw itself at once.
//
// Stamps carry the position-texture-colour program with the model-view-projection
// uniform. While the canvas's render-queue mode is on a stamp queues itself like any
// sprite (the renderer hands that program world-space vertices with an identity
// model-view, which draws the same). While it is off, draw() issues the GL calls itself
// into whatever render target is current, so a stroke costs no render commands.
// GL thread only.

#include <string>

#include "engine/render/sprite.h"

class ZXPenSprite : public engine::Sprite {
  public:
    // Null when the file cannot be loaded.
    static ZXPenSprite* create(const std::string& file);
    // Null for a null texture.
    static ZXPenSprite* createWithTexture(engine::Texture2D* texture);

    using engine::Sprite::initWithTexture;
    bool initWithTexture(engine::Texture2D* texture, const engine::Rect& rect, bool rotated) override;
    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;

  protected:
    ZXPenSprite() = default;
    // A four-vertex triangle strip from the quad, with the stamp's texture and blend.
    void drawNow(engine::Renderer* renderer, const engine::Mat4& transform);
};
