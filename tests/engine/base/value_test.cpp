/*
 * Checks a variant type that holds null, text, numbers, booleans, lists or maps. Getters convert
 * without changing the stored kind, while equality compares the kind as well as the content.
 * Copies are deep, so nested containers can be edited in one copy without touching the other. The
 * map type keeps its keys in insertion order, and that order counts when maps are compared.
 */
#include "engine/base/value.h"

#include <gtest/gtest.h>

#include <climits>

namespace engine {
namespace {

TEST(Value, TypedGettersConvertBetweenKinds) {
    struct Case {
        Value value;
        bool asBool;
        int asInt;
        double asDouble;
        std::string asString;
    };
    // Integer conversion reads the leading number and ignores the rest, and out-of-range results
    // stop at INT_MIN or INT_MAX. Text is true if it is the word "true" or starts with a non-zero
    // number: "0.5" is true although its integer is 0, and "yes" is false. Null, lists and maps
    // convert to zero, false and empty text.
    const Case cases[] = {
        {Value("12"), true, 12, 12, "12"},
        {Value("12abc"), true, 12, 12, "12abc"},
        {Value("  -7 apples"), true, -7, -7, "  -7 apples"},
        {Value("+3"), true, 3, 3, "+3"},
        {Value("1e3"), true, 1, 1000, "1e3"},  // atoi stops at the "e"
        {Value("0.5"), true, 0, 0.5, "0.5"},
        {Value("true"), true, 0, 0, "true"},
        {Value("false"), false, 0, 0, "false"},
        {Value("0"), false, 0, 0, "0"},
        {Value("yes"), false, 0, 0, "yes"},
        {Value(""), false, 0, 0, ""},
        {Value("99999999999"), true, INT_MAX, 99999999999.0, "99999999999"},
        {Value("-99999999999"), true, INT_MIN, -99999999999.0, "-99999999999"},
        {Value(true), true, 1, 1, "true"},
        {Value(false), false, 0, 0, "false"},
        {Value(0), false, 0, 0, "0"},
        {Value(-42), true, -42, -42, "-42"},
        {Value(2.9), true, 2, 2.9, "2.9"},
        {Value(-2.9), true, -2, -2.9, "-2.9"},
        {Value(1e20), true, INT_MAX, 1e20, "1e+20"},
        {Value(0.1f), true, 0, static_cast<double>(0.1f), "0.1"},
        {Value(), false, 0, 0, ""},
        {Value(ValueVector{Value(1)}), false, 0, 0, ""},
        {Value(ValueMap{{"a", Value(1)}}), false, 0, 0, ""},
    };
    for (const auto& c : cases) {
        // The type number is part of the trace because several cases share the same text, such as
        // "0" held as text and as an integer.
        SCOPED_TRACE(c.asString + " of type " + std::to_string(static_cast<int>(c.value.getType())));
        EXPECT_EQ(c.value.asBool(), c.asBool);
        EXPECT_EQ(c.value.asInt(), c.asInt);
        EXPECT_EQ(c.value.asDouble(), c.asDouble);
        EXPECT_EQ(c.value.asString(), c.asString);
    }
    // A float survives the round trip exactly, and text parsed as a double narrows to the same
    // float as the literal.
    EXPECT_EQ(Value(0.1f).asFloat(), 0.1f);
    EXPECT_EQ(Value("0.1").asFloat(), 0.1f);
}

TEST(Value, TextStaysTextAndKindsAreNotEqualAcrossTypes) {
    // The typed null pointer selects the text constructor, which must turn it into empty text
    // instead of reading through it.
    const char* none = nullptr;
    EXPECT_EQ(Value("x").getType(), Value::Type::String);  // not a pointer turned bool
    EXPECT_EQ(Value(none).asString(), "");
    // The explicit length keeps the zero byte inside the text. Treated as a C string it would end
    // after "a" with size 1.
    EXPECT_EQ(Value(std::string("a\0b", 3)).asString().size(), 3u);

    EXPECT_EQ(Value(1), Value(1));
    EXPECT_NE(Value(1), Value(1.0));
    EXPECT_NE(Value(1.0), Value(1.0f));
    EXPECT_NE(Value(1), Value("1"));
    // Both convert to the same empty text, zero and false, yet they stay unequal because their
    // kinds differ.
    EXPECT_NE(Value(), Value(""));
    EXPECT_EQ(Value(), Value::Null);
}

TEST(Value, CopiesAreDeepAndMovesLeaveNone) {
    ValueMap inner{{"list", Value(ValueVector{Value(1), Value("two")})}};
    Value original(ValueMap{{"inner", Value(inner)}, {"n", Value(3)}});

    Value copy = original;
    // The Ref getters give access to the stored containers themselves, so this push changes a list
    // two levels down. If the copy shared it, the original would also show three elements instead
    // of two.
    copy.mapRef().find("inner")->mapRef().find("list")->vectorRef().push_back(Value(true));
    copy.mapRef().set("n", Value(4));
    EXPECT_EQ(original.asMap().at("inner").asMap().at("list").asVector().size(), 2u);
    EXPECT_EQ(original.asMap().at("n").asInt(), 3);
    EXPECT_EQ(copy.asMap().at("inner").asMap().at("list").asVector().size(), 3u);
    EXPECT_NE(copy, original);

    Value moved = std::move(copy);
    EXPECT_TRUE(copy.isNull());  // NOLINT(bugprone-use-after-move): the moved-from state is defined
    EXPECT_EQ(moved.asMap().at("n").asInt(), 4);

    // The same object goes from integer to map to double, so assignment has to discard content of
    // one kind before taking on another.
    Value reassigned(5);
    reassigned = original;
    EXPECT_EQ(reassigned, original);
    reassigned = Value(2.5);
    EXPECT_EQ(reassigned.asDouble(), 2.5);
    EXPECT_TRUE(reassigned.asMap().empty());  // another kind gives an empty map
    EXPECT_TRUE(reassigned.asVector().empty());
}

TEST(ValueMap, KeepsInsertionOrderThroughReplaceAndErase) {
    ValueMap map;
    map.set("zeta", Value(1));
    map.set("alpha", Value(2));
    map["mid"] = Value(3);
    map.set("zeta", Value(10));  // replaced in place
    EXPECT_EQ(map.keys(), (std::vector<std::string>{"zeta", "alpha", "mid"}));
    EXPECT_EQ(map.at("zeta").asInt(), 10);

    // The result tells whether the key was there, so a second erase is harmless and returns false.
    EXPECT_TRUE(map.erase("zeta"));
    EXPECT_FALSE(map.erase("zeta"));
    EXPECT_EQ(map.keys(), (std::vector<std::string>{"alpha", "mid"}));
    // With the first entry gone, "mid" moves from position 2 to 1. An index of positions that was
    // not updated would miss it or find the wrong entry.
    EXPECT_EQ(map.at("mid").asInt(), 3);  // positions after the erased one still resolve
    map.set("new", Value(4));
    EXPECT_EQ(map.at("new").asInt(), 4);
    EXPECT_EQ(map.size(), 3u);

    EXPECT_EQ(map.find("absent"), nullptr);
    // Reading an absent key gives a null value and leaves the map unchanged, as the contains check
    // after it shows.
    EXPECT_TRUE(map.at("absent").isNull());
    EXPECT_FALSE(map.contains("absent"));
    EXPECT_TRUE(map["absent"].isNull());  // the index operator inserts
    EXPECT_TRUE(map.contains("absent"));
    EXPECT_EQ(map.keys().back(), "absent");

    // Same keys and values in another order, and still not equal.
    ValueMap reordered{{"mid", Value(3)}, {"alpha", Value(2)}};
    ValueMap ordered{{"alpha", Value(2)}, {"mid", Value(3)}};
    EXPECT_NE(reordered, ordered);
}

}  // namespace
}  // namespace engine
