// The deliberately wrong rule variants of the simulator's test build (see faults.h).
#ifdef LUMARE_FAULTS

#include "rules/faults.h"

#include "data/save.h"
#include "data/wrap.h"
#include "rules/duel_rules.h"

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

size_t role_index(const duel_rules& r) {
    return r.data.save_data.duel_role == proposer_code ? 0 : 1;
}

void deviated(const duel_rules& r) {
    ++fault_effects[role_index(r)];
}

// The slots (bit k for slot k) whose ailment or blessing the last setup left in place although it
// was not the cleared value, by role.
std::array<uint8_t, 2> kept_status{};

}  // namespace

void fault_battle_draw(duel_rules& r) {
    if (active_fault != fault::battle_draw) {
        return;
    }
    const int32_t bonus = r.random.below(2);
    if (bonus != 0) {
        r.st.units[own_first_slot].mp = wrap_add(r.st.units[own_first_slot].mp, bonus);
        deviated(r);
    }
}

bool fault_skips_tick(duel_rules& r, const tchar& u) {
    if (active_fault != fault::skip_tick || r.data.save_data.duel_role != proposer_code) {
        return false;
    }
    const bool ticks = u.bad_st == ailment_poison || u.bad_st == ailment_sleep || u.bad_st == ailment_curse ||
                       u.bad_st == ailment_stone;
    if (ticks) {
        deviated(r);
    }
    return ticks;
}

bool fault_leaves_status(duel_rules& r, int k) {
    uint8_t& kept = kept_status[role_index(r)];
    if (k == 1) {
        kept = 0;
    }
    const bool leaves =
        (active_fault == fault::stale_status && k >= 4) || active_fault == fault::every_slot_keeps_status;
    if (!leaves) {
        return false;
    }
    if (r.st.units[k].bad_st != ailment_none || r.st.units[k].good_st != blessing_none) {
        kept |= static_cast<uint8_t>(1u << k);
    }
    return true;
}

void fault_count_kept_status(duel_rules& r) {
    const uint8_t kept = kept_status[role_index(r)];
    if (kept == 0) {
        return;
    }
    // The start icons run once on the field as it stands and once on the field as the correct rule
    // would have left it; a kept ailment or blessing that an icon overwrites changed nothing.
    const auto as_kept = r.st.units;
    auto reset = as_kept;
    for (int k = 1; k <= 6; ++k) {
        if (kept & (1u << k)) {
            reset[k].bad_st = ailment_none;
            reset[k].good_st = blessing_none;
        }
    }
    auto after_icons = [&r](const std::array<tchar, 7>& units) {
        r.st.units = units;
        const auto& icons = r.data.save_data.equipped_icon;
        start_icons(r, own_first_slot, icon_of(icons[0]), icon_of(icons[1]));
        start_icons(r, enemy_first_slot, r.st.enemy_icon1, r.st.enemy_icon2);
        return r.st.units;
    };
    const auto faulty = after_icons(as_kept);
    const auto correct = after_icons(reset);
    r.st.units = as_kept;
    for (int k = 1; k <= 6; ++k) {
        if (faulty[k].bad_st != correct[k].bad_st || faulty[k].good_st != correct[k].good_st) {
            deviated(r);
        }
    }
}

int fault_attacker_icons(const duel_rules& r, icon_code n, int correct, int own) {
    // Only "エリス" asks wrongly: whether its dead rise as themselves or as zombies always shows.
    if (active_fault != fault::wrong_icons || n != icon_eris_revive) {
        return correct;
    }
    if (own != correct) {
        deviated(r);
    }
    return own;
}

void fault_stake(duel_rules& r, int32_t t) {
    if (active_fault != fault::stake_lost || t < 0 || t >= card_count) {
        return;
    }
    r.data.save_data.owned_cards[t] -= 1;
    deviated(r);
}

void fault_set_id(duel_rules& r, int32_t own_role_id) {
    if (active_fault != fault::set_id_role) {
        return;
    }
    r.st.aite_id = own_role_id;
    deviated(r);
}

}  // namespace lumare

#endif
