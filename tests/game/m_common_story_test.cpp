/*
 * Plays dialogue stories from a fixture layout on stepped time and checks who stands where, which
 * bubble shows and when the story closes. An entry is one comma-separated string: character node,
 * bubble node, text and voice key. Times count from show(): the first entry plays at 0.5 s and
 * taps count from 2.5 s, so the tests step to just before and just after such limits. Taps,
 * autoplay and voice ends all move the same current index, and a close is seen as "closed" in the
 * journal.
 */
#include "game/m_common_story.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/director.h"
#include "engine/text/label.h"
#include "shell/common.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_button.h"
#include "toolkit/nodes/zx_layer.h"
#include "widgets_test_support.h"

namespace {

const char* const kLayout = "fixtures/game/story_2x.json";
const engine::Vec2 kTapPoint(384, 300);
// "Common:longSFX" lasts 3 s; the P001 keys below have no row in the sound table.
const char* const kGirl = "npcGirl,bubbleGirl,msg:hello,P001:none1";
const char* const kBoy = "npcBoy,bubbleBoy,msg:hi,P001:none2";
const char* const kFriend = "npcFriend,bubbleGirl,msg:me too,P001:none3";

// A test calls open() before node(), textOf() or a tap, since open() loads the layout they read
// and shows the story.
class MCommonStoryTest : public widgets_test::WidgetsTest {
  protected:
    // The story as the scene base opens it: skip-one on, autoplay off unless asked, the
    // skip button, shown at once (t = 0; the first entry plays at 0.5 s).
    MCommonStory* open(const std::vector<std::string>& entries, bool autoPlay = false) {
        layout = ZXLayerJson::create(kLayout);
        EXPECT_NE(layout, nullptr);
        MCommonStory* story = MCommonStory::create(layout, true);
        story->setTextVec(entries);
        story->setKeyEscapeClose(false);
        story->setOnClickToSkipOne(true);
        story->setAutoPlay(autoPlay);
        story->setSkipVisible(true);
        story->setOnDialogClose([this](QVModalDialog*) { note("closed"); });
        scene->addChild(story, 1000);
        story->show(2);
        return story;
    }
    engine::Node* node(const std::string& name) { return layout->getSubNode(name); }
    // A "text" child that is absent or no label gives "(no label)", so the comparison fails with a
    // readable value; the bubble itself must be in the layout.
    std::string textOf(const std::string& bubble) {
        auto* label = dynamic_cast<engine::Label*>(node(bubble)->getChildByName("text"));
        return label ? label->getString() : "(no label)";
    }
    // Time since show, in seconds, stepped up to `seconds`.
    void stepTo(float seconds) {
        // Only the difference from the last stop is stepped, so the times given within a test must
        // rise, and time stepped by other means would not be counted in elapsed.
        stepSeconds(seconds - elapsed);
        elapsed = seconds;
    }

    ZXLayerJson* layout = nullptr;
    float elapsed = 0;
};

TEST_F(MCommonStoryTest, TapsAreLockedOutForTwoSecondsAfterTheShownStepThenStepOneEntryPerSecond) {
    MCommonStory* story = open({kGirl, kBoy});

    stepTo(0.6f);
    EXPECT_TRUE(node("npcGirl")->isVisible());
    EXPECT_EQ(textOf("bubbleGirl"), "msg:hello");
    EXPECT_FALSE(node("npcBoy")->isVisible());

    // The lock-out ends at 0.5 + 2 = 2.5 s, so the tap at 2.4 s is refused and the one at 2.6 s is
    // taken.
    stepTo(2.4f);
    harness.tap(kTapPoint);
    EXPECT_EQ(story->getCurrentIndex(), 0) << "a tap within the lock-out";

    stepTo(2.6f);
    EXPECT_TRUE(story->isStepAllowed());
    harness.tap(kTapPoint);
    EXPECT_EQ(story->getCurrentIndex(), 1);
    stepTo(3.0f);
    harness.tap(kTapPoint);
    EXPECT_EQ(story->getCurrentIndex(), 1) << "a second tap within 1000 ms";
    EXPECT_TRUE(node("npcBoy")->isVisible());
    EXPECT_FALSE(node("npcGirl")->isVisible()) << "the first character went back";
    EXPECT_TRUE(journal.empty());

    // 1.1 s after the tap taken at 2.6 s, so the 1000 ms gap no longer holds this one back.
    stepTo(3.7f);
    harness.tap(kTapPoint);
    EXPECT_EQ(journal, std::vector<std::string>({"closed"})) << "a tap past the last entry closes";
    // The story may be freed once it leaves its parent, so it is watched through a weak reference;
    // both gone and merely detached count as removed.
    engine::WeakRef<MCommonStory> alive(story);
    stepTo(4.6f);
    EXPECT_TRUE(!alive || !alive->getParent()) << "the story removes itself";
}

TEST_F(MCommonStoryTest, TheSkipButtonWaitsTwoSecondsThenSlidesInAndEndsTheStoryOnce) {
    MCommonStory* story = open({"npcGirl,bubbleGirl,msg:hello,Common:longSFX", kBoy});
    ZXButton* skip = story->getSkipButton();
    ASSERT_NE(skip, nullptr);
    EXPECT_EQ(skip->getName(), "skip");
    engine::Vec2 place = skip->getSavedPosition();
    engine::Size window = engine::Director::getInstance()->getWinSize();
    engine::Size size = skip->getContentSize();
    // The saved position is the button's resting place; adding half the size gives its right and
    // top edges, each 10 points in from the window's.
    EXPECT_FLOAT_EQ(place.x + size.width / 2, window.width - 10);
    EXPECT_FLOAT_EQ(place.y + size.height / 2, window.height - 10);

    stepTo(1.9f);
    EXPECT_FALSE(skip->isVisible());
    stepTo(2.1f);
    EXPECT_TRUE(skip->isVisible());
    EXPECT_GT(skip->getPositionX(), place.x) << "still sliding in";
    stepTo(2.3f);
    EXPECT_NEAR(skip->getPositionX(), place.x, 0.01f);
    EXPECT_TRUE(skip->isEnabled());

    // The button is already in place and enabled, but the lock-out runs until 2.5 s and covers it
    // as well.
    stepTo(2.4f);
    tapOn(skip);
    EXPECT_TRUE(journal.empty()) << "the skip button within the lock-out";
    EXPECT_TRUE(Common::sound.isPlaying("Common:longSFX"));

    // The voice would run from 0.5 s to 3.5 s, so its silence at 2.7 s comes from the skip and not
    // from its own end.
    stepTo(2.7f);
    tapOn(skip);
    EXPECT_EQ(journal, std::vector<std::string>({"closed"}));
    EXPECT_FALSE(Common::sound.isPlaying("Common:longSFX")) << "skipping stops the voice";
    EXPECT_TRUE(story->getPlayedVoices().empty());
    stepTo(3.0f);
    harness.tap(kTapPoint);
    tapOn(skip);
    EXPECT_EQ(journal.size(), 1u);
}

TEST_F(MCommonStoryTest, CharactersEnterFromTheirSideAndShareTheFirstSpotOfThatSide) {
    MCommonStory* story = open({kGirl, kBoy, kFriend});
    stepTo(0.6f);
    const float width = 768;
    struct Case {
        const char* name;
        const char* side;
        engine::Vec2 start;
    };
    // Each start is the layout's place moved out by one width of 768: left characters go from x
    // 200 to -568, right ones from 600 to 1368.
    const Case cases[] = {
        {"npcGirl", "L", engine::Vec2(200 - width, 500)},
        {"npcFriend", "L", engine::Vec2(150 - width, 520)},
        {"npcBoy", "R", engine::Vec2(600 + width, 480)},
    };
    for (const Case& c : cases) {
        ZXBase* base = ZXBase::convertToZXBase(node(c.name));
        EXPECT_EQ(base->getUserString(), c.side) << c.name;
        EXPECT_EQ(base->getSavedPosition(), c.start) << c.name;
    }
    // The girl's entry comes before the friend's, so the left spot is her (200, 500) and not his
    // (150, 520); an unknown side gives the zero point.
    EXPECT_EQ(story->getNPCPosition("L"), engine::Vec2(200, 500));
    EXPECT_EQ(story->getNPCPosition("R"), engine::Vec2(600, 480));
    EXPECT_EQ(story->getNPCPosition("X"), engine::Vec2());
    EXPECT_FALSE(node("decor")->isVisible()) << "other children start hidden";

    stepTo(0.8f);
    EXPECT_EQ(node("npcGirl")->getPosition(), engine::Vec2(200, 500));
    // Calling the steps directly passes over the boy's entry and avoids waiting for the tap
    // lock-out.
    story->stopText(0);
    story->playText(2);
    stepTo(1.1f);
    EXPECT_EQ(node("npcFriend")->getPosition(), engine::Vec2(200, 500))
        << "the friend stands where the girl stood";
}

TEST_F(MCommonStoryTest, AutoplayMovesOnFiveSecondsAfterAnUnknownVoiceAndWaitsAtAShortEntry) {
    // A character the layout lacks, then an entry of two fields, then a normal one.
    MCommonStory* story = open({"npcGhost,bubbleGirl,msg:boo,P001:none1", "npcBoy,bubbleBoy", kBoy}, true);

    stepTo(0.6f);
    EXPECT_TRUE(node("bubbleGirl")->isVisible()) << "the bubble plays without its character";
    EXPECT_EQ(textOf("bubbleGirl"), "msg:boo");
    // The unknown voice has no length to wait for, so the move comes 5 s after the entry played:
    // 0.5 + 5 = 5.5 s, between the two checks.
    stepTo(5.4f);
    EXPECT_EQ(story->getCurrentIndex(), 0);
    stepTo(5.6f);
    EXPECT_EQ(story->getCurrentIndex(), 1);
    EXPECT_FALSE(node("bubbleBoy")->isVisible()) << "a short entry shows nothing";

    // More than 9 s on entry 1, well over the 5 s that moved the story before; a tap can still
    // lead on.
    stepTo(15);
    EXPECT_EQ(story->getCurrentIndex(), 1) << "and stops autoplay";
    harness.tap(kTapPoint);
    EXPECT_EQ(story->getCurrentIndex(), 2);
    stepTo(15.3f);
    EXPECT_TRUE(node("npcBoy")->isVisible());
    EXPECT_TRUE(journal.empty());
}

TEST_F(MCommonStoryTest, AutoplayMovesOnWhenAPlayedVoiceEnds) {
    // "Common:longSFX" lasts 3 s from the shown step at 0.5 s.
    MCommonStory* story = open({"npcGirl,bubbleGirl,msg:hello,Common:longSFX", kBoy}, true);
    // The voice ends at 0.5 + 3 = 3.5 s; the 5 s wait for an unknown voice would leave the index
    // at 0 until 5.5 s.
    stepTo(3.3f);
    EXPECT_EQ(story->getCurrentIndex(), 0);
    stepTo(3.8f);
    EXPECT_EQ(story->getCurrentIndex(), 1);
    stepTo(4.2f);
    EXPECT_FALSE(node("bubbleGirl")->isVisible());
    EXPECT_TRUE(node("bubbleBoy")->isVisible());
}

TEST_F(MCommonStoryTest, AVoiceEndOfAnEntryAlreadyLeftDoesNotMoveTheStory) {
    MCommonStory* story = open({kGirl, kBoy, kFriend}, true);
    stepTo(2.6f);
    harness.tap(kTapPoint);
    ASSERT_EQ(story->getCurrentIndex(), 1);

    // Entry 0 has been left by the tap, so its late end is ignored; the end of entry 1, the
    // current one, moves the story to 2.
    story->voiceEnded(0);
    EXPECT_EQ(story->getCurrentIndex(), 1);
    story->voiceEnded(1);
    EXPECT_EQ(story->getCurrentIndex(), 2);
}

TEST_F(MCommonStoryTest, AStoryWithoutEntriesClosesAsSoonAsItIsShown) {
    open({});
    // With no first entry to play, the step at 0.5 s closes the story without a tap.
    stepTo(0.6f);
    EXPECT_EQ(journal, std::vector<std::string>({"closed"}));
}

// A closing dialog keeps the touches until it hides at 0.6 s; then nothing of the story is
// left to swallow them and the scene below hears the next tap.
TEST_F(MCommonStoryTest, ASkippedStoryGivesTheTouchesBackWhenItHides) {
    // A full-window layer at z-order 0 lies under the story at 1000, so it notes a tap only when
    // the story lets it through.
    ZXLayer* below = ZXLayer::create();
    below->setContentSize(engine::Director::getInstance()->getWinSize());
    below->setClickAble(true);
    below->setOnClick([this](engine::Node*, ZXTouchEvent*) { note("below"); });
    scene->addChild(below, 0);
    MCommonStory* story = open({kGirl, kBoy});
    stepTo(2.7f);
    tapOn(story->getSkipButton());
    ASSERT_EQ(journal, std::vector<std::string>({"closed"}));

    // The skip came at 2.7 s and hiding follows at 3.3 s, so 3.2 s is still covered and 3.35 s is
    // free.
    stepTo(3.2f);
    harness.tap(kTapPoint);
    EXPECT_EQ(journal.size(), 1u) << "0.5 s after the skip the closing story still takes the tap";
    stepTo(3.35f);
    harness.tap(kTapPoint);
    EXPECT_EQ(journal, std::vector<std::string>({"closed", "below"})) << "hidden at 0.6 s";
}

}  // namespace
