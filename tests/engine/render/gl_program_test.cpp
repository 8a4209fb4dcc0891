/*
 * Builds shader programs, finds them in the cache by name, and draws with them to see what their
 * uniforms do to real pixels. A GLProgram is the built shader pair, a GLProgramState adds uniform
 * values and textures to it, and a QuadCommand carries the state to the Renderer. Tests of shader
 * output draw one quad over the 8 x 8 screen through drawFullScreen and compare a pixel. The cache
 * and the default states are shared by the tests, so one of them destroys the cache and checks
 * that the states follow the new one.
 */
#include "engine/render/gl_program.h"

#include <gtest/gtest.h>

#include "engine/render/gl_program_cache.h"
#include "engine/render/gl_program_state.h"
#include "engine/render/gl_state_cache.h"
#include "engine/render/renderer.h"
#include "engine/testing/gl_test_support.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/temp_folder.h"
#include "render_test_util.h"

namespace engine {
namespace {

class Program : public ::testing::Test {
  protected:
    // A fatal failure in SetUp keeps the test body from running, so no GL call is made without a
    // context.
    void SetUp() override { ASSERT_NE(testing::useHeadlessContext(8, 8), nullptr); }

    // Draws the texture over the whole 8 x 8 screen with the state, blending off.
    RefPtr<Image> drawFullScreen(Texture2D* texture, GLProgramState* state, Color4B color = Color4B::WHITE) {
        Renderer renderer;
        Quad quad = test::quadAt(0, 0, 8, 8, color);
        QuadCommand command;
        command.texture = texture;
        command.programState = state;
        // The screen then receives exactly what the shader writes, alpha included, and not a mix
        // with what was there.
        command.blend = BlendFunc::DISABLE;
        // The command only points at the local quad, which works because render() runs before this
        // function returns.
        command.quads = &quad;
        command.quadCount = 1;
        renderer.addCommand(command);
        renderer.render();
        return testing::readScreen();
    }

    GLProgram* standard(const char* name) { return GLProgramCache::getInstance().getGLProgram(name); }
};

TEST_F(Program, BrokenSourcesGiveNullAndTheCompilerMessageIsLogged) {
    const char* vertex = shaders::positionTextureColorNoMvpVert;
    const char* fragment = shaders::positionTextureColorFrag;
    struct Case {
        const char* name;
        const char* vertex;
        const char* fragment;
        const char* logged;
    };
    // Each case breaks one step. The link case has two shaders that compile alone, but the
    // fragment one reads a varying that the vertex one does not supply, so only linking can find
    // it.
    const Case cases[] = {
        {"vertex", "void main() { gl_Position = undefinedThing; }", fragment,
         "vertex shader does not compile"},
        {"fragment", vertex, "void main() { gl_FragColor = nope; }", "fragment shader does not compile"},
        {"link", vertex, "varying vec3 v_missing; void main() { gl_FragColor = vec4(v_missing, 1.0); }",
         "does not link"},
        {"null", nullptr, fragment, "a source is missing"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so a message from an earlier case cannot satisfy this
        // check.
        testing::LogCapture log;
        EXPECT_EQ(GLProgram::createWithByteArrays(c.vertex, c.fragment), nullptr) << c.name;
        EXPECT_TRUE(log.contains(c.logged)) << c.name;
    }
}

TEST_F(Program, AttributesHaveFixedLocationsAndAbsentUniformsAreMinusOne) {
    // Declared in another order than their locations.
    const char* vertex = R"(
attribute vec2 a_texCoord;
attribute vec4 a_color;
attribute vec4 a_position;
uniform mat4 u_projection;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() { gl_Position = u_projection * a_position; v_color = a_color; v_texCoord = a_texCoord; }
)";
    GLProgram* program = GLProgram::createWithByteArrays(vertex, shaders::positionTextureColorFrag);
    ASSERT_NE(program, nullptr);
    // The source declares these three in the opposite order, so 0, 1 and 2 cannot come from
    // declaration order.
    EXPECT_EQ(program->getAttribLocation(GLProgram::ATTRIBUTE_NAME_POSITION), 0);
    EXPECT_EQ(program->getAttribLocation(GLProgram::ATTRIBUTE_NAME_COLOR), 1);
    EXPECT_EQ(program->getAttribLocation(GLProgram::ATTRIBUTE_NAME_TEX_COORD), 2);
    EXPECT_NE(program->getUniformLocation(GLProgram::UNIFORM_NAME_SAMPLER0), -1);
    // The fragment shader has no such uniform. GL ignores a uniform set at location -1, so callers
    // may pass it on.
    EXPECT_EQ(program->getUniformLocation("u_mask"), -1);
}

TEST_F(Program, FragmentSourceWithoutPrecisionStillBuilds) {
    // GLSL ES gives floats no default precision in a fragment shader, so one has to be supplied
    // for this source. It cannot simply go in front, because #extension has to come before any
    // ordinary code.
    const char* fragment = R"(#extension GL_OES_standard_derivatives : enable
varying vec4 v_color;
void main() { gl_FragColor = v_color; }
)";
    EXPECT_NE(GLProgram::createWithByteArrays(shaders::positionColorNoMvpVert, fragment), nullptr);
}

TEST_F(Program, CacheHoldsTheStandardProgramsAndKeepsTheFirstOfAName) {
    for (const char* name :
         {GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR, GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP,
          GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MVP, GLProgram::SHADER_NAME_POSITION_COLOR,
          GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP, GLProgram::SHADER_NAME_LABEL_NORMAL,
          GLProgram::SHADER_NAME_LABEL_OUTLINE, GLProgram::SHADER_NAME_LABEL_SHADOW,
          GLProgram::SHADER_NAME_GRAYSCALE})
        EXPECT_NE(standard(name), nullptr) << name;

    GLProgramCache& cache = GLProgramCache::getInstance();
    GLProgram* first =
        GLProgram::createWithByteArrays(shaders::positionColorNoMvpVert, shaders::positionColorFrag);
    // Same sources but a separate object, so the pointer comparison below can tell which one the
    // cache holds.
    GLProgram* second =
        GLProgram::createWithByteArrays(shaders::positionColorNoMvpVert, shaders::positionColorFrag);
    EXPECT_TRUE(cache.addGLProgram(first, "toolkit:gray"));
    // A name already taken is refused and its program stays, so states that use the first one are
    // not affected.
    EXPECT_FALSE(cache.addGLProgram(second, "toolkit:gray"));
    EXPECT_EQ(cache.getGLProgram("toolkit:gray"), first);
    EXPECT_EQ(cache.getGLProgram("no such program"), nullptr);
    // Drops the pool's references to the new programs. What is left on first is the cache's own,
    // while second was not taken and must not be used from here on.
    ReleasePool::instance().drain();
    EXPECT_EQ(first->getReferenceCount(), 1u);  // the cache keeps it
}

TEST_F(Program, TheDefaultStatesFollowTheCacheWhenItIsMadeAgain) {
    // Creates both default states against the old cache, so a state that kept its old program
    // would be caught below.
    ASSERT_EQ(GLProgramState::getOrCreateDefaultTextured()->getGLProgram(),
              standard(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    ASSERT_EQ(GLProgramState::getOrCreateDefaultUntinted()->getGLProgram(),
              standard(GLProgram::SHADER_NAME_POSITION_TEXTURE_NO_MVP));
    GLProgramCache::destroyInstance();
    // Asked before anything else makes the new cache.
    GLProgramState* textured = GLProgramState::getOrCreateDefaultTextured();
    GLProgramState* untinted = GLProgramState::getOrCreateDefaultUntinted();
    ASSERT_NE(textured, nullptr);
    ASSERT_NE(untinted, nullptr);
    // standard() now looks in the new cache, so equal pointers mean the state took up the new
    // program.
    EXPECT_EQ(textured->getGLProgram(), standard(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    EXPECT_EQ(untinted->getGLProgram(), standard(GLProgram::SHADER_NAME_POSITION_TEXTURE_NO_MVP));
}

TEST_F(Program, GrayscaleWeighsTheChannelsAndKeepsAlpha) {
    struct Case {
        Color4B texel;
        Color4B expected;
    };
    // The expected greys fit weights of about 0.299, 0.587 and 0.114: full red gives 255 * 0.299 =
    // 76, full green 150 and full blue 29. In the last case green 128 gives 75 and alpha 128
    // passes through unchanged.
    const Case cases[] = {
        {{255, 0, 0, 255}, {76, 76, 76, 255}}, {{0, 255, 0, 255}, {150, 150, 150, 255}},
        {{0, 0, 255, 255}, {29, 29, 29, 255}}, {{255, 255, 255, 255}, {255, 255, 255, 255}},
        {{0, 128, 0, 128}, {75, 75, 75, 128}},
    };
    GLProgramState* gray =
        GLProgramState::getOrCreateWithGLProgram(standard(GLProgram::SHADER_NAME_GRAYSCALE));
    for (const Case& c : cases) {
        RefPtr<Texture2D> texture = testing::solidTexture(2, 2, c.texel);
        RefPtr<Image> screen = drawFullScreen(texture.get(), gray);
        EXPECT_TRUE(testing::pixelNear(*screen, 4, 4, c.expected))
            << int(c.texel.r) << "," << int(c.texel.g) << "," << int(c.texel.b);
    }
}

TEST_F(Program, AlphaTestDiscardsFragmentsAtOrBelowTheThreshold) {
    // Left column alpha 0.4, right column alpha 0.6 (premultiplied white).
    RefPtr<Texture2D> texture(Texture2D::createWithImage(
        testing::imageOf(2, 1, {{102, 102, 102, 102}, {153, 153, 153, 153}}, true).get()));
    // Without smoothing, the two texels fill columns 0..3 and 4..7 of the screen, and x = 1 and x
    // = 6 each see one pure alpha.
    texture->setAliasTexParameters();
    // create gives a state of its own. The one from getOrCreateWithGLProgram is shared, so a
    // threshold set there would reach its other users.
    GLProgramState* state =
        GLProgramState::create(standard(GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MVP));
    ASSERT_TRUE(state->setUniformFloat(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE, 0.5f));
    RefPtr<Image> screen = drawFullScreen(texture.get(), state);
    // 0.4 is not above 0.5, so the fragment is dropped and the empty screen shows. On the right
    // 0.6 passes and the texel arrives unchanged.
    EXPECT_TRUE(testing::pixelNear(*screen, 1, 4, Color4B(0, 0, 0, 0)));
    EXPECT_TRUE(testing::pixelNear(*screen, 6, 4, Color4B(153, 153, 153, 153)));
}

TEST_F(Program, StateTexturesGoOnUnitOneAndUp) {
    // Each colour channel comes from another source: red from the drawn texture, green from the
    // state's texture and blue from the vector. The pixel is white only if all three arrive.
    const char* fragment = R"(
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
uniform sampler2D u_mask;
uniform vec4 u_tint;
void main() {
    gl_FragColor = vec4(texture2D(u_texture, v_texCoord).r, texture2D(u_mask, v_texCoord).g, u_tint.b, 1.0);
}
)";
    GLProgram* program = GLProgram::createWithByteArrays(shaders::positionTextureColorNoMvpVert, fragment);
    ASSERT_NE(program, nullptr);
    GLProgramState* state = GLProgramState::create(program);
    RefPtr<Texture2D> red = testing::solidTexture(2, 2, Color4B::RED);
    RefPtr<Texture2D> green = testing::solidTexture(2, 2, Color4B::GREEN);
    // The drawn texture has unit 0. If the mask were read from there too, it would give the red
    // texture's green, which is 0, and the result would be magenta.
    EXPECT_TRUE(state->setUniformTexture("u_mask", green.get()));
    EXPECT_TRUE(state->setUniformVec4("u_tint", Vec4(0, 0, 1, 0)));
    EXPECT_FALSE(state->setUniformFloat("u_notDeclared", 1.0f));
    // The undeclared name was refused and takes no place in the count.
    EXPECT_EQ(state->getUniformCount(), 2u);
    RefPtr<Image> screen = drawFullScreen(red.get(), state);
    EXPECT_TRUE(testing::pixelNear(*screen, 4, 4, Color4B(255, 255, 255, 255)));
}

TEST_F(Program, StatesDrawAlikeOnlyWithTheSameProgramAndValues) {
    GLProgram* program = standard(GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MVP);
    GLProgramState* a = GLProgramState::create(program);
    GLProgramState* b = GLProgramState::create(program);
    // Two separate objects count as alike: the comparison goes by program and values, not by
    // address.
    EXPECT_TRUE(a->drawsLike(*b));
    a->setUniformFloat(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE, 0.5f);
    // Only a has a value at this point, and a value set on one side alone is enough to make them
    // differ.
    EXPECT_FALSE(a->drawsLike(*b));
    b->setUniformFloat(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE, 0.5f);
    EXPECT_TRUE(a->drawsLike(*b));
    GLProgramState* other =
        GLProgramState::create(standard(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    EXPECT_FALSE(a->drawsLike(*other));
    // Unlike create, this returns the same shared state each time for one program.
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgram(program),
              GLProgramState::getOrCreateWithGLProgram(program));
}

}  // namespace
}  // namespace engine
