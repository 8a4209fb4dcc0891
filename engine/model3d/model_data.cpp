/*
 * Reads a model file through Assimp into plain vectors that outlive the importer, then answers
 * name lookups and computes transforms and boxes from them. The reader resolves the path, imports
 * the scene, and copies the meshes, the node tree and the animations in that order, with key times
 * turned into seconds. Nodes are stored parent first, which lets globalTransforms finish in one
 * pass. Each scene mesh is stored at its own index, even when no triangles are left in it, so the
 * mesh indices in the nodes keep their meaning.
 */
#include "engine/model3d/model_data.h"

#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <assimp/IOStream.hpp>
#include <assimp/IOSystem.hpp>
#include <assimp/Importer.hpp>

#include <algorithm>
#include <cstring>

#include "engine/base/content_miss.h"
#include "engine/base/log.h"
#include "engine/platform/file_utils.h"

namespace engine {
namespace {

const char* const kTag = "Model3D";

// Assimp reads the model and the buffers and pictures it names through these, so the
// search path and the read delegate apply to them as to every other file.
class MemoryStream : public Assimp::IOStream {
  public:
    explicit MemoryStream(std::vector<uint8_t> bytes) : _bytes(std::move(bytes)) {}
    size_t Read(void* buffer, size_t size, size_t count) override {
        // Also keeps the division below from dividing by zero.
        if (size == 0) return 0;
        // Only whole items are read: with 10 bytes left and a size of 4, two items are copied and
        // the position moves by 8.
        size_t available = (_bytes.size() - _position) / size;
        size_t n = std::min(count, available);
        if (n == 0) return 0;  // an empty file has no bytes to copy from
        std::memcpy(buffer, _bytes.data() + _position, n * size);
        _position += n * size;
        return n;
    }
    size_t Write(const void*, size_t, size_t) override { return 0; }
    aiReturn Seek(size_t offset, aiOrigin origin) override {
        size_t base = origin == aiOrigin_SET ? 0 : origin == aiOrigin_CUR ? _position : _bytes.size();
        // A negative offset cast to size_t wraps round in the sum: -4 from the end of 100 bytes
        // gives 96. Landing exactly on the end is allowed; past it the position stays as it was.
        if (base + offset > _bytes.size()) return aiReturn_FAILURE;
        _position = base + offset;
        return aiReturn_SUCCESS;
    }
    size_t Tell() const override { return _position; }
    size_t FileSize() const override { return _bytes.size(); }
    void Flush() override {}

  private:
    std::vector<uint8_t> _bytes;
    size_t _position = 0;
};

class FileUtilsIOSystem : public Assimp::IOSystem {
  public:
    bool Exists(const char* file) const override { return FileUtils::getInstance().isFileExist(file); }
    char getOsSeparator() const override { return '/'; }
    Assimp::IOStream* Open(const char* file, const char* mode) override {
        // Modes that write or append are refused; a null stream tells Assimp that the file could
        // not be opened.
        if (std::strchr(mode, 'w') || std::strchr(mode, 'a')) return nullptr;
        FileUtils& files = FileUtils::getInstance();
        std::string path = files.fullPathForFilename(file);
        if (path.empty()) return nullptr;
        return new MemoryStream(files.getDataFromFile(path));
    }
    // Matches the new in Open: Assimp hands each stream back here when it is done with it.
    void Close(Assimp::IOStream* stream) override { delete stream; }
};

Vec3 toVec3(const aiVector3D& v) {
    return Vec3(v.x, v.y, v.z);
}

Quaternion toQuaternion(const aiQuaternion& q) {
    // w goes last here, while Assimp's own constructor takes it first.
    return Quaternion(q.x, q.y, q.z, q.w);
}

std::string folderOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    // The slash is kept so that a file name can be appended: "models/car.gltf" gives "models/",
    // and "car.gltf" gives "".
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Needs at least one key, which the callers check, and keys in ascending time, which the binary
// search relies on.
template <class T, class Blend>
T sampleKeys(const std::vector<AnimationKey<T>>& keys, float time, Blend blend) {
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Past the two checks above, time lies strictly inside the range, so the search finds neither
    // the first key nor the end, and next - 1 is a real key.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const AnimationKey<T>& key) { return t < key.time; });
    auto previous = next - 1;
    float span = next->time - previous->time;
    // Between keys at 1 s and 3 s, a time of 1.5 s gives 0.25.
    float t = span > 0 ? (time - previous->time) / span : 0;
    return blend(previous->value, next->value, t);
}

Vec3 lerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * t;
}

}  // namespace

// Builds a ModelData from Assimp's scene; as its friend it can use the private constructor and
// fill the private lists.
struct ModelReader {
    static void readNode(const aiNode* node, int parent, ModelData& model) {
        ModelNodeData data;
        data.name = node->mName.C_Str();
        data.parent = parent;
        aiVector3D scaling, position;
        aiQuaternion rotation;
        // The matrix is split because animation channels replace translation, rotation and scale
        // separately. A shear cannot be held in these three parts.
        node->mTransformation.Decompose(scaling, rotation, position);
        data.translation = toVec3(position);
        data.rotation = toQuaternion(rotation);
        data.scale = toVec3(scaling);
        for (unsigned i = 0; i < node->mNumMeshes; ++i)
            data.meshes.push_back(static_cast<int>(node->mMeshes[i]));
        // Taken before the push, so it is this node's own index and lower than that of any
        // descendant. The recursion passes an index rather than a pointer because the vector may
        // reallocate as it grows.
        int index = static_cast<int>(model._nodes.size());
        model._nodes.push_back(std::move(data));
        for (unsigned i = 0; i < node->mNumChildren; ++i)
            readNode(node->mChildren[i], index, model);
    }

    static std::string texturePathOf(const aiScene* scene, const aiMesh* mesh, const std::string& modelPath) {
        if (mesh->mMaterialIndex >= scene->mNumMaterials) return "";
        const aiMaterial* material = scene->mMaterials[mesh->mMaterialIndex];
        aiString file;
        // The base colour is preferred; the diffuse picture is asked for only when there is none.
        if (material->GetTexture(aiTextureType_BASE_COLOR, 0, &file) != AI_SUCCESS &&
            material->GetTexture(aiTextureType_DIFFUSE, 0, &file) != AI_SUCCESS)
            return "";
        std::string name = file.C_Str();
        // "*0": a picture inside the file, which the engine does not draw.
        if (name.empty() || name[0] == '*') return "";
        FileUtils& files = FileUtils::getInstance();
        // For "cars/a.gltf" naming "red.png", "cars/red.png" is tried first and then plain
        // "red.png". When neither is found the result is empty and the mesh has no texture.
        std::string beside = files.fullPathForFilename(folderOf(modelPath) + name);
        return beside.empty() ? files.fullPathForFilename(name) : beside;
    }

    static std::unique_ptr<ModelData> read(const std::string& fileName) {
        FileUtils& files = FileUtils::getInstance();
        std::string path = files.fullPathForFilename(fileName);
        if (path.empty()) {
            logContentMissText(LogPriority::Error, "cannot load model %s: no such file", fileName.c_str());
            return nullptr;
        }
        Assimp::Importer importer;
        // The importer takes ownership of the handler, so it is not deleted here. It owns the
        // scene as well, which is why everything below is copied out before returning.
        importer.SetIOHandler(new FileUtilsIOSystem());
        // Triangulation splits larger polygons, joining lets triangles share vertices, and sorting
        // by primitive type puts points and lines in meshes of their own.
        const aiScene* scene = importer.ReadFile(
            path, aiProcess_Triangulate | aiProcess_JoinIdenticalVertices | aiProcess_SortByPType);
        // Assimp can return a scene that is only partly filled, so a non-null pointer is not
        // enough.
        if (!scene || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) || !scene->mRootNode) {
            log(LogPriority::Error, kTag, "cannot load model %s: %s", path.c_str(),
                importer.GetErrorString());
            return nullptr;
        }
        // The constructor is private and std::make_unique is no friend, hence the plain new.
        std::unique_ptr<ModelData> model(new ModelData());
        model->_path = path;
        for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
            const aiMesh* mesh = scene->mMeshes[m];
            MeshData data;
            data.name = mesh->mName.C_Str();
            for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
                data.positions.push_back(toVec3(mesh->mVertices[v]));
                data.aabb.merge(data.positions.back());
                // The test gives the same answer for each vertex of a mesh, so normals and texture
                // coordinates are either absent or as many as the positions.
                if (mesh->mNormals) data.normals.push_back(toVec3(mesh->mNormals[v]));
                // Assimp puts v 0 at the bottom of the picture; the engine's textures start at the top.
                if (mesh->mTextureCoords[0])
                    data.texCoords.push_back(
                        TexCoord{mesh->mTextureCoords[0][v].x, 1 - mesh->mTextureCoords[0][v].y});
            }
            for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
                const aiFace& face = mesh->mFaces[f];
                if (face.mNumIndices != 3) continue;  // points and lines are not drawn
                data.indices.insert(data.indices.end(), face.mIndices, face.mIndices + 3);
            }
            data.texturePath = texturePathOf(scene, mesh, path);
            model->_meshes.push_back(std::move(data));
        }
        if (model->_meshes.empty()) {
            log(LogPriority::Error, kTag, "cannot load model %s: it holds no mesh", path.c_str());
            return nullptr;
        }
        readNode(scene->mRootNode, -1, *model);
        for (unsigned a = 0; a < scene->mNumAnimations; ++a) {
            const aiAnimation* animation = scene->mAnimations[a];
            // A file that states no rate is read at 25 ticks per second: 50 ticks then last 2 s.
            double ticksPerSecond = animation->mTicksPerSecond > 0 ? animation->mTicksPerSecond : 25.0;
            auto seconds = [&](double ticks) { return static_cast<float>(ticks / ticksPerSecond); };
            AnimationData data;
            data.name = animation->mName.C_Str();
            data.duration = seconds(animation->mDuration);
            for (unsigned c = 0; c < animation->mNumChannels; ++c) {
                const aiNodeAnim* channel = animation->mChannels[c];
                AnimationChannel out;
                out.node = channel->mNodeName.C_Str();
                for (unsigned k = 0; k < channel->mNumPositionKeys; ++k)
                    out.translations.push_back(
                        {seconds(channel->mPositionKeys[k].mTime), toVec3(channel->mPositionKeys[k].mValue)});
                for (unsigned k = 0; k < channel->mNumRotationKeys; ++k)
                    out.rotations.push_back({seconds(channel->mRotationKeys[k].mTime),
                                             toQuaternion(channel->mRotationKeys[k].mValue)});
                for (unsigned k = 0; k < channel->mNumScalingKeys; ++k)
                    out.scales.push_back(
                        {seconds(channel->mScalingKeys[k].mTime), toVec3(channel->mScalingKeys[k].mValue)});
                data.channels.push_back(std::move(out));
            }
            model->_animations.push_back(std::move(data));
        }
        return model;
    }
};

// The arguments are inputs as well as outputs: load them with the rest pose first, or parts
// without keys keep whatever they held.
void AnimationChannel::sample(float time, Vec3& translation, Quaternion& rotation, Vec3& scale) const {
    if (!translations.empty()) translation = sampleKeys(translations, time, lerp);
    if (!rotations.empty()) rotation = sampleKeys(rotations, time, Quaternion::slerp);
    if (!scales.empty()) scale = sampleKeys(scales, time, lerp);
}

const AnimationChannel* AnimationData::findChannel(const std::string& node) const {
    for (const AnimationChannel& c : channels)
        if (c.node == node) return &c;
    return nullptr;
}

std::unique_ptr<ModelData> ModelData::load(const std::string& fileName) {
    return ModelReader::read(fileName);
}

// The pointer leads into the model's own list, so the model has to outlive its use. Of several
// animations with one name, the first is found.
const AnimationData* ModelData::findAnimation(const std::string& name) const {
    if (name.empty()) return _animations.empty() ? nullptr : &_animations.front();
    for (const AnimationData& a : _animations)
        if (a.name == name) return &a;
    return nullptr;
}

// Names may repeat; the first match in parent-first order wins.
int ModelData::findNode(const std::string& name) const {
    for (std::size_t i = 0; i < _nodes.size(); ++i)
        if (_nodes[i].name == name) return static_cast<int>(i);
    return -1;
}

std::vector<Mat4> ModelData::globalTransforms(const std::vector<Mat4>& locals) const {
    std::vector<Mat4> globals(_nodes.size());
    for (std::size_t i = 0; i < _nodes.size(); ++i) {
        // A missing entry counts as a default matrix. The conditional makes a temporary, which the
        // reference keeps alive for the rest of the loop body.
        const Mat4& local = i < locals.size() ? locals[i] : Mat4();
        int parent = _nodes[i].parent;
        // The parent's entry is already final because its index is lower. With a parent moved 10
        // along x and a child moved 2, the child ends up at 12.
        globals[i] = parent >= 0 ? globals[static_cast<std::size_t>(parent)] * local : local;
    }
    return globals;
}

std::vector<Mat4> ModelData::restTransforms() const {
    std::vector<Mat4> locals;
    locals.reserve(_nodes.size());
    for (const ModelNodeData& n : _nodes)
        locals.push_back(n.localTransform());
    return globalTransforms(locals);
}

// A mesh drawn by two nodes counts once at each place, and one that no node draws is left out.
// Since whole mesh boxes are transformed, a rotated mesh may get a looser box than its vertices
// need.
AABB ModelData::getBoundingBox(const std::vector<Mat4>& globals) const {
    AABB box;
    for (std::size_t i = 0; i < _nodes.size() && i < globals.size(); ++i)
        for (int mesh : _nodes[i].meshes)
            if (mesh >= 0 && static_cast<std::size_t>(mesh) < _meshes.size())
                box.merge(_meshes[static_cast<std::size_t>(mesh)].aabb.transformed(globals[i]));
    return box;
}

}  // namespace engine
