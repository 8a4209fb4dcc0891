// The training scene played as the game reaches it: through the scene switch with the real
// content pack, with touches on the virtual clock, to each of its ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/audio/headless_audio_sink.h"
#include "engine/render/image.h"
#include "engine/scene/director.h"
#include "engine/text/label.h"
#include "game/game_scene_test_support.h"
#include "game/m_public_ui.h"
#include "game/m_utils.h"
#include "scenes/contest/p005_train/m_prop.h"
#include "scenes/contest/p005_train/p005_train.h"
#include "shell/loading.h"
#include "shell/qv_modal_dialog.h"
#include "toolkit/bridge/host_actions.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_button.h"
#include "toolkit/nodes/zx_layer.h"
#include "toolkit/nodes/zx_sprite.h"

namespace {

using engine::Vec2;

// The same id must be used for the press, the moves and the release, so that they are taken as one
// drag.
constexpr int kFinger = 3;

// Plays the scene from outside with taps and drags. The helpers look up the scene and the dialog
// anew on each call, because a restart replaces the whole scene and a kept pointer would be left
// behind.
class TrainSceneTest : public gametest::GameSceneTest {
  protected:
    // Most tests run with the quiet options; the second constructor lets a derived fixture choose
    // its own.
    TrainSceneTest() : TrainSceneTest(gametest::quietOptions()) {}
    explicit TrainSceneTest(const engine::testing::Harness::Options& options) : GameSceneTest(options) {
        ZXUtils::start();
        // A fixed seed repeats the same items on each run, so the steered runs below meet the same
        // situations.
        srand48(11);
    }

    // Found by type among the scene's children. It is null until the switch has put the training
    // scene in place, and callers that wait for it have to expect that.
    P005* train() const {
        for (engine::Node* child : scene->getChildren())
            if (auto* found = dynamic_cast<P005*>(child)) return found;
        return nullptr;
    }

    // The newest dialog open on the scene.
    QVModalDialog* dialog() const {
        // Children are walked in order and the last shown dialog wins, so one that opens over
        // another is the one found. Without a training scene the answer is null, which lets enter
        // poll from its first frame.
        P005* t = train();
        QVModalDialog* last = nullptr;
        if (t)
            for (engine::Node* child : t->getChildren())
                if (auto* d = dynamic_cast<QVModalDialog*>(child); d && d->isShown()) last = d;
        return last;
    }

    // Null when no dialog is open, and also when the dialog's content is not a layout made from
    // JSON.
    ZXLayerJson* dialogLayout() const {
        QVModalDialog* d = dialog();
        return d ? dynamic_cast<ZXLayerJson*>(d->getContent()) : nullptr;
    }

    // Half the content size is a point in the node's own space; the conversion turns it into the
    // world point that touches use.
    static Vec2 centreOf(engine::Node* node) {
        const engine::Size& size = node->getContentSize();
        return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    }

    // A failed assertion leaves this helper but not the test that called it. The step after the
    // tap lets the scene act on it before the caller looks.
    void tapNode(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        harness.tap(centreOf(node));
        harness.step();
    }

    void tapDialogButton(const std::string& name) {
        ZXLayerJson* layout = dialogLayout();
        ASSERT_NE(layout, nullptr) << "no dialog for " << name;
        tapNode(layout->getSubNode(name));
    }

    // The level badge has its own getter and is not looked up as a button, so its tag is treated
    // apart.
    void tapPublicButton(int tag) {
        MPublicUI* bar = train()->getPublicUI();
        ASSERT_NE(bar, nullptr);
        tapNode(tag == MPublicUI::UITagLevel ? bar->getLevelBadge() : bar->getButtonByTag(tag));
    }

    // From the map's switch to the tip dialog.
    void enter() {
        // This only begins the switch. The wait ends when the tip is shown, which also means that
        // the training scene exists.
        Loading::gotoScene(GameNumberTrain, nullptr);
        ASSERT_TRUE(harness.stepUntil([&] { return dialog() != nullptr; }, 900)) << "the tip dialog";
    }

    // Checks each link before using it, so it can be polled from the moment the switch begins.
    bool runStarted() const {
        P005* t = train();
        return t && t->getPropsManager() && t->getPropsManager()->isStarted();
    }

    // Closing the tip starts the slide-in and the countdown. The run counts as started only after
    // both, hence the wait of up to 600 frames.
    void enterAndStart() {
        enter();
        tapDialogButton("close");
        ASSERT_TRUE(harness.stepUntil([&] { return runStarted(); }, 600)) << "the countdown's end";
    }

    int plays(const std::string& file) {
        int count = 0;
        for (const auto& event : engine::AudioEngine::getInstance().getHeadlessSink()->getEvents())
            if (event.kind == engine::AudioEventKind::Play && event.file == file) ++count;
        return count;
    }

    // Reads where a running switch leads without waiting for it to end; 0 means that no switch is
    // running.
    int switchTarget() {
        Loading* overlay = Loading::getRunningOverlay();
        return overlay ? overlay->getNextSceneNumber() : 0;
    }

    // The text must match as a whole, event name and parameter together.
    bool analyticsSent(const std::string& text) {
        for (const auto& call : host->callsOf(HostAction::AnalyticsEvent))
            if (call.text == text) return true;
        return false;
    }

    // ---- a player's hand on the heroine

    enum class Aim { Coins, Monsters, Dodge };

    // Presses at her centre and remembers the point. Later moves change it by differences, so the
    // finger keeps its place on her.
    void grab() {
        finger = centreOf(train()->getGirlLayer());
        harness.touchDown(kFinger, finger);
    }

    // Lifts at the last point the finger was moved to, so the release itself does not drag her
    // anywhere.
    void release() { harness.touchUp(kFinger, finger); }

    // One frame: the finger moves her under what she aims at, or away from monsters and smoke.
    void steer(Aim aim) {
        // Everything is measured again on each frame: where she is, which wanted item is lowest
        // and which stretches of x are dangerous. One touch move and one frame then follow.
        P005* t = train();
        ZXLayer* layer = t->getGirlLayer();
        engine::Rect area = t->getGirl().getAreaLayer()->getContentRectInWorld();
        float here = centreOf(layer).x;
        float target = here;
        // Higher than any item can be, so the first wanted item found becomes the lowest.
        float lowest = 1e9f;
        std::vector<std::pair<float, float>> danger;
        for (MProp* item : t->getPropsManager()->getAllProps()) {
            engine::Rect r = item->getSpriteRect();
            // An item whose top is under the catching area has passed her; it can neither be
            // caught nor hurt.
            if (r.getMaxY() < area.getMinY()) continue;
            bool bad = item->getSpriteType() == MProp::Monster || item->getSpriteType() == MProp::Smoke;
            bool wanted = aim == Aim::Monsters ? item->getSpriteType() == MProp::Monster
                                               : item->getSpriteType() == MProp::Coin;
            // The lowest wanted item will reach her first, so that is the one to go for.
            if (wanted && r.getMinY() < lowest) {
                lowest = r.getMinY();
                target = r.getMidX();
            }
            // A monster or smoke counts as danger from 700 points above the area downwards. Its
            // stretch is widened by half the area's width and 30 points more on each side, since
            // her centre is compared with it. With an area 100 wide, a picture from 300 to 364
            // would close 220 to 444.
            if (bad && aim != Aim::Monsters && r.getMinY() < area.getMaxY() + 700)
                danger.push_back(
                    {r.getMinX() - area.size.width / 2 - 30, r.getMaxX() + area.size.width / 2 + 30});
        }
        // When she hunts monsters, the target found above is used as it is, with no avoiding.
        if (aim != Aim::Monsters) {
            float best = here;
            float bestCost = 1e9f;
            // Tries 69 places, from 110 to 654 in steps of 8. A place inside any danger stretch is
            // dropped, and the nearest of the rest wins: nearest to the coin when collecting,
            // nearest to where she stands when dodging. If none is left, she stays where she is.
            for (float x = 110; x <= 658; x += 8) {
                bool safe = true;
                for (const auto& d : danger)
                    safe = safe && (x < d.first || x > d.second);
                if (!safe) continue;
                float cost = std::abs(x - (aim == Aim::Coins ? target : here));
                if (cost < bestCost) {
                    bestCost = cost;
                    best = x;
                }
            }
            target = best;
        }
        // Moves by the distance she still has to go, not to the target itself: from 384 to 500 the
        // finger goes 116 points to the right, wherever on her it was put down.
        finger.x += target - here;
        harness.touchMove(kFinger, finger);
        harness.step();
    }

    Vec2 finger;
};

// Until the tip is closed, the heroine is both hidden and disabled, so a touch cannot drag her
// unseen, and the pause button is not offered either.
TEST_F(TrainSceneTest, TheSwitchBuildsTheTrainingSceneWithATipAndHiddenPlayfield) {
    enter();
    P005* t = train();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getGameNumber(), GameNumberTrain);
    ZXLayerJson* tip = dialogLayout();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getJsonFileName(), P005::kTipsLayout);
    EXPECT_EQ(tip->getSubLabel("msg")->getString(), MUtils::getMessageByKey("msg:becareful"));
    EXPECT_FALSE(t->getGirlLayer()->isVisible());
    EXPECT_FALSE(t->getGirlLayer()->isEnabled());
    EXPECT_FALSE(t->getPublicUI()->getButtonByTag(P005::kPauseButtonTag)->isVisible());
    EXPECT_FALSE(runStarted());
}

// Follows the whole opening: the tip goes, the heroine appears but cannot be dragged, the count
// runs down, and only then do the run, the dragging and the first banner begin.
TEST_F(TrainSceneTest, ClosingTheTipByAClickOutsideStartsTheRunAfterThreeTwoOneGo) {
    enter();
    P005* t = train();
    harness.tap(Vec2(384, 300));
    harness.step();
    ASSERT_TRUE(harness.stepUntil([&] { return t->getChildByName(P005::kCountdownName) != nullptr; }, 120));
    EXPECT_EQ(plays("sound/close.mp3"), 1);
    EXPECT_TRUE(t->getPublicUI()->getButtonByTag(P005::kPauseButtonTag)->isVisible());
    EXPECT_TRUE(t->getGirlLayer()->isVisible());
    EXPECT_FALSE(t->getGirlLayer()->isEnabled()) << "no drag during the countdown";

    auto* countdown = static_cast<ZXLayerJson*>(t->getChildByName(P005::kCountdownName));
    std::vector<std::string> texts;
    // Looks for the countdown by name before reading its label, because the node is removed at the
    // end and the pointer above would then be stale. A text is noted only when it changes, so four
    // entries remain of some hundred frames.
    ASSERT_TRUE(harness.stepUntil(
        [&] {
            if (!t->getChildByName(P005::kCountdownName)) return true;
            std::string text = countdown->getSubLabel("level")->getString();
            if (texts.empty() || texts.back() != text) texts.push_back(text);
            return false;
        },
        400));
    EXPECT_EQ(texts, (std::vector<std::string>{"3", "2", "1", "GO"}));
    // One sound for each number; GO does not play this one.
    EXPECT_EQ(plays("sound/Common_1.mp3"), 3);
    EXPECT_TRUE(runStarted());
    EXPECT_TRUE(t->getGirlLayer()->isEnabled());
    auto* banner = static_cast<ZXLayerJson*>(t->getChildByName(P005::kLevelEffectName));
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->getSubLabel("level")->getString(), MUtils::getMessageByKey("msg:level") + "1");
}

// Drags her once in the countdown, where she must not move, and once in the run, where she must
// follow but stop at the edge.
TEST_F(TrainSceneTest, TheHeroineIsDraggedOnlyWhileTheRunIsOnAndStaysOnScreen) {
    enter();
    tapDialogButton("close");
    stepSeconds(0.6f);  // slid in, counting down
    P005* t = train();
    Vec2 before = t->getGirlLayer()->getPosition();
    grab();
    finger.x += 200;
    harness.touchMove(kFinger, finger);
    release();
    EXPECT_EQ(t->getGirlLayer()->getPosition(), before) << "refused during the countdown";

    ASSERT_TRUE(harness.stepUntil([&] { return runStarted(); }, 600));
    grab();
    // Ten moves of 200 points take the finger 2000 to the right, far beyond the screen, so the
    // limit on her position is what stops her.
    for (int i = 0; i < 10; ++i) {
        finger.x += 200;
        harness.touchMove(kFinger, finger);
        harness.step();
    }
    release();
    float width = t->getGirlLayer()->getContentSize().width;
    engine::Rect screen(harness.director()->getVisibleOrigin(), harness.director()->getVisibleSize());
    float centre = centreOf(t->getGirlLayer()).x;
    EXPECT_GT(centre, before.x + 100);
    // Her right edge may touch the screen's edge but not pass it; the half point allows for
    // rounding.
    EXPECT_LE(centre, screen.getMaxX() - width / 2 + 0.5f);
}

// The pause comes before the run has ever started, so ending it has to do the work of a first
// start, banner included, and not just lift a pause.
TEST_F(TrainSceneTest, PausingDuringTheFirstCountdownStartsTheRunWhenThePauseEnds) {
    enter();
    tapDialogButton("close");
    P005* t = train();
    ASSERT_TRUE(harness.stepUntil([&] { return t->getChildByName(P005::kCountdownName) != nullptr; }, 120));
    stepSeconds(1);
    tapPublicButton(P005::kPauseButtonTag);
    EXPECT_EQ(t->getChildByName(P005::kCountdownName), nullptr) << "the countdown goes";
    stepSeconds(0.5f);
    ASSERT_NE(dialogLayout(), nullptr);
    EXPECT_EQ(dialogLayout()->getJsonFileName(), P005::kPauseLayout);
    // Longer than a countdown takes. If one were still running behind the dialog, the run would
    // have started by now.
    stepSeconds(5);
    EXPECT_FALSE(runStarted()) << "nothing starts behind the dialog";

    tapDialogButton("resume");
    ASSERT_TRUE(harness.stepUntil([&] { return runStarted(); }, 600));
    EXPECT_FALSE(t->getPropsManager()->isPaused());
    EXPECT_FALSE(t->isGamePaused());
    EXPECT_TRUE(t->getGirlLayer()->isEnabled());
    ASSERT_NE(t->getChildByName(P005::kLevelEffectName), nullptr) << "the first start's banner";
    stepSeconds(1);
    ASSERT_FALSE(t->getPropsManager()->getAllProps().empty());
    MProp* first = t->getPropsManager()->getAllProps()[0];
    float y = first->getPositionY();
    stepSeconds(0.5f);
    EXPECT_LT(first->getPositionY(), y) << "items fall";
}

// At 0.2 seconds she is still sliding in and the countdown does not exist yet. The end of the
// slide would normally create it, so that step has to notice the pause and leave the start to the
// closing of the dialog.
TEST_F(TrainSceneTest, APauseDuringTheSlideInHoldsTheCountdownUntilItCloses) {
    enter();
    tapDialogButton("close");
    stepSeconds(0.2f);
    P005* t = train();
    // The closing tip still takes the touches: the pause comes as the button's hook.
    ASSERT_TRUE(t->getPublicUI()->getButtonByTag(P005::kPauseButtonTag)->isVisible());
    t->doPauseEvent();
    stepSeconds(1);
    EXPECT_EQ(t->getChildByName(P005::kCountdownName), nullptr) << "the slide's end counts nothing down";
    tapDialogButton("resume");
    ASSERT_TRUE(harness.stepUntil([&] { return runStarted(); }, 600));
    EXPECT_FALSE(t->getPropsManager()->isPaused());
}

// The banner node stays in the scene after it has faded. The same pointer, still invisible after
// the resume, shows that it was neither made again nor played again.
TEST_F(TrainSceneTest, ResumingMidRunCountsDownAndShowsNoNewBanner) {
    enterAndStart();
    P005* t = train();
    stepSeconds(2);
    auto* banner = t->getChildByName(P005::kLevelEffectName);
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->isVisible()) << "the first banner has gone";
    tapPublicButton(P005::kPauseButtonTag);
    EXPECT_TRUE(t->getPropsManager()->isPaused());
    MProp* item = t->getPropsManager()->getAllProps().at(0);
    Vec2 at = item->getPosition();
    // Long enough for an item to fall well off its place if the pause missed it.
    stepSeconds(2);
    EXPECT_EQ(item->getPosition(), at);

    tapDialogButton("resume");
    ASSERT_TRUE(harness.stepUntil([&] { return !t->getPropsManager()->isPaused(); }, 600));
    EXPECT_EQ(t->getChildByName(P005::kLevelEffectName), banner);
    EXPECT_FALSE(banner->isVisible());
}

// The new scene skips the tip and goes straight to its countdown, with the coins back at 0.
TEST_F(TrainSceneTest, RestartReplacesTheSceneAndCountsDownWithoutTheTip) {
    enterAndStart();
    // A weak reference does not keep the scene alive, so it turns null exactly when the old scene
    // is destroyed.
    engine::WeakRef<P005> old(train());
    stepSeconds(1);
    tapPublicButton(P005::kPauseButtonTag);
    stepSeconds(0.5f);
    tapDialogButton("restart");
    stepSeconds(1.2f);
    EXPECT_EQ(old.get(), nullptr) << "the old scene is gone, not kept";
    P005* fresh = train();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(dialog(), nullptr) << "no tip";
    EXPECT_EQ(fresh->getGirl().getCoins(), 0);
    ASSERT_TRUE(harness.stepUntil([&] { return runStarted(); }, 300));
}

// A second way into a pause: the level badge opens a tip, and its ok button leads through the same
// countdown as a resume. The run stays paused until that countdown is over.
TEST_F(TrainSceneTest, TheLevelTipPausesAndItsOkCountsDown) {
    enterAndStart();
    P005* t = train();
    tapPublicButton(MPublicUI::UITagLevel);
    EXPECT_TRUE(t->getPropsManager()->isPaused());
    stepSeconds(0.5f);
    ASSERT_NE(dialogLayout(), nullptr);
    EXPECT_EQ(dialogLayout()->getSubLabel("msg")->getString(), MUtils::getMessageByKey("P010:tips010"));
    tapDialogButton("ok");
    ASSERT_TRUE(harness.stepUntil([&] { return t->getChildByName(P005::kCountdownName) != nullptr; }, 60));
    ASSERT_TRUE(harness.stepUntil([&] { return !t->getPropsManager()->isPaused(); }, 400));
}

// Button 501 opens the quit question and pauses the run. The first answer returns to the game
// through a countdown, and the second leaves it.
TEST_F(TrainSceneTest, QuitNoCountsDownAndYesLeavesForTheMap) {
    enterAndStart();
    P005* t = train();
    tapPublicButton(501);
    stepSeconds(0.5f);
    ASSERT_NE(dialogLayout(), nullptr);
    EXPECT_EQ(dialogLayout()->getSubLabel("text_quit")->getString(), MUtils::getMessageByKey("Button:exit"));
    tapDialogButton("no");
    ASSERT_TRUE(harness.stepUntil([&] { return !t->getPropsManager()->isPaused(); }, 400));

    // A global that may still be set from elsewhere; it is cleared so that the later check shows
    // that the yes button set it.
    g_isMiniGameFinish = false;
    tapPublicButton(501);
    stepSeconds(0.5f);
    tapDialogButton("yes");
    EXPECT_EQ(switchTarget(), GameNumberMap);
    EXPECT_TRUE(g_isMiniGameFinish);
    EXPECT_TRUE(analyticsSent("gameFinish,P005Train"));
}

// Steers into monsters until the lives are gone, then follows the losing end: she stays in place,
// no end picture is shown, and the result pays by the level reached.
TEST_F(TrainSceneTest, ARunThatLosesTheLastLifeShowsNoEndBannerAndPaysItsLevel) {
    enterAndStart();
    P005* t = train();
    ZXLayer* girlLayer = t->getGirlLayer();
    grab();
    // Hits within a second of each other cost one life only, so three monsters take a while; the
    // limit is 7200 frames. Steering stops with the last life, so her place afterwards is the
    // game's doing.
    ASSERT_TRUE(harness.stepUntil(
        [&] {
            if (t->getGirl().getLife() > 0) steer(Aim::Monsters);
            return t->getGirl().getLife() == 0;
        },
        60 * 120))
        << "three monsters";
    release();
    // Compared again after 0.3 seconds, when a completed run would already have her flying up.
    Vec2 stays = girlLayer->getPosition();
    ASSERT_TRUE(harness.stepUntil([&] { return t->isGameFinished(); }, 10));
    EXPECT_FALSE(t->getPublicUI()->isVisible());
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(t->getLifeLayer()
                      ->getChildByName("life0" + std::to_string(i))
                      ->getChildByName("0" + std::to_string(i)),
                  nullptr);
    stepSeconds(0.3f);
    EXPECT_EQ(girlLayer->getPosition(), stays) << "she does not fly up";

    ASSERT_TRUE(harness.stepUntil([&] { return dialog() != nullptr; }, 180)) << "the result";
    EXPECT_FALSE(girlLayer->isVisible());
    // The banner of an earlier start may or may not still be in the scene; either is fine as long
    // as it carries no end picture.
    if (auto* banner = t->getChildByName(P005::kLevelEffectName)) {
        EXPECT_EQ(banner->getChildByName(P005::kEndName), nullptr) << "no end picture";
    }
    ZXLayerJson* result = dialogLayout();
    ASSERT_EQ(result->getJsonFileName(), P005::kResultLayout);
    int level = t->getGirl().getLevel();
    // The stars come in one after another, so they are read once that has had time to finish.
    stepSeconds(0.6f);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(result->getSubNode("star00" + std::to_string(i))->isVisible(), i <= level) << i;
    EXPECT_EQ(result->getSubLabel("text_result")->getString(),
              MUtils::getMessageByKey("P005:level00" + std::to_string(level)));
    // The reward is handed on through this global, and it must agree with what the heroine worked
    // out from her coins.
    EXPECT_EQ(MUtils::s_lastGetLevelEx, t->getGirl().getRewardNumber());
    // Chasing monsters she reached no level: no star, no ribbons.
    ASSERT_EQ(level, 0);
    EXPECT_EQ(plays("sound/noStar.mp3"), 1);
    EXPECT_EQ(plays("sound/win.mp3"), 0);
    EXPECT_FALSE(result->getSubNode("win001")->isVisible());
    EXPECT_FALSE(result->getSubNode("win002")->isVisible());
    EXPECT_EQ(MUtils::s_lastGetLevelEx, 0);

    tapDialogButton("ok");
    EXPECT_EQ(switchTarget(), GameNumberMap);
    EXPECT_TRUE(analyticsSent("gameFinish,P005Train"));
}

// Needs both halves of a good run: enough coins for the top level, then survival until the track
// has scrolled through.
TEST_F(TrainSceneTest, ACompletedLevelThreeRunFliesHerUpAndPaysFifty) {
    enterAndStart();
    P005* t = train();
    // A long run's first 149 coins, given; the 150th is caught.
    t->getGirl().setCoins(149);
    // Level 2 is what 149 coins would have earned. With the two in step, the next coin is an
    // ordinary rise from 2 to 3.
    t->getGirl().setLevel(2);
    grab();
    // The coin is caught by real steering, so the level is raised by the game's own frame step,
    // which also changes the banner to 4, one more than the level.
    ASSERT_TRUE(harness.stepUntil(
        [&] {
            steer(Aim::Coins);
            return t->getGirl().getCoins() >= 150;
        },
        60 * 60));
    EXPECT_EQ(t->getGirl().getLevel(), 3);
    auto* banner = static_cast<ZXLayerJson*>(t->getChildByName(P005::kLevelEffectName));
    EXPECT_EQ(banner->getSubLabel("level")->getString(), MUtils::getMessageByKey("msg:level") + "4");

    // From here on coins do not matter, so she only keeps clear of monsters and smoke. The limit
    // is 9000 frames, and steering ends with the run so as not to disturb her flight.
    ASSERT_TRUE(harness.stepUntil(
        [&] {
            if (!t->isGameFinished()) steer(Aim::Dodge);
            return t->isGameFinished();
        },
        60 * 150))
        << "the track's end";
    release();
    EXPECT_GT(t->getGirl().getLife(), 0);
    ZXLayer* girlLayer = t->getGirlLayer();
    float start = girlLayer->getPositionY();
    stepSeconds(0.4f);
    EXPECT_GT(girlLayer->getPositionY(), start + 300) << "she flies up";

    ASSERT_TRUE(harness.stepUntil([&] { return dialog() != nullptr; }, 180));
    auto* endBanner = t->getChildByName(P005::kLevelEffectName);
    ASSERT_NE(endBanner, nullptr);
    EXPECT_NE(endBanner->getChildByName(P005::kEndName), nullptr);

    ZXLayerJson* result = dialogLayout();
    stepSeconds(0.6f);
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(result->getSubNode("star00" + std::to_string(i))->isVisible()) << i;
    EXPECT_EQ(result->getSubLabel("text_result")->getString(), MUtils::getMessageByKey("P005:level003"));
    EXPECT_EQ(result->getSubLabel("text_reward")->getString(), MUtils::getMessageByKey("P005:reward") + "50");
    EXPECT_EQ(MUtils::s_lastGetLevelEx, 50);
    // One sound for each of the three stars, and the winning sound once.
    EXPECT_EQ(plays("sound/P010_right.mp3"), 3);
    EXPECT_EQ(plays("sound/win.mp3"), 1);

    tapDialogButton("ok");
    EXPECT_EQ(switchTarget(), GameNumberMap);
}

// Draws the scene as a person follows it and writes each moment to $ORVANE_PICTURES
// (the test's own folder without it): the tip, the countdown, the run, the pause dialog,
// the end and the result.
class TrainPicturesTest : public TrainSceneTest {
  protected:
    // Uses the default options in place of the quiet ones, because this test reads the drawn
    // frames back.
    TrainPicturesTest() : TrainSceneTest(engine::testing::Harness::Options()) {}

    // A folder from the environment gets a slash added, so it is given without one. The name
    // becomes, for example, p005_1_tip.png.
    void save(const char* name) {
        const char* folder = std::getenv("ORVANE_PICTURES");
        std::string path =
            (folder ? std::string(folder) + "/" : harness.writableFolder()) + "p005_" + name + ".png";
        EXPECT_TRUE(harness.saveFrameAsPng(path)) << path;
    }
};

TEST_F(TrainPicturesTest, TheRunCanBeFollowedInPictures) {
    enter();
    stepSeconds(0.5f);
    save("1_tip");
    // Kept to the end of the test, to be compared with the last screen.
    engine::RefPtr<engine::Image> tip = harness.readScreen();
    tapDialogButton("close");
    ASSERT_TRUE(
        harness.stepUntil([&] { return train()->getChildByName(P005::kCountdownName) != nullptr; }, 120));
    stepSeconds(0.8f);
    save("2_countdown");
    ASSERT_TRUE(harness.stepUntil([&] { return runStarted(); }, 400));
    stepSeconds(0.5f);
    save("3_banner");
    P005* t = train();
    grab();
    // Plays a fixed 720 frames without looking at the outcome, to have items, coins and bar in the
    // picture.
    for (int i = 0; i < 60 * 12; ++i)
        steer(Aim::Coins);
    save("4_running");
    // The finger is lifted before the pause button is tapped, so the drag is over when the dialog
    // comes; a new grab follows after the resume.
    release();
    tapPublicButton(P005::kPauseButtonTag);
    stepSeconds(0.6f);
    save("5_pause");
    tapDialogButton("resume");
    ASSERT_TRUE(harness.stepUntil([&] { return !t->getPropsManager()->isPaused(); }, 400));
    grab();
    // Either ending will do for the pictures: the lives run out, or the track is through first.
    ASSERT_TRUE(harness.stepUntil(
        [&] {
            if (!t->isGameFinished()) steer(Aim::Monsters);
            return t->isGameFinished();
        },
        60 * 150));
    release();
    stepSeconds(0.3f);
    save("6_end");
    ASSERT_TRUE(harness.stepUntil([&] { return dialog() != nullptr; }, 180));
    stepSeconds(0.8f);
    save("7_result");
    engine::RefPtr<engine::Image> result = harness.readScreen();
    // Both images must exist before their data is read in the comparison below.
    ASSERT_TRUE(tip && result);
    // The tip and the result cannot look alike. Equal bytes would mean that the saved pictures do
    // not show the scene's progress.
    EXPECT_NE(std::vector<uint8_t>(tip->getData(), tip->getData() + tip->getDataLen()),
              std::vector<uint8_t>(result->getData(), result->getData() + result->getDataLen()));
}

}  // namespace
