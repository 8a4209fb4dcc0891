#pragma once
// ZXSprite3D: the engine's 3D model node with the ZXBase mix-in, hit by the ray that a
// touch casts through the picking camera.
//
// The touch box is the model's box in the node's space (the visible meshes' boxes for
// the current pose, or a box given instead); a touch hits when the ray from the touch's
// near-plane point towards its far-plane point meets that box carried into the world by
// the node's transform. The picking camera is the node's own, else the running scene's
// default camera; with neither, touches miss. In 2D the node measures its box's x and y
// extent. The picture operations of the mix-in do nothing on a model.

#include <string>

#include "engine/model3d/aabb.h"
#include "engine/model3d/sprite3d.h"
#include "toolkit/nodes/zx_base.h"

namespace engine {
class Action;
class Camera;
class DrawNode3D;
}  // namespace engine

class ZXSprite3D : public engine::Sprite3D, public ZXBase {
  public:
    // The green of the debug box.
    static const engine::Color4F kDebugColor;

    // Null (with the engine's log line) when the model cannot be read. The camera may be
    // null and is retained.
    static ZXSprite3D* create(const std::string& model, engine::Camera* camera = nullptr);
    // With one picture for every mesh; null also when the picture cannot be loaded.
    static ZXSprite3D* create(const std::string& model, const std::string& texture, engine::Camera* camera);
    ~ZXSprite3D() override;

    virtual bool initWithFile(const std::string& model, engine::Camera* camera);
    virtual engine::Camera* getCamera3d() const { return _camera.get(); }
    virtual void setCamera3d(engine::Camera* camera) { _camera = camera; }
    // The model's own animation (the first) from `from` for `duration` seconds, loops
    // below 1 repeating forever. Returns the running action, or null.
    virtual engine::Action* playAnimation(float from, float duration, int loops, bool stopOthers);
    // The named animation of the file (the model's file when empty).
    virtual engine::Action* playAnimation(const std::string& file, const std::string& animationName,
                                          float from, float duration, int loops, bool stopOthers);

    const std::string& getModelFileName() const { return _modelFileName; }
    const std::string& getModelTextureFileName() const { return _modelTextureFileName; }

    // ---- touch box
    void setCustomizeTouchAABB(const engine::AABB& box);
    void cancelCustomizeTouchAABB();
    bool isCustomizeTouchAABB() const { return _customizeTouchAABBOn; }
    engine::AABB getTouchAABB();
    bool containsTouchLocation(engine::Touch* touch) override;

    // A green cube around the touch box, redrawn every frame while on.
    void setDebugDrawEnabled(bool on);
    bool isDebugDrawEnabled() const { return _debugDraw; }
    engine::DrawNode3D* getDebugDrawNode() const { return _debugNode; }

    // ---- the mix-in's node side
    void loadSpriteTexture(bool async) override {}
    void unloadSpriteTexture() override {}
    void loadSpriteTextureAddSuffix(const std::string& suffix, const std::string& file, bool async) override {
    }
    void loadSpriteTextureRemoveSuffix(const std::string& suffix, bool async) override {}
    // The model box's x and y bounds in the parent's space.
    engine::Rect getBoundingBox() const override;
    engine::Size getContentScaleSize() override;
    engine::Rect getContentRectInWorld() override;
    engine::Rect getContentRectInNode() override;
    // The same model (and picture) without camera, with the mix-in properties, opacity,
    // colour, depth, 3D rotation and children.
    ZXBase* clone(bool copyTouch, bool cloneOtherChildren) override;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

  protected:
    ZXSprite3D();
    int zxInstanceType() const override { return 4; }

  private:
    std::string _modelFileName;
    std::string _modelTextureFileName;
    bool _debugDraw = false;
    engine::DrawNode3D* _debugNode = nullptr;  // a child while debug drawing is on
    engine::AABB _touchAABB;
    engine::AABB _customizeTouchAABB;
    bool _customizeTouchAABBOn = false;
    engine::RefPtr<engine::Camera> _camera;
};
