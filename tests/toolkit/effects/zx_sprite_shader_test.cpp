// The shader sprites' program cache, their mask texture and the settings of the blurs and
// the mosaic; the grey sprite; the blend-equation sprite's modes and what it leaves behind.
#include "toolkit/effects/zx_sprite_shader.h"

#include <GLES2/gl2.h>

#include "effects_test_support.h"
#include "engine/render/gl_program_state.h"
#include "engine/scene/color_layer.h"
#include "toolkit/effects/zx_sprite_blend_equation.h"
#include "toolkit/effects/zx_sprite_shader_blends.h"
#include "toolkit/effects/zx_sprite_shader_blur.h"
#include "toolkit/effects/zx_sprite_shader_color_hsl.h"
#include "toolkit/effects/zx_sprite_shader_gray.h"
#include "toolkit/effects/zx_sprite_shader_mosaic.h"

namespace {

using effects_test::pictureOf;
using engine::Color4B;

// Frame and design size both take this value, so a position used in a test is also a pixel index,
// and at() flips rows with it.
constexpr int kScreen = 32;
// 4 x 4 opaque (100, 50, 200).
const char* const kViolet = "fixtures/drawing/violet.png";

// Neither source samples the texture: each fills the sprite with one constant colour, so a single
// drawn pixel tells which source was compiled.
const char* const kRedSource = "void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }";
const char* const kGreenSource = "void main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }";

// Members are built in declaration order and destroyed in reverse: the harness has to stand before
// the white texture is made and is still there when that texture is released. The constructor body
// runs after both and fills in the scene. Every test gets a fixture of its own, so sprites do not
// carry over from one test to the next.
class ShaderSpriteTest : public ::testing::Test {
  protected:
    static engine::testing::Harness::Options screen() {
        engine::testing::Harness::Options options;
        options.frameSize = engine::Size(kScreen, kScreen);
        options.designSize = engine::Size(kScreen, kScreen);
        return options;
    }
    ShaderSpriteTest() : harness(screen()) { scene = harness.runEmptyScene(); }

    // Adds the sprite over the whole screen's bottom-left corner.
    void place(engine::Sprite* sprite) {
        // With the anchor in its corner, a 4 x 4 picture covers pixels 0 to 3 both ways, so (1, 1)
        // lies inside it. The position is reset here, so a test that wants the sprite elsewhere
        // moves it after this call.
        sprite->setAnchorPoint(engine::Vec2(0, 0));
        sprite->setPosition(0, 0);
        scene->addChild(sprite);
    }
    // The drawn pixel at (x, y) from the bottom left of the last frame.
    Color4B at(int x, int y) {
        engine::RefPtr<engine::Image> frame = harness.readScreen();
        // Image rows count from the top, so the row is turned over: y = 1 reads row 32 - 1 - 1 =
        // 30.
        return engine::testing::pixelAt(*frame, x, kScreen - 1 - y);
    }

    engine::testing::Harness harness;
    engine::Scene* scene = nullptr;
    engine::RefPtr<engine::Texture2D> white =
        pictureOf(4, 4, [](int, int) { return Color4B(255, 255, 255, 255); }).texture();
};

// ---- the program cache

TEST_F(ShaderSpriteTest, AProgramIsBuiltOncePerNameAndTheFirstSourceWins) {
    // Null first shows that the name is still free, so the next call really builds.
    EXPECT_EQ(ZXSpriteShader::getShader("test-red"), nullptr);
    engine::GLProgram* red = ZXSpriteShader::addShader("test-red", kRedSource);
    ASSERT_NE(red, nullptr);
    // The name alone is the key: on a hit the second source is ignored and the same pointer comes
    // back.
    EXPECT_EQ(ZXSpriteShader::addShader("test-red", kGreenSource), red);
    EXPECT_EQ(ZXSpriteShader::getShader("test-red"), red);

    // Drawn with the cached program, the sprite is red, not green.
    engine::Sprite* sprite = engine::Sprite::createWithTexture(white.get());
    // Equal pointers alone would not rule out a program rebuilt in place from the green source;
    // the pixel drawn below does.
    sprite->setGLProgram(ZXSpriteShader::addShader("test-red", kGreenSource));
    place(sprite);
    harness.step();
    EXPECT_EQ(at(1, 1), Color4B(255, 0, 0, 255));
}

TEST_F(ShaderSpriteTest, ASourceThatDoesNotBuildIsRefusedAndNotCached) {
    // A failed build has three effects checked here: a null result, a log line with the name, and
    // no cache entry.
    EXPECT_EQ(ZXSpriteShader::addShader("test-broken", "void main() { this is not glsl }"), nullptr);
    EXPECT_TRUE(harness.logContains("build shader failed: test-broken"));
    EXPECT_EQ(ZXSpriteShader::getShader("test-broken"), nullptr);
    EXPECT_EQ(ZXSpriteShader::addShader("test-null", nullptr), nullptr);
    // The failure does not block the name, so a source that builds is accepted under it. This also
    // leaves the red program cached for the clearing below.
    EXPECT_NE(ZXSpriteShader::addShader("test-broken", kRedSource), nullptr);

    // Cleared, a name takes a new source.
    ZXSpriteShader::clearShaders();
    EXPECT_EQ(ZXSpriteShader::getShader("test-broken"), nullptr);
    // Had the red entry survived the clearing, this call would return it and the pixel at the end
    // would be red.
    engine::GLProgram* green = ZXSpriteShader::addShader("test-broken", kGreenSource);
    engine::Sprite* sprite = engine::Sprite::createWithTexture(white.get());
    sprite->setGLProgram(green);
    place(sprite);
    harness.step();
    EXPECT_EQ(at(1, 1), Color4B(0, 255, 0, 255));
}

TEST_F(ShaderSpriteTest, EveryKindDrawsWithTheCachedProgramOfItsName) {
    // The name serves both as the expected cache key and as the label in failure messages.
    struct Kind {
        const char* name;
        ZXSpriteShader* sprite;
    };
    // The factories in the table run before the loop, so each program is looked up only after a
    // sprite of its kind was created.
    engine::Texture2D* t = white.get();
    const Kind kinds[] = {
        {"hue", ZXSpriteShaderHue::createWithTexture(t)},
        {"saturation", ZXSpriteShaderSaturation::createWithTexture(t)},
        {"luminosity", ZXSpriteShaderLuminosity::createWithTexture(t)},
        {"color", ZXSpriteShaderColor::createWithTexture(t)},
        {"screen", ZXSpriteShaderScreen::createWithTexture(t)},
        {"multiply", ZXSpriteShaderMultiply::createWithTexture(t)},
        {"overlay", ZXSpriteShaderOverlay::createWithTexture(t)},
        {"colorhsl", ZXSpriteShaderColorHSL::createWithTexture(t)},
        {"blur", ZXSpriteShaderBlur::createWithTexture(t)},
        {"blurQuick", ZXSpriteShaderBlurQuick::createWithTexture(t)},
        {"mosaic", ZXSpriteShaderMosaic::createWithTexture(t)},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        // Stops the test at a kind that could not be created, since the checks after it
        // dereference the sprite.
        ASSERT_NE(k.sprite, nullptr);
        EXPECT_STREQ(k.sprite->getShaderName(), k.name);
        EXPECT_NE(ZXSpriteShader::getShader(k.name), nullptr);
        EXPECT_EQ(k.sprite->getGLProgram(), ZXSpriteShader::getShader(k.name));
        // Each sprite has a state of its own: its uniforms stay its own.
        EXPECT_NE(k.sprite->getGLProgramState(),
                  engine::GLProgramState::getOrCreateWithGLProgram(k.sprite->getGLProgram()));
    }
    // The kinds' own getShader() takes no name and has to lead to the same cached program as the
    // look-up by name.
    EXPECT_EQ(ZXSpriteShaderBlur::getShader(), ZXSpriteShader::getShader("blur"));
    EXPECT_EQ(ZXSpriteShaderBlurQuick::getShader(), ZXSpriteShader::getShader("blurQuick"));
    EXPECT_EQ(ZXSpriteShaderMosaic::getShader(), ZXSpriteShader::getShader("mosaic"));
    // No grey sprite is created in this test, so the program has to be available without one.
    EXPECT_NE(ZXSpriteShaderGray::getShader(), nullptr);
    EXPECT_EQ(ZXSpriteShaderGray::getShader(), ZXSpriteShader::getShader("gray"));

    // A missing picture and a null texture both give null instead of an empty sprite; the existing
    // picture further down shows that create() can succeed.
    EXPECT_EQ(ZXSpriteShaderHue::create("fixtures/drawing/missing.png"), nullptr);
    EXPECT_EQ(ZXSpriteShaderHue::createWithTexture(nullptr), nullptr);
    EXPECT_NE(ZXSpriteShaderBlurQuick::create("fixtures/drawing/quads.png"), nullptr);
}

// ---- the mask

TEST_F(ShaderSpriteTest, WithoutAMaskTextureNoMaskUniformIsSet) {
    ZXSpriteShaderHue* sprite = ZXSpriteShaderHue::createWithTexture(white.get());
    ASSERT_NE(sprite, nullptr);
    // A location of -1 is GL's answer for a uniform the program does not have, so this proves that
    // the zero count below comes from the missing mask texture and not from the program.
    EXPECT_NE(sprite->getMaskUniformLocation(), -1);
    place(sprite);
    harness.step();
    EXPECT_EQ(sprite->getGLProgramState()->getUniformCount(), 0u);

    // The texture is set between two frames; the count goes from 0 to 1 once the sprite is drawn
    // with it.
    sprite->setMaskTexture(white.get());
    harness.step();
    EXPECT_EQ(sprite->getGLProgramState()->getUniformCount(), 1u);

    // A program without a mask uniform never gets one.
    ZXSpriteShaderBlurQuick* blur = ZXSpriteShaderBlurQuick::createWithTexture(white.get());
    EXPECT_EQ(blur->getMaskUniformLocation(), -1);
    // The sprite accepts the mask texture even though its program has no place for it; only the
    // uniform is left out.
    blur->setMaskTexture(white.get());
    place(blur);
    harness.step();
    EXPECT_EQ(blur->getGLProgramState()->getUniformCount(), 1u);  // "resolution" only
}

TEST_F(ShaderSpriteTest, TheMaskTextureIsRetainedUntilReplaced) {
    // This sprite is never added to the scene, so the RefPtr is what keeps it alive through the
    // test.
    engine::RefPtr<ZXSpriteShaderMultiply> sprite = ZXSpriteShaderMultiply::createWithTexture(white.get());
    engine::RefPtr<engine::Texture2D> first = pictureOf(2, 2, [](int, int) { return Color4B(); }).texture();
    engine::RefPtr<engine::Texture2D> second = pictureOf(2, 2, [](int, int) { return Color4B(); }).texture();
    // The count is taken as found instead of assumed to be 1, so the checks hold whatever else
    // refers to the texture.
    unsigned base = first->getReferenceCount();
    sprite->setMaskTexture(first.get());
    EXPECT_EQ(first->getReferenceCount(), base + 1);
    // Replacing the mask gives back exactly the one reference taken before; a count still at base
    // + 1 would be a leak.
    sprite->setMaskTexture(second.get());
    EXPECT_EQ(first->getReferenceCount(), base);
    EXPECT_EQ(sprite->getMaskTexture(), second.get());
    sprite->setMaskTexture(nullptr);
    EXPECT_EQ(sprite->getMaskTexture(), nullptr);
}

TEST_F(ShaderSpriteTest, GreyModeLendsTheProgramOutAndGivesItBack) {
    ZXSpriteShaderMultiply* sprite = ZXSpriteShaderMultiply::createWithTexture(white.get());
    // Kept as a pointer to check at the end that the very same state object returns, not a new one
    // for the same program.
    engine::GLProgramState* own = sprite->getGLProgramState();
    sprite->setMaskTexture(white.get());
    sprite->setGrayEnabled(true);
    EXPECT_NE(sprite->getGLProgramState(), own);
    place(sprite);
    harness.step();  // no mask uniform lands on the shared grey state
    // Zero although a mask texture is set: a uniform written here would reach every other sprite
    // that uses the shared state.
    EXPECT_EQ(sprite->getGLProgramState()->getUniformCount(), 0u);
    sprite->setGrayEnabled(false);
    EXPECT_EQ(sprite->getGLProgramState(), own);
}

TEST_F(ShaderSpriteTest, ANewPictureInGreyModeStaysGreyAndTheProgramComesBackWhole) {
    ZXSpriteShaderMultiply* sprite = ZXSpriteShaderMultiply::createWithTexture(white.get());
    ASSERT_NE(sprite, nullptr);
    sprite->setMaskTexture(white.get());
    place(sprite);
    sprite->setGrayEnabled(true);
    // The picture changes while the grey program is on; the load must neither switch grey off nor
    // lose the program that is to return later.
    sprite->loadSpriteTexture(kViolet, false, true);
    harness.step();
    // 0.299 x 100 + 0.587 x 50 + 0.114 x 200
    Color4B grey = at(1, 1);
    // 29.9 + 29.35 + 22.8 = 82.05, with a tolerance of 1 for rounding in the shader and the frame
    // buffer.
    EXPECT_NEAR(grey.r, 82, 1);
    EXPECT_EQ(grey.r, grey.b);
    sprite->setGrayEnabled(false);
    harness.step();
    // The exact colours show that the picture loaded during grey mode is the one now drawn in
    // colour.
    EXPECT_EQ(at(1, 1), Color4B(100, 50, 200, 255));

    // The kind's own uniforms were looked up in its program, not the grey one.
    ZXSpriteShaderBlurQuick* blur = ZXSpriteShaderBlurQuick::createWithTexture(white.get());
    ASSERT_NE(blur, nullptr);
    place(blur);
    // Moved clear of the first sprite, which covers columns 0 to 3.
    blur->setPosition(8, 0);
    blur->setGrayEnabled(true);
    blur->loadSpriteTexture(kViolet, false, true);
    // Grey goes off before the frame is drawn, so the count below is that of the sprite's own
    // state.
    blur->setGrayEnabled(false);
    harness.step();
    EXPECT_EQ(blur->getGLProgramState()->getUniformCount(), 1u);  // "resolution"
}

// ---- settings

TEST_F(ShaderSpriteTest, NonPositiveBlurAndMosaicSettingsAreRefused) {
    ZXSpriteShaderBlur* blur = ZXSpriteShaderBlur::createWithTexture(white.get());
    EXPECT_FLOAT_EQ(blur->getBlurRadius(), 5);
    EXPECT_FLOAT_EQ(blur->getBlurSampleNum(), 3);
    // Both values differ from the defaults 5 and 3, so a refused setting that fell back to a
    // default would be noticed.
    blur->setBlurRadius(2.5f);
    blur->setBlurSampleNum(4);
    for (float bad : {0.0f, -1.0f})
        blur->setBlurRadius(bad);
    // The sample number has to be above 1, so 1 itself is refused too, while the radius only has
    // to be above 0.
    for (float bad : {1.0f, 0.5f, 0.0f, -3.0f})
        blur->setBlurSampleNum(bad);
    EXPECT_FLOAT_EQ(blur->getBlurRadius(), 2.5f);
    EXPECT_FLOAT_EQ(blur->getBlurSampleNum(), 4);
    // More samples than the program's loops take would blur one side only.
    blur->setBlurSampleNum(32.5f);
    EXPECT_TRUE(harness.logContains("setBlurSampleNum: 32.5 is above 32"));
    EXPECT_FLOAT_EQ(blur->getBlurSampleNum(), 4);
    // The limit itself is allowed: 32 passes where 32.5 did not.
    blur->setBlurSampleNum(32);
    EXPECT_FLOAT_EQ(blur->getBlurSampleNum(), 32);

    ZXSpriteShaderMosaic* mosaic = ZXSpriteShaderMosaic::createWithTexture(white.get());
    EXPECT_FLOAT_EQ(mosaic->getMosaic(), 12);
    // 0, -2 and 65 all leave the default 12 in place, and 64 is the largest value taken.
    mosaic->setMosaic(0);
    mosaic->setMosaic(-2);
    mosaic->setMosaic(65);
    EXPECT_TRUE(harness.logContains("setMosaic: 65 is above 64"));
    EXPECT_FLOAT_EQ(mosaic->getMosaic(), 12);
    mosaic->setMosaic(64);
    EXPECT_FLOAT_EQ(mosaic->getMosaic(), 64);

    ZXSpriteShaderColorHSL* hsl = ZXSpriteShaderColorHSL::createWithTexture(white.get());
    // A fresh sprite starts with both scales at 1 and a black mask colour.
    EXPECT_FLOAT_EQ(hsl->getSaturationScale(), 1);
    EXPECT_FLOAT_EQ(hsl->getLuminosityScale(), 1);
    EXPECT_EQ(hsl->getMaskColor(), engine::Color3B(0, 0, 0));
}

// ---- grey

TEST_F(ShaderSpriteTest, TheGreySpriteKeepsAlphaAndWhiteStaysWhite) {
    // White at alpha 128 with its colour not multiplied by alpha, so a change to either part would
    // show in the pixel read back.
    engine::RefPtr<engine::Texture2D> half =
        pictureOf(4, 4, [](int, int) { return Color4B(255, 255, 255, 128); }).texture();
    ZXSpriteShaderGray* opaque = ZXSpriteShaderGray::createWithTexture(white.get());
    ZXSpriteShaderGray* translucent = ZXSpriteShaderGray::createWithTexture(half.get());
    ASSERT_NE(opaque, nullptr);
    EXPECT_TRUE(opaque->isGrayEnabled());
    EXPECT_EQ(opaque->getGLProgram(), ZXSpriteShaderGray::getShader());
    // With blending off, the shader's output lands in the frame unmixed and its alpha can be read
    // back. The casts give the braced list one element type, which the loop needs to deduce it.
    for (engine::Sprite* s :
         {static_cast<engine::Sprite*>(opaque), static_cast<engine::Sprite*>(translucent)})
        s->setBlendFunc(engine::BlendFunc::DISABLE);
    place(opaque);
    place(translucent);
    translucent->setPosition(8, 0);
    harness.step();
    // The grey weights add up to 1 (0.299 + 0.587 + 0.114), so 255 in each channel gives 255
    // again.
    EXPECT_EQ(at(1, 1), Color4B(255, 255, 255, 255));
    EXPECT_EQ(at(9, 1), Color4B(255, 255, 255, 128));

    // Off, it draws in colour again.
    opaque->setGrayEnabled(false);
    EXPECT_NE(opaque->getGLProgram(), ZXSpriteShaderGray::getShader());
    EXPECT_FALSE(opaque->isGrayEnabled());
}

// ---- the blend equation

TEST_F(ShaderSpriteTest, BlendEquationModesAddSubtractOrReverseSubtract) {
    // Expected colours follow from the equation in each channel, clamped to 0 to 255. Add: 100 +
    // 120 = 220, 50 + 120 = 170, 200 + 120 = 320, cut to 255. Subtract is picture minus ground:
    // -20 and -70 become 0, and 200 - 120 = 80. Reverse subtract is ground minus picture: 20, 70,
    // and -80 becomes 0.
    struct Case {
        const char* mode;
        void (ZXSpriteBlendEquation::*set)();
        Color4B drawn;  // alpha not compared: it follows the same equation
    };
    // The (100, 50, 200) picture onto grey 120 with (ONE, ONE).
    const Case cases[] = {
        {"add", &ZXSpriteBlendEquation::setBlendGlFuncAdd, {220, 170, 255, 255}},
        {"subtract", &ZXSpriteBlendEquation::setBlendGlFuncSubtract, {0, 0, 80, 0}},
        {"reverse subtract", &ZXSpriteBlendEquation::setBlendGlFuncReverseSutract, {20, 70, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Each case starts from a bare grey ground; sprites of the case before would otherwise add
        // to the colours.
        scene->removeAllChildren();
        scene->addChild(engine::ColorLayer::create(Color4B(120, 120, 120, 255)));
        ZXSpriteBlendEquation* sprite = ZXSpriteBlendEquation::create(kViolet);
        ASSERT_NE(sprite, nullptr);
        (sprite->*c.set)();
        // Factors of one bring both operands into the equation unscaled, so the results are plain
        // sums and differences.
        sprite->setBlendFunc(engine::BlendFunc{GL_ONE, GL_ONE});
        place(sprite);
        // A plain sprite drawn after it adds as usual.
        engine::Sprite* after = engine::Sprite::create(kViolet);
        // Same picture and factors as the first sprite, so only a left-over equation could change
        // its colour: under subtract it would be (0, 0, 80).
        after->setBlendFunc(engine::BlendFunc{GL_ONE, GL_ONE});
        place(after);
        after->setPosition(8, 0);
        harness.step();
        Color4B drawn = at(1, 1);
        EXPECT_EQ(drawn.rgb(), c.drawn.rgb()) << testing::PrintToString(drawn);
        EXPECT_EQ(at(9, 1), Color4B(220, 170, 255, 255));
        GLint equation = 0;
        // Asks GL itself after the frame, which also covers the last sprite drawn, whose effect no
        // later pixel would show.
        glGetIntegerv(GL_BLEND_EQUATION_RGB, &equation);
        EXPECT_EQ(equation, GL_FUNC_ADD);
    }
}

TEST_F(ShaderSpriteTest, ABlendEquationSpriteLoadsItsPicturePremultiplied) {
    EXPECT_EQ(ZXSpriteBlendEquation::create("fixtures/drawing/missing.png"), nullptr);
    ZXSpriteBlendEquation* sprite = ZXSpriteBlendEquation::create("fixtures/drawing/quads.png");
    ASSERT_NE(sprite, nullptr);
    // Add is the mode until a setter is called.
    EXPECT_EQ(sprite->getBlendMode(), ZXSpriteBlendEquation::kBlendAdd);
    EXPECT_TRUE(sprite->getTexture()->hasPremultipliedAlpha());
    sprite->setBlendGlFuncSubtract();
    EXPECT_EQ(sprite->getBlendMode(), ZXSpriteBlendEquation::kBlendSubtract);
    // Hidden, it queues nothing that could change the equation.
    sprite->setVisible(false);
    // The sprite is in the scene and in subtract mode, so visibility is all that keeps its
    // equation from being set.
    place(sprite);
    harness.step();
    GLint equation = 0;
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &equation);
    EXPECT_EQ(equation, GL_FUNC_ADD);
}

}  // namespace
