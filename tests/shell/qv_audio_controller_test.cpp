/*
 * Drives the sound controller over the real sound table and checks what reaches the audio engine.
 * A play call finds the key's row, picks one of its files, preloads it if needed and starts a
 * voice, while a ConParam entry per key remembers state and last voice id. Delays and time limits
 * are carried out by a periodic tick, so tests step frames and allow some lateness. The controller
 * and the audio engine are shared objects, and results are read from voice states, recorded audio
 * events and the log. Music takes a separate path that leaves no entry.
 */
#include "shell/qv_audio_controller.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "shell/common.h"
#include "shell/config/sound_template.h"
#include "shell_test_support.h"

namespace {

using Controller = QVAudioControllerT<SoundTemplate>;

// Over the real sound table and the content's sounds, on the headless sink.
class AudioControllerTest : public shell_test::ShellTest {
  protected:
    // The base set-up has to come first, since the scene is started on the harness it prepares.
    void SetUp() override {
        ShellTest::SetUp();
        harness.runEmptyScene();
    }

    // For keys that are in the table. It returns a reference to the table's row, so a test that
    // wants other settings copies the row before changing it.
    const SoundTemplate& row(const std::string& key) {
        const SoundTemplate* found = ConfigDataTemplate<SoundTemplate>::Tem(key);
        EXPECT_TRUE(found) << key;
        return *found;
    }

    // A reference to the one controller the shell uses, so what is played here is entered in
    // shared state.
    Controller& sound = Common::sound;
};

// ---- exclusion, duration and delay

TEST_F(AudioControllerTest, ATimeLimitedSelfExcludingKeyBlocksItselfUntilTheTickStopsIt) {
    // "Common:brush": 0.8 s limit on a 1.2 s file, its own key as exclusion.
    int first = sound.play("Common:brush");
    ASSERT_GT(first, 0);
    // 30 frames are about 500 ms, still within the 0.8 s limit, so the second play is refused with
    // -1.
    harness.stepFrames(30);
    EXPECT_EQ(sound.play("Common:brush"), -1);
    EXPECT_TRUE(sound.isPlaying("Common:brush"));

    // The 500 ms already stepped are added to the measured time. The upper bound leaves 100 ms for
    // the tick and 17 ms for one frame after the 800 ms limit.
    int64_t stoppedAfter = 500 + msUntil([&] { return !sound.isPlaying("Common:brush"); }, 1000);
    EXPECT_GE(stoppedAfter, 800);
    EXPECT_LE(stoppedAfter, 900 + 17);
    // A stopped voice is no longer known to the engine and reads as Error. The Stop event without
    // a Finish event shows that the sound was cut off and did not run to its end at 1.2 s.
    EXPECT_EQ(stateOf(first), engine::AudioState::Error);
    EXPECT_EQ(audioFiles(engine::AudioEventKind::Stop), std::vector<std::string>({"sound/Common_brush.mp3"}));
    EXPECT_TRUE(audioFiles(engine::AudioEventKind::Finish).empty());

    int second = sound.play("Common:brush");
    EXPECT_GT(second, first);
}

TEST_F(AudioControllerTest, AnExclusionWithoutTimeLimitHoldsWhileTheSoundPlays) {
    // "Common:enter" lists itself; its file lasts 0.6 s.
    ASSERT_GT(sound.play("Common:enter"), 0);
    harness.stepFrames(30);
    EXPECT_EQ(sound.play("Common:enter"), -1);
    // 30 and 10 frames make about 667 ms, just past the file's 0.6 s, so the exclusion has ended
    // by itself.
    harness.stepFrames(10);
    EXPECT_GT(sound.play("Common:enter"), 0);
    // Two and not three, as the refused play must not reach the engine.
    EXPECT_EQ(playedFiles().size(), 2u);
}

TEST_F(AudioControllerTest, AKeyWithoutExclusionOverlapsItself) {
    int a = sound.play("Common:button");
    int b = sound.play("Common:button");
    ASSERT_GT(a, 0);
    // Voice ids grow with each start, so a larger id proves a second voice and not the first one
    // handed back.
    ASSERT_GT(b, a);
    EXPECT_EQ(stateOf(a), engine::AudioState::Playing);
    EXPECT_EQ(stateOf(b), engine::AudioState::Playing);
}

TEST_F(AudioControllerTest, ADelayedStartWaitsForTheTickAndReturnsTheEntrysLastId) {
    // This play and stop only give the entry an id, which the delayed play can then return.
    int earlier = sound.play("Common:title");
    ASSERT_GT(earlier, 0);
    sound.stop("Common:title");
    clearAudioEvents();

    // 0.3 s late, then 0.4 s of the 1.8 s file.
    EXPECT_EQ(sound.play("Common:title", 0.4f, 0.3f, false, nullptr, 0.5f), earlier);
    EXPECT_TRUE(playedFiles().empty());
    EXPECT_EQ(sound.findConParam("Common:title")->state, ConParam::kStateWaiting);

    int64_t startedAfter = msUntil([&] { return !playedFiles().empty(); }, 1000);
    EXPECT_GE(startedAfter, 300);
    EXPECT_LE(startedAfter, 400 + 17);
    // Looked up again after the wait: the entry has moved from waiting to timed and now holds the
    // id of the voice that the tick started.
    const ConParam& entry = *sound.findConParam("Common:title");
    EXPECT_EQ(entry.state, ConParam::kStateTimed);
    EXPECT_NE(entry.effectId, earlier);
    EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance().getVoiceInfo(entry.effectId).nominalVolume, 0.5f);

    // The time limit counts from the real start and not from the play call, so 400 ms are expected
    // here and not 700.
    int64_t stoppedAfter = msUntil([&] { return !sound.isPlaying("Common:title"); }, 1000);
    EXPECT_GE(stoppedAfter, 400);
    EXPECT_LE(stoppedAfter, 500 + 17);
    // When the limit has run out the entry goes back to the plain started state, and the tick has
    // nothing more to stop.
    EXPECT_EQ(sound.findConParam("Common:title")->state, ConParam::kStateStarted);
}

TEST_F(AudioControllerTest, IsPlayingFollowsASoundWithoutTimeLimitToItsEnd) {
    EXPECT_FALSE(sound.isPlaying("Common:button"));
    ASSERT_GT(sound.play("Common:button"), 0);  // 0.3 s
    EXPECT_TRUE(sound.isPlaying("Common:button"));
    // 15 frames are about 250 ms, inside the 0.3 s file; the 5 after that bring it to about 333
    // ms, past its end.
    harness.stepFrames(15);
    EXPECT_TRUE(sound.isPlaying("Common:button"));
    harness.stepFrames(5);
    EXPECT_FALSE(sound.isPlaying("Common:button"));
}

TEST_F(AudioControllerTest, StopEndsTheSoundAndLiftsItsExclusion) {
    int id = sound.play("Common:brush");
    sound.stop("Common:brush");
    EXPECT_EQ(stateOf(id), engine::AudioState::Error);
    EXPECT_FALSE(sound.isPlaying("Common:brush"));
    // Started in the same frame: without the stop, the key's own exclusion would refuse it for 0.8
    // s.
    EXPECT_GT(sound.play("Common:brush"), id);
    sound.stop("Common:nothing");  // no entry: nothing happens
}

TEST_F(AudioControllerTest, ARowsLoopAndVolumeReachTheSound) {
    int id = sound.play("Common:water");  // looped
    engine::AudioVoiceInfo voice = engine::AudioEngine::getInstance().getVoiceInfo(id);
    EXPECT_TRUE(voice.loop);
    EXPECT_FALSE(voice.absolute);
    EXPECT_FLOAT_EQ(voice.nominalVolume, row("Common:water").Volume);
    // 180 frames are about 3 s, so a sound that did not loop would have ended.
    harness.stepFrames(180);  // past its 2 s
    EXPECT_TRUE(sound.isPlaying("Common:water"));
}

// ---- file picks

TEST_F(AudioControllerTest, NoRepetitionRandomNeverPicksTheSameFileTwiceInARow) {
    const SoundTemplate& change = row("P006:change");  // six files
    std::set<std::string> seen;
    // Empty at first, so the first pick has nothing it could repeat.
    std::string previous;
    for (int i = 0; i < 300; ++i) {
        std::string file = sound.getSoundFilePath("P006:change", &change);
        ASSERT_NE(file, previous) << "pick " << i;
        seen.insert(file);
        previous = file;
    }
    // Avoiding repeats must not shut any file out: over 300 picks all six have to turn up.
    EXPECT_EQ(seen.size(), 6u);
}

TEST_F(AudioControllerTest, PlaysInARowOfAMultiFileKeySoundDifferentFiles) {
    for (int i = 0; i < 8; ++i) {
        ASSERT_GT(sound.play("P006:change"), 0) << i;
        // Stopping at once keeps a running sound from affecting the next play. The last pick is
        // remembered across the stop, or neighbouring files could be equal.
        sound.stop("P006:change");
    }
    std::vector<std::string> files = playedFiles();
    ASSERT_EQ(files.size(), 8u);
    for (std::size_t i = 1; i < files.size(); ++i)
        EXPECT_NE(files[i], files[i - 1]);
}

TEST_F(AudioControllerTest, AOneFileKeyAlwaysPlaysThatFile) {
    for (int i = 0; i < 5; ++i) {
        // Without a row the key's own row is taken from the table.
        EXPECT_EQ(sound.getSoundFilePath("Common:button", nullptr), "sound/button.mp3");
        sound.play("Common:button");
    }
    EXPECT_EQ(playedFiles(), std::vector<std::string>(5, "sound/button.mp3"));
}

TEST_F(AudioControllerTest, OrderWalksTheFilesRoundAndOtherModesDrawFromAll) {
    // A changed copy under a key of its own, so neither the table's row nor the picks of
    // "P004:change" are touched.
    SoundTemplate ordered = row("P004:change");
    ordered.Mode = "Order";
    std::vector<std::string> files;
    // Seven picks from five files: the sixth and seventh are the first and second file again.
    for (int i = 0; i < 7; ++i)
        files.push_back(sound.getSoundFilePath("ordered", &ordered));
    EXPECT_EQ(files, std::vector<std::string>({"sound/zazo006.mp3", "sound/zazo007.mp3", "sound/zazo008.mp3",
                                               "sound/zazo009.mp3", "sound/zazo010.mp3", "sound/zazo006.mp3",
                                               "sound/zazo007.mp3"}));

    SoundTemplate random = row("P004:change");
    random.Mode = "Random";
    std::set<std::string> seen;
    bool repeated = false;
    std::string previous;
    for (int i = 0; i < 300; ++i) {
        std::string file = sound.getSoundFilePath("random", &random);
        // Records whether any pick equals the one before it. Plain random may repeat, and over 300
        // draws from five files a repeat is practically certain.
        repeated = repeated || file == previous;
        seen.insert(file);
        previous = file;
    }
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_TRUE(repeated);
    // With neither a row nor a table entry there is no file to pick, and the result is an empty
    // path.
    EXPECT_EQ(sound.getSoundFilePath("Common:nothing", nullptr), "");
}

// ---- preload, stop all, clear all

TEST_F(AudioControllerTest, PreloadRegistersEachFileOnceHoweverManyKeysUseIt) {
    // Both keys play "sound/bgm_makeup.mp3".
    sound.preloadOne("BGM:bgm_makeup");
    sound.preloadOne("BGM:bgm_hair");
    sound.preloadOne("BGM:bgm_hair");

    // The count is per key and not per call: bgm_makeup and bgm_hair make 2, and the second call
    // for bgm_hair adds nothing.
    EXPECT_EQ(sound.getFileUseCount("sound/bgm_makeup.mp3"), 2);
    EXPECT_EQ(audioFiles(engine::AudioEventKind::Preload),
              std::vector<std::string>({"sound/bgm_makeup.mp3"}));
    // The effect key is the file's name without folder and extension, so "sound/bgm_makeup.mp3" is
    // found as "bgm_makeup".
    EXPECT_GE(ZXUtils::getEffectIndexByKey("bgm_makeup"), 0);
    ASSERT_TRUE(sound.findConParam("BGM:bgm_hair"));
    // The file was already registered through the other key, so this entry holds "none" in place
    // of an effect key.
    EXPECT_EQ(sound.findConParam("BGM:bgm_hair")->effectKey, "none");
}

TEST_F(AudioControllerTest, StopAllExceptKeepsTheKeptKeysAndTheMusic) {
    int music = sound.playBackgroundMusic("BGM:bgm_lobby");
    int enter = sound.play("Common:enter");
    int cheer = sound.play("P010:cheer");
    int brush = sound.play("Common:brush");

    // The list of keys ends with nullptr. It may name keys that have not been played, such as
    // "Common:button" here.
    sound.stopAllExcept("Common:button", "Common:enter", "Common:3", nullptr);

    // The music goes on although no kept key names it.
    EXPECT_EQ(stateOf(music), engine::AudioState::Playing);
    EXPECT_EQ(stateOf(enter), engine::AudioState::Playing);
    EXPECT_EQ(stateOf(cheer), engine::AudioState::Error);
    EXPECT_EQ(stateOf(brush), engine::AudioState::Error);
    // The stopped time limit no longer counts: the key plays again at once.
    EXPECT_EQ(sound.findConParam("Common:brush")->state, ConParam::kStateStarted);
    // Had the entry stayed timed, the key's self-exclusion would refuse this play.
    EXPECT_GT(sound.play("Common:brush"), 0);
}

TEST_F(AudioControllerTest, ClearAllExceptNothingForgetsEveryKeyAndTheNextPlayPreloadsAgain) {
    ASSERT_GT(sound.play("Common:button"), 0);
    ASSERT_GT(sound.play("P010:cheer"), 0);
    clearAudioEvents();

    // A null list means that nothing is kept.
    sound.clearAllExcept(nullptr);

    EXPECT_FALSE(sound.findConParam("Common:button"));
    EXPECT_EQ(sound.getFileUseCount("sound/button.mp3"), 0);
    // A negative index means that the effect is not registered. The use count, the entry and the
    // engine's cache have to be cleared together, or the next play would take the file as loaded.
    EXPECT_LT(ZXUtils::getEffectIndexByKey("button"), 0);
    EXPECT_FALSE(engine::AudioEngine::getInstance().isCached("sound/button.mp3"));

    EXPECT_GT(sound.play("Common:button"), 0);
    EXPECT_EQ(audioFiles(engine::AudioEventKind::Preload), std::vector<std::string>({"sound/button.mp3"}));
    // Counting starts afresh at 1; a leftover count would make it 2.
    EXPECT_EQ(sound.getFileUseCount("sound/button.mp3"), 1);
}

TEST_F(AudioControllerTest, ClearAllExceptKeepsTheKeptKeysFilesAndEntries) {
    sound.play("Common:button");
    sound.play("P010:cheer");

    // A kept key without an entry is passed over and gets none by being named.
    sound.clearAllExcept({"Common:button", "Common:unknown"});

    EXPECT_TRUE(sound.findConParam("Common:button"));
    EXPECT_FALSE(sound.findConParam("P010:cheer"));
    EXPECT_GE(ZXUtils::getEffectIndexByKey("button"), 0);
    EXPECT_LT(ZXUtils::getEffectIndexByKey("P010_cheer"), 0);
    EXPECT_TRUE(engine::AudioEngine::getInstance().isCached("sound/button.mp3"));
}

TEST_F(AudioControllerTest, MusicPlaysOneOfTheKeysFilesWithoutAnEntry) {
    int id = sound.playBackgroundMusic("BGM:bgm_lobby");
    ASSERT_GT(id, 0);
    EXPECT_EQ(ZXUtils::getBackgroundMusicId(), id);
    engine::AudioVoiceInfo voice = engine::AudioEngine::getInstance().getVoiceInfo(id);
    EXPECT_EQ(voice.file, "sound/bgm_lobby.mp3");
    EXPECT_TRUE(voice.loop);
    EXPECT_FLOAT_EQ(voice.nominalVolume, 1.0f);
    // Music is tracked by the one id in ZXUtils and not by key, so findConParam has nothing for
    // it.
    EXPECT_FALSE(sound.findConParam("BGM:bgm_lobby"));

    sound.playBackgroundMusic("BGM:bgm_main", 0.25f);
    EXPECT_FLOAT_EQ(ZXUtils::getBackgroundMusicVolume(), 0.25f);
}

// ---- bad input

TEST_F(AudioControllerTest, AnUnknownKeyPlaysNothingAndSaysSo) {
    EXPECT_EQ(sound.play("Common:nothing"), -1);
    EXPECT_TRUE(harness.logContains("sound key \"Common:nothing\" not in the sound table", "ContentMiss"));
    EXPECT_EQ(sound.play("P099:nothing", 0, 0.5f, false, nullptr, 1), -1);
    EXPECT_EQ(sound.playBackgroundMusic("BGM:nothing"), -1);
    EXPECT_TRUE(harness.logContains("sound key \"BGM:nothing\" not in the sound table", "ContentMiss"));
    sound.preloadOne("");
    // One second of frames, longer than the 0.5 s delay above, so a refused play that had still
    // been queued would have started by now.
    harness.stepFrames(60);

    EXPECT_TRUE(playedFiles().empty());
    EXPECT_FALSE(sound.findConParam("Common:nothing"));
    EXPECT_FALSE(sound.findConParam(""));
    EXPECT_EQ(ZXUtils::getBackgroundMusicId(), -1);
}

TEST_F(AudioControllerTest, AMissingFilePlaysNothingAndLeavesTheKeyFree) {
    // The row is passed in directly, so "Common:gone" does not have to be in the table and the
    // failure comes from the file alone.
    SoundTemplate missing = row("Common:enter");
    missing.Files = "sound/not_there.mp3";
    EXPECT_EQ(sound.play("Common:gone", 0, 0, false, &missing, 1), -1);
    // The entry exists with its effect key even though no voice started, so having an entry does
    // not mean that a sound was heard.
    EXPECT_EQ(sound.findConParam("Common:gone")->effectKey, "not_there");
    EXPECT_FALSE(sound.isPlaying("Common:gone"));
    EXPECT_TRUE(playedFiles().empty());
}

TEST(AudioControllerSplit, PiecesBetweenSeparatorsWithEmptyOnesKept) {
    struct Case {
        const char* text;
        const char* separator;
        std::vector<std::string> pieces;
    };
    // A text with n separators gives n + 1 pieces: "a::b:" has three and gives "a", "", "b" and
    // "". An empty text gives one empty piece, and a longer separator such as "|||" counts only as
    // a whole.
    const Case cases[] = {
        {"sound/a.mp3:sound/b.mp3", ":", {"sound/a.mp3", "sound/b.mp3"}},
        {"a::b:", ":", {"a", "", "b", ""}},
        {":a", ":", {"", "a"}},
        {"", ":", {""}},
        {"Common:brush,P006:change", ",", {"Common:brush", "P006:change"}},
        {"a|||b|||", "|||", {"a", "b", ""}},
    };
    for (const Case& c : cases) {
        // split appends to the vector it is given. The piece put in first must still be at the
        // front afterwards, and it is removed before the comparison.
        std::vector<std::string> pieces = {"kept"};
        Controller::split(c.text, c.separator, pieces);
        pieces.erase(pieces.begin());
        EXPECT_EQ(pieces, c.pieces) << '"' << c.text << '"';
    }
}

}  // namespace
