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
    if (!turn_begins(1)) {
        return;
    }
    type_msg("あなたのターンです");
    screen.side_l.visible = true;
    screen.side_l2.visible = false;
    screen.pass_b.visible = true;
    screen.pass_l.visible = true;
    type_line("誰で攻撃しますか？自分のキャラの中から選択して下さい");
    // Set last, after the last wait: the picture and button handlers read it to accept a choice.
    st.duel_phase = phase_pick_attacker;
    screen.fix_b.visible = can_correct;
}

void Tform2::enemy_turn_start() {
    if (!turn_begins(4)) {
        return;
    }
    if (sent_number_open) {
        screen.sent_bn_l.text = screen.battle_num_l.text;
        show_sent_number(screen.waza_box, 8, 206, false);
    }
    screen.battle_num_l.text.clear();
    type_msg("相手のターンです");
    show_entry_controls();
    type_line("対戦相手から、BATTLENUMBERを教えてもらい、BATTLENUMBER欄にコピー＆ペーストして下さい。");
    type_line("(例：【ターン1／ＢＮ：24100】→24100を入力)");
    type_line("\r入力が終了したら、BATTLE PHASEボタンを押し、進めてください");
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
