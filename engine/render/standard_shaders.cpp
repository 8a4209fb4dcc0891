// Sources of the engine's standard programs. The names they use are listed in gl_program.h.
#include "engine/render/gl_program_cache.h"

namespace engine::shaders {

// For vertices in the node's own space: u_mvp carries them all the way to clip space. Since it is
// a uniform, nodes with different transforms cannot share a draw call.
const char* const positionTextureColorVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform mat4 u_mvp;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = u_mvp * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

// Applies the projection alone, so positions must already carry the node and view transforms. That
// lets quads of differently placed nodes go into one draw call.
const char* const positionTextureColorNoMvpVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform mat4 u_projection;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = u_projection * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

// Varying names and types must match those of the vertex shader it is linked with. lowp is enough
// for the colour, which stays within 0 to 1.
const char* const positionTextureColorFrag = R"(
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = v_color * texture2D(u_texture, v_texCoord);
}
)";

// Takes no colour attribute, so tint and opacity held in the vertices have no effect.
const char* const positionTextureNoMvpVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
uniform mat4 u_projection;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = u_projection * a_position;
    v_texCoord = a_texCoord;
}
)";

const char* const positionTextureFrag = R"(
precision mediump float;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord);
}
)";

// Tests the texel's alpha before the tint, so fading a node does not change which pixels are cut.
// The comparison includes equality: a threshold of 0 still drops fully transparent texels. A
// discarded fragment writes no depth or stencil either.
const char* const positionTextureColorAlphaTestFrag = R"(
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float u_alphaThreshold;
void main() {
    vec4 texel = texture2D(u_texture, v_texCoord);
    if (texel.a <= u_alphaThreshold) discard;
    gl_FragColor = v_color * texel;
}
)";

const char* const positionColorVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
uniform mat4 u_mvp;
varying lowp vec4 v_color;
void main() {
    gl_Position = u_mvp * a_position;
    v_color = a_color;
}
)";

const char* const positionColorNoMvpVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
uniform mat4 u_projection;
varying lowp vec4 v_color;
void main() {
    gl_Position = u_projection * a_position;
    v_color = a_color;
}
)";

// Samples no texture; the interpolated vertex colour is the output.
const char* const positionColorFrag = R"(
precision mediump float;
varying lowp vec4 v_color;
void main() {
    gl_FragColor = v_color;
}
)";

const char* const labelNormalFrag = R"(
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
uniform vec4 u_textColor;
void main() {
    float coverage = texture2D(u_texture, v_texCoord).a;
    gl_FragColor = v_color * vec4(u_textColor.rgb, u_textColor.a * coverage);
}
)";

// Fill coverage in alpha, outline coverage (the glyph grown by the outline width) in red.
const char* const labelOutlineFrag = R"(
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
uniform vec4 u_textColor;
uniform vec4 u_outlineColor;
void main() {
    vec4 texel = texture2D(u_texture, v_texCoord);
    float fill = texel.a;
    float outline = max(texel.r, fill);
    vec3 rgb = mix(u_outlineColor.rgb, u_textColor.rgb, fill);
    float alpha = mix(u_outlineColor.a * outline, u_textColor.a, fill);
    gl_FragColor = v_color * vec4(rgb, alpha);
}
)";

// Tints first and then takes the weighted sum, so the vertex colour affects the grey. The weights
// add up to 1: white stays white, and pure red becomes 0.299. Being a plain sum, it keeps
// premultiplied input premultiplied.
const char* const grayscaleFrag = R"(
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    vec4 c = v_color * texture2D(u_texture, v_texCoord);
    float g = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(g, g, g, c.a);
}
)";

}  // namespace engine::shaders
