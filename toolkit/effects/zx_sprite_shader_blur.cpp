/*
 * Blurs a sprite by averaging texels around each point with weights that fall off towards the
 * radius. One kind sends radius and step as uniforms at every draw; the other has them fixed in
 * its source and needs only the texel size. Both look their locations up once the program is built
 * and share bindResolution to turn texel offsets into texture coordinates.
 */
#include "toolkit/effects/zx_sprite_shader_blur.h"

#include <string>

#include "engine/base/log.h"
#include "toolkit/effects/zx_shader_glsl.h"

namespace {

// GLSL ES 1.00 loops need constant bounds: these are the most steps either loop takes
// (kMaxSampleNum keeps the count within them).
const char* const kBlurSource = R"(
uniform vec2 resolution;
uniform float blurRadius;
uniform float sampleNum;
uniform float sampleStep;
void main() {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    float x = -blurRadius + sampleStep;
    for (int i = 0; i < 64; ++i) {
        if (x >= blurRadius) break;
        float y = -blurRadius + sampleStep;
        for (int j = 0; j < 64; ++j) {
            if (y >= blurRadius) break;
            float w = (blurRadius - abs(x)) * (blurRadius - abs(y));
            sum += texture2D(u_texture, v_texCoord + vec2(x, y) * resolution) * w;
            total += w;
            y += sampleStep;
        }
        x += sampleStep;
    }
    gl_FragColor = v_color * (total > 0.0 ? sum / total : texture2D(u_texture, v_texCoord));
}
)";

// On each axis the weights 5 - |x| are 1.67, 3.33, 5, 3.33 and 1.67, which sum to 15, so the grid
// sums to 15 x 15 = 225. Changing the offsets or the 5.0 means changing that divisor too.
const char* const kBlurQuickSource = R"(
uniform vec2 resolution;
void main() {
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 5; ++i) {
        float x = (float(i) - 2.0) * (5.0 / 3.0);
        for (int j = 0; j < 5; ++j) {
            float y = (float(j) - 2.0) * (5.0 / 3.0);
            sum += texture2D(u_texture, v_texCoord + vec2(x, y) * resolution) * ((5.0 - abs(x)) * (5.0 - abs(y)));
        }
    }
    gl_FragColor = v_color * (sum / 225.0);
}
)";

}  // namespace

// ---- blur

engine::GLProgram* ZXSpriteShaderBlur::getShader() {
    // Uses the same name and source as the sprites do, so both reach one cache entry, whichever
    // asks first.
    return addShader(kName, fragmentSource());
}

const char* ZXSpriteShaderBlur::fragmentSource() {
    static const std::string source = std::string(zx_glsl::kHead) + kBlurSource;
    return source.c_str();
}

void ZXSpriteShaderBlur::setBlurRadius(float radius) {
    // A positive radius keeps the step above zero; a rejected value leaves the previous radius in
    // place.
    if (radius > 0) _blurRadius = radius;
}

void ZXSpriteShaderBlur::setBlurSampleNum(float count) {
    // At the limit of 32 a side takes 63 samples, within the loop's 64; more would cut the far
    // side of the kernel off.
    if (count > kMaxSampleNum) {
        engine::log(engine::LogPriority::Warn, "ZXSpriteShaderBlur", "setBlurSampleNum: %g is above %g",
                    count, kMaxSampleNum);
        return;
    }
    // A count of 1 would make the step equal the radius, leaving a single sample at offset 0 and
    // so no blur.
    if (count > 1) _sampleNum = count;
}

void ZXSpriteShaderBlur::onInitShaderEnded() {
    // Reads the program from _shaderState because the sprite may be drawing with the grey state at
    // this point.
    engine::GLProgram* program = _shaderState->getGLProgram();
    _resolutionLocation = program->getUniformLocation("resolution");
    _radiusLocation = program->getUniformLocation("blurRadius");
    _sampleNumLocation = program->getUniformLocation("sampleNum");
    _sampleStepLocation = program->getUniformLocation("sampleStep");
}

void ZXSpriteShaderBlur::onDrawBindParameters(engine::GLProgramState* state) {
    ZXSpriteShaderBlurQuick::bindResolution(state, _resolutionLocation, getTexture());
    state->setUniformFloat(_radiusLocation, _blurRadius);
    state->setUniformFloat(_sampleNumLocation, _sampleNum);
    // Radius 5 and count 3 give a step of 1.667, so offsets start at -3.333 and five of them fit
    // below 5 on each axis.
    state->setUniformFloat(_sampleStepLocation, _blurRadius / _sampleNum);
}

// ---- quick blur

engine::GLProgram* ZXSpriteShaderBlurQuick::getShader() {
    return addShader(kName, fragmentSource());
}

const char* ZXSpriteShaderBlurQuick::fragmentSource() {
    static const std::string source = std::string(zx_glsl::kHead) + kBlurQuickSource;
    return source.c_str();
}

void ZXSpriteShaderBlurQuick::bindResolution(engine::GLProgramState* state, GLint location,
                                             engine::Texture2D* texture) {
    // Leaves the uniform untouched when there is no usable size, which also avoids dividing by
    // zero. A 256 x 128 picture gives (0.0039, 0.0078).
    if (!state || !texture || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) return;
    state->setUniformVec2(location, engine::Vec2(1.0f / static_cast<float>(texture->getPixelsWide()),
                                                 1.0f / static_cast<float>(texture->getPixelsHigh())));
}

void ZXSpriteShaderBlurQuick::onInitShaderEnded() {
    _resolutionLocation = _shaderState->getGLProgram()->getUniformLocation("resolution");
}

void ZXSpriteShaderBlurQuick::onDrawBindParameters(engine::GLProgramState* state) {
    // The texture is read at each draw, so a sprite given a different picture blurs with that
    // picture's texel size.
    bindResolution(state, _resolutionLocation, getTexture());
}
