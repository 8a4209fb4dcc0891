/*
 * Checks the conversion between UTF-8 and UTF-32 in both directions, and the test for characters
 * that may be wrapped without a space. Bad input never makes a conversion fail here: it turns into
 * U+FFFD, byte by byte when decoding.
 */
#include "engine/text/utf8.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct DecodeCase {
    const char* name;
    // Built from a literal, so it would end at the first zero byte.
    std::string bytes;
    std::u32string expected;
};

TEST(Utf8, DecodesEveryLengthAndReplacesEachBadByte) {
    // A rejected sequence gives one U+FFFD per byte, not one for the whole: the two bytes left of
    // a cut three-byte character give two. Decoding then goes on, so a valid 'z' after them
    // survives. The last case splits its literal because "\xFFa" would be read as a single, longer
    // hex escape.
    const DecodeCase cases[] = {
        {"ascii", "Hi!", U"Hi!"},
        {"two bytes", "\xD0\x9F\xD1\x80", U"\u041F\u0440"},            // Пр
        {"three bytes", "\xE4\xBD\xA0\xE5\xA5\xBD", U"\u4F60\u597D"},  // 你好
        {"four bytes", "a\xF0\x9F\x98\x80z", U"a\U0001F600z"},
        {"arabic", "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85", U"\u0633\u0644\u0627\u0645"},
        {"stray continuation", "a\x80z", U"a\uFFFDz"},
        {"cut at the end", "a\xE4\xBD", U"a\uFFFD\uFFFD"},
        {"cut by ascii", "\xE4\xBDz", U"\uFFFD\uFFFDz"},
        {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"above the last code point", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"invalid lead",
         "\xFF"
         "a",
         U"\uFFFDa"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf8ToUtf32(c.bytes), c.expected) << c.name;
}

TEST(Utf8, EncodingReadsBackTheSameCodePoints) {
    // Covers the four encoded lengths: 1 + 2 + 2 + 3 + 4 = 12 bytes.
    const std::u32string text = U"A\u00E9\u041F\u4F60\U0001F600";
    EXPECT_EQ(utf32ToUtf8(text), "A\xC3\xA9\xD0\x9F\xE4\xBD\xA0\xF0\x9F\x98\x80");
    EXPECT_EQ(utf8ToUtf32(utf32ToUtf8(text)), text);
    // A surrogate is not a character, so it is encoded as U+FFFD, whose bytes are EF BF BD. It is
    // built from a number because a literal may not name a surrogate.
    EXPECT_EQ(utf32ToUtf8(std::u32string(1, static_cast<char32_t>(0xD800))), "\xEF\xBF\xBD");
}

TEST(Utf8, ScriptsWithoutSpacesBreakBetweenCharacters) {
    EXPECT_TRUE(isBreakableWithoutSpace(U'\u4F60'));  // CJK ideograph
    EXPECT_TRUE(isBreakableWithoutSpace(U'\u3042'));  // hiragana
    EXPECT_TRUE(isBreakableWithoutSpace(U'\uAC00'));  // hangul
    EXPECT_FALSE(isBreakableWithoutSpace(U'a'));
    EXPECT_FALSE(isBreakableWithoutSpace(U'\u041F'));  // Cyrillic words have spaces
    EXPECT_FALSE(isBreakableWithoutSpace(U'\u0633'));  // so do Arabic ones
}

}  // namespace
}  // namespace engine
