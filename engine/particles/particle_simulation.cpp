/*
 * Turns a definition into live particles and steps them. update() is the per-frame entry: it adds
 * the frame time to _emitCounter, spends that through emit(), then ages and moves the particle
 * array, so births come before motion within a frame. emit() fixes a particle's start values and
 * its change per second once, and later frames just add these up. The emission rate is worked out
 * from the definition at construction and then kept apart from it, so a later change of life or
 * maximum does not alter the rate.
 */
#include "engine/particles/particle_simulation.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

float clampUnit(float v) {
    return std::min(1.0f, std::max(0.0f, v));
}

// The draws are separate statements because C++ leaves the evaluation order of call arguments
// open; this way r, g, b and a take the generator's values in that order.
Color4F varied(const Color4F& base, const Color4F& variance, Random& random) {
    float r = base.r + variance.r * random.minusOneToOne();
    float g = base.g + variance.g * random.minusOneToOne();
    float b = base.b + variance.b * random.minusOneToOne();
    float a = base.a + variance.a * random.minusOneToOne();
    return Color4F(clampUnit(r), clampUnit(g), clampUnit(b), clampUnit(a));
}

}  // namespace

ParticleSimulation::ParticleSimulation(const ParticleDefinition& definition)
    : _definition(definition), _emissionRate(definition.emissionRate()) {
    // Filling up to the initial maximum then needs no reallocation. A negative maximum counts as
    // 0.
    _particles.reserve(static_cast<std::size_t>(std::max(0, definition.maxParticles)));
}

void ParticleSimulation::resetSystem() {
    _active = true;
    _elapsed = 0;
    _emitCounter = 0;
    _particles.clear();
}

// Clearing the counter drops births still owed. Particles already alive stay in the array, and
// update() goes on moving them.
void ParticleSimulation::stopSystem() {
    _active = false;
    _emitCounter = 0;
}

// The emission rate stays as it was: at 50 per second, a maximum cut from 100 to 50 fills in about
// one second if nothing dies. The particles cut are those at the end of the array, not necessarily
// the youngest, since removals reorder it.
void ParticleSimulation::setTotalParticles(int count) {
    _definition.maxParticles = std::max(0, count);
    if (_particles.size() > static_cast<std::size_t>(_definition.maxParticles))
        _particles.resize(static_cast<std::size_t>(_definition.maxParticles));
}

// Does not check the maximum itself; the loop in update() does that before each call.
void ParticleSimulation::emit(const Vec2& emitterPosition, Random& random) {
    const ParticleDefinition& d = _definition;
    Particle p;
    // A variance larger than the life can draw a negative value, which becomes 0. Such a particle
    // is still added, and update() removes it in the same frame.
    p.timeToLive = std::max(0.0f, d.life + d.lifeVariance * random.minusOneToOne());
    p.position =
        Vec2(d.positionVariance.x * random.minusOneToOne(), d.positionVariance.y * random.minusOneToOne());
    p.startPosition = emitterPosition;

    p.color = varied(d.startColor, d.startColorVariance, random);
    Color4F end = varied(d.endColor, d.endColorVariance, random);

    p.size = std::max(0.0f, d.startSize + d.startSizeVariance * random.minusOneToOne());
    // "Same as start" means the size this particle drew, not the definition's: a start of 32 +/- 8
    // drawn as 36 stays at 36, with a deltaSize of 0.
    float endSize = p.size;
    if (d.endSize != ParticleDefinition::kSameAsStart)
        endSize = std::max(0.0f, d.endSize + d.endSizeVariance * random.minusOneToOne());

    p.rotation = d.startSpin + d.startSpinVariance * random.minusOneToOne();
    float endSpin = d.endSpin + d.endSpinVariance * random.minusOneToOne();

    // Changes per second that bring each property to its end value as the life runs out.
    if (p.timeToLive > 0) {
        // Red going from 1 to 0 over 2 seconds gives a deltaColor.r of -0.5. A life of 0 has to
        // stay out of this branch because of the division.
        float inverse = 1.0f / p.timeToLive;
        p.deltaColor = Color4F((end.r - p.color.r) * inverse, (end.g - p.color.g) * inverse,
                               (end.b - p.color.b) * inverse, (end.a - p.color.a) * inverse);
        p.deltaSize = (endSize - p.size) * inverse;
        p.deltaRotation = (endSpin - p.rotation) * inverse;
    } else {
        p.deltaColor = Color4F(0, 0, 0, 0);
    }

    float angle = degreesToRadians(d.angle + d.angleVariance * random.minusOneToOne());
    if (d.mode == EmitterMode::Gravity) {
        float speed = d.gravity.speed + d.gravity.speedVariance * random.minusOneToOne();
        p.direction = Vec2(std::cos(angle), std::sin(angle)) * speed;
        p.radialAcceleration =
            d.gravity.radialAcceleration + d.gravity.radialAccelerationVariance * random.minusOneToOne();
        p.tangentialAcceleration = d.gravity.tangentialAcceleration +
                                   d.gravity.tangentialAccelerationVariance * random.minusOneToOne();
        // The sign changes from counter-clockwise travel to clockwise rotation: a particle flying
        // straight up, at 90 degrees, gets a rotation of -90.
        if (d.gravity.rotationIsDirection) p.rotation = -radiansToDegrees(p.direction.angle());
    } else {
        p.radius = d.radius.startRadius + d.radius.startRadiusVariance * random.minusOneToOne();
        float endRadius = p.radius;
        if (d.radius.endRadius != ParticleDefinition::kSameAsStart)
            endRadius = d.radius.endRadius + d.radius.endRadiusVariance * random.minusOneToOne();
        p.deltaRadius = p.timeToLive > 0 ? (endRadius - p.radius) / p.timeToLive : 0;
        p.angle = angle;
        p.degreesPerSecond = degreesToRadians(d.radius.rotatePerSecond +
                                              d.radius.rotatePerSecondVariance * random.minusOneToOne());
        // In radius mode the angle and radius alone place the particle, so this replaces the
        // offset drawn from positionVariance above.
        p.position = Vec2(std::cos(p.angle), std::sin(p.angle)) * p.radius;
    }
    _particles.push_back(p);
}

void ParticleSimulation::update(float dt, const Vec2& emitterPosition, Random& random) {
    if (dt < 0) dt = 0;
    if (_active) {
        if (_emissionRate > 0) {
            const float interval = 1.0f / _emissionRate;
            const std::size_t maximum = static_cast<std::size_t>(std::max(0, _definition.maxParticles));
            // The counter holds unspent time. At 50 per second the interval is 0.02, so a dt of
            // 0.05 gives two births and carries about 0.01 into the next frame.
            if (_particles.size() < maximum) _emitCounter += dt;
            // The slack keeps float sums of frame times from delaying a birth by a frame.
            while (_particles.size() < maximum && _emitCounter >= interval - 1e-6f) {
                emit(emitterPosition, random);
                _emitCounter -= interval;
            }
            // A full system does not save up births for later.
            if (_particles.size() >= maximum) _emitCounter = std::min(_emitCounter, interval);
        }
        // Time is added after the births, so the frame that reaches the duration still emits.
        _elapsed += dt;
        // Timed like actions: over on the first frame whose time sum reaches the duration.
        if (_definition.duration != ParticleDefinition::kEndless && _elapsed >= _definition.duration - 1e-6f)
            stopSystem();
    }

    const bool gravity = _definition.mode == EmitterMode::Gravity;
    const Vec2 g = _definition.gravity.gravity;
    for (std::size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // The last particle moves into this slot and i is not advanced, so the moved one is
            // aged on the next pass. Advancing here would make it miss a frame.
            p = _particles.back();
            _particles.pop_back();
            continue;
        }
        if (gravity) {
            // A particle exactly on the emitter has no outward direction, so the radial and
            // tangential parts are zero and gravity alone acts on it.
            Vec2 radial = p.position.isZero() ? Vec2() : p.position.normalized();
            Vec2 tangential(-radial.y, radial.x);
            Vec2 acceleration = radial * p.radialAcceleration + tangential * p.tangentialAcceleration + g;
            // Velocity changes before position, so acceleration counts in the same step: from
            // rest, a gravity of -100 and a dt of 0.1 give a speed of -10 and a move of -1.
            // Swapping the two lines would change the paths.
            p.direction += acceleration * dt;
            p.position += p.direction * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            p.position = Vec2(std::cos(p.angle), std::sin(p.angle)) * p.radius;
        }
        // Colour is not clamped here, and rounding can carry it slightly past 0 or 1; buildQuads()
        // clamps when it converts to bytes.
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
}

}  // namespace engine
