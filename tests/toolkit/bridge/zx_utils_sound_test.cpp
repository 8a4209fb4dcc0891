/*
 * Checks the sound side of ZXUtils against the audio engine itself: a test starts music or effects
 * through ZXUtils and then asks the engine what the voice with that id is doing. The fixture
 * writes four short WAV files into the writable folder before each test, so the sounds have known
 * lengths and need no assets. Time moves only as the harness is told: stepping frames runs timers
 * and finish calls, while advancing the clock lets a sound run out with no frame in between.
 * Background music and effects are separate here, so many tests hold one of each and check that an
 * operation on one leaves the other alone.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>

#include "bridge_test_support.h"
#include "engine/audio/audio_engine.h"
#include "engine/platform/settings_store.h"
#include "toolkit/bridge/zx_utils_timer.h"

namespace {

using bridge_test::BridgeTest;

// A mono 16-bit WAV of a quiet square wave.
std::string writeWav(const std::string& path, double seconds) {
    // Builds the whole file in memory and writes it at once. For 5 seconds that is 40000 frames of
    // 2 bytes, so 80000 bytes of samples behind a 44-byte header.
    const int rate = 8000;
    auto frames = static_cast<uint32_t>(seconds * rate);
    std::vector<uint8_t> bytes;
    auto u32 = [&](uint32_t v) {
        // RIFF numbers are little-endian, so the low byte goes first whatever the byte order of
        // the machine running the test.
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    };
    // Chunk names are exactly four characters without a terminator, which is why "fmt " carries a
    // trailing space; a shorter name would make this read past the string.
    auto tag = [&](const char* t) { bytes.insert(bytes.end(), t, t + 4); };
    tag("RIFF");
    // The RIFF size leaves out its own first 8 bytes: the 44-byte header counts as 36, so 80000
    // bytes of samples give 80036.
    u32(36 + frames * 2);
    tag("WAVE");
    tag("fmt ");
    // Length of the format block that follows: PCM, one channel, sample rate, bytes per second,
    // bytes per frame and bits per sample. The three derived numbers must agree with the 16-bit
    // mono samples below.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(frames * 2);
    // The sign flips every 20 samples, so a period is 40 samples, or 200 Hz at 8000 samples a
    // second. 1000 out of 32767 keeps it quiet.
    for (uint32_t i = 0; i < frames; ++i)
        u16(static_cast<uint16_t>((i / 20) % 2 ? 1000 : -1000));
    // The stream is a temporary, destroyed at the end of this statement; that flushes and closes
    // the file before its path is handed back.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

class SoundTest : public BridgeTest {
  protected:
    void SetUp() override {
        // The base fixture goes first, as the paths below come from its harness. The lengths
        // matter later: the tests count on effects of 2 seconds, and on music long enough to
        // outlast the time they let pass.
        BridgeTest::SetUp();
        music = writeWav(harness.writableFolder() + "bgm_lobby.wav", 5);
        music2 = writeWav(harness.writableFolder() + "bgm_party.wav", 5);
        button = writeWav(harness.writableFolder() + "button.wav", 2);
        pop = writeWav(harness.writableFolder() + "pop.wav", 2);
    }

    // Asks the engine afresh on each call, so a value is never older than the last step. An id
    // whose sound was stopped can still be asked for: its state is then Error, which is how the
    // tests recognise a stopped voice.
    engine::AudioVoiceInfo voice(int id) { return engine::AudioEngine::getInstance().getVoiceInfo(id); }
    float applied(int id) { return voice(id).appliedVolume; }

    std::string music, music2, button, pop;
};

// Muting changes what is applied, not what was asked for. A volume set while muted is kept for
// later: 0.8 drops to 0, stays 0 when 0.6 is set, and unmuting applies 0.6 rather than the old
// 0.8.
TEST_F(SoundTest, MutingTheMusicKeepsItPlayingAtVolumeZeroAndUnmutingGivesItsVolumeBack) {
    int id = ZXUtils::playBackgroundMusic(music, 0.8f);
    ASSERT_GT(id, 0);
    EXPECT_TRUE(voice(id).loop);
    EXPECT_TRUE(voice(id).absolute);
    EXPECT_FLOAT_EQ(applied(id), 0.8f);

    ZXUtils::setIsBGMusicMute(true);
    EXPECT_EQ(voice(id).state, engine::AudioState::Playing);
    EXPECT_FLOAT_EQ(applied(id), 0);
    // The default of -1 tells a key that was never written from a stored 0 or 1.
    EXPECT_EQ(engine::SettingsStore::getInstance().getIntegerForKey("isBGMusicMute", -1), 1);
    ZXUtils::setBackgroundMusicVolume(0.6f);
    EXPECT_FLOAT_EQ(applied(id), 0);

    ZXUtils::setIsBGMusicMute(false);
    EXPECT_FLOAT_EQ(applied(id), 0.6f);
    EXPECT_EQ(engine::SettingsStore::getInstance().getIntegerForKey("isBGMusicMute", -1), 0);

    // A new track while muted starts silent.
    ZXUtils::setIsBGMusicMute(true);
    int other = ZXUtils::playBackgroundMusic(music2, 0.9f);
    EXPECT_FLOAT_EQ(applied(other), 0);
}

TEST_F(SoundTest, TheMuteSwitchesAreReadFromTheSettingsStore) {
    // The store must be filled before the first getter runs, because that first read is the one
    // that gets cached.
    engine::SettingsStore::getInstance().setIntegerForKey("isBGMusicMute", 1);
    engine::SettingsStore::getInstance().setIntegerForKey("isEffectMute", 1);
    EXPECT_TRUE(ZXUtils::getIsBGMusicMute());
    EXPECT_TRUE(ZXUtils::getIsEffectMute());
    // Read once: the cache stays in step with what the API writes, not with outside writes.
    engine::SettingsStore::getInstance().setIntegerForKey("isBGMusicMute", 0);
    EXPECT_TRUE(ZXUtils::getIsBGMusicMute());
}

TEST_F(SoundTest, TheSameTrackContinuesAndAnotherOneReplacesIt) {
    int id = ZXUtils::playBackgroundMusic(music, 1);
    // Half a second of playing gives the position check something to see: a restarted track would
    // be back near 0.
    harness.advanceClock(500);
    EXPECT_EQ(ZXUtils::playBackgroundMusic(music, 0.3f), id);
    EXPECT_GE(voice(id).position, 0.5);
    EXPECT_FLOAT_EQ(applied(id), 1) << "the continuing track keeps its volume";

    // Asking for the track that is already loaded does not wake it when it is paused; only the
    // explicit resume does.
    ZXUtils::pauseBackgroundMusic();
    EXPECT_EQ(ZXUtils::playBackgroundMusic(music, 1), id);
    EXPECT_EQ(voice(id).state, engine::AudioState::Paused);
    ZXUtils::resumeBackgroundMusic();
    EXPECT_EQ(voice(id).state, engine::AudioState::Playing);

    int other = ZXUtils::playBackgroundMusic(music2, 1);
    EXPECT_NE(other, id);
    // The old voice is stopped, not just turned down, so two tracks never sound together here.
    EXPECT_EQ(voice(id).state, engine::AudioState::Error);
    EXPECT_EQ(ZXUtils::getBackgroundMusicId(), other);

    ZXUtils::stopBackgroundMusic();
    EXPECT_EQ(ZXUtils::getBackgroundMusicId(), -1);
    EXPECT_EQ(voice(other).state, engine::AudioState::Error);
    ZXUtils::pauseBackgroundMusic();  // no music: nothing happens
}

TEST_F(SoundTest, EffectsAreRegisteredByTheirFileNamesKey) {
    // The folder is dropped before the extension is looked for. Cutting at the last dot first
    // would turn "a.b/c" into "a". A name that is only an extension gives an empty key.
    EXPECT_EQ(ZXUtils::getEffectKeyByFileName("sound/button.mp3"), "button");
    EXPECT_EQ(ZXUtils::getEffectKeyByFileName("button"), "button");
    EXPECT_EQ(ZXUtils::getEffectKeyByFileName("a.b/c"), "c");
    EXPECT_EQ(ZXUtils::getEffectKeyByFileName("x/.wav"), "");

    ZXUtils::addEffect(button);
    ZXUtils::addEffect("tap", pop);
    // The key "button" exists by now, so this adds no second entry, and the missing file below
    // takes no slot either. Index 2 is therefore already past the end, as the refused play by
    // index shows.
    ZXUtils::addEffectOnce(button);
    ZXUtils::addEffect(harness.writableFolder() + "missing.wav");
    EXPECT_TRUE(harness.logContains("WARNING addEffect: Not found sound file: " + harness.writableFolder() +
                                    "missing.wav"));
    EXPECT_EQ(ZXUtils::getEffectIndexByKey("button"), 0);
    EXPECT_EQ(ZXUtils::getEffectIndexByKey("tap"), 1);
    EXPECT_EQ(ZXUtils::getEffectIndexByKey("missing"), -1);
    EXPECT_EQ(ZXUtils::getEffectFileNameByKey("tap"), pop);
    EXPECT_EQ(ZXUtils::getEffectFileNameByKey("nope"), "");
    EXPECT_TRUE(engine::AudioEngine::getInstance().isCached(button));

    EXPECT_EQ(ZXUtils::playEffect("nope"), -1);
    EXPECT_EQ(ZXUtils::playEffectByIndex(2), -1);
    EXPECT_EQ(ZXUtils::playEffectForceByIndex(-1), -1);
    int id = ZXUtils::playEffect("tap", false, 0.5f);
    EXPECT_EQ(voice(id).file, pop);
    EXPECT_FALSE(voice(id).absolute);
    EXPECT_FLOAT_EQ(applied(id), 0.5f);

    // Releasing drops the cached audio but keeps the registration, so "tap" still has index 1.
    ZXUtils::releaseEffectByKey("tap");
    EXPECT_FALSE(engine::AudioEngine::getInstance().isCached(pop));
    EXPECT_EQ(ZXUtils::getEffectIndexByKey("tap"), 1);

    // The exceptions are file names, not keys. Entries are closed up afterwards: with "button"
    // gone, "tap" moves from index 1 to 0, so an index must not be held across a clear.
    ZXUtils::clearAllEffectExcept({pop});
    EXPECT_EQ(ZXUtils::getEffectIndexByKey("button"), -1);
    EXPECT_EQ(ZXUtils::getEffectIndexByKey("tap"), 0);
    EXPECT_FALSE(engine::AudioEngine::getInstance().isCached(button));
    ZXUtils::clearAllEffect();
    EXPECT_EQ(ZXUtils::getEffectIndexByKey("tap"), -1);
}

// The game's sounds with a callback: the length of the played sound, and a finish call
// that a stop cancels whether it comes before or after the sound ran out.
TEST_F(SoundTest, AnEffectReportsItsLengthAndItsEndUnlessStopped) {
    ZXUtils::addEffect(button);
    EXPECT_FLOAT_EQ(ZXUtils::getEffectDuration(-1), -1);

    struct Case {
        const char* name;
        std::function<void(int id)> act;
        int calls;
    };
    // A frame is a sixtieth of a second: 130 frames last about 2.17 seconds and outrun the
    // 2-second sound, while 30 frames leave it at half a second.
    const Case cases[] = {
        {"runs out", [&](int) { harness.stepFrames(130); }, 1},
        {"stopped first",
         [&](int id) {
             harness.stepFrames(30);
             ZXUtils::stopEffect(id);
             harness.stepFrames(130);
         },
         0},
        {"stopped after it ran out between frames",
         [&](int id) {
             harness.stepFrames(30);
             // The clock passes the end of the sound without a frame being run, so the finish call
             // is due but not yet delivered. Stopping now must still cancel it, and the frames
             // stepped afterwards would expose a late call.
             harness.advanceClock(2500);
             ZXUtils::stopEffect(id);
             harness.stepFrames(5);
         },
         0},
        {"stopped with every effect after it ran out",
         [&](int) {
             harness.advanceClock(2500);
             ZXUtils::stopAllEffect();
             harness.stepFrames(5);
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int id = ZXUtils::playEffect("button");
        ASSERT_GT(id, 0);
        EXPECT_FLOAT_EQ(ZXUtils::getEffectDuration(id), 2.0f);
        // The callback holds this vector by reference, so each case has to finish with its sound
        // before the loop round ends.
        std::vector<int> ended;
        ZXUtils::setEffectFinishCallback(id, [&](int endedId) { ended.push_back(endedId); });
        c.act(id);
        EXPECT_EQ(ended.size(), static_cast<std::size_t>(c.calls));
        // Indexing is only valid when a call was expected and the vector has an element.
        if (c.calls) {
            EXPECT_EQ(ended[0], id);
        }
        EXPECT_FLOAT_EQ(ZXUtils::getEffectDuration(id), -1) << "the id no longer sounds";
    }
}

TEST_F(SoundTest, MutedEffectsPlaySilentlyWhileTheMusicKeepsItsVolume) {
    ZXUtils::addEffect(button);
    int musicId = ZXUtils::playBackgroundMusic(music, 0.7f);
    // One effect starts before the mute and one after it; both have to be silent, by different
    // routes.
    int before = ZXUtils::playEffect("button");
    ZXUtils::setIsEffectMute(true);
    EXPECT_FLOAT_EQ(applied(before), 0);
    int id = ZXUtils::playEffect("button");
    EXPECT_EQ(voice(id).state, engine::AudioState::Playing);
    EXPECT_FLOAT_EQ(applied(id), 0);
    EXPECT_FLOAT_EQ(applied(musicId), 0.7f);
    // The forced variant skips the mute step, but the audio-wide volume is still 0.
    EXPECT_FLOAT_EQ(applied(ZXUtils::playEffectForce("button")), 0);

    ZXUtils::setIsEffectMute(false);
    // This effect was started while muted, yet it comes back at the full default volume: the
    // wanted volume was kept although 0 was applied.
    EXPECT_FLOAT_EQ(applied(id), 1);
    EXPECT_FLOAT_EQ(applied(musicId), 0.7f);
}

TEST_F(SoundTest, GameSoundGoesSilentForAdsAndComesBackUnlessMuted) {
    ZXUtils::addEffect(button);
    int musicId = ZXUtils::playBackgroundMusic(music, 0.7f);
    int effect = ZXUtils::playEffect("button", true, 0.5f);
    ZXUtils::pauseGameSound();
    EXPECT_FLOAT_EQ(applied(musicId), 0);
    EXPECT_FLOAT_EQ(applied(effect), 0);
    ZXUtils::resumeGameSound();
    EXPECT_FLOAT_EQ(applied(musicId), 0.7f);
    EXPECT_FLOAT_EQ(applied(effect), 0.5f);

    // Coming back from the ad pause must not undo the player's own mute: the music stays at 0
    // while the effect returns to 0.5.
    ZXUtils::setIsBGMusicMute(true);
    ZXUtils::pauseGameSound();
    ZXUtils::resumeGameSound();
    EXPECT_FLOAT_EQ(applied(musicId), 0);
    EXPECT_FLOAT_EQ(applied(effect), 0.5f);

    // The host's reports do the same around a rewarded video, and when it takes the sound.
    ZXUtils::setIsBGMusicMute(false);
    host->report(0, "", HostAction::RewardVideoStarted);
    EXPECT_FLOAT_EQ(applied(musicId), 0);
    EXPECT_FLOAT_EQ(applied(effect), 0);
    host->report(0, "", HostAction::RewardVideoClosed);
    EXPECT_FLOAT_EQ(applied(musicId), 0.7f);
    EXPECT_FLOAT_EQ(applied(effect), 0.5f);
    // Losing the sound to the host and getting it back is a second pair of reports with the same
    // effect as the video pair.
    host->report(0, "", HostAction::SoundTaken);
    EXPECT_FLOAT_EQ(applied(effect), 0);
    host->report(0, "", HostAction::SoundBack2);
    EXPECT_FLOAT_EQ(applied(effect), 0.5f);
}

TEST_F(SoundTest, AllEffectOperationsLeaveTheMusicAlone) {
    ZXUtils::addEffect(button);
    int musicId = ZXUtils::playBackgroundMusic(music, 1);
    int a = ZXUtils::playEffect("button", true);
    int b = ZXUtils::playEffect("button", true);
    ZXUtils::pauseAllEffect();
    EXPECT_TRUE(ZXUtils::isEffectPaused(a));
    // The state queries accept the id of any voice, the music's included; only the operations on
    // all effects leave the music out.
    EXPECT_TRUE(ZXUtils::isEffectPlaying(musicId));
    EXPECT_TRUE(ZXUtils::isEffectPlayingOrPaused(a));
    ZXUtils::resumeAllEffect();
    EXPECT_TRUE(ZXUtils::isEffectPlaying(b));
    ZXUtils::stopAllEffectExcept({b});
    EXPECT_FALSE(ZXUtils::isEffectPlayingOrPaused(a));
    EXPECT_TRUE(ZXUtils::isEffectPlaying(b));
    ZXUtils::stopAllEffect();
    EXPECT_FALSE(ZXUtils::isEffectPlayingOrPaused(b));
    EXPECT_TRUE(ZXUtils::isEffectPlaying(musicId));
    // Unlike pauseAllEffect, this one reaches the music as well.
    ZXUtils::pauseSound3x();
    EXPECT_TRUE(ZXUtils::isEffectPaused(musicId));
    ZXUtils::resumeSound();
    EXPECT_TRUE(ZXUtils::isEffectPlaying(musicId));
    EXPECT_FALSE(ZXUtils::isEffectPlaying(-1));
}

TEST_F(SoundTest, AFadeMovesTheVolumeFrameByFrame) {
    ZXUtils::addEffect(button);
    int id = ZXUtils::playEffect("button", true, 1);
    bool done = false;
    // A fade over 1 second to volume 0 with no delay. The false keeps the sound running at the
    // end, so it is still Playing at volume 0 below.
    std::string key = ZXUtils::setEffectVolumeFadeTo(id, 1, 0, 0, false, [&] { done = true; });
    EXPECT_EQ(key, "_effectTimer1");
    // The first frame only starts the fade and moves nothing. Counted from there, 30 frames reach
    // 0.5 and 60 reach 0.
    harness.step();
    EXPECT_FLOAT_EQ(voice(id).nominalVolume, 1);
    harness.stepFrames(30);
    EXPECT_NEAR(voice(id).nominalVolume, 0.5f, 1e-4f);
    EXPECT_FALSE(done);
    harness.stepFrames(30);
    EXPECT_FLOAT_EQ(voice(id).nominalVolume, 0);
    EXPECT_TRUE(done);
    EXPECT_EQ(voice(id).state, engine::AudioState::Playing);
    harness.stepFrames(5);
    ZXUtils::setBackgroundMusicVolume(1);
    // A finished fade removes its own timer, so its key no longer names anything scheduled.
    EXPECT_FALSE(ZXUtilsTimer::getInstance()->isScheduled(key));
}

TEST_F(SoundTest, AFadeOutStopsTheSoundAndABrokenFadeStaysWhereItWas) {
    ZXUtils::addEffect(button);
    int a = ZXUtils::playEffect("button", true, 1);
    int b = ZXUtils::playEffect("button", true, 1);
    // Half a second of fading after a quarter second of delay, so the sound stops about 0.75
    // seconds in.
    std::string out = ZXUtils::stopEffectFadeOut(a, 0.5f, 0.25f);
    std::string half = ZXUtils::setEffectVolumeFadeTo(b, 1, 0);
    EXPECT_EQ(out, "_effectTimer1");
    EXPECT_EQ(half, "_effectTimer2");
    // 12 frames are 0.2 seconds, just short of the 0.25 second delay.
    harness.stepFrames(12);  // the fade out is still waiting for its delay
    EXPECT_FLOAT_EQ(voice(a).nominalVolume, 1);
    harness.stepFrames(18);
    // Breaking the fade halfway neither jumps to the target nor goes back to 1. The 40 frames that
    // follow would have finished it had its timer survived.
    ZXUtils::breakEffectVolumeFade(half);
    float kept = voice(b).nominalVolume;
    EXPECT_LT(kept, 1);
    harness.stepFrames(40);
    EXPECT_FLOAT_EQ(voice(b).nominalVolume, kept);
    EXPECT_EQ(voice(a).state, engine::AudioState::Error) << "stopped at the end of its fade";
}

TEST_F(SoundTest, AZeroLengthFadeOfTheMusicSetsItsVolumeAndCanStopIt) {
    int id = ZXUtils::playBackgroundMusic(music, 1);
    // Even a fade of length zero goes through the timer, so its volume arrives with the next frame
    // and not inside the call.
    ZXUtils::setEffectVolumeFadeTo(id, 0, 0.25f);
    harness.step();
    EXPECT_FLOAT_EQ(ZXUtils::getBackgroundMusicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(voice(id).nominalVolume, 0.25f);
    EXPECT_FALSE(voice(id).absolute) << "a fade applies its volume as not absolute, the music's too";

    // Stopping the music through the effect fade also clears the background music id, so the music
    // functions do not go on using a dead voice.
    ZXUtils::stopEffectFadeOut(id, 0);
    harness.step();
    EXPECT_EQ(ZXUtils::getBackgroundMusicId(), -1);
    EXPECT_EQ(voice(id).state, engine::AudioState::Error);
}

}  // namespace
