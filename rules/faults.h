#pragma once
// Deliberately wrong variants of a few rules, compiled only into a test build (LUMARE_FAULTS) and
// chosen at run time by the lock-step simulator, which must catch every one of them. Each hook in
// the rules is one guarded call into this file; without LUMARE_FAULTS none of this exists.
//
// `fault_effects` counts, per role, every time a faulty line made its program do something the
// correct rule would not have done, so that the simulator can tell in which duel a fault first
// changed anything (for a fault that acts alike in both programs: in which duel begun by a fresh
// program start).

#ifdef LUMARE_FAULTS

#include <array>
#include <cstdint>
#include <string_view>

namespace lumare {

struct duel_rules;
struct tchar;
enum class icon_code : int32_t;

enum class fault {
    none,
    battle_draw,   // the battle phase draws a random number (a bonus mp for the own first fighter)
    skip_tick,     // the proposer's program skips the acting side's ailment ticks
    stale_status,  // the setup leaves the opponent's ailments and blessings of the last duel in place
    wrong_icons,   // "エリス" reads the own player's icons where the acting player's count
    stake_lost,    // the winner does not receive the taken card
    set_id_role,   // the expected set ID is computed with the own role code
    every_slot_keeps_status,  // the setup leaves the ailments and blessings of all six slots in place
};

struct fault_name {
    fault value;
    std::string_view name;
    std::string_view what;
    // It changes both programs alike when they share their history, so only a duel against a
    // program started afresh can show it.
    bool alike;
};
extern const std::array<fault_name, 7> fault_names;

// The fault in force; only the simulator sets it.
extern fault active_fault;
// Deviations from the correct rules, by role: [0] the proposer's program, [1] the accepter's.
extern std::array<int64_t, 2> fault_effects;

// --- the hooks, each called from one place in the rules ------------------------------------------

// Battle phase, after the technique: may add a random bonus to own slot 1's mp.
void fault_battle_draw(duel_rules& r);
// Ailment ticks: true when this fighter's tick is to be skipped.
bool fault_skips_tick(duel_rules& r, const tchar& u);
// draw_three: true when slot k's ailment and blessing are to be left as they are.
bool fault_leaves_status(duel_rules& r, int k);
// Duel start, before the start icons: counts the statuses left in place that the icons do not
// overwrite, the ones that change the duel.
void fault_count_kept_status(duel_rules& r);
// attacker_icons: the count of icon n the battle uses, given the correct one and the own player's.
int fault_attacker_icons(const duel_rules& r, icon_code n, int correct, int own);
// Taking the stake: may take the copy of card t back again.
void fault_stake(duel_rules& r, int32_t t);
// Set ID exchange: may replace the expected set ID with the one computed with the own role.
void fault_set_id(duel_rules& r, int32_t own_role_id);

}  // namespace lumare

#endif
