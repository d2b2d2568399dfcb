#pragma once
// The duel screen ("LUMARE DUEL MODE") as a plain model: every control that the duel rules touch,
// under its own name. duel_window (ui/) builds one widget per control and copies these fields.
// Names: see docs/glossary.md

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/duel_state.h"  // technique_count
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

    // Every control with its name and its parent box ("" for the window itself), for the windows
    // that draw the model and for the checks that walk every control. A box is visited before its
    // children, and later controls lie above earlier ones; `window` itself is not visited.
    void for_each_control(
        const std::function<void(std::string_view name, std::string_view parent, control& c)>& visit);
};

}  // namespace lumare
