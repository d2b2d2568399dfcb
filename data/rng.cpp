#include "data/rng.h"

#include <chrono>

namespace lumare {
namespace {

constexpr std::size_t shift = 397;  // the word each new word is mixed with, this far ahead

// One new word of state from the old word at its place, the word after it and the one `shift` on.
uint32_t twist(uint32_t here, uint32_t next, uint32_t ahead) {
    const uint32_t y = (here & 0x80000000u) | (next & 0x7fffffffu);
    return ahead ^ (y >> 1) ^ ((0u - (y & 1u)) & 0x9908b0dfu);
}

}  // namespace

void rng::make_state(uint32_t seed) {
    state_[0] = seed;
    for (std::size_t i = 1; i < state_size; ++i) {
        const uint32_t before = state_[i - 1];
        state_[i] = 1812433253u * (before ^ (before >> 30)) + static_cast<uint32_t>(i);
    }
}

void rng::go_to(const position& p) {
    seed(p.seed);
    if (!p.seed_pending) {
        for (uint64_t i = 0; i < p.refills; ++i) {
            refill();
        }
    }
    index_ = p.index;
}

void rng::refill() {
    ++refills_;
    if (seed_pending_) {
        make_state(seed_);
        seed_pending_ = false;
    }
    // Split where the word `shift` ahead wraps round to the words already renewed, so that each
    // loop reads its words at a fixed distance.
    constexpr std::size_t wrap = state_size - shift;
    for (std::size_t i = 0; i < wrap; ++i) {
        state_[i] = twist(state_[i], state_[i + 1], state_[i + shift]);
    }
    for (std::size_t i = wrap; i < state_size - 1; ++i) {
        state_[i] = twist(state_[i], state_[i + 1], state_[i - wrap]);
    }
    state_[state_size - 1] = twist(state_[state_size - 1], state_[0], state_[shift - 1]);
    index_ = 0;
}

uint32_t clock_seed() {
    const auto ticks = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
                       static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return static_cast<uint32_t>(ticks ^ (ticks >> 32));
}

}  // namespace lumare
