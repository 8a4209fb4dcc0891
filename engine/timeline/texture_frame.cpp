/*
 * Swaps the picture of a sprite on entry, trying the sprite-frame cache before loading the name as
 * a texture.
 */
#include "engine/timeline/texture_frame.h"

#include "engine/base/log.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_frame_cache.h"

namespace engine {

TextureFrame* TextureFrame::create() {
    auto* frame = new TextureFrame();
    frame->autorelease();
    return frame;
}

Frame* TextureFrame::clone() const {
    TextureFrame* copy = create();
    copy->copyFrameProperties(*this);
    copy->_textureName = _textureName;
    return copy;
}

void TextureFrame::onEnter(Frame* next, int currentFrameIndex) {
    auto* sprite = dynamic_cast<Sprite*>(getNode());
    // The cast also gives null for an unbound track, and an empty name leaves the current picture
    // in place.
    if (!sprite || _textureName.empty()) return;
    // The cache comes first, so a sheet frame wins over a file of the same name.
    if (SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(_textureName)) {
        sprite->setSpriteFrame(frame);
        return;
    }
    if (!sprite->setTexture(_textureName))
        log(LogPriority::Warn, "timeline", "texture frame: no sprite frame or picture named %s",
            _textureName.c_str());
}

}  // namespace engine
