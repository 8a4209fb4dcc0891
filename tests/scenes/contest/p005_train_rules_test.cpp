// The training run's rules on the virtual clock: the falling item's geometry, the
// spawner's roll, cadence and placement, the coin stages, the effects and the per-frame
// catch, on the real playfield layout.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/audio/headless_audio_sink.h"
#include "engine/render/progress_timer.h"
#include "engine/scene/director.h"
#include "game/game_scene_test_support.h"
#include "scenes/contest/p005_train/m_girl.h"
#include "scenes/contest/p005_train/m_prop.h"
#include "scenes/contest/p005_train/m_props_manager.h"
#include "scenes/contest/p005_train/m_train_frame_step.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_layer.h"
#include "toolkit/nodes/zx_sprite.h"

namespace {

using engine::Rect;
using engine::Vec2;

// Both the width and the height of the picture. Items are anchored at the middle of their bottom
// edge, so expected rectangles shift x by half of this and leave y alone.
constexpr float kCoinSize = 64;  // game/05_train/coin.png

// Gives a test one spawner wired to a layer of the real visible size. Nothing spawns until a test
// calls addProp or starts the manager, so placement and timing stay under the test's control.
class TrainRulesTest : public gametest::GameSceneTest {
  protected:
    TrainRulesTest() {
        // A fixed seed makes the tests that keep the manager's real draws repeat the same kinds
        // and positions on each run.
        srand48(7);
        engine::Director* director = harness.director();
        screen = Rect(director->getVisibleOrigin(), director->getVisibleSize());
        // Spawned items become children of this layer, so the positions tests give them are in its
        // space. It must be in the scene before items can be stepped or converted to world points.
        props = ZXLayer::create();
        props->setContentSize(screen.size);
        scene->addChild(props);
        manager.setParent(props);
        manager.setVisibleRect(screen);
        manager.setManagerRect(screen);
    }

    // Builds an item straight into the scene, past the manager, so getAllProps does not list it
    // and no spawn rule touches it. The default speed is the plain fall of 5 points a frame.
    MProp* prop(MProp::SpriteType type, const Vec2& at, float xSpeed = 0, float ySpeed = -5) {
        MProp* made = MProp::create();
        made->setSpriteType(type);
        made->setXSpeed(xSpeed);
        made->setYSpeed(ySpeed);
        scene->addChild(made);
        made->setPosition(at);
        return made;
    }

    // Fixes the kind of the next items. The kind is drawn with n equal to 10000, which gets the
    // given roll; other draws, such as the one for placement, get 0. The setting lasts until the
    // next setRandom.
    void rollAlways(long roll) {
        manager.setRandom([roll](long n) { return n == 10000 ? roll : 0; });
    }

    // Counts over the sink's whole event list, so a test that checks the same sound twice has to
    // expect the running total, not the plays since its last check.
    int plays(const std::string& file) {
        int count = 0;
        for (const auto& event : engine::AudioEngine::getInstance().getHeadlessSink()->getEvents())
            if (event.kind == engine::AudioEventKind::Play && event.file == file) ++count;
        return count;
    }

    Rect screen;
    ZXLayer* props = nullptr;
    MPropsManager manager;
};

// Each row sits at the last kept position or one point past it. Moving right, x = 768 + 10 + 32
// puts the picture's left edge at 778, exactly 10 beyond the screen, and it stays; at 779 it is
// out. Moving down, it is the top edge that counts: y = -10 - 64 puts it at -10. The row with both
// speeds lies 5000 points below the screen and still stays, because a nonzero x speed leaves the
// vertical edges unchecked.
TEST_F(TrainRulesTest, AnItemLeavesOnlyPastTheMarginInTheWayItMoves) {
    struct Case {
        const char* name;
        float xSpeed, ySpeed;
        Vec2 at;  // the picture is 64 wide, anchored at the middle of its bottom edge
        bool out;
    };
    // The right and top edges of the visible area on this layout; the rows only mean what their
    // names say while the fixture's screen has these edges.
    const float right = 768, top = 1663;
    const Case cases[] = {
        {"right, at the margin", 3, 0, {right + 10 + 32, 500}, false},
        {"right, past it", 3, 0, {right + 11 + 32, 500}, true},
        {"left, at the margin", -3, 0, {-10 - 32, 500}, false},
        {"left, past it", -3, 0, {-11 - 32, 500}, true},
        {"up, at the margin", 0, 5, {384, top + 10}, false},
        {"up, past it", 0, 5, {384, top + 11}, true},
        {"down, at the margin", 0, -5, {384, -10 - kCoinSize}, false},
        {"down, past it", 0, -5, {384, -11 - kCoinSize}, true},
        {"the x speed decides first", 3, -5, {384, -5000}, false},
        {"motionless never leaves", 0, 0, {384, -5000}, false},
    };
    for (const auto& c : cases) {
        MProp* item = prop(MProp::Coin, c.at, c.xSpeed, c.ySpeed);
        EXPECT_EQ(item->moveOutside(screen), c.out) << c.name;
        item->removeFromParent();
    }
}

// Covers three sources of the rectangle: a plain picture, a picture too thin to hit, and an item
// that was never given a type.
TEST_F(TrainRulesTest, TheCatchRectangleIsThePictureGrownWhenThinAndEmptyWithoutOne) {
    MProp* coin = prop(MProp::Coin, {100, 200});
    EXPECT_EQ(coin->getSpriteRect(), Rect(100 - 32, 200, kCoinSize, kCoinSize));

    // Only the middle is compared, because the magnet's rectangle need not match the coin's size;
    // what matters is that it stays centred on the item's x.
    MProp* magnet = prop(MProp::Magnet, {300, 400});
    EXPECT_FLOAT_EQ(magnet->getSpriteRect().getMidX(), 300);
    EXPECT_NE(magnet->getSprite()->getChildrenCount(), 0u) << "the magnet shows its skeleton over the blank";

    struct Thin {
        Rect picture;
        Rect caught;
    };
    // A side of 2 or less makes the rectangle grow by 50 on all four sides, even when the other
    // side is large: 2 by 80 at (10, 20) becomes 102 by 180 at (-40, -30). From 3 by 3 on, the
    // picture is used as it is.
    const Thin thin[] = {
        {{10, 20, 2, 2}, {-40, -30, 102, 102}},
        {{10, 20, 2, 80}, {-40, -30, 102, 180}},
        {{10, 20, 80, 1}, {-40, -30, 180, 101}},
        {{10, 20, 3, 3}, {10, 20, 3, 3}},
    };
    for (const auto& t : thin) EXPECT_EQ(MProp::catchRect(t.picture), t.caught) << t.picture.size.width;

    // Without setSpriteType there is no picture to measure, and the answer has to be an empty
    // rectangle instead of a failure.
    MProp* bare = MProp::create();
    scene->addChild(bare);
    EXPECT_TRUE(bare->getSpriteRect().isZero());
}

// The coin covers x 68 to 132 and y 200 to 264. A rectangle equal to it still holds it, while one
// starting at 69 leaves a point outside.
TEST_F(TrainRulesTest, InsideCountsTheEdges) {
    MProp* coin = prop(MProp::Coin, {100, 200});
    Rect exact(68, 200, 64, 64);
    EXPECT_TRUE(coin->moveInside(exact));
    EXPECT_FALSE(coin->moveInside(Rect(69, 200, 64, 64)));
    EXPECT_TRUE(coin->intersect(Rect(132, 264, 10, 10))) << "touching corners intersect";
}

// With nothing blocked, 8000 gives a magnet, 8500 smoke and 9500 a monster. A blocked kind passes
// the roll down the chain: a magnet roll tries smoke next, and a smoke roll that is blocked ends
// as a monster. A kind is blocked by its running effect or by its cool-down, so 8499 with the halo
// on and smoke cooling gives a monster.
TEST_F(TrainRulesTest, TheRollPicksTheKindByRangeActiveEffectsAndCoolDowns) {
    struct Case {
        long roll;
        bool haloActive, smokeActive, magnetCooling, smokeCooling;
        MProp::SpriteType kind;
    };
    const Case cases[] = {
        {0, false, false, false, false, MProp::Coin},
        {7999, true, true, true, true, MProp::Coin},
        {8000, false, false, false, false, MProp::Magnet},
        {8000, true, false, false, false, MProp::Smoke},
        {8000, false, false, true, false, MProp::Smoke},
        {8499, true, false, false, true, MProp::Monster},
        {8499, false, true, true, false, MProp::Monster},
        {8500, false, false, false, false, MProp::Smoke},
        {9499, false, true, false, false, MProp::Monster},
        {9499, false, false, false, true, MProp::Monster},
        {9500, false, false, false, false, MProp::Monster},
        {9999, false, false, false, false, MProp::Monster},
    };
    for (const auto& c : cases) {
        // A new manager for each row drops the items and effect flags of the row before. The
        // cool-downs are not dropped with it, because ZXUtils keeps them by key, which is why the
        // clock has to move on as well.
        MPropsManager fresh;
        fresh.setParent(props);
        fresh.setVisibleRect(screen);
        fresh.setRandom([&c](long n) { return n == 10000 ? c.roll : 0; });
        fresh.setMagnetActive(c.haloActive);
        fresh.setSmokeActive(c.smokeActive);
        harness.advanceClock(10000);  // every earlier cool-down is over
        // Called for its side effect: it starts the key's waiting time, so the manager finds the
        // magnet still cooling when it asks in addProp.
        if (c.magnetCooling)
            ZXUtils::canClick(MPropsManager::kMagnetCoolDownKey, MPropsManager::kMagnetCoolDownMs);
        if (c.smokeCooling)
            ZXUtils::canClick(MPropsManager::kSmokeCoolDownKey, MPropsManager::kSmokeCoolDownMs);

        fresh.addProp();

        // An assertion that stops the test, since the next lines read the first element.
        ASSERT_EQ(fresh.getAllProps().size(), 1u);
        EXPECT_EQ(fresh.getAllProps()[0]->getSpriteType(), c.kind) << "roll " << c.roll;
        // This counts coins spawned, not coins caught: it is 1 right after addProp, with no
        // heroine in the test.
        EXPECT_EQ(fresh.getCoinCount(), c.kind == MProp::Coin ? 1 : 0) << "roll " << c.roll;
    }
}

// The same magnet roll is used five times. At first it gives a magnet, then smoke because the
// magnet cools, then a monster because both cool. After 3001 ms smoke is free again but the magnet
// is not; at 5001 ms the magnet is free too. The two cool-downs therefore run apart, and the
// fallback to smoke starts smoke's own.
TEST_F(TrainRulesTest, ASpawnedMagnetOrSmokeStartsItsOwnCoolDown) {
    rollAlways(8000);
    manager.addProp();
    manager.addProp();
    manager.addProp();
    harness.advanceClock(3001);
    manager.addProp();
    harness.advanceClock(2000);
    manager.addProp();

    std::vector<MProp::SpriteType> kinds;
    for (MProp* item : manager.getAllProps())
        kinds.push_back(item->getSpriteType());
    EXPECT_EQ(kinds, (std::vector<MProp::SpriteType>{MProp::Magnet, MProp::Smoke, MProp::Monster,
                                                     MProp::Smoke, MProp::Magnet}));
}

// At 5 points a frame the distance is first exceeded after 41 frames, at 205 points. The limit of
// 100 frames leaves room for that and still ends the wait if nothing spawns.
TEST_F(TrainRulesTest, TheFirstItemComesOnTheFirstFrameAndTheNextAfter200Points) {
    rollAlways(0);
    manager.start();
    harness.step();
    ASSERT_EQ(manager.getAllProps().size(), 1u);
    MProp* first = manager.getAllProps()[0];

    ASSERT_TRUE(harness.stepUntil([&] { return manager.getAllProps().size() == 2; }, 100));
    EXPECT_GT(first->moveLength(), 200);
    EXPECT_LE(first->moveLength(), 210) << "one frame of 5 points after the distance";
}

// Uses the real draws, 200 of them, and checks bounds instead of exact places. For a screen from 0
// to 768 a coin's middle must lie between 33 and 736, so that no part of the picture is cut off at
// a side.
TEST_F(TrainRulesTest, PlacementLiesAcrossTheVisibleWidthJustAboveTheTop) {
    for (int i = 0; i < 200; ++i)
        manager.addProp();
    float lowest = screen.getMinX() + 1 + kCoinSize / 2;
    float highest = screen.getMinX() + screen.size.width - kCoinSize + kCoinSize / 2;
    for (MProp* item : manager.getAllProps()) {
        // The bounds are worked out from the coin's width, so the other kinds are left out of the
        // check.
        if (item->getSpriteType() != MProp::Coin) continue;
        EXPECT_GE(item->getPositionX(), lowest);
        EXPECT_LE(item->getPositionX(), highest);
        EXPECT_FLOAT_EQ(item->getPositionY(), screen.getMaxY() + 10);
    }
}

// The area is 40 wide and the coin 64, so the room left for the draw is -24. The draw has to cope
// with a negative range and place the item as if it had given 0.
TEST_F(TrainRulesTest, APictureWiderThanTheAreaIsPlacedAtItsLeftEdge) {
    manager.setVisibleRect(Rect(100, 0, 40, 1663));
    rollAlways(0);
    // An empty function takes away the fixed roll and brings back the manager's own random source,
    // which is the code under test here.
    manager.setRandom({});  // the real draw, given 40 - 64
    // The kind is drawn for real as well. The seed keeps it the same on each run, and the expected
    // x relies on a picture 64 wide.
    srand48(1);
    manager.addProp();
    ASSERT_EQ(manager.getAllProps().size(), 1u);
    EXPECT_FLOAT_EQ(manager.getAllProps()[0]->getPositionX(), 100 + 1 + kCoinSize / 2);
}

// The factor is applied to the speed when an item is made: -5 before the change and -5 * 2 = -10
// after it. Items already falling keep the speed they were given.
TEST_F(TrainRulesTest, TheAccelerationScalesOnlyItemsSpawnedAfterIt) {
    rollAlways(0);
    manager.addProp();
    manager.setAcceleration(2);
    manager.addProp();
    EXPECT_FLOAT_EQ(manager.getAllProps()[0]->getYSpeed(), -5);
    EXPECT_FLOAT_EQ(manager.getAllProps()[1]->getYSpeed(), -10);
}

// Two items are past the margin and one lies exactly on it. Each call removes at most one, so two
// calls are needed to clear two items and a third call finds nothing to remove.
TEST_F(TrainRulesTest, OneItemLeavesPerFrameOnceItsTopIsMoreThan10Below) {
    rollAlways(0);
    manager.addProp();
    manager.addProp();
    manager.addProp();
    const auto& items = manager.getAllProps();
    items[0]->setPosition(Vec2(200, -11 - kCoinSize));
    items[1]->setPosition(Vec2(300, -11 - kCoinSize));
    items[2]->setPosition(Vec2(400, -10 - kCoinSize));
    // Taken beforehand because indexes move up as items leave, while the tag keeps naming the same
    // item.
    int third = items[2]->getTag();

    manager.checkPropOutSide();
    EXPECT_EQ(manager.getAllProps().size(), 2u);
    manager.checkPropOutSide();
    ASSERT_EQ(manager.getAllProps().size(), 1u);
    manager.checkPropOutSide();
    EXPECT_EQ(manager.getAllProps()[0]->getTag(), third) << "at the margin it stays";
    // No item has the tag -4. The lookup answers -1, and the removal that follows must take that
    // as nothing to do and not as an index.
    EXPECT_EQ(manager.getPropIndexByTag(-4), -1);
    manager.removeProp(-4);
    EXPECT_EQ(manager.getAllProps().size(), 1u);
}

// A step scrolls by half a point at the normal speed. The high picture's top starts 2 points above
// the screen's top; after one step it is 1.5 above and the run goes on, after two it is 1 above
// and the run is finished. All pictures must get that far, so the low one alone does not end it.
TEST_F(TrainRulesTest, TheRunIsFinishedOnceEveryBackgroundPictureHasScrolledDown) {
    engine::Node* background = engine::Node::create();
    scene->addChild(background);
    engine::Node* low = engine::Node::create();
    low->setContentSize({768, 100});
    background->addChild(low);
    engine::Node* high = engine::Node::create();
    high->setContentSize({768, 100});
    high->setPosition(0, screen.getMaxY() + 1 + 1 - 100);  // its top 1 point too high
    background->addChild(high);
    manager.setBackGround(background);

    manager.scrollStep();
    EXPECT_FALSE(manager.isFinished()) << "nothing scrolls before the start";
    manager.start();
    manager.scrollStep();
    EXPECT_FALSE(manager.isFinished());
    // Two steps have been asked for by now, but the one before the start did not count: otherwise
    // this would be -1.
    EXPECT_FLOAT_EQ(low->getPositionY(), -0.5f);
    manager.scrollStep();
    EXPECT_TRUE(manager.isFinished());
}

// The pause has to hold three things: the fall, the picture's own actions and the spawner. 120
// frames would be enough for 600 points of fall and more than one new item.
TEST_F(TrainRulesTest, PauseStopsSpawningAndFallingUntilResume) {
    rollAlways(9999);  // monsters: they rock, so their pictures run actions too
    manager.start();
    harness.step();
    // at() throws if the first frame spawned nothing, which ends the test with an error where an
    // index would read past the end.
    MProp* first = manager.getAllProps().at(0);
    manager.pause();
    EXPECT_TRUE(manager.isPaused());
    Vec2 at = first->getPosition();
    float angle = first->getSprite()->getRotation();
    harness.stepFrames(120);
    EXPECT_EQ(first->getPosition(), at);
    EXPECT_FLOAT_EQ(first->getSprite()->getRotation(), angle);
    EXPECT_EQ(manager.getAllProps().size(), 1u);
    manager.resume();
    EXPECT_FALSE(manager.isPaused());
    // 60 frames at 5 points make 300, past the 200 points that bring the next item.
    harness.stepFrames(60);
    EXPECT_GT(manager.getAllProps().size(), 1u);
}

// ---- The heroine

class TrainGirlTest : public TrainRulesTest {
  protected:
    // Wires the heroine to the nodes of the real layout by name, as the frame step needs them. The
    // manager is set first because switching an effect also sets that effect's flag on the
    // manager.
    TrainGirlTest() {
        layout = ZXLayerJson::create("game/json/P005_train.json");
        scene->addChild(layout);
        ZXLayer* girlLayer = layout->getSubLayer("girl_layer");
        girl.setPropsManager(&manager);
        girl.setLife(3);
        girl.setSprite(layout->getSubSprite("girl"));
        girl.setHaloSprite(layout->getSubSprite("halo"));
        girl.setMonster01(layout->getSubSprite("monster01"));
        girl.setMonster02(layout->getSubSprite("monster02"));
        girl.setAreaLayer(layout->getSubLayer("area"));
        girl.setSmokeLayer(layout->getSubNode("smoke"));
        girl.setParentJson(layout);
        // The effects are put in their off state before a test begins, so that the first switch to
        // on is a real change; switching on what already shows does nothing.
        girl.setHaloEnable(false);
        girl.setSmokeEnable(false);
        girl.setMonsterEnable(false);
        bar = engine::ProgressTimer::create(ZXSprite::create("game/05_train/bar_fill.png"));
        bar->setType(engine::ProgressTimer::Type::BAR);
        scene->addChild(bar);
        girl.setRateBar(bar);
        // Kept in world space, while items are placed in the space of the props layer;
        // fallingIntoArea converts between the two.
        area = girlLayer ? layout->getSubLayer("area")->getContentRectInWorld() : Rect();
    }

    // An item of the kind whose picture lies wholly in the catching area.
    MProp* fallingIntoArea(MProp::SpriteType type) {
        // Anything but a coin becomes a monster here. Magnets and smoke need their own roll, as
        // the test of their effects does.
        rollAlways(type == MProp::Coin ? 0 : 9999);
        manager.addProp();
        MProp* item = manager.getAllProps().back();
        item->setPosition(props->convertToNodeSpace(Vec2(area.getMidX(), area.getMinY() + 2)));
        // With no speed the item stays in the area for as many frames as the test runs, so a later
        // frame can still catch it.
        item->setYSpeed(0);
        return item;
    }

    // Earned stars are the bar's sprites without a name. The grey marks and the progress marker
    // have names, so they are not counted.
    int levelStars() {
        int count = 0;
        for (engine::Node* child : bar->getChildren())
            if (child->getName().empty() && dynamic_cast<ZXSprite*>(child)) ++count;
        return count;
    }

    // Stands in for the scene and writes down what the frame step asks of it, in order. The two
    // digits after "finish" are completed and livesOut: "finish 01" means the lives ran out before
    // the track did.
    struct Hooks : MTrainSceneHooks {
        void stopFrameStep() override { journal.push_back("stop"); }
        void finishGame(bool completed, bool livesOut) override {
            journal.push_back(std::string("finish ") + (completed ? "1" : "0") + (livesOut ? "1" : "0"));
        }
        void showLevelEffect(int level) override { journal.push_back("banner " + std::to_string(level)); }
        engine::Node* getLifeLayer() override { return lives; }
        std::vector<std::string> journal;
        engine::Node* lives = nullptr;
    };

    ZXLayerJson* layout = nullptr;
    engine::ProgressTimer* bar = nullptr;
    MGirl girl;
    Rect area;
};

TEST_F(TrainGirlTest, CoinsSetTheSpeedLevelBarAndRewardByRange) {
    struct Case {
        int coins;
        float acceleration;
        int level;
        float rate;
        int reward;
    };
    const Case cases[] = {
        {49, 1.0f, 0, 29.4f, 0},   {50, 1.5f, 1, 30, 10},     {99, 1.5f, 1, 59.4f, 10},
        {100, 2.0f, 2, 60, 20},    {149, 2.0f, 2, 84.5f, 20}, {150, 3.0f, 3, 85, 50},
        {299, 3.0f, 3, 99.9f, 50}, {300, 4.0f, 3, 100, 50},   {400, 4.0f, 3, 100, 50},
    };
    for (const auto& c : cases) {
        MGirl fresh;
        fresh.setPropsManager(&manager);
        fresh.setRateBar(bar);
        // Starts one coin short, so the count under test is reached through addCoins, which works
        // out speed, level and bar; setCoins just places the count.
        fresh.setCoins(c.coins - 1);
        fresh.addCoins(1);
        // The bar moves to its new value over time, so it is read after the movement has ended.
        stepSeconds(0.2f);
        EXPECT_FLOAT_EQ(manager.getAcceleration(), c.acceleration) << c.coins;
        EXPECT_EQ(fresh.getLevel(), c.level) << c.coins;
        EXPECT_NEAR(bar->getPercentage(), c.rate, 0.01f) << c.coins;
        EXPECT_EQ(fresh.getRewardNumber(), c.reward) << c.coins;
    }
}

// The step from 49 to 50 is what raises the level, not having 50 or more. The star is measured
// after 0.6 seconds, once it has settled at half size.
TEST_F(TrainGirlTest, TheFiftiethCoinRaisesTheLevelOnceWithOneStarAt30Percent) {
    girl.initRateBar();
    girl.setCoins(49);
    girl.addCoins(1);
    stepSeconds(0.6f);
    EXPECT_TRUE(girl.isLevelUp());
    ASSERT_EQ(levelStars(), 1);
    for (engine::Node* child : bar->getChildren())
        if (child->getName().empty() && dynamic_cast<ZXSprite*>(child)) {
            EXPECT_FLOAT_EQ(child->getPositionY(), bar->getContentSize().height * 0.30f);
            EXPECT_FLOAT_EQ(child->getScale(), 0.5f);
        }
    EXPECT_EQ(plays("sound/getfree.mp3"), 1);

    // The flag stays up until someone takes it down; in the game the frame step does so after
    // asking for the banner. Clearing it here shows that the 51st coin does not raise it again.
    girl.setLevelUp(false);
    girl.addCoins(1);
    EXPECT_FALSE(girl.isLevelUp());
    EXPECT_EQ(levelStars(), 1) << "the 51st coin shows no second star";
}

// From 300 coins on, percentage and marker must be capped: coin 321 may not push the marker above
// the bar's height.
TEST_F(TrainGirlTest, PastThreeHundredCoinsTheBarAndItsMarkerStayAtTheTop) {
    girl.setCoins(320);
    girl.setLevel(3);
    girl.addCoins(1);
    stepSeconds(0.2f);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100);
    engine::Node* marker = bar->getChildByName(MGirl::kProgressParticle);
    ASSERT_NE(marker, nullptr);
    EXPECT_FLOAT_EQ(marker->getPositionY(), bar->getContentSize().height);
    EXPECT_FLOAT_EQ(manager.getAcceleration(), 4);
}

// The marks share their heights with the earned stars, at 30, 60 and 85 percent, which are the
// bar's values at 50, 100 and 150 coins.
TEST_F(TrainGirlTest, TheGreyMarksSitWhereTheLevelStarsWillAppear) {
    girl.initRateBar();
    const float rates[] = {0.30f, 0.60f, 0.85f};
    for (int i = 1; i <= 3; ++i) {
        auto* star = dynamic_cast<ZXSprite*>(bar->getChildByName("star" + std::to_string(i)));
        ASSERT_NE(star, nullptr) << i;
        EXPECT_TRUE(star->isGrayEnabled());
        EXPECT_FLOAT_EQ(star->getPositionY(), bar->getContentSize().height * rates[i - 1]);
    }
    girl.initRateBar();
    EXPECT_EQ(bar->getChildrenCount(), 3u) << "marks made once";
}

// The second magnet comes at 3 seconds and the check at 5.2. Had it restarted the 5 seconds, the
// halo would last until 8 and still be visible here.
TEST_F(TrainGirlTest, ASecondMagnetDoesNotRestartTheHalo) {
    ZXSprite* halo = girl.getHaloSprite();
    girl.setHaloEnable(true);
    EXPECT_TRUE(halo->isVisible());
    EXPECT_TRUE(manager.isMagnetActive());
    stepSeconds(3);
    girl.setHaloEnable(true);
    stepSeconds(2.2f);
    EXPECT_FALSE(halo->isVisible()) << "off 5 s after the first magnet";
    EXPECT_FALSE(manager.isMagnetActive());
    EXPECT_EQ(plays("sound/magnet.mp3"), 1);
}

// Takes a life twice: from 3 to 2, where she is visible again after the blinking, and from 1 to 0,
// where she stays hidden. The waits let the blinking end before her visibility is read.
TEST_F(TrainGirlTest, LosingALifeEndsTheHaloAndTheLastOneHidesHer) {
    girl.setHaloEnable(true);
    girl.loseLife();
    EXPECT_FALSE(girl.getHaloSprite()->isVisible());
    EXPECT_FALSE(manager.isMagnetActive());
    EXPECT_EQ(girl.getLife(), 2);
    stepSeconds(0.6f);
    EXPECT_TRUE(girl.getSprite()->isVisible()) << "she blinks and stays";

    girl.setLife(1);
    girl.loseLife();
    stepSeconds(0.6f);
    EXPECT_FALSE(girl.getSprite()->isVisible());
    EXPECT_TRUE(harness.logContains("game over : life = 0"));
}

// The effect lasts for the entrance, 3 seconds of hold and the exit, with the two animation
// lengths read from the layout so that the test follows its data.
TEST_F(TrainGirlTest, SmokeRunsInHoldsAndOutOnceAndBlocksSmokeSpawns) {
    engine::Node* smoke = girl.getSmokeLayer();
    float in = layout->getAnimationDuration("aniSmokeIn");
    float out = layout->getAnimationDuration("aniSmokeOut");
    girl.setSmokeEnable(true);
    EXPECT_TRUE(smoke->isVisible());
    EXPECT_TRUE(manager.isSmokeActive());
    EXPECT_FALSE(manager.canAddSmoke());
    stepSeconds(1);
    girl.setSmokeEnable(true);  // shows already: nothing
    EXPECT_EQ(plays("sound/cloud_move.mp3"), 1);

    // One second has passed already, so this stops 0.2 seconds before the end of the exit. The
    // half second after it goes 0.3 past the end.
    stepSeconds(in + 3 + out - 1 - 0.2f);
    EXPECT_TRUE(smoke->isVisible());
    EXPECT_EQ(plays("sound/cloud_move.mp3"), 2) << "again as the clouds go";
    stepSeconds(0.5f);
    EXPECT_FALSE(smoke->isVisible());
    EXPECT_FALSE(manager.isSmokeActive());
}

// Looks a quarter of a second in, when the monster is off its place, and again at 3.25 seconds,
// when it must be hidden and exactly back so that the next jump starts from the same point.
TEST_F(TrainGirlTest, MonstersJumpForThreeSecondsThenGoBack) {
    ZXSprite* first = girl.getMonster01();
    ZXSprite* second = girl.getMonster02();
    Vec2 home = first->getPosition();
    girl.setMonsterEnable(true);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    stepSeconds(0.25f);
    EXPECT_NE(first->getPosition(), home);
    stepSeconds(3);
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(first->getPosition(), home);
    EXPECT_EQ(plays("sound/monster.mp3"), 1);
}

// Both coins lie in the same place, so only their order in the manager's list can decide. One call
// takes one item, even though the second is in reach too.
TEST_F(TrainGirlTest, TheFirstItemInSpawnOrderIsCaughtOnePerFrame) {
    Hooks hooks;
    MProp* first = fallingIntoArea(MProp::Coin);
    MProp* second = fallingIntoArea(MProp::Coin);
    int secondTag = second->getTag();
    (void)first;

    MTrainFrameStep::run(girl, hooks);
    EXPECT_EQ(girl.getCoins(), 1);
    ASSERT_EQ(manager.getAllProps().size(), 1u);
    EXPECT_EQ(manager.getAllProps()[0]->getTag(), secondTag);
    MTrainFrameStep::run(girl, hooks);
    EXPECT_EQ(girl.getCoins(), 2);
    EXPECT_TRUE(manager.getAllProps().empty());
    EXPECT_TRUE(hooks.journal.empty());
}

// The monster was spawned first but lies outside the catching area, so it must neither be caught
// nor keep the search from reaching the coin behind it.
TEST_F(TrainGirlTest, WithTheHaloOnACoinAnywhereOnScreenIsCaughtButNotAMonster) {
    Hooks hooks;
    girl.setHaloEnable(true);
    rollAlways(9999);
    manager.addProp();
    manager.getAllProps().back()->setPosition(Vec2(60, 900));
    rollAlways(0);
    manager.addProp();
    manager.getAllProps().back()->setPosition(Vec2(700, 900));
    rollAlways(0);
    manager.addProp();
    // Its bottom is 10 points under the top edge and its height is 64, so 54 points are still
    // above the screen. The halo takes a coin only when all of it is inside.
    manager.getAllProps().back()->setPosition(Vec2(700, screen.getMaxY() - 10));  // not wholly on screen

    MTrainFrameStep::run(girl, hooks);
    EXPECT_EQ(girl.getCoins(), 1);
    EXPECT_EQ(manager.getAllProps().size(), 2u);
    MTrainFrameStep::run(girl, hooks);
    EXPECT_EQ(girl.getCoins(), 1) << "the coin above the top edge waits";
}

// The first hit opens a second of protection. At 900 ms the next monster is ignored and left in
// the list; at 1100 ms the same one takes a life and goes. Each lost life also removes the picture
// with its number from the life layer.
TEST_F(TrainGirlTest, AMonsterWithinASecondOfTheLastCostsNothingAndStays) {
    Hooks hooks;
    hooks.lives = layout->getSubNode("life");
    fallingIntoArea(MProp::Monster);
    MTrainFrameStep::run(girl, hooks);
    EXPECT_EQ(girl.getLife(), 2);
    EXPECT_EQ(layout->getSubNode("life03")->getChildByName("03"), nullptr);
    EXPECT_NE(layout->getSubNode("life02")->getChildByName("02"), nullptr);
    EXPECT_TRUE(girl.getMonster01()->isVisible());
    EXPECT_EQ(plays("sound/life.mp3"), 1);

    MProp* second = fallingIntoArea(MProp::Monster);
    harness.advanceClock(900);
    MTrainFrameStep::run(girl, hooks);
    EXPECT_EQ(girl.getLife(), 2);
    EXPECT_EQ(manager.getPropByTag(second->getTag()), second) << "it keeps falling";

    harness.advanceClock(200);
    MTrainFrameStep::run(girl, hooks);
    EXPECT_EQ(girl.getLife(), 1);
    EXPECT_EQ(manager.getPropByTag(second->getTag()), nullptr);
    EXPECT_EQ(layout->getSubNode("life02")->getChildByName("02"), nullptr);
}

// The first roll needs a magnet that is neither active nor cooling. The halo is on when the second
// item comes, so that roll lies in smoke's own range and does not depend on the fallback.
TEST_F(TrainGirlTest, MagnetAndSmokeHitsSwitchOnTheirEffects) {
    Hooks hooks;
    rollAlways(8000);
    manager.addProp();
    MProp* magnet = manager.getAllProps().back();
    ASSERT_EQ(magnet->getSpriteType(), MProp::Magnet);
    magnet->setPosition(props->convertToNodeSpace(Vec2(area.getMidX(), area.getMinY() + 60)));
    MTrainFrameStep::run(girl, hooks);
    EXPECT_TRUE(girl.getHaloSprite()->isVisible());

    rollAlways(8500);
    manager.addProp();
    MProp* smoke = manager.getAllProps().back();
    ASSERT_EQ(smoke->getSpriteType(), MProp::Smoke);
    smoke->setPosition(props->convertToNodeSpace(Vec2(area.getMidX(), area.getMinY() + 2)));
    MTrainFrameStep::run(girl, hooks);
    EXPECT_TRUE(girl.getSmokeLayer()->isVisible());
    EXPECT_TRUE(manager.getAllProps().empty());
}

// The 50th coin raises the level to 1 and the banner is asked for 2, since banners count from 1 at
// the start of the run. The step then clears the flag, so that one level asks for one banner.
TEST_F(TrainGirlTest, ALevelUpShowsTheBannerOfTheNextNumber) {
    Hooks hooks;
    girl.setCoins(49);
    fallingIntoArea(MProp::Coin);
    MTrainFrameStep::run(girl, hooks);
    EXPECT_EQ(hooks.journal, std::vector<std::string>{"banner 2"});
    EXPECT_FALSE(girl.isLevelUp());
}

// Lives and track are reported separately, and both can be over in the same frame, which gives
// "finish 11". The frame steps are stopped before the finish is called, so the ending is not
// reported again.
TEST_F(TrainGirlTest, TheRunEndsWhenTheLivesAreGoneOrTheTrackIsThrough) {
    struct Case {
        int life;
        bool finished;
        const char* ending;
    };
    const Case cases[] = {{0, false, "finish 01"}, {2, true, "finish 10"}, {0, true, "finish 11"}};
    for (const auto& c : cases) {
        MPropsManager ending;
        // Marks the track as through directly, with no background to scroll.
        if (c.finished) ending.finish();
        girl.setPropsManager(&ending);
        girl.setLife(c.life);
        Hooks hooks;
        MTrainFrameStep::run(girl, hooks);
        EXPECT_EQ(hooks.journal, (std::vector<std::string>{"stop", c.ending})) << c.ending;
    }
    // The loop's managers are destroyed at the end of each turn. The heroine has to point at the
    // fixture's manager again before anything else uses her.
    girl.setPropsManager(&manager);
}

}  // namespace
