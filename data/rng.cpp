#include "data/rng.h"

#include <chrono>

namespace lumare {

int32_t rng::below(int32_t n) {
    if (n < 1)
        return 0;  // no such range; nothing is drawn
    // mt19937 gives every 32-bit value equally often; the values past the last whole multiple of n
    // are drawn again so that no remainder is favoured. Every call draws at least once, n = 1 too.
    const uint64_t range = uint64_t{1} << 32;
    const uint64_t limit = range - range % static_cast<uint64_t>(n);
    uint64_t x = 0;
    do {
        x = engine_();
    } while (x >= limit);
    return static_cast<int32_t>(x % static_cast<uint64_t>(n));
}

uint32_t clock_seed() {
    const auto ticks = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
                       static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return static_cast<uint32_t>(ticks ^ (ticks >> 32));
}

}  // namespace lumare
