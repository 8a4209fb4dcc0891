/*
 * Feeds a small bitmap font fixture to the loader, reads back its fields, metrics and kerning, and
 * lays out a short string with it. Altered copies of the same text must then be refused. Two
 * entries are used: parse takes the text and the path it belongs to and returns its fault in a
 * string, while load takes a path and reports failure through the log.
 */
#include "engine/text/bitmap_font.h"

#include <gtest/gtest.h>

#include "engine/platform/file_utils.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/temp_folder.h"
#include "engine/text/text_layout.h"

namespace engine {
namespace {

const char* const kFixture = "fonts/fixtures/boxes.fnt";

TEST(BitmapFont, ReadsInfoCommonPagesCharsAndKernings) {
    std::unique_ptr<BitmapFont> font = BitmapFont::load(kFixture);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->getFace(), "Boxes");
    EXPECT_EQ(font->getSize(), 16);
    EXPECT_FLOAT_EQ(font->getLineHeight(), 16);
    EXPECT_EQ(font->getBase(), 13);
    ASSERT_EQ(font->getPageFiles().size(), 1u);
    // The page name comes back resolved to a full path, not as the bare name written in the font
    // file.
    EXPECT_EQ(font->getPageFiles()[0],
              FileUtils::getInstance().fullPathForFilename("fonts/fixtures/boxes.png"));
    EXPECT_EQ(font->getCharCount(), 5u);
    const BitmapFontChar* g = font->findChar(U'g');
    ASSERT_TRUE(g);
    EXPECT_EQ(g->x, 33);
    EXPECT_EQ(g->yOffset, 6);
    GlyphMetrics metrics;
    ASSERT_TRUE(font->getGlyphMetrics(U'g', metrics));
    EXPECT_EQ(metrics.ink, Rect(1, -3, 8, 10));  // 13 - 6 - 10 = 3 below the baseline
    EXPECT_FLOAT_EQ(font->getKerning(U'A', U'B'), -2);
    EXPECT_FLOAT_EQ(font->getKerning(U'B', U'A'), 0);

    TextLayout layout = layoutText(U"AB 1", *font, {});
    // The space moves the pen but places no glyph, so four characters give three glyphs.
    ASSERT_EQ(layout.glyphs.size(), 3u);
    EXPECT_FLOAT_EQ(layout.glyphs[1].pen.x, 10);  // 12 advance, -2 kerning
    EXPECT_FLOAT_EQ(layout.contentSize.width, 10 + 12 + 6 + 8);
}

struct BrokenCase {
    const char* name;
    std::string text;
    const char* fault;
};

TEST(BitmapFont, ACutOrIncompleteFileIsRefusedWithItsFault) {
    testing::TempFolder folder;
    std::string good = FileUtils::getInstance().getStringFromFile(kFixture);
    ASSERT_FALSE(good.empty());
    // The picture sits beside the path given to parse, so a case about the text is not refused for
    // a lost page instead.
    folder.write("boxes.png", FileUtils::getInstance().getStringFromFile("fonts/fixtures/boxes.png"));
    std::size_t lastChar = good.find("char id=103");
    std::size_t kernings = good.find("kernings");
    const BrokenCase cases[] = {
        {"empty", "", "no common line"},
        {"only the info line", good.substr(0, good.find('\n') + 1), "no common line"},
        {"no page line", good.substr(0, good.find("page id")), "no page line"},
        {"a char line cut in the middle", good.substr(0, lastChar + 22), "char line without"},
        {"chars missing", good.substr(0, lastChar), "5 characters announced, 4 found"},
        {"kernings missing", good.substr(0, kernings + 18), "1 kerning pairs announced, 0 found"},
        {"page picture absent", std::string(good).replace(good.find("boxes.png"), 9, "gone.png"), "gone.png"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(BitmapFont::parse(c.text, folder / "boxes.fnt", error), nullptr) << c.name;
        EXPECT_NE(error.find(c.fault), std::string::npos) << c.name << ": " << error;
    }
    std::string error;
    // The unaltered text passes with the same folder and path, so the refusals above come from the
    // edits.
    EXPECT_TRUE(BitmapFont::parse(good, folder / "boxes.fnt", error)) << error;
}

TEST(BitmapFont, LoadingABadFileWritesOneLineNamingIt) {
    testing::TempFolder folder;
    // The text stops in the middle of the common line.
    std::string path = folder.write("cut.fnt", "info face=\"x\" size=8\ncommon lineHeight=8 base=6 pag");
    testing::LogCapture logs;
    EXPECT_EQ(BitmapFont::load(path), nullptr);
    EXPECT_EQ(BitmapFont::load("fonts/nothing.fnt"), nullptr);
    // Exactly one line for each failed load, in call order.
    ASSERT_EQ(logs.lines().size(), 2u);
    EXPECT_NE(logs.lines()[0].find("cut.fnt"), std::string::npos);
    EXPECT_NE(logs.lines()[1].find("fonts/nothing.fnt"), std::string::npos);
}

}  // namespace
}  // namespace engine
