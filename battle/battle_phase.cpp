// BATTLE PHASE: the own action once its BATTLE NUMBER is shown, the opponent's once its BATTLE
// NUMBER is read, resolved by the rules (rules/strikes.cpp) on both programs alike.

#include "duel/tform2.h"
#include "rules/battle.h"

namespace lumare {

void Tform2::ba_bClick() {
    if (busy > 0 || (st.duel_phase != phase_own_action && st.duel_phase != phase_enemy_action)) {
        return;
    }
    // The own action is resolved only once its BATTLE NUMBER is shown (ba_b appears with it).
    if (st.duel_phase == phase_own_action && !screen.ba_b.visible) {
        return;
    }
    if (st.duel_phase == phase_enemy_action && !read_battle_number()) {
        // Two programs that no longer agree cannot go on: the way back is offered.
        screen.bn_menu_b.visible = true;
        return;
    }
    screen.bn_menu_b.visible = false;
    screen.fix_b.visible = false;
    screen.bn_l.visible = false;
    screen.bn_l2.visible = false;
    screen.ba_b.visible = false;
    const bool opponent = enemy_acting(st);
    if (opponent) {
        screen.waza_box.visible = false;
        screen.waza_box2.visible = true;  // it shows again with waza_box at the next own choice
    } else {
        // The own number stays in sight to copy: the opponent may not have it yet. The opponent's
        // turn keeps it below its entry, and the set IDs in the INPUT box.
        screen.waza_box2.visible = false;
    }
    resolve_action(rules, action_in(st));
    after_battle();
}

}  // namespace lumare
