/*
 * Reads a particle system's plist into a ParticleDefinition. load finds and parses the file and
 * hands the root dict to fromValueMap, which checks values while copying them and stops at the
 * first failed check with a message; load logs that and returns null. The emitter type is settled
 * early because it decides which further key is required. The picture may come as a file name, as
 * embedded data or as both, and choosing between them is left to the user of the definition.
 */
#include "engine/particles/particle_definition.h"

#include <cstdio>
#include <utility>

#include "engine/base/content_miss.h"
#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/readers/base64.h"
#include "engine/readers/inflate.h"
#include "engine/readers/plist.h"

namespace engine {
namespace {

const char* const kTag = "Particle";

// An absent key and one that holds the fallback value look alike to the caller, which is why
// required keys are checked separately.
float number(const ValueMap& map, const char* key, float fallback = 0) {
    const Value* value = map.find(key);
    return value ? value->asFloat() : fallback;
}

// The key's number truncated toward zero, within [low, high]; false (with the error naming
// the key and its value) for a number out of that range or one that is not a number at all.
bool boundedInt(const ValueMap& map, const char* key, double fallback, double low, double high, int& out,
                std::string& error) {
    const Value* value = map.find(key);
    double number = value ? value->asDouble() : fallback;
    // Negating the range test also rejects NaN, for which both comparisons are false. It must come
    // before the cast below, which is undefined for values an int cannot hold.
    if (!(number >= low && number <= high)) {
        char text[64];
        std::snprintf(text, sizeof text, "%s %.10g is not a number from %.0f to %.0f", key, number, low,
                      high);
        error = text;
        return false;
    }
    // 12.9 becomes 12, but -0.5 with a low of 0 has already been refused, because the range is
    // tested before truncation.
    out = static_cast<int>(number);
    return true;
}

// What GL takes as a blend factor.
bool isBlendFactor(int factor) {
    // The named factors are 0, 1 and two runs of consecutive values: 770 (GL_SRC_ALPHA) passes, 2
    // does not.
    return factor == GL_ZERO || factor == GL_ONE ||
           (factor >= GL_SRC_COLOR && factor <= GL_SRC_ALPHA_SATURATE) ||
           (factor >= GL_CONSTANT_COLOR && factor <= GL_ONE_MINUS_CONSTANT_ALPHA);
}

// The prefix startColor reads startColorRed, startColorGreen and so on; an absent channel counts
// as 0, alpha included.
Color4F colour(const ValueMap& map, const char* prefix) {
    std::string p = prefix;
    return Color4F(number(map, (p + "Red").c_str()), number(map, (p + "Green").c_str()),
                   number(map, (p + "Blue").c_str()), number(map, (p + "Alpha").c_str()));
}

std::string folderOf(const std::string& path) {
    // fx/fire.plist gives fx/, with the slash kept for joining, and fire.plist gives an empty
    // string.
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

bool ParticleDefinition::fromValueMap(const ValueMap& map, const std::string& path, ParticleDefinition& out,
                                      std::string& error) {
    // Clears anything left from an earlier use of out. After a failure out may be partly filled,
    // so its contents count only when the result is true.
    out = ParticleDefinition();
    std::string missing;
    // Gathers the names instead of failing at once, so that one message can list all the required
    // keys that are absent.
    auto require = [&](const char* key) {
        if (!map.contains(key)) missing += missing.empty() ? key : std::string(", ") + key;
    };
    require("maxParticles");
    require("particleLifespan");
    require("duration");
    require("angle");
    double type = number(map, "emitterType", 0);
    // Needs exactly 0 or 1: a value of 0.5, 2 or NaN gives -1 and is refused below.
    int mode = type == 0 || type == 1 ? static_cast<int>(type) : -1;
    if (mode < 0) {
        char text[96];
        std::snprintf(text, sizeof text, "emitter type %.10g is neither gravity (0) nor radius (1)", type);
        error = text;
        return false;
    }
    out.mode = mode == 1 ? EmitterMode::Radius : EmitterMode::Gravity;
    // Which key is needed depends on the mode, so the list of missing keys can be reported only
    // after this.
    require(out.mode == EmitterMode::Gravity ? "speed" : "maxRadius");
    if (!missing.empty()) {
        error = "missing keys: " + missing;
        return false;
    }

    // Every particle is kept and drawn each frame; a number beyond this is a broken file.
    if (!boundedInt(map, "maxParticles", 0, 0, ParticleDefinition::kMostParticles, out.maxParticles, error))
        return false;
    out.duration = number(map, "duration");
    out.life = number(map, "particleLifespan");
    out.lifeVariance = number(map, "particleLifespanVariance");
    out.angle = number(map, "angle");
    out.angleVariance = number(map, "angleVariance");

    out.startColor = colour(map, "startColor");
    out.startColorVariance = colour(map, "startColorVariance");
    out.endColor = colour(map, "finishColor");
    out.endColorVariance = colour(map, "finishColorVariance");
    out.startSize = number(map, "startParticleSize");
    out.startSizeVariance = number(map, "startParticleSizeVariance");
    // Zero is a real final size, so an omitted one gets the kSameAsStart marker instead; minRadius
    // below is treated the same way.
    out.endSize = number(map, "finishParticleSize", kSameAsStart);
    out.endSizeVariance = number(map, "finishParticleSizeVariance");
    out.startSpin = number(map, "rotationStart");
    out.startSpinVariance = number(map, "rotationStartVariance");
    out.endSpin = number(map, "rotationEnd");
    out.endSpinVariance = number(map, "rotationEndVariance");

    out.sourcePosition = Vec2(number(map, "sourcePositionx"), number(map, "sourcePositiony"));
    out.positionVariance =
        Vec2(number(map, "sourcePositionVariancex"), number(map, "sourcePositionVariancey"));
    int source = 0, destination = 0;
    // Without these keys the result is ordinary alpha blending. The upper limit here only bounds
    // the number; the loop below decides whether it is a real factor.
    if (!boundedInt(map, "blendFuncSource", GL_SRC_ALPHA, 0, 0xFFFF, source, error) ||
        !boundedInt(map, "blendFuncDestination", GL_ONE_MINUS_SRC_ALPHA, 0, 0xFFFF, destination, error))
        return false;
    for (auto [key, factor] :
         {std::pair<const char*, int>{"blendFuncSource", source}, {"blendFuncDestination", destination}}) {
        if (!isBlendFactor(factor)) {
            error = std::string(key) + " " + std::to_string(factor) + " is not a GL blend factor";
            return false;
        }
    }
    out.blendFunc.src = static_cast<GLenum>(source);
    out.blendFunc.dst = static_cast<GLenum>(destination);

    // The gravity and radius groups are both filled whatever the mode is, so values in the other
    // group do not show which mode applies.
    out.gravity.gravity = Vec2(number(map, "gravityx"), number(map, "gravityy"));
    out.gravity.speed = number(map, "speed");
    out.gravity.speedVariance = number(map, "speedVariance");
    out.gravity.radialAcceleration = number(map, "radialAcceleration");
    out.gravity.radialAccelerationVariance = number(map, "radialAccelVariance");
    out.gravity.tangentialAcceleration = number(map, "tangentialAcceleration");
    out.gravity.tangentialAccelerationVariance = number(map, "tangentialAccelVariance");
    out.gravity.rotationIsDirection = map.at("rotationIsDir").asBool();

    out.radius.startRadius = number(map, "maxRadius");
    out.radius.startRadiusVariance = number(map, "maxRadiusVariance");
    out.radius.endRadius = number(map, "minRadius", kSameAsStart);
    out.radius.endRadiusVariance = number(map, "minRadiusVariance");
    out.radius.rotatePerSecond = number(map, "rotatePerSecond");
    out.radius.rotatePerSecondVariance = number(map, "rotatePerSecondVariance");

    out.textureFileName = map.at("textureFileName").asString();
    FileUtils& files = FileUtils::getInstance();
    if (!out.textureFileName.empty()) {
        std::string beside = folderOf(path) + out.textureFileName;
        // A picture beside the plist wins over whatever the bare name resolves to. Without a
        // folder both lookups would be the same, so the first is skipped. Finding neither is no
        // error: texturePath just stays empty.
        out.texturePath = folderOf(path).empty() ? std::string() : files.fullPathForFilename(beside);
        if (out.texturePath.empty()) out.texturePath = files.fullPathForFilename(out.textureFileName);
    }
    const std::string embedded = map.at("textureImageData").asString();
    if (!embedded.empty()) {
        std::vector<uint8_t> packed;
        if (!decodeBase64(embedded, packed)) {
            error = "textureImageData is not base64";
            return false;
        }
        // Editors gzip the picture; a plain one is taken as it is.
        bool compressed =
            packed.size() >= 2 && ((packed[0] == 0x1F && packed[1] == 0x8B) || packed[0] == 0x78);
        // 1F 8B is the gzip signature and 78 the usual first byte of a zlib stream. PNG begins
        // with 89 and JPEG with FF, so those are moved across unchanged.
        if (!compressed) {
            out.textureImageData = std::move(packed);
        } else if (!inflateData(packed, out.textureImageData)) {
            error = "textureImageData cannot be unpacked";
            return false;
        }
    }
    return true;
}

std::unique_ptr<ParticleDefinition> ParticleDefinition::load(const std::string& fileName) {
    FileUtils& files = FileUtils::getInstance();
    std::string path = files.fullPathForFilename(fileName);
    if (path.empty()) {
        logContentMissText(LogPriority::Error, "cannot create particle system %s: no such file",
                           fileName.c_str());
        return nullptr;
    }
    std::string text = files.getStringFromFile(path);
    PlistResult parsed = parsePlist(text);
    // Well-formed text is not enough: the root must also be a dict before asMap is used on it
    // below.
    if (!parsed.ok() || !parsed.root.isMap()) {
        log(LogPriority::Error, kTag, "cannot create particle system %s: %s", path.c_str(),
            parsed.ok() ? "the root is not a dict" : parsed.error.c_str());
        return nullptr;
    }
    auto definition = std::make_unique<ParticleDefinition>();
    std::string error;
    // Passing the resolved path, not fileName, lets the picture be looked up in the plist's actual
    // folder.
    if (!fromValueMap(parsed.root.asMap(), path, *definition, error)) {
        log(LogPriority::Error, kTag, "cannot create particle system %s: %s", path.c_str(), error.c_str());
        return nullptr;
    }
    return definition;
}

}  // namespace engine
