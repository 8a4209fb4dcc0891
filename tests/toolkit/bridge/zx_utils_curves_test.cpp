/*
 * Checks how a curve file turns into point entries, sampled points and actions that move a node.
 * The fixture writes one small plist before each test, and the three tests read it through three
 * ZXUtils readers, so their expected numbers come from the same text. The last test also runs the
 * actions on a node in the running scene and steps the frames by hand.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "bridge_test_support.h"
#include "engine/actions/sequence.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace {

using bridge_test::BridgeTest;

class CurveFileTest : public BridgeTest {
  protected:
    void SetUp() override {
        BridgeTest::SetUp();
        file = harness.writableFolder() + "curves.plist";
        // Each string is point|control1|control2: control1 shapes the segment arriving at the
        // point, control2 the one leaving it. The segment from point 0 to point 1 thus has the x
        // values 0, 10, 20 and 30.
        std::ofstream(file) << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>points</key><array>
    <string>{0,0}|{0,0}|{10,0}</string>
    <string>{30,0}|{20,0}|{30,0}</string>
    <string>{30,30}|{30,20}|{30,40}</string>
  </array>
  <key>curves</key><array>
    <string>0,1,2</string>
    <string>1,9</string>
  </array>
</dict></plist>)";
    }

    // Runs the actions in order on a node and returns it.
    engine::Node* follow(const engine::RefVector<engine::FiniteTimeAction>& actions) {
        std::vector<engine::FiniteTimeAction*> list(actions.begin(), actions.end());
        engine::Node* node = engine::Node::create();
        harness.director()->getRunningScene()->addChild(node);
        node->runAction(engine::Sequence::create(list));
        return node;
    }

    std::string file;
};

TEST_F(CurveFileTest, EntriesAreReadByTheirIndicesAndMissingPointsSkipped) {
    auto curves = ZXUtils::preReadBezierPlist(file);
    ASSERT_EQ(curves.size(), 2u);
    ASSERT_EQ(curves[0].size(), 3u);
    EXPECT_EQ(curves[0][1].point, engine::Vec2(30, 0));
    EXPECT_EQ(curves[0][1].control1, engine::Vec2(20, 0));
    EXPECT_EQ(curves[0][2].control2, engine::Vec2(30, 40));
    // The curve "1,9" keeps its entry for point 1 and loses only the missing one.
    ASSERT_EQ(curves[1].size(), 1u);
    EXPECT_TRUE(harness.logContains("no point 9"));
    EXPECT_TRUE(ZXUtils::preReadBezierPlist(harness.writableFolder() + "missing.plist").empty());
}

TEST_F(CurveFileTest, PointsFollowEachSegmentAndEndOnTheLastEntry) {
    auto curves = ZXUtils::readBezierPonitsFromPlist(file, 5, 10);
    ASSERT_EQ(curves.size(), 2u);
    // The first segment is a straight line 30 long with its control points at the thirds:
    // estimated 27, so 5 points 6 apart in x.
    ASSERT_GE(curves[0].size(), 6u);
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR(curves[0][static_cast<std::size_t>(k)].x, 6.f * k, 1e-4f) << k;
    // Sampling stops short of a segment's end, so the exact last point has to be added separately.
    EXPECT_EQ(curves[0].back(), engine::Vec2(30, 30));
    EXPECT_TRUE(curves[1].empty()) << "one entry makes no segment";
}

TEST_F(CurveFileTest, ActionsPlaceTheNodeAndMoveItAlongTheCurve) {
    auto open = ZXUtils::readBezierActionPlist(file, 0.5f, false);
    ASSERT_EQ(open.size(), 2u);
    // Three entries give one placement and two moves; a single entry gives just the placement.
    EXPECT_EQ(open[0].size(), 3u);
    EXPECT_EQ(open[1].size(), 1u);
    engine::Node* node = follow(open[0]);
    harness.stepFrames(15);  // a quarter second into the first move
    // Halfway through the move the curve parameter is 1/2, and evenly spaced control points make
    // that the middle of 0 to 30.
    EXPECT_NEAR(node->getPositionX(), 15, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 0, 1e-4f);
    harness.stepFrames(60);
    EXPECT_EQ(node->getPosition(), engine::Vec2(30, 30));

    auto closed = ZXUtils::readBezierActionPlist(file, 0.5f, true);
    engine::Node* looping = follow(closed[0]);
    harness.stepFrames(80);
    EXPECT_EQ(looping->getPosition(), engine::Vec2(0, 0)) << "the last move goes back to point 0";
}

}  // namespace
