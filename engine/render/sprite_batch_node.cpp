/*
 * Builds a parent node bound to one texture and filters what may be added to it. Both create paths
 * end in initWithTexture, and both addChild overloads ask accepts before handing the child to
 * Node.
 */
#include "engine/render/sprite_batch_node.h"

#include "engine/base/log.h"
#include "engine/render/texture_cache.h"

namespace engine {

SpriteBatchNode* SpriteBatchNode::create(const std::string& file, int capacity) {
    Texture2D* texture = TextureCache::getInstance().addImage(file);
    if (!texture) {
        log(LogPriority::Error, "render", "sprite batch node: cannot load %s", file.c_str());
        return nullptr;
    }
    return createWithTexture(texture, capacity);
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, int capacity) {
    auto* batch = new SpriteBatchNode();
    if (!batch->initWithTexture(texture, capacity)) {
        // A failed init gives up the new object here; on success autorelease takes over, so the
        // caller owns no reference.
        batch->release();
        return nullptr;
    }
    batch->autorelease();
    return batch;
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, int capacity) {
    if (!texture || !Node::init()) {
        log(LogPriority::Error, "render", "sprite batch node: no texture");
        return false;
    }
    _texture = texture;
    // Zero or a negative capacity falls back to the default.
    _capacity = capacity > 0 ? capacity : DEFAULT_CAPACITY;
    return true;
}

// The cast gives null for a null child or one that is no sprite, so both are refused. The texture
// is compared only at this moment, and only for direct children.
bool SpriteBatchNode::accepts(Node* child) const {
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (sprite && sprite->getTexture() == _texture.get()) return true;
    log(LogPriority::Error, "render", "sprite batch node: a child must be a sprite of the batch texture");
    return false;
}

void SpriteBatchNode::addChild(Node* child, int localZOrder, int tag) {
    // A refused child is not attached, and the caller learns of it only from the log.
    if (accepts(child)) Node::addChild(child, localZOrder, tag);
}

void SpriteBatchNode::addChild(Node* child, int localZOrder, const std::string& name) {
    if (accepts(child)) Node::addChild(child, localZOrder, name);
}

}  // namespace engine
