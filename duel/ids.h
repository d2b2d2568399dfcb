#pragma once
// The two numbers that prove both programs hold the same duel. The verification ID is taken from
// the six fighters as placed from the card table and the four icons; the set ID from the final hp and
// mp of all six fighters. S and T are sums over all six slots, so mirroring the field leaves them
// unchanged: only the role code tells the two programs' numbers apart. All arithmetic wraps in 32 bits.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "duel/chat_texts.h"
#include "rules/duel_state.h"

namespace lumare {

// Added to hit points and magic points in the ID sums, so that a fighter with 0 mp still counts.
inline constexpr int32_t id_addend = 5;

// The opponent's role code: the other of the proposer's and the accepter's code.
int32_t other_role(int32_t role);

// S = sum of hp × (mp + id_addend) over slots 1..6.
int32_t verification_sum(const std::array<tchar, 7>& units);
// (S + role + icon1 + icon2) × role.
int32_t verification_id(int32_t sum, int32_t role, int32_t icon1, int32_t icon2);

// T = sum of (hp + id_addend) × (mp + id_addend) over slots 1..6.
int32_t set_sum(const std::array<tchar, 7>& units);
// (T + role) × role × role.
int32_t set_id(int32_t sum, int32_t role);

}  // namespace lumare
