#pragma once
// The shader sprites that blend their picture T against a mask picture M (set with
// setMaskTexture), each times the vertex colour V, channels in 0..1:
//   hue, saturation, luminosity, color: T with M's hue, saturation, lightness, or hue and
//     saturation (HSL), T's alpha; just V x T where T or M is fully transparent.
//   screen:   1 - (1 - T)(1 - M) on R, G, B, T's alpha.
//   multiply: T x M on all four channels.
//   overlay:  per colour channel 2 T M below T = 0.5, else 1 - 2 (1 - T)(1 - M); T's alpha.

#include "toolkit/effects/zx_sprite_shader.h"

class ZXSpriteShaderHue : public ZXSpriteShader {
    ZX_SPRITE_SHADER_KIND(ZXSpriteShaderHue)

  public:
    const char* getShaderFrag() const override;
    const char* getShaderName() const override { return "hue"; }
};

class ZXSpriteShaderSaturation : public ZXSpriteShader {
    ZX_SPRITE_SHADER_KIND(ZXSpriteShaderSaturation)

  public:
    const char* getShaderFrag() const override;
    const char* getShaderName() const override { return "saturation"; }
};

class ZXSpriteShaderLuminosity : public ZXSpriteShader {
    ZX_SPRITE_SHADER_KIND(ZXSpriteShaderLuminosity)

  public:
    const char* getShaderFrag() const override;
    const char* getShaderName() const override { return "luminosity"; }
};

class ZXSpriteShaderColor : public ZXSpriteShader {
    ZX_SPRITE_SHADER_KIND(ZXSpriteShaderColor)

  public:
    const char* getShaderFrag() const override;
    const char* getShaderName() const override { return "color"; }
};

class ZXSpriteShaderScreen : public ZXSpriteShader {
    ZX_SPRITE_SHADER_KIND(ZXSpriteShaderScreen)

  public:
    const char* getShaderFrag() const override;
    const char* getShaderName() const override { return "screen"; }
};

class ZXSpriteShaderMultiply : public ZXSpriteShader {
    ZX_SPRITE_SHADER_KIND(ZXSpriteShaderMultiply)

  public:
    const char* getShaderFrag() const override;
    const char* getShaderName() const override { return "multiply"; }
};

class ZXSpriteShaderOverlay : public ZXSpriteShader {
    ZX_SPRITE_SHADER_KIND(ZXSpriteShaderOverlay)

  public:
    const char* getShaderFrag() const override;
    const char* getShaderName() const override { return "overlay"; }
};
