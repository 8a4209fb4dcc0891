// The scored match, entered as the game enters it (through the scene switch, with the real
// content pack), played with injected touches on the virtual clock; and the rules of its
// rounds and its reward.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/audio/headless_audio_sink.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/settings_store.h"
#include "engine/render/image.h"
#include "engine/render/progress_timer.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"
#include "engine/text/label.h"
#include "game/m_utils.h"
#include "scenes/contest/p010_match/p010.h"
#include "shell/common.h"
#include "shell/loading.h"
#include "toolkit/bridge/host_actions.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_sprite.h"
#include "toolkit/skeleton/zx_skeleton_animation.h"
#include "toolkit/testing/fake_host.h"

namespace {

using engine::Vec2;

engine::testing::Harness::Options sceneOptions(bool rendering) {
    engine::testing::Harness::Options options;
    options.rendering = rendering;
    return options;
}

// A look that scores the least: no props, no cloak, no accessories, a plain hair.
ModelInfo plainLook(const std::string& name) {
    // Starts from the player's default look and changes only the name, so two plain looks score
    // the same whenever the draws are the same.
    ModelInfo look = ModelInfo::playerDefault();
    look.name = name;
    return look;
}

// Fixture that runs the match with a fixed source of draws. A test sets the player's look in the
// shared record before enter() and the rival's on the match after it, then lets the rounds run
// with playToAccount(). s_random is static and outlives a test, so the constructor sets it each
// time.
class MatchTest : public ::testing::Test {
  protected:
    explicit MatchTest(bool rendering = false) : harness(sceneOptions(rendering)) {
        host = toolkit::testing::FakeHost::install();
        harness.runEmptyScene();
        ZXUtils::start();
        MUtils::initAllData();
        // Every draw of the match is 0: the looks alone decide the scores.
        P010Model::s_random = [](long) { return 0L; };
    }

    // Works at 60 frames a second and rounds to the nearest frame: 0.2 s is 12 frames and 0.85 s
    // is 51.
    void stepSeconds(float seconds) { harness.stepFrames(static_cast<int>(seconds * 60 + 0.5f)); }

    // Null as soon as another scene runs. enter() waits on it, and node() needs it to be set.
    P010* scene() const {
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        if (!running) return nullptr;
        for (engine::Node* child : running->getChildren())
            if (auto* found = dynamic_cast<P010*>(child)) return found;
        return nullptr;
    }
    static int switchTarget() {
        Loading* overlay = Loading::getRunningOverlay();
        return overlay ? overlay->getNextSceneNumber() : 0;
    }
    // The parameter travels as an untyped pointer and is read as text here. No overlay and a null
    // parameter both give \"(none)\", which differs from the \"0\" and \"1\" that the tests
    // expect.
    static std::string switchParameter() {
        Loading* overlay = Loading::getRunningOverlay();
        const char* text = overlay ? static_cast<const char*>(overlay->getParameter()) : nullptr;
        return text ? text : "(none)";
    }
    // The voting show's way in: the switch to scene 10 by its number.
    P010* enter() {
        Loading::gotoScene(10, nullptr);
        bool shown = harness.stepUntil([this] { return scene() && !Loading::getRunningOverlay(); }, 1200);
        EXPECT_TRUE(shown) << "the switch did not show the match";
        return scene();
    }
    // Uses scene() unchecked, so it may be called only while the match is running.
    engine::Node* node(const std::string& name) const { return scene()->getSceneJson()->getSubNode(name); }
    // Null until the account panel is there. The layer can exist before it answers touches, which
    // is why playToAccount() also asks whether it is visible.
    engine::Node* touchLayer() const {
        engine::Node* account = node("account");
        return account ? account->getChildByName(PBase::kTouchLayerName) : nullptr;
    }
    std::string labelText(const std::string& name) const {
        auto* label = dynamic_cast<engine::Label*>(node(name));
        return label ? label->getString() : "(no label)";
    }
    // Through the announcement and the six ticks until the account's touch layer answers.
    bool playToAccount() {
        // Waits at most 1200 frames, 20 s at 60 a second, and returns false if the layer never
        // showed; callers assert on that.
        return harness.stepUntil(
            [this] {
                engine::Node* touch = touchLayer();
                return touch && touch->isVisible();
            },
            60 * 20);
    }
    // A tap on the window's lower part, clear of the account's buttons.
    void tapAside(float settle = 0.2f) {
        harness.tap(Vec2(384, 150));
        stepSeconds(settle);
    }
    // Counts the events with exactly this text since the fake host's calls were last cleared.
    int analytics(const std::string& event) const {
        int count = 0;
        for (const auto& call : host->callsOf(HostAction::AnalyticsEvent))
            count += call.text == event;
        return count;
    }
    int callsOf(int action) const { return static_cast<int>(host->callsOf(action).size()); }
    // How often the sound file started playing.
    static int plays(const std::string& file) {
        int count = 0;
        engine::HeadlessAudioSink* sink = engine::AudioEngine::getInstance().getHeadlessSink();
        if (!sink) return 0;
        for (const auto& event : sink->getEvents())
            count += event.kind == engine::AudioEventKind::Play && event.file == file;
        return count;
    }
    // A key that was never saved gives -1, so an expected 0 proves that 0 was really written.
    static int storedInt(const std::string& key) {
        return engine::SettingsStore::getInstance().getIntegerForKey(key, -1);
    }
    // The type is padded to two digits: type 2 gives \"unlockItem02\".
    static std::string balanceKey(int type) {
        char key[32];
        std::snprintf(key, sizeof key, "unlockItem%02d", type);
        return key;
    }

    engine::testing::Harness harness;
    std::shared_ptr<toolkit::testing::FakeHost> host;
};

// ---- play-throughs

// Three matches in a row: each pays a candy kind other than the one before it.
TEST_F(MatchTest, PlayedThroughAWinALossAndATieEachEndsOnTheMapWithItsReward) {
    struct Case {
        const char* name;
        bool playerCloak;
        bool rivalCloak;
        bool won;
        int levelEx;
        int votes;
        int candies;
        const char* parameter;
    };
    // A cloak is worth 40 points when every draw is 0; a tie is a loss.
    const Case cases[] = {
        {"win", true, false, true, 50, 600, 15, "1"},
        {"loss", false, true, false, 20, 100, 5, "0"},
        {"tie", false, false, false, 20, 100, 5, "0"},
    };
    // 0 is no candy type, so the first match is free to pay any of the three.
    int previousType = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives the match something to spend; without stars, the check for 0 after entry would
        // prove nothing.
        MUtils::addStar(10);
        ModelInfo player = plainLook("zazo");
        if (c.playerCloak) player.cloak = "001";
        MUtils::getModelInfo() = player;
        int votesBefore = MUtils::s_zazoVotes;
        // Cleared for each match, so that the counts of 1 at the end apply to this match alone.
        host->clearCalls();

        P010* match = enter();
        ASSERT_TRUE(match);
        EXPECT_EQ(MUtils::getStar(), 0) << "the match spends every star";
        EXPECT_EQ(storedInt("stars"), 0) << "and saves it at once";
        EXPECT_FALSE(match->isDressByTask());
        ModelInfo rival = plainLook("npc007");
        if (c.rivalCloak) rival.cloak = "001";
        // Replaces whatever rival the match set up. It has to happen before the first round is
        // scored, or the totals below would mix two looks.
        match->getRival().setModelInfo(rival);
        EXPECT_EQ(labelText("Text_name"), "Me");

        ASSERT_TRUE(playToAccount());
        // The five categories are scored in rounds 1 to 5; round 6 scores nothing and is the one
        // in which the result stands.
        EXPECT_EQ(match->getRound(), 6);
        EXPECT_EQ(match->isWinner(), c.won);
        EXPECT_EQ(MUtils::s_lastGetLevelEx, c.levelEx);
        // With draws of 0 the rounds give 0 for props, 50 for the shoe, 150 for clothing, 0 for
        // accessories and 60 for hair, 260 in all. A cloak adds 40 in the clothing round.
        EXPECT_EQ(match->getPlayer().getScoreNumber(), c.playerCloak ? 300 : 260);
        EXPECT_EQ(match->getRival().getScoreNumber(), c.rivalCloak ? 300 : 260);
        EXPECT_EQ(node(c.won ? "winner01" : "winner02")->isVisible(), true);
        EXPECT_EQ(node(c.won ? "winner02" : "winner01")->isVisible(), false);
        EXPECT_FALSE(node("vs")->isVisible());
        EXPECT_FALSE(node("video_x2")->isVisible()) << "no video ready, no doubling button";
        // The labels already name the reward while nothing has been paid; the balances are checked
        // only after the tap below.
        EXPECT_EQ(labelText("increase"), "+" + std::to_string(c.votes));
        EXPECT_EQ(labelText("candy_num"), "+" + std::to_string(c.candies));
        int type = match->getCandyType();
        EXPECT_GE(type, 1);
        EXPECT_LE(type, 3);
        EXPECT_NE(type, previousType) << "the same candy as the match before";
        previousType = type;
        // Read only now because the type is not known before the match has drawn it.
        int candiesBefore = MUtils::getUnlockItemNum(type);

        // This tap closes the panel and pays. The checks that follow compare both the balances in
        // memory and the stored ones, so a payment that was not saved would show.
        tapAside();
        EXPECT_EQ(match->getAccount(), nullptr);
        EXPECT_EQ(MUtils::s_zazoVotes, votesBefore + c.votes);
        EXPECT_EQ(storedInt("votes"), votesBefore + c.votes);
        EXPECT_EQ(MUtils::getUnlockItemNum(type), candiesBefore + c.candies);
        EXPECT_EQ(storedInt(balanceKey(type)), candiesBefore + c.candies);

        stepSeconds(1);
        if (!c.won) {
            ZXLayerJson* npc = match->getNpcSuggest();
            ASSERT_TRUE(npc->isVisible()) << "the host gives a tip after a loss";
            std::string tip = npc->getSubLabel("text")->getString();
            EXPECT_EQ(tip, MUtils::getMessageByKey("P010:host_tip001"));
            // At most 1.2 s have passed since the tip came, less than the 2 s it needs. The tap
            // after the next wait falls 1.7 s later, so it is past that limit and starts the
            // switch.
            tapAside();
            EXPECT_EQ(switchTarget(), 0) << "the tip is armed 2 s after it shows";
            stepSeconds(1.5f);
            tapAside();
        }
        // A win gets here without another tap, a loss only after the tip has been tapped away.
        ASSERT_EQ(switchTarget(), 15);
        EXPECT_EQ(switchParameter(), c.parameter);
        EXPECT_TRUE(g_isLetterFlyFirst);
        EXPECT_EQ(analytics("gameFinish,P010Match"), 1);
        EXPECT_EQ(callsOf(HostAction::Interstitial), 1);
        // The overlay has to be gone before the next case, since enter() begins a switch of its
        // own. The flag is cleared as well, so that the next match has to set it again.
        harness.stepUntil([] { return !Loading::getRunningOverlay(); }, 1200);
        g_isLetterFlyFirst = false;
    }
}

// ---- the account

TEST_F(MatchTest, TheAccountPaysOnceDoubledAfterAWatchedVideoAndNotAgainWhenTheVideoClosesLate) {
    struct Case {
        const char* name;
        bool videoFirst;
        int votes;
        int candies;
    };
    // The player wins both times through the cloak, so the plain reward is 600 votes and 15
    // candies. Watching first doubles it to 1200 and 30; tapping first pays the plain amount, and
    // the late reports must add nothing.
    const Case cases[] = {{"video watched", true, 1200, 30}, {"tap, then the video closes", false, 600, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Answered before the match is entered, so the host already has a video ready when the
        // panel asks for one.
        host->answer(HostAction::RewardVideoReady, "1");
        ModelInfo player = plainLook("zazo");
        player.cloak = "001";
        MUtils::getModelInfo() = player;
        P010* match = enter();
        ASSERT_TRUE(match);
        match->getRival().setModelInfo(plainLook("npc003"));
        // Waits only for the panel, not for its touch layer, so the tap that follows comes too
        // early and must neither close the panel nor pay.
        ASSERT_TRUE(harness.stepUntil([match] { return match->getAccount() != nullptr; }, 60 * 12));
        int votesAtResult = MUtils::s_zazoVotes;
        tapAside();
        EXPECT_TRUE(match->getAccount()) << "the touch layer answers 3 s after the panel came";
        EXPECT_EQ(MUtils::s_zazoVotes, votesAtResult);
        ASSERT_TRUE(playToAccount());
        auto* video = match->getSceneJson()->getSubLayerJson("video_x2");
        ASSERT_TRUE(video->isVisible()) << "shown once the host has a video";
        // Taken after the early tap and before either way of closing the panel, so the differences
        // below contain one payment at most.
        int votesBefore = MUtils::s_zazoVotes;
        int type = match->getCandyType();
        int candiesBefore = MUtils::getUnlockItemNum(type);

        if (c.videoFirst) {
            engine::Rect button = video->getContentRectInWorld();
            // A bounding box is given in the parent's space, so the button's centre, which is in
            // world space, is converted to the space of the account's parent before the two are
            // compared.
            EXPECT_TRUE(node("account")->getBoundingBox().containsPoint(
                node("account")->getParent()->convertToNodeSpace(Vec2(button.getMidX(), button.getMidY()))))
                << "the button sits on the panel";
            harness.tap(Vec2(button.getMidX(), button.getMidY()));
            stepSeconds(0.1f);
            EXPECT_TRUE(host->lastCall(HostAction::PlayRewardVideo).has_value());
            EXPECT_FALSE(video->isVisible());
            // The host reports first that the video was watched and then that it closed. The
            // button was hidden at the tap already, so it cannot be used a second time.
            host->report(0, "", HostAction::RewardVideoWatched);
            host->report(0, "", HostAction::RewardVideoClosed);
            stepSeconds(0.2f);
            // The tap behind it no longer pays.
            tapAside();
        } else {
            tapAside();
            // The same two reports in the same order, but after the tap has paid: the panel is
            // gone, and there is nothing left to double.
            host->report(0, "", HostAction::RewardVideoWatched);
            host->report(0, "", HostAction::RewardVideoClosed);
            stepSeconds(0.2f);
        }
        EXPECT_EQ(match->getAccount(), nullptr);
        EXPECT_EQ(MUtils::s_zazoVotes - votesBefore, c.votes);
        EXPECT_EQ(MUtils::getUnlockItemNum(type) - candiesBefore, c.candies);
        stepSeconds(0.5f);
        // The labels are found through the scene's layout and not through getAccount(), which is
        // null by now. They have to agree with what was paid, so \"+1200\" after a watched video.
        EXPECT_EQ(labelText("increase"), "+" + std::to_string(c.votes));
        EXPECT_EQ(labelText("candy_num"), "+" + std::to_string(c.candies));
        // Allows 180 frames, 3 s, for the switch to begin by itself; no further tap is made here.
        ASSERT_TRUE(harness.stepUntil([] { return switchTarget() == 15; }, 180));
        harness.stepUntil([] { return !Loading::getRunningOverlay(); }, 1200);
    }
}

TEST(MatchRewardTest, VotesAndCandiesComeFromTheAccountsDrawsInTheirOrder) {
    struct Case {
        const char* name;
        bool won;
        std::vector<long> draws;  // votes, then the loss and the win candy draws
        int votes;
        int candies;
    };
    // A win pays 600 votes plus its draw and 15 candies plus the third draw; a loss pays 100 plus
    // its draw and 5 plus the second. With the highest draws that is 799 and 20 against 199 and 8.
    const Case cases[] = {
        {"win, least", true, {0, 0, 0}, 600, 15},
        {"win, most", true, {199, 3, 5}, 799, 20},
        {"loss, least", false, {0, 0, 0}, 100, 5},
        {"loss, most", false, {99, 3, 5}, 199, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<long> asked;
        std::size_t next = 0;
        // Notes the limit asked for each time and hands out the listed draws in order, then 0 once
        // they run out. It refers to variables of this loop turn, so each case has to install its
        // own.
        P010Model::s_random = [&](long n) {
            asked.push_back(n);
            return next < c.draws.size() ? c.draws[next++] : 0L;
        };
        P010::Reward reward = P010::drawReward(c.won);
        EXPECT_EQ(reward.votes, c.votes);
        EXPECT_EQ(reward.candies, c.candies);
        // The limit for the votes depends on the result, but both candy limits, 4 and 6, are asked
        // either way. Skipping the unused draw would shift those that follow it.
        EXPECT_EQ(asked, (std::vector<long>{c.won ? 200L : 100L, 4, 6})) << "both candy draws, always";
    }
    // Takes away the last lambda, whose captured variables are gone after the loop; a later draw
    // must not reach them.
    P010Model::s_random = nullptr;
}

// ---- the rounds

TEST(MatchScoreTest, EachRoundScoresItsCategoryWithTheDrawsInTheListedOrder) {
    struct Case {
        const char* name;
        int round;
        void (*dress)(ModelInfo&);
        std::vector<long> draws;
        std::vector<long> asked;
        int points;
    };
    auto none = [](ModelInfo&) {};
    // Expected points are written as the sum of their parts. Round 1 is a draw below 10 plus 60
    // and a draw for each prop; round 4 is a draw below 10 plus 40 and a draw for each accessory.
    // Rounds outside 1 to 5 score 0 and must not ask for a draw.
    const Case cases[] = {
        {"special, no props", 1, none, {9}, {10}, 9},
        {"special, three props",
         1,
         [](ModelInfo& m) {
             // Three props take three draws below 50: 60 + 2, 60 + 3 and 60 + 49. With the opening
             // draw of 1 the round is worth 235.
             m.prop1 = "001";
             m.prop2 = "011";
             m.prop3 = "021";
         },
         {1, 2, 3, 49},
         {10, 50, 50, 50},
         1 + 62 + 63 + 109},
        {"special, the ground prop only", 1, [](ModelInfo& m) { m.prop2 = "012"; }, {0, 10}, {10, 50}, 70},
        {"shoe, whatever it is", 2, [](ModelInfo& m) { m.shoe.clear(); }, {7}, {50}, 57},
        {"clothing, no cloak", 3, none, {49}, {50}, 199},
        {"clothing, a cloak", 3, [](ModelInfo& m) { m.cloak = "003"; }, {10, 19}, {50, 20}, 160 + 59},
        {"deco, nothing", 4, none, {4}, {10}, 4},
        {"deco, tiara and mask",
         4,
         [](ModelInfo& m) {
             m.tiara = "001";
             m.mask = "001";
         },
         {1, 2, 3},
         {10, 20, 20},
         1 + 42 + 43},
        {"deco, all four",
         4,
         [](ModelInfo& m) {
             // Every accessory is worth 40 plus its own draw below 20. Only the last draw is not
             // 0, so the round gives three times 40 and once 59, 179 in all.
             m.tiara = "001";
             m.earrings = "002";
             m.necklace = "003";
             m.mask = "001";
         },
         {0, 0, 0, 0, 19},
         {10, 20, 20, 20, 20},
         40 * 3 + 59},
        {"hair, a plain one", 5, none, {0}, {50}, 60},
        {"hair, a custom one",
         5,
         [](ModelInfo& m) {
             // A custom hair starts at 110 where a plain one starts at 60, so the highest draw,
             // 49, makes 159.
             m.hair.clear();
             m.diyHair = "004";
         },
         {49},
         {50},
         159},
        {"round 0", 0, none, {}, {}, 0},
        {"round 6", 6, none, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelInfo look = ModelInfo::playerDefault();
        c.dress(look);
        // The model is made without a scene or a harness: scoring a round needs only the look and
        // the draws.
        P010Model model;
        model.setModelInfo(look);
        std::vector<long> asked;
        std::size_t next = 0;
        P010Model::s_random = [&](long n) {
            asked.push_back(n);
            return next < c.draws.size() ? c.draws[next++] : 0L;
        };
        EXPECT_EQ(model.getMatchItemScore(c.round), c.points);
        // Checks the limits as well as the points, because a draw made in another order could
        // still give the right sum.
        EXPECT_EQ(asked, c.asked);
    }
    P010Model::s_random = nullptr;
}

TEST(MatchScoreTest, WhenRiggedTheDrawsChangePlacesOnceTheRivalWouldReachThePlayer) {
    struct Case {
        const char* name;
        bool rigged;
        int player, rival, c, e;
        int expectC, expectE;
    };
    // The draws are exchanged when the match is rigged and the rival's total with her draw would
    // be at least the player's with his. For 100 + 10 against 90 + 20 both reach 110, so they
    // change places; for 210 against 150 they stay.
    const Case cases[] = {
        {"not rigged, the rival passes", false, 100, 100, 10, 50, 10, 50},
        {"rigged, the rival would pass", true, 100, 100, 10, 50, 50, 10},
        {"rigged, the rival would draw level", true, 100, 90, 10, 20, 20, 10},
        {"rigged, the player stays ahead", true, 200, 100, 10, 50, 10, 50},
        // The rival far ahead: the exchange gives the player the smaller draw.
        {"rigged, the rival far ahead", true, 100, 400, 60, 20, 20, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Copies, because exchangeDraws() changes both arguments in place and the table is
        // constant.
        int playerDraw = c.c;
        int rivalDraw = c.e;
        P010::exchangeDraws(c.rigged, c.player, c.rival, playerDraw, rivalDraw);
        EXPECT_EQ(playerDraw, c.expectC);
        EXPECT_EQ(rivalDraw, c.expectE);
    }
}

TEST_F(MatchTest, TheBarsRiseToTheRoundsIconsAndTheOneBehindStaysLower) {
    MUtils::getModelInfo() = plainLook("zazo");
    P010* match = enter();
    ASSERT_TRUE(match);
    match->getRival().setModelInfo(plainLook("npc005"));
    // Equal looks: a tie every round, so the rival's bar is the lowered one.
    P010Model::s_random = [](long n) { return n == 10 ? 9L : 0L; };
    // The draws were changed after entry but before the first round. Only draws below 10 give 9,
    // so both contestants score 9 in round 1 and the rival's bar is lowered by 9 + 6 = 15 points.
    ASSERT_TRUE(harness.stepUntil([match] { return match->getRound() == 1; }, 600));
    // Held after round 1, so that the bars settle there.
    match->unschedule(P010::kScoringKey);
    // With the scoring timer stopped no new round moves the bars, and a second is enough for them
    // to reach their height.
    stepSeconds(1);
    engine::ProgressTimer* player = match->getPlayer().getProgress();
    engine::ProgressTimer* rival = match->getRival().getProgress();
    ASSERT_TRUE(player && rival);
    // The first icon's top (50 + 76 of 620) and that less 15 (a draw of 9 + 6) for the rival.
    EXPECT_NEAR(player->getPercentage(), 126 * 100.0f / 620, 0.5f);
    // The full height is 126 / 620, about 20.3 percent, so the rival's bar should stand at about
    // 5.3. The 15 is taken off the percentage and not off the height in points.
    EXPECT_NEAR(rival->getPercentage(), 126 * 100.0f / 620 - 15, 0.5f);
    EXPECT_TRUE(player->getChildByName(P010Model::kProgressParticle)) << "the tip marks the bar";
    EXPECT_GE(plays("sound/P010_progress.mp3"), 1);
    // Starts the timer again; the round count was kept, so the match goes on from round 1.
    match->startScoring();
    ASSERT_TRUE(harness.stepUntil([match] { return match->getRound() == 5; }, 600));
    stepSeconds(0.85f);
    EXPECT_NEAR(player->getPercentage(), 100, 0.5f) << "the last icon's top is above the bar: capped";
    EXPECT_FALSE(Common::sound.isPlaying(P010Model::kProgressSound)) << "stops after the last round";
}

}  // namespace

namespace {

// The same fixture with drawing turned on, for tests that read the screen or a written picture.
// Tests of the base fixture are not run again under this one.
class MatchPictureTest : public MatchTest {
  protected:
    MatchPictureTest() : MatchTest(true) {}

    static bool fileExists(const std::string& path) {
        FILE* file = std::fopen(path.c_str(), "rb");
        if (file) std::fclose(file);
        return file != nullptr;
    }
    // Pixels that differ between two frames of the same size.
    static int differingPixels(const engine::Image& a, const engine::Image& b) {
        // Images of different sizes give -1, which fails a check for a least number of pixels.
        // Otherwise a pixel counts once if any of its four bytes differs.
        if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight()) return -1;
        int count = 0;
        const unsigned char* p = a.getData();
        const unsigned char* q = b.getData();
        for (int i = 0; i < a.getWidth() * a.getHeight(); ++i)
            count += std::memcmp(p + 4 * i, q + 4 * i, 4) != 0;
        return count;
    }
};

TEST_F(MatchPictureTest, ThePlayersPictureGoesToTheRankingFrom35001VotesAtTheStart) {
    struct Case {
        int votes;
        bool written;
    };
    // The two values sit on either side of the limit: 35000 votes write nothing and 35001 is the
    // first count that does.
    const Case cases[] = {{35000, false}, {35001, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.votes);
        std::string path = ZXUtils::getTemporaryFolderPath() + P010::kRankPicture;
        // Removes a picture left by an earlier run, so that a file found later was written by this
        // entry.
        std::remove(path.c_str());
        // Set before enter(), because the match decides on the picture when it starts.
        MUtils::s_zazoVotes = c.votes;
        ASSERT_TRUE(enter());
        stepSeconds(1);
        ASSERT_EQ(fileExists(path), c.written);
        if (!c.written) continue;
        engine::RefPtr<engine::Image> picture = engine::Image::make();
        ASSERT_TRUE(picture->initWithImageFile(path));
        EXPECT_GT(picture->getWidth(), 0);
        EXPECT_GT(picture->getHeight(), 0);
        // Both sides are limited, so a tall figure has to be made smaller by its height as well as
        // its width. The scale check below makes sure that the model on the stage is not left at
        // the reduced size.
        EXPECT_LE(picture->getWidth(), P010::kRankSideMost);
        EXPECT_LE(picture->getHeight(), P010::kRankSideMost);
        EXPECT_FLOAT_EQ(scene()->getPlayer().getModelJson()->getScale(), 1) << "the scale is put back";
    }
}

// Both contestants come from the one heroine skeleton file; re-dressing one drops that
// file's cache entry and textures, and the other must go on drawing from what she holds.
TEST_F(MatchPictureTest, ReDressingTheRivalLeavesThePlayerOfTheSameSkeletonFileDrawing) {
    P010* match = enter();
    ASSERT_TRUE(match);
    ZXSkeletonAnimation* player = match->getPlayer().getModel();
    // A weak reference does not keep the skeleton alive, and it turns null when the skeleton is
    // destroyed. A plain pointer could not show that.
    engine::WeakRef<ZXSkeletonAnimation> oldRival(match->getRival().getModel());
    ASSERT_TRUE(player && oldRival);
    // The test depends on this: with two different files, re-dressing the rival would not touch
    // anything the player uses.
    ASSERT_EQ(player->getSkeletonDataFile(), oldRival->getSkeletonDataFile());

    match->getRival().setModelInfo(plainLook("npc009"));
    harness.stepFrames(2);
    EXPECT_FALSE(oldRival) << "the rival's skeleton was made anew";
    // Has to be fetched again, because the skeleton held before the change no longer exists.
    ZXSkeletonAnimation* rival = match->getRival().getModel();
    ASSERT_TRUE(rival);
    EXPECT_EQ(rival->getSkeletonDataFile(), player->getSkeletonDataFile());
    ASSERT_TRUE(player->getSkeletonData());

    engine::RefPtr<engine::Image> shown = harness.readScreen();
    // Hiding the player for one frame and comparing it with the frame before shows how much she
    // draws. If her textures had gone with the rival's old skeleton, hiding her would change
    // little.
    player->setVisible(false);
    harness.step();
    engine::RefPtr<engine::Image> hidden = harness.readScreen();
    player->setVisible(true);
    ASSERT_TRUE(shown && hidden);
    // The limit of 2000 pixels leaves room for other things that move between the two frames.
    EXPECT_GT(differingPixels(*shown, *hidden), 2000) << "the player still draws";
}

}  // namespace
