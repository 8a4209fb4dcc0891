/*
 * Loads a picture through the inherited file initialiser, then switches its texture to linear
 * filtering and repeat wrapping, so texture coordinates beyond the picture's edge wrap round.
 */
#include "toolkit/nodes/zx_sprite_tile.h"

#include "engine/render/texture2d.h"

ZXSpriteTile* ZXSpriteTile::create(const std::string& file, const engine::Rect& rect) {
    auto* sprite = new ZXSpriteTile();
    if (!sprite->initWithTileFile(file, rect)) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

bool ZXSpriteTile::initWithTileFile(const std::string& file, const engine::Rect& rect) {
    // The texture is there only after a successful load, so a failure returns before getTexture()
    // is used.
    if (!initWithFile(file, rect, true)) return false;
    engine::Texture2D::TexParams params;
    params.minFilter = GL_LINEAR;
    params.magFilter = GL_LINEAR;
    params.wrapS = GL_REPEAT;
    params.wrapT = GL_REPEAT;
    getTexture()->setTexParameters(params);
    return true;
}

ZXBase* ZXSpriteTile::clone(bool copyTouch, bool cloneOtherChildren) {
    // Going through create applies the wrapping for the copy as well.
    ZXSpriteTile* copy = create(_spriteFileName, getTextureRect());
    if (!copy) return nullptr;
    copySpriteInto(copy, copyTouch, cloneOtherChildren);
    return copy;
}
