#pragma once
// The program's one random generator: seeded once from the clock at start-up (or by a test), and
// "uniform below n" defined here over a fixed engine, MT19937 (written out here from its published
// definition, so that it draws exactly what std::mt19937 draws), so a seeded run draws the same
// numbers on every platform and standard library.

#include <array>
#include <cstddef>
#include <cstdint>

namespace lumare {

class rng {
  public:
    explicit rng(uint32_t seed = 5489u) { this->seed(seed); }
    // The state is made from the seed at the first draw: a program seeds its generator twice at
    // start-up (constructed, then from the clock), and a generator seeded again before it draws
    // needs no state of the earlier seed.
    void seed(uint32_t seed) {
        seed_ = seed;
        seed_pending_ = true;
        index_ = state_size;
        refills_ = 0;
    }

    // Uniform integer in 0..n-1 (n >= 1), by rejection so that every value is equally likely.
    // Every call draws at least once, n = 1 too. Inline, so that a constant n (a coin's 2) costs
    // only the draw: for a power of two nothing is ever drawn again.
    int32_t below(int32_t n) {
        if (n < 1) {
            return 0;  // no such range; nothing is drawn
        }
        const uint32_t count = static_cast<uint32_t>(n);
        uint32_t x = 0;
        do {
            x = next();
        } while (drawn_again(x, count));
        return static_cast<int32_t>(x % count);
    }

    // The engine gives every 32-bit value equally often; the last `2^32 mod count` values lie past
    // the last whole multiple of count and are drawn again so that no remainder is favoured.
    static constexpr bool drawn_again(uint32_t x, uint32_t count) {
        const uint32_t past_last_multiple = (0u - count) % count;
        return x > UINT32_MAX - past_last_multiple;
    }

    // Where the generator stands in its sequence since it was last seeded: a few words instead of
    // the whole state, for a caller that may return to that point. go_to makes the state again from
    // the seed, so a return costs a refill for every 624 words drawn since the seed.
    struct position {
        uint32_t seed = 0;
        bool seed_pending = true;
        uint64_t refills = 0;
        std::size_t index = 0;
    };
    position where() const { return {seed_, seed_pending_, refills_, index_}; }
    void go_to(const position& p);

    // The engine's next 32-bit value.
    uint32_t next() {
        if (index_ == state_size) {
            refill();
        }
        uint32_t y = state_[index_++];
        y ^= y >> 11;
        y ^= (y << 7) & 0x9d2c5680u;
        y ^= (y << 15) & 0xefc60000u;
        y ^= y >> 18;
        return y;
    }

  private:
    static constexpr std::size_t state_size = 624;
    // The next 624 words of state at once (after making the state from a pending seed).
    void refill();
    // The state the seed gives, before its first 624 words are drawn.
    void make_state(uint32_t seed);

    std::array<uint32_t, state_size> state_{};
    std::size_t index_ = state_size;
    uint32_t seed_ = 0;
    bool seed_pending_ = false;
    uint64_t refills_ = 0;  // since the seed
};

// A seed from the clock, for the one seeding at start-up.
uint32_t clock_seed();

}  // namespace lumare
