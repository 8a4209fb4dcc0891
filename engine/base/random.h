#pragma once
// The engine's own seedable random generator (PCG32), for particle emission and
// variance. It never touches the C library's generators (rand, lrand48): the game
// seeds and draws from those itself, and its sequences must not shift when
// particles run. Not thread-safe; each thread needs its own generator.

#include <cstdint>

namespace engine {

class Random {
  public:
    static constexpr uint64_t kDefaultSeed = 42;

    explicit Random(uint64_t seed = kDefaultSeed) { setSeed(seed); }
    // Restarts the sequence: the same seed gives the same draws.
    void setSeed(uint64_t seed);

    // 32 uniform bits.
    uint32_t next();
    // Uniform in [0, 1).
    float nextFloat();
    // Uniform in [-1, 1): the variance factor of particle properties.
    float minusOneToOne() { return nextFloat() * 2.0f - 1.0f; }
    // Uniform in [low, high); low when the two are equal.
    float range(float low, float high) { return low + (high - low) * nextFloat(); }
    // Uniform in [low, high], both included, without modulo bias; low when high < low.
    int nextInt(int low, int high);

    // The generator the particle systems draw from (GL thread). The state reset
    // reseeds it with kDefaultSeed, so every test starts from the same sequence.
    static Random& shared();

  private:
    uint64_t _state = 0;
    uint64_t _increment = 0;
};

}  // namespace engine
