// Stand-ins until the turn flow arrives: a turn start only says whose turn it is.
#include "duel/tform2.h"

namespace lumare {

void Tform2::my_turn_start() {
    st.turn_no += 1;
    st.duel_phase = phase_pick_attacker;
    type_msg("あなたのターンです");
}

void Tform2::enemy_turn_start() {
    st.turn_no += 1;
    st.duel_phase = phase_enemy_action;
    type_msg("相手のターンです");
}

void Tform2::after_battle() {}
void Tform2::judge_mode() {}
void Tform2::check_deaths() {}

void Tform2::FormClose() {
    st.click_state = -1;
    closed = true;
    platform.close_program();
}

void Tform2::music_lClick() {}
void Tform2::Button3Click() {}
void Tform2::duel_reward() {}
void Tform2::end_bClick() {}

}  // namespace lumare
