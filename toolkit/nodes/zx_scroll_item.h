#pragma once
// ZXScrollItem: one entry of a scroll list, a touch-aware content node and the extent it
// takes on the list (its slot), which may differ from the content's own size.

#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/base/ref_vector.h"
#include "engine/math/vec2.h"

namespace engine {
class Node;
}
class ZXBase;

class ZXScrollItem : public engine::Ref {
  public:
    // Null (with a log line) for a null content.
    static ZXScrollItem* create(ZXBase* content, float width, float height);
    // One item per picture: a ZXSprite at (x, y) with the scale, tagged with the file's
    // index, as large as the sprite's scaled size. A file that cannot be loaded still gets
    // its item, showing the placeholder picture (with a log line) and keeping the file's
    // name, so item i is always file i and scenes may look items up by tag.
    static engine::RefVector<ZXScrollItem> create(const std::vector<std::string>& files, float x, float y,
                                                  float scale);

    // Never null; retained by the item.
    ZXBase* getContent() const { return _content; }
    engine::Node* getContentNode() const { return _contentNode.get(); }
    float getWidth() const { return _width; }
    float getHeight() const { return _height; }
    void setWidth(float width) { _width = width; }
    void setHeight(float height) { _height = height; }

  private:
    ZXScrollItem() = default;

    ZXBase* _content = nullptr;                 // the mix-in face of _contentNode
    engine::RefPtr<engine::Node> _contentNode;  // holds the content alive
    float _width = 0;
    float _height = 0;
};
