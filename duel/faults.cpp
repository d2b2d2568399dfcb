// The deliberately wrong rule variants of the simulator's test build (see faults.h).
#ifdef LUMARE_FAULTS

#include "duel/faults.h"

#include "data/save.h"
#include "data/wrap.h"
#include "duel/ids.h"
#include "duel/tform2.h"

namespace lumare {

// fault::none has no row, so a search by name finds real variants only.
const std::array<fault_name, 6> fault_names = {{
    {fault::battle_draw, "battle-draw", "a random draw inside the battle phase"},
    {fault::skip_tick, "skip-tick", "one side skips an ailment tick"},
    {fault::stale_status, "stale-status", "a field left from the last duel instead of cleared"},
    {fault::wrong_icons, "wrong-icons", "a technique (エリス) reads the wrong side's icons"},
    {fault::stake_lost, "stake-lost", "the winner does not receive the taken card"},
    {fault::set_id_role, "set-id-role", "the expected set ID uses the own role"},
}};

fault active_fault = fault::none;
// Index 0 counts deviations in the proposer's program, index 1 those in the other role's.
std::array<int64_t, 2> fault_effects{};

namespace {

void deviated(const Tform2& f) {
    ++fault_effects[f.data.save_data.duel_role == proposer_code ? 0 : 1];
}

}  // namespace

void fault_battle_draw(Tform2& f) {
    if (active_fault != fault::battle_draw) {
        return;
    }
    // The draw is used up even when it yields 0, which shifts later draws; only a nonzero bonus
    // alters mp and is counted.
    const int32_t bonus = f.random.below(2);
    if (bonus != 0) {
        f.st.units[1].mp = wrap_add(f.st.units[1].mp, bonus);
        deviated(f);
    }
}

bool fault_skips_tick(Tform2& f, const tchar& u) {
    if (active_fault != fault::skip_tick || f.data.save_data.duel_role != proposer_code) {
        return false;
    }
    // Codes 0 and 4 fall through to false and are not counted. The accepter's program never gets
    // this far, so the two sides part at the first tick skipped.
    const bool ticks = u.bad_st == 1 || u.bad_st == 2 || u.bad_st == 3 || u.bad_st == 5;
    if (ticks) {
        deviated(f);
    }
    return ticks;
}

bool fault_leaves_status(Tform2& f, int k) {
    if (active_fault != fault::stale_status || k < 4) {
        return false;
    }
    // Slots 4 to 6 return true even with both codes at 0, but count only if a status is really
    // left over. The codes must therefore still hold their old values when this is called.
    if (f.st.units[k].bad_st != 0 || f.st.units[k].good_st != 0) {
        deviated(f);
    }
    return true;
}

int fault_attacker_icons(const Tform2& f, int32_t n, int correct, int own) {
    // Only "エリス" asks wrongly: whether its dead rise as themselves or as zombies always shows.
    if (active_fault != fault::wrong_icons || n != 42) {
        return correct;
    }
    // Equal values change nothing in play, so they are not counted as a deviation.
    if (own != correct) {
        deviated(f);
    }
    return own;
}

void fault_stake(Tform2& f, int32_t t) {
    // t indexes owned_cards, so the range is checked before the count is lowered.
    if (active_fault != fault::stake_lost || t < 0 || t >= card_count) {
        return;
    }
    f.data.save_data.owned_cards[t] -= 1;
    deviated(f);
}

void fault_set_id(Tform2& f, int32_t sum) {
    if (active_fault != fault::set_id_role) {
        return;
    }
    // Replaces the expected number that input_bClick compares entries with, so it must run after
    // set_id_exchange has stored its own.
    f.st.aite_id = set_id(sum, f.data.save_data.duel_role);
    deviated(f);
}

}  // namespace lumare

#endif
