/*
 * Builds a scene around a default camera and draws the tree by visiting it once for each visible
 * camera, with that camera published in Camera::s_visitingCamera for the length of its pass.
 */
#include "engine/scene/scene.h"

#include "engine/scene/camera.h"
#include "engine/scene/director.h"

namespace engine {

Scene* Scene::create() {
    auto* scene = new Scene();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool Scene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    Camera* camera = Camera::create();
    addChild(camera);
    _defaultCamera = camera;
    return true;
}

Camera* Scene::getDefaultCamera() const {
    Camera* camera = _defaultCamera.get();
    // The weak reference covers a destroyed camera; the parent check covers one that was removed
    // but is still held elsewhere.
    return camera && camera->getParent() == this ? camera : nullptr;
}

std::vector<Camera*> Scene::getCameras() const {
    std::vector<Camera*> cameras;
    for (Node* child : _children)
        if (auto* camera = dynamic_cast<Camera*>(child)) cameras.push_back(camera);
    return cameras;
}

void Scene::render(Renderer* renderer) {
    Director* director = Director::getInstance();
    std::vector<Camera*> cameras = getCameras();
    // This tests for camera children, not visible ones: if cameras exist but all are hidden, the
    // loop below skips each and nothing is visited.
    if (cameras.empty()) {
        visit(renderer, Mat4(), 0);
        return;
    }
    for (Camera* camera : cameras) {
        if (!camera->isVisible()) continue;
        Camera::s_visitingCamera = camera;
        director->pushMatrix(MatrixStackType::PROJECTION);
        director->loadMatrix(MatrixStackType::PROJECTION, camera->getViewProjectionMatrix());
        visit(renderer, Mat4(), 0);
        director->popMatrix(MatrixStackType::PROJECTION);
    }
    Camera::s_visitingCamera = nullptr;
}

}  // namespace engine
