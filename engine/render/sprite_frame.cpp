/*
 * Builds frames as plain records of texture, rectangle, rotation, trim offset and original size.
 * The factories and clone end in the five-argument createWithTexture, which returns an
 * autoreleased object.
 */
#include "engine/render/sprite_frame.h"

#include "engine/base/log.h"
#include "engine/render/texture_cache.h"

namespace engine {

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createWithTexture(texture, rect, false, Vec2(), rect.size);
}

// Stores the values unchecked, so a null texture or an empty rectangle is accepted.
SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Vec2& offset, const Size& originalSize) {
    auto* frame = new SpriteFrame();
    frame->_texture = texture;
    frame->_rect = rect;
    frame->_rotated = rotated;
    frame->_offset = offset;
    frame->_originalSize = originalSize;
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::create(const std::string& file, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance().addImage(file);
    if (!texture) {
        log(LogPriority::Error, "render", "sprite frame: cannot load %s", file.c_str());
        return nullptr;
    }
    return createWithTexture(texture, rect);
}

// The copy has its own rectangle and offsets but shares the texture.
SpriteFrame* SpriteFrame::clone() const {
    return createWithTexture(_texture.get(), _rect, _rotated, _offset, _originalSize);
}

}  // namespace engine
