#pragma once
// ZXSpriteShaderColorHSL: tints the picture with a colour in HSL. With C the HSL of the
// mask colour and T's HSL, the result is V x RGB of (C's hue, C's saturation x T's
// saturation x the saturation scale, T's lightness x C's lightness x the luminosity
// scale), T's alpha; saturation and lightness are kept within 0..1.

#include "engine/math/color.h"
#include "toolkit/effects/zx_sprite_shader.h"

class ZXSpriteShaderColorHSL : public ZXSpriteShader {
    ZX_SPRITE_SHADER_KIND(ZXSpriteShaderColorHSL)

  public:
    const char* getShaderFrag() const override;
    const char* getShaderName() const override { return "colorhsl"; }

    void setSaturationScale(float scale) { _saturationScale = scale; }
    float getSaturationScale() const { return _saturationScale; }
    void setLuminosityScale(float scale) { _luminosityScale = scale; }
    float getLuminosityScale() const { return _luminosityScale; }
    void setMaskColor(const engine::Color3B& color) { _maskColor = color; }
    const engine::Color3B& getMaskColor() const { return _maskColor; }

  protected:
    void onInitShaderEnded() override;
    void onDrawBindParameters(engine::GLProgramState* state) override;

    GLint _saturationScaleLocation = -1;
    GLint _luminosityScaleLocation = -1;
    GLint _maskColorLocation = -1;
    float _saturationScale = 1.0f;
    float _luminosityScale = 1.0f;
    engine::Color3B _maskColor{0, 0, 0};
};
