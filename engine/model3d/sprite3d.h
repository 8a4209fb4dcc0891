#pragma once
// The 3D model node: the meshes of a model file drawn with the depth test, textured
// by their own pictures or by one given picture, posed at rest or by a 3D animation.
//
// Space: the model's coordinates are the node's own (a unit is a point), carried by
// the node's transform like any child's, and drawn under the projection of the
// camera that visits the node. With the default 2D camera that is the orthographic
// projection over the design size: the model is seen straight along -z. A
// perspective camera (Camera::createPerspective, at z 0 looking along -z) sees nodes
// that the depth position puts in front of it; give the node that camera's mask.
// The node's transform is its 2D one, then the depth position, then the 3D rotation.
// Boxes are in the node's space for the current pose. GL thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/math/types.h"
#include "engine/model3d/aabb.h"
#include "engine/model3d/model_data.h"
#include "engine/model3d/obb.h"
#include "engine/render/texture2d.h"
#include "engine/scene/node.h"

namespace engine {

class Sprite3D : public Node {
  public:
    // Null, with one log line, when the file is not a model the engine reads.
    static Sprite3D* create(const std::string& modelFile);
    // With one picture for every mesh; null also when the picture cannot be loaded.
    static Sprite3D* create(const std::string& modelFile, const std::string& textureFile);

    bool initWithFile(const std::string& modelFile);
    const std::string& getModelFile() const { return _modelFile; }
    const ModelData& getModelData() const { return *_model; }

    // One picture for every mesh (null goes back to the meshes' own).
    void setTexture(Texture2D* texture);
    // False (with a log line) when the picture cannot be loaded; the texture stays.
    bool setTexture(const std::string& file);
    Texture2D* getTexture() const { return _texture.get(); }

    std::size_t getMeshCount() const { return _meshes.size(); }
    const std::string& getMeshName(std::size_t index) const;
    bool isMeshVisible(std::size_t index) const;
    void setMeshVisible(std::size_t index, bool visible);
    // The mesh's box in the node's space, for the current pose; empty for a bad index.
    AABB getMeshAABB(std::size_t index) const;
    // The boxes of all visible meshes merged.
    AABB getAABB() const;
    // The box carried into the world by the node's transform, keeping its orientation.
    OBB getWorldOBB() const;
    // The axis-aligned bounds, in the parent's x and y, of the box of the visible meshes
    // through the node-to-parent transform; a zero box at the position when nothing shows.
    Rect getBoundingBox() const override;

    // Poses the nodes the animation moves at a time (seconds); channels are matched to
    // the model's nodes by name, and the others keep their rest pose.
    void setAnimationPose(const AnimationData& animation, float time);
    void resetPose();

    // Moves the node along z in its parent's space.
    void setPositionZ(float z);
    float getPositionZ() const { return _positionZ; }
    // Turns the model about its own x, then y, then z axis, in degrees (counter-clockwise
    // looking down each axis).
    void setRotation3D(const Vec3& degrees);
    const Vec3& getRotation3D() const { return _rotation3D; }
    const Mat4& getNodeToParentTransform() const override;

    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

  protected:
    Sprite3D() = default;

  private:
    struct Mesh {
        std::vector<Vertex> vertices;
        std::vector<uint16_t> indices;
        RefPtr<Texture2D> texture;  // the mesh's own picture, may be null
        bool visible = true;
        bool drawable = true;  // false when it has more vertices than 16-bit indices reach
    };
    // The transform of the first node that draws each mesh, model to node space.
    Mat4 meshTransform(std::size_t index) const;
    void drawMeshes(const Mat4& transform, const Mat4& projection);
    Texture2D* whiteTexture();

    std::string _modelFile;
    std::shared_ptr<const ModelData> _model;
    std::vector<Mesh> _meshes;
    std::vector<int> _meshNode;  // index of the node drawing each mesh, -1 when none
    std::vector<Mat4> _locals;   // current local transform of every model node
    std::vector<Mat4> _globals;  // and their model-space transforms
    RefPtr<Texture2D> _texture;
    RefPtr<Texture2D> _white;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    float _positionZ = 0;
    Vec3 _rotation3D;
    mutable Mat4 _transform3D;
};

}  // namespace engine
