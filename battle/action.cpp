// Choosing an action on the own turn: the attacker, the target, the technique or the pass. The
// acting side's random draws (the random technique buttons, the pass's slots) happen here and only
// here; the other program learns their outcome from the BATTLE NUMBER.
#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string>

#include "duel/chat_texts.h"
#include "duel/tform2.h"
#include "rules/battle.h"

namespace lumare {

void Tform2::my_cgMouseDown(int k) {
    if (k < 1 || k > 3) {
        return;
    }
    const tchar& u = st.units[k];
    // The refusals show in every phase, also while another operation waits.
    switch (why_cannot_act(u)) {
        case act_refusal::none:
            break;
        case act_refusal::dead:
            presenter.message(msg::cannot_act_dead, {});
            platform.play_sound(0, "no.wav");
            return;
        case act_refusal::asleep:
            presenter.message(msg::cannot_act_asleep, {});
            platform.play_sound(0, "no.wav");
            return;
        case act_refusal::stone:
            presenter.message(msg::cannot_act_stone, {});
            platform.play_sound(0, "no.wav");
            return;
    }
    if (st.duel_phase != phase_pick_attacker || busy > 0) {
        return;
    }
    platform.play_sound(0, "ok.wav");
    presenter.mark_sel(k, 0);
    st.atk_slot = k;
    st.duel_phase = phase_pick_target;
    presenter.message(msg::attacker_chosen, {u.name});
    presenter.line(msg::choose_target, {});
}

void Tform2::e_cgMouseDown(int s) {
    if (s < 4 || s > 6) {
        return;
    }
    const tchar& u = st.units[s];
    if (!u.alive()) {
        presenter.message(msg::cannot_act_dead, {});
        platform.play_sound(0, "no.wav");
        return;
    }
    if (st.duel_phase == phase_pick_attacker && busy == 0) {
        // The target is chosen second: say so instead of ignoring the choice.
        presenter.message(msg::attacker_first, {});
        platform.play_sound(0, "no.wav");
        return;
    }
    if (st.duel_phase != phase_pick_target || busy > 0) {
        return;
    }
    platform.play_sound(0, "ok.wav");
    presenter.mark_sel(st.atk_slot, s);
    st.tgt_slot = s;
    st.duel_phase = phase_own_action;
    presenter.message(msg::target_chosen, {u.name});
    presenter.line(msg::choose_technique, {});
    show_techniques();
}

void Tform2::show_techniques() {
    screen.battle_num_l.visible = false;
    screen.battle_num_l2.visible = false;
    screen.battle_num_l.text.clear();
    screen.bn_copy_b.visible = false;
    screen.bn_paste_b.visible = false;
    // Written out in full by the compiler: a turn hides every button, a loop's own count costs more
    // than the stores.
#pragma GCC unroll 25
    for (int i = 1; i <= technique_count; ++i) {
        screen.m[i].visible = false;
    }
    const int32_t card_no = st.atk_slot >= 1 && st.atk_slot <= 6 ? st.units[st.atk_slot].card_no : -1;
    const button_offer offer = buttons_of_card(card_no);
    if (offer.random) {
        // Drawn anew every time; two equal draws give one button.
        for (int draw = 0; draw < 2; ++draw) {
            screen.m[random.below(technique_count) + 1].visible = true;
        }
    } else {
        for (int b : offer.fixed) {
            screen.m[b].visible = true;
        }
    }
    screen.waza_box.visible = true;
    screen.waza_box2.visible = true;
}

void Tform2::mClick(int button) {
    if (button < 1 || button > technique_count || busy > 0 || st.duel_phase != phase_own_action) {
        return;
    }
    // Only a button that the SELECT box shows can be chosen, and only once.
    if (!screen.waza_box.visible || !screen.waza_box2.visible || !screen.m[button].visible) {
        return;
    }
    platform.play_sound(0, "2.wav");
    st.waza_no = technique_buttons[button].waza_no;
    st.waza_sub = technique_buttons[button].waza_sub;
    show_battle_number();
}

void Tform2::pass_bClick() {
    if (!own_turn(st.duel_phase) || busy > 0 || !screen.pass_b.visible) {
        return;
    }
    platform.play_sound(0, "2.wav");
    st.waza_no = number_of(pass_code) / 10;  // technique_code(waza_no, waza_sub) == pass_code
    st.waza_sub = number_of(pass_code) % 10;
    // The slots only let the pass's BATTLE NUMBER through the other side's checks. A side without a
    // living fighter never reaches a turn start, so the draws end.
    do {
        st.atk_slot = random.below(3) + 1;
    } while (!st.units[st.atk_slot].alive());
    do {
        st.tgt_slot = random.below(3) + 4;
    } while (!st.units[st.tgt_slot].alive());
    st.duel_phase = phase_own_action;
    screen.battle_num_l.visible = false;
    screen.battle_num_l2.visible = false;
    screen.battle_num_l.text.clear();
    screen.bn_copy_b.visible = false;
    screen.bn_paste_b.visible = false;
    screen.waza_box.visible = true;
    screen.waza_box2.visible = true;
    show_battle_number();
}

void Tform2::show_battle_number() {
    screen.pass_b.visible = false;
    screen.pass_l.visible = false;
    screen.battle_num_l.visible = true;
    screen.battle_num_l2.visible = true;
    screen.waza_box2.visible = false;
    st.bn_rand = random.below(10);
    write_battle_number(screen.battle_num_l.text, st.turn_no, st.atk_slot, st.tgt_slot, st.waza_no,
                        st.bn_rand, st.waza_sub);
    // Written over the last one's storage, as the number itself is.
    write_coded_battle_number(sent_line, field_code, screen.battle_num_l.text);
    note_text(true, sent_line);
    sent_number_open = true;
    screen.battle_num_l.read_only = true;
    screen.bn_copy_b.visible = true;
    screen.bn_paste_b.visible = false;
    screen.bn_l.visible = true;
    screen.bn_l2.visible = true;
    screen.bn_l3.visible = false;
    screen.bn_l4.visible = false;
    presenter.message(msg::tell_battle_number, {});
    presenter.line(msg::copy_battle_number, {});
    presenter.wait();
    presenter.line(msg::then_battle_phase, {});
    screen.ba_b.visible = true;
    ready_to_send(sent_line, screen.bn_copied_l);
}

}  // namespace lumare
