// The memory-only state of a game: kept pictures live while kept and go with a new
// game; the scenes' flag maps answer their defaults.

#include <gtest/gtest.h>

#include "engine/base/ref.h"
#include "engine/platform/settings_store.h"
#include "engine/render/image.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "engine/testing/harness.h"
#include "game/m_utils.h"

namespace {

// Each lifetime test watches an object through a weak reference, hands it to MUtils and drains the
// release pool. Whatever is still alive then is held by MUtils alone, and clearAllData has to let
// it go. The flag maps are tested by asking before and after a value is set.
class MUtilsSessionTest : public ::testing::Test {
  protected:
    // Objects nobody kept are gone after this, as at the end of a frame.
    static void endFrame() { engine::ReleasePool::instance().drain(); }

    engine::testing::Harness harness;
};

TEST_F(MUtilsSessionTest, TheMakeupFaceLivesWhileKeptAndGoesWithANewGame) {
    // The weak reference does not hold the texture. Until the pool is drained the pool does, which
    // is long enough to hand it over.
    engine::WeakRef<engine::Texture2D> first = engine::Texture2D::create();
    MUtils::setMakeupTexture(first.get());
    endFrame();
    ASSERT_TRUE(first);
    EXPECT_EQ(MUtils::getMakeupTexture(), first.get());

    engine::WeakRef<engine::Texture2D> second = engine::Texture2D::create();
    // Keeping a new face gives up the old one, so only one is held at a time.
    MUtils::setMakeupTexture(second.get());
    endFrame();
    EXPECT_FALSE(first);
    ASSERT_TRUE(second);

    MUtils::clearAllData();
    // No frame end is needed here: the pool was already drained, so the texture went with the last
    // holder.
    EXPECT_FALSE(second);
    EXPECT_EQ(MUtils::getMakeupTexture(), nullptr);
}

TEST_F(MUtilsSessionTest, APaintedSurfaceKeptUnderAKeyStaysUntilANewGame) {
    engine::WeakRef<engine::RenderTexture> first = engine::RenderTexture::create(4, 4);
    engine::WeakRef<engine::RenderTexture> second = engine::RenderTexture::create(4, 4);
    ASSERT_TRUE(first && second);
    MUtils::addRenderData("P004:eyebrow", first.get());
    // The first surface under a key wins. The second one is not kept, so it goes with the next
    // drain.
    MUtils::addRenderData("P004:eyebrow", second.get());
    MUtils::addRenderData("P004:facial", nullptr);
    endFrame();
    EXPECT_FALSE(second);
    ASSERT_TRUE(first);
    EXPECT_EQ(MUtils::getRenderData("P004:eyebrow"), first.get());
    // A null surface can be passed in, and the look-up then answers null just as for an unknown
    // key.
    EXPECT_EQ(MUtils::getRenderData("P004:facial"), nullptr);

    engine::WeakRef<engine::Image> image = engine::Image::create();
    engine::Sprite* sprite = engine::Sprite::create();
    MUtils::s_lastImage = image.get();
    MUtils::s_lastSprite = sprite;

    MUtils::clearAllData();
    // The image was created after the last drain and is still in the pool, so it can only go once
    // the pool is drained as well.
    endFrame();
    EXPECT_FALSE(first);
    EXPECT_FALSE(image);
    EXPECT_EQ(MUtils::s_lastSprite.get(), nullptr);
    EXPECT_EQ(MUtils::getRenderData("P004:eyebrow"), nullptr);
}

TEST_F(MUtilsSessionTest, FlagMapsAnswerTheirDefaultsUntilSet) {
    // The second argument is only the answer for a key that was never set. It is not stored, or
    // the next call could not answer false.
    EXPECT_TRUE(MUtils::isNewSprite("prop:001", true));
    EXPECT_FALSE(MUtils::isNewSprite("prop:001", false));
    MUtils::setNewSprite("prop:001", false);
    // Once set, the stored value wins over the default passed in.
    EXPECT_FALSE(MUtils::isNewSprite("prop:001", true));

    EXPECT_TRUE(MUtils::isScrollThumbFirstRun("hair"));
    MUtils::setScrollThumbFirstRun("hair", false);
    EXPECT_FALSE(MUtils::isScrollThumbFirstRun("hair"));

    // Nothing fills the map's deco tables, so nothing is changed or saved.
    MUtils::setMapDecoItem("deco01", "002");
    EXPECT_EQ(MUtils::getMapDecoItem("deco01"), "");
    EXPECT_EQ(MUtils::getMapLockItemKey("deco01"), "");
    // The store is asked too, since a write there would outlive the empty answers above.
    EXPECT_FALSE(engine::SettingsStore::getInstance().hasKey("deco01"));
}

}  // namespace
