#pragma once
// ZXSpriteShaderGray: a sprite shown in grey, its children too (the mix-in's grey mode).
// The "gray" program: C = V x T, the result (g, g, g, C's alpha) with
// g = 0.299 R + 0.587 G + 0.114 B of C, so white stays white and alpha is kept.

#include <string>

#include "engine/render/gl_program.h"
#include "toolkit/nodes/zx_sprite.h"

class ZXSpriteShaderGray : public ZXSprite {
  public:
    static constexpr const char* kName = "gray";

    // Null when the file cannot be loaded.
    static ZXSpriteShaderGray* create(const std::string& file);
    static ZXSpriteShaderGray* createWithTexture(engine::Texture2D* texture);
    // The cached "gray" program (in the shader sprites' cache).
    static engine::GLProgram* getShader();
    static const char* fragmentSource();

    using ZXSprite::initWithTexture;
    bool initWithTexture(engine::Texture2D* texture, const engine::Rect& rect, bool rotated) override;
    // Grey mode; the sprite itself draws with the "gray" program while it is on.
    void setGrayEnabled(bool on, bool recursive = false) override;

  protected:
    ZXSpriteShaderGray() = default;
    // Turns grey mode on, children included.
    virtual void onInit();
};
