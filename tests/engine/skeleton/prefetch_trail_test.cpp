// The prefetch trail: notes per place of a walk, bounded, and only ever prefetched.
#include "engine/skeleton/prefetch_trail.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace engine {
namespace {

TEST(PrefetchTrail, EachWalkStartsAtTheFirstPlaceAndStopsNotingAtItsLimit) {
    PrefetchTrail trail;
    for (uint64_t walk = 1; walk <= 2; ++walk) {
        for (std::size_t place = 0; place < PrefetchTrail::kMostPlaces; ++place) {
            PrefetchTrail::Note* note = trail.next(walk);
            ASSERT_NE(note, nullptr) << "walk " << walk << " place " << place;
            EXPECT_EQ(note->count, 0u);  // handed out empty, whatever the last walk noted there
            note->add(note, sizeof(*note));
        }
        EXPECT_EQ(trail.next(walk), nullptr);
    }
}

TEST(PrefetchTrail, ANoteKeepsItsFirstSpansAndDropsTheRest) {
    PrefetchTrail trail;
    PrefetchTrail::Note* note = trail.next(1);
    ASSERT_NE(note, nullptr);
    int objects[PrefetchTrail::kSpansPerPlace + 5];
    for (int& object : objects)
        note->add(&object, sizeof object);
    EXPECT_EQ(note->count, PrefetchTrail::kSpansPerPlace);
    EXPECT_EQ(note->spans[0].at, reinterpret_cast<uintptr_t>(&objects[0]));
}

TEST(PrefetchTrail, EmptySpansAreNotNoted) {
    PrefetchTrail trail;
    PrefetchTrail::Note* note = trail.next(1);
    ASSERT_NE(note, nullptr);
    std::vector<int> empty;
    note->add(empty.data(), empty.size() * sizeof(int));
    note->add(nullptr);
    int one = 0;
    note->add(&one, 0);
    EXPECT_EQ(note->count, 0u);
    // The next walk prefetches the place's note: nothing in it points past a null start.
    ASSERT_NE(trail.next(2), nullptr);
}

TEST(PrefetchTrail, LinesOfObjectsThatDiedSinceAreOnlyPrefetched) {
    PrefetchTrail trail;
    for (int place = 0; place < 8; ++place) {
        auto object = std::make_unique<char[]>(4096);
        trail.next(1)->add(object.get(), 4096);
    }  // every noted object is freed
    // The next walk prefetches them all; a read through any would be a use after free.
    for (int place = 0; place < 8; ++place)
        ASSERT_NE(trail.next(2), nullptr);
}

}  // namespace
}  // namespace engine
