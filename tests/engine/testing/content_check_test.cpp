/*
 * Tests the check that turns content misses logged during a test into one failure at its end. The
 * misses are read back from the captured log, and whether they count is decided by a switch for
 * the running test or, without one, by a default for the program. Log, switch and default are
 * shared by the tests of this program, so the tests clear the log after causing misses on purpose.
 * Failures that are expected from the check are intercepted, so they do not fail the test that
 * provokes them.
 */
#include "engine/testing/content_check.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>

#include "engine/base/content_miss.h"
#include "engine/model3d/model_data.h"
#include "engine/particles/particle_definition.h"
#include "engine/platform/file_utils.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/director.h"
#include "engine/testing/harness.h"
#include "engine/testing/log_capture.h"
#include "engine/text/bitmap_font.h"
#include "engine/text/font_face.h"
#include "engine/tilemap/tmx_map_info.h"

namespace {

using engine::ContentMiss;
using engine::testing::allowContentMisses;
using engine::testing::checkContentMissesAtTestEnd;
using engine::testing::contentMisses;
using engine::testing::failOnContentMisses;
using engine::testing::setContentMissesFailByDefault;

// ProgramDefault means that the test calls neither switch function and leaves the decision to the
// default.
enum class Rule { ProgramDefault, Fail, Allow };

// Runs the end-of-test check and returns how many failures it reported.
int failuresOfTheCheck() {
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        // The reporter takes the failures of this thread until the block ends; after that,
        // failures reach the running test again.
        checkContentMissesAtTestEnd();
    }
    return results.size();
}

TEST(ContentCheck, AMissFailsATestUnderTheRuleUnlessTheTestAllowsIt) {
    // The rule of a test overrides the program's default in both directions: Fail over an off
    // default, Allow over an on one. Without a miss even Fail reports nothing.
    struct Case {
        const char* name;
        bool programDefault;
        Rule rule;
        bool miss;
        bool fails;
    };
    const Case cases[] = {
        {"existing suites: off unless a test opts in", false, Rule::ProgramDefault, true, false},
        {"a test that opts in", false, Rule::Fail, true, true},
        {"opted in without a miss", false, Rule::Fail, false, false},
        {"scene tests: on by default", true, Rule::ProgramDefault, true, true},
        {"a scene test that checks a miss on purpose", true, Rule::Allow, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A miss left from the case before would be counted again. The switch needs no such reset
        // here, because the check does that itself.
        engine::testing::clearCapturedLog();
        setContentMissesFailByDefault(c.programDefault);
        if (c.rule == Rule::Fail) failOnContentMisses();
        if (c.rule == Rule::Allow) allowContentMisses();
        if (c.miss) engine::logContentMiss(ContentMiss::Node, "title", "game/json/welcome.json");

        EXPECT_EQ(failuresOfTheCheck(), c.fails ? 1 : 0);
    }
    // The last cases turned the default on, and the next test relies on it being off once its own
    // switch is reset.
    setContentMissesFailByDefault(false);
    engine::testing::clearCapturedLog();
}

TEST(ContentCheck, TheFailureListsEveryMissAndTheSwitchLastsOneTest) {
    failOnContentMisses();
    engine::logContentMiss(ContentMiss::Sound, "Common:nope");
    engine::logContentMiss(ContentMiss::Message, "msg:nope");
    // The macro accepts exactly one non-fatal failure containing this text, so both misses must
    // share one message, in the order they were logged.
    EXPECT_NONFATAL_FAILURE(checkContentMissesAtTestEnd(),
                            "sound key \"Common:nope\" not in the sound table\n"
                            "  message key \"msg:nope\" not in the message table");

    // The check resets the switch: the next test of this program is off again.
    EXPECT_EQ(failuresOfTheCheck(), 0);
    engine::testing::clearCapturedLog();
}

TEST(ContentCheck, AFileNotFoundIsOneMissButAskingWhetherItExistsIsNone) {
    auto& files = engine::FileUtils::getInstance();
    // Asking is a way to probe for an optional file, so it must answer false without logging; the
    // read below returns empty data and does log.
    EXPECT_FALSE(files.isFileExist("no/such/picture.png"));
    EXPECT_TRUE(contentMisses().empty());

    EXPECT_TRUE(files.getDataFromFile("no/such/picture.png").empty());
    EXPECT_EQ(contentMisses(), std::vector<std::string>{"file \"no/such/picture.png\" not in the content"});
    engine::testing::clearCapturedLog();
}

TEST(ContentCheck, EveryReaderThatCannotFindItsFileLogsOneMiss) {
    // The readers go through engine services such as the director's texture cache, so the harness
    // has to live for the whole loop.
    engine::testing::Harness harness;
    struct Case {
        const char* reader;
        std::function<void()> read;
    };
    const Case cases[] = {
        {"texture cache",
         [] { engine::Director::getInstance()->getTextureCache()->addImage("no/such.png"); }},
        {"sprite frames",
         [] { engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("no/such.plist"); }},
        {"particle list", [] { engine::ParticleDefinition::load("no/such.plist"); }},
        {"bitmap font", [] { engine::BitmapFont::load("no/such.fnt"); }},
        {"font", [] { engine::FontFile::open("no/such.ttf"); }},
        {"model", [] { engine::ModelData::load("no/such.gltf"); }},
        {"tile map", [] { engine::TMXMapInfo::load("no/such.tmx"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reader);
        engine::testing::clearCapturedLog();
        c.read();
        std::vector<std::string> misses = contentMisses();
        // Exactly one means that the file layer and the reader on top of it do not both report the
        // same file. The assertion also guards misses[0] below.
        ASSERT_EQ(misses.size(), 1u);
        // The paths differ only in their extension, so this common part identifies the file for
        // every case.
        EXPECT_NE(misses[0].find("no/such."), std::string::npos) << misses[0];
    }
    engine::testing::clearCapturedLog();
}

}  // namespace
