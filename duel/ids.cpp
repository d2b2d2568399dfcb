// Verification IDs before the first turn and set IDs after the last: each program shows its own
// number and checks the opponent's against the number it expects, computed from its own copy of the
// duel with the opponent's role code in place of its own.

#include "duel/ids.h"

#include <optional>
#include <string>

#include "data/save.h"
#include "data/wrap.h"
#include "duel/tform2.h"
#include "rules/faults.h"
#include "text/catalogue.h"

namespace lumare {

int32_t other_role(int32_t role) {
    return role == proposer_code ? accepter_code : proposer_code;
}

int32_t verification_sum(const std::array<tchar, 7>& units) {
    int32_t sum = 0;
    for (int k = 1; k <= 6; ++k) {
        sum = wrap_add(sum, wrap_mul(units[k].hp, wrap_add(units[k].mp, id_addend)));
    }
    return sum;
}

int32_t verification_id(int32_t sum, int32_t role, int32_t icon1, int32_t icon2) {
    return wrap_mul(wrap_add(wrap_add(wrap_add(sum, role), icon1), icon2), role);
}

int32_t set_sum(const std::array<tchar, 7>& units) {
    int32_t sum = 0;
    for (int k = 1; k <= 6; ++k) {
        sum = wrap_add(sum, wrap_mul(wrap_add(units[k].hp, id_addend), wrap_add(units[k].mp, id_addend)));
    }
    return sum;
}

int32_t set_id(int32_t sum, int32_t role) {
    return wrap_mul(wrap_mul(wrap_add(sum, role), role), role);
}

void Tform2::show_verification_ids() {
    duel_screen& s = screen;
    compose_message(s.hint_l.text, msg::hint_send_id, {});
    presenter.message(msg::send_id, {});
    presenter.line(msg::copy_id, {});

    const int32_t role = data.save_data.duel_role;
    const int32_t opponent = other_role(role);
    const int32_t sum = verification_sum(st.units);
    const auto& icons = data.save_data.equipped_icon;
    write_verification_id(s.kensyou_l.text, verification_id(sum, role, icons[0], icons[1]));
    note_text(true, s.kensyou_l.text);
    ready_to_send(s.kensyou_l.text, s.id_copied_l);
    st.aite_id = verification_id(sum, opponent, number_of(st.enemy_icon1), number_of(st.enemy_icon2));
    presenter.wait();

    compose_message(s.hint_l.text, msg::hint_enter_id, {});
    presenter.line(msg::enter_id, {});
    s.input_b.visible = true;
    s.kensyou_l2.text.clear();
    s.aite_l.visible = true;
    s.kensyou_lll2.visible = true;
    s.kensyou_l2.visible = true;
    s.id_paste_b.visible = true;
}

void Tform2::set_id_exchange() {
    duel_screen& s = screen;
    // The duel is decided: nothing entered can be taken back now.
    s.fix_b.visible = false;
    can_correct = false;
    show_field_code();
    s.kensyou_l2.visible = false;
    s.id_paste_b.visible = false;
    s.input_b.visible = false;
    s.kensyou_l2.text.clear();
    s.kensyou_l.text.clear();
    s.enemy_box.visible = false;
    s.my_box.visible = false;
    // The BATTLE box would lie over the INPUT box; an own number not yet answered shows in it.
    s.waza_box.visible = false;
    s.INPUT_box.visible = true;
    if (sent_number_open) {
        s.sent_bn_l.text = s.battle_num_l.text;
        show_sent_number(s.INPUT_box, 8, 58, true);
    }

    compose_message(s.hint_l.text, msg::send_set_id, {});
    presenter.message(msg::send_set_id, {});
    presenter.line(msg::copy_id, {});

    const int32_t role = data.save_data.duel_role;
    const int32_t sum = set_sum(st.units);
    write_set_id(s.kensyou_l.text, set_id(sum, role));
    note_text(true, s.kensyou_l.text);
    ready_to_send(s.kensyou_l.text, s.id_copied_l);
    st.aite_id = set_id(sum, other_role(role));
#ifdef LUMARE_FAULTS
    fault_set_id(rules, set_id(sum, data.save_data.duel_role));
#endif
    presenter.wait();

    compose_message(s.hint_l.text, msg::hint_enter_set_id, {});
    presenter.line(msg::enter_set_id, {});
    s.input_b.visible = true;
    st.duel_phase = phase_set_id;
    s.aite_l.visible = true;
    s.kensyou_l2.visible = true;
    s.id_paste_b.visible = true;
}

bool Tform2::same_role_entry(const std::string& entry) const {
    // The opponent's own ID had the opponent chosen this program's role: the same six fighters and
    // the opponent's icons, with the own role code in place of the other.
    const int32_t sum = verification_sum(st.units);
    const int32_t same =
        verification_id(sum, data.save_data.duel_role, number_of(st.enemy_icon1), number_of(st.enemy_icon2));
    return same != st.aite_id && id_matches(entry, same, verification_prefix);
}

void Tform2::input_bClick() {
    duel_screen& s = screen;
    if (busy > 0 || !s.INPUT_box.visible || !s.input_b.visible) {
        return;
    }
    if (s.kensyou_l2.text.empty()) {
        platform.play_sound(0, "no.wav");
        // The box runs its own event loop: nothing else may start meanwhile.
        ++busy;
        platform.message_box(message_text(st.duel_phase == phase_set_id ? msg::set_id_empty : msg::id_empty));
        --busy;
        return;
    }
    platform.play_sound(0, "1.wav");

    const bool set_stage = st.duel_phase == phase_set_id;
    // A line pasted from the chat is read for its number first; any other entry as it stands. The
    // number alone or the whole shown text reads as itself either way, so it is compared first.
    const std::string_view prefix = set_stage ? set_id_prefix : verification_prefix;
    bool matched = id_matches(s.kensyou_l2.text, st.aite_id, prefix);
    std::optional<std::string> pasted;
    if (!matched) {
        pasted = read_pasted_id(s.kensyou_l2.text,
                                set_stage ? chat_text_kind::set_id : chat_text_kind::verification_id);
        matched = pasted && id_matches(*pasted, st.aite_id, prefix);
    }
    // What the entry says, for telling why it was refused: the number of a pasted line, or the
    // entry as it stands.
    const std::string& entry = pasted ? *pasted : s.kensyou_l2.text;

    bool yes = false;
    {
        // The dialog runs its own event loop: nothing else may start meanwhile. When the IDs
        // agree, the question decides nothing the player would answer otherwise.
        ++busy;
        const std::string title = message_text(msg::confirm_title), question = message_text(msg::id_told);
        yes = matched ? platform.passing_confirm(title, question) : platform.confirm(title, question);
        --busy;
    }
    if (!yes) {
        return;
    }
    platform.play_sound(0, "1.wav");

    if (matched) {
        s.menu_b.visible = false;
        note_text(false, set_stage ? format_set_id(st.aite_id) : format_verification_id(st.aite_id));
    }
    if (set_stage && matched) {
        hide_sent_number();
        s.INPUT_box.visible = false;
        presenter.message(msg::checking_ids, {});
        platform.play_sound(1, "j.wav");
        presenter.line(msg::ids_clear, {});
        presenter.wait();
        duel_reward();
    } else if (set_stage) {
        platform.play_sound(0, "no.wav");
        presenter.message(msg::id_wrong, {});
        presenter.line(msg::check_id_again, {});
        s.menu_b.visible = true;
    } else if (matched) {
        s.num_l2.visible = false;
        s.num_copy_b.visible = false;
        s.num_l22.visible = false;
        s.INPUT_box.visible = false;
        presenter.message(msg::checking_ids, {});
        platform.play_sound(1, "j.wav");
        presenter.line(msg::ids_clear, {});
        duel_start();
    } else {
        platform.play_sound(0, "no.wav");
        presenter.message(msg::id_wrong, {});
        if (same_role_entry(entry)) {
            // The entry is exactly what an opponent of this program's own role would send: the
            // warrior number is right, the roles are not, and retyping cannot cure it.
            presenter.line(
                data.save_data.duel_role == proposer_code ? msg::both_proposed : msg::both_accepted, {});
        } else {
            presenter.line(msg::check_warrior_again, {});
        }
        s.aite_l.visible = false;
        s.kensyou_lll2.visible = false;
        s.kensyou_l2.visible = false;
        s.id_paste_b.visible = false;
        s.input_b.visible = false;
        s.number_box.visible = true;
        s.menu_b.visible = true;
    }
}

}  // namespace lumare
