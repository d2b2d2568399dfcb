// Icons in battle: the acting player's two icons and the defending player's two, counted per number.
// Which player acts follows from duel_phase at the moment of the test, so that both programs count
// the same player's icons; an empty slot (-1) never matches.
#include "rules/battle.h"
#include "rules/duel_rules.h"
#include "rules/duel_stats.h"
#include "rules/faults.h"

namespace lumare {
namespace {

int count_of(icon_code icon1, icon_code icon2, icon_code n) {
    if (n == icon_code::none) {
        return 0;
    }
    return (icon1 == n ? 1 : 0) + (icon2 == n ? 1 : 0);
}

int own_icons(const duel_rules& r, icon_code n) {
    const auto& eq = r.data.save_data.equipped_icon;
    return count_of(icon_of(eq[0]), icon_of(eq[1]), n);
}

int enemy_icons(const duel_rules& r, icon_code n) {
    return count_of(r.st.enemy_icon1, r.st.enemy_icon2, n);
}

}  // namespace

int attacker_icons(const duel_rules& r, icon_code n) {
    int found = enemy_acting(r.st) ? enemy_icons(r, n) : own_icons(r, n);
#ifdef LUMARE_FAULTS
    found = fault_attacker_icons(r, n, found, own_icons(r, n));
#endif
    count_icon_effect(r.stats, n, found);
    return found;
}

int defender_icons(const duel_rules& r, icon_code n) {
    const int found = enemy_acting(r.st) ? own_icons(r, n) : enemy_icons(r, n);
    count_icon_effect(r.stats, n, found);
    return found;
}

}  // namespace lumare
