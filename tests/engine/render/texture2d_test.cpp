/*
 * Checks Texture2D against a real headless GL context that SetUp makes current before each test.
 * Pixels go up through an image or a raw buffer and come back through readImage(), while wrap and
 * filter modes are read from GL itself by parameter(), so the tests see what the driver holds.
 * Refused calls are judged by their result and by the line they log, so a LogCapture is created
 * before the call it listens to.
 */
#include "engine/render/texture2d.h"

#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/render/gl_state_cache.h"
#include "engine/testing/gl_test_support.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/temp_folder.h"
#include "render_test_util.h"

namespace engine {
namespace {

using testing::pixelAt;

class Texture : public ::testing::Test {
  protected:
    // A fatal failure here keeps gtest from running the test body, so no GL call is made without a
    // context.
    void SetUp() override { ASSERT_NE(testing::useHeadlessContext(16, 16), nullptr); }

    static GLint parameter(const Texture2D& texture, GLenum name) {
        GLint value = 0;
        glBindTexture(GL_TEXTURE_2D, texture.getName());
        glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
        // The bind above went straight to GL, so the state cache may still remember another
        // texture as bound; it has to be told before engine code relies on it again.
        gl::invalidateStateCache();
        return value;
    }
};

TEST_F(Texture, UploadsAnImageAndReadsItBackTopRowFirst) {
    RefPtr<Image> image = testing::imageOf(
        3, 2,
        {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}},
        true);
    RefPtr<Texture2D> texture(Texture2D::createWithImage(image.get()));
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->getPixelsWide(), 3);
    EXPECT_EQ(texture->getPixelsHigh(), 2);
    EXPECT_EQ(texture->getContentSize(), Size(3, 2));
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
    EXPECT_EQ(parameter(*texture, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(parameter(*texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR);

    RefPtr<Image> back = texture->readImage();
    ASSERT_TRUE(back);
    EXPECT_EQ(pixelAt(*back, 0, 0), Color4B(255, 0, 0, 255));
    EXPECT_EQ(pixelAt(*back, 2, 0), Color4B(0, 0, 255, 255));
    // Index 1 * 3 + 1 = 4 of the list above, its fifth pixel.
    EXPECT_EQ(pixelAt(*back, 1, 1), Color4B(5, 6, 7, 8));
    EXPECT_TRUE(back->hasPremultipliedAlpha());
}

TEST_F(Texture, RepeatAndMipmapsNeedPowerOfTwoSides) {
    Texture2D::TexParams repeat{GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT};

    // Neither 3 nor 5 is a power of two, so both axes fall back to clamping and mipmaps are
    // refused. The 4 x 8 texture below passes although its sides differ: the rule is about each
    // side, not about being square.
    RefPtr<Texture2D> npot = testing::solidTexture(3, 5, Color4B::RED);
    testing::LogCapture log;
    npot->setTexParameters(repeat);
    EXPECT_EQ(parameter(*npot, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(parameter(*npot, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
    EXPECT_TRUE(log.contains("repeat needs power-of-two sides"));
    EXPECT_FALSE(npot->generateMipmap());

    RefPtr<Texture2D> pot = testing::solidTexture(4, 8, Color4B::RED);
    pot->setTexParameters(repeat);
    EXPECT_EQ(parameter(*pot, GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_TRUE(pot->generateMipmap());
    pot->setAliasTexParameters();
    EXPECT_EQ(parameter(*pot, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    // The mipmaps were generated before this switch to aliasing, so the min filter has to be a
    // nearest mode that still reads them.
    EXPECT_EQ(parameter(*pot, GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_NEAREST);
    EXPECT_FALSE(pot->isAntiAliased());
}

TEST_F(Texture, ReplacingFromAnImageMakesANewNameOfTheSameSizeOnly) {
    RefPtr<Texture2D> texture = testing::solidTexture(4, 4, Color4B::RED);
    texture->setAliasTexParameters();
    GLuint before = texture->getName();

    testing::LogCapture log;
    // 4 x 5 differs in height alone, which is enough to refuse it and keep the old GL texture
    // under its old name.
    EXPECT_FALSE(texture->replaceTextureFromImage(testing::solidImage(4, 5, Color4B::BLUE).get()));
    EXPECT_TRUE(log.contains("replacement is 4 x 5, the texture 4 x 4"));
    EXPECT_EQ(texture->getName(), before);

    ASSERT_TRUE(texture->replaceTextureFromImage(testing::solidImage(4, 4, Color4B::BLUE).get()));
    // GL may hand out a deleted number again, so comparing with the old name would prove nothing.
    EXPECT_NE(texture->getName(), 0u);
    // The nearest filter set at the start went with the old GL object. A replacement begins with
    // linear filtering and clamped edges, so a caller that wants other parameters must set them
    // again.
    EXPECT_EQ(parameter(*texture, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(parameter(*texture, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(pixelAt(*texture->readImage(), 3, 3), Color4B::BLUE);
}

TEST_F(Texture, SubImageUploadChangesOnlyItsRegion) {
    RefPtr<Texture2D> texture = testing::solidTexture(4, 4, Color4B::RED);
    // The vector starts as zeros, so setting bytes 1 and 3 of each four gives (0, 255, 0, 255),
    // opaque green.
    std::vector<uint8_t> green(2 * 2 * 4);
    for (size_t i = 0; i < green.size(); i += 4)
        green[i + 1] = green[i + 3] = 255;
    // Covers columns 1 to 2 and rows 2 to 3. The checks take two opposite corners inside it, then
    // the neighbours to the left of and above its first pixel.
    ASSERT_TRUE(texture->updateWithData(green.data(), 1, 2, 2, 2));
    RefPtr<Image> back = texture->readImage();
    EXPECT_EQ(pixelAt(*back, 1, 2), Color4B::GREEN);
    EXPECT_EQ(pixelAt(*back, 2, 3), Color4B::GREEN);
    EXPECT_EQ(pixelAt(*back, 0, 2), Color4B::RED);
    EXPECT_EQ(pixelAt(*back, 1, 1), Color4B::RED);

    testing::LogCapture log;
    // 3 + 2 = 5 passes the side of 4 on both axes.
    EXPECT_FALSE(texture->updateWithData(green.data(), 3, 3, 2, 2));
    EXPECT_TRUE(log.contains("outside 4 x 4"));
}

TEST_F(Texture, KeepsTheFileAndPremultipliedFlagOfItsImage) {
    testing::TempFolder temp;
    std::string path = temp / "straight.png";
    ASSERT_TRUE(testing::solidImage(2, 2, Color4B(10, 20, 30, 128), false)->saveToFile(path));
    // The switch is static and matters while an image is decoded. It is back on before the texture
    // is made, so the false flag expected below can only come from the image itself.
    Image::setPremultiplyAlphaOff();
    RefPtr<Image> straight = Image::make();
    ASSERT_TRUE(straight->initWithImageFile(path));
    Image::setPremultiplyAlphaOn();
    RefPtr<Texture2D> texture(Texture2D::createWithImage(straight.get()));
    EXPECT_EQ(texture->getPath(), path);
    EXPECT_FALSE(texture->hasPremultipliedAlpha());

    testing::LogCapture log;
    EXPECT_EQ(Texture2D::createWithImage(nullptr), nullptr);
    EXPECT_TRUE(log.contains("no image to upload"));
}

}  // namespace
}  // namespace engine
