#include "data/rng.h"

#include <gtest/gtest.h>

#include <random>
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

// The draw as first written, over the standard library's MT19937: a 64-bit limit past which x is
// drawn again, then the remainder.
int32_t reference_below(std::mt19937& engine, int32_t n) {
    if (n < 1)
        return 0;
    const uint64_t range = uint64_t{1} << 32;
    const uint64_t limit = range - range % static_cast<uint64_t>(n);
    uint64_t x = 0;
    do {
        x = engine();
    } while (x >= limit);
    return static_cast<int32_t>(x % static_cast<uint64_t>(n));
}

TEST(Rng, TheEngineDrawsWhatTheStandardMt19937Draws) {
    for (uint32_t seed : {0u, 1u, 5489u, 20240601u, 0x80000000u, 0xffffffffu}) {
        rng r(seed);
        std::mt19937 reference(seed);
        // Several refills of the state, each 624 draws.
        for (int i = 0; i < 5000; ++i) {
            ASSERT_EQ(r.next(), reference()) << "seed " << seed << " draw " << i;
        }
    }
}

// Every bound the program asks for and the edges of the rejection: powers of two (never drawn
// again), odd numbers, numbers just past a power of two (drawn again almost half the time) and the
// largest; a bound below 1 draws nothing.
const int32_t checked_bounds[] = {
    1,          2,          3,         4,   5,   6,        7,     10,    16,      97,
    100,        160,        255,       256, 500, 1000,     65536, 65537, 1 << 30, (1 << 30) + 1,
    0x55555555, 0x7ffffffe, INT32_MAX, 0,   -1,  INT32_MIN};

// Random draws almost never meet the edge of the rejection, so it is checked value by value: the
// last multiple's values, the first value past it and the largest.
TEST(Rng, DrawnAgainExactlyPastTheLastWholeMultiple) {
    for (int32_t n : checked_bounds) {
        if (n < 1)
            continue;
        const uint64_t range = uint64_t{1} << 32;
        const uint64_t limit = range - range % static_cast<uint64_t>(n);
        for (uint64_t x :
             {uint64_t{0}, uint64_t{1}, limit - 2, limit - 1, limit, limit + 1, range - 2, range - 1}) {
            if (x >= range)
                continue;
            EXPECT_EQ(rng::drawn_again(static_cast<uint32_t>(x), static_cast<uint32_t>(n)), x >= limit)
                << "n " << n << " x " << x;
        }
    }
}

TEST(Rng, BelowDrawsWhatTheFirstFormulaDrew) {
    for (uint32_t seed = 0; seed < 200; ++seed) {
        rng r(seed * 2654435761u);
        std::mt19937 reference(seed * 2654435761u);
        // Bounds in a different order for every seed, so that each meets the engine in many states;
        // the draws run past several refills.
        for (int i = 0; i < 1500; ++i) {
            const int32_t n =
                checked_bounds[(static_cast<uint32_t>(i) * 7u + seed) % std::size(checked_bounds)];
            ASSERT_EQ(r.below(n), reference_below(reference, n))
                << "seed " << seed << " draw " << i << " n " << n;
        }
    }
}

TEST(Rng, BelowOfEachBoundAloneDrawsWhatTheFirstFormulaDrew) {
    for (int32_t n : checked_bounds) {
        for (uint32_t seed : {3u, 5489u, 77u}) {
            rng r(seed);
            std::mt19937 reference(seed);
            for (int i = 0; i < 2000; ++i) {
                ASSERT_EQ(r.below(n), reference_below(reference, n))
                    << "seed " << seed << " draw " << i << " n " << n;
            }
        }
    }
}

TEST(Rng, SeedRestartsTheSequence) {
    rng a(42), b(1);
    b.below(10);
    b.seed(42);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(a.below(1000), b.below(1000));
}

// The state is made at the first draw after a seeding; whatever came before that seeding (no draw,
// a few, several refills) leaves no trace, and a copy made before the first draw draws the same.
TEST(Rng, ASeedingDrawsTheSameWhateverCameBefore) {
    for (int drawn_before : {0, 1, 623, 624, 625, 2000}) {
        SCOPED_TRACE(drawn_before);
        rng r;
        for (int i = 0; i < drawn_before; ++i) r.next();
        r.seed(7);
        r.seed(20240601u);
        const rng copy = r;
        std::mt19937 reference(20240601u);
        rng copied = copy;
        for (int i = 0; i < 1500; ++i) {
            const uint32_t expected = reference();
            ASSERT_EQ(r.next(), expected) << i;
            ASSERT_EQ(copied.next(), expected) << i;
        }
    }
}

// A position taken anywhere in the sequence, before the first draw and across refills, leads back
// to the same draws however far the generator went on meanwhile.
TEST(Rng, APositionLeadsBackToTheSameDraws) {
    for (const int drawn : {0, 1, 623, 624, 625, 2000}) {
        rng r(99);
        for (int i = 0; i < drawn; ++i) {
            r.next();
        }
        const rng::position p = r.where();
        rng ahead = r;
        std::vector<uint32_t> expected;
        for (int i = 0; i < 700; ++i) {
            expected.push_back(ahead.next());
        }
        for (int i = 0; i < 1300; ++i) {
            r.next();
        }
        r.go_to(p);
        for (int i = 0; i < 700; ++i) {
            ASSERT_EQ(r.next(), expected[static_cast<size_t>(i)]) << drawn << " drawn, then " << i;
        }
    }
}

}  // namespace
}  // namespace lumare
