/*
 * Puts a ParticleSimulation into the scene as a node. update() steps the simulation with the
 * emitter's position in the space that the position type selects, and draw() turns the live
 * particles into quads, carrying them from that space into the node's own. emitterPosition() and
 * steppingToNode() are the two halves of this mapping and must agree for each position type. The
 * texture and blend function belong to the node, so changing them does not touch the simulation.
 */
#include "engine/particles/particle_system.h"

#include <cmath>

#include "engine/base/content_miss.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/render/gl_program.h"
#include "engine/render/gl_program_state.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"

namespace engine {
namespace {

const char* const kTag = "Particle";

uint8_t toByte(float v) {
    v = v < 0 ? 0 : v > 1 ? 1 : v;
    return static_cast<uint8_t>(v * 255 + 0.5f);
}

// Tries the resolved file first, then the embedded picture, even when a path was resolved but
// failed to load. The embedded picture is cached under the property list's name plus a suffix, so
// a second system from the same list reuses the texture without decoding again. A null result does
// not make create() fail.
Texture2D* textureOf(const ParticleDefinition& d, const std::string& file) {
    TextureCache& cache = TextureCache::getInstance();
    if (!d.texturePath.empty()) {
        if (Texture2D* texture = cache.addImage(d.texturePath)) return texture;
    }
    if (!d.textureImageData.empty()) {
        const std::string key = file + "#textureImageData";
        if (Texture2D* cached = cache.getTextureForKey(key)) return cached;
        RefPtr<Image> image = Image::make();
        if (image->initWithImageData(d.textureImageData.data(), d.textureImageData.size()))
            return cache.addImage(image.get(), key);
        log(LogPriority::Error, kTag, "particle system %s: its embedded texture is not a picture",
            file.c_str());
        return nullptr;
    }
    logContentMissText(LogPriority::Error, "particle system %s: texture %s not found; it draws nothing",
                       file.c_str(), d.textureFileName.c_str());
    return nullptr;
}

}  // namespace

ParticleSystem::ParticleSystem(const ParticleDefinition& definition)
    : _simulation(definition), _blendFunc(definition.blendFunc) {}

// The loaded definition is freed on return; the simulation runs on its own copy. The texture is
// looked up only once init() has succeeded.
ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    std::unique_ptr<ParticleDefinition> definition = ParticleDefinition::load(plistFile);
    if (!definition) return nullptr;
    return createInitialised(new ParticleSystem(*definition), [&](ParticleSystem* system) {
        system->_file = plistFile;
        if (!system->init()) return false;
        system->_texture = textureOf(*definition, plistFile);
        return true;
    });
}

ParticleSystem* ParticleSystem::createWithDefinition(const ParticleDefinition& definition,
                                                     Texture2D* texture) {
    return createInitialised(new ParticleSystem(definition), [&](ParticleSystem* system) {
        if (!system->init()) return false;
        system->_texture = texture;
        return true;
    });
}

bool ParticleSystem::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Waits with the node: the update starts once the node is running (the pause model).
    scheduleUpdate();
    return true;
}

// Null is accepted: draw() then adds no command, while the simulation keeps stepping.
void ParticleSystem::setTexture(Texture2D* texture) {
    _texture = texture;
}

void ParticleSystem::resetSystem() {
    _simulation.resetSystem();
}

void ParticleSystem::stopSystem() {
    _simulation.stopSystem();
}

// For an unscaled, unrotated node of zero size at (100, 50), whose parent sits at (200, 0) in the
// world, this gives (300, 50) for FREE, (100, 50) for RELATIVE and (0, 0) for GROUPED.
Vec2 ParticleSystem::emitterPosition() const {
    switch (_positionType) {
        case PositionType::FREE:
            return convertToWorldSpace(Vec2());
        case PositionType::RELATIVE:
            return getNodeToParentTransform().transformPoint(Vec2());
        case PositionType::GROUPED:
            return Vec2();
    }
    return Vec2();
}

// Uses the node's present transform, not the one at a particle's birth. That is what keeps free
// particles still in the world: one born at world x 300 is drawn at -20 in node space once an
// unscaled node has moved to 320.
Mat4 ParticleSystem::steppingToNode() const {
    switch (_positionType) {
        case PositionType::FREE:
            return getWorldToNodeTransform();
        case PositionType::RELATIVE:
            return getParentToNodeTransform();
        case PositionType::GROUPED:
            return Mat4();
    }
    return Mat4();
}

// An index past the end gives the zero vector. An index does not identify a particle across
// updates, as removals reorder the array.
Vec2 ParticleSystem::getParticlePosition(std::size_t index) const {
    const std::vector<Particle>& particles = _simulation.getParticles();
    if (index >= particles.size()) return Vec2();
    const Particle& p = particles[index];
    return steppingToNode().transformPoint(p.startPosition + p.position);
}

void ParticleSystem::update(float dt) {
    _simulation.update(dt, emitterPosition(), Random::shared());
    if (_autoRemoveOnFinish && _simulation.isFinished() && getParent()) {
        // The pool keeps the node alive until the frame ends, past this call.
        retain();
        // Gives back the retain() above when the pool drains. Both come before the removal, which
        // may release the parent's reference while this method is still running.
        autorelease();
        removeFromParentAndCleanup(true);
    }
}

void ParticleSystem::buildQuads() {
    const std::vector<Particle>& particles = _simulation.getParticles();
    _quads.resize(particles.size());
    const Mat4 toNode = steppingToNode();
    // Without a texture the colours are built as not premultiplied.
    const bool premultiplied = _texture && _texture->hasPremultipliedAlpha();
    const Color3B& tint = getDisplayedColor();
    const float opacity = getDisplayedOpacity() / 255.0f;
    for (std::size_t i = 0; i < particles.size(); ++i) {
        const Particle& p = particles[i];
        Vec2 centre = toNode.transformPoint(p.startPosition + p.position);
        float half = p.size / 2;
        // Node rotations turn clockwise; the maths turns counter-clockwise.
        float angle = -degreesToRadians(p.rotation);
        float c = std::cos(angle), s = std::sin(angle);
        auto corner = [&](float x, float y) {
            return Vec3(centre.x + x * c - y * s, centre.y + x * s + y * c, 0);
        };
        // Fully red at alpha 0.5, with a white tint and full opacity, becomes red 255, alpha 128
        // for a plain texture and red 128, alpha 128 for a premultiplied one.
        float a = p.color.a * opacity;
        float k = premultiplied ? a : 1.0f;
        Color4B color(toByte(p.color.r * tint.r / 255.0f * k), toByte(p.color.g * tint.g / 255.0f * k),
                      toByte(p.color.b * tint.b / 255.0f * k), toByte(a));
        Quad& q = _quads[i];
        // y grows upwards in the node while v grows downwards in the picture, so the top corners
        // take v 0.
        q.tl = {corner(-half, half), color, {0, 0}};
        q.bl = {corner(-half, -half), color, {0, 1}};
        q.tr = {corner(half, half), color, {1, 0}};
        q.br = {corner(half, -half), color, {1, 1}};
    }
}

void ParticleSystem::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (!renderer || !_texture || _simulation.getParticleCount() == 0) return;
    buildQuads();
    BlendFunc blend = _blendFunc;
    // Changes the local copy, so getBlendFunc() still reports the function that was set.
    if (_texture->hasPremultipliedAlpha() && blend.src == GL_SRC_ALPHA) blend.src = GL_ONE;
    QuadCommand command;
    command.globalZ = getGlobalZOrder();
    command.texture = _texture.get();
    command.programState = getGLProgramState();
    if (!command.programState)
        command.programState = GLProgramState::getOrCreateWithGLProgramName(
            GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    command.blend = blend;
    // Points into the member array, which has to stay unchanged while the command is in use; the
    // next buildQuads() overwrites it and may move it.
    command.quads = _quads.data();
    command.quadCount = _quads.size();
    command.modelView = transform;
    renderer->addCommand(command);
}

}  // namespace engine
