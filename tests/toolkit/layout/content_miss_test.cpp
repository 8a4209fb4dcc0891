// Layout look-ups that miss say so on the content-miss tag; probes and hits stay quiet.
#include <gtest/gtest.h>

#include "engine/testing/content_check.h"
#include "tests/toolkit/layout/layout_test_support.h"
#include "toolkit/layout/zx_layer_json_2x.h"

namespace {

using layout_test::document2x;
using LayoutContentMiss = layout_test::LayoutTest;
using engine::testing::contentMisses;

// The action tag 7 ties this node to the track in the animation below, and the range "open" spans
// all of that track's frames, 0 to 30.
const char* const kNode = R"({"ctype": "SpriteObjectData", "Name": "a", "ActionTag": 7})";
const char* const kAnimation =
    R"({"Duration": 30, "Speed": 1.0, "Timelines": [{"ActionTag": 7, "Property": "Alpha",
        "Frames": [{"FrameIndex": 0, "Value": 0}, {"FrameIndex": 30, "Value": 255}]}]})";
const char* const kRanges = R"([{"Name": "open", "StartIndex": 0, "EndIndex": 30}])";

TEST_F(LayoutContentMiss, ANodeNameNotInTheLayoutIsOneMissNamingTheLayout) {
    ZXLayerJson* layout = load(document2x(kNode), "panel.json");
    ASSERT_NE(layout, nullptr);
    // Whatever loading logged is dropped, so the counts below come from the look-ups alone.
    engine::testing::clearCapturedLog();

    EXPECT_NE(layout->getSubNode("a"), nullptr);
    // hasSubNode() asks whether a node is there, so its "no" is an answer and not a miss.
    EXPECT_FALSE(layout->hasSubNode("b"));
    EXPECT_TRUE(contentMisses().empty()) << "a hit and a probe log nothing";

    EXPECT_EQ(layout->getSubSprite("b"), nullptr);
    // Checked as an assertion because the next line indexes the list.
    ASSERT_EQ(contentMisses().size(), 1u);
    EXPECT_EQ(contentMisses()[0], "node \"b\" not in " + layout->getJsonFileName());
}

TEST_F(LayoutContentMiss, PlayingAnAnimationTheTimelineLacksIsOneMissEachTime) {
    auto* animated =
        dynamic_cast<ZXLayerJson2x*>(load(document2x(kNode, kAnimation, kRanges), "animated.json"));
    auto* still = dynamic_cast<ZXLayerJson2x*>(load(document2x(kNode), "still.json"));
    ASSERT_NE(animated, nullptr);
    ASSERT_NE(still, nullptr);
    engine::testing::clearCapturedLog();

    animated->playAnimation("open", true, false, nullptr, nullptr);
    animated->playAllAnimation(true, false, nullptr, nullptr);
    // An unknown range has a duration of 0, and asking for it logs nothing, unlike playing it.
    EXPECT_EQ(animated->getAnimationDuration("close"), 0);
    EXPECT_TRUE(contentMisses().empty()) << "plays of known ranges and duration probes log nothing";

    // The same name is missed twice on purpose: misses are not merged. The layout without any
    // animation section reports a miss as well, under its own file name.
    animated->playAnimation("close", true, false, nullptr, nullptr);
    animated->playAnimationOnly("close", true, false, nullptr, nullptr);
    still->playAnimation("open", true, false, nullptr, nullptr);
    const std::vector<std::string> expected = {
        "animation \"close\" not in " + animated->getJsonFileName(),
        "animation \"close\" not in " + animated->getJsonFileName(),
        "animation \"open\" not in " + still->getJsonFileName(),
    };
    // Comparing whole lists also fixes the order and rules out extra entries.
    EXPECT_EQ(contentMisses(), expected);
}

}  // namespace
