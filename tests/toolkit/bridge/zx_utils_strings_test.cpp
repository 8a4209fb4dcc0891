/*
 * Pins down the text helpers of ZXUtils, mostly with tables of input and expected output: padded
 * ids and file names, prefix tests, replacing, splitting, and parsing of numbers, positions and
 * colours. The edge cases are the point, since empty, short or malformed text has a fixed result
 * for each helper. Nothing is shared between the tests except the engine clock, which the last one
 * sets by hand and gives back.
 */
#include <gtest/gtest.h>

#include "engine/base/clock.h"
#include "toolkit/bridge/zx_utils.h"

namespace {

// The digits are a minimum width, and a minus sign counts towards it as with printf: -5 at width 3
// is "-05", while 1234 at width 3 is not cut.
TEST(ZXUtilsIds, ZeroPaddedIdsKeepLongerNumbersWhole) {
    struct Case {
        const char* text;
        int n, digits;
        const char* expected;
    } cases[] = {
        {"P", 5, 3, "P005"}, {"P", 1234, 3, "P1234"}, {"prop:", 7, 3, "prop:007"},
        {"a", 7, 1, "a7"},   {"", 0, 3, "000"},       {"n", -5, 3, "n-05"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZXUtils::stringAddInt(c.text, c.n, c.digits), c.expected) << c.text << " " << c.n;
        // The overload that takes a string variable appends to it, and must agree with the one
        // that returns a new string.
        std::string inPlace = c.text;
        ZXUtils::stringAddInt(inPlace, c.n, c.digits);
        EXPECT_EQ(inPlace, c.expected);
    }
}

TEST(ZXUtilsIds, FileNamesTakePngUnlessGivenASuffix) {
    EXPECT_EQ(ZXUtils::createFileName("a/b_", 7, 2), "a/b_07.png");
    EXPECT_EQ(ZXUtils::createFileName("photo", 12, 3, ".jpg"), "photo012.jpg");
    EXPECT_EQ(ZXUtils::createFileName("x", 3, 2, ""), "x03");
    EXPECT_EQ(ZXUtils::createFileNameSuffix("hair/h", 2, 15, 2), "hair/h02-15.png");
    // The arguments after the prefix are count, first number and digits: three names starting at
    // 9, with the width of 2 keeping "f09" and "f10" equally long.
    EXPECT_EQ(ZXUtils::createFileList("f", 3, 9, 2),
              (std::vector<std::string>{"f09.png", "f10.png", "f11.png"}));
    EXPECT_TRUE(ZXUtils::createFileList("f", 0, 1, 2).empty());
}

TEST(ZXUtilsTexts, PrefixAndSuffixTests) {
    EXPECT_TRUE(ZXUtils::startWith("Common:button", "Common:"));
    EXPECT_TRUE(ZXUtils::startWith("abc", ""));
    EXPECT_FALSE(ZXUtils::startWith("ab", "abc"));
    EXPECT_FALSE(ZXUtils::startWith("xabc", "abc"));
    EXPECT_TRUE(ZXUtils::endWith("a.png", ".png"));
    // The suffix has to be compared at the end of the text. A search for the first ".png" would
    // stop at index 1 and wrongly say no.
    EXPECT_TRUE(ZXUtils::endWith("a.png.png", ".png"));
    EXPECT_FALSE(ZXUtils::endWith("a.png.jpg", ".png"));
    // Text shorter than the suffix is a plain no.
    EXPECT_FALSE(ZXUtils::endWith("png", ".png"));
    EXPECT_TRUE(ZXUtils::equals("a", "a"));
    EXPECT_FALSE(ZXUtils::equals("a", "A"));
}

TEST(ZXUtilsTexts, ReplaceChangesOnlyTheFirstOccurrence) {
    std::string text = "a/b/c";
    EXPECT_TRUE(ZXUtils::replace(text, "/", "|"));
    EXPECT_EQ(text, "a|b/c");
    EXPECT_FALSE(ZXUtils::replace(text, "x", "y"));
    // An empty search text counts as not found; otherwise it would match at position 0 and insert
    // the replacement there.
    EXPECT_FALSE(ZXUtils::replace(text, "", "y"));
    EXPECT_EQ(text, "a|b/c");
    EXPECT_EQ(ZXUtils::replace("go %s now", "%s", "http://x"), "go http://x now");
}

TEST(ZXUtilsTexts, ReplaceAllRepeatsUntilNoneIsLeftAndNeverHangs) {
    // Two rules meet here. "aaa" with "aa" to "a" goes to "aa" and then to "a", as the result is
    // searched again. When the replacement contains the searched text, searching again would never
    // end, so each original occurrence is replaced once.
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        const char* expected;
    } cases[] = {
        {"My Album/2024 x", "/", "", "My Album2024 x"},
        {"a b  c", " ", "", "abc"},
        {"aaa", "aa", "a", "a"},          // occurrences made by a replacement go too
        {"a|b|c", "|", "||", "a||b||c"},  // a replacement holding the searched text: once each
        {"abc", "", "x", "abc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZXUtils::replaceAll(c.text, c.from, c.to), c.expected) << c.text;
}

// A run of separators counts as one and trailing ones add nothing, but leading ones still yield
// one empty first item: ",,a" gives "" and "a".
TEST(ZXUtilsTexts, SplitMergesRunsOfSeparators) {
    struct Case {
        const char* text;
        const char* separators;
        std::vector<std::string> expected;
    } cases[] = {
        {"a,b;c", ",;", {"a", "b", "c"}},
        {"a,,b", ",", {"a", "b"}},
        {"a,b,,", ",", {"a", "b"}},
        {",,a", ",", {"", "a"}},
        {"", ",", {}},
        {"abc", ",", {"abc"}},
    };
    for (const auto& c : cases) {
        // Starts with an item already in the list, to show that split appends and does not clear.
        std::vector<std::string> list = {"kept"};
        ZXUtils::split(c.text, c.separators, list);
        std::vector<std::string> expected = {"kept"};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(list, expected) << c.text;
    }
}

// Unlike split, an empty field between two commas is kept and reads as 0, as does text that is no
// number. Only the end of the text after a last comma adds nothing.
TEST(ZXUtilsTexts, IntegerListsReadAsAtoiDoes) {
    struct Case {
        const char* text;
        std::vector<int> expected;
    } cases[] = {
        {"3,12,7,", {3, 12, 7}}, {"", {}}, {"5", {5}}, {"1,,2", {1, 0, 2}}, {" 4,x,-2", {4, 0, -2}},
    };
    for (const auto& c : cases) {
        std::vector<int> list;
        ZXUtils::parseIntString(c.text, list);
        EXPECT_EQ(list, c.expected) << c.text;
    }
}

TEST(ZXUtilsTexts, PositionsAndColoursFromText) {
    float x = -1, y = -1;
    ZXUtils::parsePositionString("{12.5,-3}", x, y);
    EXPECT_FLOAT_EQ(x, 12.5f);
    EXPECT_FLOAT_EQ(y, -3);
    // 9 marks both values, so any write by the three failing calls would show: on malformed, empty
    // or null text the outputs stay as they were.
    x = y = 9;
    ZXUtils::parsePositionString("{12}", x, y);
    ZXUtils::parsePositionString("", x, y);
    ZXUtils::parsePositionCString(nullptr, x, y);
    EXPECT_EQ(x, 9);
    EXPECT_EQ(y, 9);
    // The kind of bracket does not matter, only the two numbers between them.
    ZXUtils::parsePositionCString("[1,2]", x, y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2);

    EXPECT_EQ(ZXUtils::parseColorString("255|128|0"), engine::Color3B(255, 128, 0));
    // A component is cut to a byte, so 256 becomes 0 and not 255.
    EXPECT_EQ(ZXUtils::parseColorString("256|1|2"), engine::Color3B(0, 1, 2));
    // Exactly three fields are needed; two, four or plain words all give black.
    EXPECT_EQ(ZXUtils::parseColorString("1|2"), engine::Color3B::BLACK);
    EXPECT_EQ(ZXUtils::parseColorString("1|2|3|4"), engine::Color3B::BLACK);
    EXPECT_EQ(ZXUtils::parseColorString("red"), engine::Color3B::BLACK);
}

TEST(ZXUtilsTime, LocalTimeStampsComeFromTheEngineClock) {
    // 2024-03-05 07:08:09 UTC; the tests run with TZ=UTC.
    engine::Clock::useManual(1709622489000);
    EXPECT_EQ(ZXUtils::getSystemYMDHMS(), "20240305070809");
    EXPECT_EQ(ZXUtils::getSystemYMD(), "20240305");
    EXPECT_EQ(ZXUtils::millisecond(), 1709622489000);
    // A failed EXPECT does not leave the test, so the real clock is put back even then.
    engine::Clock::useReal();
}

}  // namespace
