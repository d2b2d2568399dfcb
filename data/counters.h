#pragma once
// The record's counters (copies owned, wins, score, hp) only ever change through these, so that an
// edited save with a huge or odd value can never overflow into undefined behaviour or lose what it
// holds. Signed overflow is undefined in C++; every step here stays inside int32_t.

#include <cstdint>

namespace lumare {

// One more, but never past `cap`; a value already at or above the cap is left as it is, so an
// edited save never loses what it holds.
constexpr int32_t saturating_inc(int32_t value, int32_t cap) {
    return value >= cap ? value : value + 1;
}
// True when saturating_inc(value, cap) adds the one: a move that must not lose a copy checks this
// first and is refused otherwise.
constexpr bool can_inc(int32_t value, int32_t cap) {
    return value < cap;
}
// One less, but not below 0.
constexpr int32_t floored_dec(int32_t value) {
    return value > 0 ? value - 1 : 0;
}
// hp - d, stopping at 0 (d >= 0).
constexpr int32_t hp_after_damage(int32_t hp, int32_t d) {
    return hp > d ? hp - d : 0;
}

inline constexpr int32_t count_cap = 9999;    // wins and losses
inline constexpr int32_t icon_cap = 99;       // owned icons gained after a duel
inline constexpr int32_t no_cap = INT32_MAX;  // "no upper bound" within 32 bits

}  // namespace lumare
