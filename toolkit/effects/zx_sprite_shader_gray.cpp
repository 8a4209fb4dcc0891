/*
 * Builds sprites that start out grey. Both factories pass a new object and an init call to
 * createInitialised; the initWithTexture override calls onInit only after the base init has
 * succeeded, and onInit switches on grey for the sprite and its children. setGrayEnabled lets the
 * base set its mode, then installs the shared program compiled from fragmentSource.
 */
#include "toolkit/effects/zx_sprite_shader_gray.h"

#include <string>

#include "toolkit/effects/zx_shader_glsl.h"
#include "toolkit/effects/zx_sprite_shader.h"

ZXSpriteShaderGray* ZXSpriteShaderGray::create(const std::string& file) {
    return engine::createInitialised(new ZXSpriteShaderGray(),
                                     [&](ZXSpriteShaderGray* s) { return s->initWithFile(file, true); });
}

ZXSpriteShaderGray* ZXSpriteShaderGray::createWithTexture(engine::Texture2D* texture) {
    if (!texture) return nullptr;
    return engine::createInitialised(new ZXSpriteShaderGray(),
                                     [&](ZXSpriteShaderGray* s) { return s->initWithTexture(texture); });
}

engine::GLProgram* ZXSpriteShaderGray::getShader() {
    return ZXSpriteShader::addShader(kName, fragmentSource());
}

const char* ZXSpriteShaderGray::fragmentSource() {
    // Static, so the text is joined once and the pointer from c_str() stays valid after the
    // return.
    static const std::string source = std::string(zx_glsl::kHead) + R"(
void main() {
    vec4 c = v_color * texture2D(u_texture, v_texCoord);
    float g = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(g, g, g, c.a);
}
)";
    return source.c_str();
}

bool ZXSpriteShaderGray::initWithTexture(engine::Texture2D* texture, const engine::Rect& rect, bool rotated) {
    if (!ZXSprite::initWithTexture(texture, rect, rotated)) return false;
    onInit();
    return true;
}

void ZXSpriteShaderGray::onInit() {
    setGrayEnabled(true, true);
}

void ZXSpriteShaderGray::setGrayEnabled(bool on, bool recursive) {
    ZXSprite::setGrayEnabled(on, recursive);
    if (on) {
        // Without a program the sprite keeps the one it has.
        if (engine::GLProgram* program = getShader()) setGLProgram(program);
    }
}
