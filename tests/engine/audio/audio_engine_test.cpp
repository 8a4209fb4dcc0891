/*
 * Checks the audio engine against a hand-moved clock and a headless sink, so sound lengths,
 * positions and callbacks can be tested to the microsecond without waiting. Tests write short WAV
 * files, play them through the single engine instance, move time with frame or run, then read back
 * states, volumes, events and callback counts. Moving the clock alone is enough to end a sound,
 * but finish and preload callbacks wait for a tick. The instance is destroyed after each test, and
 * between the cases of some, because ids count up for as long as it lives.
 */
#include "engine/audio/audio_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/audio/audio_fixtures.h"
#include "engine/audio/headless_audio_sink.h"
#include "engine/base/clock.h"
#include "engine/platform/file_utils.h"

namespace engine {
namespace {

// 1/60 s rounded up to whole microseconds, so 60 of these frames come to 1,000,020 us, slightly
// over a second.
constexpr int64_t kFrameUs = 16667;

class AudioEngineTest : public ::testing::Test {
  protected:
    // Manual time stands still until a test advances it, so results do not depend on the speed of
    // the machine.
    void SetUp() override { Clock::useManual(1'000'000); }
    void TearDown() override {
        // The engine goes while the fixture still exists, because callbacks made by counter hold a
        // pointer to the fixture. The next test then gets ids from 1 again.
        AudioEngine::destroyInstance();
        Clock::useReal();
    }

    // Builds the engine on first use and again after destroyInstance, so fetch it anew through
    // this call instead of keeping a reference across a destroy.
    AudioEngine& engine() { return AudioEngine::getInstance(); }

    // One frame: the clock moves, then the director's audio tick runs.
    void frame(int64_t us = kFrameUs) {
        // The clock must move first so that the tick sees the sounds that ended within this frame.
        // frame(0) moves no time and only delivers the callbacks that are already due.
        Clock::advanceUs(us);
        AudioEngine::tickInstance(static_cast<float>(us) / 1e6f);
    }
    // Frames of 1/60 s (the last one shorter) until the time has passed.
    void run(double seconds) {
        // Whole microseconds keep the total exact: run(0.02) is 20000 us, split into frames of
        // 16667 and 3333. A time of zero runs no frame, and so no tick.
        for (int64_t left = std::llround(seconds * 1e6); left > 0; left -= kFrameUs)
            frame(std::min(left, kFrameUs));
    }

    // Records finish callbacks: id -> how many times it ran.
    AudioFinishCallback counter() {
        // Reading finished[id] for an id that never reported inserts a zero, so tests can compare
        // with 0 without looking the id up first.
        return [this](int id, const std::string& file) {
            ++finished[id];
            finishedFiles.push_back(file);
        };
    }

    // Picks the events of one sound out of the sink's shared log, keeping the order in which they
    // were recorded.
    std::vector<AudioEventKind> kindsOf(int id) {
        std::vector<AudioEventKind> kinds;
        for (const auto& e : engine().getHeadlessSink()->getEvents())
            if (e.id == id) kinds.push_back(e.kind);
        return kinds;
    }

    testing::TempFolder folder;
    testing::LogCapture logs;
    std::map<int, int> finished;
    // Names in callback order. Clearing finished between cases leaves this list alone, so it spans
    // the whole test.
    std::vector<std::string> finishedFiles;
};

TEST_F(AudioEngineTest, IdsStartAtOneAndAreNeverReused) {
    std::string a = writeWav(folder, "a.wav", 0.5);
    EXPECT_EQ(engine().play(a), 1);
    EXPECT_EQ(engine().play(a), 2);
    // Stopping sound 1 must not hand its id back, and neither must the natural end of sound 2
    // after 0.5 s.
    engine().stop(1);
    run(1.0);  // both gone, one stopped and one finished
    EXPECT_EQ(engine().play(a), 3);
    // A failed play uses up no id: the next one that succeeds gets 4, not 5.
    EXPECT_EQ(engine().play(folder.path() + "/missing.wav"), -1);
    EXPECT_EQ(engine().play(a), 4);

    AudioEngine::destroyInstance();
    EXPECT_EQ(engine().play(a), 1) << "a rebuilt engine is a new run";
}

// The length of a fixture WAV, and of content MP3s whose length comes back from the decoded stream.
TEST_F(AudioEngineTest, FinishCallbackArrivesAfterTheDecodedDurationAndNotBefore) {
    struct Case {
        std::string file;
        double seconds;
    };
    const Case cases[] = {
        {writeWav(folder, "voice.wav", 1.2), 1.2},
        {testing::contentSound("button.mp3"), 0.3},
        {testing::contentSound("welcome01.mp3"), 2.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        finished.clear();
        int id = engine().play(c.file);
        ASSERT_GT(id, 0);
        EXPECT_NEAR(engine().getDuration(id), c.seconds, 1e-6);
        engine().setFinishCallback(id, counter());

        int64_t length = std::llround(c.seconds * 1e6);
        // The most whole frames that stay short of the end. For 1.2 s, 1199999 / 16667 gives 71
        // frames, or 1183357 us, and the shorter frame after the loop adds 16642 to reach 1199999.
        int64_t frames = (length - 1) / kFrameUs;
        for (int64_t i = 0; i < frames; ++i)
            frame();
        frame(length - 1 - frames * kFrameUs);  // one microsecond short of the end
        EXPECT_EQ(engine().getState(id), AudioState::Playing);
        EXPECT_EQ(finished[id], 0);

        // Moves the clock without a tick, which separates the two effects: the state changes by
        // time alone, the callback only with the frame(0) below.
        Clock::advanceUs(1);
        EXPECT_EQ(engine().getState(id), AudioState::Error) << "the id is unknown the moment the sound ends";
        EXPECT_EQ(finished[id], 0) << "callbacks wait for the tick";
        frame(0);
        EXPECT_EQ(finished[id], 1);
        run(1.0);
        EXPECT_EQ(finished[id], 1) << "called once";
    }
    // Each case adds one name, so index 1 belongs to the second case. The expected value is the
    // relative name given to play, not a resolved path.
    EXPECT_EQ(finishedFiles[1], "sound/button.mp3") << "the callback gets the name the sound was played by";
}

// An ad stops the frame loop: the clock goes on, sounds keep playing, callbacks wait.
TEST_F(AudioEngineTest, SoundTimePassesWhileNoFrameRunsAndTheCallbackWaitsForTheNextTick) {
    int id = engine().play(writeWav(folder, "a.wav", 1.0));
    engine().setFinishCallback(id, counter());
    run(0.5);
    // 3.5 s have now passed for a 1.0 s sound without a tick since 0.5 s, so it has ended while
    // its callback is still waiting.
    Clock::advanceMs(3000);
    EXPECT_EQ(engine().getState(id), AudioState::Error);
    EXPECT_EQ(finished[id], 0);
    frame(0);
    EXPECT_EQ(finished[id], 1);
}

// A stop wins over the finish callback whichever came first: the stop before the end, the
// end between two frames before the stop, or the end in the same batch as a callback
// that stops it.
TEST_F(AudioEngineTest, AStopWinsOverAFinishCallbackWhicheverCameFirst) {
    struct Case {
        const char* name;
        // Called 0.2 s into a 0.5 s sound. The cases that add 600 ms reach 0.8 s, so there the
        // sound has ended but no tick has reported it yet.
        std::function<void(AudioEngine&, int id)> stop;
    };
    const Case cases[] = {
        {"stop before the end", [](AudioEngine& e, int id) { e.stop(id); }},
        {"ended between frames, then stop",
         [](AudioEngine& e, int id) {
             Clock::advanceMs(600);
             // A failed ASSERT leaves only this lambda, so the checks in the loop below still run.
             ASSERT_EQ(e.getState(id), AudioState::Error);
             e.stop(id);
         }},
        {"ended between frames, then stopAllExcept",
         [](AudioEngine& e, int id) {
             Clock::advanceMs(600);
             // id + 100 names no sound, so the list is not empty and yet does not protect the
             // ended one.
             e.stopAllExcept(std::vector<int>{id + 100});
         }},
        {"ended between frames, then stopAll",
         [](AudioEngine& e, int) {
             Clock::advanceMs(600);
             e.stopAll();
         }},
    };
    std::string file = writeWav(folder, "a.wav", 0.5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AudioEngine::destroyInstance();
        finished.clear();
        int id = engine().play(file);
        engine().setFinishCallback(id, counter());
        run(0.2);
        c.stop(engine(), id);
        // Gives the engine plenty of ticks in which a callback that survived the stop would show
        // up.
        run(1.0);
        EXPECT_EQ(finished[id], 0);
    }

    // A kept id still reports its end.
    AudioEngine::destroyInstance();
    finished.clear();
    int kept = engine().play(file);
    engine().setFinishCallback(kept, counter());
    Clock::advanceMs(600);
    // The sound is already over at this point, so being on the list has to protect its waiting
    // callback and not just its playback.
    engine().stopAllExcept(std::vector<int>{kept});
    frame(0);
    EXPECT_EQ(finished[kept], 1);

    // Two sounds end in one step; the first callback stops the second.
    AudioEngine::destroyInstance();
    finished.clear();
    int first = engine().play(writeWav(folder, "short.wav", 0.3));
    int second = engine().play(file);
    engine().setFinishCallback(first, [&](int id, const std::string&) {
        ++finished[id];
        // Both sounds are over by now, at 0.3 s and 0.5 s, and callbacks run in order of ending.
        // The stop therefore has to cancel a callback that is due later in this very tick.
        engine().stop(second);
    });
    engine().setFinishCallback(second, counter());
    Clock::advanceMs(600);
    frame(0);
    EXPECT_EQ(finished[first], 1);
    EXPECT_EQ(finished[second], 0);
}

TEST_F(AudioEngineTest, LoopedSoundNeverFinishesAndWrapsItsPosition) {
    int id = engine().play(writeWav(folder, "loop.wav", 0.5), true);
    engine().setFinishCallback(id, counter());
    // 20 full passes of 0.5 s and half of another, which is why the position below is 0.25.
    run(10.25);
    EXPECT_EQ(engine().getState(id), AudioState::Playing);
    EXPECT_TRUE(engine().isLoop(id));
    EXPECT_NEAR(engine().getCurrentTime(id), 0.25, 1e-5);
    EXPECT_EQ(finished[id], 0);
    // Wrapping round adds nothing to the event log: 20 passes still show the single Play.
    EXPECT_EQ(kindsOf(id), std::vector<AudioEventKind>{AudioEventKind::Play});
}

TEST_F(AudioEngineTest, TurningTheLoopOffEndsAtTheEndOfTheCurrentPass) {
    int id = engine().play(writeWav(folder, "loop.wav", 1.0), true);
    engine().setFinishCallback(id, counter());
    run(3.4);
    // At 3.4 s the sound is 0.4 s into its fourth pass. The end must be set to 4.0 s; measuring
    // the total time against the 1.0 s length would end it at once.
    engine().setLoop(id, false);
    run(0.55);
    EXPECT_EQ(engine().getState(id), AudioState::Playing) << "0.95 s into the pass";
    // Reaches 4.05 s in total, past the end of the pass.
    run(0.1);
    EXPECT_EQ(finished[id], 1);
}

TEST_F(AudioEngineTest, PauseHoldsThePosition) {
    int id = engine().play(writeWav(folder, "a.wav", 1.0));
    engine().setFinishCallback(id, counter());
    run(0.3);
    engine().pause(id);
    // Five times the length of the sound, so a pause that let time run on would end it here.
    run(5.0);
    EXPECT_EQ(engine().getState(id), AudioState::Paused);
    EXPECT_NEAR(engine().getCurrentTime(id), 0.3, 1e-6);
    EXPECT_EQ(finished[id], 0);

    engine().resume(id);
    // 0.3 s before the pause and 0.69 s after it make 0.99 s, just short of the end; the next run
    // reaches 1.01 s.
    run(0.69);
    EXPECT_EQ(engine().getState(id), AudioState::Playing);
    run(0.02);
    EXPECT_EQ(finished[id], 1);
}

TEST_F(AudioEngineTest, PauseAllAndResumeAllHoldEverySoundWhereItWas) {
    std::string file = writeWav(folder, "a.wav", 2.0);
    int first = engine().play(file);
    run(0.5);
    // Started half a second later, so each sound must keep a position of its own through the
    // shared pause and resume.
    int second = engine().play(file);
    run(0.25);
    engine().pauseAll();
    run(30.0);
    EXPECT_NEAR(engine().getCurrentTime(first), 0.75, 1e-6);
    EXPECT_NEAR(engine().getCurrentTime(second), 0.25, 1e-6);
    engine().resumeAll();
    run(0.5);
    EXPECT_NEAR(engine().getCurrentTime(first), 1.25, 1e-6);
    EXPECT_NEAR(engine().getCurrentTime(second), 0.75, 1e-6);
}

// Four sounds 1..4, sound 4 looped and already paused; each operation must leave exactly these.
TEST_F(AudioEngineTest, AllButOneAndAllButAListLeaveExactlyTheRightSounds) {
    using S = AudioState;
    // Error doubles as the state of an id that is gone, so X means stopped in the table below.
    constexpr S P = S::Playing, Z = S::Paused, X = S::Error;
    struct Case {
        const char* name;
        std::function<void(AudioEngine&)> operation;
        std::vector<S> expected;  // states of ids 1..4 afterwards
    };
    // Sound 4 is paused before each operation, so it shows Z even where the operation leaves it
    // alone. An exception of -1 matches no sound and everything is affected. Resuming does not
    // remember who paused: after resumeAllExcept(1), sound 4 plays too.
    const Case cases[] = {
        {"stop 2", [](AudioEngine& e) { e.stop(2); }, {P, X, P, Z}},
        {"pauseAllExcept 2", [](AudioEngine& e) { e.pauseAllExcept(2); }, {Z, P, Z, Z}},
        {"pauseAllExcept -1", [](AudioEngine& e) { e.pauseAllExcept(-1); }, {Z, Z, Z, Z}},
        {"resumeAllExcept 4", [](AudioEngine& e) { e.pauseAll(), e.resumeAllExcept(4); }, {P, P, P, Z}},
        {"resumeAllExcept 1", [](AudioEngine& e) { e.pauseAll(), e.resumeAllExcept(1); }, {Z, P, P, P}},
        {"stopAllExcept 3", [](AudioEngine& e) { e.stopAllExcept(3); }, {X, X, P, X}},
        {"stopAllExcept paused 4", [](AudioEngine& e) { e.stopAllExcept(4); }, {X, X, X, Z}},
        {"stopAllExcept -1", [](AudioEngine& e) { e.stopAllExcept(-1); }, {X, X, X, X}},
        {"stopAllExcept list 1 4",
         [](AudioEngine& e) {
             e.stopAllExcept(std::vector<int>{1, 4});
         },
         {P, X, X, Z}},
        {"stopAllExcept list with unknown ids",
         [](AudioEngine& e) {
             // Ids that belong to no sound are ignored and do not disturb the valid one beside
             // them.
             e.stopAllExcept(std::vector<int>{0, 2, 99});
         },
         {X, P, X, X}},
        {"stopAllExcept empty list",
         [](AudioEngine& e) { e.stopAllExcept(std::vector<int>{}); },
         {X, X, X, X}},
        {"stopAll", [](AudioEngine& e) { e.stopAll(); }, {X, X, X, X}},
    };
    std::string file = writeWav(folder, "a.wav", 1.0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The table names ids 1 to 4, which holds only for a freshly built engine.
        AudioEngine::destroyInstance();
        finished.clear();
        for (int i = 1; i <= 4; ++i) {
            ASSERT_EQ(engine().play(file, i == 4), i);
            engine().setFinishCallback(i, counter());
        }
        engine().pause(4);
        run(0.2);
        c.operation(engine());
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(engine().getState(i), c.expected[i - 1]) << "id " << i;

        // Stopped sounds never run their callback; the survivors that play run theirs at the end.
        engine().resumeAll();
        // With the 0.2 s from before, this takes each surviving unlooped sound past its 1.0 s end,
        // even one that was paused in between.
        run(1.0);
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(finished[i], c.expected[i - 1] == X ? 0 : 1) << "id " << i;
        // Sound 4 either loops on or was stopped, and neither runs a finish callback.
        EXPECT_EQ(finished[4], 0);
    }
}

TEST_F(AudioEngineTest, AudioWideVolumeScalesOrdinarySoundsAndNotAbsoluteOnes) {
    std::string file = writeWav(folder, "a.wav", 5.0);
    // Set before either sound starts, so the ordinary one begins at 0.8 * 0.5 = 0.4 while the
    // absolute one keeps its 0.6.
    engine().setAllVolume(0.5f);
    int ordinary = engine().play(file, false, 0.8f);
    int absolute = engine().play(file, false, 0.6f, nullptr, true);

    AudioVoiceInfo o = engine().getVoiceInfo(ordinary), a = engine().getVoiceInfo(absolute);
    EXPECT_FLOAT_EQ(o.nominalVolume, 0.8f);
    EXPECT_FLOAT_EQ(o.appliedVolume, 0.4f);
    EXPECT_FALSE(o.absolute);
    EXPECT_FLOAT_EQ(a.nominalVolume, 0.6f);
    EXPECT_FLOAT_EQ(a.appliedVolume, 0.6f);
    EXPECT_TRUE(a.absolute);

    // The applied volume is worked out anew on each set: 0.2 * 0.5 = 0.1 here, and the plain 0.3
    // for the absolute sound.
    engine().setVolume(ordinary, 0.2f);
    engine().setVolume(absolute, 0.3f, true);
    EXPECT_FLOAT_EQ(engine().getVoiceInfo(ordinary).appliedVolume, 0.1f);
    EXPECT_FLOAT_EQ(engine().getVoiceInfo(absolute).appliedVolume, 0.3f);
    EXPECT_FLOAT_EQ(engine().getVolume(ordinary), 0.2f) << "getVolume is the nominal volume";

    // Set back as ordinary, the once-absolute sound follows the audio-wide volume again.
    engine().setVolume(absolute, 0.3f, false);
    EXPECT_FLOAT_EQ(engine().getVoiceInfo(absolute).appliedVolume, 0.15f);
    EXPECT_FALSE(engine().getVoiceInfo(absolute).absolute);
}

// Silencing the game for an ad reaches the absolute music too; bringing effects back skips the music.
TEST_F(AudioEngineTest, SetAllVolumeReappliesToEverySoundButTheExceptedOne) {
    std::string file = writeWav(folder, "a.wav", 5.0);
    int music = engine().play(file, true, 0.7f, nullptr, true);
    int effect = engine().play(file, false, 0.8f);

    // -1 excepts no sound. The absolute flag does not shield the music from this call: its 0.7 is
    // scaled by 0 as well.
    engine().setAllVolume(0.0f, -1);
    EXPECT_FLOAT_EQ(engine().getVoiceInfo(music).appliedVolume, 0.0f);
    EXPECT_FLOAT_EQ(engine().getVoiceInfo(effect).appliedVolume, 0.0f);
    EXPECT_TRUE(engine().getVoiceInfo(music).absolute) << "the flag stays";

    // Brings the music back by itself while the audio-wide volume is still 0. The next call must
    // then skip it and raise only the effect, to 0.8 * 1.0.
    engine().setVolume(music, 0.7f, true);
    engine().setAllVolume(1.0f, music);
    EXPECT_FLOAT_EQ(engine().getVoiceInfo(music).appliedVolume, 0.7f);
    EXPECT_FLOAT_EQ(engine().getVoiceInfo(effect).appliedVolume, 0.8f);
    EXPECT_FLOAT_EQ(engine().getAllVolume(), 1.0f);

    engine().setAllVolume(3.0f, music);
    EXPECT_FLOAT_EQ(engine().getAllVolume(), 1.0f) << "clamped";
}

TEST_F(AudioEngineTest, SetAllVolumeValueReachesOnlyLaterSounds) {
    std::string file = writeWav(folder, "a.wav", 5.0);
    int before = engine().play(file, false, 0.8f);
    // Unlike setAllVolume, this only stores the value. Sounds already playing keep their applied
    // volume, and a later one is scaled when it starts, here 0.8 * 0 = 0.
    engine().setAllVolumeValue(0.0f);  // effects muted: the next effect starts silent
    int after = engine().play(file, false, 0.8f);
    EXPECT_FLOAT_EQ(engine().getVoiceInfo(before).appliedVolume, 0.8f);
    EXPECT_FLOAT_EQ(engine().getVoiceInfo(after).appliedVolume, 0.0f);
    EXPECT_FLOAT_EQ(engine().getVoiceInfo(after).nominalVolume, 0.8f);

    engine().setAllVolumeValue(1.5f);
    EXPECT_FLOAT_EQ(engine().getAllVolume(), 1.5f) << "not clamped";
}

TEST_F(AudioEngineTest, VolumesAreClampedToZeroToOne) {
    std::string file = writeWav(folder, "a.wav", 5.0);
    // NaN compares false with both limits, so a plain below-zero or above-one test would let it
    // through; it has to come out as silence.
    const std::pair<float, float> cases[] = {{1.7f, 1.0f}, {-0.5f, 0.0f}, {0.25f, 0.25f}, {NAN, 0.0f}};
    for (auto [asked, kept] : cases) {
        SCOPED_TRACE(asked);
        int id = engine().play(file, false, asked);
        EXPECT_FLOAT_EQ(engine().getVolume(id), kept);
        // Moves the volume away from the value play set, so the check below can pass only if the
        // second setVolume clamps and applies its own argument.
        engine().setVolume(id, 0.5f);
        engine().setVolume(id, asked, true);
        EXPECT_FLOAT_EQ(engine().getVoiceInfo(id).appliedVolume, kept);
    }
}

TEST_F(AudioEngineTest, MissingOrCorruptFileGivesAnErrorStateAndALogLine) {
    std::vector<uint8_t> badWav = testing::makeWav({});
    // The low byte of the channel count: 12 bytes of RIFF header, 8 of chunk header and 2 of
    // format code come before it.
    badWav[22] = 5;  // five channels
    struct Case {
        const char* name;
        std::string file;
        const char* tag;  // a file not found is a content miss
        const char* logged;
    };
    const Case cases[] = {
        {"missing", folder.path() + "/nothing.mp3", "ContentMiss", "not found"},
        {"missing relative", "sound/nothing_here.mp3", "ContentMiss", "not found"},
        {"empty", folder.write("empty.mp3", std::string()), "AudioEngine", "cannot"},
        {"text", folder.write("text.mp3", std::string("ID3 but not really, only text\n")), "AudioEngine",
         "cannot decode"},
        {"bad wav", folder.write("bad.wav", badWav), "AudioEngine", "cannot decode"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case so that exactly one matching line can be demanded from this play.
        logs.clear();
        EXPECT_EQ(engine().play(c.file), -1);
        EXPECT_EQ(engine().getState(-1), AudioState::Error);
        EXPECT_EQ(engine().getVoiceCount(), 0);
        EXPECT_EQ(logs.count({c.tag, c.logged, c.file}), 1) << ::testing::PrintToString(logs.lines());
        EXPECT_FALSE(engine().isCached(c.file));

        // Starts as true, so only a callback that really ran with false can turn it. The frame is
        // needed because preload reports from a tick.
        bool reported = true;
        engine().preload(c.file, [&](bool success) { reported = success; });
        frame();
        EXPECT_FALSE(reported);
    }
    // Lengths and positions of unknown ids come back as -1, which no real sound can have.
    EXPECT_EQ(engine().getDuration(-1), -1.0f);
    EXPECT_EQ(engine().getCurrentTime(7), -1.0f);
}

// The scene switch unloads every effect while a button sound may still be sounding.
TEST_F(AudioEngineTest, UncachingAPlayingFileLetsItFinishAndThenFreesTheData) {
    std::string file = writeWav(folder, "button.wav", 1.0);
    int id = engine().play(file);
    engine().setFinishCallback(id, counter());
    run(0.4);
    // Drops only the cache's hold on the data. isCached and isLoaded differ from here until the
    // sound ends.
    engine().uncache(file);
    EXPECT_FALSE(engine().isCached(file));
    EXPECT_TRUE(engine().isLoaded(file)) << "the playing sound still holds its data";
    EXPECT_EQ(engine().getState(id), AudioState::Playing);
    EXPECT_EQ(finished[id], 0) << "uncache runs no callback";

    // 0.4 s and 0.62 s pass the 1.0 s end, and with it goes the last use of the data.
    run(0.62);
    EXPECT_EQ(finished[id], 1) << "the sound ran to its natural end";
    EXPECT_FALSE(engine().isLoaded(file));

    // Same name, twice the length: a leftover copy in memory would still report 1.0 s.
    writeWav(folder, "button.wav", 2.0);
    int again = engine().play(file);
    EXPECT_NEAR(engine().getDuration(again), 2.0, 1e-6) << "with no cached copy the file is read again";
}

TEST_F(AudioEngineTest, UncacheAllKeepsEveryPlayingSoundToItsEnd) {
    std::string a = writeWav(folder, "a.wav", 0.5), b = writeWav(folder, "b.wav", 1.0);
    int first = engine().play(a);
    int second = engine().play(b, true);
    engine().setFinishCallback(first, counter());
    engine().uncacheAll();
    EXPECT_FALSE(engine().isCached(a));
    EXPECT_FALSE(engine().isCached(b));
    // Sound a ends at 0.5 s and releases its data, while the looped b goes on holding its own.
    run(2.0);
    EXPECT_EQ(finished[first], 1);
    EXPECT_EQ(engine().getState(second), AudioState::Playing);
    EXPECT_TRUE(engine().isLoaded(b));
    EXPECT_FALSE(engine().isLoaded(a));
}

TEST_F(AudioEngineTest, PreloadReadsTheFileOnceAndReportsInTheNextTick) {
    std::string file = writeWav(folder, "a.wav", 0.5);
    int reads = 0;
    FileUtils::getInstance().setReadDelegate([&](const std::string& path, std::vector<uint8_t>&) {
        if (path == file) ++reads;
    });
    int calls = 0;
    bool success = false;
    engine().preload(file, [&](bool ok) { ++calls, success = ok; });
    // The file is already cached when preload returns; only the report waits for the tick, and the
    // second frame must not repeat it.
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(engine().isCached(file));
    frame();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(success);
    frame();
    EXPECT_EQ(calls, 1);

    // A second preload, without a callback this time, and two plays are all served from the cache,
    // so the count of reads stays at 1.
    engine().preload(file);
    int id = engine().play(file);
    engine().play(file);
    EXPECT_EQ(reads, 1);
    EXPECT_NEAR(engine().getDuration(id), 0.5, 1e-6);
}

TEST_F(AudioEngineTest, PlaysNoMoreThanTheMaximumNumberOfSounds) {
    std::string file = writeWav(folder, "a.wav", 1.0);
    EXPECT_EQ(engine().getMaxVoices(), AudioEngine::kDefaultMaxVoices);
    engine().setMaxVoices(2);
    int a = engine().play(file);
    int b = engine().play(file, true);
    engine().pause(b);
    EXPECT_EQ(engine().play(file), -1) << "a paused sound still counts";
    EXPECT_EQ(logs.count({"AudioEngine", "play", file}), 1);
    // The place is free at once: the next play succeeds with no tick in between.
    engine().stop(a);
    EXPECT_GT(engine().play(file), 0);

    // A limit of zero is refused and the earlier limit of 2 stays in force.
    engine().setMaxVoices(0);
    EXPECT_EQ(engine().getMaxVoices(), 2);
}

TEST_F(AudioEngineTest, SetCurrentTimeMovesTheSoundAndItsEnd) {
    int id = engine().play(writeWav(folder, "a.wav", 2.0));
    engine().setFinishCallback(id, counter());
    run(0.2);
    EXPECT_TRUE(engine().setCurrentTime(id, 1.5f));
    EXPECT_NEAR(engine().getCurrentTime(id), 1.5, 1e-6);
    // From 1.5 s this reaches 1.99 s of 2.0, and the next run 2.01 s. The callback has to follow
    // the moved position, not the time since play.
    run(0.49);
    EXPECT_EQ(finished[id], 0);
    run(0.02);
    EXPECT_EQ(finished[id], 1);

    int other = engine().play(writeWav(folder, "b.wav", 2.0));
    // Before the start, beyond the 2.0 s end, and NaN: each is refused with one log line.
    for (float bad : {-0.1f, 2.5f, NAN}) {
        SCOPED_TRACE(bad);
        logs.clear();
        EXPECT_FALSE(engine().setCurrentTime(other, bad));
        EXPECT_EQ(logs.count({"AudioEngine", "setCurrentTime"}), 1);
    }
    EXPECT_FALSE(engine().setCurrentTime(999, 0.0f));
}

// A talk step plays the next line from the finish callback of the one before.
TEST_F(AudioEngineTest, FinishCallbacksMayStartTheNextSoundAndRunInTheOrderTheSoundsEnded) {
    std::string longer = writeWav(folder, "long.wav", 0.3), shorter = writeWav(folder, "short.wav", 0.1);
    std::vector<std::string> order;
    int next = -1;
    // The longer sound starts first but ends last, so start order and end order differ and the
    // check can tell them apart.
    int first = engine().play(longer);
    int second = engine().play(shorter);
    engine().setFinishCallback(first, [&](int, const std::string& file) {
        order.push_back(file);
        // Starts a sound while the tick is still handing out callbacks, so the engine must cope
        // with its set of sounds growing at this point.
        next = engine().play(shorter);
        engine().setFinishCallback(next, [&](int, const std::string&) { order.push_back("next"); });
    });
    engine().setFinishCallback(second, [&](int, const std::string& file) { order.push_back(file); });
    frame(500000);  // both end within this one frame
    EXPECT_EQ(order, (std::vector<std::string>{shorter, longer}));
    // The new sound begins at the time of the tick. Counted from 0.3 s, when the longer one ended,
    // its 0.1 s would already be over.
    EXPECT_EQ(engine().getState(next), AudioState::Playing);
    run(0.1);
    EXPECT_EQ(order.back(), "next");
}

TEST_F(AudioEngineTest, EventLogRecordsWhatWasPlayedAndDone) {
    std::string file = writeWav(folder, "a.wav", 1.0);
    engine().preload(file);
    int id = engine().play(file, true, 0.5f, nullptr, true);
    run(0.25);
    engine().pause(id);
    engine().resume(id);
    engine().setVolume(id, 0.2f);
    engine().stop(id);
    engine().uncache(file);

    // The log covers the whole engine in call order, so the indices used below are positions in
    // the expected list: 1 is Play, 2 Pause, 4 Volume, 6 Uncache.
    const auto& events = engine().getHeadlessSink()->getEvents();
    std::vector<AudioEventKind> kinds;
    for (const auto& e : events)
        kinds.push_back(e.kind);
    using K = AudioEventKind;
    EXPECT_EQ(kinds,
              (std::vector<K>{K::Preload, K::Play, K::Pause, K::Resume, K::Volume, K::Stop, K::Uncache}));
    const AudioEvent& play = events[1];
    EXPECT_EQ(play.id, id);
    EXPECT_EQ(play.file, file);
    EXPECT_TRUE(play.loop);
    EXPECT_TRUE(play.absolute);
    EXPECT_FLOAT_EQ(play.appliedVolume, 0.5f);
    // Event times follow the manual clock, so the 0.25 s run shows up as exactly 250 ms.
    EXPECT_EQ(events[2].timeMs - play.timeMs, 250);
    EXPECT_NEAR(events[2].position, 0.25, 1e-6);
    EXPECT_FLOAT_EQ(events[4].appliedVolume, 0.2f);
    // setVolume without its flag turned the absolute sound into an ordinary one; with the
    // audio-wide volume untouched, 0.2 is applied as it is.
    EXPECT_FALSE(events[4].absolute);
    EXPECT_EQ(events[6].file, file);
}

TEST_F(AudioEngineTest, TickOfTheDirectorBuildsNoEngine) {
    // With no engine built, the tick must do nothing. getExistingInstance is used for the check
    // because engine() would build one itself.
    AudioEngine::tickInstance(0.016f);
    EXPECT_EQ(AudioEngine::getExistingInstance(), nullptr);
    engine().play(writeWav(folder, "a.wav", 1.0));
    frame();
    // One frame since the engine was built gives one render; the tick before that left no trace.
    EXPECT_EQ(engine().getHeadlessSink()->getRenderCount(), 1);
}

}  // namespace
}  // namespace engine
