/*
 * Checks the welcome scene inside a launched game: the harness steps frames, taps and presses
 * back, while the host gives prepared answers and keeps the calls it gets. WelcomeTest brings a
 * test to the scene in two stages, enter() up to the moment the scene runs and enterPlayable() on
 * to the enabled play button. The tests then act and judge by the sounds played, the calls to the
 * host and the state of the nodes. Host answers and saved settings that shape the scene have to be
 * in place before enter(), since it launches the game. Three suites repeat their test for several
 * stores or screens.
 */
#include "scenes/contest/p001_welcome/p001_welcome.h"

#include <gtest/gtest.h>

#include "engine/particles/particle_system.h"
#include "engine/platform/settings_store.h"
#include "engine/text/label.h"
#include "game/m_utils.h"
#include "scenes/scene_test_support.h"
#include "shell/config/common_template.h"
#include "shell/qv_modal_dialog.h"
#include "shell/qv_toolbar.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_button.h"
#include "toolkit/skeleton/zx_skeleton_animation.h"

namespace {

// Sounds tell the tests what a tap did: the first marks the start of the scene's game, the second
// a press of play, the third a press of a toolbar button.
constexpr const char* kStartSound = "sound/Common_4.mp3";
constexpr const char* kPlaySound = "sound/Common_3.mp3";
constexpr const char* kButtonSound = "sound/button.mp3";
// A point of the screen far from the play button and from every toolbar button.
const engine::Vec2 kEmptySpot(600, 1300);

// The frame size is part of the harness options, so it has to be chosen before the fixture is
// built and cannot be changed inside a test.
engine::testing::Harness::Options frameOf(float width, float height) {
    engine::testing::Harness::Options options = scenetest::quietOptions();
    options.frameSize = engine::Size(width, height);
    return options;
}

class WelcomeTest : public scenetest::LaunchedGameTest {
  protected:
    explicit WelcomeTest(const engine::testing::Harness::Options& options = scenetest::quietOptions())
        : LaunchedGameTest(options) {}

    // Launched on the store; returns once the splash has handed over to the welcome scene,
    // which starts its game on the next frame.
    P001* enter(const std::string& store = "GOOGLE_PLAY") {
        // Answered before the launch, because the scene picks its toolbar buttons by the store
        // while it is being set up.
        host->answer(HostAction::StoreName, store);
        launch();
        // At 60 frames a second this allows four seconds, one more than the splash takes. If the
        // scene has not come by then, the pointer below is null and the caller's ASSERT_TRUE ends
        // the test.
        harness.stepUntil([this] { return running<P001>() != nullptr; }, 60 * 4);
        welcome = running<P001>();
        return welcome;
    }

    // Entered and started, with the play button popped in.
    P001* enterPlayable(const std::string& store = "GOOGLE_PLAY") {
        if (!enter(store)) return nullptr;
        // Waits for enabled rather than visible: the button shows about half a second before it
        // has finished growing, and a tap in between does nothing.
        harness.stepUntil([this] { return welcome->getPlayButton()->isEnabled(); }, 60 * 2);
        return welcome;
    }

    // Null when the store's toolbar lacks the button, which the store tests rely on. Call it only
    // after enter() has succeeded.
    ZXButton* toolbarButton(int tag) const { return welcome->getToolbar()->getButtonByTag(tag); }

    // Set by enter() and not cleared when the scene goes. A test that switches scenes has to watch
    // the old one through a WeakRef and ask running<P001>() for the new one.
    P001* welcome = nullptr;
};

// ---- the start: the title, then the play button popping in

TEST_F(WelcomeTest, TheGameStartsAsTheSceneEntersWithTheTitleThenThePlayButtonPopsIn) {
    ASSERT_TRUE(enter());
    ZXLayerJson* layout = welcome->getSceneJson();
    ZXSkeletonAnimation* title = layout->getSubSkeleton("title");
    ZXButton* play = welcome->getPlayButton();
    ASSERT_TRUE(title && play);
    // No switch overlay brought it in: it raised the loading flag itself, and its start,
    // in the frame it entered, took it again.
    EXPECT_FALSE(MUtils::s_isLoaingReallyFinish);
    EXPECT_EQ(plays(kStartSound), 1);
    EXPECT_EQ(title->getAnimationName(), "aniIdle");
    EXPECT_FALSE(title->isAnimationLoop());
    EXPECT_FALSE(title->isVisible());
    EXPECT_FALSE(play->isVisible());

    // The title is due 0.1 s after the start, which is six frames. Five frames (0.083 s) are too
    // early and seven (0.117 s) are past it, so the check does not hang on the exact frame.
    harness.stepFrames(5);
    EXPECT_FALSE(title->isVisible());
    harness.stepFrames(2);
    EXPECT_TRUE(title->isVisible()) << "0.1 s after the start";

    // 0.5 s after the start the button shows at scale 0, with the burst where it stands.
    harness.stepFrames(22);
    EXPECT_FALSE(play->isVisible());
    // 5 + 2 + 22 frames make 29, or 0.483 s, and these two bring it to 31, or 0.517 s: the same
    // bracket around the 0.5 s mark.
    harness.stepFrames(2);
    ASSERT_TRUE(play->isVisible());
    // Not compared with 0, since the button may already have grown for a frame when it is looked
    // at.
    EXPECT_LT(play->getScale(), 0.5f);
    EXPECT_FALSE(play->isEnabled()) << "still popping in";
    // The particle node goes by the name of its file; the cast gives null when the node is missing
    // or of another type, and the assertion below stops on either.
    auto* burst = dynamic_cast<engine::ParticleSystem*>(layout->getChildByName("particles/button01.plist"));
    ASSERT_TRUE(burst);
    EXPECT_EQ(burst->getLocalZOrder(), P001::kPopParticleZ);
    EXPECT_EQ(burst->getPosition(), play->getPosition());

    // 0.5 s later it has grown to full size through two turns and is enabled.
    harness.stepUntil([&] { return play->isEnabled(); }, 40);
    EXPECT_TRUE(play->isEnabled());
    // Two full turns of 360 degrees.
    EXPECT_FLOAT_EQ(play->getRotation(), 720);
    EXPECT_NEAR(play->getScale(), 1, 0.06f);
    EXPECT_EQ(play->getNormalAniType(), 3);
    auto* glow = dynamic_cast<engine::ParticleSystem*>(play->getChildByName("particles/playbutton.plist"));
    ASSERT_TRUE(glow);
    EXPECT_EQ(glow->getLocalZOrder(), 0);

    // The burst ends by itself; the glow stays.
    stepSeconds(3);
    EXPECT_FALSE(layout->getChildByName("particles/button01.plist"));
    EXPECT_TRUE(play->getChildByName("particles/playbutton.plist"));
}

TEST_F(WelcomeTest, ItPlaysTheMainMusicAndLoadsTheSavedGameOnce) {
    // Stored before the launch, because the saved game is read while the scene is built; a value
    // written after enter() would not show up in s_stars.
    engine::SettingsStore::getInstance().setIntegerForKey("stars", 4);
    ASSERT_TRUE(enter());

    EXPECT_EQ(MUtils::s_stars, 4) << "the saved state was read when the scene was built";
    EXPECT_EQ(plays("sound/bgm_main.mp3"), 1);
}

// ---- play

TEST_F(WelcomeTest, ATapAnywhereBeforeThePlayButtonPoppedInDoesNothingAndOneAfterItLeavesForTheMap) {
    // The store is one where play asks for an interstitial. On Google Play the count would stay at
    // 0 and could not show that the early taps were ignored.
    ASSERT_TRUE(enter("Huawei_Hiapp"));
    ZXButton* play = welcome->getPlayButton();
    // The position is in the parent's space while a tap is given in world coordinates.
    const engine::Vec2 onPlay = play->getParent()->convertToWorldSpace(play->getPosition());

    harness.tap(onPlay);
    // Lands between the moment the button shows, at 0.5 s, and the moment it is enabled, at about
    // 1 s. The tap before came while it was still hidden, so the two cover both ways of being too
    // early.
    stepSeconds(0.6f);
    harness.tap(kEmptySpot);  // shown but still growing
    stepSeconds(0.1f);
    EXPECT_EQ(plays(kPlaySound), 0);
    EXPECT_EQ(analytics("watchInterstitial"), 0);

    harness.stepUntil([&] { return play->isEnabled(); }, 60);
    // The spot is far from the button's picture; the press counts because the enabled button
    // answers over the whole visible screen.
    harness.tap(kEmptySpot);
    EXPECT_EQ(plays(kPlaySound), 1);
    EXPECT_FALSE(play->isEnabled());
    EXPECT_EQ(callsOf(HostAction::HideSignInButton), 1);
    EXPECT_EQ(analytics("watchInterstitial"), 1);

    // Pressed once: a second tap is nobody's.
    harness.stepFrames(6);
    harness.tap(onPlay);
    EXPECT_EQ(plays(kPlaySound), 1);

    // A second after the press the switch is asked for the map.
    stepSeconds(0.85f);
    // 0 stands for no switch under way. Six frames and 0.85 s put this at about 0.95 s after the
    // press, and the next step goes to about 1.05 s, on either side of the one second.
    EXPECT_EQ(switchingTo(), 0);
    stepSeconds(0.1f);
    ASSERT_EQ(switchingTo(), GameNumberMap);
    EXPECT_EQ(Loading::getRunningOverlay()->getParameter(), nullptr);

    // The switch takes the welcome scene away, and with it the host's more-games button.
    engine::WeakRef<P001> leaving(welcome);
    // Counted first, so that only the call made by the leaving scene is judged, whatever came
    // before.
    int hidden = callsOf(HostAction::HideMoreGameButton);
    stepSeconds(1);
    EXPECT_FALSE(leaving.get());
    EXPECT_EQ(callsOf(HostAction::HideMoreGameButton), hidden + 1);
}

struct InterstitialCase {
    const char* store;
    bool asked;  // the play interstitial is requested
};

std::ostream& operator<<(std::ostream& out, const InterstitialCase& c) {
    return out << "store \"" << c.store << "\"";
}

class PlayInterstitialTest : public WelcomeTest, public ::testing::WithParamInterface<InterstitialCase> {};

TEST_P(PlayInterstitialTest, PlayRequestsTheInterstitialExceptOnGooglePlay) {
    // Not the first play of the install, so a request shows one.
    engine::SettingsStore::getInstance().setBoolForKey("isFirstPlay", false);
    ASSERT_TRUE(enterPlayable(GetParam().store));
    // Forgets what entering the scene asked of the host, so the interstitial counted below can
    // only come from the tap.
    host->clearCalls();

    harness.tap(kEmptySpot);

    EXPECT_EQ(plays(kPlaySound), 1);
    EXPECT_EQ(analytics("watchInterstitial"), GetParam().asked ? 1 : 0);
    // The analytics event marks the request and this call is the interstitial reaching the host;
    // the setting made above is what lets the one lead to the other.
    EXPECT_EQ(callsOf(HostAction::Interstitial), GetParam().asked ? 1 : 0);
}

// The empty name stands for a store the host does not name: it is treated like the others, not
// like Google Play.
INSTANTIATE_TEST_SUITE_P(Stores, PlayInterstitialTest,
                         ::testing::Values(InterstitialCase{"GOOGLE_PLAY", false},
                                           InterstitialCase{"China_Telecom", true},
                                           InterstitialCase{"", true}));

// ---- entering: the host's buttons and the launch event

TEST_F(WelcomeTest, EnteringShowsTheMoreGamesAndSignInButtons) {
    ASSERT_TRUE(enter());

    // Read from the game's own configuration table, so a changed id does not break the test.
    const std::string appId = ConfigDataTemplate<CommonTemplate>::Tem("Google:THIS_APP_ID")->Value;
    // Design 74 x 74 is 74 pixels on a frame of the design's size; negative codes pass.
    auto moreGames = host->lastCall(HostAction::ShowMoreGameButton);
    ASSERT_TRUE(moreGames);
    EXPECT_EQ(moreGames->text, "-1,-1,74,74,1," + appId + "," + P001::kMoreGamesLink);
    EXPECT_EQ(callsOf(HostAction::ShowSignInButton), 1);
}

TEST_F(WelcomeTest, TheLaunchEventIsSentOnceARunHoweverOftenTheSceneIsBuilt) {
    ASSERT_TRUE(enterPlayable());
    EXPECT_EQ(analytics("gameTime"), 1);

    // Home again through the switch: a second welcome scene, no second event.
    Loading::gotoScene(GameNumberWelcome, nullptr);
    engine::WeakRef<P001> first(welcome);
    // The old scene has to be gone as well: it is a P001 too, so running<P001>() alone would be
    // satisfied at once, before the switch has done anything. The loading flag shows that the
    // switch has finished.
    harness.stepUntil([&] { return !first.get() && running<P001>() && !Loading::s_isLoading; }, 60 * 5);
    ASSERT_TRUE(running<P001>());
    // The play button needs about one second, half to appear and half to grow, so it must be
    // enabled by now.
    stepSeconds(1.5f);

    EXPECT_EQ(analytics("gameTime"), 1);
    // One call for each of the two scenes, unlike the launch event, which stays at one.
    EXPECT_EQ(callsOf(HostAction::ShowMoreGameButton), 2);
    EXPECT_TRUE(running<P001>()->getPlayButton()->isEnabled()) << "the second one starts too";
}

// ---- the toolbar, by store

struct ToolbarCase {
    const char* store;
    bool forParents;
    bool info;
};

std::ostream& operator<<(std::ostream& out, const ToolbarCase& c) {
    return out << "store \"" << c.store << "\"";
}

class ToolbarByStoreTest : public WelcomeTest, public ::testing::WithParamInterface<ToolbarCase> {};

// The buttons are there as soon as the scene runs, so enter() is enough and the play button need
// not be waited for.
TEST_P(ToolbarByStoreTest, TheStoreDecidesTheForParentsAndInformationButtonsAndTheMusicToggleIsAlwaysThere) {
    ASSERT_TRUE(enter(GetParam().store));

    EXPECT_EQ(toolbarButton(P001::kForParentsButtonTag) != nullptr, GetParam().forParents);
    EXPECT_EQ(toolbarButton(P001::kInfoButtonTag) != nullptr, GetParam().info);
    EXPECT_TRUE(toolbarButton(QVToolbar::kMusicButtonTag));
    EXPECT_EQ(welcome->getToolbar()->getParent(), welcome);
    EXPECT_EQ(welcome->getToolbar()->getLocalZOrder(), P001::kToolbarZ);
}

INSTANTIATE_TEST_SUITE_P(Stores, ToolbarByStoreTest,
                         ::testing::Values(ToolbarCase{"China_Telecom", false, false},
                                           ToolbarCase{"Huawei_InTouch", true, false},
                                           ToolbarCase{"GOOGLE_PLAY", true, true},
                                           ToolbarCase{"", true, true}));

TEST_F(WelcomeTest, TheForParentsButtonAsksTheHostForItsDialogWithTheAppIdAndTheParentsPage) {
    ASSERT_TRUE(enterPlayable());
    ZXButton* parents = toolbarButton(P001::kForParentsButtonTag);
    ASSERT_TRUE(parents);
    ASSERT_TRUE(parents->getTitleControl());
    EXPECT_EQ(parents->getTitleControl()->getString(), MUtils::getMessageByKey("Button:forparents"));
    // Leaves only the sounds of the tap to count.
    clearSounds();

    // The button hangs by its top right corner, so the point has to go left and down from its
    // position to land on it.
    harness.tap(parents->getParent()->convertToWorldSpace(parents->getPosition() + engine::Vec2(-30, -20)));

    const std::string appId = ConfigDataTemplate<CommonTemplate>::Tem("Google:THIS_APP_ID")->Value;
    auto dialog = host->lastCall(HostAction::ForParentDialog);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->text, appId + "|" + P001::kParentsPageAddress);
    EXPECT_EQ(plays(kButtonSound), 1);
    EXPECT_EQ(plays(kPlaySound), 0) << "the toolbar's tap does not press play";
}

TEST_F(WelcomeTest, TheInformationButtonOpensTheInformationDialogWhichHoldsEveryTapUntilItCloses) {
    ASSERT_TRUE(enterPlayable());
    ZXButton* info = toolbarButton(P001::kInfoButtonTag);
    ASSERT_TRUE(info);

    // This one hangs by its bottom left corner, so the offset goes right and up.
    harness.tap(info->getParent()->convertToWorldSpace(info->getPosition() + engine::Vec2(40, 40)));
    stepSeconds(1);
    QVModalDialog* dialog = running<QVModalDialog>();
    ASSERT_TRUE(dialog);
    auto* layout = dynamic_cast<ZXLayerJson*>(dialog->getContentNode());
    ASSERT_TRUE(layout);
    EXPECT_TRUE(layout->getSubLabel("infoDialog"));
    EXPECT_EQ(plays(kPlaySound), 0) << "the toolbar's tap does not press play";

    // While it is open a tap anywhere is the dialog's, not play's.
    harness.tap(kEmptySpot);
    // The same tap would press play if the dialog let it through, as the play button is enabled
    // and covers the screen.
    EXPECT_EQ(plays(kPlaySound), 0);

    // The back key closes it, and does not reach the scene's own back key.
    engine::WeakRef<QVModalDialog> open(dialog);
    harness.pressBack();
    stepSeconds(1);
    EXPECT_FALSE(open.get());
    // No call was ever recorded for the action, so the dialog used up the key.
    EXPECT_FALSE(host->lastCall(PBase::kWelcomeBackKeyAction));

    // Shows that the dialog gives the taps back once it is gone.
    harness.tap(kEmptySpot);
    EXPECT_EQ(plays(kPlaySound), 1);
}

TEST_F(WelcomeTest, TheMusicToggleMutesAndShowsItsOwnPictures) {
    ASSERT_TRUE(enterPlayable());
    ZXButton* music = toolbarButton(QVToolbar::kMusicButtonTag);
    ASSERT_TRUE(music);
    EXPECT_EQ(music->getSpriteFileName(), "button/uiButton015.png");
    // The music button hangs by its bottom right corner, hence left and up.
    const engine::Vec2 centre =
        music->getParent()->convertToWorldSpace(music->getPosition() + engine::Vec2(-40, 40));

    harness.tap(centre);
    // One tap mutes music and effects together.
    EXPECT_TRUE(ZXUtils::getIsBGMusicMute());
    EXPECT_TRUE(ZXUtils::getIsEffectMute());
    EXPECT_EQ(music->getSpriteFileName(), "button/uiButton016.png");
    EXPECT_EQ(plays(kPlaySound), 0);

    harness.stepFrames(40);
    harness.tap(centre);
    EXPECT_FALSE(ZXUtils::getIsBGMusicMute());
    EXPECT_EQ(music->getSpriteFileName(), "button/uiButton015.png");
}

TEST_F(WelcomeTest, TheBackKeyAsksTheHost) {
    ASSERT_TRUE(enterPlayable());

    harness.pressBack();

    // Compare the dialog test, where an open dialog keeps the same key from getting here.
    auto back = host->lastCall(PBase::kWelcomeBackKeyAction);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->text, "");
    EXPECT_EQ(plays(kPlaySound), 0);
}

// ---- the layout on screens of other shapes

struct ScreenCase {
    const char* name;
    float width, height;
    const char* deviceType;
    engine::Vec2 musicOffset;  // from the visible right edge and bottom
};

std::ostream& operator<<(std::ostream& out, const ScreenCase& c) {
    return out << c.name;
}

class WelcomeScreenTest : public WelcomeTest, public ::testing::WithParamInterface<ScreenCase> {
  protected:
    // GetParam() can be read this early because gtest sets the parameter before it builds the
    // fixture.
    WelcomeScreenTest() : WelcomeTest(frameOf(GetParam().width, GetParam().height)) {}
};

TEST_P(WelcomeScreenTest, TheButtonsKeepToTheVisibleCornersAndTheFrameToTheVisibleBottom) {
    // Like the store's name, it has to be answered before the launch, since the toolbar is laid
    // out while the scene is set up.
    host->answer(HostAction::DeviceType, GetParam().deviceType);
    ASSERT_TRUE(enterPlayable());
    engine::Director* director = harness.director();
    // Expectations are measured from the visible part of the design area, as a screen of another
    // shape may not show all of it.
    const engine::Rect visible(director->getVisibleOrigin(), director->getVisibleSize());

    ZXButton* parents = toolbarButton(P001::kForParentsButtonTag);
    ZXButton* info = toolbarButton(P001::kInfoButtonTag);
    ZXButton* music = toolbarButton(QVToolbar::kMusicButtonTag);
    ASSERT_TRUE(parents && info && music);
    EXPECT_EQ(parents->getPosition(), engine::Vec2(visible.getMaxX() - 10, visible.getMaxY() - 10));
    EXPECT_EQ(parents->getAnchorPoint(), engine::Vec2(1, 1));
    EXPECT_EQ(info->getPosition(), visible.origin + engine::Vec2(20, 10));
    EXPECT_EQ(info->getAnchorPoint(), engine::Vec2(0, 0));
    EXPECT_EQ(music->getPosition(), engine::Vec2(visible.getMaxX() - GetParam().musicOffset.x,
                                                 visible.getMinY() + GetParam().musicOffset.y));
    EXPECT_EQ(music->getAnchorPoint(), engine::Vec2(1, 0));

    // The layout's frame stands on the bottom edge that the screen shows.
    engine::Node* frame = welcome->getSceneJson()->getSubNode("frame");
    ASSERT_TRUE(frame);
    EXPECT_NEAR(frame->getParent()->convertToWorldSpace(frame->getPosition()).y, visible.getMinY(), 0.5f);

    // The play button answers at the visible edges, nowhere beyond them.
    ZXButton* play = welcome->getPlayButton();
    // Both start as the opposite of what is expected, so a call that leaves them untouched fails
    // the checks below.
    bool inNodeSpace = true, on = false;
    EXPECT_EQ(play->getCustomizeTouchRect(&inNodeSpace, &on), visible);
    EXPECT_TRUE(on);
    EXPECT_FALSE(inNodeSpace);
    // Two units inside the right edge and 40 % of the way up, away from the corners where the
    // toolbar buttons sit.
    harness.tap(visible.origin + engine::Vec2(visible.size.width - 2, visible.size.height * 0.4f));
    EXPECT_EQ(plays(kPlaySound), 1);
}

// The last row differs in device type as well as in size, and its music button stands at {160, 10}
// from the corner instead of {115, 15}.
INSTANTIATE_TEST_SUITE_P(Screens, WelcomeScreenTest,
                         ::testing::Values(ScreenCase{"DesignSize", 768, 1663, "Android", {115, 15}},
                                           ScreenCase{"WideScreen", 1080, 1920, "Android", {115, 15}},
                                           ScreenCase{"SmallScreen", 640, 1136, "iPhone8,1", {160, 10}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
