#pragma once
// A plain node the size of the window, its anchor ignored for its position.

#include "engine/scene/node.h"

namespace engine {

class Layer : public Node {
  public:
    static Layer* create();
    bool init() override;

  protected:
    Layer() = default;
};

}  // namespace engine
