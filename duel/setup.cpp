// The first exchange of a duel: three own cards drawn from the deck, shown as the warrior number,
// and the opponent's five numbers typed into the number fields. The draw is one-sided; the other
// program learns it only through the warrior number.

#include <charconv>
#include <cstdint>
#include <iterator>
#include <string>

#include "duel/chat_texts.h"
#include "duel/tform2.h"
#include "rules/faults.h"
#include "text/catalogue.h"

namespace lumare {
namespace {

bool is_number_field(int field) {
    return field >= 1 && field <= 5;
}

// The text as a whole decimal number with an optional sign; false for anything else.
bool parse_number(const std::string& text, int64_t& out) {
    std::string_view t = text;
    if (!t.empty() && t.front() == '+') {
        t.remove_prefix(1);
        if (!t.empty() && t.front() == '-') {
            return false;
        }
    }
    if (t.empty() || t.size() > 12) {
        return false;
    }
    // At most 12 characters: the value always fits.
    const bool negative = t.front() == '-';
    if (negative) {
        t.remove_prefix(1);
    }
    if (t.empty()) {
        return false;
    }
    int64_t value = 0;
    for (char c : t) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    out = negative ? -value : value;
    return true;
}

// The field's text as std::to_string writes the value, over the text's own storage.
void set_field(control& f, int32_t value) {
    f.value = value;
    char digits[12];  // "-2147483648" is the longest
    const char* const end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    f.text.assign(digits, static_cast<size_t>(end - digits));
}

// Leaving a number field sets a number outside its bounds to the nearest one; a text that is no
// number stays for the player to correct and reads as the lower bound. The value the field then
// holds, as num_value would read it, from one reading of the text.
int32_t leave_number_field(control& f) {
    int64_t v = 0;
    if (!parse_number(f.text, v)) {
        return f.minimum;
    }
    if (v < f.minimum) {
        set_field(f, f.minimum);
        return f.minimum;
    }
    if (v > f.maximum) {
        set_field(f, f.maximum);
        return f.maximum;
    }
    return static_cast<int32_t>(v);  // within the bounds, which are 32-bit numbers
}

// The three own cards drawn and the two equipped icons.
warrior_numbers own_warrior_numbers(const Tform2& f) {
    const auto& icons = f.data.save_data.equipped_icon;
    const auto& units = f.st.units;
    return {units[1].card_no, units[2].card_no, units[3].card_no, icons[0], icons[1]};
}

}  // namespace

void Tform2::duel_setup() {
    duel_screen& s = screen;
    for (control* c : {&s.icon_l1, &s.icon_l2, &s.icon_l3, &s.icon_l4, &s.number_box, &s.kensyou_l,
                       &s.kensyou_l2, &s.kensyou_lll, &s.kensyou_lll2, &s.kensyou_ll, &s.aite_l, &s.num_l2,
                       &s.num_l22, &s.input_b, &s.num_copy_b, &s.id_copy_b, &s.id_paste_b}) {
        // input_b too: the OK button of the last duel's set ID must not wait in the new INPUT box.
        c->visible = false;
    }
    hide_copy_notes();
    s.menu_b.visible = false;
    s.bn_menu_b.visible = false;
    s.code_l.visible = false;
    s.fix_b.visible = false;
    can_correct = false;
    agreed_turn = 0;
    // What the disk holds as the duel begins (or, after a failed save, what a later save will write).
    saved_record = data.save_data;
    platform.repaint();

    for (int k = 1; k <= 3; ++k) {
        s.my_cg[k].picture.clear();
        tchar& u = st.units[k];
        u.card_no = 0;
        u.name.clear();
        u.dead = false;
        u.fused = false;
        u.hp = 0;
        u.mp = 0;
    }
    st.turn_no = 0;
    // A new duel begins a new record, with the phrase this side said to start it.
    s.texts.clear();
    s.log_first = 0;
    hide_sent_number();
    note_text(true, data.save_data.duel_role == accepter_code ? accept_phrase : propose_phrase);

    s.num_l2.text.clear();
    s.kensyou_l.text.clear();
    s.kensyou_l2.text.clear();
    s.my_box.visible = true;
    s.enemy_box.visible = false;

    presenter.message(msg::drawing, {});
    presenter.wait();

    draw_three();

    compose_message(s.hint_l.text, msg::hint_send_warrior, {});
    s.hint_l2.visible = true;
    platform.play_sound(1, "card.wav");

    for (int i = 1; i <= 5; ++i) {
        set_field(s.num[i], i <= 3 ? 0 : -1);
    }
    s.num_l2.visible = true;
    s.num_copy_b.visible = true;
    s.num_l22.visible = true;
    s.INPUT_box.visible = true;

    presenter.message(msg::send_warrior, {});
    presenter.line(msg::copy_warrior, {});
    write_warrior_number(s.num_l2.text, own_warrior_numbers(*this));
    note_text(true, s.num_l2.text);
    ready_to_send(s.num_l2.text, s.num_copied_l);
    presenter.wait();

    s.hint_l2.visible = false;
    compose_message(s.hint_l.text, msg::hint_enter_warrior, {});
    presenter.line(msg::enter_warrior, {});
    s.number_box.visible = true;
    s.INPUT_box.visible = true;
}

void Tform2::draw_three() {
    for (int k = 1; k <= 6; ++k) {
#ifdef LUMARE_FAULTS
        if (fault_leaves_status(rules, k)) {
            continue;
        }
#endif
        st.units[k].bad_st = ailment_none;
        st.units[k].good_st = blessing_none;
    }
    int a = 0, b = 0, c = 0;
    do {
        a = random.below(10);
        b = random.below(10);
        c = random.below(10);
    } while (a == b || b == c || a == c);

    auto& deck = data.save_data.deck;
    const int drawn[4] = {0, a, b, c};
    for (int k = 1; k <= 3; ++k) {
        // The cards leave the deck here; the end of the duel or its abort puts them back.
        place_card(st.units[k], *data.defs, deck[drawn[k]]);
        deck[drawn[k]] = -1;
    }
    for (int k = 1; k <= 3; ++k) {
        show_card(screen.my_cg[k].picture, st.units[k].card_no);
    }
}

std::string Tform2::warrior_number() const {
    return format_warrior_number(own_warrior_numbers(*this));
}

void Tform2::num_changed(int field) {
    if (!is_number_field(field)) {
        return;
    }
    control& f = screen.num[field];
    int64_t v = 0;
    if (parse_number(f.text, v) && v >= INT32_MIN && v <= INT32_MAX) {
        f.value = static_cast<int32_t>(v);
    } else if (!paste_warrior_number(std::string(f.text)) &&
               pasted_text_kind(f.text) != chat_text_kind::none) {
        // A whole warrior number pasted into one field fills all five; another text of the chat
        // leaves the field as it was and says what it was.
        const std::string pasted = f.text;
        set_field(f, f.value);
        refuse_warrior_paste(pasted);
        return;
    }
    platform.play_sound(0, "key.wav");
}

void Tform2::num_exit(int field) {
    if (is_number_field(field)) {
        leave_number_field(screen.num[field]);
    }
}

int32_t Tform2::num_value(int field) const {
    if (!is_number_field(field)) {
        return 0;
    }
    const control& f = screen.num[field];
    int64_t v = 0;
    if (!parse_number(f.text, v) || v < INT32_MIN || v > INT32_MAX) {
        return f.minimum;
    }
    return static_cast<int32_t>(v);
}

void Tform2::Button1Click() {
    duel_screen& s = screen;
    if (busy > 0 || !s.INPUT_box.visible || !s.number_box.visible || !s.Button1.visible) {
        return;
    }
    // Pressing the button takes the focus from the field being typed into; the fields are read as
    // they are left.
    int32_t entered[6] = {};
    for (int i = 1; i <= 5; ++i) {
        entered[i] = leave_number_field(s.num[i]);
    }
    platform.play_sound(0, "2.wav");
    s.kensyou_l.visible = true;
    s.id_copy_b.visible = true;
    s.kensyou_lll.visible = true;
    s.kensyou_ll.visible = true;
    s.number_box.visible = false;

    for (int k = 4; k <= 6; ++k) {
        place_card(st.units[k], *data.defs, entered[k - 3]);
    }
    st.enemy_icon1 = icon_of(entered[4]);
    st.enemy_icon2 = icon_of(entered[5]);
    note_text(false, format_warrior_number({entered[1], entered[2], entered[3], entered[4], entered[5]}));
    platform.play_sound(0, "1.wav");
    show_verification_ids();
}

}  // namespace lumare
