#pragma once
// ZXSpriteShader: a blend-equation sprite drawn with a fragment program of its own.
//
// Each kind names its program and gives its fragment source; programs are built once per
// name from the engine's no-MVP position-texture-colour vertex program and kept in a
// process-wide cache (the first source given for a name wins). Every shader sprite has a
// program state of its own, so its uniforms (a mask texture, a radius) do not leak into
// other sprites of the same program.
//
// Drawing queues a command that binds the mask texture on "u_mask" (when the sprite has
// a mask and the program uses it) and the kind's own uniforms, then the sprite's quad.
//
// Fragment programs see the engine's names (gl_program.h): v_color (V), v_texCoord,
// u_texture (T); the mask (M) is "u_mask". Kinds are made with their own create functions.
// A clone (ZXSprite::clone) is a plain ZXSprite: the program and the mask stay behind.
// GL thread only.

#include <string>

#include "engine/render/gl_program.h"
#include "engine/render/gl_program_state.h"
#include "toolkit/effects/zx_sprite_blend_equation.h"

class ZXSpriteShader : public ZXSpriteBlendEquation {
  public:
    static constexpr const char* kMaskUniform = "u_mask";

    // The cached program of that name, built from the fragment source when absent; null
    // (with a log line) when the source does not compile or link.
    static engine::GLProgram* addShader(const std::string& name, const char* fragmentSource);
    // Null when no program of that name was built.
    static engine::GLProgram* getShader(const std::string& name);
    // Forgets every program (after the GL context was replaced): each is built again on its
    // next use. Sprites made before keep the programs they have.
    static void clearShaders();

    // The kinds' creation: null when the file cannot be loaded or the program not built.
    template <class Kind>
    static Kind* createKind(const std::string& file);
    template <class Kind>
    static Kind* createKindWithTexture(engine::Texture2D* texture);

    virtual const char* getShaderFrag() const = 0;
    virtual const char* getShaderName() const = 0;

    // Retains the new mask (may be null) and releases the old one.
    void setMaskTexture(engine::Texture2D* texture) { _maskTexture = texture; }
    engine::Texture2D* getMaskTexture() const { return _maskTexture.get(); }
    // -1 when the program has no mask.
    GLint getMaskUniformLocation() const { return _maskLocation; }

    using ZXSpriteBlendEquation::initWithTexture;
    bool initWithTexture(engine::Texture2D* texture, const engine::Rect& rect, bool rotated) override;
    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;
    // Grey mode draws with the grey program meanwhile; off brings the sprite's own back.
    void setGrayEnabled(bool on, bool recursive = false) override;

  protected:
    ZXSpriteShader() = default;

    // Before the program is set.
    virtual void onInit() {}
    // The kind's uniforms, each time the sprite draws.
    virtual void onDrawBindParameters(engine::GLProgramState* state) {}
    // After the program is built: the kind looks its uniforms up in _shaderState's program
    // (the sprite may be drawing with the grey one meanwhile).
    virtual void onInitShaderEnded() {}
    // Run by the queued command before the quad.
    virtual void onDraw(const engine::Mat4& transform, uint32_t flags);

    GLint _maskLocation = -1;
    engine::RefPtr<engine::Texture2D> _maskTexture;
    // The sprite's own program state, kept while grey mode replaces it.
    engine::RefPtr<engine::GLProgramState> _shaderState;
};

template <class Kind>
Kind* ZXSpriteShader::createKind(const std::string& file) {
    auto* sprite = new Kind();
    if (!sprite->initWithFile(file, true)) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

template <class Kind>
Kind* ZXSpriteShader::createKindWithTexture(engine::Texture2D* texture) {
    if (!texture) return nullptr;
    auto* sprite = new Kind();
    if (!sprite->initWithTexture(texture)) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

// The creation functions of a kind, inside its class.
#define ZX_SPRITE_SHADER_KIND(Kind)                                  \
  public:                                                            \
    static Kind* create(const std::string& file) {                   \
        return ZXSpriteShader::createKind<Kind>(file);               \
    }                                                                \
    static Kind* createWithTexture(engine::Texture2D* texture) {     \
        return ZXSpriteShader::createKindWithTexture<Kind>(texture); \
    }                                                                \
                                                                     \
  protected:                                                         \
    friend class ZXSpriteShader;                                     \
    Kind() = default;
