/*
 * Recolours a picture towards one colour, with no mask texture involved. The setters only store
 * values; each draw sends them as uniforms, so a change shows at the next draw without a rebuild.
 */
#include "toolkit/effects/zx_sprite_shader_color_hsl.h"

#include <string>

#include "toolkit/effects/zx_shader_glsl.h"

const char* ZXSpriteShaderColorHSL::getShaderFrag() const {
    // Saturations multiply, so a grey pixel stays grey: white under a red mask colour (HSL 0, 1,
    // 0.5) becomes mid grey. A black mask colour, the default, has lightness 0 and turns every
    // pixel black.
    static const std::string source = std::string(zx_glsl::kHead) + R"(
uniform float s_scale;
uniform float l_scale;
uniform vec3 c_mask;
)" + zx_glsl::kHsl + R"(
void main() {
    vec4 t = texture2D(u_texture, v_texCoord);
    vec3 c = rgb2hsl(c_mask);
    vec3 th = rgb2hsl(t.rgb);
    vec3 hsl = vec3(c.x, clamp(c.y * th.y * s_scale, 0.0, 1.0), clamp(th.z * c.z * l_scale, 0.0, 1.0));
    gl_FragColor = v_color * vec4(hsl2rgb(hsl), t.a);
}
)";
    return source.c_str();
}

void ZXSpriteShaderColorHSL::onInitShaderEnded() {
    engine::GLProgram* program = _shaderState->getGLProgram();
    _saturationScaleLocation = program->getUniformLocation("s_scale");
    _luminosityScaleLocation = program->getUniformLocation("l_scale");
    _maskColorLocation = program->getUniformLocation("c_mask");
}

void ZXSpriteShaderColorHSL::onDrawBindParameters(engine::GLProgramState* state) {
    state->setUniformFloat(_saturationScaleLocation, _saturationScale);
    state->setUniformFloat(_luminosityScaleLocation, _luminosityScale);
    // The shader works in 0..1, so byte channels are divided by 255.
    state->setUniformVec3(_maskColorLocation,
                          engine::Vec3(_maskColor.r / 255.0f, _maskColor.g / 255.0f, _maskColor.b / 255.0f));
}
