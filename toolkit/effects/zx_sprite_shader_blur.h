#pragma once
// The blurs.
//
// ZXSpriteShaderBlur: the weighted average of samples at offsets (x, y) texels for x and y
// from -R + s while below R in steps of s (R the radius, s = R / sample count), weighted
// (R - |x|)(R - |y|), times V. ZXSpriteShaderBlurQuick: the same with its defaults
// written out (R 5, 3 samples: offsets -3.33, -1.67, 0, 1.67, 3.33, 25 samples whose
// weights sum to 225), the program the game puts on sprites.

#include "toolkit/effects/zx_sprite_shader.h"

class ZXSpriteShaderBlur : public ZXSpriteShader {
    ZX_SPRITE_SHADER_KIND(ZXSpriteShaderBlur)

  public:
    static constexpr const char* kName = "blur";
    // The cached "blur" program.
    static engine::GLProgram* getShader();
    using ZXSpriteShader::getShader;
    static const char* fragmentSource();

    const char* getShaderFrag() const override { return fragmentSource(); }
    const char* getShaderName() const override { return kName; }

    // Radii of 0 or less are ignored.
    void setBlurRadius(float radius);
    float getBlurRadius() const { return _blurRadius; }
    // The most samples the program takes: its loops run at most 64 times a side, and a
    // count n takes 2n - 1 of them.
    static constexpr float kMaxSampleNum = 32;
    // Counts of 1 or less are ignored, counts above kMaxSampleNum too (with a log line).
    void setBlurSampleNum(float count);
    float getBlurSampleNum() const { return _sampleNum; }

  protected:
    void onInitShaderEnded() override;
    void onDrawBindParameters(engine::GLProgramState* state) override;

    float _blurRadius = 5;
    float _sampleNum = 3;
    GLint _resolutionLocation = -1;
    GLint _radiusLocation = -1;
    GLint _sampleNumLocation = -1;
    GLint _sampleStepLocation = -1;
};

class ZXSpriteShaderBlurQuick : public ZXSpriteShader {
    ZX_SPRITE_SHADER_KIND(ZXSpriteShaderBlurQuick)

  public:
    static constexpr const char* kName = "blurQuick";
    // The cached "blurQuick" program.
    static engine::GLProgram* getShader();
    using ZXSpriteShader::getShader;
    // The program's fragment source, for code that puts it on other sprites.
    static const char* fragmentSource();

    const char* getShaderFrag() const override { return fragmentSource(); }
    const char* getShaderName() const override { return kName; }

    // "resolution" at the location: one over the picture's width and height in pixels.
    static void bindResolution(engine::GLProgramState* state, GLint location, engine::Texture2D* texture);

  protected:
    void onInitShaderEnded() override;
    void onDrawBindParameters(engine::GLProgramState* state) override;

    GLint _resolutionLocation = -1;
};
