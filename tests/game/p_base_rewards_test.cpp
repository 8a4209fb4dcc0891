// Stars and the gift bar of a scene, and the reward dialog from its shuffle to the payment.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/platform/settings_store.h"
#include "game/m_utils.h"
#include "p_base_services_fixture.h"
#include "toolkit/bridge/host_actions.h"
#include "toolkit/nodes/zx_layer.h"
#include "toolkit/skeleton/zx_skeleton_animation.h"

namespace {

using gametest::ServiceScene;

// The fixture gives each test the same random seed and no saved stars. Most tests then follow the
// dialog's own order: openReady waits for the end of the shuffle, clickNode picks a box, and after
// three seconds its touch layer pays. Payments are read as differences in the saved candy counts,
// since those last longer than a scene.
class PBaseRewardsTest : public gametest::ServiceSceneTest {
  protected:
    PBaseRewardsTest() {
        // A fixed seed makes the numbers of drand48 and its relatives the same in every run.
        srand48(102);
        setSavedStars(0);
    }
    static void setSavedStars(int stars) {
        engine::SettingsStore::getInstance().setIntegerForKey("stars", stars);
        // The count is also held in a static that outlives the scenes. Setting it to -1 makes the
        // next getStar take the stored number instead of the one from an earlier case.
        MUtils::s_stars = -1;
    }
    // Opens the dialog and runs it until its boxes can be picked.
    QVModalDialog* openReady(ServiceScene* game, bool fromFinish = false, bool fromMap = false) {
        QVModalDialog* dialog = game->showRewardDialog(fromFinish, fromMap);
        EXPECT_NE(dialog, nullptr);
        // The dialog opens, closes its boxes and shuffles them first, and a pick before
        // isRewardReady is ignored.
        EXPECT_TRUE(harness.stepUntil([&] { return game->isRewardReady(); }, 900));
        return dialog;
    }
    // Adds up all three kinds, so a test can check a payment without knowing which kind its box
    // holds.
    static int candies() {
        return MUtils::getUnlockItemNum(1) + MUtils::getUnlockItemNum(2) + MUtils::getUnlockItemNum(3);
    }
    static void clickNode(engine::Node* node) {
        auto* base = dynamic_cast<ZXBase*>(node);
        ASSERT_TRUE(base && base->getOnClick());
        // The handler is called directly, without a touch on the screen, so even a hidden node can
        // be clicked. This lets the tests check that the handlers themselves refuse a click that
        // comes too early.
        base->getOnClick()(node, nullptr);
    }
    static engine::Node* touchLayer(engine::Node* box) { return box->getChildByName(PBase::kTouchLayerName); }
};

TEST_F(PBaseRewardsTest, StarsStopAtFivePerSceneAndTheGiftFillsInFiveWholeOrTenHalfSteps) {
    struct Case {
        const char* name;
        int savedStars;
        std::vector<std::pair<int, bool>> calls;  // count, half
        int starsCollected;
        int savedAfter;
        int giftPercent;
    };
    // A whole step adds 20 percent to the gift bar and a half step 10, so three half steps give 30
    // percent but just one star. The limits are separate: with 8 saved, three steps collect 3
    // stars and fill 60 percent, but the saved count ends at 10. The limit of five is checked
    // before adding, so counts of 3 go 0, 3, 6 and the third call adds nothing.
    const Case cases[] = {
        {"six whole steps",
         0,
         {{1, false}, {1, false}, {1, false}, {1, false}, {1, false}, {1, false}},
         5,
         5,
         100},
        {"half steps award every second call", 0, std::vector<std::pair<int, bool>>(3, {1, true}), 1, 1, 30},
        {"ten half steps", 0, std::vector<std::pair<int, bool>>(11, {1, true}), 5, 5, 100},
        {"a scene's stars stop at five below ten saved", 2, std::vector<std::pair<int, bool>>(7, {1, false}),
         5, 7, 100},
        {"the saved count stops at ten", 8, {{1, false}, {1, false}, {1, false}}, 3, 10, 60},
        {"a big count passes five once", 0, {{3, false}, {3, false}, {3, false}}, 6, 6, 100},
        {"a count of 0 adds nothing", 0, {{0, false}, {0, true}}, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setSavedStars(c.savedStars);
        ServiceScene* game = addScene(GameNumberHair);
        for (const auto& [count, half] : c.calls)
            game->collectStarsAndGifts(count, half);
        EXPECT_EQ(game->getStarsCollected(), c.starsCollected);
        EXPECT_EQ(static_cast<int>(MUtils::getStar()), c.savedAfter);
        // The star bar follows the saved count and not this scene's stars: 7 saved stars show 70
        // percent even when only 5 were collected here.
        EXPECT_EQ(game->getPublicUI()->getStarPercent(), c.savedAfter * 10);
        EXPECT_EQ(game->getPublicUI()->getGiftPercent(), c.giftPercent);
        // The scene goes before the next case, which needs one whose stars and gift bar start at
        // zero.
        game->removeFromParent();
    }
}

TEST_F(PBaseRewardsTest, TheDialogEmptiesTheGiftBarAndStopsCollecting) {
    ServiceScene* game = addScene(GameNumberHair);
    for (int i = 0; i < 5; ++i)
        game->collectStarsAndGifts(1, false);
    ASSERT_EQ(game->getPublicUI()->getGiftPercent(), 100);
    QVModalDialog* dialog = game->showRewardDialog(false, false);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getParent(), game);
    EXPECT_EQ(game->getPublicUI()->getGiftPercent(), 0);
    EXPECT_FALSE(game->isCollecting());
    EXPECT_EQ(game->getGiftBoxes().size(), 3u);
    // With five stars collected the star count could not rise anyway, so the gift bar staying at 0
    // is what shows that collecting has stopped.
    game->collectStarsAndGifts(1, false);
    EXPECT_EQ(game->getPublicUI()->getGiftPercent(), 0);
    EXPECT_EQ(game->getStarsCollected(), 5);
}

TEST_F(PBaseRewardsTest, AMissingGiftLayoutOpensNothingAndLeavesTheBarEmpty) {
    PBase::s_giftLayout = "game/json/no_such_gift.json";
    ServiceScene* game = addScene(GameNumberHair);
    for (int i = 0; i < 5; ++i)
        game->collectStarsAndGifts(1, false);
    // The result is null when the layout cannot be loaded, so callers have to check it. Collecting
    // ends and the bar is emptied all the same.
    EXPECT_EQ(game->showRewardDialog(true, false), nullptr);
    EXPECT_FALSE(game->isCollecting());
    EXPECT_EQ(game->getPublicUI()->getGiftPercent(), 0);
    EXPECT_EQ(lastDialog(game), nullptr);
}

TEST_F(PBaseRewardsTest, TheShuffleEndsOnAPermutationWithBoxesMovingRightInFront) {
    ServiceScene* game = addScene(GameNumberHair);
    // The shuffle alone, without the dialog's own.
    game->showRewardDialog(false, false)->setOnDialogShown(nullptr);
    std::vector<engine::Vec2> start = game->getGiftPositions();
    ASSERT_EQ(start.size(), 3u);
    // The return value is the length of the shuffle, so a caller can time what comes after it.
    EXPECT_FLOAT_EQ(game->playRewardAni(), PBase::kRewardShuffleSeconds);
    // Just before the last pass, and at its end.
    stepSeconds(4.45f);
    std::vector<engine::Vec2> beforeLast;
    for (engine::Node* box : game->getGiftBoxes())
        beforeLast.push_back(box->getPosition());
    stepSeconds(0.7f);
    std::vector<engine::Vec2> end;
    for (engine::Node* box : game->getGiftBoxes())
        end.push_back(box->getPosition());
    // Copies are sorted from left to right, so the places can be compared whichever box ended up
    // on them. The unsorted list is still needed below, where index i must mean the same box
    // before and after.
    std::vector<engine::Vec2> sortedStart = start, sortedEnd = end;
    auto byX = [](const engine::Vec2& a, const engine::Vec2& b) { return a.x < b.x; };
    std::sort(sortedStart.begin(), sortedStart.end(), byX);
    std::sort(sortedEnd.begin(), sortedEnd.end(), byX);
    for (int i = 0; i < 3; ++i)
        EXPECT_LT(sortedEnd[i].distance(sortedStart[i]), 0.01f) << i;
    for (int i = 0; i < 3; ++i) {
        // A box that moved right is drawn at 20, in front of those at 10. One that moved left or
        // stayed in its place counts as not moving right, and the margin of 0.01 absorbs rounding.
        bool right = end[i].x > beforeLast[i].x + 0.01f;
        EXPECT_EQ(game->getGiftBoxes().at(i)->getLocalZOrder(), right ? 20 : 10) << i;
    }
}

TEST_F(PBaseRewardsTest, ABoxCanBePickedOnlyAfterTheShuffleAndOnceIn500ms) {
    ServiceScene* game = addScene(GameNumberHair);
    QVModalDialog* dialog = game->showRewardDialog(false, false);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(harness.stepUntil([&] { return dialog->isShown(); }, 120));
    engine::Node* first = game->getGiftBoxes().at(0);
    // The boxes close (about 1.6 s) and then shuffle for 5 s.
    stepSeconds(6.3f);
    clickNode(first);
    EXPECT_EQ(game->getPendingReward(), nullptr) << "still shuffling";
    ASSERT_TRUE(harness.stepUntil([&] { return game->isRewardReady(); }, 60));
    clickNode(first);
    EXPECT_EQ(game->getPendingReward(), first);
    // No time passes between the two picks, so the second is dropped and the first box stays the
    // pending reward.
    clickNode(game->getGiftBoxes().at(1));
    EXPECT_EQ(game->getPendingReward(), first) << "a second pick within 500 ms";
}

TEST_F(PBaseRewardsTest, TheTouchLayerPaysFiveOnceAfterThreeSecondsAndClosesTheDialog) {
    ServiceScene* game = addScene(GameNumberHair);
    QVModalDialog* dialog = openReady(game);
    // A weak reference does not keep the dialog alive and turns null when it is destroyed, so the
    // end of the test can check that without using a dead pointer.
    engine::WeakRef<QVModalDialog> open(dialog);
    engine::Node* box = game->getGiftBoxes().at(1);
    // The box's user tag is the number of the candy kind that it pays.
    int kind = static_cast<int>(dynamic_cast<ZXBase*>(box)->getUserTag());
    int before = MUtils::getUnlockItemNum(kind);
    clickNode(box);
    engine::Node* touch = touchLayer(box);
    ASSERT_NE(touch, nullptr);
    stepSeconds(2.5f);
    // The click at 2.5 s reaches the handler although the layer is still hidden, and it must not
    // pay. At 3.1 s the same click does.
    clickNode(touch);
    EXPECT_EQ(MUtils::getUnlockItemNum(kind), before) << "hidden for 3 s";
    stepSeconds(0.6f);
    int closes = playsOf("Common:close");
    clickNode(touch);
    clickNode(touch);
    EXPECT_EQ(MUtils::getUnlockItemNum(kind), before + 5);
    // This reports a watched video after the touch layer has paid. The reward is no longer owed,
    // so neither this nor the second click above may add to the five.
    game->onGetFreeVideoClosed(PBase::kDoubleRewardKey, true);
    EXPECT_EQ(MUtils::getUnlockItemNum(kind), before + 5) << "paid once";
    stepSeconds(1);
    EXPECT_EQ(playsOf("Common:close") - closes, 1);
    EXPECT_EQ(open.get(), nullptr);
    // The dialog was opened with both route flags false, so closing it asks for no change of
    // scene.
    EXPECT_EQ(takeSwitch(), 0);
}

// The second case also shows that the first video's watched record does not carry over.
TEST_F(PBaseRewardsTest, AWatchedDoublingVideoPaysTenAndAnUnwatchedOneFive) {
    struct Case {
        const char* name;
        bool watched;
        int paid;
    };
    const Case cases[] = {{"watched", true, 10}, {"closed early", false, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The host has to say that a video is ready before the button can appear. The button
        // starts hidden and is shown within about a second of the pick.
        host->answer(HostAction::RewardVideoReady, "1");
        ServiceScene* game = addScene(GameNumberHair);
        openReady(game);
        engine::Node* box = game->getGiftBoxes().at(2);
        clickNode(box);
        auto* layout = dynamic_cast<ZXLayerJson*>(box->getParent());
        engine::Node* video = layout->getSubNode("video_x2");
        EXPECT_FALSE(video->isVisible());
        stepSeconds(1.1f);
        ASSERT_TRUE(video->isVisible()) << "shown once the host has a video";
        // Nested layouts take the window's size: the button must still sit on the dialog.
        const engine::Size& size = video->getContentSize();
        engine::Vec2 low = video->convertToWorldSpace(engine::Vec2());
        engine::Vec2 high = video->convertToWorldSpace(engine::Vec2(size.width, size.height));
        const engine::Rect window(0, 0, 768, 1663);
        EXPECT_TRUE(window.containsPoint(low) && window.containsPoint(high))
            << low.x << ", " << low.y << " to " << high.x << ", " << high.y;
        // Lying inside the window is not enough, as a button stretched to the window's size would
        // pass that too. It must also be narrower than 384, half the width.
        EXPECT_LT(high.x - low.x, 768 / 2);
        int before = candies();
        clickNode(video);
        EXPECT_TRUE(host->lastCall(HostAction::PlayRewardVideo).has_value());
        EXPECT_FALSE(video->isVisible());
        // The watched report comes before the closed one, because the payment is decided at
        // closing: 5 * 2 = 10 with the report, the plain 5 without it.
        if (c.watched) host->report(0, "", HostAction::RewardVideoWatched);
        host->report(0, "", HostAction::RewardVideoClosed);
        stepSeconds(0.2f);
        EXPECT_EQ(candies() - before, c.paid);
        // A later tap on the touch layer pays nothing more.
        stepSeconds(3);
        // The touch layer may already be gone together with the dialog, so it is looked up again
        // and clicked only if it is still there.
        if (engine::Node* touch = touchLayer(box)) clickNode(touch);
        EXPECT_EQ(candies() - before, c.paid);
        game->removeFromParent();
    }
}

TEST_F(PBaseRewardsTest, AClosedVideoOfAnotherKeyPaysNothing) {
    ServiceScene* game = addScene(GameNumberHair);
    openReady(game);
    clickNode(game->getGiftBoxes().at(0));
    int before = candies();
    // The key does not match the doubling video's, so even a watched one neither pays nor uses up
    // the reward. The touch layer still pays its five afterwards.
    game->onGetFreeVideoClosed("another_video", true);
    EXPECT_EQ(candies(), before);
    stepSeconds(3.1f);
    clickNode(touchLayer(game->getGiftBoxes().at(0)));
    EXPECT_EQ(candies() - before, 5);
}

TEST_F(PBaseRewardsTest, AfterPayingTheRouteThatOpenedTheDialogRunsAgainAndLeaves) {
    struct Case {
        const char* name;
        bool fromFinish;
        bool fromMap;
        bool interstitial;
    };
    // The two flags name the route that was interrupted by the dialog. Both routes end in a switch
    // to the map with an interstitial request.
    const Case cases[] = {{"finish", true, false, true}, {"map", false, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The interstitial check below looks at the last recorded call, so calls from the case
        // before have to be removed.
        host->clearCalls();
        ServiceScene* game = addScene(GameNumberHair);
        for (int i = 0; i < 5; ++i)
            game->collectStarsAndGifts(1, false);
        openReady(game, c.fromFinish, c.fromMap);
        clickNode(game->getGiftBoxes().at(0));
        stepSeconds(3.1f);
        clickNode(touchLayer(game->getGiftBoxes().at(0)));
        // Payment and leaving are separate steps: right after the click no switch is requested
        // yet, and 0.2 s later it is.
        EXPECT_EQ(takeSwitch(), 0) << "the route runs 0.1 s later";
        stepSeconds(0.2f);
        EXPECT_EQ(takeSwitch(), GameNumberMap);
        EXPECT_EQ(host->lastCall(HostAction::Interstitial).has_value(), c.interstitial);
        game->removeFromParent();
    }
}

TEST_F(PBaseRewardsTest, TheBackKeyDoesNothingWhileTheDialogIsOpen) {
    ServiceScene* game = addScene(GameNumberHair);
    for (int i = 0; i < 5; ++i)
        game->collectStarsAndGifts(1, false);
    QVModalDialog* dialog = openReady(game, false, true);
    clickNode(game->getGiftBoxes().at(0));
    // The clock moves on by a second, so the back press does not fall within the 500 ms after the
    // pick and its silence has to come from the open dialog.
    harness.advanceClock(1000);
    harness.pressBack();
    stepSeconds(0.5f);
    EXPECT_EQ(takeSwitch(), 0) << "the public bar's back key stays quiet";
    EXPECT_TRUE(dialog->getParent());
    EXPECT_NE(game->getPendingReward(), nullptr) << "the reward is still owed";
    stepSeconds(3);
    int before = candies();
    // The half second above and these three seconds make 3.5 s since the pick, so the touch layer
    // is active. The ignored back press has cost the player nothing.
    clickNode(touchLayer(game->getGiftBoxes().at(0)));
    EXPECT_EQ(candies() - before, 5);
}

}  // namespace
