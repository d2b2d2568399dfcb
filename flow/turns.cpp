// The turn starts and the end of a battle phase on the duel screen: the rules count the turn,
// regenerate, tick and judge (rules/turns.cpp); here the screen offers the side's choices.
#include "duel/tform2.h"
#include "rules/duel_rules.h"

namespace lumare {

bool Tform2::turn_begins(int first_slot) {
    switch (begin_turn(rules, first_slot)) {
        case step_end::goes_on:
            show_field_code();
            return true;
        case step_end::over:
            game_set();
            return false;
        case step_end::window_closed:
            break;
    }
    return false;
}

void Tform2::my_turn_start() {
    if (!turn_begins(own_first_slot)) {
        return;
    }
    presenter.message(msg::own_turn, {});
    screen.side_l.visible = true;
    screen.side_l2.visible = false;
    screen.pass_b.visible = true;
    screen.pass_l.visible = true;
    presenter.line(msg::choose_attacker, {});
    // Set last, after the last wait: the picture and button handlers read it to accept a choice.
    st.duel_phase = phase_pick_attacker;
    screen.fix_b.visible = can_correct;
}

void Tform2::enemy_turn_start() {
    if (!turn_begins(enemy_first_slot)) {
        return;
    }
    if (sent_number_open) {
        screen.sent_bn_l.text = screen.battle_num_l.text;
        show_sent_number(screen.waza_box, 8, 206, false);
    }
    screen.battle_num_l.text.clear();
    presenter.message(msg::enemy_turn, {});
    show_entry_controls();
    presenter.line(msg::ask_battle_number, {});
    presenter.line(msg::battle_number_example, {});
    presenter.line(msg::then_press_battle_phase, {});
    st.duel_phase = phase_enemy_action;
    screen.waza_box2.visible = false;
    screen.waza_box.visible = true;
    screen.ba_b.visible = true;
    screen.fix_b.visible = can_correct;
}

void Tform2::after_battle() {
    switch (end_battle_phase(rules)) {
        case step_end::goes_on:
            break;
        case step_end::over:
            game_set();
            return;
        case step_end::window_closed:
            return;
    }
    // duel_phase still tells which side has just acted.
    if (st.duel_phase == phase_own_action) {
        enemy_turn_start();
    } else {
        my_turn_start();
    }
}

}  // namespace lumare
