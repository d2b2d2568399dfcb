#include "duel/duel_screen.h"

#include <string>

namespace lumare {

void duel_screen::for_each_control(
    const std::function<void(std::string_view name, std::string_view parent, control& c)>& visit) {
    auto numbered = [&](std::string_view stem, int i, std::string_view parent, control& c) {
        const std::string name = std::string(stem) + std::to_string(i);
        visit(name, parent, c);
    };

    // YOU and ENEMY: rows of pictures and panels, then the marks, frames and flash squares above them.
    visit("my_box", "", my_box);
    for (int r = 1; r <= 3; ++r) {
        numbered("my_cg", r, "my_box", my_cg[r]);
        numbered("my_l", r, "my_box", my_l[r]);
    }
    visit("side_l", "my_box", side_l);
    visit("icon_l1", "my_box", icon_l1);
    visit("icon_l2", "my_box", icon_l2);
    visit("squea_l", "my_box", squea_l);
    visit("red_l", "my_box", red_l);
    visit("mark_l", "my_box", mark_l);

    visit("enemy_box", "", enemy_box);
    for (int r = 1; r <= 3; ++r) {
        numbered("e_cg", r, "enemy_box", e_cg[r]);
        numbered("e_l", r, "enemy_box", e_l[r]);
    }
    visit("side_l2", "enemy_box", side_l2);
    visit("icon_l3", "enemy_box", icon_l3);
    visit("icon_l4", "enemy_box", icon_l4);
    visit("squea_l2", "enemy_box", squea_l2);
    visit("red_l2", "enemy_box", red_l2);
    visit("mark_l2", "enemy_box", mark_l2);

    visit("INPUT_box", "", INPUT_box);
    visit("hint_l", "INPUT_box", hint_l);
    visit("hint_l2", "INPUT_box", hint_l2);
    visit("num_l22", "INPUT_box", num_l22);
    visit("num_l2", "INPUT_box", num_l2);
    visit("num_copy_b", "INPUT_box", num_copy_b);
    visit("num_copied_l", "INPUT_box", num_copied_l);
    visit("kensyou_ll", "INPUT_box", kensyou_ll);
    visit("kensyou_l", "INPUT_box", kensyou_l);
    visit("id_copy_b", "INPUT_box", id_copy_b);
    visit("id_copied_l", "INPUT_box", id_copied_l);
    visit("kensyou_lll", "INPUT_box", kensyou_lll);
    visit("aite_l", "INPUT_box", aite_l);
    visit("kensyou_l2", "INPUT_box", kensyou_l2);
    visit("id_paste_b", "INPUT_box", id_paste_b);
    visit("kensyou_lll2", "INPUT_box", kensyou_lll2);
    visit("input_b", "INPUT_box", input_b);
    visit("menu_b", "INPUT_box", menu_b);
    visit("number_box", "INPUT_box", number_box);
    visit("num_title", "number_box", num_title);
    for (int i = 1; i <= 5; ++i) {
        numbered("num", i, "number_box", num[i]);
        if (i <= 4) {
            numbered("num_sep", i, "number_box", num_sep[i]);
        }
    }
    visit("num_paste_b", "number_box", num_paste_b);
    visit("Button1", "number_box", Button1);

    visit("waza_box", "", waza_box);
    visit("battle_num_l2", "waza_box", battle_num_l2);
    visit("battle_num_l", "waza_box", battle_num_l);
    visit("bn_l", "waza_box", bn_l);
    visit("bn_l2", "waza_box", bn_l2);
    visit("bn_l3", "waza_box", bn_l3);
    visit("bn_l4", "waza_box", bn_l4);
    visit("bn_copy_b", "waza_box", bn_copy_b);
    visit("bn_paste_b", "waza_box", bn_paste_b);
    visit("bn_copied_l", "waza_box", bn_copied_l);
    visit("ba_b", "waza_box", ba_b);
    visit("bn_menu_b", "waza_box", bn_menu_b);
    visit("waza_box2", "waza_box", waza_box2);
    for (int i = 1; i <= technique_count; ++i) {
        numbered("m", i, "waza_box2", m[i]);
    }

    visit("GroupBox1", "", GroupBox1);
    visit("turn_l", "GroupBox1", turn_l);
    visit("auto_c", "GroupBox1", auto_c);
    visit("settings_b", "GroupBox1", settings_b);
    visit("music_l2", "GroupBox1", music_l2);
    visit("music_l", "GroupBox1", music_l);
    visit("Button3", "GroupBox1", Button3);
    visit("log_b", "GroupBox1", log_b);

    visit("moji_l", "", moji_l);
    visit("click_l", "", click_l);
    visit("pass_l", "", pass_l);
    visit("pass_b", "", pass_b);
    visit("sent_bn_l2", "", sent_bn_l2);
    visit("sent_bn_l", "", sent_bn_l);
    visit("sent_bn_copy_b", "", sent_bn_copy_b);
    visit("sent_bn_copied_l", "", sent_bn_copied_l);
    visit("code_l", "", code_l);
    visit("fix_b", "", fix_b);

    // The ENDING box lies over the fighters and the INPUT box.
    visit("end_box", "", end_box);
    visit("end_cg", "end_box", end_cg);
    visit("end_l", "end_box", end_l);
    visit("end_l2", "end_box", end_l2);
    visit("new_l", "end_box", new_l);
    visit("end_b", "end_box", end_b);
    visit("again_b", "end_box", again_b);

    // The record of the texts lies over the boxes at the top, the ENDING box too.
    visit("log_box", "", log_box);
    visit("log_up_b", "log_box", log_up_b);
    visit("log_down_b", "log_box", log_down_b);
    visit("log_copied_l", "log_box", log_copied_l);
    for (int r = 0; r < log_rows; ++r) {
        numbered("log_turn_l", r + 1, "log_box", log_turn_l[r]);
        numbered("log_text_l", r + 1, "log_box", log_text_l[r]);
        numbered("log_copy_b", r + 1, "log_box", log_copy_b[r]);
    }
}

}  // namespace lumare
