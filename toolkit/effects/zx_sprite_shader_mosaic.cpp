/*
 * Draws a sprite as square blocks through a fragment program that averages nearby samples.
 * onInitShaderEnded looks up the two uniform locations, which onDrawBindParameters then uses to
 * pass the picture size and block size, so the lookup has to come first. setMosaic only stores the
 * size; it reaches the program at the next binding.
 */
#include "toolkit/effects/zx_sprite_shader_mosaic.h"

#include <string>

#include "engine/base/log.h"
#include "toolkit/effects/zx_shader_glsl.h"

namespace {

// At most 64 x 64 samples (kMaxMosaic): GLSL ES 1.00 loops need constant bounds.
const char* const kMosaicSource = R"(
uniform vec2 resolution;
uniform float mosaic;
void main() {
    vec2 o = mod(gl_FragCoord.xy, mosaic);
    vec4 sum = vec4(0.0);
    float count = 0.0;
    for (int i = 0; i < 64; ++i) {
        if (float(i) >= mosaic) break;
        for (int j = 0; j < 64; ++j) {
            if (float(j) >= mosaic) break;
            sum += texture2D(u_texture, v_texCoord - (o + vec2(float(i), float(j))) / resolution);
            count += 1.0;
        }
    }
    gl_FragColor = count > 0.0 ? sum / count : texture2D(u_texture, v_texCoord);
}
)";

}  // namespace

engine::GLProgram* ZXSpriteShaderMosaic::getShader() {
    return addShader(kName, fragmentSource());
}

// With mosaic 12, fragments at window x 100.5 and 101.5 get offsets 4.5 and 5.5; at one texel per
// screen pixel both step back to the same texel, so they share one colour.
const char* ZXSpriteShaderMosaic::fragmentSource() {
    static const std::string source = std::string(zx_glsl::kHead) + kMosaicSource;
    return source.c_str();
}

void ZXSpriteShaderMosaic::setMosaic(float size) {
    // Exactly 64 is accepted; 65 is logged and the old size stays.
    if (size > kMaxMosaic) {
        engine::log(engine::LogPriority::Warn, "ZXSpriteShaderMosaic", "setMosaic: %g is above %g", size,
                    kMaxMosaic);
        return;
    }
    if (size > 0) _mosaic = size;
}

void ZXSpriteShaderMosaic::onInitShaderEnded() {
    engine::GLProgram* program = _shaderState->getGLProgram();
    _resolutionLocation = program->getUniformLocation("resolution");
    _mosaicLocation = program->getUniformLocation("mosaic");
}

void ZXSpriteShaderMosaic::onDrawBindParameters(engine::GLProgramState* state) {
    // The size is read from the current texture at each call, so a replaced texture is followed.
    if (engine::Texture2D* texture = getTexture()) {
        state->setUniformVec2(_resolutionLocation,
                              engine::Vec2(static_cast<float>(texture->getPixelsWide()),
                                           static_cast<float>(texture->getPixelsHigh())));
    }
    state->setUniformFloat(_mosaicLocation, _mosaic);
}
