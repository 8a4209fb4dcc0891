#pragma once
// The root of a running tree: window-sized, anchor ignored, with one default
// camera child.

#include <vector>

#include "engine/scene/node.h"

namespace engine {

class Camera;

class Scene : public Node {
  public:
    static Scene* create();
    bool init() override;

    // The camera made with the scene; null once code removed it.
    Camera* getDefaultCamera() const;
    // Camera children in child order.
    std::vector<Camera*> getCameras() const;

    // Visits the tree once per visible camera, each under its view-projection.
    // Without a camera it visits once under the director's projection.
    virtual void render(Renderer* renderer);

  protected:
    Scene() = default;
    WeakRef<Camera> _defaultCamera;
};

}  // namespace engine
