#pragma once
// The arithmetic of the turn flow, the outcome, the abort penalty and the reward card, as free
// functions over plain data, so that the tables can be tested without a duel.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/counters.h"  // saturating_inc and the caps, shared with the menu
#include "data/rng.h"
#include "data/save.h"
#include "data/tables.h"
#include "data/wrap.h"
#include "rules/duel_state.h"

namespace lumare {

// --- turn flow ---------------------------------------------------------------------------------

// Sum of hp over the side that starts at `first_slot` (1 own, 4 opponent's), 32-bit wrapping.
// Asked after every step of a battle phase, so it is written here to be inlined.
inline int32_t side_hp(const duel_state& st, int first_slot) {
    int32_t sum = 0;
    for (int s = first_slot; s < first_slot + 3; ++s) {
        sum = wrap_add(sum, st.units[s].hp);
    }
    return sum;
}
inline bool side_wiped(const duel_state& st, int first_slot) {
    return side_hp(st, first_slot) <= 0;
}

// The curse takes half the hp (toward zero), at least 1.
constexpr int32_t curse_damage(int32_t hp) {
    int32_t d = hp / 2;
    return d <= 0 ? 1 : d;
}

// The judgement at the turn limit counts hp + mp + 1 per living fighter (a dead one counts its mp).
int32_t judge_total(const duel_state& st, int first_slot);
// The draw judgement counts the printed hp + mp of the fighters' cards.
int32_t draw_total(const duel_state& st, const std::array<tcard, card_count>& card_table, int first_slot);
// Equal totals go to the accepter on both programs, so both name the same winner.
// The turn limit: the larger total wins.
bool own_wins_judgement(int32_t own_total, int32_t enemy_total, int32_t duel_role);
// The draw: the smaller printed total wins.
bool own_wins_draw(int32_t own_total, int32_t enemy_total, int32_t duel_role);

// --- the deck and the collection ---------------------------------------------------------------

// Puts the card into the highest-numbered empty deck slot; false (and nothing placed) when the deck
// has no empty slot. An occupied slot is never overwritten.
bool return_to_deck(tmy& save, int32_t card_no);
// Card numbers 0..254 with at least one copy in owned_cards.
int owned_kinds(const tmy& save);
// The abort penalty: a random card number of which a copy is owned; -1 when none is owned.
int32_t pick_penalty_card(const tmy& save, rng& random);

// A card definition by number, or an empty row for a number outside the table.

// The icon find: a random named icon (-1 when no icon is named), then its roll 0..2 × value + 1,
// found on 0.
int32_t pick_named_icon(const tables& defs, rng& random);
bool icon_roll_finds(const ticon& icon, rng& random);

// --- the reward card ---------------------------------------------------------------------------

// The roll limit from the staked card's rarity, the last result and the empty icon slots.
int32_t reward_limit(int32_t staked_rarity, int32_t last_result, const std::array<int32_t, 2>& equipped);
// The class of a rolled number 0..54.
int32_t reward_class(int32_t x);
// The whole roll: x below the limit (0 when the limit leaves nothing to roll), then the two special
// rolls, both always drawn (1 in 160 gives class 11, then 1 in 500 gives class 12).
int32_t roll_reward_class(int32_t limit, rng& random);
// A random named card of the class. When the table holds no named card of that class, the nearest
// lower class that has one is used, then the nearest higher; -1 when no card is named at all.
int32_t pick_reward_card(const tables& defs, int32_t cls, rng& random);

}  // namespace lumare
