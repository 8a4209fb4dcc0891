/*
 * Checks the game's button bar: which set a scene number gets, how that set is wired, how its
 * badges fill and how rewards fly into it. The bar tests build one from a layout file, wire a set
 * and then read back tags, nodes, percentages and recorded clicks. Time moves only when a test
 * steps the harness, so a flight can be checked just before and just after it lands. Stars,
 * experience and the last reward live in static state of MUtils, which tests set before the bar
 * uses it.
 */
#include "game/m_public_ui.h"

#include <gtest/gtest.h>

#include "engine/events/event_keyboard.h"
#include "engine/platform/settings_store.h"
#include "engine/render/progress_timer.h"
#include "engine/text/label.h"
#include "game/m_utils.h"
#include "game_scene_test_support.h"
#include "shell/qv_modal_dialog.h"
#include "shell/qv_toolbar.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_button.h"

namespace {

using gametest::GameSceneTest;

constexpr const char* kLayout = "fixtures/game/public_ui_2x.json";

class PublicUITest : public GameSceneTest {
  protected:
    // The callback is set before setGameUI wires the buttons. It writes into this fixture's lists,
    // so clicks on several bars of one test end up in the same lists.
    MPublicUI* makeBar(const std::string& set) {
        MPublicUI* bar = MPublicUI::create(ZXLayerJson::create(kLayout));
        EXPECT_NE(bar, nullptr);
        scene->addChild(bar);
        bar->setButtonCallback([this](engine::Node* node, ZXTouchEvent* event) {
            // A click without a node is recorded as 0, which differs from the button tags used
            // here.
            clicked.push_back(node ? node->getTag() : 0);
            clickEvents.push_back(event);
        });
        bar->setGameUI(set);
        return bar;
    }
    // Counts direct children only; the key handler is recognised by its type because it has no tag
    // or name to look up.
    static int backKeysOf(engine::Node* bar) {
        int count = 0;
        for (const auto& child : bar->getChildren())
            if (dynamic_cast<QVToolbar*>(child.get())) ++count;
        return count;
    }
    std::vector<int> clicked;
    // Filled in step with clicked: the event at an index belongs to the tag at that index, and may
    // be null.
    std::vector<ZXTouchEvent*> clickEvents;
};

TEST_F(PublicUITest, EachSceneNumberHasItsButtonSet) {
    struct Case {
        int number;
        const char* set;
    };
    // Several numbers share a set, and numbers such as 90 get "001", the set that 3 and 8 use too.
    const Case cases[] = {{2, "006"}, {7, "006"},  {12, "006"}, {13, "006"}, {3, "001"},  {8, "001"},
                          {4, "003"}, {6, "003"},  {5, "002"},  {9, "007"},  {11, "007"}, {15, "004"},
                          {1, "001"}, {10, "001"}, {14, "001"}, {90, "001"}};
    for (const auto& c : cases)
        EXPECT_EQ(MPublicUI::getSetName(c.number), c.set) << c.number;
}

TEST_F(PublicUITest, ASetsButtonsGetTheirTableTagsAndUnknownOrFrameChildrenStayUnwired) {
    MPublicUI* bar = makeBar("006");
    struct Case {
        int tag;
        const char* name;
        bool leftColumn;
    };
    // leftColumn marks the buttons expected in the button list. Four rows have it set, which gives
    // the list size checked after the loop.
    const Case cases[] = {
        {501, "map006", false}, {505, "camera006", true}, {508, "skip006", false},
        {511, "hand006", true}, {512, "apply006", true},  {516, "decoration006", true},
    };
    ZXLayerJson* layout = bar->getLayout();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZXButton* button = bar->getButtonByTag(c.tag);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(layout->getSubNode(c.name), button) << "the button took the sprite's place";
        EXPECT_EQ(bar->getButtonList().contains(button), c.leftColumn);
        EXPECT_EQ(button->getClickAniType(), 2);
        // Clicks the button directly with a null event, so the callback must not depend on a
        // touch.
        button->doEventClick(button, nullptr);
        EXPECT_EQ(clicked.back(), c.tag);
    }
    EXPECT_EQ(bar->getButtonList().size(), 4u);
    EXPECT_EQ(layout->getSubButton("mystery006"), nullptr) << "no table row: not a button";
    EXPECT_EQ(layout->getSubButton("line006Frame"), nullptr);
    // -1 is the engine's value for a node that was never given a tag, so the wiring left this one
    // alone.
    EXPECT_EQ(layout->getSubNode("mystery006")->getTag(), -1);
    for (int badge : {502, 503, 504})
        EXPECT_EQ(bar->getButtonByTag(badge), nullptr) << "badges are not in the tag map";
    EXPECT_TRUE(layout->getSubLayer("006")->isVisible());
    EXPECT_FALSE(layout->getSubLayer("001")->isVisible());

    // The skip button's title is the message of its key.
    ZXButton* skip = bar->getButtonByTag(508);
    ASSERT_NE(skip->getTitleControl(), nullptr);
    EXPECT_EQ(skip->getTitleControl()->getString(), MUtils::getMessageByKey("Button:skip"));
}

TEST_F(PublicUITest, RewiringKeepsOneBackKeyThatClicksTheVisibleMapButton) {
    MPublicUI* bar = makeBar("006");
    bar->setGameUI("006");
    bar->setGameUI("001");
    // Three wirings have run by now. A handler added by each would turn one key press into three
    // clicks.
    EXPECT_EQ(backKeysOf(bar), 1);

    harness.advanceClock(1000);
    harness.pressKey(engine::EventKeyboard::KeyCode::KEY_BACK);
    ASSERT_EQ(clicked, std::vector<int>{501});
    // The key press goes through the same callback as a touch but has no touch event to pass on.
    EXPECT_EQ(clickEvents.back(), nullptr);

    bar->setButtonVisible(501, false);
    harness.advanceClock(1000);
    harness.pressKey(engine::EventKeyboard::KeyCode::KEY_BACK);
    EXPECT_EQ(clicked.size(), 1u) << "a hidden map button is not clicked";

    MPublicUI* mapBar = makeBar("004");
    EXPECT_EQ(backKeysOf(mapBar), 0) << "a set without a map button has no back key";
}

TEST_F(PublicUITest, TheBadgesTimersSurviveASecondWiring) {
    MPublicUI* bar = makeBar("006");
    engine::ProgressTimer* gift = bar->getGiftTimer();
    ASSERT_NE(gift, nullptr);
    ASSERT_NE(bar->getLevelTimer(), nullptr);
    ASSERT_NE(bar->getStarTimer(), nullptr);
    // The timer has taken the place of the layout's sprite under the same name, so a second wiring
    // finds a timer there and must keep it.
    EXPECT_EQ(bar->getLayout()->getSubNode("bar002"), gift);

    bar->setGameUI("001");
    EXPECT_EQ(bar->getGiftTimer(), gift);
    bar->setGiftPercent(40, false);
    stepSeconds(0.2f);
    EXPECT_FLOAT_EQ(gift->getPercentage(), 40) << "the ring still follows the percentage";
}

TEST_F(PublicUITest, TheGiftPercentAddsUpToAtMost100) {
    struct Case {
        int start, value;
        bool add;
        int expected;
    };
    // The sum is capped, so 80 + 30 gives 100 and not 110. A plain set is capped too, and a
    // negative value takes away: 90 - 30 is 60.
    const Case cases[] = {{80, 30, true, 100},
                          {0, 40, false, 40},
                          {50, 20, true, 70},
                          {90, -30, true, 60},
                          {10, 150, false, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + (c.add ? " + " : " = ") + std::to_string(c.value));
        // A new bar for each row keeps one row's percentage out of the next.
        MPublicUI* bar = makeBar("006");
        bar->setGiftPercent(c.start, false);
        bar->setGiftPercent(c.value, c.add);
        EXPECT_EQ(bar->getGiftPercent(), c.expected);
        // The stored number changes at once; the ring is given 0.2 s to reach it.
        stepSeconds(0.2f);
        EXPECT_FLOAT_EQ(bar->getGiftTimer()->getPercentage(), static_cast<float>(c.expected));
    }
}

TEST_F(PublicUITest, TheRingStartsAtTheTopAndRunsClockwise) {
    engine::Node* badge = engine::Node::create();
    badge->setPosition(100, 200);
    struct Case {
        float percent;
        engine::Vec2 point;
    };
    // The ring has a radius of 35 around the badge and y points up. A quarter, 25 percent, is 90
    // degrees clockwise from the top, so (100, 235) becomes (135, 200).
    const Case cases[] = {{0, {100, 235}}, {25, {135, 200}}, {50, {100, 165}}, {75, {65, 200}}};
    for (const auto& c : cases) {
        engine::Vec2 point = MPublicUI::ringPoint(badge, c.percent);
        EXPECT_NEAR(point.x, c.point.x, 1e-3f) << c.percent;
        EXPECT_NEAR(point.y, c.point.y, 1e-3f) << c.percent;
    }
}

TEST_F(PublicUITest, TheStarBarStartsAtTheStarsAndFliesAStarOnlyForANewValue) {
    // The stars are stored before the reset, so the fresh state reads 3. Each star is worth 10
    // percent, which gives the 30 below.
    engine::SettingsStore::getInstance().setIntegerForKey("stars", 3);
    MUtils::resetState();
    MPublicUI* bar = makeBar("006");
    EXPECT_EQ(bar->getStarPercent(), 30);
    EXPECT_FLOAT_EQ(bar->getStarTimer()->getPercentage(), 30);

    std::size_t children = bar->getChildrenCount();
    // Setting the value already shown must start no flight: no new child and no log line.
    bar->setStarPercent(30);
    EXPECT_EQ(bar->getChildrenCount(), children);
    EXPECT_FALSE(harness.logContains("---->"));

    bar->setStarPercent(40);
    EXPECT_TRUE(harness.logContains("----> 40"));
    EXPECT_EQ(bar->getChildrenCount(), children + 1) << "a star flies in";
    stepSeconds(0.9f);
    EXPECT_FLOAT_EQ(bar->getStarTimer()->getPercentage(), 40) << "the bar fills when the star arrives";
    // 1.4 s after the change the flying star has removed itself, so repeated changes do not pile
    // up children.
    stepSeconds(0.5f);
    EXPECT_EQ(bar->getChildrenCount(), children) << "the star is gone";
}

TEST_F(PublicUITest, CandiesFlyInTheirSequenceAndTheCallbackRunsOnceAtTheLastIcon) {
    struct Case {
        int count;
        std::vector<int> icons;
    };
    // Larger counts are thinned: 12 goes up by 2 until 11 and then takes 12; 20 goes up by 4 until
    // 17 and then by 1. The last number equals the count.
    const Case cases[] = {
        {5, {1, 2, 3, 4, 5}},
        {12, {1, 3, 5, 7, 9, 11, 12}},
        {20, {1, 5, 9, 13, 17, 18, 19, 20}},
        {1, {1}},
        {0, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MPublicUI::rewardIcons(c.count), c.icons) << c.count;

    MPublicUI* bar = makeBar("006");
    // Set to non-zero values so that the zeros checked after the call show that moveRewardIn
    // cleared them.
    MUtils::s_lastGetRewardId = 2;
    MUtils::s_lastGetRewardNum = 5;
    int calls = 0;
    std::size_t children = bar->getChildrenCount();
    bar->moveRewardIn(1, 5, engine::Vec2(100, 100), [&] { ++calls; });
    EXPECT_EQ(MUtils::s_lastGetRewardId, 0);
    EXPECT_EQ(MUtils::s_lastGetRewardNum, 0);
    EXPECT_EQ(bar->getChildrenCount(), children + 5);
    // The last icon waits 1 s, grows for 0.3 s and flies for 0.5 s.
    stepSeconds(1.75f);
    // The last icon lands at 1 + 0.3 + 0.5 = 1.8 s. This check is at 1.75 s and the next at 1.85
    // s, one on each side.
    EXPECT_EQ(calls, 0);
    stepSeconds(0.1f);
    EXPECT_EQ(calls, 1);
    stepSeconds(2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(bar->getChildrenCount(), children) << "every icon removed itself";

    // Nothing to fly: the caller goes on at once.
    for (int count : {0, -3}) {
        // The callback must run inside the call itself, as no time is stepped before the check.
        int now = 0;
        bar->moveRewardIn(1, count, engine::Vec2(), [&] { ++now; });
        EXPECT_EQ(now, 1) << count;
    }
}

TEST_F(PublicUITest, ExperienceArrivesAfterTheThirdIconAndALevelUpShowsItsDialogFirst) {
    MPublicUI::s_levelUpLayout = "fixtures/game/level_up_2x.json";
    std::vector<std::vector<std::string>> announced;
    // The hook is static but captures this test's local list by reference, so it may only fire
    // while the test is running.
    MPublicUI::s_onNewAchievements = [&](const std::vector<std::string>& ids) { announced.push_back(ids); };
    MPublicUI* bar = makeBar("006");

    // No level-up: the callback runs when the experience is added.
    MUtils::s_lastGetLevelEx = 50;
    int calls = 0;
    bar->moveLevelExIn(50, [&] { ++calls; });
    EXPECT_EQ(MUtils::s_lastGetLevelEx, 0);
    // The third icon lands between 1.35 s and 1.45 s; the two steps check on either side of it.
    stepSeconds(1.35f);
    EXPECT_EQ(MUtils::getLevelEx(), 0) << "not before the third icon";
    stepSeconds(0.1f);
    EXPECT_EQ(MUtils::getLevelEx(), 50);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(announced.empty());

    // A level-up: the dialog, closed after 2 s, then the callback.
    bar->moveLevelExIn(200, [&] { ++calls; });
    stepSeconds(1.45f);
    // The 50 from the first flight and these 200 make 250, enough for level 2. The callback count
    // stays at 1 because the dialog is still open.
    EXPECT_EQ(MUtils::getLevelEx(), 250);
    EXPECT_EQ(MUtils::getLevel(), 2);
    EXPECT_EQ(calls, 1);
    // The dialog is found by its type among the scene's children, so it must have been added to
    // the scene and not to the bar.
    QVModalDialog* dialog = nullptr;
    for (const auto& child : scene->getChildren())
        if (auto* found = dynamic_cast<QVModalDialog*>(child.get())) dialog = found;
    ASSERT_NE(dialog, nullptr);
    auto* layout = dynamic_cast<ZXLayerJson*>(dialog->getContentNode());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->getSubLabel("level")->getString(), MUtils::getMessageByKey("msg:level") + "2");
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0], MUtils::getNewAchieveStr(2));
    stepSeconds(2.6f);
    EXPECT_EQ(calls, 2);
    // More time passes to show that the closed dialog does not run the callback again.
    stepSeconds(2);
    EXPECT_EQ(calls, 2);
}

TEST_F(PublicUITest, HidingTheGiftRaisesTheLeftColumn) {
    MPublicUI* bar = makeBar("006");
    bar->setGiftVisible(true);
    bar->setGiftPercent(60, false);
    ZXButton* camera = bar->getButtonByTag(505);
    ZXButton* map = bar->getButtonByTag(501);
    // Both positions are read before the gift is hidden, since hiding it moves the column.
    engine::Vec2 cameraAt = camera->getPosition();
    engine::Vec2 mapAt = map->getPosition();
    engine::Node* gift = bar->getGiftBadge();
    // The column rises by the badge's scaled height plus a gap of 8: a badge 100 high at scale 0.5
    // would give 58.
    float rise = gift->getContentSize().height * gift->getScaleY() + 8;

    bar->hideGift(false);
    EXPECT_FALSE(gift->isVisible());
    EXPECT_EQ(bar->getGiftPercent(), 0);
    // No time is stepped after hideGift(false), so the new position has to be in place when the
    // call returns.
    EXPECT_EQ(camera->getPosition(), cameraAt + engine::Vec2(0, rise));
    EXPECT_EQ(map->getPosition(), mapAt) << "the map button is not in the left column";
}

}  // namespace
