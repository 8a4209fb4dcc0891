/*
 * Feeds numbered events to a sink that records them and checks which survive when the record is
 * full or its capacity shrinks. The dropped count plus the events still held accounts for what was
 * sent. The last test drives the sink through an engine, where a play and a stop both leave
 * events.
 */
#include "engine/audio/headless_audio_sink.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_engine.h"
#include "engine/audio/audio_fixtures.h"
#include "engine/base/clock.h"

namespace engine {
namespace {

AudioEvent eventWithId(int id) {
    AudioEvent event;
    event.id = id;
    return event;
}

std::vector<int> idsOf(const HeadlessAudioSink& sink) {
    std::vector<int> ids;
    for (const AudioEvent& event : sink.getEvents())
        ids.push_back(event.id);
    return ids;
}

TEST(HeadlessAudioSinkTest, AFullRecordDropsItsOldestQuarterAndKeepsTheNewestInOrder) {
    HeadlessAudioSink sink;
    sink.setCapacity(8);
    // The ninth event finds eight held, so a quarter, two events, goes before it is added. That
    // leaves seven, not eight.
    for (int id = 1; id <= 9; ++id)
        sink.onEvent(eventWithId(id));

    EXPECT_EQ(idsOf(sink), (std::vector<int>{3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(sink.getDroppedCount(), 2);
}

TEST(HeadlessAudioSinkTest, ARecordOfOneKeepsTheLastEvent) {
    HeadlessAudioSink sink;
    sink.setCapacity(0);  // taken as 1
    // A quarter of one rounds down to zero, so the sink must still drop at least one event to make
    // room for the next.
    for (int id = 1; id <= 3; ++id)
        sink.onEvent(eventWithId(id));

    EXPECT_EQ(sink.getCapacity(), 1u);
    EXPECT_EQ(idsOf(sink), (std::vector<int>{3}));
    EXPECT_EQ(sink.getDroppedCount(), 2);
}

TEST(HeadlessAudioSinkTest, ShrinkingTheCapacityDropsTheOldestEventsAtOnce) {
    HeadlessAudioSink sink;
    for (int id = 1; id <= 5; ++id)
        sink.onEvent(eventWithId(id));

    // Five events minus the new capacity of two leaves three to drop, without waiting for another
    // event to arrive.
    sink.setCapacity(2);

    EXPECT_EQ(idsOf(sink), (std::vector<int>{4, 5}));
    EXPECT_EQ(sink.getDroppedCount(), 3);
}

// A long headless run plays and stops sounds without end: the record must not grow with it.
TEST(HeadlessAudioSinkTest, AnEngineRunningForLongKeepsTheRecordWithinItsCapacity) {
    Clock::useManual(1'000'000);
    testing::TempFolder folder;
    std::string file = testing::writeWav(folder, "tone.wav", 0.1);
    AudioEngine engine(std::make_unique<HeadlessAudioSink>());
    // The engine owns the sink after the move, so this pointer is good just as long as the engine
    // lives.
    HeadlessAudioSink* sink = engine.getHeadlessSink();
    ASSERT_NE(sink, nullptr);

    int lastId = 0;
    for (int i = 0; i < 3000; ++i) {
        lastId = engine.play(file);
        engine.stop(lastId);
    }

    EXPECT_LE(sink->getEvents().size(), HeadlessAudioSink::kDefaultCapacity);
    EXPECT_GT(sink->getDroppedCount(), 0);
    ASSERT_FALSE(sink->getEvents().empty());
    // The newest entry must be the stop of the last sound: trimming takes from the old end even
    // after thousands of events.
    EXPECT_EQ(sink->getEvents().back().id, lastId);
    EXPECT_EQ(sink->getEvents().back().kind, AudioEventKind::Stop);
    Clock::useReal();
}

}  // namespace
}  // namespace engine
