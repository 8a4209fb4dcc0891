#include "engine/base/random.h"

#include "engine/base/state_reset.h"

namespace engine {
namespace {

constexpr uint64_t kMultiplier = 6364136223846793005ULL;
// The stream is fixed; only the seed varies.
constexpr uint64_t kStream = 54;

const bool g_resetRegistered = [] {
    addStateReset("Random", [] { Random::shared().setSeed(Random::kDefaultSeed); });
    return true;
}();

}  // namespace

void Random::setSeed(uint64_t seed) {
    _state = 0;
    _increment = (kStream << 1u) | 1u;
    next();
    _state += seed;
    next();
}

uint32_t Random::next() {
    uint64_t old = _state;
    _state = old * kMultiplier + _increment;
    auto shifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rotation = static_cast<uint32_t>(old >> 59u);
    return (shifted >> rotation) | (shifted << ((32u - rotation) & 31u));
}

float Random::nextFloat() {
    // 24 bits fill a float's mantissa exactly, so 1.0 is never reached.
    return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f);
}

int Random::nextInt(int low, int high) {
    if (high <= low) return low;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(high) - low) + 1;
    if (span > 0xFFFFFFFFull) return static_cast<int>(static_cast<int64_t>(low) + next());
    // Draws below the threshold would favour the low residues; they are drawn again.
    uint32_t bound = static_cast<uint32_t>(span);
    uint32_t threshold = static_cast<uint32_t>(-bound) % bound;
    for (;;) {
        uint32_t draw = next();
        if (draw >= threshold) return static_cast<int>(static_cast<int64_t>(low) + draw % bound);
    }
}

Random& Random::shared() {
    (void)g_resetRegistered;
    static Random generator;
    return generator;
}

}  // namespace engine
