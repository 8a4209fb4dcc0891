#pragma once
// The particle-system node: a particle simulation stepped by the node's per-frame
// update and drawn as one textured quad per live particle, at the node's global z
// with its blend function.
//
// Position types say where live particles stay when things move after their birth:
// free ones stay where they are in the world, relative ones move with the emitter's
// parent, grouped ones move with the emitter itself.
//
// The update runs only while the node is running and not paused (the node's pause
// model), so a system off the scene neither emits nor ages. Emission and variance
// draw from the engine generator (Random::shared()), never the C library's.
// Auto-removal: once the system is inactive and its last particle is gone, the node
// removes itself from its parent with clean-up. GL thread only.

#include <string>
#include <vector>

#include "engine/math/types.h"
#include "engine/particles/particle_definition.h"
#include "engine/particles/particle_simulation.h"
#include "engine/render/texture2d.h"
#include "engine/scene/node.h"

namespace engine {

class ParticleSystem : public Node {
  public:
    enum class PositionType { FREE, RELATIVE, GROUPED };

    // From a property-list file; null, with one log line, when the file is missing or
    // not a usable particle definition. A texture that cannot be found is logged and the
    // system runs without drawing.
    static ParticleSystem* create(const std::string& plistFile);
    // From a definition already read; the texture may be null.
    static ParticleSystem* createWithDefinition(const ParticleDefinition& definition, Texture2D* texture);

    // The file the system came from ("" for one made from a definition).
    const std::string& getFile() const { return _file; }

    // ---- control
    // Starts over: active, elapsed 0, no live particles.
    void resetSystem();
    // Stops emission; live particles finish their lives.
    void stopSystem();
    bool isActive() const { return _simulation.isActive(); }
    float getDuration() const { return _simulation.getDuration(); }
    // -1 emits for ever.
    void setDuration(float duration) { _simulation.setDuration(duration); }
    std::size_t getParticleCount() const { return _simulation.getParticleCount(); }
    int getTotalParticles() const { return _simulation.getTotalParticles(); }
    void setTotalParticles(int count) { _simulation.setTotalParticles(count); }
    float getEmissionRate() const { return _simulation.getEmissionRate(); }
    void setEmissionRate(float perSecond) { _simulation.setEmissionRate(perSecond); }
    void setAutoRemoveOnFinish(bool autoRemove) { _autoRemoveOnFinish = autoRemove; }
    bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }
    void setPositionType(PositionType type) { _positionType = type; }
    PositionType getPositionType() const { return _positionType; }

    ParticleSimulation& getSimulation() { return _simulation; }
    const ParticleSimulation& getSimulation() const { return _simulation; }
    // Where particle i is drawn, in the node's own space.
    Vec2 getParticlePosition(std::size_t index) const;

    // ---- drawing
    Texture2D* getTexture() const { return _texture.get(); }
    void setTexture(Texture2D* texture);
    // The file's blend function; for premultiplied textures a SRC_ALPHA source is drawn as
    // ONE, with premultiplied vertex colours, so the picture blends the same.
    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    bool init() override;
    void update(float dt) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

  protected:
    explicit ParticleSystem(const ParticleDefinition& definition);

  private:
    // The emitter's position in the space particles are stepped in.
    Vec2 emitterPosition() const;
    // From the stepping space into the node's space.
    Mat4 steppingToNode() const;
    void buildQuads();

    std::string _file;
    ParticleSimulation _simulation;
    PositionType _positionType = PositionType::FREE;
    bool _autoRemoveOnFinish = false;
    RefPtr<Texture2D> _texture;
    BlendFunc _blendFunc;
    std::vector<Quad> _quads;
};

}  // namespace engine
