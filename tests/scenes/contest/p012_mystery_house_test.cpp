// The mystery house, entered as the game enters it (through the scene switch, with the
// real content pack), played with injected touches on the virtual clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/audio/headless_audio_sink.h"
#include "engine/platform/settings_store.h"
#include "engine/render/image.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"
#include "engine/text/label.h"
#include "game/m_public_ui.h"
#include "game/m_utils.h"
#include "scenes/contest/p012_mystery_house/p012.h"
#include "shell/loading.h"
#include "shell/qv_modal_dialog.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_button.h"
#include "toolkit/nodes/zx_layer.h"
#include "toolkit/nodes/zx_scroll_item.h"
#include "toolkit/nodes/zx_scroll_layer.h"
#include "toolkit/nodes/zx_sprite.h"
#include "toolkit/testing/fake_host.h"

namespace {

// Frames are drawn only where a test looks at the picture: software GL is slow.
engine::testing::Harness::Options drawn(bool rendering) {
    engine::testing::Harness::Options options;
    options.rendering = rendering;
    return options;
}

// Plays the house inside a fake host. A test sets balances and owned props first, calls enter(),
// opens an area and then reads the store through list(), item() and labelText(). Those readers
// look the nodes up from the running scene at every call, so a pointer that a test keeps must not
// outlive the dialog it came from.
class MysteryHouseTest : public ::testing::Test {
  protected:
    explicit MysteryHouseTest(bool rendering = false) : harness(drawn(rendering)) {
        host = toolkit::testing::FakeHost::install();
        harness.runEmptyScene();
        ZXUtils::start();
        MUtils::initAllData();
    }

    void stepSeconds(float seconds) {
        // Rounds to the nearest whole frame, because a plain cast cuts down. At a frame interval
        // of 1/60 s, 0.3 s divides to about 18; were the quotient 17.999, adding 0.5 still gives
        // 18 and not 17.
        harness.stepFrames(static_cast<int>(seconds / engine::testing::Harness::kFrameInterval + 0.5f));
    }

    P012* runningScene() const {
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        if (!running) return nullptr;
        for (engine::Node* child : running->getChildren())
            if (auto* scene = dynamic_cast<P012*>(child)) return scene;
        return nullptr;
    }

    // Through the switch, as the map's room enters the house; returns once the overlay has gone.
    P012* enter() {
        Loading::gotoScene(GameNumberMysteryHouse, nullptr);
        // Waits for both conditions, as the house may already be running while the switch's
        // overlay still covers it. The limit of 1200 frames ends the wait if the switch hangs.
        bool shown =
            harness.stepUntil([this] { return runningScene() && !Loading::getRunningOverlay(); }, 1200);
        // A non-fatal check, because gtest's fatal ones can't be used in a function that returns a
        // value. After a failure the returned pointer may be null.
        EXPECT_TRUE(shown) << "the switch did not show the mystery house";
        stepSeconds(0.5f);
        return runningScene();
    }

    engine::Vec2 centreOf(engine::Node* target) const {
        const engine::Size& size = target->getContentSize();
        return target->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }
    void tap(engine::Node* target, float settle = 0.3f) {
        // A fatal failure leaves this helper and not the test that called it, so the caller's next
        // lines still run after a missing node.
        ASSERT_TRUE(target);
        harness.tap(centreOf(target));
        stepSeconds(settle);
    }
    // Taps an area of the house and waits until its list has come to rest.
    void openArea(const std::string& area) {
        tap(runningScene()->getSceneJson()->getSubNode(area + "_area"));
        // On an area's first showing the list slides in from its end with touches disabled. With
        // the tap's own 0.3 s this gives 2.3 s, enough for the slide to finish and the list to
        // accept touches again.
        stepSeconds(2.0f);
    }
    QVModalDialog* store() const { return runningScene()->getStoreDialog(); }
    // Null when the store is closed or its content is not a JSON layout. list() and item() go
    // through it without a check, so call them while the store is open.
    ZXLayerJson* storeLayout() const {
        QVModalDialog* dialog = store();
        return dialog ? dynamic_cast<ZXLayerJson*>(dialog->getContentNode()) : nullptr;
    }
    ZXScrollLayer* list() const { return storeLayout()->getSubScrollLayer("scroll"); }
    ZXLayerJson* item(const std::string& name) const {
        // Compares item names, which count from 001 to 010 within the area and are not prop
        // numbers: in the ground list item 002 stands for prop:012. A missing name gives null.
        for (ZXScrollItem* entry : list()->getItems())
            if (entry->getContentNode()->getName() == name)
                return dynamic_cast<ZXLayerJson*>(entry->getContentNode());
        return nullptr;
    }
    // Scrolls the list so that the item stands in the view, then taps its button.
    void tapInItem(const std::string& name, const std::string& button) {
        ZXLayerJson* entry = item(name);
        ASSERT_TRUE(entry) << name;
        ZXScrollLayer* scroll = list();
        // The position that puts the entry 200 below the height of the list's content size. With a
        // first-page y of 0, a height of 800 and an entry at y 500 it is 600 - 500 = 100. With an
        // entry at 700 it is -100, which the limits below turn back to the first page.
        float target = scroll->getFirstPagePosition().y + (scroll->getContentSize().height - 200) -
                       entry->getPositionY();
        float clamped = std::max(scroll->getMinPosition(), std::min(scroll->getMaxPosition(), target));
        scroll->setPositionY(std::max(scroll->getFirstPagePosition().y, clamped));
        stepSeconds(0.1f);
        tap(entry->getSubNode(button));
    }
    std::string labelText(engine::Node* layout, const std::string& name) const {
        engine::Label* label = static_cast<ZXLayerJson*>(layout)->getSubLabel(name);
        return label ? label->getString() : "<no label " + name + ">";
    }
    bool visible(engine::Node* layout, const std::string& name) const {
        engine::Node* node = static_cast<ZXLayerJson*>(layout)->getSubNode(name);
        return node && node->isVisible();
    }
    // The newest dialog on the scene whose layout has a node of that name, other than the list.
    ZXLayerJson* dialogWith(const std::string& name) const {
        ZXLayerJson* found = nullptr;
        for (engine::Node* child : runningScene()->getChildren()) {
            auto* dialog = dynamic_cast<QVModalDialog*>(child);
            auto* layout = dialog ? dynamic_cast<ZXLayerJson*>(dialog->getContentNode()) : nullptr;
            // Later children overwrite earlier ones, so the last match in the child list is
            // returned. Tests tell dialogs apart by a node they contain: ani_up marks the prompt
            // for a bought prop, msg the not-enough message.
            if (layout && dialog != store() && layout->hasSubNode(name)) found = layout;
        }
        return found;
    }
    static void setBalances(int one, int two, int three) {
        // refreshUnlockItemNum takes a change and not a total, so the current balance is
        // subtracted: with 3 in hand and 10 wanted it is passed 7. The result thus doesn't depend
        // on the starting balance.
        MUtils::refreshUnlockItemNum(1, one - MUtils::s_unlockItem01);
        MUtils::refreshUnlockItemNum(2, two - MUtils::s_unlockItem02);
        MUtils::refreshUnlockItemNum(3, three - MUtils::s_unlockItem03);
    }
    static engine::SettingsStore& settings() { return engine::SettingsStore::getInstance(); }
    int switchTarget() const {
        // Zero stands for no switch in progress. The overlay exists during a switch, so a test
        // must ask soon after the tap that starts it.
        Loading* overlay = Loading::getRunningOverlay();
        return overlay ? overlay->getNextSceneNumber() : 0;
    }
    static std::vector<std::string> playedFiles() {
        std::vector<std::string> files;
        if (engine::HeadlessAudioSink* sink = engine::AudioEngine::getInstance().getHeadlessSink())
            for (const auto& event : sink->getEvents())
                if (event.kind == engine::AudioEventKind::Play) files.push_back(event.file);
        return files;
    }
    static int countPlayed(const std::string& part) {
        int count = 0;
        for (const std::string& file : playedFiles())
            if (file.find(part) != std::string::npos) ++count;
        return count;
    }
    static void clearSounds() {
        if (engine::HeadlessAudioSink* sink = engine::AudioEngine::getInstance().getHeadlessSink())
            sink->clearEvents();
    }

    // Declared before host, so it is built first and destroyed last; the fixture's reference to
    // the host is given up while the harness still exists.
    engine::testing::Harness harness;
    std::shared_ptr<toolkit::testing::FakeHost> host;
};

// ---- entry

TEST_F(MysteryHouseTest, TheHouseOpensWithItsMusicAndTheShopkeeperSpeaksEveryTenSeconds) {
    P012* scene = enter();
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->getGameNumber(), GameNumberMysteryHouse);
    EXPECT_GE(countPlayed("bgm_Mystery"), 1);
    EXPECT_EQ(countPlayed("sound/npc0"), 1);
    EXPECT_TRUE(scene->getActionByTag(P012::kVoiceActionTag));

    // enter() has already run 0.5 s past the overlay. The extra 0.2 s moves the checks off the
    // exact ten-second mark, and the next 10.0 s keep that distance, so one more voice falls in
    // each stretch.
    stepSeconds(10.2f);
    EXPECT_EQ(countPlayed("sound/npc0"), 2);
    stepSeconds(10.0f);
    EXPECT_EQ(countPlayed("sound/npc0"), 3);
}

TEST_F(MysteryHouseTest, EachAreaIsATouchZoneWithoutItsBackingThatOpensItsOwnProps) {
    P012* scene = enter();
    ASSERT_TRUE(scene);
    struct Case {
        const char* area;
        const char* firstKey;  // the prop of the list's first item
        const char* lastKey;
    };
    // The areas share thirty props in blocks of ten, so item n of the ground list is prop 10 + n
    // and of the special list prop 20 + n. The first and last keys together pin both ends of a
    // block.
    const Case cases[] = {
        {"cane", "prop:001", "prop:010"},
        {"ground", "prop:011", "prop:020"},
        {"special", "prop:021", "prop:030"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area);
        auto* zone = scene->getSceneJson()->getSubLayer(std::string(c.area) + "_area");
        ASSERT_TRUE(zone);
        EXPECT_EQ(zone->getUserString(), c.area);
        EXPECT_TRUE(zone->getProtectedNode()->getChildren().empty());

        openArea(c.area);
        ASSERT_TRUE(store() && store()->isShown());
        EXPECT_EQ(list()->getUserString(), c.area);
        ASSERT_EQ(list()->getItemCount(), P012::kItemsPerArea);
        OtherLockItem* first = MUtils::getOtherLockItem(c.firstKey);
        OtherLockItem* last = MUtils::getOtherLockItem(c.lastKey);
        ZXLayerJson* firstItem = item("001");
        ZXLayerJson* lastItem = item("010");
        ASSERT_TRUE(firstItem && lastItem);
        EXPECT_EQ(labelText(firstItem, "num01"), std::to_string(first->price1));
        EXPECT_EQ(labelText(firstItem, "num03"), std::to_string(first->price3));
        EXPECT_EQ(labelText(lastItem, "num02"), std::to_string(last->price2));
        // Drops the five characters of prop: and leaves the number, so prop:010 becomes 010 and
        // the icon path ends in icon/010.png.
        std::string id = std::string(c.lastKey).substr(5);
        EXPECT_EQ(lastItem->getSubSprite("item_icon")->getSpriteFileName(),
                  "game/12_mystery/icon/" + id + ".png");
        EXPECT_EQ(labelText(firstItem, "text1"), MUtils::getMessageByKey("P012MysteryHouse:text1"));
        EXPECT_EQ(labelText(storeLayout(), "text"), MUtils::getMessageByKey("msg:total"));

        tap(storeLayout()->getSubNode("close"));
        stepSeconds(1.0f);
        EXPECT_FALSE(store());
    }
}

// ---- buying

TEST(MysteryHouseRules, APropIsAffordableOnlyWhenEveryBalanceCoversItsPrice) {
    engine::testing::Harness harness;
    MUtils::initAllData();
    // prop:004 costs 9, 12 and 15.
    struct Case {
        const char* what;
        int one, two, three;
        bool affordable;
    };
    // The first row meets the prices exactly. Each of the three one-short rows lowers a single
    // balance by one, so a rule that left out one kind would fail in its row.
    const Case cases[] = {
        {"each balance equal to its price", 9, 12, 15, true},
        {"more than enough", 50, 50, 50, true},
        {"kind 1 one short", 8, 12, 15, false},
        {"kind 2 one short", 9, 11, 15, false},
        {"kind 3 one short", 9, 12, 14, false},
        {"nothing", 0, 0, 0, false},
    };
    P012* scene = static_cast<P012*>(P012::createSceneNode(nullptr));
    ASSERT_TRUE(scene);
    // The scene is not added to a parent that would keep it alive, so the test holds a reference
    // for its checks and gives it back at the end.
    scene->retain();
    for (const Case& c : cases) {
        MUtils::s_unlockItem01 = c.one;
        MUtils::s_unlockItem02 = c.two;
        MUtils::s_unlockItem03 = c.three;
        EXPECT_EQ(scene->isUnlockEnable("prop:004"), c.affordable) << c.what;
    }
    EXPECT_FALSE(scene->isUnlockEnable("prop:999"));
    scene->release();
}

TEST_F(MysteryHouseTest, BuyingAPropSavesItAndTheBalancesAndShowsItOwnedAtOnce) {
    setBalances(10, 10, 10);
    enter();
    openArea("cane");
    ZXLayerJson* bought = item("001");  // prop:001 costs 1, 2 and 1
    ASSERT_TRUE(bought);
    EXPECT_EQ(labelText(storeLayout(), "num02"), "10");
    ASSERT_TRUE(visible(bought, "exchange"));
    EXPECT_FALSE(visible(bought, "done"));

    tapInItem("001", "exchange");

    // The purchase has to reach three places: the unlock state in memory, the settings store and
    // the labels of the open store. From 10 of each kind the prices leave 10 - 1 = 9, 10 - 2 = 8
    // and 10 - 1 = 9.
    EXPECT_TRUE(MUtils::isOtherItemUnlocked("prop:001"));
    EXPECT_TRUE(settings().getBoolForKey("prop:001", false));
    EXPECT_EQ(settings().getIntegerForKey("unlockItem01"), 9);
    EXPECT_EQ(settings().getIntegerForKey("unlockItem02"), 8);
    EXPECT_EQ(settings().getIntegerForKey("unlockItem03"), 9);
    EXPECT_EQ(labelText(storeLayout(), "num01"), "9");
    EXPECT_EQ(labelText(storeLayout(), "num02"), "8");
    EXPECT_EQ(labelText(storeLayout(), "num03"), "9");
    EXPECT_FALSE(visible(bought, "exchange"));
    EXPECT_TRUE(visible(bought, "done"));
    EXPECT_TRUE(MUtils::isNewSprite("prop", false));
}

TEST_F(MysteryHouseTest, BalancesEqualToThePricesBuyThePropAndLeaveNothing) {
    setBalances(4, 2, 6);  // prop:002 costs 4, 2 and 6
    enter();
    openArea("cane");
    tapInItem("002", "exchange");

    EXPECT_TRUE(MUtils::isOtherItemUnlocked("prop:002"));
    // The default of -1 tells a saved 0 from a key that was not written.
    for (const char* key : {"unlockItem01", "unlockItem02", "unlockItem03"})
        EXPECT_EQ(settings().getIntegerForKey(key, -1), 0) << key;
    for (const char* label : {"num01", "num02", "num03"})
        EXPECT_EQ(labelText(storeLayout(), label), "0") << label;
    // The next prop is one short of everything now.
    tapInItem("001", "exchange");
    EXPECT_FALSE(MUtils::isOtherItemUnlocked("prop:001"));
}

TEST_F(MysteryHouseTest, WithoutEnoughCandyNothingIsSpentAndThePropStaysForSale) {
    setBalances(9, 12, 14);  // prop:004 costs 9, 12 and 15
    enter();
    openArea("cane");
    tapInItem("004", "exchange");

    EXPECT_FALSE(MUtils::isOtherItemUnlocked("prop:004"));
    EXPECT_FALSE(settings().getBoolForKey("prop:004", false));
    EXPECT_EQ(MUtils::s_unlockItem01, 9);
    EXPECT_EQ(MUtils::s_unlockItem02, 12);
    EXPECT_EQ(MUtils::s_unlockItem03, 14);
    EXPECT_EQ(labelText(storeLayout(), "num03"), "14");
    EXPECT_TRUE(visible(item("004"), "exchange"));
    EXPECT_FALSE(MUtils::isNewSprite("prop", false));
    ZXLayerJson* tip = dialogWith("msg");
    ASSERT_TRUE(tip) << "no not-enough message";
    EXPECT_EQ(labelText(tip, "msg"), MUtils::getMessageByKey("P015:notenough"));
    EXPECT_FALSE(dialogWith("ani_up")) << "nothing bought, nothing presented";
}

TEST_F(MysteryHouseTest, AnOwnedPropShowsDoneAndIsNeverChargedAgain) {
    setBalances(40, 40, 40);
    // This call also charges the price: from 40 of each kind it leaves 40 - 25 = 15, 40 - 20 = 20
    // and 40 - 22 = 18. The assertion on the next line makes sure of that, as the checks at the
    // end compare with these remainders.
    MUtils::setOtherItemUnlocked("prop:012", true);  // 25, 20, 22
    ASSERT_EQ(MUtils::s_unlockItem01, 15);
    enter();
    openArea("ground");
    ZXLayerJson* owned = item("002");
    ASSERT_TRUE(owned);
    EXPECT_TRUE(visible(owned, "done"));
    EXPECT_FALSE(visible(owned, "exchange"));
    EXPECT_TRUE(visible(item("001"), "exchange"));

    // Even when its button is reached some other way, a second purchase charges nothing.
    runningScene()->checkUnlockItem(owned->getSubNode("exchange"), "prop:012");
    EXPECT_EQ(MUtils::s_unlockItem01, 15);
    EXPECT_EQ(MUtils::s_unlockItem02, 20);
    EXPECT_EQ(MUtils::s_unlockItem03, 18);
}

// ---- the first showing of a list

TEST_F(MysteryHouseTest, TheFirstShowingOfAListSlidesFromItsEndAndAReopeningStartsAtTheTop) {
    enter();
    // Waits 0.2 s instead of calling openArea(), to catch the list while it still rests at its
    // end, before the slide to the top has begun.
    tap(runningScene()->getSceneJson()->getSubNode("special_area"), 0.2f);
    ZXScrollLayer* scroll = list();
    ASSERT_TRUE(scroll);
    engine::Vec2 first = scroll->getFirstPagePosition();
    engine::Vec2 last = scroll->getLastPagePosition();
    ASSERT_GT(first.distance(last), P012::kLongListRange) << "ten items must overflow the view";
    EXPECT_EQ(scroll->getPosition(), last);
    EXPECT_FALSE(scroll->isEnabled());

    stepSeconds(2.0f);
    EXPECT_NEAR(scroll->getPositionY(), first.y, 0.5f);
    EXPECT_TRUE(scroll->isEnabled());
    // The flag's key joins the scene's name, the area and the word scroll, so the record is kept
    // per list, and the cane list still counts as not yet shown at the end of this test.
    EXPECT_FALSE(MUtils::isScrollThumbFirstRun("P012MysteryHousespecialscroll"));

    tap(storeLayout()->getSubNode("close"));
    stepSeconds(1.0f);
    tap(runningScene()->getSceneJson()->getSubNode("special_area"), 0.2f);
    EXPECT_NEAR(list()->getPositionY(), list()->getFirstPagePosition().y, 0.5f);
    EXPECT_TRUE(list()->isEnabled());

    // Another area has its own first showing.
    EXPECT_TRUE(MUtils::isScrollThumbFirstRun("P012MysteryHousecanescroll"));
}

// ---- presenting and trying on

TEST(MysteryHouseRules, APropsPictureIsMovedByItsOwnOffsetInThePrompt) {
    struct Case {
        const char* id;
        engine::Vec2 offset;
    };
    const Case cases[] = {
        {"014", {40, -100}}, {"016", {0, 300}}, {"023", {0, -50}}, {"024", {-5, 0}},
        {"030", {0, -30}},   {"001", {0, 0}},   {"015", {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(P012::presentOffset(c.id), c.offset) << c.id;
}

TEST_F(MysteryHouseTest, ABoughtPropIsPresentedAndTryingItOnOpensTheDressUpSceneWithIt) {
    setBalances(40, 40, 40);
    enter();
    openArea("ground");
    tapInItem("004", "exchange");  // prop:014
    ASSERT_TRUE(MUtils::isOtherItemUnlocked("prop:014"));
    ZXLayerJson* prompt = dialogWith("ani_up");
    ASSERT_TRUE(prompt) << "the bought prop is not presented";
    EXPECT_EQ(labelText(prompt, "title"), MUtils::getMessageByKey("msg:mysterytip"));
    // Buying alone must not set the try-on choice. The go button sets it, with prop:014 split into
    // the key prop and the name 014 for the dress-up scene.
    EXPECT_TRUE(MUtils::s_tryItOnKey.empty());

    tap(prompt->getSubNode("go"));
    EXPECT_EQ(MUtils::s_tryItOnKey, "prop");
    EXPECT_EQ(MUtils::s_tryItOnName, "014");
    EXPECT_EQ(switchTarget(), GameNumberDressUp);
}

TEST_F(MysteryHouseTest, TheMapButtonLeavesTheHouseForTheMapAsAFinishedActivity) {
    enter();
    ZXButton* map = runningScene()->getPublicUI()->getButtonByTag(501);
    ASSERT_TRUE(map && map->isVisible());
    tap(map);
    EXPECT_EQ(switchTarget(), GameNumberMap);
    // The map reads this flag when it starts and clears it, so leaving by the map button counts
    // there as having finished an activity.
    EXPECT_TRUE(g_isMiniGameFinish);
}

TEST_F(MysteryHouseTest, ClosingThePromptKeepsThePlayerInTheHouse) {
    setBalances(40, 40, 40);
    enter();
    openArea("cane");
    tapInItem("001", "exchange");
    ZXLayerJson* prompt = dialogWith("ani_up");
    ASSERT_TRUE(prompt);
    tap(prompt->getSubNode("no"), 1.0f);
    EXPECT_FALSE(dialogWith("ani_up"));
    EXPECT_TRUE(MUtils::s_tryItOnKey.empty());
    EXPECT_EQ(switchTarget(), 0);
    EXPECT_TRUE(store() && store()->isShown()) << "the list stays open";
}

}  // namespace

namespace {

// Drawn frames, for a person to look at: $ORVANE_PICTURES/p012_*.png (the test's own
// folder without it). The pixels it checks show that each step drew.
class MysteryHousePictureTest : public MysteryHouseTest {
  protected:
    MysteryHousePictureTest() : MysteryHouseTest(true) {}

    std::string pathOf(const std::string& name) const {
        const char* folder = std::getenv("ORVANE_PICTURES");
        return (folder ? std::string(folder) + "/" : harness.writableFolder()) + name;
    }
    // The frame's colour at a design point (frame size = design size).
    engine::Color4B pixelAt(const engine::Vec2& point) const {
        engine::RefPtr<engine::Image> screen = harness.readScreen();
        if (!screen) return {};
        int x = static_cast<int>(point.x);
        // Image rows run from the top while design points run from the bottom. In a frame 1024
        // high, y 500 is read from row 1023 - 500 = 523. Four bytes make a pixel, and the point
        // must lie inside the frame.
        int y = screen->getHeight() - 1 - static_cast<int>(point.y);
        const uint8_t* p = screen->getData() + (static_cast<std::size_t>(y) * screen->getWidth() + x) * 4;
        return engine::Color4B(p[0], p[1], p[2], p[3]);
    }
};

TEST_F(MysteryHousePictureTest, TheHouseAListAndAPurchaseEachDraw) {
    // Chosen so that one purchase succeeds and the next fails. prop:002 costs 4, 2 and 6 and
    // leaves 11, 28 and 24; prop:010 asks for 12 of kind 1, so 11 is not enough.
    setBalances(15, 30, 30);
    ASSERT_TRUE(enter());
    harness.step();
    EXPECT_TRUE(harness.saveFrameAsPng(pathOf("p012_1_house.png")));
    engine::Vec2 middle(384, 500);
    engine::Color4B before = pixelAt(middle);

    openArea("cane");
    harness.step();
    EXPECT_TRUE(harness.saveFrameAsPng(pathOf("p012_2_canes.png")));
    EXPECT_NE(pixelAt(middle), before) << "the list did not draw over the house";

    tapInItem("002", "exchange");
    stepSeconds(1.0f);
    harness.step();
    EXPECT_TRUE(harness.saveFrameAsPng(pathOf("p012_3_presented.png")));
    EXPECT_TRUE(MUtils::isOtherItemUnlocked("prop:002"));

    ZXLayerJson* prompt = dialogWith("ani_up");
    ASSERT_TRUE(prompt);
    tap(prompt->getSubNode("no"), 1.0f);
    harness.step();
    EXPECT_TRUE(harness.saveFrameAsPng(pathOf("p012_4_bought.png")));

    tapInItem("010", "exchange");  // 12, 9, 10: one short of kind 1 now
    stepSeconds(1.0f);
    harness.step();
    EXPECT_TRUE(harness.saveFrameAsPng(pathOf("p012_5_not_enough.png")));
    EXPECT_FALSE(MUtils::isOtherItemUnlocked("prop:010"));
}

}  // namespace
