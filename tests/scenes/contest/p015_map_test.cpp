// The map hub played as the game enters it: through the scene switch, on the real content
// pack, with touches on the virtual clock.
#include "scenes/contest/p015_map/p015_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "engine/platform/file_utils.h"
#include "engine/platform/settings_store.h"
#include "engine/render/image.h"
#include "engine/scene/director.h"
#include "engine/text/label.h"
#include "game/game_scene_test_support.h"
#include "game/m_public_ui.h"
#include "game/m_utils.h"
#include "game/p_base.h"
#include "shell/common.h"
#include "shell/loading.h"
#include "shell/qv_modal_dialog.h"
#include "shell/qv_player_survey.h"
#include "toolkit/bridge/host_actions.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_button.h"
#include "toolkit/nodes/zx_scroll_item.h"
#include "toolkit/nodes/zx_scroll_layer.h"
#include "toolkit/nodes/zx_sprite.h"

namespace {

using engine::Vec2;

engine::Vec2 worldCentre(engine::Node* node) {
    engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
}

// Adds to the shared game-scene fixture what the map tests need: settings, stars, entry through
// the switch, and readers for the running switch, the recorded analytics and the open prompts.
// Much of what steers the map is static state read on entry, so tests set it before enter().
class MapTest : public gametest::GameSceneTest {
  protected:
    MapTest() {
        ZXUtils::start();
        store().setBoolForKey(P015::kStoryKey, false);
        MUtils::initAllData();
        setStars(5);
    }

    static engine::SettingsStore& store() { return engine::SettingsStore::getInstance(); }
    // Sets the value in memory and the saved one together, so the map sees the same count
    // whichever of the two it reads.
    static void setStars(int stars) {
        MUtils::s_stars = stars;
        store().setIntegerForKey("stars", stars);
    }

    // Enters the map through the switch and steps until its game started.
    P015* enter(void* parameter = nullptr) {
        Loading::gotoScene(GameNumberMap, parameter);
        P015* map = nullptr;
        // On a second entry the former map may still be running and would match the type, so the
        // two loading checks are what make the wait go on to the new one. map is looked up afresh
        // at each step, which also drops the pointer to the old map.
        bool started = harness.stepUntil(
            [&] {
                map = runningMap();
                return map && !Loading::s_isLoading && !Loading::getRunningOverlay();
            },
            1200);
        EXPECT_TRUE(started) << "the map did not come up";
        harness.stepFrames(2);
        return map;
    }

    // The type can be chosen because a test may wait for a game other than the map; with PBase the
    // caller finds a game scene by its base class and compares its number.
    template <class T = P015>
    T* runningMap() {
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        if (!running) return nullptr;
        for (engine::Node* child : running->getChildren())
            if (auto* game = dynamic_cast<T*>(child)) return game;
        return nullptr;
    }

    // The scene the running switch is bringing in, or GameNumberNone.
    int switchTarget() {
        Loading* overlay = Loading::getRunningOverlay();
        return overlay ? overlay->getNextSceneNumber() : GameNumberNone;
    }

    int waitForSwitch(float seconds) {
        // Counts 60 frames to the second, so 7 s allow 420 frames. The wait ends as soon as the
        // overlay appears, not when the new scene runs, and a timeout gives GameNumberNone.
        harness.stepUntil([&] { return switchTarget() != GameNumberNone; }, static_cast<int>(seconds * 60));
        return switchTarget();
    }

    std::vector<std::string> analytics() {
        std::vector<std::string> events;
        for (const auto& call : host->callsOf(HostAction::AnalyticsEvent))
            events.push_back(call.text);
        return events;
    }
    bool sentEvent(const std::string& text) {
        // analytics() returns a new vector at each call. It is kept in a local so that both
        // iterators come from the same one.
        std::vector<std::string> events = analytics();
        return std::find(events.begin(), events.end(), text) != events.end();
    }

    // Dialogs open on the running scene or the map, other than the map's own named ones.
    int promptCount(P015* map) {
        int count = 0;
        std::vector<engine::Node*> parents = {engine::Director::getInstance()->getRunningScene(), map};
        for (engine::Node* parent : parents)
            for (engine::Node* child : parent->getChildren()) {
                // Tests compare this count before and after an action: a rise of one is one new
                // prompt. A dialog that is still a child but no longer showing is not counted.
                auto* dialog = dynamic_cast<QVModalDialog*>(child);
                if (!dialog || !dialog->isShowing() || dialog == map->getLetterDialog() ||
                    dialog == map->getAlbumDialog() || dialog == map->getBlogDialog() ||
                    dialog == map->getRankDialog())
                    continue;
                ++count;
            }
        return count;
    }

    void tapNode(engine::Node* node) {
        harness.tap(worldCentre(node));
        harness.stepFrames(2);
    }

    // Lets the first-letter dialog open and closes it through its close button.
    void closeLetter(P015* map) {
        // Two waits are needed: the dialog exists before it has finished opening, and the map's
        // pointer may stay set until the closing is over. Tests call this early because an open
        // letter lies over the town.
        ASSERT_TRUE(harness.stepUntil(
            [&] { return map->getLetterDialog() && map->getLetterDialog()->isShown(); }, 300));
        auto* layout = dynamic_cast<ZXLayerJson*>(map->getLetterDialog()->getContent());
        tapNode(layout->getSubNode("close"));
        harness.stepUntil([&] { return !map->getLetterDialog(); }, 120);
    }

    std::string savePhoto() {
        // addLocalPhoto() records the entry and gives the name; the picture file is written here,
        // at the path that belongs to that name. The feed needs both, so call this before opening
        // it.
        std::string name = MUtils::addLocalPhoto();
        std::vector<uint8_t> rgba(40 * 30 * 4, 200);
        engine::RefPtr<engine::Image> image = engine::Image::make();
        image->initWithRawData(rgba.data(), 40, 30, false);
        image->saveToFile(MUtils::getLocalPhotoPath(name));
        return name;
    }
};

// ---- pure rules

TEST(MapRules, RoomNumbersAreTheLastThreeDigitsOfTheName) {
    // 0 is both the number of room000 and the answer for a name without one. In room1x2 the last
    // three characters are 1x2, which gives 0 and not 1, so a parse that stops at the first wrong
    // character would not do.
    struct Case {
        const char* name;
        int number;
    } cases[] = {{"room012", 12}, {"room002", 2}, {"room007", 7}, {"room000", 0},
                 {"room", 0},     {"12", 0},      {"roomabc", 0}, {"room1x2", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(P015::getRoomNumber(c.name), c.number) << c.name;
}

TEST(MapRules, APanCentresTheBuildingClampedToTheRangeButTimedOnTheWholeOffset) {
    // The offset is half the screen minus the room's world x, here 384 - worldX, and the target is
    // scrollX plus that, clamped. The fourth row gives 384 + 2000 = 2384: the target -1536 + 2384
    // = 848 is cut to 0, yet the time stays 2384 / 2000 = 1.192 s.
    struct Case {
        float scrollX, worldX, minX, maxX;
        float target, duration;
    } cases[] = {
        {0, 384, -1536, 0, 0, 0},             // already centred
        {0, 1384, -1536, 0, -1000, 0.5f},     // to the right, inside the range
        {-1000, -616, -1536, 0, 0, 0.5f},     // to the left, inside the range
        {-1536, -2000, -1536, 0, 0, 1.192f},  // past the start: stops at 0
        {0, 4384, -1536, 0, -1536, 2.0f},     // past the end: stops at the end, still 2 s
    };
    for (const Case& c : cases) {
        P015::PanPlan plan = P015::planPan(c.scrollX, c.worldX, 768, c.minX, c.maxX);
        EXPECT_FLOAT_EQ(plan.targetX, c.target) << c.worldX;
        EXPECT_NEAR(plan.duration, c.duration, 1e-3) << c.worldX;
    }
}

TEST(MapRules, RankPlacesAreOneBasedAndBoundedByTheList) {
    struct Case {
        // The index is the place minus one, and -1 stands for no such row. With a list of 4, 004
        // gives 3 and 005 is refused; 000 would give an index below the list and is refused too.
        const char* name;
        int count;
        int index;
    } cases[] = {{"001", 20, 0},  {"020", 20, 19}, {"021", 20, -1}, {"000", 20, -1},
                 {"abc", 20, -1}, {"", 20, -1},    {"005", 4, -1},  {"004", 4, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(P015::rankIndexOf(c.name, c.count), c.index) << c.name;
}

TEST(MapRules, NewAchievementsAreKeptAsIdsEachFollowedByAComma) {
    P015::setNewAchieveStr({"1", "3"});
    EXPECT_EQ(P015::s_achieveStr, "1,3,");
    P015::setNewAchieveStr({});
    EXPECT_EQ(P015::s_achieveStr, "");
    // The string is static and outlives the test, so it is put back for tests that run later in
    // the same process.
    P015::resetState();
}

// ---- the town and its rooms

TEST_F(MapTest, TheFirstMapOfTheRunShowsTheLastPageAndLaterOnesTheLastPosition) {
    P015* map = enter();
    ASSERT_NE(map, nullptr);
    ZXScrollLayer* scroll = map->getScroll();
    ASSERT_NE(scroll, nullptr);
    EXPECT_FALSE(P015::s_isFirstRun);
    EXPECT_FLOAT_EQ(scroll->getPositionX(), scroll->getLastPagePosition().x);
    EXPECT_LT(scroll->getLastPagePosition().x, 0) << "the town is wider than the screen";
    closeLetter(map);

    // Not a multiple of the 768 screen width, so the check shows that the stored position is taken
    // as it is and not moved to a page.
    g_lastMapPosX = -700;
    map = enter();
    EXPECT_FLOAT_EQ(map->getScroll()->getPositionX(), -700);
}

TEST_F(MapTest, TheChainKeepsTheMapLockedUntilTheLetterStepAndTheFirstLetterOpensAtOnce) {
    P015* map = enter();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->getScroll()->isEnabled()) << "the letter step ran at start";
    EXPECT_TRUE(map->getAchievementButton()->isEnabled());
    EXPECT_FALSE(P015::s_isFirstLetter);
    ASSERT_NE(map->getLetterDialog(), nullptr);
    EXPECT_FALSE(MUtils::s_currentTask.empty());
    EXPECT_EQ(MUtils::s_lastTask, std::atoi(MUtils::s_currentTask.c_str()));
    auto* layout = dynamic_cast<ZXLayerJson*>(map->getLetterDialog()->getContent());
    EXPECT_EQ(layout->getSubLabel("Text_2")->getString(),
              MUtils::getMessageByKey("P010:invitation" + P015::s_invitationStr));
    EXPECT_EQ(layout->getSubLabel("theme")->getString(),
              MUtils::getMessageByKey("P010:theme" + MUtils::s_currentTask));
}

// The map rests at the start of a screen of the town (the last one on a first visit, the
// first after the story): a room across two screens would be cut there.
TEST_F(MapTest, EveryRoomLiesInsideOneScreenOfTheTown) {
    P015* map = enter();
    ASSERT_NE(map, nullptr);
    engine::Node* town = map->getSceneJson()->getSubNode("layer");
    ASSERT_NE(town, nullptr);
    const float screen = 768;
    int rooms = 0;
    for (engine::Node* child : town->getChildren()) {
        if (child->getName().compare(0, 4, "room") != 0) continue;
        ++rooms;
        engine::Rect box = child->getBoundingBox();
        // The right edge is taken one unit in, so a room that ends exactly on a border still
        // counts to the screen on its left. A box from 500 to 768 gives 0 on both sides, as 767 /
        // 768 is cut to 0.
        EXPECT_EQ(static_cast<int>(box.getMinX() / screen), static_cast<int>((box.getMaxX() - 1) / screen))
            << child->getName() << " spans " << box.getMinX() << " to " << box.getMaxX();
    }
    // Guards the loop: with no room found it would pass without having checked anything.
    EXPECT_EQ(rooms, 9);
}

TEST_F(MapTest, ARoomTapPansAndEntersItsSceneByNumber) {
    P015* map = enter();
    closeLetter(map);
    ZXLayerJson* layout = map->getSceneJson();
    engine::Node* room = layout->getSubNode("room007");
    tapNode(room->getChildByName("touch"));
    EXPECT_FALSE(map->getScroll()->isEnabled()) << "no second entry while panning";

    EXPECT_EQ(waitForSwitch(7), 7);
    // Read before the wait below brings in the party and replaces the map. The stored position is
    // where the pan ended, and a later enter() starts the town there.
    EXPECT_FLOAT_EQ(g_lastMapPosX, map->getScroll()->getPositionX());
    EXPECT_TRUE(sentEvent("gameIn,P007Party"));
    ASSERT_TRUE(harness.stepUntil(
        [&] {
            auto* game = runningMap<PBase>();
            return game && game->getGameNumber() == 7;
        },
        1200))
        << "the party runs";
}

TEST_F(MapTest, TheFountainRoomAndATapOnAClearCornerEnterNothing) {
    P015* map = enter();
    closeLetter(map);
    ZXLayerJson* layout = map->getSceneJson();
    // The town rests on its last page after a first entry; moving it to 0 brings the fountain into
    // view for the tap.
    map->getScroll()->setPosition(0, 0);
    harness.stepFrames(1);
    tapNode(layout->getSubNode("room000")->getChildByName("touch"));
    harness.stepFrames(120);
    EXPECT_EQ(switchTarget(), GameNumberNone);
    EXPECT_TRUE(map->getScroll()->isEnabled());

    // The salon's picture is a rounded box: its very corner is clear.
    engine::Node* touch = layout->getSubNode("room003")->getChildByName("touch");
    // The point is given in the touch node's own space, two units from its corner. tapNode() aims
    // at the centre and so can't reach it.
    harness.tap(touch->convertToWorldSpace(Vec2(2, 2)));
    harness.stepFrames(120);
    EXPECT_EQ(switchTarget(), GameNumberNone);
    EXPECT_TRUE(map->getScroll()->isEnabled());
}

TEST_F(MapTest, ARoomWithoutABuildingLeavesTheTownUsable) {
    P015* map = enter();
    closeLetter(map);
    ZXLayer* bare = ZXLayer::create();
    bare->setName("room004");
    map->getTown()->addChild(bare);
    // Called directly, because a layer without children has nothing to tap. The click must leave
    // the town able to scroll even though there is no building to pan to.
    map->onRoomClick(bare, nullptr);
    harness.stepFrames(120);
    EXPECT_TRUE(map->getScroll()->isEnabled());
    EXPECT_EQ(switchTarget(), GameNumberNone);
}

// ---- the post-game chain

TEST_F(MapTest, ARewardAndExperiencePendingTogetherFlyInOrderThenTheLetter) {
    MUtils::s_lastGetRewardId = 1;
    MUtils::s_lastGetRewardNum = 3;
    MUtils::s_lastGetLevelEx = 5;
    int before = MUtils::getUnlockItemNum(1);
    int levelEx = MUtils::getLevelEx();
    P015* map = enter();
    ASSERT_NE(map, nullptr);
    // By now the candies have had their turn and are no longer pending, while the experience still
    // waits. The letter is the last step and must not exist yet.
    EXPECT_FALSE(map->isRewardPending());
    EXPECT_TRUE(map->isLevelExPending()) << "the experience waits for the candies";
    EXPECT_EQ(map->getLetterDialog(), nullptr);
    ASSERT_TRUE(harness.stepUntil([&] { return !map->isLevelExPending(); }, 900));
    ASSERT_TRUE(harness.stepUntil([&] { return map->getLetterDialog() != nullptr; }, 900));
    EXPECT_EQ(MUtils::getLevelEx(), levelEx + 5);
    EXPECT_GE(MUtils::getUnlockItemNum(1), before);
    EXPECT_TRUE(map->getScroll()->isEnabled());
}

TEST_F(MapTest, WithTenStarsTheTownPansToThePartyAndTheLetterOpensThere) {
    setStars(10);
    // Turns off the first-letter rule, under which the letter would open at once and hide the
    // ten-star pan.
    P015::s_isFirstLetter = false;
    P015* map = enter();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getLetterDialog(), nullptr) << "the pan comes first";
    ASSERT_TRUE(harness.stepUntil([&] { return map->getLetterDialog() != nullptr; }, 300));
    engine::Node* building = map->getSceneJson()->getSubNode("room007")->getChildByName("building");
    engine::Vec2 world = MUtils::getWorldPosition(building);
    float width = engine::Director::getInstance()->getWinSize().width;
    ZXScrollLayer* scroll = map->getScroll();
    // The pan is clamped to the scroll range, so a building near either end of the town can't
    // reach the middle of the screen. Resting at a limit is then accepted as well.
    bool centred = std::fabs(world.x - width / 2) < 1;
    bool atEnd = std::fabs(scroll->getPositionX() - scroll->getMinPosition()) < 1 ||
                 std::fabs(scroll->getPositionX() - scroll->getMaxPosition()) < 1;
    EXPECT_TRUE(centred || atEnd) << world.x;
    EXPECT_NE(map->getLetterButton()->getChildByName("particles/letter.plist"), nullptr);
}

TEST_F(MapTest, WithNineStarsALaterLetterSlidesTheLetterButtonInInstead) {
    setStars(9);
    P015::s_isFirstLetter = false;
    P015* map = enter();
    ASSERT_NE(map, nullptr);
    harness.stepFrames(30);
    EXPECT_EQ(map->getLetterDialog(), nullptr);
    EXPECT_TRUE(map->getLetterButton()->isVisible());
    EXPECT_TRUE(map->getScroll()->isEnabled());
}

TEST_F(MapTest, TheMainTipWaitsWhileTheVoteSoundPlaysAndComesWithALaterChainCall) {
    MUtils::addZazoVotes(30000);
    // Static, so that the pointer given to the switch stays valid for as long as the map may read
    // it. The parameter 1 is what opens the ranking as after a win.
    static char won[] = "1";
    P015* map = enter(won);
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(harness.stepUntil([] { return Common::sound.isPlaying("P010:vote_up"); }, 120));
    auto* layout = dynamic_cast<ZXLayerJson*>(map->getRankDialog()->getContent());
    // The ranking has to be closed while the rise is still sounding; that makes the chain pass the
    // main tip by and leave it pending for a later call.
    tapNode(layout->getSubNode("close"));
    EXPECT_TRUE(map->isMainTipPending()) << "the rise's sound was still playing";
    EXPECT_FALSE(Common::sound.isPlaying("P015:main_tip"));
    closeLetter(map);

    // The ranking opened again after the match runs the chain again when it closes.
    map->doFansEvent();
    harness.stepUntil([] { return !Common::sound.isPlaying("P010:vote_up"); }, 300);
    harness.stepFrames(30);
    // Fetched again, since the first ranking dialog was closed and this one has its own layout.
    layout = dynamic_cast<ZXLayerJson*>(map->getRankDialog()->getContent());
    tapNode(layout->getSubNode("close"));
    EXPECT_FALSE(map->isMainTipPending());
    EXPECT_TRUE(Common::sound.isPlaying("P015:main_tip"));
}

TEST_F(MapTest, AfterAnActivityNotificationsRegisterOnceAndThenTheRatingIsOffered) {
    g_isMiniGameFinish = true;
    P015* map = enter();
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(g_isMiniGameFinish);
    EXPECT_TRUE(store().getBoolForKey(P015::kNotificationKey, false));
    EXPECT_EQ(host->callsOf(HostAction::RegisterNotification).size(), 1u);
    EXPECT_TRUE(harness.logContains("======= registerNotification ======="));
    closeLetter(map);

    g_isMiniGameFinish = true;
    // Drops the calls of the first entry, so that an empty list speaks for the second one alone.
    // The stored notification flag marks the registration as done and lets the rating have its
    // turn.
    host->clearCalls();
    map = enter();
    EXPECT_TRUE(host->callsOf(HostAction::RegisterNotification).empty());
    EXPECT_TRUE(store().getBoolForKey("first_rate_show", false)) << "the rating prompt was offered";
}

TEST_F(MapTest, TheFirstMapAfterTheLetterFlewOpensTheAgeSurveyOnce) {
    g_isLetterFlyFirst = true;
    P015* map = enter();
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(g_isLetterFlyFirst);
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    auto surveys = [&] {
        int count = 0;
        // The survey is looked for on the running scene and not on the map, and its z-order must
        // match too. The flag that asked for it is already cleared on entry, so a later map finds
        // no request.
        for (engine::Node* child : running->getChildren())
            if (dynamic_cast<QVPlayerSurvey*>(child) && child->getLocalZOrder() == P015::kSurveyZ) ++count;
        return count;
    };
    EXPECT_EQ(surveys(), 1);
}

TEST_F(MapTest, TheFirstVisitPlaysTheStoryThenPansToTheFirstPage) {
    store().setBoolForKey(P015::kStoryKey, true);
    P015* map = enter();
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(map->getPublicUI()->isVisible());
    QVModalDialog* story = nullptr;
    for (engine::Node* child : map->getChildren())
        if (auto* dialog = dynamic_cast<QVModalDialog*>(child)) story = dialog;
    ASSERT_NE(story, nullptr);
    // The player taps through the four lines.
    for (int tap = 0; tap < 8 && store().getBoolForKey(P015::kStoryKey, true); ++tap) {
        harness.stepFrames(150);
        harness.tap(Vec2(384, 300));
        harness.stepFrames(2);
    }
    ASSERT_FALSE(store().getBoolForKey(P015::kStoryKey, true));
    EXPECT_TRUE(map->getPublicUI()->isVisible());
    // Two seconds for the pan and ten frames to spare. After the story the town goes to its first
    // page, unlike the ordinary first map, which stays on the last.
    harness.stepFrames(60 * 2 + 10);
    EXPECT_FLOAT_EQ(map->getScroll()->getPositionX(), map->getScroll()->getFirstPagePosition().x);
    // The level-1 achievements noted at the start fly in, then the album spotlight waits.
    engine::Node* parent = map->getAchievementButton()->getParent();
    EXPECT_TRUE(harness.stepUntil([&] { return parent->getChildByName("tipsMask") != nullptr; }, 300));
    EXPECT_EQ(map->getLetterDialog(), nullptr);
}

// ---- the letter

TEST_F(MapTest, TheLetterWithTenStarsOpensThePartyAndClearsTheFirstTips) {
    setStars(10);
    // Set to true first, so that the false read after the tap shows a change made by the map.
    store().setBoolForKey(P015::kFirstTipsKey, true);
    P015* map = enter();
    ASSERT_TRUE(
        harness.stepUntil([&] { return map->getLetterDialog() && map->getLetterDialog()->isShown(); }, 400));
    auto* layout = dynamic_cast<ZXLayerJson*>(map->getLetterDialog()->getContent());
    tapNode(layout->getSubNode("ok"));
    EXPECT_FALSE(store().getBoolForKey(P015::kFirstTipsKey, true));
    EXPECT_EQ(waitForSwitch(1), GameNumberParty);
    EXPECT_TRUE(sentEvent("gameIn,P007Party"));
}

TEST_F(MapTest, TheLetterWithNineStarsClosesAndStaysOnTheMap) {
    setStars(9);
    P015* map = enter();
    ASSERT_TRUE(
        harness.stepUntil([&] { return map->getLetterDialog() && map->getLetterDialog()->isShown(); }, 400));
    auto* layout = dynamic_cast<ZXLayerJson*>(map->getLetterDialog()->getContent());
    // promptCount() leaves the letter out, so closing it doesn't lower the count and the rise of
    // one is the stars prompt.
    int before = promptCount(map);
    tapNode(layout->getSubNode("ok"));
    harness.stepFrames(90);
    EXPECT_EQ(map->getLetterDialog(), nullptr);
    EXPECT_EQ(promptCount(map), before + 1) << "the stars prompt";
    EXPECT_EQ(switchTarget(), GameNumberNone);
    EXPECT_TRUE(map->getLetterButton()->isVisible()) << "the letter button comes back";
}

// ---- the phone feed

TEST_F(MapTest, AnEmptyFeedShowsOnlyTheNoPictureLayerWhichOpensTheStudio) {
    P015* map = enter();
    closeLetter(map);
    map->doPhoneEvent();
    harness.stepFrames(60);
    auto* layout = dynamic_cast<ZXLayerJson*>(map->getBlogDialog()->getContent());
    EXPECT_TRUE(layout->getSubNode("noPicLayer")->isVisible());
    EXPECT_FALSE(layout->getSubNode("defaultLayer")->isVisible());
    // With no photos the list is not built at all, so code that uses getBlogList() has to expect
    // null.
    EXPECT_EQ(map->getBlogList(), nullptr);
    EXPECT_TRUE(sentEvent("clickPhone"));
    tapNode(layout->getSubNode("noPicLayer")->getChildByName("camera"));
    EXPECT_EQ(waitForSwitch(1), GameNumberStudio);
}

TEST_F(MapTest, TenPhotosGiveTenRowsNewestFirstWithTenDifferentComments) {
    std::vector<std::string> names;
    for (int i = 0; i < 10; ++i)
        names.push_back(savePhoto());
    P015* map = enter();
    closeLetter(map);
    map->showBlog();
    harness.stepFrames(60);
    ZXScrollLayer* list = map->getBlogList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItemCount(), 10);
    std::set<std::string> comments;
    for (int i = 0; i < 10; ++i) {
        engine::Node* row = list->getItem(i)->getContentNode();
        // Rows run from newest to oldest: row 0 carries names[9] and row 9 names[0]. The photo's
        // name is kept in the row's user string, which is how a row is tied to its file.
        EXPECT_EQ(ZXBase::convertToZXBase(row)->getUserString(), names[9 - i]);
        comments.insert(dynamic_cast<engine::Label*>(row->getChildByName("Text_comment"))->getString());
        EXPECT_NE(row->getChildByName("picArea")->getChildByName("image"), nullptr);
    }
    EXPECT_EQ(comments.size(), 10u);
}

TEST_F(MapTest, DeletingRowsInAnyOrderRemovesExactlyThePhotosChosen) {
    std::vector<std::string> names;
    for (int i = 0; i < 4; ++i)
        names.push_back(savePhoto());
    P015* map = enter();
    closeLetter(map);
    map->showBlog();
    harness.stepFrames(60);
    ZXScrollLayer* list = map->getBlogList();
    // Scrolls the row into the list's view, then taps its delete button.
    auto deleteRowOf = [&](const std::string& name) {
        // The index is looked up at each call, because a delete moves the rows behind it up. With
        // rows 3, 2, 1, 0, removing names[2] brings names[0] from index 3 to index 2.
        for (int i = 0; i < list->getItemCount(); ++i) {
            engine::Node* row = list->getItem(i)->getContentNode();
            if (ZXBase::convertToZXBase(row)->getUserString() != name) continue;
            // A running scroll action would go on moving the list and override the position set
            // next. Row i needs the list i row heights past its first page.
            list->stopAllActions();
            list->setPositionY(list->getFirstPagePosition().y + i * row->getContentSize().height);
            harness.stepFrames(1);
            tapNode(row->getChildByName("delete"));
            harness.stepFrames(30);
            return;
        }
        ADD_FAILURE() << "no row for " << name;
    };
    deleteRowOf(names[2]);
    deleteRowOf(names[0]);
    std::vector<std::string> left;
    for (const PicInfo& photo : MUtils::getLocalPhotos())
        left.push_back(photo.name);
    // The stored order is oldest first, the reverse of the feed.
    EXPECT_EQ(left, (std::vector<std::string>{names[1], names[3]}));
    EXPECT_FALSE(engine::FileUtils::getInstance().isFileExist(MUtils::getLocalPhotoPath(names[2])));
    EXPECT_TRUE(engine::FileUtils::getInstance().isFileExist(MUtils::getLocalPhotoPath(names[1])));
    EXPECT_EQ(list->getItemCount(), 2);

    deleteRowOf(names[1]);
    deleteRowOf(names[3]);
    auto* layout = dynamic_cast<ZXLayerJson*>(map->getBlogDialog()->getContent());
    EXPECT_TRUE(layout->getSubNode("noPicLayer")->isVisible()) << "the last delete shows the empty feed";
    EXPECT_EQ(MUtils::getLocalPhotosSize(), 0);
}

TEST_F(MapTest, LikeTogglesThePictureAndTheFlagAndDownloadIsRateLimited) {
    savePhoto();
    P015* map = enter();
    closeLetter(map);
    map->showBlog();
    harness.stepFrames(60);
    engine::Node* row = map->getBlogList()->getItem(0)->getContentNode();
    auto* like = dynamic_cast<ZXSprite*>(row->getChildByName("like"));
    EXPECT_EQ(like->getSpriteFileName(), "game/ui/phone/like001.png");
    tapNode(like);
    EXPECT_TRUE(MUtils::getLocalPhotoInfo(0)->marked);
    EXPECT_EQ(like->getSpriteFileName(), "game/ui/phone/like002.png");
    tapNode(like);
    EXPECT_FALSE(MUtils::getLocalPhotoInfo(0)->marked);

    tapNode(row->getChildByName("share"));
    EXPECT_TRUE(sentEvent("sharePhoto"));

    // canClick() does more than ask: when it answers yes it also takes the slot for 2000 ms. The
    // download after it is therefore refused until the clock is moved on by 2100 ms.
    EXPECT_TRUE(ZXUtils::canClick("photos", 2000)) << "nothing downloaded yet";
    tapNode(row->getChildByName("download"));
    EXPECT_FALSE(sentEvent("SaveToPhotos")) << "refused: canClick above took the slot";
    harness.advanceClock(2100);
    harness.stepFrames(1);
    tapNode(row->getChildByName("download"));
    EXPECT_TRUE(sentEvent("SaveToPhotos"));
    // sentEvent() searches the recorded calls, so the successful download's event must be cleared
    // before its absence can be checked.
    host->clearCalls();
    tapNode(row->getChildByName("download"));
    EXPECT_FALSE(sentEvent("SaveToPhotos")) << "a second download within 2 s is refused";
}

// ---- the ranking

TEST_F(MapTest, AfterAWinWithARiseTheRankingOpensFirstAndPlaysTheRiseOnce) {
    MUtils::addZazoVotes(30000);
    ASSERT_TRUE(MUtils::s_bIsRankUp);
    static char won[] = "1";
    P015* map = enter(won);
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->getRankDialog(), nullptr);
    EXPECT_EQ(map->getLetterDialog(), nullptr) << "the chain waits for the ranking";
    // The map takes the flag down itself; this is what limits the rise to a single showing.
    ASSERT_TRUE(harness.stepUntil([&] { return !MUtils::s_bIsRankUp; }, 120));
    EXPECT_TRUE(Common::sound.isPlaying("P010:vote_up"));

    auto* layout = dynamic_cast<ZXLayerJson*>(map->getRankDialog()->getContent());
    std::vector<NPCVotesInfo> ranking = MUtils::getNPCList();
    int place = MUtils::getPlayerRank(ranking);
    // Rows are named by place with three digits, counted from one, so place 4 is the node 004.
    auto* mine = dynamic_cast<ZXSprite*>(layout->getSubNode(ZXUtils::stringAddInt("", place, 3)));
    EXPECT_EQ(mine->getUserString(), MUtils::kPlayerId);
    EXPECT_EQ(mine->getSpriteFileName(), "game/ui/rank/rank_bg_zazo.png");
    auto* first = dynamic_cast<ZXSprite*>(layout->getSubNode("001"));
    EXPECT_EQ(first->getSpriteFileName(), "game/ui/rank/rank_bg_item.png");
    EXPECT_EQ(dynamic_cast<engine::Label*>(mine->getChildByName("Text_fans"))->getString(),
              std::to_string(MUtils::s_zazoVotes));
    EXPECT_EQ(dynamic_cast<engine::Label*>(first->getChildByName("Text_show"))->getString(),
              MUtils::getMessageByKey("Button:tap"));
    EXPECT_EQ(dynamic_cast<engine::Label*>(first->getChildByName("Text_name"))->getString(),
              MUtils::getMessageByKey("npc:npc005"))
        << "the most voted rival leads";

    harness.stepFrames(60);
    tapNode(layout->getSubNode("close"));
    ASSERT_TRUE(harness.stepUntil([&] { return map->getLetterDialog() != nullptr; }, 300))
        << "closing after the match runs the chain";
}

TEST_F(MapTest, ARivalsLookShowsTheTablePictureAndThePlayersTheRankPicture) {
    P015* map = enter();
    closeLetter(map);
    // The id 005 leads to npc001.png, so the picture has to be looked up and can't be built from
    // the id.
    map->showRankDress("005");
    auto* layout = dynamic_cast<ZXLayerJson*>(map->getRankDressDialog()->getContent());
    EXPECT_EQ(layout->getSubSprite("pic")->getSpriteFileName(), "game/ui/icon/rank/npc001.png");
    EXPECT_TRUE(sentEvent("clickShowPic"));
    map->getRankDressDialog()->close();
    harness.stepFrames(60);

    std::vector<uint8_t> rgba(20 * 30 * 4, 255);
    engine::RefPtr<engine::Image> image = engine::Image::make();
    image->initWithRawData(rgba.data(), 20, 30, false);
    // The player's picture is read from rank.png in the temporary folder, so the file must exist
    // before the dialog is opened.
    std::string rank = ZXUtils::getTemporaryFolderPath() + "rank.png";
    image->saveToFile(rank);
    map->showRankDress(MUtils::kPlayerId);
    layout = dynamic_cast<ZXLayerJson*>(map->getRankDressDialog()->getContent());
    EXPECT_EQ(layout->getSubSprite("pic")->getSpriteFileName(), rank);
}

// ---- papers and the album

TEST_F(MapTest, PapersFlyInOneByOneAndTheSpotlightWaitsForTheAlbum) {
    P015::setNewAchieveStr({"1", "3"});
    P015* map = enter();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(P015::s_achieveStr.empty());
    ZXButton* button = map->getAchievementButton();
    EXPECT_FALSE(button->isEnabled());
    engine::Node* parent = button->getParent();
    // After three seconds the first paper may have landed but the second has not, and the
    // spotlight must wait for both.
    harness.stepFrames(60 * 3);
    EXPECT_EQ(parent->getChildByName("tipsMask"), nullptr) << "the second paper is still flying";
    ASSERT_TRUE(harness.stepUntil([&] { return parent->getChildByName("tipsMask") != nullptr; }, 240));
    EXPECT_TRUE(button->getChildByName("tips")->isVisible());
    EXPECT_EQ(map->getLetterDialog(), nullptr) << "the letter waits for the album";

    harness.stepFrames(90);
    tapNode(button);
    EXPECT_EQ(parent->getChildByName("tipsMask"), nullptr);
    // Read with a default of true, so a key that was not written fails the check.
    EXPECT_FALSE(store().getBoolForKey(P015::kAchieveTipsKey, true));
    ASSERT_NE(map->getAlbumDialog(), nullptr);
    harness.stepFrames(60);
    map->getAlbumDialog()->close();
    ASSERT_TRUE(harness.stepUntil([&] { return map->getLetterDialog() != nullptr; }, 300))
        << "closing the first album continues with the letter";
}

class AlbumTest : public MapTest {
  protected:
    // A map whose album is open, with the first sticker reached and unclaimed.
    P015* openAlbum() {
        // With this flag on, the spotlight can hold the letter back until the album has been
        // opened, and closeLetter() would run out of time.
        store().setBoolForKey(P015::kAchieveTipsKey, false);
        P015* map = enter();
        closeLetter(map);
        map->showAchievement(false);
        harness.stepFrames(120);
        return map;
    }
    ZXLayerJson* album(P015* map) { return dynamic_cast<ZXLayerJson*>(map->getAlbumDialog()->getContent()); }
    std::string firstOfLevel(bool reached) {
        // Reached means a level no higher than the player's. At level 1, true gives an entry of
        // level 1 or below and false one of level 2 or more. With no match the id is empty.
        for (const auto& [id, info] : MUtils::s_allAchievements)
            if ((info.level <= MUtils::getLevel()) == reached && !info.claimed) return id;
        return "";
    }
    // Presses the sticker, drags it well up out of the list, then to `to` and lets go.
    void dragSticker(engine::Node* sticker, const Vec2& to) {
        Vec2 from = worldCentre(sticker);
        harness.touchDown(0, from);
        harness.stepFrames(2);
        // Six moves of 40 carry the finger 240 up over six frames, so the upward pull is seen
        // before the touch jumps to the target.
        for (int i = 1; i <= 6; ++i) {
            harness.touchMove(0, from + Vec2(0, 40.0f * i));
            harness.stepFrames(1);
        }
        harness.touchMove(0, to);
        harness.stepFrames(2);
        harness.touchUp(0, to);
        // Leaves time for the sticker to settle on its place or go back to the list.
        harness.stepFrames(40);
    }
};

TEST_F(AlbumTest, AReachedStickerDroppedOnItsPlaceIsClaimedAndSaved) {
    P015* map = openAlbum();
    std::string id = firstOfLevel(true);
    ASSERT_FALSE(id.empty());
    ZXLayerJson* layout = album(map);
    engine::Node* place = layout->getSubNode("pic" + id);
    EXPECT_FALSE(place->isVisible());
    dragSticker(layout->getSubNode(id), worldCentre(place));
    EXPECT_TRUE(place->isVisible());
    EXPECT_TRUE(store().getBoolForKey("achievement:" + id, false));
    EXPECT_FALSE(P015::s_showHandTip);
    ZXScrollLayer* list = layout->getSubScrollLayer("picScrollView");
    EXPECT_GE(list->getItemIndex(layout->getSubNode(id)), 0) << "the sticker is back in the list";
    // Scrolling must not stay paused once the sticker has been dropped, or the list could no
    // longer be moved.
    EXPECT_FALSE(list->isScrollPaused());
}

TEST_F(AlbumTest, AStickerDroppedElsewhereGoesBackToItsFormerPlaceInTheList) {
    P015* map = openAlbum();
    std::string id = firstOfLevel(true);
    ZXLayerJson* layout = album(map);
    ZXScrollLayer* list = layout->getSubScrollLayer("picScrollView");
    engine::Node* sticker = layout->getSubNode(id);
    int index = list->getItemIndex(sticker);
    dragSticker(sticker, Vec2(40, 800));
    EXPECT_EQ(list->getItemIndex(sticker), index);
    EXPECT_FALSE(store().getBoolForKey("achievement:" + id, false));
    EXPECT_TRUE(P015::s_showHandTip);
    EXPECT_FALSE(layout->getSubNode("pic" + id)->isVisible());
}

TEST_F(AlbumTest, AnUnreachedStickerDoesNotMove) {
    P015* map = openAlbum();
    std::string id = firstOfLevel(false);
    ASSERT_FALSE(id.empty());
    ZXLayerJson* layout = album(map);
    ZXScrollLayer* list = layout->getSubScrollLayer("picScrollView");
    engine::Node* sticker = layout->getSubNode(id);
    int index = list->getItemIndex(sticker);
    dragSticker(sticker, worldCentre(layout->getSubNode("pic" + id)));
    EXPECT_EQ(list->getItemIndex(sticker), index);
    EXPECT_FALSE(store().getBoolForKey("achievement:" + id, false));
    EXPECT_NE(sticker->getChildByName("gray"), nullptr) << "an unreached sticker keeps its cover";

    int before = promptCount(map);
    // The drag may have set the list moving. It is stopped and left to rest, so that the tap hits
    // the sticker and not the place it has left.
    list->stopAllActions();
    harness.stepFrames(30);
    tapNode(sticker);
    harness.stepFrames(30);
    EXPECT_EQ(promptCount(map), before + 1) << "a tap on it shows the achievement prompt";
}

// ---- the new-poster signal

TEST_F(MapTest, ANewPosterRestartsTheStudioSparklesBeforeTheLetter) {
    P015::setNewPoster(true);
    P015* map = enter();
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(MUtils::s_isNewPoster);
    EXPECT_EQ(map->getLetterDialog(), nullptr) << "the letter waits a second";
    // Ninety frames are 1.5 s at 60 frames a second, enough for the one-second delay.
    ASSERT_TRUE(harness.stepUntil([&] { return map->getLetterDialog() != nullptr; }, 90));
}

}  // namespace
