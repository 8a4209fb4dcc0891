/*
 * Exercises glyph atlases through the shared cache: packing rendered glyphs into pages, the texel
 * layout with and without an outline, fallback of the system font, refusal of bad fonts, and
 * atlases built on a bitmap font's own pages. Rendered pages are compared with a fresh rendering
 * from the atlas's own face, so position, coverage and quad must all agree. The cache is a
 * singleton that hands out plain pointers, so a test that needs an atlas to outlive a drain of the
 * release pool holds it in a RefPtr.
 */
#include "engine/text/font_atlas.h"

#include <gtest/gtest.h>

#include "engine/platform/file_utils.h"
#include "engine/testing/log_capture.h"
#include "engine/text/font_atlas_cache.h"
#include "engine/text/system_font.h"

namespace engine {
namespace {

// Strict comparisons, so rectangles that only share an edge do not count as overlapping: 1..11 and
// 11..20 fail on 11 < 11.
bool overlaps(const Rect& a, const Rect& b) {
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

class FontAtlasTest : public ::testing::Test {
  protected:
    // Lets go of references still waiting in the pool, so they do not outlast the test that made
    // them.
    void TearDown() override { ReleasePool::instance().drain(); }
};

TEST_F(FontAtlasTest, PacksGlyphsIntoPagesWithoutOverlapAndWithTheirPixels) {
    RefPtr<FontAtlas> atlas = FontAtlasCache::getInstance().getFontAtlasTTF(systemFontPath(), 72, 0);
    ASSERT_TRUE(atlas);
    // Enough large glyphs to need a second page.
    std::vector<std::pair<int, Rect>> placed;
    // Covers 0x21 up to and including 0xE8. Characters without a glyph or without a picture take
    // no room on a page and are skipped.
    for (char32_t c = 0x21; c < 0x21 + 200; ++c) {
        const FontAtlas::Glyph* glyph = atlas->getGlyph(c);
        if (!glyph || !glyph->hasPicture()) continue;
        const Rect& r = glyph->pixels;
        // Coordinates start at 1, which leaves the first column and the first row of a page free
        // of glyphs.
        EXPECT_GE(r.getMinX(), 1);
        EXPECT_GE(r.getMinY(), 1);
        EXPECT_LE(r.getMaxX(), FontAtlas::kPageSize);
        EXPECT_LE(r.getMaxY(), FontAtlas::kPageSize);
        // Rectangles on different pages may have equal coordinates, so only neighbours on the same
        // page are compared.
        for (const auto& [page, other] : placed)
            if (page == glyph->page) { EXPECT_FALSE(overlaps(r, other)) << uint32_t(c); }
        placed.emplace_back(glyph->page, r);
    }
    EXPECT_GE(atlas->getPageCount(), 2u);

    // The page holds the glyph's coverage in alpha, on white, where the atlas says.
    const FontAtlas::Glyph* h = atlas->getGlyph(U'H');
    GlyphBitmap bitmap;
    // A second rendering from the same face serves as the reference for the page's content.
    ASSERT_TRUE(atlas->getFace()->renderGlyph(U'H', bitmap));
    const std::vector<uint8_t>* page = atlas->getPagePixels(static_cast<std::size_t>(h->page));
    ASSERT_TRUE(page);
    int px = int(h->pixels.origin.x), py = int(h->pixels.origin.y);
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x) {
            // Four bytes per texel, rows stored one after another. Glyph pixel (0, 0) placed at
            // (1, 1) therefore starts at byte (kPageSize + 1) * 4.
            const uint8_t* texel = &(*page)[std::size_t((py + y) * FontAtlas::kPageSize + px + x) * 4];
            ASSERT_EQ(texel[3], bitmap.coverage[std::size_t(y * bitmap.width + x)]);
            ASSERT_EQ(texel[0], 255);
        }
    // The quad is relative to the pen and baseline with y up, while bitmap.top is the upper edge.
    // With top 20 and height 25 the quad starts at -5, below the baseline.
    EXPECT_EQ(h->quad, Rect(float(bitmap.left), float(bitmap.top - bitmap.height), float(bitmap.width),
                            float(bitmap.height)));
    // A glyph asked again is the same entry, not packed twice.
    EXPECT_EQ(atlas->getGlyph(U'H'), h);
}

TEST_F(FontAtlasTest, OutlinedGlyphsHoldTheOutlineInRedAndTheFillInAlphaInOnePicture) {
    const int width = 2;
    FontAtlas* atlas = FontAtlasCache::getInstance().getFontAtlasTTF(systemFontPath(), 30, width);
    ASSERT_TRUE(atlas);
    const FontAtlas::Glyph* glyph = atlas->getGlyph(U'I');
    ASSERT_TRUE(glyph && glyph->hasPicture());
    GlyphBitmap fill;
    // On a face with an outline, renderGlyph still gives the bare fill, which makes it usable as
    // the inner shape here.
    ASSERT_TRUE(atlas->getFace()->renderGlyph(U'I', fill));
    // The picture is the fill grown by the width on every side.
    EXPECT_NEAR(glyph->quad.getMinX(), fill.left - width, 1);
    EXPECT_NEAR(glyph->quad.getMaxY(), fill.top + width, 1);
    // Both sides may be off by one pixel through rounding, hence twice the tolerance of a single
    // edge.
    EXPECT_NEAR(glyph->quad.size.width, fill.width + 2 * width, 2);

    const std::vector<uint8_t>& page = *atlas->getPagePixels(static_cast<std::size_t>(glyph->page));
    auto texel = [&](int x, int y) {
        return &page[std::size_t((int(glyph->pixels.origin.y) + y) * FontAtlas::kPageSize +
                                 int(glyph->pixels.origin.x) + x) *
                     4];
    };
    int w = int(glyph->pixels.size.width), h = int(glyph->pixels.size.height);
    // Middle of the stem: fill and outline; the picture's edge column: outline only.
    EXPECT_EQ(texel(w / 2, h / 2)[3], 255);
    EXPECT_EQ(texel(w / 2, h / 2)[0], 255);
    // Red differs from the plain atlas, where it is 255 in each texel of the glyph. Here it
    // carries the outline's coverage, and alpha is zero outside the fill.
    EXPECT_EQ(texel(0, h / 2)[3], 0);
    EXPECT_GT(texel(0, h / 2)[0], 0);

    GlyphMetrics metrics;
    ASSERT_TRUE(atlas->metrics().getGlyphMetrics(U'I', metrics));
    EXPECT_EQ(metrics.ink, glyph->quad);
    EXPECT_EQ(atlas->getGlyph(U'\u4F60'), nullptr);
    EXPECT_FALSE(atlas->metrics().getGlyphMetrics(U'\u4F60', metrics));
}

TEST_F(FontAtlasTest, TheCacheSharesAtlasesByFileSizeAndOutlineAndPurgesUnusedOnes) {
    FontAtlasCache& cache = FontAtlasCache::getInstance();
    RefPtr<FontAtlas> held = cache.getFontAtlasTTF(systemFontPath(), 20, 0);
    EXPECT_EQ(cache.getFontAtlasTTF(systemFontPath(), 20, 0), held.get());
    EXPECT_NE(cache.getFontAtlasTTF(systemFontPath(), 21, 0), held.get());
    EXPECT_NE(cache.getFontAtlasTTF(systemFontPath(), 20, 1), held.get());
    // Four requests but three different keys, since the second repeats the first.
    EXPECT_EQ(cache.getAtlasCount(), 3u);
    // The drain has to come before the purge, because a reference pending in the pool would keep
    // an atlas in use. Afterwards just the one in held is left.
    ReleasePool::instance().drain();
    cache.removeUnusedFontAtlases();
    EXPECT_EQ(cache.getAtlasCount(), 1u);
    EXPECT_EQ(cache.getFontAtlasTTF(systemFontPath(), 20, 0), held.get());
}

TEST_F(FontAtlasTest, TheStandInsFileNameFallsBackToTheMachineCopy) {
    // A content pack without its copy: the search path finds no "fonts/system.ttf".
    FileUtils::getInstance().setSearchPaths({"no-such-folder/"});
    // Confirms that the ordinary lookup fails, so that the atlas below can come only from the
    // fallback.
    ASSERT_EQ(FileUtils::getInstance().fullPathForFilename(kSystemFontFile), "");
    FontAtlas* atlas = FontAtlasCache::getInstance().getFontAtlasTTF(kSystemFontFile, 20, 0);
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->getFace()->getPath(), kMachineSystemFont);
    EXPECT_EQ(systemFontPath(), kMachineSystemFont);
}

TEST_F(FontAtlasTest, AMissingFontGivesNoAtlasAndALogLine) {
    testing::LogCapture logs;
    EXPECT_EQ(FontAtlasCache::getInstance().getFontAtlasTTF("fonts/missing.ttf", 20, 0), nullptr);
    EXPECT_TRUE(logs.contains("fonts/missing.ttf"));
    // A size of zero is refused even though the font file itself is good.
    EXPECT_EQ(FontAtlasCache::getInstance().getFontAtlasTTF(systemFontPath(), 0, 0), nullptr);
    EXPECT_EQ(FontAtlasCache::getInstance().getFontAtlasFNT("fonts/missing.fnt"), nullptr);
    EXPECT_TRUE(logs.contains("fonts/missing.fnt"));
}

TEST_F(FontAtlasTest, BitmapFontAtlasesUseTheFontsOwnPages) {
    FontAtlas* atlas = FontAtlasCache::getInstance().getFontAtlasFNT("fonts/fixtures/boxes.fnt");
    ASSERT_TRUE(atlas && atlas->isBitmapFont());
    EXPECT_EQ(atlas->getPageCount(), 1u);
    const FontAtlas::Glyph* a = atlas->getGlyph(U'A');
    ASSERT_TRUE(a);
    EXPECT_EQ(a->pixels, Rect(1, 1, 10, 12));
    // base 13, y offset 1, height 12: from 0 to 12 above the baseline.
    EXPECT_EQ(a->quad, Rect(1, 0, 10, 12));
    EXPECT_FLOAT_EQ(a->advance, 12);
    // The space is a known character with an entry but no picture, whereas an unknown one such as
    // Z gives null.
    EXPECT_FALSE(atlas->getGlyph(U' ')->hasPicture());
    EXPECT_EQ(atlas->getGlyph(U'Z'), nullptr);
    EXPECT_FLOAT_EQ(atlas->metrics().getKerning(U'A', U'B'), -2);
}

}  // namespace
}  // namespace engine
