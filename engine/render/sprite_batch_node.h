#pragma once
// A parent of sprites that all show one texture. Its children draw as usual; since
// they share texture, program and blend, the renderer draws neighbours among them in
// one call. A child sprite of another texture is refused with a log line.

#include <string>

#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "engine/scene/node.h"

namespace engine {

class SpriteBatchNode : public Node {
  public:
    static constexpr int DEFAULT_CAPACITY = 29;

    // Null with a log line when the picture cannot be loaded.
    static SpriteBatchNode* create(const std::string& file, int capacity = DEFAULT_CAPACITY);
    static SpriteBatchNode* createWithTexture(Texture2D* texture, int capacity = DEFAULT_CAPACITY);
    bool initWithTexture(Texture2D* texture, int capacity);

    Texture2D* getTexture() const { return _texture.get(); }
    void setTexture(Texture2D* texture) { _texture = texture; }
    // How many sprites it expects (children are not limited by it).
    int getCapacity() const { return _capacity; }

    // Only sprites of the batch texture (or their own children) are taken.
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    using Node::addChild;

  protected:
    SpriteBatchNode() = default;
    bool accepts(Node* child) const;

    RefPtr<Texture2D> _texture;
    int _capacity = DEFAULT_CAPACITY;
};

}  // namespace engine
