#pragma once
// A camera: the view and projection a scene is drawn with.
//
// Every scene has one default camera child (flag DEFAULT), orthographic over
// the design resolution, which code clearing a scene recognises by its kind
// and keeps. Nodes are drawn by the cameras whose flag is in their camera mask.
// The camera also maps window points back into the world, for 3D picking.

#include "engine/math/mat4.h"
#include "engine/math/vec3.h"
#include "engine/scene/node.h"

namespace engine {

class Camera : public Node {
  public:
    // The default 2D camera: orthographic over the window (design) size, kept in step with it.
    static Camera* create();
    static Camera* createOrthographic(float width, float height, float nearPlane, float farPlane);
    static Camera* createPerspective(float fieldOfViewDegrees, float aspect, float nearPlane, float farPlane);

    CameraFlag getCameraFlag() const { return _flag; }
    void setCameraFlag(CameraFlag flag) { _flag = flag; }

    const Mat4& getProjectionMatrix() const;
    // The inverse of the camera's node-to-world transform.
    Mat4 getViewMatrix() const;
    Mat4 getViewProjectionMatrix() const;
    // The world point this camera shows at a window point: x and y in pixels of a window
    // of `windowSize` from its top-left corner (as touch locations in the view are), z the
    // depth, 0 on the near plane and 1 on the far one. The ray from depth 0 towards depth 1
    // is the picking ray.
    Vec3 unproject(const Size& windowSize, const Vec3& windowPoint) const;

    // The camera whose visit is running, or null outside a scene's render.
    static const Camera* getVisitingCamera() { return s_visitingCamera; }

  private:
    friend class Scene;
    Camera() = default;
    enum class Kind { DEFAULT_2D, ORTHOGRAPHIC, PERSPECTIVE };
    Kind _kind = Kind::DEFAULT_2D;
    CameraFlag _flag = CameraFlag::DEFAULT;
    mutable Mat4 _projection;
    static const Camera* s_visitingCamera;
};

}  // namespace engine
