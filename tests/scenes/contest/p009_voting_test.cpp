// The voting show, entered as the game enters it (through the scene switch, with the real
// content pack), played with injected touches on the virtual clock to the match.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/audio/headless_audio_sink.h"
#include "engine/render/image.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"
#include "engine/text/label.h"
#include "game/m_public_ui.h"
#include "game/m_utils.h"
#include "scenes/contest/p009_voting/p009.h"
#include "shell/loading.h"
#include "shell/p_loader.h"
#include "toolkit/bridge/host_actions.h"
#include "toolkit/bridge/zx_utils.h"
#include "toolkit/layout/zx_layer_json.h"
#include "toolkit/nodes/zx_button.h"
#include "toolkit/nodes/zx_layer.h"
#include "toolkit/nodes/zx_sprite.h"
#include "toolkit/skeleton/zx_skeleton_animation.h"
#include "toolkit/skeleton/zx_skeleton_data_cache.h"
#include "toolkit/testing/fake_host.h"

namespace {

// Where the show leads, for a tree without the match: any layer will do.
engine::Node* createMatchStandIn(void*) {
    return ZXLayer::create();
}

// Fixture for playing the show on the harness's clock against a fake host. A test calls enter(),
// which leaves the host speaking, then dismissHost(), which leaves the first contestant standing
// with the vote open. From there tests count seconds from their last tap, so extra frames slipped
// in between shift the later checks.
class VotingShowTest : public ::testing::Test {
  protected:
    // Everything here runs before a test's body, so what a test sets itself (the stage, a prop's
    // resource, the last rival) is written over data that initAllData() has already filled.
    explicit VotingShowTest(bool rendering = false) : harness(options(rendering)) {
        host = toolkit::testing::FakeHost::install();
        harness.runEmptyScene();
        ZXUtils::start();
        MUtils::initAllData();
    }

    // Frames are drawn only where a test looks at the picture: software GL is slow.
    static engine::testing::Harness::Options options(bool rendering) {
        engine::testing::Harness::Options options;
        options.rendering = rendering;
        return options;
    }

    void stepSeconds(float seconds) {
        // Rounds to the nearest whole frame. At 0.05 s a frame, 0.65 s gives 13 frames; without
        // the added half, a quotient that float division leaves just under 13 would be cut to 12
        // and a check close to a deadline would move.
        harness.stepFrames(static_cast<int>(seconds / frameSeconds + 0.5f), frameSeconds);
    }

    // Finds the show among the direct children of the running scene. Null means that another scene
    // runs, which the tests also use to see that the show has been left.
    P009* runningScene() const {
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        if (!running) return nullptr;
        for (engine::Node* child : running->getChildren())
            if (auto* scene = dynamic_cast<P009*>(child)) return scene;
        return nullptr;
    }

    // Through the switch, as the stage design leads here; returns once the overlay has gone.
    P009* enter() {
        Loading::gotoScene(9, nullptr);
        // Both conditions are needed: the show can already be running while the overlay is still
        // up. EXPECT is used because gtest's ASSERT macros return without a value and this method
        // returns a pointer; callers assert on the result themselves.
        bool shown = harness.stepUntil([this] { return runningScene() && !Loading::getRunningOverlay(); },
                                       1200, frameSeconds);
        EXPECT_TRUE(shown) << "the switch did not show the voting show";
        return runningScene();
    }

    // Waits until the host has spoken, then taps her: the first contestant walks in.
    void dismissHost(P009* scene) {
        // Tag 1 marks a host who has finished and accepts the tap. A failed ASSERT leaves only
        // this helper, so the calling test still runs on after it.
        ASSERT_TRUE(harness.stepUntil([scene] { return scene->getHost()->getTag() == 1; }, 600, frameSeconds))
            << "the host never finished her introduction";
        tap(scene->getHost());
        stepSeconds(P009::kWalkSeconds + 0.1f);
    }

    engine::Vec2 centreOf(engine::Node* target) const {
        // The centre is taken in the node's own space and then converted, so the positions and
        // scales of its parents are counted in.
        const engine::Size& size = target->getContentSize();
        return target->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }
    void tap(engine::Node* target) {
        // Stops a null node before centreOf() would use it; the failure is recorded, but the
        // caller goes on.
        ASSERT_TRUE(target);
        harness.tap(centreOf(target));
    }
    // A vote of n stars, then the next contestant's walk in full.
    void voteAndWait(P009* scene, int stars) {
        // The stars take 0.2 s each and the pause after the last one 0.5 s; then one contestant
        // walks off and the next walks in, one walk each, with 0.1 s to spare. For three stars the
        // walks start at 0.6 + 0.5 = 1.1 s.
        tap(scene->getVoteButton(stars));
        stepSeconds(0.2f * stars + 0.5f + 2 * P009::kWalkSeconds + 0.1f);
    }
    ZXButton* publicButton(P009* scene, int tag) const { return scene->getPublicUI()->getButtonByTag(tag); }

    // The scene number the switch is heading for, or 0 with no overlay up. It has to be read while
    // the switch is still running, since the number goes away with the overlay.
    static int switchTarget() {
        Loading* overlay = Loading::getRunningOverlay();
        return overlay ? overlay->getNextSceneNumber() : 0;
    }
    // Counts the Play events whose file name contains the text. Events from earlier in the test
    // stay in the count, so a test that repeats a step takes the difference between two readings.
    // Without a headless sink the result is 0.
    static int countPlayed(const std::string& part) {
        int count = 0;
        if (engine::HeadlessAudioSink* sink = engine::AudioEngine::getInstance().getHeadlessSink())
            for (const auto& event : sink->getEvents())
                count +=
                    event.kind == engine::AudioEventKind::Play && event.file.find(part) != std::string::npos;
        return count;
    }

    // The parts of a look a new rival must change; an empty part is nothing worn.
    static std::vector<std::string> sharedParts(const ModelInfo& a, const ModelInfo& b) {
        // Each row pairs a readable name with a pointer to a ModelInfo member, so one loop can
        // compare all rows and a failure prints the names of the parts that match.
        struct Part {
            const char* name;
            std::string ModelInfo::*field;
        };
        const Part parts[] = {
            {"skin", &ModelInfo::skin},         {"hair", &ModelInfo::hair},
            {"diyHair", &ModelInfo::diyHair},   {"dress", &ModelInfo::dress},
            {"waist", &ModelInfo::waist},       {"pants", &ModelInfo::pants},
            {"shoe", &ModelInfo::shoe},         {"cloak", &ModelInfo::cloak},
            {"tiara", &ModelInfo::tiara},       {"necklace", &ModelInfo::necklace},
            {"earrings", &ModelInfo::earrings}, {"prop1", &ModelInfo::prop1},
            {"prop2", &ModelInfo::prop2},       {"prop3", &ModelInfo::prop3},
        };
        std::vector<std::string> shared;
        for (const Part& part : parts)
            if (!(a.*part.field).empty() && a.*part.field == b.*part.field) shared.push_back(part.name);
        // The partner has no exemption like the one for empty parts: equal values always count as
        // shared.
        if (a.partner == b.partner) shared.push_back("partner");
        return shared;
    }

    // The frame length that the helpers pass on. The picture fixture changes it in its
    // constructor. A stepUntil() call that leaves out its last argument does not follow this
    // field.
    float frameSeconds = engine::testing::Harness::kFrameInterval;
    engine::testing::Harness harness;
    std::shared_ptr<toolkit::testing::FakeHost> host;
    // Members are built in the order they are declared, so this loader exists before the
    // constructor's body runs, and it lasts until the test ends. Every switch to the match in
    // these tests therefore finds it in place.
    PLoader matchStandIn{GameNumberMatch, createMatchStandIn, nullptr, PLoader::Role::StandIn};
};

// ---- entry, stage and host

TEST_F(VotingShowTest, TheStageShowsTheDesignedLookAndTheHostSpeaksBeforeATapStartsTheShow) {
    // A reference to the shared record, so the assignments below change what the show reads. They
    // must come before enter(), because the drawn stage is checked as soon as the show is up.
    StageInfo& stage = MUtils::getStageInfo();
    stage.floor = "03";
    stage.wall = "02";
    stage.gate = "04";
    stage.light = "02";
    P009* scene = enter();
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->getGameNumber(), GameNumberVoting);
    EXPECT_TRUE(host->callsOf(HostAction::ShowBanner).empty()) << "the show has no banner";
    EXPECT_GE(host->callsOf(HostAction::HideBanner).size(), 1u);

    ZXLayerJson* drawn = scene->getSceneJson()->getSubLayerJson("stage");
    ASSERT_TRUE(drawn);
    EXPECT_NE(drawn->getSubSprite("floor")->getSpriteFileName().find("floor03.png"), std::string::npos);
    EXPECT_NE(drawn->getSubSprite("wall")->getSpriteFileName().find("wall02.png"), std::string::npos);
    EXPECT_NE(drawn->getSubSprite("gate")->getSpriteFileName().find("gate04.png"), std::string::npos);
    EXPECT_NE(drawn->getSubSprite("light")->getSpriteFileName().find("light02.png"), std::string::npos);
    // Particles follow the number of the chosen part: floor \"03\" shows floor_particle03 and
    // leaves floor_particle01 hidden.
    EXPECT_TRUE(drawn->getSubNode("floor_particle03")->isVisible());
    EXPECT_FALSE(drawn->getSubNode("floor_particle01")->isVisible());
    EXPECT_TRUE(drawn->getSubNode("gate_particle04")->isVisible());

    // The host speaks; a tap before her voice has ended changes nothing.
    ZXLayerJson* npc = scene->getHost();
    ASSERT_TRUE(npc);
    EXPECT_TRUE(npc->isVisible());
    EXPECT_EQ(countPlayed("show_host02"), 1);
    EXPECT_FALSE(npc->getSubLabel("text")->getString().empty());
    EXPECT_FALSE(npc->getSubLabel("continue")->isVisible());
    EXPECT_EQ(npc->getSubLabel("continue")->getString(), MUtils::getMessageByKey("msg:continue"));
    tap(npc);
    stepSeconds(0.5f);
    EXPECT_TRUE(npc->isVisible());
    EXPECT_EQ(scene->getModelCount(), 0);
    EXPECT_FALSE(scene->getModel()->isVisible());

    ASSERT_TRUE(harness.stepUntil([npc] { return npc->getTag() == 1; }, 600));
    EXPECT_TRUE(npc->getSubLabel("continue")->isVisible());
    // The prompt keeps fading out and in.
    stepSeconds(P009::kContinueFadeSeconds);
    // One fade length brings the prompt close to clear and a second one back to nearly full. The
    // limits lie 30 from each end of the 0 to 255 range, since a frame need not fall exactly on
    // the turning point.
    EXPECT_LT(npc->getSubLabel("continue")->getOpacity(), 30);
    stepSeconds(P009::kContinueFadeSeconds);
    EXPECT_GT(npc->getSubLabel("continue")->getOpacity(), 225);

    // The public bar: neither skip nor finish before the first vote.
    EXPECT_FALSE(publicButton(scene, MPublicUI::UITagSkip)->isVisible());
    EXPECT_FALSE(publicButton(scene, MPublicUI::UITagFinish)->isVisible());

    tap(npc);
    // A tenth of a second after the tap the count is already 1 although she is still walking:
    // getModelCount() rises when a walk starts, while isVotingEnabled() waits for its end.
    stepSeconds(0.1f);
    EXPECT_FALSE(npc->isVisible());
    EXPECT_EQ(scene->getModelCount(), 1);
    EXPECT_FALSE(scene->isVotingEnabled()) << "no vote while she walks in";
    stepSeconds(P009::kWalkSeconds);
    EXPECT_TRUE(scene->isVotingEnabled());
    EXPECT_TRUE(scene->getModel()->isVisible());
    EXPECT_TRUE(scene->getPartner()->isVisible());
    EXPECT_TRUE(scene->getSceneJson()->getSubNode("vote_bg")->isVisible());
    EXPECT_TRUE(scene->getSceneJson()->getSubNode("progressLayer")->isVisible());
    // An exact comparison: the walk has to end on the saved position itself, not merely near it.
    EXPECT_EQ(scene->getModel()->getPosition(), scene->getModel()->getSavedPosition());
    for (int i = 1; i <= P009::kStarCount; ++i)
        EXPECT_FALSE(scene->getVoteStar(i)->isVisible()) << i;
}

// ---- votes

TEST_F(VotingShowTest, TheNextContestantComesHalfASecondAfterTheLastStarLightsUp) {
    struct Case {
        int stars;
        float delay;  // from the vote to the next contestant's walk
    };
    // Each delay is 0.2 s per star plus the half second of the test's name: 0.2 + 0.5, 0.4 + 0.5
    // and 0.6 + 0.5. Three votes bring in the fourth contestant at most, so the show does not end
    // during the loop.
    const Case cases[] = {{1, 0.7f}, {2, 0.9f}, {3, 1.1f}};
    P009* scene = enter();
    ASSERT_TRUE(scene);
    dismissHost(scene);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stars);
        // Both readings are taken anew for each case because the counts run on through the whole
        // show.
        int before = scene->getModelCount();
        int rights = countPlayed("P010_right");
        tap(scene->getVoteButton(c.stars));
        // Looks 0.05 s before the change is due and, after the next 0.1 s, 0.05 s past it. For two
        // stars that is 0.85 s with the old count and 0.95 s with the new one.
        stepSeconds(c.delay - 0.05f);
        EXPECT_EQ(scene->getModelCount(), before) << "too early";
        for (int i = 1; i <= P009::kStarCount; ++i)
            EXPECT_EQ(scene->getVoteStar(i)->isVisible(), i <= c.stars) << "star " << i;
        EXPECT_EQ(countPlayed("P010_right") - rights, c.stars);
        stepSeconds(0.1f);
        EXPECT_EQ(scene->getModelCount(), before + 1) << "too late";
        // The stars go out with the panel while the contestants change places.
        for (int i = 1; i <= P009::kStarCount; ++i)
            EXPECT_FALSE(scene->getVoteStar(i)->isVisible());
        // The old contestant has to leave and the new one arrive before the panel takes a vote
        // again, which the next case depends on.
        stepSeconds(2 * P009::kWalkSeconds + 0.1f);
        EXPECT_TRUE(scene->isVotingEnabled());
    }
}

TEST_F(VotingShowTest, AContestantTakesOneVoteAndNoneWhileSheWalks) {
    P009* scene = enter();
    ASSERT_TRUE(scene);
    // Read before the first vote, so the last check measures only what the votes of this test
    // paid.
    const int levelEx = MUtils::getLevelEx();
    dismissHost(scene);

    tap(scene->getVoteButton(2));
    stepSeconds(0.1f);
    // These taps come 0.1 s into the two-star vote, well before its walk at 0.9 s, so she is still
    // in place and only the vote already given can turn them away.
    tap(scene->getVoteButton(3));
    tap(scene->getVoteButton(1));
    EXPECT_EQ(scene->getVoteCount(), 1) << "a second vote for the same contestant";
    // The two change places from 0.9 s on: still no vote.
    stepSeconds(0.9f);
    EXPECT_FALSE(scene->isVotingEnabled());
    tap(scene->getVoteButton(1));
    EXPECT_EQ(scene->getVoteCount(), 1) << "a vote during the walk";
    // The clock stands at 1.0 s here and the two walks last from 0.9 s to 1.9 s, so at 2.0 s the
    // second contestant is in place.
    stepSeconds(2 * P009::kWalkSeconds);
    EXPECT_TRUE(scene->isVotingEnabled());
    tap(scene->getVoteButton(1));
    EXPECT_EQ(scene->getVoteCount(), 2);
    stepSeconds(2.0f);
    // Five taps on vote buttons were made but two counted, and the experience follows the counted
    // votes.
    EXPECT_EQ(MUtils::getLevelEx(), levelEx + 2 * P009::kLevelExPerVote);
}

TEST_F(VotingShowTest, FiveRivalsEachDifferingInEveryPartFromTheOneBeforeThenTheMatch) {
    // A copy, not a reference: it is compared at the end with the shared record to show that
    // dressing the rivals did not write into it.
    const ModelInfo player = MUtils::getModelInfo();
    const int levelEx = MUtils::getLevelEx();
    P009* scene = enter();
    ASSERT_TRUE(scene);
    dismissHost(scene);

    // The first rival is measured against the player; from the second on, each is measured against
    // the one before her.
    ModelInfo previous = player;
    for (int n = 1; n <= P009::kContestants; ++n) {
        SCOPED_TRACE(n);
        ASSERT_EQ(scene->getModelCount(), n);
        ASSERT_TRUE(scene->isVotingEnabled());
        const ModelInfo look = P009::getLastModelInfo();
        EXPECT_EQ(look.name.compare(0, 3, "npc"), 0) << look.name;
        // Comparing with an empty list instead of testing for emptiness makes gtest print which
        // parts were repeated.
        EXPECT_EQ(sharedParts(look, previous), std::vector<std::string>{});
        // Her partner stands in for the placeholder, from his record.
        const PartnerInfo* record = MUtils::getPartnerInfo(look.partner);
        ASSERT_TRUE(record);
        // The node is looked up again by name for each contestant, as the skeleton under \"boy\"
        // belongs to the partner of the current look. The cast fails if something other than a
        // skeleton still carries that name.
        auto* boy = dynamic_cast<ZXSkeletonAnimation*>(scene->getSceneJson()->getSubNode("boy"));
        ASSERT_TRUE(boy);
        EXPECT_EQ(boy->getParent(), scene->getPartner());
        EXPECT_EQ(boy->getPosition(), engine::Vec2(record->x, record->y));
        EXPECT_FLOAT_EQ(boy->getScale(), record->scale);
        EXPECT_TRUE(scene->getPartner()->isVisible());
        // He follows her in, to his own place beside her.
        auto* partner = dynamic_cast<ZXLayer*>(scene->getPartner());
        EXPECT_EQ(partner->getPosition(), partner->getSavedPosition());
        previous = look;

        EXPECT_EQ(publicButton(scene, MPublicUI::UITagSkip)->isVisible(), n > 1)
            << "skip after the first vote";
        // Odd contestants get one star and even ones three. The fifth gets no vote here, so after
        // the loop she is still standing for the checks on the way out.
        if (n < P009::kContestants) voteAndWait(scene, n % 2 ? 1 : 3);
    }
    // The fifth walks off (0.7 s after a one-star vote, for 0.5 s) and the match opens.
    tap(scene->getVoteButton(1));
    stepSeconds(0.7f + P009::kWalkSeconds + 0.05f);
    // The count goes one past the last contestant, to 6, although nobody else walks in; that step
    // past the end is where the switch to the match has begun.
    EXPECT_EQ(scene->getModelCount(), P009::kContestants + 1);
    EXPECT_EQ(switchTarget(), GameNumberMatch);
    EXPECT_FALSE(publicButton(scene, MPublicUI::UITagSkip)->isVisible());
    EXPECT_FALSE(scene->getModel()->isVisible());
    EXPECT_FALSE(scene->getPartner()->isVisible());
    // The result of the wait is not checked here; the next line tells whether the show has gone.
    harness.stepUntil([this] { return !Loading::getRunningOverlay(); }, 1200);
    EXPECT_FALSE(runningScene());
    EXPECT_EQ(MUtils::getLevelEx(), levelEx + P009::kContestants * P009::kLevelExPerVote);
    EXPECT_EQ(MUtils::getModelInfo(), player) << "the show leaves the player's look alone";
}

TEST_F(VotingShowTest, TheFirstRivalOfTheNextShowDiffersFromTheLastOfThePreviousShow) {
    // The record outlives the scene; a look that shares nothing with the player's.
    ModelInfo last = MUtils::getModelInfo();
    // Fills the local copy with a rival's look chosen against the player's. Starting from a look
    // unlike the player's keeps the test from passing merely because the new rival avoids the
    // player.
    MUtils::getANPCData(last, MUtils::getModelInfo());
    // getLastModelInfo() hands out the kept record by reference, so this plants the previous
    // show's last look. The local copy is still needed, since the new show writes its own rival
    // into the record.
    P009::getLastModelInfo() = last;
    P009* scene = enter();
    ASSERT_TRUE(scene);
    dismissHost(scene);
    EXPECT_EQ(sharedParts(P009::getLastModelInfo(), last), std::vector<std::string>{});
}

// ---- skip

TEST_F(VotingShowTest, SkipDuringAWalkOpensTheMatchAtOnceAndASecondFinishIsHarmless) {
    P009* scene = enter();
    ASSERT_TRUE(scene);
    const int levelEx = MUtils::getLevelEx();
    dismissHost(scene);
    tap(scene->getVoteButton(1));
    // A one-star vote starts the walk at 0.7 s, so the skip falls 0.1 s into it.
    stepSeconds(0.8f);  // the first contestant is walking off
    ZXButton* skip = publicButton(scene, MPublicUI::UITagSkip);
    ASSERT_TRUE(skip->isVisible());
    ASSERT_FALSE(scene->isVotingEnabled());
    tap(skip);
    EXPECT_EQ(switchTarget(), GameNumberMatch);
    EXPECT_FALSE(skip->isEnabled());
    // Called directly because the button is disabled by now and a tap could not reach it. The
    // target must stay the same and the experience must be paid only once.
    scene->finishVoting();
    EXPECT_EQ(switchTarget(), GameNumberMatch);
    harness.stepUntil([this] { return !Loading::getRunningOverlay(); }, 1200);
    EXPECT_FALSE(runningScene());
    EXPECT_EQ(MUtils::getLevelEx(), levelEx + P009::kLevelExPerVote);
}

TEST_F(VotingShowTest, ASkipRightAfterAVoteStillPaysItsExperience) {
    P009* scene = enter();
    ASSERT_TRUE(scene);
    const int levelEx = MUtils::getLevelEx();
    dismissHost(scene);
    tap(scene->getVoteButton(3));
    stepSeconds(0.1f);
    // Only 0.1 s after a three-star vote, a full second before its walk would start at 1.1 s, so
    // the payment cannot depend on the stars or the walk having finished.
    tap(publicButton(scene, MPublicUI::UITagSkip));
    ASSERT_EQ(switchTarget(), GameNumberMatch);
    harness.stepUntil([this] { return !Loading::getRunningOverlay(); }, 1200);
    EXPECT_FALSE(runningScene());
    EXPECT_EQ(MUtils::getLevelEx(), levelEx + P009::kLevelExPerVote);
}

// ---- preloading

TEST(VotingShowPreload, APropResourceQueuesEachNonEmptyPartBeforeTheFirstAndAfterTheLastComma) {
    struct Case {
        const char* resource;
        std::vector<std::string> parts;
    };
    // Only the text before the first comma and the text after the last one count. In
    // \"a/up,a/middle,a/down\" the middle is dropped, and in \",,\" both ends are empty, so
    // nothing is left.
    const Case cases[] = {
        {"a/cane01", {"a/cane01", "a/cane01"}},  // no comma: the whole text twice, built once
        {"a/cane01,", {"a/cane01"}},
        {",a/ground01", {"a/ground01"}},
        {"a/up,a/down", {"a/up", "a/down"}},
        {"a/up,a/middle,a/down", {"a/up", "a/down"}},
        {",", {}},
        {"", {}},
        {",,", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resource);
        EXPECT_EQ(P009::getResourceParts(c.resource), c.parts);
    }
}

TEST_F(VotingShowTest, ThePreloadListHoldsThePropsCloaksAndPartnersAndNoEmptyPart) {
    // The records are changed in place before the list is made. prop:019 has a middle part that
    // must be dropped and prop:030 has two empty ends; the checks for \"x\" and \"\" below look
    // for exactly these.
    MUtils::getOtherLockItem("prop:001")->resource = "game/skeleton/clothes/cane/cane01";
    MUtils::getOtherLockItem("prop:019")->resource =
        "game/skeleton/ground/ground_b/ground09_up,x,game/skeleton/ground/ground_b/ground09_down";
    MUtils::getOtherLockItem("prop:030")->resource = ",";
    const std::vector<std::string> list = P009::getPreloadSkeletons();
    auto has = [&list](const std::string& base) {
        return std::find(list.begin(), list.end(), base) != list.end();
    };
    EXPECT_FALSE(has(""));
    EXPECT_FALSE(has("x"));
    EXPECT_TRUE(has("game/skeleton/clothes/cane/cane01"));
    EXPECT_TRUE(has("game/skeleton/ground/ground_b/ground09_up"));
    EXPECT_TRUE(has("game/skeleton/ground/ground_b/ground09_down"));
    EXPECT_TRUE(has("game/skeleton/ground/ground_a/ground01"));  // prop:011 ",…"
    for (int n = 1; n <= P009::kCloakCount; ++n)
        EXPECT_TRUE(has(ZXUtils::stringAddInt("game/skeleton/clothes/cloak/cloak", n, 2))) << n;
    for (int n = 1; n <= P009::kBoyCount; ++n)
        EXPECT_TRUE(has(ZXUtils::stringAddInt("game/skeleton/boy/boy", n, 1))) << n;
}

TEST_F(VotingShowTest, TheSwitchPreloadsTheSkeletonsBeforeTheShowIsBuilt) {
    Loading::gotoScene(9, nullptr);
    // Does not use enter(): the wait ends on the first frame with the show running, even with the
    // overlay still up, so the cache is looked at as early as possible.
    ASSERT_TRUE(harness.stepUntil([this] { return runningScene() != nullptr; }, 1200));
    ZXSkeletonDataCache* cache = ZXSkeletonDataCache::getInstance();
    // The cache is asked with the .json ending, while the preload list holds the names without it.
    EXPECT_TRUE(cache->getSkeletonData("game/skeleton/clothes/cloak/cloak10.json"));
    EXPECT_TRUE(cache->getSkeletonData("game/skeleton/boy/boy3.json"));
    EXPECT_TRUE(cache->getSkeletonData("game/skeleton/special/special_b/special02_down.json"));
}

// ---- pictures

class VotingShowPictureTest : public VotingShowTest {
  protected:
    // Twenty frames a second keep down the number of frames that have to be drawn. The value is
    // set after the base constructor has run, so it takes effect from enter() on.
    VotingShowPictureTest() : VotingShowTest(true) { frameSeconds = 0.05f; }
    std::string pathOf(const char* name) const {
        // A slash is added after the variable's folder but not after the harness's own, which
        // therefore has to end in one already.
        const char* folder = std::getenv("ORVANE_PICTURES");
        return (folder ? std::string(folder) + "/" : harness.writableFolder()) + name;
    }
    // The frame's colour at a world point (frame size = design size).
    engine::Color4B pixelAt(const engine::Vec2& point) const {
        // World y grows upwards while the image's rows are counted from the top, so y = 0 reads
        // the last row. The point has to lie inside the frame, with four bytes to a pixel. If the
        // screen cannot be read, the default colour comes back.
        engine::RefPtr<engine::Image> screen = harness.readScreen();
        if (!screen) return {};
        int x = static_cast<int>(point.x);
        int y = screen->getHeight() - 1 - static_cast<int>(point.y);
        const uint8_t* p = screen->getData() + (static_cast<std::size_t>(y) * screen->getWidth() + x) * 4;
        return engine::Color4B(p[0], p[1], p[2], p[3]);
    }
};

// Writes $ORVANE_PICTURES/p009_*.png (the test's own folder without it) at each step of the
// show, for a person to look at; the pixels it checks show that each step drew.
TEST_F(VotingShowPictureTest, EachStepOfTheShowDrawsWhatChanges) {
    P009* scene = enter();
    ASSERT_TRUE(scene);
    harness.step(frameSeconds);
    EXPECT_TRUE(harness.saveFrameAsPng(pathOf("p009_1_host.png")));
    dismissHost(scene);
    stepSeconds(0.3f);
    EXPECT_TRUE(harness.saveFrameAsPng(pathOf("p009_2_first_contestant.png")));
    // The point and its colour are taken before the vote and serve as the reference for both later
    // checks, so nothing else may cover that spot when they are made.
    const engine::Vec2 third = centreOf(scene->getVoteButton(3));
    const engine::Color4B unlit = pixelAt(third);

    tap(scene->getVoteButton(3));
    // The third star lights at 0.6 s, so this picture is taken just after it and well before the
    // walk at 1.1 s.
    stepSeconds(0.65f);
    EXPECT_TRUE(harness.saveFrameAsPng(pathOf("p009_3_three_stars.png")));
    EXPECT_NE(pixelAt(third), unlit) << "the third star lights up over its button";
    // The clock reaches 1.35 s, about half way through the first contestant's walk off.
    stepSeconds(0.7f);
    EXPECT_TRUE(harness.saveFrameAsPng(pathOf("p009_4_changing_places.png")));
    // At 2.55 s both walks, which end at about 2.1 s, are over and the panel is back with its
    // stars out.
    stepSeconds(1.2f);
    EXPECT_TRUE(harness.saveFrameAsPng(pathOf("p009_5_second_contestant.png")));
    EXPECT_EQ(pixelAt(third), unlit) << "the stars are out again for the next one";
}

}  // namespace
