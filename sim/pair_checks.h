#pragma once
// The checks both two-program drivers make (sim/pair.h plays the duels, sim/lockstep.h many in a
// row): the two fields mirrored, and each record balanced after a duel, read back from my.dat, or
// left on disk by a closed duel window. Each answers with a description of the first thing that does
// not hold, or nothing.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "data/save.h"
#include "rules/duel_state.h"

namespace lumare {

// A fighter in one line, for the reports.
std::string to_string(const tchar& u);

// What my.dat holds of a record (deck, collection, icons, counters) equal; a record held only in
// memory has no checksum of its own to compare.
bool same_figures(const tmy& x, const tmy& y);
// The same, and `x` intact.
bool same_record(const tmy& x, const tmy& y);

// A record in one line: deck, icons, wins, losses, score.
std::string record_line(const std::string& label, const tmy& my);

// The first of A's slots 1..6 whose fighter is not B's fighter on the mirrored slot; 0 when all six are.
int first_unmirrored_slot(const duel_state& a, const duel_state& b);

// The field of program A against program B's with own and opponent exchanged: the fighters, the
// turn, the tune, each side's icons as the other entered them (`icons_a`, `icons_b`: as each side
// equipped them when the duel began; a loss breaks icons at the game set), and exactly one side
// choosing while the other waits for its BATTLE NUMBER, or both at the set ID.
std::optional<std::string> mirror_difference(const duel_state& a, const duel_state& b,
                                             const std::array<int32_t, 2>& icons_a,
                                             const std::array<int32_t, 2>& icons_b);

// What a side held when its duel began.
struct record_before {
    tmy record;
    std::array<int32_t, 4> drawn{};  // the cards drawn into slots 1..3
    bool on_disk = false;            // the record was saved before the duel
};

// The record after a completed duel, against the record before it and the final field: the
// counters, every card that left the deck back in it, in the winner's collection or lost as the
// stake, besides that only the reward card, icons broken only by a loss and found only by a win or
// a draw.
std::optional<std::string> record_balance(const std::string& label, const record_before& before,
                                          const tmy& now, const duel_state& st);

// After the reward's OK the record in my.dat is the one held in memory.
std::optional<std::string> saved_as_held(const std::string& label, const std::filesystem::path& save_path,
                                         const tmy& held);

// The record in my.dat after a closed duel window: nothing lost but the penalty card or the stake
// that a loss already saved, nothing gained but the stake taken by a win and a reward card already
// shown (`rewarded`: the window closed while the reward card was shown). `cards_at_close`: the
// fighters' cards in slots 1..3 when the window closed.
std::optional<std::string> closed_record(const std::string& label, const record_before& before,
                                         const std::filesystem::path& save_path,
                                         const std::array<int32_t, 4>& cards_at_close, bool rewarded);

}  // namespace lumare
