/*
 * Tests font faces opened from the system font file: vertical metrics, glyph boxes, kerning,
 * outlines, and layout of several scripts. Most checks render a glyph, measure the pixels it
 * really covers, and hold the reported metrics against that box. Both are expressed relative to
 * the pen and baseline with y up, while bitmap rows run downwards, so the helper below converts
 * between them. Missing glyphs, bad files and zero sizes must be reported by false or null.
 */
#include "engine/text/font_face.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/testing/log_capture.h"
#include "engine/testing/temp_folder.h"
#include "engine/text/system_font.h"
#include "engine/text/text_layout.h"
#include "engine/text/utf8.h"

namespace engine {
namespace {

// Opens the font file anew on each call. A null from create is passed on to the caller.
std::unique_ptr<FontFace> systemFace(int size, int outline = 0) {
    return FontFace::create(FontFile::open(systemFontPath()), size, outline);
}

// Bounds of the covered pixels of a bitmap, in pixels relative to the pen and baseline.
Rect coveredBounds(const GlyphBitmap& b) {
    // The limits start inside out, so the first covered pixel sets all four, and a maxX still at
    // -1 means nothing was covered.
    int minX = b.width, minY = b.height, maxX = -1, maxY = -1;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            if (b.coverage[static_cast<std::size_t>(y * b.width + x)] > 0) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    if (maxX < 0) return Rect();
    // Row maxY is the lowest one, and its bottom edge lies one pixel further down. With top 20 and
    // rows 0 to 19 covered, the bottom is 20 - 19 - 1 = 0, on the baseline, and the height is 20.
    return Rect(float(b.left + minX), float(b.top - maxY - 1), float(maxX - minX + 1),
                float(maxY - minY + 1));
}

TEST(FontFace, TheSystemFontIsDejaVuSansWithMetricsOfItsSize) {
    std::string path = systemFontPath();
    ASSERT_FALSE(path.empty());
    std::unique_ptr<FontFace> face = systemFace(32);
    ASSERT_TRUE(face);
    EXPECT_GE(face->getLineHeight(), 32);
    EXPECT_LE(face->getLineHeight(), 48);
    EXPECT_GT(face->getAscender(), 20);
    EXPECT_LT(face->getDescender(), 0);
    // The descender is negative, so subtracting it adds the depth: 30 and -8 would give 38.
    EXPECT_NEAR(face->getLineHeight(), face->getAscender() - face->getDescender(), 1);
    // A bigger size has bigger metrics.
    std::unique_ptr<FontFace> big = systemFace(64);
    // Twice the size gives twice the line height, with room for rounding at both sizes.
    EXPECT_NEAR(big->getLineHeight(), 2 * face->getLineHeight(), 2);
}

TEST(FontFace, RendersGlyphsWhoseMetricsMatchTheirPixels) {
    std::unique_ptr<FontFace> face = systemFace(40);
    ASSERT_TRUE(face);
    for (char32_t c : std::u32string(U"AgQ\u0416\u0633")) {  // Latin, Cyrillic, Arabic
        GlyphMetrics metrics;
        GlyphBitmap bitmap;
        ASSERT_TRUE(face->getGlyphMetrics(c, metrics)) << uint32_t(c);
        ASSERT_TRUE(face->renderGlyph(c, bitmap)) << uint32_t(c);
        Rect drawn = coveredBounds(bitmap);
        EXPECT_GT(metrics.advance, 0);
        // The metric box holds every drawn pixel (it may be one pixel larger).
        EXPECT_LE(metrics.ink.getMinX(), drawn.getMinX() + 0.01f) << uint32_t(c);
        EXPECT_LE(metrics.ink.getMinY(), drawn.getMinY() + 0.01f) << uint32_t(c);
        EXPECT_GE(metrics.ink.getMaxX(), drawn.getMaxX() - 0.01f) << uint32_t(c);
        EXPECT_GE(metrics.ink.getMaxY(), drawn.getMaxY() - 0.01f) << uint32_t(c);
        // An upper limit is needed as well, since a far too large box would also pass the four
        // containment checks above.
        EXPECT_LE(metrics.ink.size.width, drawn.size.width + 2) << uint32_t(c);
    }
    GlyphMetrics g;
    ASSERT_TRUE(face->getGlyphMetrics(U'g', g));
    EXPECT_LT(g.ink.getMinY(), 0) << "g reaches below the baseline";
}

TEST(FontFace, AGlyphTheFontLacksIsReportedMissing) {
    std::unique_ptr<FontFace> face = systemFace(20);
    GlyphMetrics metrics;
    GlyphBitmap bitmap;
    EXPECT_FALSE(face->hasGlyph(U'\u4F60'));  // DejaVu Sans has no CJK ideographs
    EXPECT_FALSE(face->getGlyphMetrics(U'\u4F60', metrics));
    EXPECT_FALSE(face->renderGlyph(U'\u4F60', bitmap));
    // A space differs from a missing glyph: it has metrics and moves the pen, but its ink is
    // empty.
    EXPECT_TRUE(face->getGlyphMetrics(U' ', metrics));
    EXPECT_GT(metrics.advance, 0);
    EXPECT_EQ(metrics.ink.size.width, 0);
}

TEST(FontFace, KerningPullsAVTogether) {
    std::unique_ptr<FontFace> face = systemFace(40);
    // Without kerning data in the font the pair check below would have nothing to find.
    ASSERT_TRUE(face->hasKerning());
    EXPECT_LT(face->getKerning(U'A', U'V'), 0);
    EXPECT_EQ(face->getKerning(U'o', U'o'), 0);
}

TEST(FontFace, TheOutlineSurroundsTheFillByItsWidth) {
    const int width = 3;
    std::unique_ptr<FontFace> face = systemFace(40, width);
    ASSERT_TRUE(face);
    GlyphBitmap fill, outline;
    ASSERT_TRUE(face->renderGlyph(U'H', fill));
    ASSERT_TRUE(face->renderOutline(U'H', outline));
    // The two bitmaps have different sizes and origins, so they are compared through bounds in
    // shared pen coordinates.
    Rect f = coveredBounds(fill), o = coveredBounds(outline);
    EXPECT_NEAR(o.getMinX(), f.getMinX() - width, 1);
    EXPECT_NEAR(o.getMaxX(), f.getMaxX() + width, 1);
    EXPECT_NEAR(o.getMinY(), f.getMinY() - width, 1);
    EXPECT_NEAR(o.getMaxY(), f.getMaxY() + width, 1);
    // The outline is filled inside too, so it lies under the whole fill.
    for (int y = 0; y < fill.height; ++y)
        for (int x = 0; x < fill.width; ++x) {
            // Half covered edge pixels are left out, since only a full fill pixel demands a full
            // outline pixel under it.
            if (fill.coverage[static_cast<std::size_t>(y * fill.width + x)] < 255) continue;
            // Goes from fill to outline pixels through the common pen and baseline. With fill.left
            // 4 and outline.left 1, column 0 becomes 3. With outline.top 32 and fill.top 29, row 0
            // becomes 3 too.
            int ox = x + fill.left - outline.left, oy = y + outline.top - fill.top;
            ASSERT_TRUE(ox >= 0 && oy >= 0 && ox < outline.width && oy < outline.height);
            EXPECT_EQ(outline.coverage[static_cast<std::size_t>(oy * outline.width + ox)], 255);
        }
    GlyphMetrics metrics;
    ASSERT_TRUE(face->getGlyphMetrics(U'H', metrics));
    // For a face made with an outline, the metrics describe the outlined shape and not the fill.
    EXPECT_NEAR(metrics.ink.size.width, o.size.width, 2);
    // No outline on a face made without one.
    EXPECT_FALSE(systemFace(40)->renderOutline(U'H', outline));
}

TEST(FontFace, AMissingOrBrokenFileGivesNullAndALogLine) {
    testing::TempFolder folder;
    std::string notAFont = folder.write("fonts/broken.ttf", "this is not a font");
    testing::LogCapture logs;
    EXPECT_EQ(FontFile::open("fonts/no-such-font.ttf"), nullptr);
    EXPECT_TRUE(logs.contains("no-such-font.ttf"));
    EXPECT_EQ(FontFile::open(notAFont), nullptr);
    EXPECT_TRUE(logs.contains("broken.ttf"));
    // A null file is accepted as an argument and gives null back, so the result of open can be
    // passed on unchecked.
    EXPECT_EQ(FontFace::create(nullptr, 20, 0), nullptr);
    EXPECT_EQ(FontFace::create(FontFile::open(systemFontPath()), 0, 0), nullptr);
}

TEST(FontFace, MessageTableScriptsLayOutWithoutCrashing) {
    std::unique_ptr<FontFace> face = systemFace(24);
    TextLayoutOptions options;
    // Text wraps at 200, and a height of 0 sets no limit on the number of lines.
    options.dimensions = Size(200, 0);
    // The last entry holds a three-byte UTF-8 sequence that breaks off after two bytes, so the
    // decoder has to cope with malformed input.
    const char* texts[] = {
        "\xE6\x81\xAD\xE5\x96\x9C\xE4\xBD\xA0\xE8\x8E\xB7\xE5\xBE\x97\xE4\xBA\x86\xE4\xB8\x80\xE9\xA2\x97\xE6"
        "\x98\x9F",
        "\xD0\x9F\xD0\xBE\xD0\xB7\xD0\xB4\xD1\x80\xD0\xB0\xD0\xB2\xD0\xBB\xD1\x8F\xD0\xB5\xD0\xBC! "
        "\xD0\xA2\xD1\x8B \xD0\xBF\xD0\xBE\xD0\xBB\xD1\x83\xD1\x87\xD0\xB8\xD0\xBB\xD0\xB0 "
        "\xD0\xB7\xD0\xB2\xD0\xB5\xD0\xB7\xD0\xB4\xD1\x83",
        "\xD9\x85\xD8\xA8\xD8\xB1\xD9\x88\xD9\x83 \xD9\x84\xD9\x82\xD8\xAF \xD8\xAD\xD8\xB5\xD9\x84\xD8\xAA "
        "\xD8\xB9\xD9\x84\xD9\x89 \xD9\x86\xD8\xAC\xD9\x85\xD8\xA9",
        "broken \xE4\xBD tail",
    };
    for (const char* text : texts) {
        std::u32string codePoints = utf8ToUtf32(text);
        TextLayout layout = layoutText(codePoints, *face, options);
        EXPECT_FALSE(layout.lines.empty()) << text;
        EXPECT_LE(layout.contentSize.width, 200) << text;
    }
    // Chinese is missing from the face: nothing is drawn for it, and nothing breaks.
    TextLayout chinese = layoutText(utf8ToUtf32(texts[0]), *face, options);
    // The loop above has shown that this text still gets a line, so a layout can have lines
    // without any glyphs.
    EXPECT_TRUE(chinese.glyphs.empty());
    std::u32string russianText = utf8ToUtf32(texts[1]);
    TextLayout russian = layoutText(russianText, *face, options);
    // Each code point except the spaces must give one glyph, so none is lost where a line breaks.
    EXPECT_EQ(russian.glyphs.size(),
              russianText.size() - std::count(russianText.begin(), russianText.end(), U' '));
    EXPECT_GE(russian.lines.size(), 2u);
}

}  // namespace
}  // namespace engine
