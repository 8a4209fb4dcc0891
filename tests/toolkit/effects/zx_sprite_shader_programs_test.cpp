// What each shader program writes, pixel by pixel, for a known picture and mask, against
// the same arithmetic done on the CPU. Sprites are drawn 1:1 with blending off, so the
// screen holds the programs' output itself, alpha included.
#include <cmath>
#include <functional>
#include <string>

#include "effects_test_support.h"
#include "toolkit/effects/zx_sprite_shader_blends.h"
#include "toolkit/effects/zx_sprite_shader_blur.h"
#include "toolkit/effects/zx_sprite_shader_color_hsl.h"
#include "toolkit/effects/zx_sprite_shader_gray.h"
#include "toolkit/effects/zx_sprite_shader_mosaic.h"

namespace {

using effects_test::Hsl;
using effects_test::hslToRgb;
using effects_test::Picture;
using effects_test::pictureOf;
using effects_test::Rgba;
using effects_test::rgbaOf;
using effects_test::rgbToHsl;
using effects_test::toBytes;
using engine::Color4B;

// Checks shader effects by drawing a small sprite into a small screen, reading the frame back and
// comparing it with a formula evaluated per texel on the CPU. The picture and mask exist both as
// CPU pixels and as textures, so the two sides start from the same bytes. A test creates a sprite,
// sets its parameters and passes it with its formula to drawsAs(), which draws, reads back and
// removes it. Blends look at the current texel and the mask, while the blurs and the mosaic sample
// the whole picture.
constexpr int kSide = 8;
constexpr int kOrigin = 8;  // where the sprite's bottom-left corner sits on the screen
constexpr int kScreen = 48;

// Colours that run through every channel, a transparent pixel and a half-transparent one.
const Picture kPicture = pictureOf(kSide, kSide, [](int x, int y) {
    // Alpha is 0 but the colour is not, so a program that drops or blackens transparent texels can
    // be told from one that passes their colour on.
    if (x == 1 && y == 2) return Color4B(200, 100, 50, 0);
    uint8_t a = (x == 5 && y == 5) ? 128 : 255;
    // In the last column red is 7 x 36 + 10 = 262, which the cast wraps to 6. That does no harm,
    // as texture and formulas both read the stored byte.
    return Color4B(static_cast<uint8_t>(x * 36 + 10), static_cast<uint8_t>(y * 33 + 5),
                   static_cast<uint8_t>(((x + y) * 17 + 40) % 256), a);
});
const Picture kMask = pictureOf(kSide, kSide, [](int x, int y) {
    // The mask has its transparent texel elsewhere than the picture, so the cases T transparent
    // and M transparent are each met alone.
    if (x == 3 && y == 4) return Color4B(10, 250, 10, 0);
    return Color4B(static_cast<uint8_t>(255 - y * 30), static_cast<uint8_t>(x * 30),
                   static_cast<uint8_t>(128 + (x - y) * 10), 255);
});
// The vertex colour V of every sprite here.
const engine::Color3B kTint(255, 204, 102);
// kTint divided by 255: 204 / 255 = 0.8 and 102 / 255 = 0.4. Change the two together.
const Rgba kV{1.0f, 0.8f, 0.4f, 1.0f};

// What a program makes of one fragment: its texel (column x, row y from the first row),
// the picture's colour there and the mask's.
using Formula = std::function<Rgba(int x, int y, const Rgba& t, const Rgba& m)>;

// Owns the small screen, the textures and the comparison that the program tests share.
class ShaderProgramTest : public ::testing::Test {
  protected:
    static engine::testing::Harness::Options screen() {
        engine::testing::Harness::Options options;
        // Frame and design size are equal, so one unit of the scene is one pixel and a texel
        // covers exactly one pixel.
        options.frameSize = engine::Size(kScreen, kScreen);
        options.designSize = engine::Size(kScreen, kScreen);
        return options;
    }
    ShaderProgramTest() : harness(screen()) { scene = harness.runEmptyScene(); }

    // Draws the sprite once and compares every pixel of it with the formula times V.
    ::testing::AssertionResult drawsAs(engine::Sprite* sprite, const Formula& formula, int tolerance = 2) {
        // withMask() and the create functions may hand over null; it is reported here as a failure
        // instead of crashing the test.
        if (!sprite) return ::testing::AssertionFailure() << "no sprite";
        sprite->setAnchorPoint(engine::Vec2(0, 0));
        sprite->setPosition(kOrigin, kOrigin);
        // Blending would mix the output with the background and its alpha; switched off, the
        // fragment is written as it is.
        sprite->setBlendFunc(engine::BlendFunc::DISABLE);
        sprite->setColor(kTint);
        scene->addChild(sprite);
        harness.step();
        engine::RefPtr<engine::Image> frame = harness.readScreen();
        // Taken out right after the read, so that a test can draw several sprites in turn at the
        // same place without one covering another.
        sprite->removeFromParent();
        if (!frame) return ::testing::AssertionFailure() << "no frame";
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                Rgba t = rgbaOf(kPicture.at(x, y)), m = rgbaOf(kMask.at(x, y));
                // The formula's result is compared as it stands, so a formula has to multiply by
                // kV itself if its program applies the vertex colour.
                Color4B expected = toBytes(formula(x, y, t, m));
                // The sprite's first row is its top one.
                int row = kScreen - 1 - (kOrigin + kSide - 1 - y);
                // Image rows count from the top: texel row 0 is read from image row 32 and row 7
                // from row 39.
                Color4B actual = engine::testing::pixelAt(*frame, kOrigin + x, row);
                // The tolerance is in byte levels and applies to each channel alone, for rounding
                // differences between GPU and CPU.
                auto off = [&](int a, int b) { return std::abs(a - b) > tolerance; };
                if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b) ||
                    off(actual.a, expected.a)) {
                    return ::testing::AssertionFailure()
                           << "texel (" << x << ", " << y << "): drawn " << testing::PrintToString(actual)
                           << ", computed " << testing::PrintToString(expected);
                }
            }
        }
        return ::testing::AssertionSuccess();
    }

    template <class Kind>
    Kind* withMask() {
        Kind* sprite = Kind::createWithTexture(picture.get());
        if (sprite) sprite->setMaskTexture(mask.get());
        return sprite;
    }

    // Members are built in this order, so the harness exists before the textures are uploaded and
    // outlives them on destruction. Keep it first.
    engine::testing::Harness harness;
    engine::Scene* scene = nullptr;
    engine::RefPtr<engine::Texture2D> picture = kPicture.texture();
    engine::RefPtr<engine::Texture2D> mask = kMask.texture();
};

// The HSL blends: T's HSL with some components taken from M's.
Formula hslBlend(const std::function<Hsl(const Hsl& t, const Hsl& m)>& pick) {
    return [pick](int, int, const Rgba& t, const Rgba& m) {
        // If either texel is fully transparent the picture's colour goes through with just the
        // tint. The texels (1, 2) and (3, 4) take this path; a zero byte converts to exactly 0, so
        // comparing floats for equality works.
        if (t.a == 0 || m.a == 0) return kV * t;
        Hsl th = rgbToHsl(t.r, t.g, t.b), mh = rgbToHsl(m.r, m.g, m.b);
        // Alpha comes from the picture; the mask's alpha has no part in it beyond the zero test.
        return kV * hslToRgb(pick(th, mh), t.a);
    };
}

TEST_F(ShaderProgramTest, HslBlendsTakeTheirComponentsFromTheMask) {
    // Each case swaps in a different component, so a program that mixes up two of them fails its
    // own check.
    EXPECT_TRUE(drawsAs(withMask<ZXSpriteShaderHue>(), hslBlend([](const Hsl& t, const Hsl& m) {
                            return Hsl{m.h, t.s, t.l};
                        })))
        << "hue";
    EXPECT_TRUE(drawsAs(withMask<ZXSpriteShaderSaturation>(), hslBlend([](const Hsl& t, const Hsl& m) {
                            return Hsl{t.h, m.s, t.l};
                        })))
        << "saturation";
    EXPECT_TRUE(drawsAs(withMask<ZXSpriteShaderLuminosity>(), hslBlend([](const Hsl& t, const Hsl& m) {
                            return Hsl{t.h, t.s, m.l};
                        })))
        << "luminosity";
    EXPECT_TRUE(drawsAs(withMask<ZXSpriteShaderColor>(), hslBlend([](const Hsl& t, const Hsl& m) {
                            return Hsl{m.h, m.s, t.l};
                        })))
        << "color";
}

TEST_F(ShaderProgramTest, ScreenLightensMultiplyDarkensAndOverlayDoesBoth) {
    EXPECT_TRUE(drawsAs(withMask<ZXSpriteShaderScreen>(), [](int, int, const Rgba& t, const Rgba& m) {
        auto screen = [](float a, float b) { return 1 - (1 - a) * (1 - b); };
        return kV * Rgba{screen(t.r, m.r), screen(t.g, m.g), screen(t.b, m.b), t.a};
    })) << "screen";
    EXPECT_TRUE(drawsAs(withMask<ZXSpriteShaderMultiply>(), [](int, int, const Rgba& t, const Rgba& m) {
        // The product includes alpha, unlike the other two blends here: where the mask is
        // transparent the output alpha becomes 0.
        return kV * (t * m);
    })) << "multiply";
    EXPECT_TRUE(drawsAs(withMask<ZXSpriteShaderOverlay>(), [](int, int, const Rgba& t, const Rgba& m) {
        // The branch depends on the picture's channel, not the mask's. Both halves give b at a =
        // 0.5, so the result has no jump there.
        auto overlay = [](float a, float b) { return a < 0.5f ? 2 * a * b : 1 - 2 * (1 - a) * (1 - b); };
        return kV * Rgba{overlay(t.r, m.r), overlay(t.g, m.g), overlay(t.b, m.b), t.a};
    })) << "overlay";
}

TEST_F(ShaderProgramTest, ScreenAndMultiplyOfMidGreyAreThreeAndOneQuarter) {
    // Blending mid grey with itself tells the two formulas apart at a glance.
    const Picture grey = pictureOf(2, 2, [](int, int) { return Color4B(128, 128, 128, 255); });
    engine::RefPtr<engine::Texture2D> texture = grey.texture();
    for (bool screen : {true, false}) {
        // The cast to the base gives both branches of the conditional a common type; the two
        // sprite classes alone have none.
        ZXSpriteShader* sprite =
            screen ? static_cast<ZXSpriteShader*>(ZXSpriteShaderScreen::createWithTexture(texture))
                   : ZXSpriteShaderMultiply::createWithTexture(texture);
        sprite->setMaskTexture(texture);
        sprite->setAnchorPoint(engine::Vec2(0, 0));
        sprite->setBlendFunc(engine::BlendFunc::DISABLE);
        scene->addChild(sprite);
        harness.step();
        // The sprite stands at the scene's origin, so its bottom-left pixel is column 0 of the
        // last image row.
        Color4B drawn = engine::testing::pixelAt(*harness.readScreen(), 0, kScreen - 1);
        sprite->removeFromParent();
        // 128 / 255 is 0.502. Screen gives 1 - 0.498 x 0.498 = 0.752, about 192, and multiply
        // 0.252, about 64.
        EXPECT_NEAR(drawn.r, screen ? 191 : 64, 2) << (screen ? "screen" : "multiply");
        EXPECT_EQ(drawn.a, 255);
    }
}

TEST_F(ShaderProgramTest, ColorHslTintsWithTheMaskColour) {
    ZXSpriteShaderColorHSL* sprite = ZXSpriteShaderColorHSL::createWithTexture(picture.get());
    ASSERT_NE(sprite, nullptr);
    sprite->setMaskColor(engine::Color3B(200, 60, 120));
    sprite->setSaturationScale(0.8f);
    sprite->setLuminosityScale(1.3f);
    EXPECT_TRUE(drawsAs(sprite, [](int, int, const Rgba& t, const Rgba&) {
        Hsl c = rgbToHsl(200 / 255.0f, 60 / 255.0f, 120 / 255.0f);
        Hsl th = rgbToHsl(t.r, t.g, t.b);
        // Saturation and lightness are products with the mask colour's, then scaled and held in
        // 0..1. The mask colour has a lightness of 0.51, so a texel at 0.5 ends at 0.5 x 0.51 x
        // 1.3 = 0.33.
        Hsl mixed{c.h, std::clamp(c.s * th.s * 0.8f, 0.0f, 1.0f), std::clamp(th.l * c.l * 1.3f, 0.0f, 1.0f)};
        return kV * hslToRgb(mixed, t.a);
    }));
}

TEST_F(ShaderProgramTest, GrayWeighsTheTintedChannelsAndKeepsAlpha) {
    EXPECT_TRUE(drawsAs(ZXSpriteShaderGray::createWithTexture(picture.get()),
                        [](int, int, const Rgba& t, const Rgba&) {
                            // The tint goes in before the weights, so the result is a true grey:
                            // white gives 0.299 + 0.587 x 0.8 + 0.114 x 0.4 = 0.814 in all three
                            // channels. Tinting afterwards would colour it.
                            Rgba c = kV * t;
                            float g = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
                            return Rgba{g, g, g, c.a};
                        }));
}

// The blurs sample between texels: the CPU side filters linearly with clamp-to-edge too.
Formula blur(float radius, float samples) {
    return [radius, samples](int x, int y, const Rgba&, const Rgba&) {
        // Radius 5 with 3 samples steps by 1.667, giving the offsets -3.33, -1.67, 0, 1.67 and
        // 3.33: 2 x samples - 1 on a side.
        float step = radius / samples;
        Rgba sum;
        float total = 0;
        for (float dx = -radius + step; dx < radius; dx += step) {
            for (float dy = -radius + step; dy < radius; dy += step) {
                // The weight falls off linearly along each axis and reaches 0 at the radius. An
                // extra sample let in there by float rounding therefore counts for almost nothing.
                float w = (radius - std::fabs(dx)) * (radius - std::fabs(dy));
                sum = sum + kPicture.sample(x + 0.5f + dx, y + 0.5f + dy) * w;
                total += w;
            }
        }
        // Dividing by the summed weights keeps the brightness: a picture of one colour stays that
        // colour before the tint.
        return kV * (sum * (1 / total));
    };
}

TEST_F(ShaderProgramTest, TheQuickBlurIsTheBlurWithItsDefaults) {
    EXPECT_TRUE(drawsAs(ZXSpriteShaderBlurQuick::createWithTexture(picture.get()), blur(5, 3), 3)) << "quick";
    // No setter is called, so this pins the default radius 5 and 3 samples as well as the
    // agreement with the quick version.
    EXPECT_TRUE(drawsAs(ZXSpriteShaderBlur::createWithTexture(picture.get()), blur(5, 3), 3)) << "defaults";
}

TEST_F(ShaderProgramTest, TheBlurFollowsItsRadiusAndSampleCount) {
    ZXSpriteShaderBlur* sprite = ZXSpriteShaderBlur::createWithTexture(picture.get());
    ASSERT_NE(sprite, nullptr);
    sprite->setBlurRadius(3);
    sprite->setBlurSampleNum(2);  // offsets -1.5, 0 and 1.5
    EXPECT_TRUE(drawsAs(sprite, blur(3, 2), 3));

    // The most samples the program takes: 63 a side, all of them.
    ZXSpriteShaderBlur* finest = ZXSpriteShaderBlur::createWithTexture(picture.get());
    ASSERT_NE(finest, nullptr);
    finest->setBlurRadius(4);
    // Takes the limit from the class, on both sides of the comparison, so a program whose loop
    // stops early would lose the samples at the far end and shift the result.
    finest->setBlurSampleNum(ZXSpriteShaderBlur::kMaxSampleNum);
    EXPECT_TRUE(drawsAs(finest, blur(4, ZXSpriteShaderBlur::kMaxSampleNum), 3));
}

TEST_F(ShaderProgramTest, TheMosaicAveragesBlocksOnTheScreensGrid) {
    constexpr float m = 3;
    ZXSpriteShaderMosaic* sprite = ZXSpriteShaderMosaic::createWithTexture(picture.get());
    ASSERT_NE(sprite, nullptr);
    sprite->setMosaic(m);
    EXPECT_TRUE(drawsAs(
        sprite,
        [](int x, int y, const Rgba&, const Rgba&) {
            // Window coordinates of the fragment's centre, y up from the screen's bottom.
            float wx = kOrigin + x + 0.5f, wy = kOrigin + (kSide - 1 - y) + 0.5f;
            // The offset into the block comes from the screen position. Column 0 is at 8.5 with
            // offset 2.5 and ends a block; columns 1 to 3 have offsets 0.5, 1.5 and 2.5 and all
            // start sampling at x = 1. As 8 is no multiple of 3, a grid counted from the sprite's
            // edge would fail.
            float ox = std::fmod(wx, m), oy = std::fmod(wy, m);
            Rgba sum;
            for (int i = 0; i < m; ++i)
                for (int j = 0; j < m; ++j)
                    sum = sum + kPicture.sample(x + 0.5f - (ox + i), y + 0.5f - (oy + j));
            return sum * (1 / (m * m));  // the vertex colour is not applied
        },
        3));
}

}  // namespace
