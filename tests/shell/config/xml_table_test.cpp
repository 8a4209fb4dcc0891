/*
 * Tests XmlTable, which turns the children of an XML_TABLE root into rows keyed by the value of
 * their first attribute, and XmlTableAttributes, which converts a row's values to string, int,
 * float and bool. Most table tests parse a literal from memory through parsed(); one goes through
 * the search path to real files. A failed parse must return false, log the problem and leave no
 * rows, not even those of an earlier parse.
 */
#include "shell/config/xml_table.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/platform/file_utils.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/temp_folder.h"

namespace {

XmlTable parsed(const std::string& text) {
    XmlTable table;
    // The result is not checked here, so tests can also look at the table a refused text leaves.
    // "memory" stands in for a file name and turns up in the log line.
    table.parseText(text.data(), text.size(), "memory");
    return table;
}

TEST(XmlTable, RowsAreKeyedByTheFirstAttributeWhateverTheElementsAreNamed) {
    XmlTable table = parsed(
        "<XML_TABLE><Row Key=\"msg:a\" Text=\"Alpha\"/><Other Key=\"msg:b\" Text=\"Beta\" "
        "Extra=\"3\"/></XML_TABLE>");
    ASSERT_EQ(table.queryAttributes().size(), 2u);
    const XmlTableAttributes* b = table.queryAttribute("msg:b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->convertToString("Text"), "Beta");
    EXPECT_EQ(b->convertToInt("Extra"), 3);
    EXPECT_EQ(table.queryAttribute("msg:c"), nullptr);
}

TEST(XmlTable, TheFirstElementOfADuplicateKeyKeepsTheRow) {
    XmlTable table =
        parsed("<XML_TABLE><Row Key=\"k\" Text=\"first\"/><Row Key=\"k\" Text=\"second\"/></XML_TABLE>");
    ASSERT_EQ(table.queryAttributes().size(), 1u);
    EXPECT_EQ(table.queryAttribute("k")->convertToString("Text"), "first");
}

// The key is taken by position, not by name: with Text first, the row is found under "Hello" and
// not under "msg:hello". Reading the values goes by name, so the order does not matter there.
TEST(XmlTable, AnElementWithTextFirstIsStoredUnderItsTextButReadByName) {
    XmlTable table = parsed("<XML_TABLE><Row Text=\"Hello\" Key=\"msg:hello\"/></XML_TABLE>");
    EXPECT_EQ(table.queryAttribute("msg:hello"), nullptr);
    const XmlTableAttributes* row = table.queryAttribute("Hello");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->convertToString("Key"), "msg:hello");
    EXPECT_EQ(row->convertToString("Text"), "Hello");
}

TEST(XmlTable, ElementsWithoutAttributesAndNonElementsAreSkipped) {
    XmlTable table = parsed(
        "<XML_TABLE>text<!-- note --><Empty/><Row Key=\"k\"/><Nested><Row "
        "Key=\"inner\"/></Nested></XML_TABLE>");
    // Just one row is left: the text, the comment and <Empty/> give none, and <Nested> has no
    // attributes of its own. The Row inside it is not reached, since only direct children of the
    // root are read.
    ASSERT_EQ(table.queryAttributes().size(), 1u);
    EXPECT_NE(table.queryAttribute("k"), nullptr);
    EXPECT_EQ(table.queryAttribute("inner"), nullptr);
}

TEST(XmlTable, EntitiesAreReplaced) {
    XmlTable table = parsed("<XML_TABLE><Row Key=\"k\" Text=\"Tom &amp; Mia &lt;3 caf&#233;\"/></XML_TABLE>");
    // &#233; is the code point U+00E9, which takes the two bytes C3 A9 in UTF-8.
    EXPECT_EQ(table.queryAttribute("k")->convertToString("Text"), "Tom & Mia <3 caf\xC3\xA9");
}

TEST(XmlTable, OnlyATopLevelXmlTableIsRead) {
    XmlTable table = parsed("<?xml version=\"1.0\"?><!-- head --><XML_TABLE><Row Key=\"k\"/></XML_TABLE>");
    EXPECT_EQ(table.queryAttributes().size(), 1u);

    engine::testing::LogCapture log;
    // The root itself must be XML_TABLE; one found deeper in the document is not searched for.
    XmlTable nested = parsed("<Root><XML_TABLE><Row Key=\"k\"/></XML_TABLE></Root>");
    EXPECT_TRUE(nested.queryAttributes().empty());
    EXPECT_TRUE(log.has({"memory", "XML_TABLE"}));
}

TEST(XmlTable, BrokenInputLeavesTheTableEmptyWithALogLine) {
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"unclosed", "<XML_TABLE><Row Key=\"k\" Text=\"t\"/>"},
        {"bad attribute", "<XML_TABLE><Row Key=k/></XML_TABLE>"},
        // XML forbids a repeated attribute, so the whole file is refused.
        {"repeated attribute", "<XML_TABLE><Row Key=\"k\" Key=\"j\"/></XML_TABLE>"},
        {"not xml", "Key,Text\nk,t\n"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::testing::LogCapture log;
        XmlTable table;
        std::string old = "<XML_TABLE><Row Key=\"old\"/></XML_TABLE>";
        // Fills the table first, so that an empty table after the refused text shows that the old
        // row was cleared and not merely that nothing was added.
        ASSERT_TRUE(table.parseText(old.data(), old.size(), "memory"));
        std::string text = c.text;
        EXPECT_FALSE(table.parseText(text.data(), text.size(), "memory"));
        EXPECT_TRUE(table.queryAttributes().empty());
        EXPECT_EQ(log.lines().size(), 1u);
    }
}

TEST(XmlTable, ParseReadsThroughTheSearchPathAndNamesAMissingFile) {
    engine::testing::TempFolder folder;
    folder.write("tables/t.xml", "<XML_TABLE><Row Key=\"k\" Text=\"from file\"/></XML_TABLE>");
    engine::FileUtils::getInstance().addSearchPathInFront(folder.path());

    XmlTable table;
    EXPECT_TRUE(table.parse("tables/t.xml"));
    EXPECT_EQ(table.queryAttribute("k")->convertToString("Text"), "from file");

    engine::testing::LogCapture log;
    // The same table still holds the row of t.xml at this point, so the check for no rows also
    // covers clearing on a missing file.
    EXPECT_FALSE(table.parse("tables/none.xml"));
    EXPECT_TRUE(table.queryAttributes().empty());
    EXPECT_TRUE(log.has({"tables/none.xml"}));

    folder.write("tables/empty.xml", "");
    // An empty file exists but fails like a missing one, and its own name must be in the log.
    EXPECT_FALSE(table.parse("tables/empty.xml"));
    EXPECT_TRUE(log.has({"tables/empty.xml"}));
}

TEST(XmlTableAttributes, ConversionsReadTheLeadingValue) {
    struct Case {
        const char* value;
        int asInt;
        float asFloat;
        bool asBool;
    };
    // Numbers are read up to the first character that does not fit: "2.5s" is 2 as int and 2.5 as
    // float, and "1e2" is 1 as int but 100 as float. A bool is true for a nonzero int value or the
    // exact word "true", so "0.5" is false because its int value is 0, and "TRUE" is false too.
    // Ints out of range stop at INT_MAX or INT_MIN.
    const Case cases[] = {
        {"", 0, 0, false},
        {"12", 12, 12, true},
        {"12px", 12, 12, true},
        {" -3", -3, -3, true},
        {"2.5s", 2, 2.5f, true},
        {"0.5", 0, 0.5f, false},
        {"abc", 0, 0, false},
        {"true", 0, 0, true},
        {"TRUE", 0, 0, false},
        {"false", 0, 0, false},
        {"0", 0, 0, false},
        {"1e2", 1, 100, true},
        {"99999999999", INT_MAX, 99999999999.0f, true},
        {"-99999999999", INT_MIN, -99999999999.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("value \"") + c.value + "\"");
        XmlTableAttributes row;
        row.addAttribute("v", c.value);
        EXPECT_EQ(row.convertToString("v"), c.value);
        EXPECT_EQ(row.convertToInt("v"), c.asInt);
        EXPECT_FLOAT_EQ(row.convertToFloat("v"), c.asFloat);
        EXPECT_EQ(row.convertToBool("v"), c.asBool);
    }
}

TEST(XmlTableAttributes, AMissingAttributeReadsAsEmptyAndARepeatedNameKeepsItsFirstValue) {
    XmlTableAttributes row;
    row.addAttribute("a", "1");
    // The second value is dropped, in line with the table, where the first row of a key stays.
    row.addAttribute("a", "2");
    EXPECT_EQ(row.convertToString("a"), "1");
    EXPECT_EQ(row.convertToString("missing"), "");
    EXPECT_EQ(row.convertToInt("missing"), 0);
    EXPECT_EQ(row.convertToFloat("missing"), 0);
    EXPECT_FALSE(row.convertToBool("missing"));
}

}  // namespace
