#pragma once
// What a particle-system property list describes: the emitter's mode, counts, timing,
// and each particle property with its variance.
//
// The keys are the ones particle editors write ("maxParticles", "particleLifespan",
// "startColorRed", "gravityx", "maxRadius", ...); any other key is ignored. A file must
// give maxParticles, particleLifespan, duration and angle, and the key that drives its
// mode (speed for gravity, maxRadius for radius); the rest default to 0. Plain data,
// safe to read on any thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/value.h"
#include "engine/math/color.h"
#include "engine/math/types.h"
#include "engine/math/vec2.h"

namespace engine {

enum class EmitterMode { Gravity = 0, Radius = 1 };

struct ParticleDefinition {
    // A size or radius of -1 at the end means "the same as at the start".
    static constexpr float kSameAsStart = -1;
    // A duration of -1 emits for ever.
    static constexpr float kEndless = -1;
    // The most particles a definition may ask for.
    static constexpr int kMostParticles = 100000;

    EmitterMode mode = EmitterMode::Gravity;
    int maxParticles = 0;
    float duration = kEndless;
    float life = 0, lifeVariance = 0;
    // Degrees, counter-clockwise from the x axis.
    float angle = 0, angleVariance = 0;

    Color4F startColor, startColorVariance{0, 0, 0, 0};
    Color4F endColor, endColorVariance{0, 0, 0, 0};
    float startSize = 0, startSizeVariance = 0;
    float endSize = kSameAsStart, endSizeVariance = 0;
    // Degrees, clockwise like node rotation.
    float startSpin = 0, startSpinVariance = 0;
    float endSpin = 0, endSpinVariance = 0;

    // The editor's emitter position; nodes are placed by their own position instead.
    Vec2 sourcePosition;
    // Particles start within +/- this of the emitter.
    Vec2 positionVariance;

    BlendFunc blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;

    struct Gravity {
        Vec2 gravity;
        float speed = 0, speedVariance = 0;
        float radialAcceleration = 0, radialAccelerationVariance = 0;
        float tangentialAcceleration = 0, tangentialAccelerationVariance = 0;
        // Particles turn to face their direction of travel when they are born.
        bool rotationIsDirection = false;
    } gravity;

    struct Radius {
        float startRadius = 0, startRadiusVariance = 0;
        float endRadius = kSameAsStart, endRadiusVariance = 0;
        // Degrees per second.
        float rotatePerSecond = 0, rotatePerSecondVariance = 0;
    } radius;

    // The texture file as written in the file.
    std::string textureFileName;
    // Resolved next to the property list, then through the search path; "" when not found.
    std::string texturePath;
    // Picture bytes (PNG or JPEG) of an embedded texture, already unpacked from
    // base64 and gzip; empty when the file embeds none or it could not be unpacked.
    std::vector<uint8_t> textureImageData;

    // Particles per second: maximum particles / life; 0 without a life.
    float emissionRate() const { return life > 0 ? static_cast<float>(maxParticles) / life : 0.0f; }

    // Reads a property list's root map; `path` is the list's resolved path (for the
    // texture look-up). False with `error` set; writes no log line.
    static bool fromValueMap(const ValueMap& map, const std::string& path, ParticleDefinition& out,
                             std::string& error);
    // A property-list file through the file utilities; null, with one log line naming
    // the file and the fault, when it is missing, not a property list or incomplete.
    static std::unique_ptr<ParticleDefinition> load(const std::string& fileName);
};

}  // namespace engine
