// The deliberately wrong rule variants of the simulator's test build (see faults.h).
#ifdef LUMARE_FAULTS

#include "rules/faults.h"

#include "data/save.h"
#include "data/wrap.h"
#include "duel/ids.h"
#include "duel/tform2.h"

namespace lumare {

const std::array<fault_name, 7> fault_names = {{
    {fault::battle_draw, "battle-draw", "a random draw inside the battle phase", false},
    {fault::skip_tick, "skip-tick", "one side skips an ailment tick", false},
    {fault::stale_status, "stale-status", "a field left from the last duel instead of cleared", false},
    {fault::wrong_icons, "wrong-icons", "a technique (エリス) reads the wrong side's icons", false},
    {fault::stake_lost, "stake-lost", "the winner does not receive the taken card", false},
    {fault::set_id_role, "set-id-role", "the expected set ID uses the own role", false},
    {fault::every_slot_keeps_status, "every-slot-keeps-status", "every slot keeps its ailments", true},
}};

fault active_fault = fault::none;
std::array<int64_t, 2> fault_effects{};

namespace {

size_t role_index(const Tform2& f) {
    return f.data.save_data.duel_role == proposer_code ? 0 : 1;
}

void deviated(const Tform2& f) {
    ++fault_effects[role_index(f)];
}

// The slots (bit k for slot k) whose ailment or blessing the last setup left in place although it
// was not the cleared value, by role.
std::array<uint8_t, 2> kept_status{};

}  // namespace

void fault_battle_draw(Tform2& f) {
    if (active_fault != fault::battle_draw) {
        return;
    }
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
    const bool ticks = u.bad_st == ailment_poison || u.bad_st == ailment_sleep || u.bad_st == ailment_curse ||
                       u.bad_st == ailment_stone;
    if (ticks) {
        deviated(f);
    }
    return ticks;
}

bool fault_leaves_status(Tform2& f, int k) {
    uint8_t& kept = kept_status[role_index(f)];
    if (k == 1) {
        kept = 0;
    }
    const bool leaves =
        (active_fault == fault::stale_status && k >= 4) || active_fault == fault::every_slot_keeps_status;
    if (!leaves) {
        return false;
    }
    if (f.st.units[k].bad_st != ailment_none || f.st.units[k].good_st != blessing_none) {
        kept |= static_cast<uint8_t>(1u << k);
    }
    return true;
}

void fault_count_kept_status(Tform2& f) {
    const uint8_t kept = kept_status[role_index(f)];
    if (kept == 0) {
        return;
    }
    // The start icons run once on the field as it stands and once on the field as the correct rule
    // would have left it; a kept ailment or blessing that an icon overwrites changed nothing.
    const auto as_kept = f.st.units;
    auto reset = as_kept;
    for (int k = 1; k <= 6; ++k) {
        if (kept & (1u << k)) {
            reset[k].bad_st = ailment_none;
            reset[k].good_st = blessing_none;
        }
    }
    auto after_icons = [&f](const std::array<tchar, 7>& units) {
        f.st.units = units;
        const auto& icons = f.data.save_data.equipped_icon;
        f.start_icons(1, icons[0], icons[1]);
        f.start_icons(4, f.st.enemy_icon1, f.st.enemy_icon2);
        return f.st.units;
    };
    const auto faulty = after_icons(as_kept);
    const auto correct = after_icons(reset);
    f.st.units = as_kept;
    for (int k = 1; k <= 6; ++k) {
        if (faulty[k].bad_st != correct[k].bad_st || faulty[k].good_st != correct[k].good_st) {
            deviated(f);
        }
    }
}

int fault_attacker_icons(const Tform2& f, int32_t n, int correct, int own) {
    // Only "エリス" asks wrongly: whether its dead rise as themselves or as zombies always shows.
    if (active_fault != fault::wrong_icons || n != 42) {
        return correct;
    }
    if (own != correct) {
        deviated(f);
    }
    return own;
}

void fault_stake(Tform2& f, int32_t t) {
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
    f.st.aite_id = set_id(sum, f.data.save_data.duel_role);
    deviated(f);
}

}  // namespace lumare

#endif
