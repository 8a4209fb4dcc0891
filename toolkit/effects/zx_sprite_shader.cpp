/*
 * Gives each shader sprite its fragment program and feeds it uniforms at draw time. Initialising
 * with a texture fetches or builds the program through a cache keyed by name, wraps it in a state
 * owned by the sprite, then lets the kind look up its uniform locations. Drawing queues a command
 * that fills and applies that state ahead of the base class's drawing. Grey mode swaps another
 * state in, and the sprite's own is kept for its return.
 */
#include "toolkit/effects/zx_sprite_shader.h"

#include <unordered_map>

#include "engine/base/log.h"
#include "engine/base/state_reset.h"
#include "engine/render/gl_program_cache.h"
#include "engine/render/renderer.h"
#include "toolkit/effects/zx_shader_glsl.h"

namespace zx_glsl {

// Has to come first in a program: GLSL ES fragment shaders have no default float precision, so
// float code placed before it would not compile.
const char* const kHead = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
)";

// Pure blue (0, 0, 1) gives l 0.5, d 1, s 1 and h 4 / 6 = 0.667; going back, q is 1 and p is 0,
// which yields (0, 0, 1) again. Greys leave early with hue and saturation 0, which avoids dividing
// by a zero d. The 6.0 added when red is largest and green is below blue keeps the hue from going
// negative.
const char* const kHsl = R"(
vec3 rgb2hsl(vec3 c) {
    float maxc = max(max(c.r, c.g), c.b);
    float minc = min(min(c.r, c.g), c.b);
    float l = (maxc + minc) * 0.5;
    float d = maxc - minc;
    if (d <= 0.0) return vec3(0.0, 0.0, l);
    float s = l < 0.5 ? d / (maxc + minc) : d / (2.0 - maxc - minc);
    float h;
    if (maxc == c.r) {
        h = (c.g - c.b) / d + (c.g < c.b ? 6.0 : 0.0);
    } else if (maxc == c.g) {
        h = (c.b - c.r) / d + 2.0;
    } else {
        h = (c.r - c.g) / d + 4.0;
    }
    return vec3(h / 6.0, s, l);
}
float hue2rgb(float p, float q, float t) {
    if (t < 0.0) t += 1.0;
    if (t > 1.0) t -= 1.0;
    if (t < 1.0 / 6.0) return p + (q - p) * 6.0 * t;
    if (t < 0.5) return q;
    if (t < 2.0 / 3.0) return p + (q - p) * (2.0 / 3.0 - t) * 6.0;
    return p;
}
vec3 hsl2rgb(vec3 hsl) {
    if (hsl.y <= 0.0) return vec3(hsl.z);
    float q = hsl.z < 0.5 ? hsl.z * (1.0 + hsl.y) : hsl.z + hsl.y - hsl.z * hsl.y;
    float p = 2.0 * hsl.z - q;
    return vec3(hue2rgb(p, q, hsl.x + 1.0 / 3.0), hue2rgb(p, q, hsl.x), hue2rgb(p, q, hsl.x - 1.0 / 3.0));
}
)";

}  // namespace zx_glsl

namespace {

// Programs by name. Each is retained for as long as the process runs (tests clear it).
std::unordered_map<std::string, engine::RefPtr<engine::GLProgram>>& programCache() {
    // A function-local static is built on first use, so the cache is ready even for callers that
    // run during static initialisation.
    static std::unordered_map<std::string, engine::RefPtr<engine::GLProgram>> s_glProgramCache;
    return s_glProgramCache;
}

// The lambda runs during static initialisation for its side effect, registering the cache reset;
// the bool only gives it something to initialise.
const bool s_registered = [] {
    engine::addStateReset("ZXSpriteShader", [] { ZXSpriteShader::clearShaders(); });
    return true;
}();

}  // namespace

// The cache owns the program and the caller gets a borrowed pointer. A cached name returns before
// the source is looked at, so null is fine there. Failures are not cached, and a later call tries
// to build again.
engine::GLProgram* ZXSpriteShader::addShader(const std::string& name, const char* fragmentSource) {
    if (engine::GLProgram* cached = getShader(name)) return cached;
    engine::GLProgram* program = fragmentSource
                                     ? engine::GLProgram::createWithByteArrays(
                                           engine::shaders::positionTextureColorNoMvpVert, fragmentSource)
                                     : nullptr;
    if (!program) {
        engine::log(engine::LogPriority::Error, "ZXSpriteShader", "build shader failed: %s", name.c_str());
        return nullptr;
    }
    program->updateUniforms();
    programCache()[name] = program;
    return program;
}

engine::GLProgram* ZXSpriteShader::getShader(const std::string& name) {
    auto it = programCache().find(name);
    // Looking up with find avoids the empty entry that operator[] would insert for an unknown
    // name.
    return it == programCache().end() ? nullptr : it->second.get();
}

void ZXSpriteShader::clearShaders() {
    programCache().clear();
}

bool ZXSpriteShader::initWithTexture(engine::Texture2D* texture, const engine::Rect& rect, bool rotated) {
    if (!ZXSpriteBlendEquation::initWithTexture(texture, rect, rotated)) return false;
    // Runs after the base has accepted the texture and before the program is requested.
    onInit();
    engine::GLProgram* program = addShader(getShaderName(), getShaderFrag());
    if (!program) return false;
    _maskLocation = program->getUniformLocation(kMaskUniform);
    _shaderState = engine::GLProgramState::create(program);
    // A new picture (a reload, a suffix look) in grey mode stays grey; leaving grey mode
    // brings this state back.
    if (!isGrayEnabled()) setGLProgramState(_shaderState.get());
    // Needs _shaderState in place, and runs in grey mode too, so the locations are ready when grey
    // mode ends.
    onInitShaderEnded();
    return true;
}

void ZXSpriteShader::setGrayEnabled(bool on, bool recursive) {
    ZXSpriteBlendEquation::setGrayEnabled(on, recursive);
    // Comes after the base call so that the sprite's own state is the one left set. Before the
    // first successful initialisation there is no state to restore.
    if (!on && _shaderState) setGLProgramState(_shaderState.get());
}

void ZXSpriteShader::draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) {
    if (!renderer) return;
    // The command runs after draw returns, so it holds a reference to the sprite and copies of the
    // transform and flags.
    engine::RefPtr<ZXSpriteShader> self(this);
    renderer->addCommand(engine::CustomCommand{getGlobalZOrder(),
                                               [self, transform, flags] { self->onDraw(transform, flags); }});
    ZXSpriteBlendEquation::draw(renderer, transform, flags);
}

void ZXSpriteShader::onDraw(const engine::Mat4& transform, uint32_t flags) {
    // In grey mode the sprite draws with the shared grey state, which takes no uniforms.
    engine::GLProgramState* state = getGLProgramState();
    if (!state || state != _shaderState.get()) return;
    // A location of -1 means the program has no active mask uniform, so there is nothing to bind.
    if (_maskTexture && _maskLocation != -1) state->setUniformTexture(_maskLocation, _maskTexture.get());
    onDrawBindParameters(state);
    state->apply(transform);
}
