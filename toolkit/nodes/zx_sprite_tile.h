#pragma once
// ZXSpriteTile: a sprite showing a rectangle of its picture with repeat wrapping, so a
// rectangle larger than the picture repeats it. The wrapping is set on the picture's
// texture, which the texture cache shares: the engine refuses repeat wrapping (with a
// log line) for pictures whose sides are not powers of two.

#include <string>

#include "toolkit/nodes/zx_sprite.h"

class ZXSpriteTile : public ZXSprite {
  public:
    // Null when the picture cannot be loaded.
    static ZXSpriteTile* create(const std::string& file, const engine::Rect& rect);

    ZXBase* clone(bool copyTouch, bool cloneOtherChildren) override;

  protected:
    ZXSpriteTile() = default;
    bool initWithTileFile(const std::string& file, const engine::Rect& rect);
};
