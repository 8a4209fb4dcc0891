#pragma once
// The memory a walk over many skeletons read, remembered for the next walk: the i-th
// skeleton of a walk (drawn or updated i-th in a frame) notes the objects it read, and
// in the next walk the skeleton a few places before it prefetches them. Skeletons lie
// apart in memory and each reads a chain of small objects (node, skeleton, slots, bones),
// so without this every load waits for the one before; a scene mostly walks the same
// skeletons in the same order from frame to frame.
//
// Noted addresses are only ever prefetched, never read through: a line of an object that
// died since (or a scene that changed) costs a wasted prefetch, never a fault or a
// different result. GL thread only.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class PrefetchTrail {
  public:
    static constexpr std::size_t kSpansPerPlace = 24;
    // Places ahead that are fetched: far enough for a load to arrive before it is read.
    static constexpr std::size_t kAhead = 3;
    // Walks longer than this note nothing past it.
    static constexpr std::size_t kMostPlaces = 4096;

    // What one place read: objects, at most kSpansPerPlace (more are dropped).
    struct Note {
        struct Span {
            uintptr_t at;  // an address, not a pointer: the object may be gone when it is fetched
            std::size_t bytes;
        };
        Span spans[kSpansPerPlace];
        std::size_t count = 0;

        // Nothing for an empty span (an empty vector's data, say).
        void add(const void* at, std::size_t bytes = 1) {
            if (at && bytes && count < kSpansPerPlace)
                spans[count++] = {reinterpret_cast<uintptr_t>(at), bytes};
        }
    };

    // The next place of walk `walk` (a walk other than the last one starts at place 0):
    // prefetches what was noted kAhead places on, and returns this place's note, emptied,
    // for the caller to fill until its next call. Null past kMostPlaces.
    [[gnu::always_inline]] Note* next(uint64_t walk) {
        if (walk != _walk) {
            _walk = walk;
            _place = 0;
            for (std::size_t p = 0; p < kAhead && p < _notes.size(); ++p)
                prefetch(_notes[p]);
        }
        std::size_t place = _place++;
        if (place >= kMostPlaces) return nullptr;
        if (place + kAhead < _notes.size()) prefetch(_notes[place + kAhead]);
        if (place >= _notes.size()) _notes.resize(place + 1);
        Note* note = &_notes[place];
        note->count = 0;
        return note;
    }

  private:
    // Inlined always: the compiler counts a call that only prefetches as having no effect
    // and drops it.
    [[gnu::always_inline]] static void prefetch(const Note& note) {
        for (std::size_t i = 0; i < note.count; ++i) {
            const Note::Span& span = note.spans[i];
            // Every line the span touches: one per 64 bytes, and its last byte's.
            for (std::size_t offset = 0; offset < span.bytes; offset += 64)
                __builtin_prefetch(reinterpret_cast<const void*>(span.at + offset));
            __builtin_prefetch(reinterpret_cast<const void*>(span.at + span.bytes - 1));
        }
    }

    std::vector<Note> _notes;
    uint64_t _walk = ~uint64_t{0};
    std::size_t _place = 0;
};

}  // namespace engine
