#pragma once
// The duel screen ("LUMARE DUEL MODE") as a plain model: every control that the duel rules touch,
// under its own name. duel_window (ui/) builds one widget per control and copies these fields.
// Names: see docs/glossary.md

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/duel_state.h"  // technique_count
#include "screen/control_table.h"
#include "screen/controls.h"

namespace lumare {

// The largest number the number fields take (the opponent's warriors 0..199, the icons -1..199).
inline constexpr int32_t highest_enterable = 199;
// Rows of the record of the duel's texts shown at a time.
inline constexpr int log_rows = 14;

// One text of the duel as it went through the chat: the own texts as shown for sending, the
// opponent's as this program read them, each with the turn it belongs to (0 before the first turn).
struct duel_text {
    int32_t turn = 0;
    bool sent = true;
    std::string text;
    bool operator==(const duel_text&) const = default;
};

// Every control of the duel screen, in the order the screen stacks them: the row of each in
// `duel_controls` (duel/duel_controls.h) stands at its value. `window` is the window itself.
enum class duel_control : uint8_t {
    window,
    my_box,
    my_cg1,
    my_l1,
    my_cg2,
    my_l2,
    my_cg3,
    my_l3,
    side_l,
    icon_l1,
    icon_l2,
    squea_l,
    red_l,
    mark_l,
    enemy_box,
    e_cg1,
    e_l1,
    e_cg2,
    e_l2,
    e_cg3,
    e_l3,
    side_l2,
    icon_l3,
    icon_l4,
    squea_l2,
    red_l2,
    mark_l2,
    INPUT_box,
    hint_l,
    hint_l2,
    num_l22,
    num_l2,
    num_copy_b,
    num_copied_l,
    kensyou_ll,
    kensyou_l,
    id_copy_b,
    id_copied_l,
    kensyou_lll,
    aite_l,
    kensyou_l2,
    id_paste_b,
    kensyou_lll2,
    input_b,
    menu_b,
    number_box,
    num_title,
    num1,
    num_sep1,
    num2,
    num_sep2,
    num3,
    num_sep3,
    num4,
    num_sep4,
    num5,
    num_paste_b,
    Button1,
    waza_box,
    battle_num_l2,
    battle_num_l,
    bn_l,
    bn_l2,
    bn_l3,
    bn_l4,
    bn_copy_b,
    bn_paste_b,
    bn_copied_l,
    ba_b,
    bn_menu_b,
    waza_box2,
    m1,
    m2,
    m3,
    m4,
    m5,
    m6,
    m7,
    m8,
    m9,
    m10,
    m11,
    m12,
    m13,
    m14,
    m15,
    m16,
    m17,
    m18,
    m19,
    m20,
    m21,
    m22,
    m23,
    m24,
    m25,
    GroupBox1,
    turn_l,
    auto_c,
    settings_b,
    music_l2,
    music_l,
    Button3,
    log_b,
    moji_l,
    click_l,
    pass_l,
    pass_b,
    sent_bn_l2,
    sent_bn_l,
    sent_bn_copy_b,
    sent_bn_copied_l,
    code_l,
    fix_b,
    end_box,
    end_cg,
    end_l,
    end_l2,
    new_l,
    end_b,
    again_b,
    log_box,
    log_up_b,
    log_down_b,
    log_copied_l,
    log_turn_l1,
    log_text_l1,
    log_copy_b1,
    log_turn_l2,
    log_text_l2,
    log_copy_b2,
    log_turn_l3,
    log_text_l3,
    log_copy_b3,
    log_turn_l4,
    log_text_l4,
    log_copy_b4,
    log_turn_l5,
    log_text_l5,
    log_copy_b5,
    log_turn_l6,
    log_text_l6,
    log_copy_b6,
    log_turn_l7,
    log_text_l7,
    log_copy_b7,
    log_turn_l8,
    log_text_l8,
    log_copy_b8,
    log_turn_l9,
    log_text_l9,
    log_copy_b9,
    log_turn_l10,
    log_text_l10,
    log_copy_b10,
    log_turn_l11,
    log_text_l11,
    log_copy_b11,
    log_turn_l12,
    log_text_l12,
    log_copy_b12,
    log_turn_l13,
    log_text_l13,
    log_copy_b13,
    log_turn_l14,
    log_text_l14,
    log_copy_b14,
};
inline constexpr std::size_t duel_control_count = index_of(duel_control::log_copy_b14) + 1;

// The technique buttons m1..m<technique_count> follow one another, and the OPTION box follows them:
// a button added to technique_count needs its value here and its row in duel_controls.
static_assert(index_of(duel_control::GroupBox1) - index_of(duel_control::m1) == technique_count,
              "every technique button has its control after m1, before GroupBox1");
// The control of technique button m[button], 1..technique_count.
constexpr duel_control technique_control(int button) {
    return static_cast<duel_control>(index_of(duel_control::m1) + static_cast<std::size_t>(button) - 1);
}
// The control of a row (0..log_rows - 1) of the record of the texts: its turn, text or copy button.
static_assert(index_of(duel_control::log_copy_b14) - index_of(duel_control::log_copy_b1) ==
                  3 * (log_rows - 1),
              "every row of the record has its turn, text and copy button");
constexpr duel_control log_row_control(duel_control first_row, int row) {
    return static_cast<duel_control>(index_of(first_row) + 3 * static_cast<std::size_t>(row));
}

// Top of each fighter row (1..3; 0 unused) in the YOU and ENEMY boxes.
inline constexpr std::array<int, 4> fighter_row_top{0, 20, 88, 156};

struct duel_screen {
    control window;  // caption "LUMARE DUEL MODE", 515 × 431; visible = the duel screen is shown

    // Boxes (positions relative to the client area).
    control my_box, enemy_box, INPUT_box, number_box, waza_box, waza_box2, end_box, GroupBox1;

    // Message area and the click prompt "▽".
    control moji_l, click_l;

    // Fighters: pictures and panels by row, index 1..3 (0 unused); slots 1..3 are my_*, 4..6 e_*.
    std::array<control, 4> my_cg, e_cg, my_l, e_l;
    control mark_l, mark_l2, squea_l, squea_l2, red_l, red_l2, side_l, side_l2;
    control icon_l1, icon_l2, icon_l3, icon_l4;

    // INPUT box: warrior numbers and IDs.
    control hint_l, hint_l2, num_l2, num_l22, Button1;
    std::array<control, 6> num;      // num[1]..num[5]: the opponent's five numbers
    control num_title;               // "相手の戦士Ｎｏ．" above the number fields
    std::array<control, 5> num_sep;  // num_sep[1]..num_sep[4]: the "／" between the fields
    control kensyou_l, kensyou_l2, kensyou_lll, kensyou_lll2, kensyou_ll, aite_l, input_b;
    // Copy buttons beside the texts to send, paste buttons beside the entries, and the short notes
    // that say a text was copied.
    control num_copy_b, num_copied_l, num_paste_b, id_copy_b, id_copied_l, id_paste_b;
    // Back to the menu from a duel that the IDs stopped; shown only then.
    control menu_b;

    // BATTLE box.
    std::array<control, technique_count + 1> m;  // technique buttons m[1]..m[25]
    control battle_num_l, battle_num_l2, bn_l, bn_l2, bn_l3, bn_l4, ba_b, pass_b, pass_l;
    control bn_copy_b, bn_paste_b, bn_copied_l;
    // The own last BATTLE NUMBER, kept on screen with its copy button until the opponent's next
    // number is taken (or the set ID closes the duel): below the BATTLE box during the opponent's
    // turn, in the INPUT box while the set IDs are exchanged. They lie on the window itself.
    control sent_bn_l2, sent_bn_l, sent_bn_copy_b, sent_bn_copied_l;
    // Back to the menu from a duel whose BATTLE NUMBER was refused; shown only then.
    control bn_menu_b;
    // Below the message area: the field code of this turn, and the way to correct the last
    // opponent's number entered.
    control code_l, fix_b;

    // ENDING box.
    control end_cg, end_l, end_l2, new_l, end_b;
    // Beside OK of the reward: back to the invitation of the same role for the next duel.
    control again_b;

    // OPTION box; auto_c is the オート switch.
    control turn_l, auto_c, music_l2, music_l, Button3;
    // Opens the settings dialog; the window alone handles it, the rules never look at it.
    control settings_b;
    // Opens and closes the record of the duel's texts.
    control log_b;

    // The record of the duel's texts: every text sent and read in this duel, in order, a row each
    // with its turn and a copy button; the newest rows show, the arrows page back and forth.
    std::vector<duel_text> texts;
    control log_box, log_up_b, log_down_b, log_copied_l;
    std::array<control, log_rows> log_turn_l, log_text_l, log_copy_b;
    int log_first = 0;  // the entry of texts shown in the first row

    control& cg(int slot) { return slot <= 3 ? my_cg[slot] : e_cg[slot - 3]; }
    control& panel(int slot) { return slot <= 3 ? my_l[slot] : e_l[slot - 3]; }

    // Every control with its name and its parent box ("" for the window itself), in the order of
    // duel_controls, for the checks that walk every control. A box is visited before its children,
    // and later controls lie above earlier ones; `window` itself is not visited.
    void for_each_control(
        const std::function<void(std::string_view name, std::string_view parent, control& c)>& visit);
};

}  // namespace lumare
