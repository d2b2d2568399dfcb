// The field code and the way back from a mistyped BATTLE NUMBER. Both programs show the code of the
// field as each turn begins; the own BATTLE NUMBER goes to the chat with it, so the first line sent
// after a slip tells the other program that the fields parted. The side that entered the wrong
// number then returns to the duel as it stood before it and enters the right one: nothing of the
// field and no draw of the generator survives from the wrong number.

#include <string>

#include "data/number_text.h"
#include "data/save.h"
#include "duel/field_code.h"
#include "duel/tform2.h"
#include "text/catalogue.h"

namespace lumare {

void Tform2::show_field_code() {
    write_field_code(field_code, st, data.save_data.duel_role == proposer_code);
    // Every turn start of every duel shows it: once the label is written, only its letters change.
    const std::string_view pattern = message_pattern(msg::field_code_label);
    const std::size_t at = pattern.find("{0}");
    std::string& label = screen.code_l.text;
    if (at == std::string_view::npos || label.size() != pattern.size() - 3 + field_code.size() ||
        !label.starts_with(pattern.substr(0, at))) {
        compose_message(label, msg::field_code_label, {field_code});
    } else {
        label.replace(at, field_code.size(), field_code);
    }
    screen.code_l.visible = true;
}

void Tform2::remember_entry_point() {
    // Assigned member by member into the kept storage: a duel takes one of these per opponent's
    // action.
    entry_point& e = before_entry;
    e.st = st;
    e.random = random.where();
    e.texts = screen.texts.size();
    e.sent_number_open = sent_number_open;
    e.sent_bn_text = screen.sent_bn_l.text;
    e.sent_line = sent_line;
    e.agreed_turn = agreed_turn;
    e.entry = screen.battle_num_l.text;
    can_correct = true;
}

void Tform2::show_entry_controls() {
    duel_screen& s = screen;
    s.battle_num_l.read_only = false;
    // The field the opponent's number is typed into must be on screen, also when the duel opens with
    // the opponent's turn (the field starts hidden, and only the own turn's number would show it).
    s.battle_num_l.visible = true;
    s.battle_num_l2.visible = true;
    s.bn_copy_b.visible = false;
    s.bn_paste_b.visible = true;
    s.side_l2.visible = true;
    s.side_l.visible = false;
    s.pass_b.visible = false;
    s.pass_l.visible = false;
    s.bn_l3.visible = true;
    s.bn_l4.visible = true;
    s.bn_l.visible = false;
    s.bn_l2.visible = false;
}

void Tform2::fix_bClick() {
    duel_screen& s = screen;
    if (closed || busy > 0 || !can_correct || !s.fix_b.visible || !duel_under_way()) {
        return;
    }
    const entry_point& e = before_entry;
    bool yes = false;
    {
        // The dialog runs its own event loop: nothing else may start meanwhile.
        ++busy;
        yes = platform.confirm(message_text(msg::correct_title),
                               message_text(msg::correct_question, {e.st.turn_no, e.entry}));
        --busy;
    }
    if (!yes || closed || busy > 0) {
        return;
    }
    platform.play_sound(0, "key.wav");
    // The music switch is the player's own, not the duel's.
    const int32_t bgm_no = st.bgm_no;
    const uint8_t bgm_on = st.bgm_on;
    st = e.st;
    st.bgm_no = bgm_no;
    st.bgm_on = bgm_on;
    random.go_to(e.random);
    agreed_turn = e.agreed_turn;
    // The record loses the wrong number and what followed it: none of it may be sent again.
    s.texts.resize(e.texts);
    s.log_first = static_cast<int>(s.texts.size());
    show_log();
    hide_sent_number();
    if (e.sent_number_open) {
        sent_number_open = true;
        sent_line = e.sent_line;
        s.sent_bn_l.text = e.sent_bn_text;
        show_sent_number(s.waza_box, 8, 206, false);
    }
    for (int slot = 1; slot <= 6; ++slot) {
        if (st.units[slot].alive()) {
            show_card(s.cg(slot).picture, st.units[slot].card_no);
        } else {
            show_dead(s.cg(slot).picture);
        }
    }
    for (control* c : {&s.mark_l, &s.mark_l2, &s.squea_l, &s.squea_l2, &s.red_l, &s.red_l2, &s.waza_box2,
                       &s.bn_menu_b, &s.fix_b}) {
        c->visible = false;
    }
    show_field_code();
    show_entry_controls();
    s.battle_num_l.text = e.entry;
    s.waza_box.visible = true;
    s.ba_b.visible = true;
    presenter.message(msg::correct_entry, {st.turn_no});
}

}  // namespace lumare
