// The whole game as a child's first hour: a fresh install, every room of the map played to
// its finish and back and a relaunch that keeps the progress but not the look; the contest
// from the party to a won and a lost match; a long session of scene switches with flat memory.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "engine/platform/file_utils.h"
#include "engine/render/texture_cache.h"
#include "engine/testing/heap_measure.h"
#include "game/records/model_info.h"
#include "scenes/game_chain_support.h"
#include "toolkit/bridge/zx_utils.h"

namespace {

using chaintest::GameChainTest;

bool fileExists(const std::string& path) {
    return engine::FileUtils::getInstance().isFileExist(path);
}

int candies() {
    return MUtils::getUnlockItemNum(1) + MUtils::getUnlockItemNum(2) + MUtils::getUnlockItemNum(3);
}

TEST_F(GameChainTest, AFreshInstallPlaysEveryRoomAndARelaunchKeepsTheProgressButNotTheLook) {
    P015* map = startFreshInstall();
    ASSERT_TRUE(map) << "the fresh install did not reach the map";
    shot(15, "start");
    EXPECT_FALSE(store().getBoolForKey("isFirstPlay", true));
    EXPECT_EQ(MUtils::getModelInfo(), ModelInfo::playerDefault()) << "nothing styled yet";
    ASSERT_FALSE(_claimed.empty()) << "the first album offered a reached sticker";
    EXPECT_TRUE(store().getBoolForKey("achievement:" + _claimed, false));
    EXPECT_FALSE(store().getBoolForKey(P015::kAchieveTipsKey, true));
    EXPECT_FLOAT_EQ(MUtils::getStar(), 10) << "a fresh install has a full prom bar";
    expectNoContentMisses("the start");

    // The hair salon: the custom hair it makes is hers for good, the experience flies in on the map.
    int levelEx = MUtils::getLevelEx();
    enterRoom(GameNumberHair);
    playHairSalon();
    EXPECT_EQ(MUtils::s_lastGetLevelEx, 10);
    EXPECT_TRUE(MUtils::isDiyHairUnlocked("008"));
    EXPECT_TRUE(store().getBoolForKey("DiyHairs:008", false));
    EXPECT_EQ(MUtils::getModelInfo().diyHair, "008");
    ASSERT_TRUE(backOnMap());
    EXPECT_EQ(MUtils::getLevelEx(), levelEx + 10);
    EXPECT_EQ(store().getIntegerForKey("levelEx", -1), levelEx + 10);
    EXPECT_EQ(MUtils::s_lastGetLevelEx, 0);
    EXPECT_TRUE(store().getBoolForKey(P015::kNotificationKey, false)) << "after the first activity";
    EXPECT_EQ(store().getIntegerForKey("stars", -1), 10) << "the hood's star on a full bar keeps it full";
    EXPECT_FALSE(g_isMiniGameFinish);
    expectNoContentMisses("the hair salon");

    // The makeup: the painted face and the chosen skin stay with her.
    levelEx = MUtils::getLevelEx();
    enterRoom(GameNumberMakeup);
    playMakeup();
    ASSERT_TRUE(backOnMap());
    EXPECT_TRUE(MUtils::getMakeupTexture()) << "the painted face, captured as she left";
    EXPECT_EQ(MUtils::getModelInfo().skin, "002");
    EXPECT_EQ(MUtils::getLevelEx(), levelEx + 10);
    EXPECT_TRUE(store().getBoolForKey("first_rate_show", false)) << "the second return offers the rating";
    expectNoContentMisses("the makeup");

    // The dress-up: a new look, a photo in the album, and a full gift bar pays candies.
    levelEx = MUtils::getLevelEx();
    int candiesBefore = candies();
    std::size_t photos = MUtils::getLocalPhotos().size();
    enterRoom(GameNumberDressUp);
    playDressUp();
    ASSERT_TRUE(backOnMap());
    const ModelInfo& look = MUtils::getModelInfo();
    EXPECT_EQ(look.hair, "003");
    EXPECT_EQ(look.diyHair, "") << "a table hair replaces the custom one";
    EXPECT_EQ(look.dress, "002");
    EXPECT_EQ(look.tiara, "002");
    ASSERT_EQ(MUtils::getLocalPhotos().size(), photos + 1);
    EXPECT_TRUE(fileExists(MUtils::getLocalPhotoPath(MUtils::getLocalPhotos().back().name)));
    EXPECT_EQ(store().getStringForKey("photos"), MUtils::getLocalPhotos().back().name);
    EXPECT_EQ(readFeed(), std::vector<std::string>{MUtils::getLocalPhotos().back().name})
        << "the photo shows in the map's feed";
    EXPECT_EQ(candies(), candiesBefore + 5) << "the full gift bar's reward";
    EXPECT_EQ(MUtils::s_lastGetRewardNum, 0) << "the map flew the candies in";
    EXPECT_EQ(store().getIntegerForKey("unlockItem01") + store().getIntegerForKey("unlockItem02") +
                  store().getIntegerForKey("unlockItem03"),
              candies());
    EXPECT_EQ(MUtils::getLevelEx(), levelEx + 10);
    expectNoContentMisses("the dress-up");

    // The mask design, and the try-on that takes the new mask into the dress-up.
    std::size_t masks = MUtils::getAllMasks().size();
    enterRoom(GameNumberMask);
    playMaskDesign();
    ASSERT_EQ(MUtils::getAllMasks().size(), masks + 1);
    const std::string maskName = ZXUtils::stringAddInt("", static_cast<int>(masks + 1), 3);
    EXPECT_EQ(MUtils::s_tryItOnName, maskName);
    EXPECT_TRUE(fileExists(MUtils::getMaskPath(MUtils::getAllMasks().back().name)));
    EXPECT_FALSE(store().getStringForKey("masks").empty());
    wearTriedOnMask(maskName);
    EXPECT_EQ(MUtils::s_tryItOnKey, "") << "the hand-over is used once";
    ASSERT_TRUE(backOnMap());
    EXPECT_EQ(MUtils::getModelInfo().mask, maskName);
    expectNoContentMisses("the mask design and its try-on");

    // The photo studio: the poster it saves shows on the studio's building.
    enterRoom(GameNumberStudio);
    playStudio();
    EXPECT_TRUE(MUtils::s_isNewPoster);
    int poster = store().getIntegerForKey("poster", 0);
    ASSERT_TRUE(poster == 1 || poster == 2) << poster;
    EXPECT_TRUE(fileExists(P002::posterPath(poster)));
    ASSERT_TRUE(backOnMap());
    EXPECT_FALSE(MUtils::s_isNewPoster) << "the map showed the news";
    expectNoContentMisses("the photo studio");

    // The training: her run's reward is experience.
    levelEx = MUtils::getLevelEx();
    enterRoom(GameNumberTrain);
    playTraining();
    ASSERT_TRUE(backOnMap());
    EXPECT_EQ(MUtils::getLevelEx(), levelEx + _trainReward);
    EXPECT_EQ(MUtils::getLevel(), MUtils::getLevel(MUtils::getLevelEx()));
    expectNoContentMisses("the training");

    // The mystery house: the first cane is bought when every balance covers it, else nothing is spent.
    enterRoom(GameNumberMysteryHouse);
    playMysteryHouse();
    bool affordable = _candiesBefore[0] >= 1 && _candiesBefore[1] >= 2 && _candiesBefore[2] >= 1;
    EXPECT_EQ(MUtils::isOtherItemUnlocked("prop:001"), affordable);
    EXPECT_EQ(store().getBoolForKey("prop:001", false), affordable);
    EXPECT_EQ(candies(),
              std::accumulate(_candiesBefore.begin(), _candiesBefore.end(), 0) - (affordable ? 4 : 0));
    ASSERT_TRUE(backOnMap());
    expectNoContentMisses("the mystery house");

    // A relaunch: what was saved comes back, the look starts again.
    const int stars = static_cast<int>(MUtils::getStar());
    const int experience = MUtils::getLevelEx();
    const std::vector<int> balances = {MUtils::getUnlockItemNum(1), MUtils::getUnlockItemNum(2),
                                       MUtils::getUnlockItemNum(3)};
    const std::string photoList = store().getStringForKey("photos");
    const std::string maskList = store().getStringForKey("masks");
    harness.restartProcess();
    host = toolkit::testing::FakeHost::install();
    EXPECT_EQ(MUtils::s_stars, -1) << "nothing of the game is left in memory";
    launch();
    ASSERT_TRUE(harness.stepUntil([this] { return running<P001>() != nullptr; }, 60 * 5));
    harness.stepFrames(2);
    shot(1, "relaunched");
    EXPECT_FLOAT_EQ(MUtils::getStar(), stars);
    EXPECT_EQ(MUtils::getLevelEx(), experience);
    EXPECT_EQ(MUtils::getUnlockItemNum(1), balances[0]);
    EXPECT_EQ(MUtils::getUnlockItemNum(2), balances[1]);
    EXPECT_EQ(MUtils::getUnlockItemNum(3), balances[2]);
    EXPECT_TRUE(MUtils::isDiyHairUnlocked("008"));
    EXPECT_EQ(MUtils::isOtherItemUnlocked("prop:001"), affordable);
    ASSERT_EQ(MUtils::getLocalPhotos().size(), photos + 1);
    EXPECT_EQ(MUtils::getLocalPhotos().back().name, photoList);
    ASSERT_EQ(MUtils::getAllMasks().size(), masks + 1);
    EXPECT_EQ(store().getStringForKey("masks"), maskList);
    bool reached = false, claimed = false;
    MUtils::getAchievementInfo(_claimed, reached, claimed);
    EXPECT_TRUE(claimed) << "the claimed sticker stays claimed";
    EXPECT_EQ(MUtils::getModelInfo(), ModelInfo::playerDefault()) << "the look is not saved";
    EXPECT_FALSE(MUtils::getMakeupTexture());

    // Back on the map there is no story and no first album spotlight any more.
    harness.stepUntil([&] { return running<P001>()->getPlayButton()->isEnabled(); }, 120);
    harness.stepFrames(2);
    harness.tap(engine::Vec2(60, 700));
    ASSERT_EQ(waitForSwitch(2), GameNumberMap);
    map = waitForScene<P015>();
    ASSERT_TRUE(map);
    EXPECT_TRUE(map->getPublicUI()->isVisible()) << "no story the second time";
    settleMap();
    shot(15, "relaunched");
    expectNoContentMisses("the relaunch");
}

// The contest twice from a fresh install: the party through the dress-up, the stage design,
// the voting show and a won match; ten stars earned again in the dress-up, the letter's way
// to the party, and a lost match. The match's draws are all 0, so the looks decide.
TEST_F(GameChainTest, TheContestRunsFromThePartyThroughTheShowToAWinAndThenALoss) {
    for (int number : {GameNumberParty, GameNumberStage, GameNumberVoting, GameNumberMatch})
        ASSERT_TRUE(PLoader::getLoader(number)) << "the contest scene " << number << " is not registered";
    // The English greeting without voice-over has no sound row by decision (the party's own
    // test says so): that key may miss, nothing else.
    engine::testing::allowContentMisses();
    P010Model::s_random = [](long) { return 0L; };
    P015* map = startFreshInstall();
    ASSERT_TRUE(map);
    const int votes = MUtils::s_zazoVotes;
    int levelEx = MUtils::getLevelEx();

    // The first contest, entered by the party's building.
    enterRoom(GameNumberParty);
    playParty("layer003");
    EXPECT_EQ(waitForSwitch(2), GameNumberDressUp);
    playPartyDressUp();
    playStageDesign();
    EXPECT_EQ(MUtils::getStageInfo().floor, "02");
    EXPECT_EQ(MUtils::getStageInfo().light, "03");
    playVotingShow();
    EXPECT_EQ(MUtils::getLevelEx(), levelEx + P009::kContestants * P009::kLevelExPerVote);
    playMatch(true);
    EXPECT_EQ(store().getIntegerForKey("stars", -1), 0);
    EXPECT_EQ(MUtils::s_lastGetLevelEx, 50);
    ASSERT_TRUE(backOnMap());
    EXPECT_EQ(MUtils::getLevelEx(), levelEx + P009::kContestants * P009::kLevelExPerVote + 50);
    EXPECT_EQ(MUtils::s_zazoVotes, votes + 600);
    EXPECT_EQ(store().getIntegerForKey("votes", -1), votes + 600);
    EXPECT_EQ(MUtils::getUnlockItemNum(_matchCandyType), 15) << "the win's candies";
    EXPECT_FALSE(g_isLetterFlyFirst) << "the map took the match's signal";
    EXPECT_TRUE(store().getBoolForKey(QVPlayerSurvey::kAgeKey, false)) << "the age survey was answered";

    // Ten stars again from the dress-up (a full gift bar ends a visit's stars), then the
    // letter leads to the party.
    for (int visit = 0; visit < 4 && MUtils::getStar() < 10; ++visit) {
        enterRoom(GameNumberDressUp);
        earnStarsInDressUp();
        ASSERT_TRUE(waitForScene<P015>());
        if (MUtils::getStar() < 10) settleMap();
    }
    EXPECT_FLOAT_EQ(MUtils::getStar(), 10);
    settleMap(40, true);
    EXPECT_EQ(waitForSwitch(2), GameNumberParty);
    levelEx = MUtils::getLevelEx();
    const int votesBefore = MUtils::s_zazoVotes;
    playParty("layer002");
    EXPECT_EQ(waitForSwitch(2), GameNumberStage);
    playStageDesign();
    playVotingShow();
    const std::vector<int> balances = {MUtils::getUnlockItemNum(1), MUtils::getUnlockItemNum(2),
                                       MUtils::getUnlockItemNum(3)};
    playMatch(false);
    ASSERT_TRUE(_matchCandyType >= 1 && _matchCandyType <= 3);
    ASSERT_TRUE(backOnMap());
    EXPECT_EQ(MUtils::getLevelEx(), levelEx + P009::kContestants * P009::kLevelExPerVote + 20);
    EXPECT_EQ(MUtils::s_zazoVotes, votesBefore + 100);
    EXPECT_EQ(MUtils::getUnlockItemNum(_matchCandyType), balances[_matchCandyType - 1] + 5)
        << "the loss's candies";
    for (const std::string& miss : engine::testing::contentMisses())
        EXPECT_NE(miss.find("P010:male01NoVO"), std::string::npos) << miss;
}

// A long session: every scene entered over and over. The nodes under the running scene
// and the cached textures come back to the same counts, and the process grows by little.
long residentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

class GameSwitchLoopTest : public scenetest::LaunchedGameTest {};

TEST_F(GameSwitchLoopTest, AThousandSceneSwitchesKeepNodesAndMemoryFlatAndTexturesLevelOff) {
    // Under the address sanitizer the resident size only grows (freed memory is held back)
    // and a thousand switches take a quarter of an hour.
    if (!ORVANE_HEAP_IS_MEASURABLE) GTEST_SKIP() << "the sanitizer's allocator keeps freed memory";
    ZXUtils::start();
    MUtils::initAllData();
    engine::SettingsStore::getInstance().setBoolForKey(P015::kStoryKey, false);
    harness.runEmptyScene();
    const std::vector<GameNumber> cycle = {GameNumberMap,    GameNumberHair,         GameNumberMakeup,
                                           GameNumberTrain,  GameNumberDressUp,      GameNumberMask,
                                           GameNumberStudio, GameNumberMysteryHouse, GameNumberParty,
                                           GameNumberStage,  GameNumberVoting,       GameNumberMatch};
    auto switchTo = [&](GameNumber number) {
        Loading::gotoScene(number, nullptr);
        return harness.stepUntil(
            [&] { return !Loading::s_isLoading && !Loading::getRunningOverlay() && running<PBase>(); }, 1500);
    };
    struct Counts {
        int nodes;
        std::size_t textures;
    };
    auto counts = [&] {
        harness.stepFrames(1);
        return Counts{chaintest::countNodes(harness.director()->getRunningScene()),
                      engine::TextureCache::getInstance().getTextureCount()};
    };
    // A first round warms the caches that stay for the run (fonts, shaders, the message table).
    // The voting show dresses random rivals, whose part pictures stay cached: the texture count
    // rises while new parts come up and levels off, bounded by the catalogue. A leak of every
    // switch would grow it evenly instead.
    const int rounds =
        static_cast<int>((1000 + cycle.size() - 1) / cycle.size());  // 1,000 switches and a few
    std::vector<Counts> first;
    long texturesWarm = 0, texturesHalfway = 0;
    long warmKb = 0;
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < cycle.size(); ++i) {
            ASSERT_TRUE(switchTo(cycle[i])) << "switch to " << cycle[i] << " in round " << round;
            if (round == 1) first.push_back(counts());
            if (round == rounds - 1) {
                EXPECT_EQ(counts().nodes, first[i].nodes) << "nodes under scene " << cycle[i];
            }
        }
        long textures = static_cast<long>(engine::TextureCache::getInstance().getTextureCount());
        if (round == 1) {
            warmKb = residentKilobytes();
            texturesWarm = textures;
        }
        if (round == rounds / 2) texturesHalfway = textures;
    }
    long texturesEnd = static_cast<long>(engine::TextureCache::getInstance().getTextureCount());
    EXPECT_LE(texturesEnd - texturesHalfway, (texturesHalfway - texturesWarm) / 2)
        << "textures still grow evenly: " << texturesWarm << ", " << texturesHalfway << ", " << texturesEnd;
    long grownKb = residentKilobytes() - warmKb;
    std::printf("switch loop: resident memory grew by %ld kB over %d switches\n", grownKb,
                (rounds - 2) * static_cast<int>(cycle.size()));
    EXPECT_LT(grownKb, 32 * 1024) << "the process keeps growing with every switch";
}

}  // namespace
