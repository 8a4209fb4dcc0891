/*
 * Checks how a particle definition is read, first from a map of keys and then from property list
 * files. fromValueMap fills a definition and returns true, or returns false with a message that
 * names the faulty key or value. load works from a file and returns null with one log line when it
 * fails. Between them the tests cover the mapping of keys to fields, the defaults, the limits on
 * numbers, and the two sources of a texture: a file or data embedded in the list.
 */
#include "engine/particles/particle_definition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/platform/file_utils.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/temp_folder.h"

namespace engine {
namespace {

// Ties a key to a function that fetches the field it should fill. A function is used because
// fields are nested and differ in type, so whole numbers and blend factors are turned into float
// for one common comparison.
struct KeyCase {
    const char* key;
    float value;
    std::function<float(const ParticleDefinition&)> field;
};

// Every key the format carries, each with a value of its own, so a key read into the
// wrong field shows.
TEST(ParticleDefinition, ReadsEveryKeyIntoItsOwnField) {
    using D = const ParticleDefinition&;
    // No two rows share a value, so a swapped pair of keys can't pass unnoticed. The gravity and
    // radius rows are checked together, which means both groups are read whatever the mode is. A
    // new key needs a row here with an unused value.
    const KeyCase cases[] = {
        {"maxParticles", 77, [](D d) { return float(d.maxParticles); }},
        {"duration", 2.5f, [](D d) { return d.duration; }},
        {"particleLifespan", 1.5f, [](D d) { return d.life; }},
        {"particleLifespanVariance", 0.25f, [](D d) { return d.lifeVariance; }},
        {"angle", 33, [](D d) { return d.angle; }},
        {"angleVariance", 34, [](D d) { return d.angleVariance; }},
        {"startColorRed", 0.11f, [](D d) { return d.startColor.r; }},
        {"startColorGreen", 0.12f, [](D d) { return d.startColor.g; }},
        {"startColorBlue", 0.13f, [](D d) { return d.startColor.b; }},
        {"startColorAlpha", 0.14f, [](D d) { return d.startColor.a; }},
        {"startColorVarianceRed", 0.21f, [](D d) { return d.startColorVariance.r; }},
        {"startColorVarianceGreen", 0.22f, [](D d) { return d.startColorVariance.g; }},
        {"startColorVarianceBlue", 0.23f, [](D d) { return d.startColorVariance.b; }},
        {"startColorVarianceAlpha", 0.24f, [](D d) { return d.startColorVariance.a; }},
        {"finishColorRed", 0.31f, [](D d) { return d.endColor.r; }},
        {"finishColorGreen", 0.32f, [](D d) { return d.endColor.g; }},
        {"finishColorBlue", 0.33f, [](D d) { return d.endColor.b; }},
        {"finishColorAlpha", 0.34f, [](D d) { return d.endColor.a; }},
        {"finishColorVarianceRed", 0.41f, [](D d) { return d.endColorVariance.r; }},
        {"finishColorVarianceGreen", 0.42f, [](D d) { return d.endColorVariance.g; }},
        {"finishColorVarianceBlue", 0.43f, [](D d) { return d.endColorVariance.b; }},
        {"finishColorVarianceAlpha", 0.44f, [](D d) { return d.endColorVariance.a; }},
        {"startParticleSize", 51, [](D d) { return d.startSize; }},
        {"startParticleSizeVariance", 52, [](D d) { return d.startSizeVariance; }},
        {"finishParticleSize", 53, [](D d) { return d.endSize; }},
        {"finishParticleSizeVariance", 54, [](D d) { return d.endSizeVariance; }},
        {"rotationStart", 61, [](D d) { return d.startSpin; }},
        {"rotationStartVariance", 62, [](D d) { return d.startSpinVariance; }},
        {"rotationEnd", 63, [](D d) { return d.endSpin; }},
        {"rotationEndVariance", 64, [](D d) { return d.endSpinVariance; }},
        {"sourcePositionx", 71, [](D d) { return d.sourcePosition.x; }},
        {"sourcePositiony", 72, [](D d) { return d.sourcePosition.y; }},
        {"sourcePositionVariancex", 73, [](D d) { return d.positionVariance.x; }},
        {"sourcePositionVariancey", 74, [](D d) { return d.positionVariance.y; }},
        {"blendFuncSource", 1, [](D d) { return float(d.blendFunc.src); }},
        {"blendFuncDestination", 769, [](D d) { return float(d.blendFunc.dst); }},
        {"gravityx", 81, [](D d) { return d.gravity.gravity.x; }},
        {"gravityy", 82, [](D d) { return d.gravity.gravity.y; }},
        {"speed", 83, [](D d) { return d.gravity.speed; }},
        {"speedVariance", 84, [](D d) { return d.gravity.speedVariance; }},
        {"radialAcceleration", 85, [](D d) { return d.gravity.radialAcceleration; }},
        {"radialAccelVariance", 86, [](D d) { return d.gravity.radialAccelerationVariance; }},
        {"tangentialAcceleration", 87, [](D d) { return d.gravity.tangentialAcceleration; }},
        {"tangentialAccelVariance", 88, [](D d) { return d.gravity.tangentialAccelerationVariance; }},
        {"maxRadius", 91, [](D d) { return d.radius.startRadius; }},
        {"maxRadiusVariance", 92, [](D d) { return d.radius.startRadiusVariance; }},
        {"minRadius", 93, [](D d) { return d.radius.endRadius; }},
        {"minRadiusVariance", 94, [](D d) { return d.radius.endRadiusVariance; }},
        {"rotatePerSecond", 95, [](D d) { return d.radius.rotatePerSecond; }},
        {"rotatePerSecondVariance", 96, [](D d) { return d.radius.rotatePerSecondVariance; }},
    };
    // All keys go into one map and are read in one pass; testing them one at a time would not show
    // one key overwriting the field of another.
    ValueMap map;
    for (const auto& c : cases)
        map.set(c.key, Value(c.value));
    // Set apart from the table because it is a boolean and the rows hold floats.
    map.set("rotationIsDir", Value(true));
    ParticleDefinition d;
    std::string error;
    // Stops the test on failure, since the fields would then say nothing about the mapping.
    ASSERT_TRUE(ParticleDefinition::fromValueMap(map, "", d, error)) << error;
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c.field(d), c.value) << c.key;
    EXPECT_TRUE(d.gravity.rotationIsDirection);
    // The map has no emitterType yet, so this is the default mode.
    EXPECT_EQ(d.mode, EmitterMode::Gravity);
    // The rate is the maximum divided by the life: 77 / 1.5, about 51.3 births a second. At that
    // rate the number alive levels off near the maximum.
    EXPECT_FLOAT_EQ(d.emissionRate(), 77 / 1.5f);

    // Only the mode key is added; the same map already holds what radius mode needs.
    map.set("emitterType", Value(1));
    ASSERT_TRUE(ParticleDefinition::fromValueMap(map, "", d, error)) << error;
    EXPECT_EQ(d.mode, EmitterMode::Radius);
}

TEST(ParticleDefinition, EndSizeAndRadiusDefaultToTheStartValues) {
    // Just the keys that gravity mode can't do without; what is checked below comes from defaults,
    // apart from the duration.
    ValueMap map{{"maxParticles", Value(1)},
                 {"particleLifespan", Value(1)},
                 {"duration", Value(-1)},
                 {"angle", Value(0)},
                 {"speed", Value(1)}};
    ParticleDefinition d;
    std::string error;
    ASSERT_TRUE(ParticleDefinition::fromValueMap(map, "", d, error)) << error;
    // The marker value itself is kept in the definition and is not replaced by the start value, so
    // code that uses the end size or end radius has to test for it first.
    EXPECT_EQ(d.endSize, ParticleDefinition::kSameAsStart);
    EXPECT_EQ(d.radius.endRadius, ParticleDefinition::kSameAsStart);
    // A duration of -1 in the list means that the emitter has no end.
    EXPECT_EQ(d.duration, ParticleDefinition::kEndless);
    EXPECT_EQ(d.blendFunc, BlendFunc::ALPHA_NON_PREMULTIPLIED);
}

TEST(ParticleDefinition, MissingKeysAndBadModesAreNamed) {
    ParticleDefinition d;
    std::string error;
    // The message lists all the missing keys at once, in a fixed order, so a broken list can be
    // mended in one go. speed is among them because the mode defaults to gravity.
    EXPECT_FALSE(ParticleDefinition::fromValueMap(ValueMap{{"maxParticles", Value(4)}}, "", d, error));
    EXPECT_NE(error.find("particleLifespan, duration, angle, speed"), std::string::npos) << error;

    // Radius mode has needs of its own: this map has every key common to both modes, and maxRadius
    // is reported.
    ValueMap radius{{"emitterType", Value(1)},
                    {"maxParticles", Value(4)},
                    {"particleLifespan", Value(1)},
                    {"duration", Value(1)},
                    {"angle", Value(0)}};
    EXPECT_FALSE(ParticleDefinition::fromValueMap(radius, "", d, error));
    EXPECT_NE(error.find("maxRadius"), std::string::npos) << error;

    // A mode number that isn't known is refused and quoted, rather than falling back to a default.
    radius.set("emitterType", Value(7));
    EXPECT_FALSE(ParticleDefinition::fromValueMap(radius, "", d, error));
    EXPECT_NE(error.find("emitter type 7"), std::string::npos) << error;
}

TEST(ParticleDefinition, NumbersOutsideWhatTheirKeyCanBeAreNamed) {
    // NaN compares false with everything, so a plain "too small or too large" test would let it
    // through.
    const double nan = std::nan("");
    // fault is the text the message must contain. It includes the number in some rows and only the
    // key's name in those with 1e12 or NaN.
    struct Case {
        const char* key;
        Value value;
        const char* fault;
    } cases[] = {
        {"maxParticles", Value(2000000000), "maxParticles 2000000000"},
        {"maxParticles", Value(1e12), "maxParticles"},
        {"maxParticles", Value(nan), "maxParticles"},
        {"emitterType", Value(nan), "emitter type"},
        {"emitterType", Value(1e12), "emitter type"},
        {"blendFuncSource", Value(-1), "blendFuncSource -1"},
        {"blendFuncDestination", Value(12345), "blendFuncDestination 12345"},
        {"blendFuncSource", Value(nan), "blendFuncSource"},
    };
    for (const Case& c : cases) {
        // A complete, valid map, so the one key changed below is the only possible cause of the
        // failure. 1e12 and NaN have no int value, and converting them to int is undefined in C++,
        // so the range has to be checked on the number as it was read.
        ValueMap map{{"maxParticles", Value(4)},
                     {"particleLifespan", Value(1)},
                     {"duration", Value(1)},
                     {"angle", Value(0)},
                     {"speed", Value(10)}};
        // Replaces maxParticles where that is the key under test, and adds the other keys to the
        // map.
        map.set(c.key, c.value);
        ParticleDefinition d;
        std::string error;
        // 2000000000 would fit in a 32-bit int and is still refused, so there is a limit below the
        // type's own. The map after the loop shows that 100000 is within it.
        EXPECT_FALSE(ParticleDefinition::fromValueMap(map, "", d, error)) << c.fault;
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    }
    // The usual factors are taken.
    ValueMap fine{{"maxParticles", Value(100000)},
                  {"particleLifespan", Value(1)},
                  {"duration", Value(1)},
                  {"angle", Value(0)},
                  {"speed", Value(10)},
                  {"blendFuncSource", Value(1)},
                  {"blendFuncDestination", Value(771)}};
    ParticleDefinition d;
    std::string error;
    EXPECT_TRUE(ParticleDefinition::fromValueMap(fine, "", d, error)) << error;
    // The pair 1 and 771 is read as the ready-made premultiplied blend.
    EXPECT_EQ(d.blendFunc, BlendFunc::ALPHA_PREMULTIPLIED);
}

TEST(ParticleDefinition, BadFilesGiveNullAndOneLineNamingTheFile) {
    testing::TempFolder folder;
    // The dict and the plist are left unclosed, so the parse itself fails. The array below parses
    // well but has the wrong kind of root.
    std::string notPlist = folder.write("broken.plist", "<plist><dict><key>x</key>");
    std::string array = folder.write("array.plist", "<plist><array/></plist>");
    // file is a string and not a literal because two of the paths are known only once the
    // temporary folder exists.
    struct Case {
        std::string file;
        const char* fault;
    } cases[] = {
        {"particles/none.plist", "no such file"},
        {notPlist, "broken.plist"},
        {array, "not a dict"},
        {"particles/fixtures/incomplete.plist", "missing keys: particleLifespan, duration"},
    };
    for (const auto& c : cases) {
        // A new capture for each file, so the count below covers this one load.
        testing::LogCapture logs;
        EXPECT_EQ(ParticleDefinition::load(c.file), nullptr) << c.file;
        // Exactly one line is wanted: none would hide the failure, and several would report it
        // twice. Stopping here also protects the index into the lines below.
        ASSERT_EQ(logs.lines().size(), 1u) << c.file;
        EXPECT_NE(logs.lines()[0].find(c.fault), std::string::npos) << logs.lines()[0];
    }
}

TEST(ParticleDefinition, TheTextureIsFoundNextToTheListThenThroughTheSearchPath) {
    std::unique_ptr<ParticleDefinition> beside = ParticleDefinition::load("particles/fixtures/gravity.plist");
    ASSERT_TRUE(beside);
    EXPECT_EQ(beside->textureFileName, "spark.png");
    // textureFileName keeps the name as the list writes it, while texturePath is the full path it
    // was resolved to.
    EXPECT_EQ(beside->texturePath,
              FileUtils::getInstance().fullPathForFilename("particles/fixtures/spark.png"));

    // A list elsewhere naming a texture by its path under the resource root.
    testing::TempFolder folder;
    // Copies the fixture's text and changes only the texture's name, so both lists differ in
    // nothing else.
    std::string text = FileUtils::getInstance().getStringFromFile("particles/fixtures/gravity.plist");
    std::size_t at = text.find("spark.png");
    // 9 is the length of "spark.png". The list goes into a subfolder that has no
    // particles/fixtures below it, so looking next to the list finds nothing and the search path
    // has to supply the file.
    std::string elsewhere =
        folder.write("fx/other.plist", text.replace(at, 9, "particles/fixtures/spark.png"));
    std::unique_ptr<ParticleDefinition> searched = ParticleDefinition::load(elsewhere);
    ASSERT_TRUE(searched);
    // Both ways must end at the same full path.
    EXPECT_EQ(searched->texturePath, beside->texturePath);
}

TEST(ParticleDefinition, AnEmbeddedTextureIsUnpackedFromBase64AndGzip) {
    std::unique_ptr<ParticleDefinition> d = ParticleDefinition::load("particles/fixtures/embedded.plist");
    ASSERT_TRUE(d);
    // With the image inside the list there is no file to find, so the path stays empty and the
    // bytes are used instead.
    EXPECT_TRUE(d->texturePath.empty());
    // Guards the next line, which reads 8 bytes from the start.
    ASSERT_GE(d->textureImageData.size(), 8u);
    // These are the 8 bytes that open a PNG file, so the data has been through both steps, base64
    // and gzip. None of them is zero, so the comparison with a C string covers all 8.
    EXPECT_EQ(std::string(d->textureImageData.begin(), d->textureImageData.begin() + 8), "\x89PNG\r\n\x1a\n");

    // "!" is not a base64 character, so the first step fails and the message says so.
    ValueMap map{{"maxParticles", Value(1)}, {"particleLifespan", Value(1)},
                 {"duration", Value(1)},     {"angle", Value(0)},
                 {"speed", Value(1)},        {"textureImageData", Value("H4sI!!!")}};
    ParticleDefinition bad;
    std::string error;
    EXPECT_FALSE(ParticleDefinition::fromValueMap(map, "", bad, error));
    EXPECT_NE(error.find("base64"), std::string::npos);
    map.set("textureImageData", Value("H4sIAAAAAAAA"));  // a gzip header and nothing after it
    EXPECT_FALSE(ParticleDefinition::fromValueMap(map, "", bad, error));
    // This text is valid base64, so the failure now comes from the second step, and the message
    // has to tell the two apart.
    EXPECT_NE(error.find("unpacked"), std::string::npos);
}

}  // namespace
}  // namespace engine
