#pragma once
// A 3D model as read from its file through assimp (glTF 2.0 is the engine's format):
// meshes with their own boxes and textures, the node tree that places them, and the
// file's node animations.
//
// Files and the buffers they name are read through the file utilities. A plain
// object: reading is safe on any thread; the GL side belongs to the model node.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/mat4.h"
#include "engine/math/types.h"
#include "engine/math/vec3.h"
#include "engine/model3d/aabb.h"
#include "engine/model3d/quaternion.h"

namespace engine {

struct MeshData {
    std::string name;
    std::vector<Vec3> positions;
    // Empty when the file has none.
    std::vector<Vec3> normals;
    // v 0 at the top of the picture, as the engine's textures are.
    std::vector<TexCoord> texCoords;
    // Triangles.
    std::vector<uint32_t> indices;
    // Of the mesh's own vertices, in mesh space.
    AABB aabb;
    // The material's base-colour picture, resolved next to the model; "" for none.
    std::string texturePath;
};

struct ModelNodeData {
    std::string name;
    // Index of the parent in the model's node list (always before the node); -1 for the root.
    int parent = -1;
    // The rest pose, relative to the parent.
    Vec3 translation;
    Quaternion rotation;
    Vec3 scale{1, 1, 1};
    // Indices into the model's meshes.
    std::vector<int> meshes;

    Mat4 localTransform() const { return composeTransform(translation, rotation, scale); }
};

template <class T>
struct AnimationKey {
    float time = 0;  // seconds
    T value;
};

// The keys of one node in one animation; a missing list leaves that part at rest.
struct AnimationChannel {
    std::string node;
    std::vector<AnimationKey<Vec3>> translations;
    std::vector<AnimationKey<Quaternion>> rotations;
    std::vector<AnimationKey<Vec3>> scales;

    // Values at a time: between keys interpolated (rotations along the shorter arc),
    // before the first or after the last held. Parts without keys are left unchanged.
    void sample(float time, Vec3& translation, Quaternion& rotation, Vec3& scale) const;
};

struct AnimationData {
    std::string name;
    float duration = 0;  // seconds
    std::vector<AnimationChannel> channels;

    const AnimationChannel* findChannel(const std::string& node) const;
};

class ModelData {
  public:
    // Null, with one log line naming the file and the fault, when the file is missing,
    // is not a model assimp reads, or holds no mesh.
    static std::unique_ptr<ModelData> load(const std::string& fileName);

    const std::string& getPath() const { return _path; }
    const std::vector<MeshData>& getMeshes() const { return _meshes; }
    const std::vector<ModelNodeData>& getNodes() const { return _nodes; }
    const std::vector<AnimationData>& getAnimations() const { return _animations; }
    // By name; "" gives the first animation. Null when there is none.
    const AnimationData* findAnimation(const std::string& name) const;
    int findNode(const std::string& name) const;

    // Node-to-model transforms of every node for the given local transforms (one per node).
    std::vector<Mat4> globalTransforms(const std::vector<Mat4>& locals) const;
    // The same for the rest pose.
    std::vector<Mat4> restTransforms() const;
    // Every mesh's box through the transforms of the nodes that draw it, in model space.
    AABB getBoundingBox(const std::vector<Mat4>& globals) const;
    AABB getBoundingBox() const { return getBoundingBox(restTransforms()); }

  private:
    ModelData() = default;
    friend struct ModelReader;

    std::string _path;
    std::vector<MeshData> _meshes;
    std::vector<ModelNodeData> _nodes;
    std::vector<AnimationData> _animations;
};

}  // namespace engine
