#pragma once
// The program's one random generator: seeded once from the clock at start-up (or by a test), and
// "uniform below n" defined here over a fixed engine, so a seeded run draws the same numbers on
// every platform and standard library.

#include <cstdint>
#include <random>

namespace lumare {

class rng {
  public:
    explicit rng(uint32_t seed = 5489u) : engine_(seed) {}
    void seed(uint32_t seed) { engine_.seed(seed); }
    // Uniform integer in 0..n-1 (n >= 1), by rejection so that every value is equally likely.
    int32_t below(int32_t n);

  private:
    std::mt19937 engine_;
};

// A seed from the clock, for the one seeding at start-up.
uint32_t clock_seed();

}  // namespace lumare
