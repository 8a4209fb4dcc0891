#pragma once
// A camera: the view and projection a scene is drawn with.
//
// Every scene has one default camera child (flag DEFAULT), orthographic over
// the design resolution, which code clearing a scene recognises by its kind
// and keeps. Nodes are drawn by the cameras whose flag is in their camera mask.
// Unprojection for 3D picking is not built yet.

#include "engine/math/mat4.h"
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
