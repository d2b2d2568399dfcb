#include "data/rng.h"

#include <gtest/gtest.h>

#include <vector>

namespace lumare {
namespace {

const int32_t bounds[] = {1, 2, 3, 6, 10, 100, 255, 1000, 65536, 2147483647};

std::vector<int32_t> draws(uint32_t seed) {
    rng r(seed);
    std::vector<int32_t> out;
    for (int round = 0; round < 2; ++round) {
        for (int32_t n : bounds) out.push_back(r.below(n));
    }
    return out;
}

// Pinned: a change here renumbers every seeded run (card draws, reward cards) of the program. The
// values were checked against a separate MT19937 written from its published definition. n = 1 draws
// once, like every other n.
TEST(Rng, GoldenDraws) {
    EXPECT_EQ(draws(5489u), (std::vector<int32_t>{0, 0, 2, 5, 4, 91, 194, 985, 19386, 1323567403,  //
                                                  0, 1, 0, 0, 9, 20, 39,  804, 61273, 2008734459}));
    EXPECT_EQ(draws(20240601u), (std::vector<int32_t>{0, 0, 0, 0, 9, 22, 215, 825, 62506, 962392236,  //
                                                      0, 1, 1, 4, 0, 5,  8,   79,  59652, 1055087984}));
}

TEST(Rng, StaysInRangeAndReachesEveryValue) {
    rng r(7);
    for (int32_t n : {1, 2, 3, 7, 10}) {
        std::vector<int> seen(n);
        for (int i = 0; i < 1000; ++i) {
            const int32_t x = r.below(n);
            ASSERT_GE(x, 0);
            ASSERT_LT(x, n);
            ++seen[x];
        }
        for (int32_t v = 0; v < n; ++v) EXPECT_GT(seen[v], 0) << n << " " << v;
    }
}

TEST(Rng, SeedRestartsTheSequence) {
    rng a(42), b(1);
    b.below(10);
    b.seed(42);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(a.below(1000), b.below(1000));
}

}  // namespace
}  // namespace lumare
