/*
 * Checks the label and text helpers of MUtils: counting up or down in a label, scaling a label to
 * a box, wrapping a line at a width, and small string and date conversions. The label tests create
 * a real label in the scene, because the results depend on measured text sizes and on frames going
 * by. Expected sizes are derived from the label's own measurements, so they do not depend on the
 * font's exact metrics.
 */
#include <gtest/gtest.h>

#include "engine/text/label.h"
#include "game/m_utils.h"
#include "game_scene_test_support.h"

namespace {

using gametest::GameSceneTest;

class LabelUtilsTest : public GameSceneTest {
  protected:
    // The scene holds the label, so the plain pointer stays good for the test. A fatal ASSERT
    // cannot be used in a function that returns a value, hence EXPECT.
    engine::Label* label(const std::string& text, float size = 20) {
        engine::Label* made = engine::Label::createWithTTF(text, "fonts/system.ttf", size);
        EXPECT_NE(made, nullptr);
        scene->addChild(made);
        return made;
    }
    // The texts the label shows frame by frame until the count stops.
    std::vector<std::string> countShown(engine::Label* shown) {
        // The text already in the label is the first entry, which catches the start value that is
        // written before any frame runs. Repeats in a row are dropped.
        std::vector<std::string> texts{shown->getString()};
        // Frames as short as the count's step, so that every number is seen.
        for (int frame = 0; frame < 120; ++frame) {
            harness.step(0.01f);
            if (texts.back() != shown->getString()) texts.push_back(shown->getString());
        }
        return texts;
    }
};

TEST_F(LabelUtilsTest, ACountHalvesWhatIsLeftAndStepsByOneNearTheEnd) {
    struct Case {
        int from, to;
        std::vector<std::string> shown;
    };
    // A step is half of what is left, rounded toward zero, but at least one. From 0 to 10: 10 / 2
    // = 5, then 5 / 2 = 2 gives 7, 3 / 2 = 1 gives 8, then 9 and 10. Counting down mirrors this:
    // 10, 5, 3, 2, 1, 0.
    const Case cases[] = {
        {0, 10, {"x0%", "x5%", "x7%", "x8%", "x9%", "x10%"}},
        {10, 0, {"x10%", "x5%", "x3%", "x2%", "x1%", "x0%"}},
        {4, 4, {"x4%"}},
        {0, 3, {"x0%", "x1%", "x2%", "x3%"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        engine::Label* shown = label("");
        MUtils::setLabelByAni(shown, c.from, c.to, "x", "%");
        EXPECT_EQ(countShown(shown), c.shown);
    }
}

TEST_F(LabelUtilsTest, ANewCountReplacesTheRunningOne) {
    engine::Label* shown = label("");
    MUtils::setLabelByAni(shown, 0, 100);
    harness.step();
    // If the first count went on running, it would write its own numbers over this one on the way
    // to 100.
    MUtils::setLabelByAni(shown, 7, 9);
    stepSeconds(1);
    EXPECT_EQ(shown->getString(), "9");
}

TEST_F(LabelUtilsTest, FittingMayGrowALabelAndTheLimitNeverDoes) {
    struct Case {
        const char* name;
        float startScale;
        float boxWidthFactor, boxHeightFactor;  // times the label's unscaled size
        bool fit;
        float expected;
    };
    // Fitting sets the scale to the smaller of the two box factors, whatever it was before: min(3,
    // 2) = 2. The limit also takes the current scale into that minimum: min(2, 1.5, 3) = 1.5,
    // while 0.4 stays as it is.
    const Case cases[] = {
        {"fit grows to the tighter side", 1, 3, 2, true, 2},
        {"fit shrinks to the tighter side", 1, 0.5f, 0.8f, true, 0.5f},
        {"limit keeps a label that fits", 1, 3, 2, false, 1},
        {"limit shrinks one that does not", 2, 1.5f, 3, false, 1.5f},
        {"limit keeps a small scale", 0.4f, 1, 1, false, 0.4f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Label* fitted = label("Hello");
        fitted->setScale(c.startScale);
        engine::Size size = fitted->getContentSize();
        // A label without width would give an empty box, which is ignored, and the cases would
        // prove nothing.
        ASSERT_GT(size.width, 0);
        MUtils::setLabelLimit(
            fitted, engine::Size(size.width * c.boxWidthFactor, size.height * c.boxHeightFactor), c.fit);
        EXPECT_NEAR(fitted->getScale(), c.expected, 1e-4f);
    }
    engine::Label* untouched = label("Hello");
    untouched->setScale(3);
    MUtils::setLabelLimit(untouched, engine::Size(0, 0), true);
    EXPECT_EQ(untouched->getScale(), 3) << "an empty box does nothing";
}

TEST_F(LabelUtilsTest, ATextWrapsOnlyWhenItsOneLineReachesTheWidth) {
    engine::Label* text = label("one two three four");
    // Measured before a line width is set, so this is the length of the text on one line.
    float natural = text->getContentSize().width;
    struct Case {
        float width;
        float scale;
        bool wraps;
    };
    // Reaching the width exactly is enough to wrap. At scale 2 the line is 2 times natural, which
    // passes 1.5 times natural. A width of 0 turns wrapping off.
    const Case cases[] = {
        {natural + 1, 1, false}, {natural, 1, true},
        {natural / 2, 1, true},  {natural * 1.5f, 2, true},  // the scaled line counts
        {0, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        text->setScale(c.scale);
        text->setMaxLineWidth(1);  // whatever was set before is cleared first
        MUtils::modifyText(text, c.width);
        EXPECT_EQ(text->getMaxLineWidth() > 0, c.wraps);
        if (c.wraps) {
            // The width is stored as given, not divided by the label's scale.
            EXPECT_EQ(text->getMaxLineWidth(), c.width);
        }
    }
    engine::Label* smaller = label("Title", 30);
    MUtils::modifyText(smaller, 1000, 4);
    EXPECT_EQ(smaller->getTTFConfig().fontSize, 26) << "English lowers the font by the delta";
}

TEST_F(LabelUtilsTest, KeysAndTextHelpers) {
    EXPECT_EQ(MUtils::getLastKey("P010:tips010"), "tips010");
    EXPECT_EQ(MUtils::getLastKey("a:b:c"), "c");
    EXPECT_EQ(MUtils::getLastKey("plain"), "plain");
    EXPECT_EQ(MUtils::getLastKey("end:"), "");
    EXPECT_EQ(MUtils::getStringWithSeparate({"a", "b", "c"}), "a|b|c");
    std::string word = "hello";
    EXPECT_EQ(MUtils::getFirstCharUpper(word), "Hello");
    EXPECT_EQ(MUtils::getFirstCharLower(word), "hello");
    std::string digits = "9x";
    EXPECT_EQ(MUtils::getFirstCharUpper(digits), "9x");
    EXPECT_EQ(MUtils::getSystemYMDHMS(), "2024-01-01 00:00:00");
    // The result is 10 seconds after 1704067200, which is midnight of that day in UTC, so the text
    // is read as UTC here. Text that cannot be parsed gives -1.
    EXPECT_EQ(MUtils::stringToDatetime("2024-01-01 00:00:10"), 1704067210);
    EXPECT_EQ(MUtils::stringToDatetime("not a date"), -1);
}

}  // namespace
