/*
 * Assembles the GLSL for sprites that combine their picture with a mask. Two templates hold the
 * sampling code, and each kind pastes in one expression that makes the result. Every getter builds
 * its string once in a static local, so the pointer it returns stays valid for later calls. The
 * base class compiles the source under the kind's name and binds the mask.
 */
#include "toolkit/effects/zx_sprite_shader_blends.h"

#include <string>

#include "toolkit/effects/zx_shader_glsl.h"

namespace {

// A program of the HSL family: `mix` builds the result's HSL from th (T's) and mh (M's).
std::string hslBlend(const char* mix) {
    // The expression is pasted in as text and must be a vec3 in HSL order; a mistake in it shows
    // up only when the program is built at run time.
    return std::string(zx_glsl::kHead) + "uniform sampler2D u_mask;\n" + zx_glsl::kHsl + R"(
void main() {
    vec4 t = texture2D(u_texture, v_texCoord);
    vec4 m = texture2D(u_mask, v_texCoord);
    if (t.a == 0.0 || m.a == 0.0) {
        gl_FragColor = v_color * t;
        return;
    }
    vec3 th = rgb2hsl(t.rgb);
    vec3 mh = rgb2hsl(m.rgb);
    gl_FragColor = v_color * vec4(hsl2rgb()" +
           mix + R"(), t.a);
}
)";
}

// A program that combines T and M channel by channel into `result`.
std::string channelBlend(const char* result) {
    // The expression must be a vec4, since it is multiplied by v_color and supplies the alpha as
    // well.
    return std::string(zx_glsl::kHead) + "uniform sampler2D u_mask;\n" + R"(
void main() {
    vec4 t = texture2D(u_texture, v_texCoord);
    vec4 m = texture2D(u_mask, v_texCoord);
    gl_FragColor = v_color * ()" +
           result + R"();
}
)";
}

}  // namespace

const char* ZXSpriteShaderHue::getShaderFrag() const {
    static const std::string source = hslBlend("vec3(mh.x, th.y, th.z)");
    return source.c_str();
}

const char* ZXSpriteShaderSaturation::getShaderFrag() const {
    static const std::string source = hslBlend("vec3(th.x, mh.y, th.z)");
    return source.c_str();
}

const char* ZXSpriteShaderLuminosity::getShaderFrag() const {
    static const std::string source = hslBlend("vec3(th.x, th.y, mh.z)");
    return source.c_str();
}

const char* ZXSpriteShaderColor::getShaderFrag() const {
    static const std::string source = hslBlend("vec3(mh.x, mh.y, th.z)");
    return source.c_str();
}

const char* ZXSpriteShaderScreen::getShaderFrag() const {
    static const std::string source = channelBlend("vec4(1.0 - (1.0 - t.rgb) * (1.0 - m.rgb), t.a)");
    return source.c_str();
}

const char* ZXSpriteShaderMultiply::getShaderFrag() const {
    static const std::string source = channelBlend("t * m");
    return source.c_str();
}

const char* ZXSpriteShaderOverlay::getShaderFrag() const {
    // step yields 0 below 0.5 and 1 from there on, so mix picks one formula per channel without a
    // branch. With M 0.5, T 0.25 gives 0.25 and T 0.75 gives 0.75. At T 0.5 both formulas equal M,
    // so there is no jump.
    static const std::string source = channelBlend(
        "vec4(mix(2.0 * t.rgb * m.rgb, 1.0 - 2.0 * (1.0 - t.rgb) * (1.0 - m.rgb), step(vec3(0.5), t.rgb)), "
        "t.a)");
    return source.c_str();
}
