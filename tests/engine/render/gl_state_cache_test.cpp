/*
 * Checks the caching wrappers in gl:: against the driver itself: the tests change state through a
 * wrapper, then read the result back with glGet or glIsEnabled, so a wrongly skipped GL call shows
 * up as stale state. The cache is shared between tests, so a test that goes round it with raw GL
 * calls must invalidate it before it ends.
 */
#include "engine/render/gl_state_cache.h"

#include <gtest/gtest.h>

#include "engine/testing/gl_test_support.h"

namespace engine {
namespace {

// GL answers this query for the active texture unit only, so the result depends on the last unit
// selected.
GLint boundTexture() {
    // No texture name equals -1, so a query that fails and writes nothing cannot pass for a match.
    GLint name = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    return name;
}

class GLStateCache : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_NE(testing::useHeadlessContext(8, 8), nullptr); }
};

TEST_F(GLStateCache, OneZeroBlendDisablesBlendingAndAnythingElseEnablesIt) {
    gl::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLint source = 0, destination = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    glGetIntegerv(GL_BLEND_DST_RGB, &destination);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);

    // Source times one plus destination times zero is just the source, so blending can be off.
    gl::blendFunc(GL_ONE, GL_ZERO);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    // Only the destination factor changes here, so testing the source factor alone would wrongly
    // leave blending off.
    gl::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
}

TEST_F(GLStateCache, DirectCallsNeedAnInvalidateBeforeTheCacheBindsAgain) {
    GLuint names[2];
    glGenTextures(2, names);
    gl::bindTexture2D(names[0]);
    glBindTexture(GL_TEXTURE_2D, names[1]);  // behind the cache's back
    // Without this the cache would still record names[0] and could skip the next bind, leaving
    // names[1] bound.
    gl::invalidateStateCache();
    gl::bindTexture2D(names[0]);
    EXPECT_EQ(boundTexture(), static_cast<GLint>(names[0]));
    glDeleteTextures(2, names);
    gl::invalidateStateCache();
}

TEST_F(GLStateCache, DeletingATextureForgetsItSoAReusedNameIsBoundAgain) {
    GLuint first = 0;
    glGenTextures(1, &first);
    gl::bindTexture2D(first);
    gl::deleteTexture(first);  // GL unbinds it; the cache must not think it is still bound
    GLuint second = 0;
    // GL may hand the freed name straight back; the check holds whether or not it does.
    glGenTextures(1, &second);
    gl::bindTexture2D(second);
    EXPECT_EQ(boundTexture(), static_cast<GLint>(second));
    gl::deleteTexture(second);
}

TEST_F(GLStateCache, TexturesBindPerUnitAndLeaveThatUnitActive) {
    GLuint names[2];
    glGenTextures(2, names);
    gl::bindTexture2D(0, names[0]);
    gl::bindTexture2D(1, names[1]);
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE1);
    EXPECT_EQ(boundTexture(), static_cast<GLint>(names[1]));
    // Selects the unit without binding anything, so names[0] must have survived the bind on unit
    // 1.
    gl::activeTexture(0);
    EXPECT_EQ(boundTexture(), static_cast<GLint>(names[0]));
    gl::deleteTexture(names[0]);
    gl::deleteTexture(names[1]);
}

TEST_F(GLStateCache, VertexAttribMaskEnablesExactlyTheFlaggedAttributes) {
    struct Case {
        uint32_t flags;
        bool position, color, texCoord;
    };
    const Case cases[] = {
        {gl::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX, true, true, true},
        {gl::VERTEX_ATTRIB_FLAG_POSITION | gl::VERTEX_ATTRIB_FLAG_COLOR, true, true, false},
        {gl::VERTEX_ATTRIB_FLAG_TEX_COORD, false, false, true},
        {gl::VERTEX_ATTRIB_FLAG_NONE, false, false, false},
    };
    auto enabled = [](GLuint index) {
        GLint on = 0;
        glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &on);
        return on != 0;
    };
    // The order matters: each mask follows the previous one's state, so the third case must switch
    // two attributes off and one on.
    for (const Case& c : cases) {
        gl::enableVertexAttribs(c.flags);
        EXPECT_EQ(enabled(gl::VERTEX_ATTRIB_POSITION), c.position) << c.flags;
        EXPECT_EQ(enabled(gl::VERTEX_ATTRIB_COLOR), c.color) << c.flags;
        EXPECT_EQ(enabled(gl::VERTEX_ATTRIB_TEX_COORD), c.texCoord) << c.flags;
    }
}

}  // namespace
}  // namespace engine
