#include "engine/readers/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

// The parser gets a heap buffer of exactly the text's length, with no terminator,
// so any read past the end is a heap overflow that the sanitizer reports.
JsonDocument parseUnterminated(const std::string& text) {
    std::vector<char> bytes(text.begin(), text.end());
    return JsonDocument::parse(bytes.data(), bytes.size());
}

std::string nestedArrays(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST(JsonReader, KeepsFileOrderAndDuplicateNamesAndWalksSiblings) {
    JsonDocument doc = parseUnterminated(R"({"b": 1, "a": [true, false, null], "b": "second", "B": 3})");
    ASSERT_TRUE(doc.ok()) << doc.error();
    const JsonItem* root = doc.root();
    ASSERT_TRUE(root->isObject());
    ASSERT_EQ(root->size(), 4u);

    std::vector<std::string> names;
    for (const JsonItem* item = root->firstChild(); item; item = item->next())
        names.emplace_back(item->name());
    EXPECT_EQ(names, (std::vector<std::string>{"b", "a", "b", "B"}));

    // Look-up takes the first match and is case-sensitive.
    EXPECT_EQ(root->get("b")->type(), JsonType::Number);
    EXPECT_EQ(root->getInt("B"), 3);
    EXPECT_EQ(root->get("A"), nullptr);
    EXPECT_EQ(root->at(2)->asString(), "second");
    EXPECT_EQ(root->at(4), nullptr);

    const JsonItem* array = root->get("a");
    ASSERT_EQ(array->size(), 3u);
    EXPECT_EQ(array->at(0)->type(), JsonType::True);
    EXPECT_EQ(array->at(1)->type(), JsonType::False);
    EXPECT_TRUE(array->at(2)->isNull());
    EXPECT_EQ(array->at(0)->name(), "");
    EXPECT_EQ(array->at(2)->next(), nullptr);
    EXPECT_EQ(array->get("a"), nullptr);
}

TEST(JsonReader, TypedGettersReturnTheDefaultForAnotherKind) {
    JsonDocument doc = parseUnterminated(
        R"({"n": -2.75, "big": 1e12, "s": "7", "t": true, "f": false, "z": 0, "o": {}, "nul": null})");
    ASSERT_TRUE(doc.ok()) << doc.error();
    const JsonItem* root = doc.root();

    EXPECT_EQ(root->getInt("n"), -2);  // toward zero, not floor
    EXPECT_FLOAT_EQ(root->getFloat("n"), -2.75f);
    EXPECT_EQ(root->getInt("big"), 2147483647);
    EXPECT_EQ(root->getInt("s", 9), 9);  // a numeric string is not a number
    EXPECT_EQ(root->getDouble("t", 4.5), 4.5);
    EXPECT_EQ(root->getFloat("missing", 1.5f), 1.5f);
    EXPECT_EQ(root->getString("n", "d"), "d");
    EXPECT_EQ(root->getString("s"), "7");
    EXPECT_EQ(root->get("o")->asInt(5), 5);

    struct BoolCase {
        const char* name;
        bool fallback;
        bool expected;
    };
    const BoolCase cases[] = {
        {"t", false, true},   {"f", true, false}, {"z", true, false},      {"s", true, false},
        {"nul", true, false}, {"o", true, false}, {"missing", true, true}, {"missing", false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(root->getBool(c.name, c.fallback), c.expected) << c.name;
    EXPECT_TRUE(root->get("z")->asBool(true));  // an item's own bool falls back unless it is a bool
}

TEST(JsonReader, StringEscapesBecomeUtf8) {
    JsonDocument doc = parseUnterminated(
        R"(["\" \\ \/ \b \f \n \r \t", "\u00e9\u20ac", "\ud83d\ude00", "a\u0000b", "plain é"])");
    ASSERT_TRUE(doc.ok()) << doc.error();
    const JsonItem* root = doc.root();
    EXPECT_EQ(root->at(0)->asString(), "\" \\ / \b \f \n \r \t");
    EXPECT_EQ(root->at(1)->asString(), "\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(root->at(2)->asString(), "\xF0\x9F\x98\x80");
    EXPECT_EQ(root->at(3)->asString(), std::string("a\0b", 3));
    EXPECT_EQ(root->at(4)->asString(), "plain \xC3\xA9");
}

// Strings and runs of whitespace of every length up to a few 16-byte blocks, starting at
// every offset of a block, with an escape or a raw control character at each place:
// the scans that test a whole block at once must stop exactly where a byte-wise scan does.
TEST(JsonReader, StringsAndWhitespaceOfAnyLengthAndPlaceReadAsTheyAre) {
    const char* const spaces = " \t\r\n";
    for (std::size_t lead = 0; lead < 16; ++lead) {
        for (std::size_t length = 0; length < 40; ++length) {
            SCOPED_TRACE(testing::Message() << "lead " << lead << ", length " << length);
            std::string plain;
            for (std::size_t i = 0; i < length; ++i)
                plain += static_cast<char>('a' + (i * 5 + lead) % 26);
            std::string gap;
            for (std::size_t i = 0; i < length; ++i)
                gap += spaces[(i + lead) % 4];
            std::string text = std::string(lead, ' ') + "[" + gap + "\"" + plain + "\"" + gap + ",\"" +
                               plain + "\\n\"" + gap + "]";
            JsonDocument doc = parseUnterminated(text);
            ASSERT_TRUE(doc.ok()) << doc.error();
            ASSERT_EQ(doc.root()->size(), 2u);
            EXPECT_EQ(doc.root()->at(0)->asString(), plain);
            EXPECT_EQ(doc.root()->at(1)->asString(), plain + "\n");

            if (length == 0) continue;
            std::size_t at = (lead * 7) % length;
            std::string escaped = plain;
            escaped.replace(at, 1, "\\\"");
            std::string unescaped = plain;
            unescaped[at] = '"';
            doc = parseUnterminated(std::string(lead, ' ') + "\"" + escaped + "\"");
            ASSERT_TRUE(doc.ok()) << doc.error();
            EXPECT_EQ(doc.root()->asString(), unescaped);

            std::string control = plain;
            control[at] = '\x01';
            doc = parseUnterminated(std::string(lead, ' ') + "\"" + control + "\"");
            EXPECT_FALSE(doc.ok());
            EXPECT_EQ(doc.errorOffset(), lead + 1 + at);
        }
    }
}

TEST(JsonReader, NumbersFollowTheGrammarExactly) {
    JsonDocument doc = parseUnterminated("[0.1, -0, 1e-3, 12345678901234, 1.7976931348623157e308, 5E+2]");
    ASSERT_TRUE(doc.ok()) << doc.error();
    const JsonItem* root = doc.root();
    EXPECT_EQ(root->at(0)->asDouble(), 0.1);
    EXPECT_EQ(root->at(1)->asDouble(), 0.0);
    EXPECT_EQ(root->at(2)->asDouble(), 0.001);
    EXPECT_EQ(root->at(3)->asDouble(), 12345678901234.0);
    EXPECT_EQ(root->at(4)->asDouble(), 1.7976931348623157e308);
    EXPECT_EQ(root->at(5)->asDouble(), 500.0);
}

// Zeros with a large exponent made rapidjson's own conversion read outside its tables.
TEST(JsonReader, NumbersAtTheEdgesOfTheRangeReadAsTheNearestDouble) {
    const std::string zeros(400, '0');
    struct Case {
        std::string text;
        double value;
    };
    const Case cases[] = {
        {"0e104", 0.0},
        {"0E00104", 0.0},
        {"-0e-999", -0.0},
        {"0." + zeros, 0.0},
        {"0." + zeros + "e400", 0.0},
        {"1e-400", 0.0},
        {"-1e-400", -0.0},
        {"4.9406564584124654e-324", 4.9406564584124654e-324},
        {"0." + zeros + "1e400", 0.1},
        {"9007199254740993", 9007199254740992.0},  // 2^53 + 1 rounds to even
        {"2.2250738585072011e-308", 2.2250738585072011e-308},
        {"123456789012345678901234567890", 123456789012345678901234567890.0},
    };
    for (const Case& c : cases) {
        JsonDocument doc = JsonDocument::parse("[" + c.text + "]");
        ASSERT_TRUE(doc.ok()) << c.text << ": " << doc.error();
        double value = doc.root()->at(0)->asDouble(7);
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(std::signbit(value), std::signbit(c.value)) << c.text;
    }
    for (const std::string& text : {std::string("1e400"), std::string("-1e400"), "1" + zeros + "e9"}) {
        JsonDocument doc = JsonDocument::parse("[" + text + "]");
        EXPECT_FALSE(doc.ok()) << text;
        EXPECT_NE(doc.error().find("too big"), std::string::npos) << doc.error();
    }
}

// Short numbers take a quicker conversion than long ones: both must give the double the
// full conversion gives, the sign of a zero included.
TEST(JsonReader, ShortNumbersReadAsTheFullConversionReadsThem) {
    std::vector<std::string> texts = {"0",
                                      "-0",
                                      "0.0",
                                      "-0.0",
                                      "-0.000",
                                      "255",
                                      "-12.5",
                                      "0.29",
                                      "0.1",
                                      "1.005",
                                      "768.000001",
                                      "999999999999999",
                                      "0.000000000000001",
                                      "-123456789.012345",
                                      "1234567890123456",
                                      "0.1234567890123456"};
    // Fixed-point texts of 1 to 17 digits, the point anywhere.
    uint64_t seed = 12345;
    for (int i = 0; i < 2000; ++i) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        int digits = 1 + static_cast<int>((seed >> 33) % 17);
        std::string text = (seed >> 20) % 2 ? "-" : "";
        std::string body = std::to_string(seed >> 8).substr(0, static_cast<std::size_t>(digits));
        std::size_t point = (seed >> 40) % (body.size() + 1);
        if (point > 0 && point < body.size()) body.insert(point, ".");
        texts.push_back(text + body);
    }
    std::string array = "[";
    for (const std::string& text : texts)
        array += (array.size() > 1 ? "," : "") + text;
    JsonDocument doc = parseUnterminated(array + "]");
    ASSERT_TRUE(doc.ok()) << doc.error();
    ASSERT_EQ(doc.root()->size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        double expected = std::strtod(texts[i].c_str(), nullptr);
        if (texts[i].find('.') == std::string::npos) expected = expected == 0 ? 0.0 : expected;
        double value = doc.root()->at(i)->asDouble(7);
        EXPECT_EQ(value, expected) << texts[i];
        EXPECT_EQ(std::signbit(value), std::signbit(expected)) << texts[i];
    }
}

// Names and strings are kept inside the document's own text: they outlive the input and
// a move of the document, short texts too.
TEST(JsonReader, NamesAndStringsOutliveTheInputAndAMove) {
    for (const std::string& text :
         {std::string(R"({"a":"b"})"),
          std::string(R"({"name \u00e9": "x\ny", "long": ")") + std::string(300, 'z') + "\"}"}) {
        JsonDocument moved;
        {
            std::string input = text;
            JsonDocument first = JsonDocument::parse(std::move(input));
            input.assign(input.size(), '#');
            JsonDocument second = parseUnterminated(text);
            ASSERT_TRUE(first.ok() && second.ok()) << text;
            moved = std::move(text.size() < 20 ? first : second);
        }
        const JsonItem* first = moved.root()->firstChild();
        ASSERT_NE(first, nullptr);
        if (text.size() < 20) {
            EXPECT_EQ(first->name(), "a");
            EXPECT_EQ(first->asString(), "b");
        } else {
            EXPECT_EQ(first->name(), "name \xc3\xa9");
            EXPECT_EQ(first->asString(), "x\ny");
            EXPECT_EQ(moved.root()->getString("long"), std::string(300, 'z'));
        }
    }
}

TEST(JsonReader, ScalarRootsAndTrailingBytesAfterTheRootAreAccepted) {
    struct Case {
        const char* text;
        JsonType type;
    };
    const Case cases[] = {
        {"{\"a\": 1} trailing garbage {", JsonType::Object},
        {"[1] [2]", JsonType::Array},
        {"  \"s\"x", JsonType::String},
        {"42", JsonType::Number},
        {"null,", JsonType::Null},
        {"\xEF\xBB\xBF{}", JsonType::Object},  // byte order mark
    };
    for (const auto& c : cases) {
        JsonDocument doc = parseUnterminated(c.text);
        ASSERT_TRUE(doc.ok()) << c.text << ": " << doc.error();
        EXPECT_EQ(doc.root()->type(), c.type) << c.text;
    }
    EXPECT_EQ(parseUnterminated("[1] [2]").root()->size(), 1u);
}

TEST(JsonReader, MalformedInputFailsWithTextAndOffset) {
    struct Case {
        const char* text;
        std::size_t offset;
    };
    const Case cases[] =
        {
            {"", 0},           {"   ", 3},     {"{\"a\":}", 5},    {"{\"a\" 1}", 5},
            {"[1,]", 3},       {"{,}", 1},     {"tru", 3},         {"[1 2]", 3},
            {"\"abc", 4},      {"\"\\x\"", 1}, {"\"\\ud800\"", 1},  // a lone surrogate
            {"{\"a\":1,}", 7}, {"nul", 3},
        };
    for (const auto& c : cases) {
        JsonDocument doc = parseUnterminated(c.text);
        EXPECT_FALSE(doc.ok()) << c.text;
        EXPECT_EQ(doc.root(), nullptr) << c.text;
        EXPECT_FALSE(doc.error().empty()) << c.text;
        EXPECT_EQ(doc.errorOffset(), c.offset) << c.text << ": " << doc.error();
    }
}

TEST(JsonReader, EveryCutOfADocumentFailsWithoutReadingPastTheEnd) {
    const std::string text =
        R"({"name": "Layer \u00e9", "size": [768, 1663.5], "children": [{"tag": -1, "visible": true,)"
        R"( "opacity": 2.5e2, "anchor": null}, {"text": "a\"b\\c"}], "flag": false})";
    ASSERT_TRUE(parseUnterminated(text).ok());
    for (std::size_t cut = 0; cut < text.size(); ++cut) {
        JsonDocument doc = parseUnterminated(text.substr(0, cut));
        EXPECT_FALSE(doc.ok()) << "cut at " << cut;
        EXPECT_LE(doc.errorOffset(), cut) << "cut at " << cut;
    }
}

TEST(JsonReader, NestingIsBoundedSoHostileInputCannotExhaustTheStack) {
    ASSERT_TRUE(parseUnterminated(nestedArrays(JsonDocument::kMaxDepth)).ok());

    JsonDocument tooDeep = parseUnterminated(nestedArrays(JsonDocument::kMaxDepth + 1));
    EXPECT_FALSE(tooDeep.ok());
    EXPECT_NE(tooDeep.error().find("nested"), std::string::npos) << tooDeep.error();
    EXPECT_EQ(tooDeep.errorOffset(), static_cast<std::size_t>(JsonDocument::kMaxDepth));

    std::string objects;
    for (int i = 0; i < 100000; ++i)
        objects += "{\"a\":";
    JsonDocument hostile = parseUnterminated(objects);
    EXPECT_FALSE(hostile.ok());
    EXPECT_NE(hostile.error().find("nested"), std::string::npos) << hostile.error();
}

TEST(JsonReader, ConcurrentParsesKeepTheirOwnResultsAndErrors) {
    const std::string good = R"({"id": 0, "items": [1, 2, 3]})";
    const std::string bad = R"({"id": 0, "items": [1, 2, })";
    std::vector<std::thread> threads;
    std::vector<int> failures(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                bool wantGood = (i + t) % 2 == 0;
                JsonDocument doc = JsonDocument::parse(wantGood ? good : bad);
                bool right = wantGood ? (doc.ok() && doc.root()->get("items")->size() == 3)
                                      : (!doc.ok() && doc.errorOffset() == bad.size() - 1);
                if (!right) ++failures[static_cast<std::size_t>(t)];
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (int count : failures)
        EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace engine
