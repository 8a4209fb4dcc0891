/*
 * Checks how layoutText cuts text into lines and places glyphs, and how fitFontSize picks a size,
 * using a fake font whose numbers can be worked out by hand. With its default metrics a character
 * advances the pen by 10, a line is 16 high and its baseline lies 12 below its top. The tests set
 * options, lay out a string, then read back line ranges, pen positions, sizes and fit flags. Y
 * grows upward, so later lines have smaller baselines. Line ranges index the source string, while
 * the glyph list skips spaces, newlines and missing characters, so the two cannot share an index.
 */
#include "engine/text/text_layout.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/text/fake_glyph_source.h"

namespace engine {
namespace {

using test::FakeGlyphSource;

// The characters of each line, as the layout cut them.
std::vector<std::u32string> linesOf(const std::u32string& text, const TextLayout& layout) {
    // Needs the same string that was laid out, since first and count are positions in it; substr
    // throws if first lies past the end.
    std::vector<std::u32string> out;
    for (const LayoutLine& line : layout.lines)
        out.push_back(text.substr(line.first, line.count));
    return out;
}

// Trailing spaces are left on a line when it wraps; they draw nothing.
std::u32string trimmed(std::u32string s) {
    // The empty test must come first, because back() on an empty string is undefined. A line made
    // of spaces alone ends up empty.
    while (!s.empty() && s.back() == U' ')
        s.pop_back();
    return s;
}

TEST(TextLayout, WrapsAtSpacesAndDropsTheSpacesAtTheBreak) {
    FakeGlyphSource source;
    TextLayoutOptions options;
    // A height of 0 leaves the height free, so the box limits the width alone: 75 holds seven
    // characters (70) but not eight (80).
    options.dimensions = Size(75, 0);
    const std::u32string text = U"aaa bbb ccc dd";
    TextLayout layout = layoutText(text, source, options);
    std::vector<std::u32string> lines = linesOf(text, layout);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(trimmed(lines[0]), U"aaa bbb");
    EXPECT_EQ(trimmed(lines[1]), U"ccc dd");
    // The space at the break is in the line's range but not in its width: "aaa bbb" is 7 x 10 and
    // "ccc dd" is 6 x 10.
    EXPECT_FLOAT_EQ(layout.lines[0].width, 70);
    EXPECT_FLOAT_EQ(layout.lines[1].width, 60);
    // The second line starts at the left edge with its first word, not with a space.
    EXPECT_EQ(layout.glyphs[6].character, U'c');
    EXPECT_FLOAT_EQ(layout.glyphs[6].pen.x, 0);
    EXPECT_TRUE(layout.fits());
    // The fixed width is reported as given, 75 rather than the longest line's 70; the free height
    // is two lines of 16.
    EXPECT_EQ(layout.contentSize, Size(75, 32));
}

TEST(TextLayout, LatinTextBreaksOnlyAtSpacesForEveryWidth) {
    FakeGlyphSource source;
    const std::u32string text = U"the quick brown fox jumps over the lazy dog";
    // Starts at 50 because the longest words, such as "quick", need 5 x 10, and a narrower box
    // would have to cut them. Multiples of 5 are exact in float, so 200 is reached too.
    for (float width = 50; width <= 200; width += 5) {
        TextLayoutOptions options;
        options.dimensions = Size(width, 0);
        TextLayout layout = layoutText(text, source, options);
        ASSERT_TRUE(layout.fitsWidth) << width;
        for (const LayoutLine& line : layout.lines) {
            EXPECT_LE(line.width, width) << width;
            if (line.first > 0) {
                EXPECT_EQ(text[line.first - 1], U' ') << "a word was cut at width " << width;
            }
            // One past the line's last character. The breaking space belongs to the line it ends,
            // so it is at end - 1; the last line ends with the text and has no such space.
            std::size_t end = line.first + line.count;
            if (end < text.size()) {
                EXPECT_EQ(text[end - 1], U' ') << "a word was cut at width " << width;
            }
        }
    }
}

TEST(TextLayout, AWordLongerThanTheWidthIsCutUnlessOnlySpacesMayBreak) {
    FakeGlyphSource source;
    const std::u32string text = U"ab abcdefgh";
    TextLayoutOptions options;
    // 45 holds four characters, so "ab " stays alone and the eight-letter word needs two pieces of
    // 40.
    options.dimensions = Size(45, 0);

    TextLayout cut = layoutText(text, source, options);
    EXPECT_EQ(linesOf(text, cut), (std::vector<std::u32string>{U"ab ", U"abcd", U"efgh"}));
    // False even though the pieces are 40 wide: a word that had to be cut counts as not fitting.
    EXPECT_FALSE(cut.fitsWidth);

    options.lineBreak = LineBreak::SpacesOnly;
    TextLayout whole = layoutText(text, source, options);
    EXPECT_EQ(linesOf(text, whole), (std::vector<std::u32string>{U"ab ", U"abcdefgh"}));
    EXPECT_FLOAT_EQ(whole.lines[1].width, 80);
    EXPECT_FALSE(whole.fitsWidth);
}

TEST(TextLayout, ScriptsWithoutSpacesWrapBetweenCharacters) {
    FakeGlyphSource source;
    const std::u32string text = U"\u4F60\u597D\u4E16\u754C\u4F60";  // five ideographs
    TextLayoutOptions options;
    // A limit for wrapping, not a fixed size. 25 holds two characters of 10, so five give lines of
    // 2, 2 and 1, and the content is as wide as the longest line, 20.
    options.maxLineWidth = 25;
    TextLayout layout = layoutText(text, source, options);
    EXPECT_EQ(layout.lines.size(), 3u);
    EXPECT_TRUE(layout.fitsWidth);
    EXPECT_EQ(layout.contentSize, Size(20, 48));
}

TEST(TextLayout, NewLinesBreakAndEmptyLinesKeepTheirHeight) {
    FakeGlyphSource source;
    const std::u32string text = U"ab\n\ncd\n";
    TextLayout layout = layoutText(text, source, {});
    // The newline itself is in no line's range, and the one that closes the text opens a fourth,
    // empty line, which makes the height 4 x 16 = 64.
    EXPECT_EQ(linesOf(text, layout), (std::vector<std::u32string>{U"ab", U"", U"cd", U""}));
    EXPECT_EQ(layout.contentSize, Size(20, 64));
    EXPECT_FLOAT_EQ(layout.lines[0].baseline - layout.lines[2].baseline, 32);
}

TEST(TextLayout, NaturalSizeWithoutABoxAndPaddingOnEverySide) {
    FakeGlyphSource source;
    TextLayoutOptions options;
    EXPECT_EQ(layoutText(U"abc", source, options).contentSize, Size(30, 16));
    // Empty text takes no height at all, unlike an empty line between or after newlines, which
    // takes 16.
    EXPECT_EQ(layoutText(U"", source, options).contentSize, Size(0, 0));
    options.padding = 3;
    TextLayout padded = layoutText(U"abc", source, options);
    // Padding counts twice in each direction: 30 + 6 by 16 + 6.
    EXPECT_EQ(padded.contentSize, Size(36, 22));
    EXPECT_FLOAT_EQ(padded.glyphs[0].pen.x, 3);
    EXPECT_FLOAT_EQ(padded.lines[0].baseline, 22 - 3 - 12);
}

// One alignment pair with the expected pen position of the first glyph, measured from the bottom
// left corner of the box.
struct AlignCase {
    TextHAlignment h;
    TextVAlignment v;
    float firstPenX;
    float firstBaseline;
};

// Horizontally, the first line has 100 - 40 = 60 to spare: CENTER starts it at 30, RIGHT at 60.
// Vertically, the block has 80 - 32 = 48 to spare: CENTER puts its top at 80 - 24 = 56, BOTTOM at
// 32, and the first baseline is 12 below that.
TEST(TextLayout, AlignmentPlacesTheLinesInsideTheBox) {
    // Box 100 x 80; lines "aaaa" (40) and "bb" (20); the block is 32 high.
    const AlignCase cases[] = {
        {TextHAlignment::LEFT, TextVAlignment::TOP, 0, 80 - 12},
        {TextHAlignment::CENTER, TextVAlignment::TOP, 30, 80 - 12},
        {TextHAlignment::RIGHT, TextVAlignment::TOP, 60, 80 - 12},
        {TextHAlignment::LEFT, TextVAlignment::CENTER, 0, 56 - 12},
        {TextHAlignment::CENTER, TextVAlignment::CENTER, 30, 56 - 12},
        {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, 60, 32 - 12},
    };
    FakeGlyphSource source;
    for (const auto& c : cases) {
        TextLayoutOptions options;
        options.dimensions = Size(100, 80);
        options.hAlignment = c.h;
        options.vAlignment = c.v;
        TextLayout layout = layoutText(U"aaaa\nbb", source, options);
        SCOPED_TRACE(testing::Message() << "h " << static_cast<int>(c.h) << " v " << static_cast<int>(c.v));
        ASSERT_EQ(layout.glyphs.size(), 6u);
        EXPECT_FLOAT_EQ(layout.glyphs[0].pen.x, c.firstPenX);
        EXPECT_FLOAT_EQ(layout.glyphs[0].pen.y, c.firstBaseline);
        // The short line sits by the same rule inside the same box.
        float secondX = c.h == TextHAlignment::LEFT ? 0 : c.h == TextHAlignment::CENTER ? 40 : 80;
        // Glyph 4 is the first 'b', as the newline adds no glyph. Lines are aligned one by one, so
        // the 20 wide line starts at 40 or 80, not below the first one.
        EXPECT_FLOAT_EQ(layout.glyphs[4].pen.x, secondX);
        Rect box(0, 0, 100, 80);
        for (const PlacedGlyph& g : layout.glyphs) {
            EXPECT_TRUE(box.containsPoint(g.ink.origin));
            EXPECT_TRUE(box.containsPoint(Vec2(g.ink.getMaxX(), g.ink.getMaxY())));
        }
    }
}

TEST(TextLayout, MissingGlyphsTakeNoRoomAndKerningMovesThePen) {
    FakeGlyphSource source;
    source.missing = U"x";
    source.kerning[{U'A', U'V'}] = -3;
    // A moves the pen to 10, x adds nothing, the pair pulls it back by 3 to 7, and V's own advance
    // ends the line at 17.
    TextLayout layout = layoutText(U"AxV", source, {});
    ASSERT_EQ(layout.glyphs.size(), 2u);
    EXPECT_EQ(layout.glyphs[1].character, U'V');
    // The missing glyph leaves A and V neighbours, so their pair's kerning applies.
    EXPECT_FLOAT_EQ(layout.glyphs[1].pen.x, 7);
    EXPECT_FLOAT_EQ(layout.contentSize.width, 17);
}

TEST(TextLayout, OverflowClampsOrResizesAFixedHeight) {
    FakeGlyphSource source;
    TextLayoutOptions options;
    // The text wraps into three lines of 30, 48 high in all, against a box height of 20.
    options.dimensions = Size(40, 20);
    const std::u32string text = U"aaa bbb ccc";

    TextLayout free = layoutText(text, source, options);
    EXPECT_EQ(free.glyphs.size(), 9u);
    EXPECT_FALSE(free.fitsHeight);

    options.overflow = Overflow::Clamp;
    TextLayout clamped = layoutText(text, source, options);
    ASSERT_EQ(clamped.glyphs.size(), 3u);  // only the first line is inside 20 points
    // Clamping drops glyphs but keeps the box size; ResizeHeight below keeps the glyphs and gives
    // up the height.
    EXPECT_EQ(clamped.contentSize, Size(40, 20));

    options.overflow = Overflow::ResizeHeight;
    TextLayout grown = layoutText(text, source, options);
    EXPECT_EQ(grown.contentSize, Size(40, 48));
    EXPECT_EQ(grown.glyphs.size(), 9u);
    EXPECT_TRUE(grown.fitsHeight);
}

TEST(TextLayout, FitFontSizeFindsTheLargestSizeThatFits) {
    // A source per size: advance = size, line height = 1.5 x size.
    std::vector<std::unique_ptr<FakeGlyphSource>> sources;
    // Hands out raw pointers, so the vector keeps the sources alive until the test ends. Holding
    // them by unique_ptr means earlier pointers stay valid when the vector grows.
    auto sourceOfSize = [&](int size) -> GlyphSource* {
        sources.push_back(std::make_unique<FakeGlyphSource>(float(size), 1.5f * size, float(size)));
        return sources.back().get();
    };
    TextLayoutOptions options;
    // At 13 the two lines are 39 high, at 14 they would be 42. On one line the nine characters
    // would allow 11 at most, so wrapping gives the larger size.
    options.dimensions = Size(100, 40);
    // "abcd efgh": two words of 4 letters. At size s they need 4s per line; two lines need 3s.
    EXPECT_EQ(fitFontSize(U"abcd efgh", 30, options, sourceOfSize), 13);
    // One line of 9 letters in 100 points without a fixed height.
    options.dimensions = Size(100, 0);
    // 9 x 11 = 99 fits and 9 x 12 = 108 does not. Cutting the word would fit the free height at
    // larger sizes, but a cut word does not count as fitting.
    EXPECT_EQ(fitFontSize(U"abcdefghi", 30, options, sourceOfSize), 11);
    // No box: the size stays.
    EXPECT_EQ(fitFontSize(U"abcdefghi", 30, TextLayoutOptions{}, sourceOfSize), 30);
    // Nothing fits: the smallest size.
    options.dimensions = Size(1, 1);
    // Even at size 1 the text is 3 wide in a box of 1, so the result stops at 1 and does not
    // promise a fit.
    EXPECT_EQ(fitFontSize(U"abc", 5, options, sourceOfSize), 1);
}

}  // namespace
}  // namespace engine
