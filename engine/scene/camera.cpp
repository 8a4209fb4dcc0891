/*
 * Builds the projection for three kinds of camera and joins it with the inverse of the camera's
 * node transform into one view-projection matrix, which unproject() then uses to turn window
 * points into world points. The two explicit kinds store their projection at creation. The default
 * 2D kind works it out again at each request from the director's window size.
 */
#include "engine/scene/camera.h"

#include "engine/model3d/unproject.h"
#include "engine/scene/director.h"

namespace engine {

const Camera* Camera::s_visitingCamera = nullptr;

namespace {
// Depth range of the 2D projection: enough for nodes lifted in z by 3D kinds.
constexpr float kNear2D = -1024, kFar2D = 1024;
}  // namespace

Camera* Camera::create() {
    auto* camera = new Camera();
    camera->autorelease();
    return camera;
}

Camera* Camera::createOrthographic(float width, float height, float nearPlane, float farPlane) {
    auto* camera = new Camera();
    camera->_kind = Kind::ORTHOGRAPHIC;
    camera->_projection = Mat4::orthographic(0, width, 0, height, nearPlane, farPlane);
    camera->autorelease();
    return camera;
}

Camera* Camera::createPerspective(float fieldOfViewDegrees, float aspect, float nearPlane, float farPlane) {
    auto* camera = new Camera();
    camera->_kind = Kind::PERSPECTIVE;
    camera->_projection = Mat4::perspective(fieldOfViewDegrees, aspect, nearPlane, farPlane);
    camera->autorelease();
    return camera;
}

const Mat4& Camera::getProjectionMatrix() const {
    // Rebuilt on each call, so a changed design resolution needs no notification. The result lives
    // in the mutable member, and a reference kept from an earlier call sees the new values.
    if (_kind == Kind::DEFAULT_2D) {
        Size win = Director::getInstance()->getWinSize();
        _projection = Mat4::orthographic(0, win.width, 0, win.height, kNear2D, kFar2D);
    }
    return _projection;
}

Mat4 Camera::getViewMatrix() const {
    return getNodeToWorldTransform().inverse();
}

Mat4 Camera::getViewProjectionMatrix() const {
    return getProjectionMatrix() * getViewMatrix();
}

Vec3 Camera::unproject(const Size& windowSize, const Vec3& windowPoint) const {
    return engine::unproject(getViewProjectionMatrix(), windowSize, windowPoint);
}

}  // namespace engine
