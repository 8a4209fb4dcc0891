#pragma once
// ZXSpriteShaderMosaic: blocks of m x m pixels (m the mosaic size) that follow the
// screen's pixel grid. With o = (window x mod m, window y mod m), a fragment is the
// average of the m x m samples at its texture coordinate minus (o + (x, y)) / the picture's
// size in pixels, for x, y = 0 .. m - 1. The vertex colour is not applied.

#include "toolkit/effects/zx_sprite_shader.h"

class ZXSpriteShaderMosaic : public ZXSpriteShader {
    ZX_SPRITE_SHADER_KIND(ZXSpriteShaderMosaic)

  public:
    static constexpr const char* kName = "mosaic";
    // The cached "mosaic" program.
    static engine::GLProgram* getShader();
    using ZXSpriteShader::getShader;
    static const char* fragmentSource();

    const char* getShaderFrag() const override { return fragmentSource(); }
    const char* getShaderName() const override { return kName; }

    // The largest block the program averages: its loops run at most 64 times a side.
    static constexpr float kMaxMosaic = 64;
    // Sizes of 0 or less are ignored, sizes above kMaxMosaic too (with a log line).
    void setMosaic(float size);
    float getMosaic() const { return _mosaic; }

  protected:
    void onInitShaderEnded() override;
    void onDrawBindParameters(engine::GLProgramState* state) override;

    float _mosaic = 12;
    GLint _resolutionLocation = -1;
    GLint _mosaicLocation = -1;
};
