/*
 * Turns a loaded model into per-mesh vertex and index arrays and draws them from a queued command.
 * Loading fixes which model node carries each mesh. Posing then rewrites the nodes' local matrices
 * and derives the model-space ones, which both the boxes and the drawing read through
 * meshTransform, so they follow the same pose. initWithFile must succeed before any posing,
 * because the pose methods dereference _model and setAnimationPose writes into the matrices that
 * loading has sized.
 */
#include "engine/model3d/sprite3d.h"

#include <GLES2/gl2.h>

#include <limits>

#include "engine/base/log.h"
#include "engine/render/gl_program.h"
#include "engine/render/gl_program_state.h"
#include "engine/render/gl_state_cache.h"
#include "engine/render/render_targets.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/director.h"

namespace engine {
namespace {

const char* const kTag = "Sprite3D";

}  // namespace

Sprite3D* Sprite3D::create(const std::string& modelFile) {
    auto* sprite = new Sprite3D();
    if (!sprite->init() || !sprite->initWithFile(modelFile)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

Sprite3D* Sprite3D::create(const std::string& modelFile, const std::string& textureFile) {
    Sprite3D* sprite = create(modelFile);
    // The sprite is already autoreleased at this point, so the failure path just drops the
    // pointer; deleting it here would free it twice.
    if (!sprite || !sprite->setTexture(textureFile)) return nullptr;
    return sprite;
}

bool Sprite3D::initWithFile(const std::string& modelFile) {
    // Loading into a local first means a failure returns before any member changes, and a sprite
    // that already holds a model keeps it.
    std::unique_ptr<ModelData> model = ModelData::load(modelFile);
    if (!model) return false;
    _modelFile = modelFile;
    _model = std::move(model);
    _meshes.clear();
    _meshNode.assign(_model->getMeshes().size(), -1);
    // Keeps the first node that lists each mesh. Later nodes naming the same mesh are ignored, so
    // it is drawn once, and mesh numbers outside the list are skipped.
    for (std::size_t n = 0; n < _model->getNodes().size(); ++n)
        for (int m : _model->getNodes()[n].meshes)
            if (m >= 0 && static_cast<std::size_t>(m) < _meshNode.size() &&
                _meshNode[static_cast<std::size_t>(m)] < 0)
                _meshNode[static_cast<std::size_t>(m)] = static_cast<int>(n);
    for (const MeshData& data : _model->getMeshes()) {
        Mesh mesh;
        // Indices are stored in 16 bits, so in a larger mesh they could wrap round to the wrong
        // vertices. Such a mesh keeps its vertices and its box but gets no indices, and drawMeshes
        // skips it.
        if (data.positions.size() > std::numeric_limits<uint16_t>::max()) {
            log(LogPriority::Warn, kTag, "model %s: mesh %s has %zu vertices, more than are drawn",
                modelFile.c_str(), data.name.c_str(), data.positions.size());
            mesh.drawable = false;
        }
        mesh.vertices.resize(data.positions.size());
        for (std::size_t v = 0; v < data.positions.size(); ++v) {
            mesh.vertices[v].position = data.positions[v];
            mesh.vertices[v].color = Color4B::WHITE;
            // A mesh may have fewer texture coordinates than positions; the remaining vertices
            // keep the default coordinate.
            if (v < data.texCoords.size()) mesh.vertices[v].texCoord = data.texCoords[v];
        }
        if (mesh.drawable)
            for (uint32_t i : data.indices)
                mesh.indices.push_back(static_cast<uint16_t>(i));
        if (!data.texturePath.empty()) mesh.texture = TextureCache::getInstance().addImage(data.texturePath);
        _meshes.push_back(std::move(mesh));
    }
    resetPose();
    return true;
}

void Sprite3D::setTexture(Texture2D* texture) {
    _texture = texture;
}

bool Sprite3D::setTexture(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance().addImage(file);
    if (!texture) {
        log(LogPriority::Error, kTag, "model %s: texture %s cannot be loaded", _modelFile.c_str(),
            file.c_str());
        return false;
    }
    _texture = texture;
    return true;
}

const std::string& Sprite3D::getMeshName(std::size_t index) const {
    // Static, so the returned reference stays valid after the call.
    static const std::string none;
    return index < _meshes.size() ? _model->getMeshes()[index].name : none;
}

bool Sprite3D::isMeshVisible(std::size_t index) const {
    return index < _meshes.size() && _meshes[index].visible;
}

void Sprite3D::setMeshVisible(std::size_t index, bool visible) {
    if (index < _meshes.size()) _meshes[index].visible = visible;
}

Mat4 Sprite3D::meshTransform(std::size_t index) const {
    // A bad index and a mesh that no node lists both end up with a default Mat4.
    int node = index < _meshNode.size() ? _meshNode[index] : -1;
    return node >= 0 ? _globals[static_cast<std::size_t>(node)] : Mat4();
}

AABB Sprite3D::getMeshAABB(std::size_t index) const {
    if (index >= _meshes.size()) return AABB();
    return _model->getMeshes()[index].aabb.transformed(meshTransform(index));
}

AABB Sprite3D::getAABB() const {
    AABB box;
    for (std::size_t i = 0; i < _meshes.size(); ++i)
        if (_meshes[i].visible) box.merge(getMeshAABB(i));
    return box;
}

OBB Sprite3D::getWorldOBB() const {
    return OBB(getAABB(), getNodeToWorldTransform());
}

Rect Sprite3D::getBoundingBox() const {
    AABB box = getAABB();
    if (box.isEmpty()) return Rect(getPosition(), Size());
    AABB inParent = box.transformed(getNodeToParentTransform());
    return Rect(inParent.min.x, inParent.min.y, inParent.max.x - inParent.min.x,
                inParent.max.y - inParent.min.y);
}

void Sprite3D::resetPose() {
    _locals.clear();
    for (const ModelNodeData& node : _model->getNodes())
        _locals.push_back(node.localTransform());
    _globals = _model->globalTransforms(_locals);
}

void Sprite3D::setAnimationPose(const AnimationData& animation, float time) {
    const std::vector<ModelNodeData>& nodes = _model->getNodes();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const AnimationChannel* channel = animation.findChannel(nodes[i].name);
        // A node without a channel is written back to rest rather than skipped, so nothing lingers
        // from an animation posed earlier.
        if (!channel) {
            _locals[i] = nodes[i].localTransform();
            continue;
        }
        // The rest values go in as the starting point, so whatever the channel leaves unwritten
        // stays at rest.
        Vec3 translation = nodes[i].translation, scale = nodes[i].scale;
        Quaternion rotation = nodes[i].rotation;
        channel->sample(time, translation, rotation, scale);
        _locals[i] = composeTransform(translation, rotation, scale);
    }
    // Has to follow the loop: the model-space matrices are derived from the complete set of
    // locals.
    _globals = _model->globalTransforms(_locals);
}

void Sprite3D::setPositionZ(float z) {
    _positionZ = z;
    _transformDirty = _transformUpdated = true;
}

void Sprite3D::setRotation3D(const Vec3& degrees) {
    _rotation3D = degrees;
    _transformDirty = _transformUpdated = true;
}

const Mat4& Sprite3D::getNodeToParentTransform() const {
    const Mat4& flat = Node::getNodeToParentTransform();
    Mat4 turn = Mat4::rotationZ(degreesToRadians(_rotation3D.z)) *
                Mat4::rotationY(degreesToRadians(_rotation3D.y)) *
                Mat4::rotationX(degreesToRadians(_rotation3D.x));
    // Applied to a point from right to left: the turn, the 2D transform, then the depth shift. The
    // result is rebuilt in a member on each call, so a reference kept from an earlier call shows
    // the newest value.
    _transform3D = Mat4::translation(0, 0, _positionZ) * flat * turn;
    return _transform3D;
}

// Lets a mesh without a picture go through the same textured drawing, since sampling white leaves
// the tint unchanged. The texture is made on first use, and a failed upload is dropped so that the
// next call tries again.
Texture2D* Sprite3D::whiteTexture() {
    if (!_white) {
        const uint8_t white[4] = {255, 255, 255, 255};
        _white = Texture2D::create();
        if (_white && !_white->initWithData(white, 1, 1, true)) _white = nullptr;
    }
    return _white.get();
}

void Sprite3D::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (!renderer || _meshes.empty()) return;
    renderer->markBuffersUsed(GL_DEPTH_BUFFER_BIT);
    Mat4 projection = Director::getInstance()->getMatrix(MatrixStackType::PROJECTION);
    // The command runs after this call returns, so it holds a reference that keeps the node alive
    // and its own copies of both matrices; the director's projection may differ by then.
    RefPtr<Sprite3D> self(this);
    renderer->addCommand(CustomCommand{
        getGlobalZOrder(), [self, transform, projection] { self->drawMeshes(transform, projection); }});
}

void Sprite3D::drawMeshes(const Mat4& transform, const Mat4& projection) {
    GLProgramState* state = getGLProgramState();
    if (!state)
        state = GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
    if (!state) return;
    // Saved here and restored after the loop, so later commands do not inherit this node's
    // projection. The early return above comes before the change and needs no restoring.
    const Mat4 targetProjection = RenderTargets::current().projection;
    RenderTargets::setProjection(projection);

    const Color3B& c = getDisplayedColor();
    const float a = getDisplayedOpacity() / 255.0f;
    gl::blendFunc(_blendFunc.src, _blendFunc.dst);
    gl::enableVertexAttribs(gl::VERTEX_ATTRIB_FLAG_POSITION | gl::VERTEX_ATTRIB_FLAG_TEX_COORD);
    // With testing and depth writes both on, overlapping meshes are sorted out by depth instead of
    // by their order in the list.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    std::size_t drawn = 0, vertices = 0;
    for (std::size_t i = 0; i < _meshes.size(); ++i) {
        Mesh& mesh = _meshes[i];
        if (!mesh.visible || !mesh.drawable || mesh.indices.empty()) continue;
        // The sprite's own texture overrides the mesh's, and plain white fills in when neither is
        // set.
        Texture2D* texture = _texture ? _texture.get() : mesh.texture ? mesh.texture.get() : whiteTexture();
        if (!texture) continue;
        bool premultiplied = texture->hasPremultipliedAlpha();
        // With a premultiplied texture the tint is scaled by the opacity too: red 255 at opacity
        // 51 gives a = 0.2 and a red of 0.2, while otherwise red stays 1.
        float k = premultiplied ? a : 1.0f;
        state->apply(transform * meshTransform(i));
        // One colour for the whole mesh: the attribute array is off, so GL uses this value.
        glVertexAttrib4f(gl::VERTEX_ATTRIB_COLOR, c.r / 255.0f * k, c.g / 255.0f * k, c.b / 255.0f * k, a);
        gl::bindTexture2D(texture->getName());
        glVertexAttribPointer(gl::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              &mesh.vertices[0].position);
        glVertexAttribPointer(gl::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              &mesh.vertices[0].texCoord);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.indices.size()), GL_UNSIGNED_SHORT,
                       mesh.indices.data());
        ++drawn;
        // Counts indices rather than stored vertices: a quad with 4 vertices and 6 indices adds 6.
        vertices += mesh.indices.size();
    }
    glDisable(GL_DEPTH_TEST);
    RenderTargets::setProjection(targetProjection);
    if (Renderer* renderer = Director::getInstance()->getRenderer()) {
        renderer->addDrawnBatches(drawn);
        renderer->addDrawnVertices(vertices);
    }
}

}  // namespace engine
