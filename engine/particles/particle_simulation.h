#pragma once
// The particle simulation as plain code: emission, motion, colour, size and spin of
// every live particle, stepped with a dt and a generator.
//
// Each frame: while active, particles are emitted at the definition's rate (up to the
// maximum), then the elapsed time grows and an emitter stops on the frame whose time
// sum reaches its duration (as actions end); then every particle, the new ones included, ages by dt and
// moves. A particle whose time runs out is removed at once (the last one takes its place, so order is not
// kept).
//
// Positions: a particle keeps the emitter's position at its birth (`startPosition`,
// in whatever space the caller steps with) and its own offset from it (`position`).
// The node steps with its world position (free), its position in its parent
// (relative) or zero (grouped), and draws each particle at startPosition + position
// carried back into its own space.

#include <cstddef>
#include <vector>

#include "engine/base/random.h"
#include "engine/math/color.h"
#include "engine/math/vec2.h"
#include "engine/particles/particle_definition.h"

namespace engine {

struct Particle {
    Vec2 position;
    Vec2 startPosition;
    Color4F color;
    Color4F deltaColor;  // per second
    float size = 0, deltaSize = 0;
    float rotation = 0, deltaRotation = 0;
    float timeToLive = 0;
    // Gravity mode.
    Vec2 direction;  // velocity, points per second
    float radialAcceleration = 0, tangentialAcceleration = 0;
    // Radius mode.
    float angle = 0;             // radians
    float degreesPerSecond = 0;  // radians per second, despite the name of the key
    float radius = 0, deltaRadius = 0;
};

class ParticleSimulation {
  public:
    explicit ParticleSimulation(const ParticleDefinition& definition);

    // One frame. `emitterPosition` is where new particles are born, in the stepping space.
    void update(float dt, const Vec2& emitterPosition, Random& random);

    // Starts over: active, elapsed 0, no live particles.
    void resetSystem();
    // Ends emission; the live particles run out their lives.
    void stopSystem();
    bool isActive() const { return _active; }
    // Inactive with no live particle.
    bool isFinished() const { return !_active && _particles.empty(); }

    float getDuration() const { return _definition.duration; }
    // -1 emits for ever.
    void setDuration(float duration) { _definition.duration = duration; }
    float getElapsed() const { return _elapsed; }
    std::size_t getParticleCount() const { return _particles.size(); }
    const std::vector<Particle>& getParticles() const { return _particles; }

    int getTotalParticles() const { return _definition.maxParticles; }
    // Lowers or raises the maximum; live particles above a lower one are dropped.
    void setTotalParticles(int count);
    float getEmissionRate() const { return _emissionRate; }
    void setEmissionRate(float perSecond) { _emissionRate = perSecond; }

    // The definition the simulation runs with; changes apply to particles born afterwards.
    ParticleDefinition& definition() { return _definition; }
    const ParticleDefinition& definition() const { return _definition; }

  private:
    void emit(const Vec2& emitterPosition, Random& random);

    ParticleDefinition _definition;
    std::vector<Particle> _particles;
    float _emissionRate = 0;
    float _emitCounter = 0;
    float _elapsed = 0;
    bool _active = true;
};

}  // namespace engine
