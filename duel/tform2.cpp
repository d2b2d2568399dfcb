// The duel screen as it comes out of the form: every control at its designed place, with its caption
// and its initial visibility. FormCreate then moves the boxes to where the duel shows them.

#include "duel/tform2.h"

#include <string>

#include "battle/battle.h"

namespace lumare {
namespace {

// Row of each technique button in the SELECT box and its place within the row (0 left, 1 right,
// 2 third button of the last row).
struct technique_place {
    int row;
    int column;
};
constexpr technique_place technique_places[technique_count + 1] = {
    {0, 0},                                                                       // unused
    {1, 0},  {2, 0},  {3, 0},  {4, 0}, {5, 0},  {6, 0},  {7, 0}, {8, 0}, {9, 0},  // m1..m9
    {10, 0}, {11, 0}, {12, 0},                                                    // m10..m12
    {2, 1},  {1, 1},  {4, 1},  {3, 1}, {5, 1},  {6, 1},  {7, 1},                  // m13..m19
    {12, 1}, {9, 1},  {10, 1}, {8, 1}, {11, 1}, {12, 2},                          // m20..m25
};

}  // namespace

Tform2::Tform2(game_data& data_, rng& random_, host& platform_, main_window_link link_)
    : data(data_), random(random_), platform(platform_), link(std::move(link_)) {
    duel_screen& s = screen;

    // The designed form is larger than the window the duel shows; FormCreate moves the boxes.
    place(s.window, 0, 0, 760, 470, "LUMARE DUEL MODE", false);

    place(s.my_box, 0, 0, 165, 281, "YOU");
    place(s.enemy_box, 176, 0, 165, 281, "ENEMY", false);
    place(s.INPUT_box, 352, 0, 333, 281, "INPUT", false);
    place(s.waza_box, 520, 180, 165, 281, "BATTLE", false);
    place(s.end_box, 104, 150, 313, 189, "ENDING", false);
    place(s.GroupBox1, 340, 300, 165, 113, "OPTION");

    // Fighter rows of the YOU and ENEMY boxes.
    for (int r = 1; r <= 3; ++r) {
        place(s.my_cg[r], 8, fighter_row_top[r], 64, 64);
        place(s.e_cg[r], 8, fighter_row_top[r], 64, 64);
        place(s.my_l[r], 76, fighter_row_top[r], 81, 65);
        place(s.e_l[r], 76, fighter_row_top[r], 81, 65);
    }
    for (control* mark : {&s.mark_l, &s.mark_l2}) {
        place(*mark, 32, 24, 17, 17, "▼", false);
        mark->font_size = 12;  // 16 pixels
        mark->color = 0xFFFFFF;
    }
    for (control* frame : {&s.squea_l, &s.squea_l2}) {
        place(*frame, 8, 20, 65, 65, {}, false);
        frame->color = 0xFF0080;
    }
    for (control* square : {&s.red_l, &s.red_l2}) {
        place(*square, 8, 20, 65, 65, {}, false);
        square->color = static_cast<uint32_t>(flash_colour::red);
    }
    place(s.side_l, 8, 224, 149, 14, "★THIS SIDE TURN", false);
    place(s.side_l2, 8, 224, 149, 14, "★THIS SIDE TURN", false);
    place(s.icon_l1, 8, 240, 149, 13, {}, false);
    place(s.icon_l2, 8, 256, 149, 13, {}, false);
    place(s.icon_l3, 8, 240, 149, 13, {}, false);
    place(s.icon_l4, 8, 256, 149, 13, {}, false);

    // Message area and the click prompt.
    place(s.moji_l, 8, 292, 325, 105);
    place(s.click_l, 8, 383, 19, 17, "▽", false);
    s.click_l.font_size = 13;  // 17 pixels, the size of the pulse's smallest state
    s.click_l.color = 0xC0C0C0;

    // INPUT box: the own warrior number, the opponent's five numbers, the IDs.
    place(s.hint_l, 8, 16, 317, 40);
    place(s.hint_l2, 150, 42, 20, 16, "↓", false);
    place(s.num_l22, 8, 58, 150, 14, "あなたの戦士No.", false);
    place(s.num_l2, 8, 74, 317, 22, {}, false);
    s.num_l2.read_only = true;
    place(s.number_box, 8, 104, 317, 133, "NUMBER");
    place(s.num_title, 8, 18, 200, 14, "相手の戦士Ｎｏ．");
    for (int i = 1; i <= 5; ++i) {
        control& f = s.num[i];
        place(f, 8 + (i - 1) * 62, 40, 50, 22, i <= 3 ? "0" : "-1");
        f.minimum = i <= 3 ? 0 : -1;
        f.maximum = highest_enterable;
        f.value = f.minimum;
    }
    for (int i = 1; i <= 4; ++i) {
        place(s.num_sep[i], 58 + (i - 1) * 62, 44, 12, 14, "／");
    }
    place(s.Button1, 200, 96, 105, 25, "入力完了");

    place(s.kensyou_ll, 8, 108, 150, 14, "検証ＩＤ", false);
    place(s.kensyou_l, 8, 124, 200, 22, {}, false);
    s.kensyou_l.read_only = true;
    place(s.kensyou_lll, 212, 120, 113, 30, "←相手に教えて　　 あげて下さい", false);
    place(s.aite_l, 8, 160, 150, 14, "相手ＩＤ", false);
    place(s.kensyou_l2, 8, 176, 200, 22, {}, false);
    place(s.kensyou_lll2, 212, 172, 113, 30, "←相手のＩＤを入力     して下さい", false);
    place(s.input_b, 240, 244, 85, 25, "OK", false);

    // BATTLE box: the SELECT box with the technique buttons, the BATTLE NUMBER and its hints.
    // Rows are 16 pixels apart so that the last row stays clear of the pass button below the box.
    place(s.waza_box2, 4, 12, 157, 212, "SELECT");
    for (int i = 1; i <= technique_count; ++i) {
        const technique_place p = technique_places[i];
        const int top = 14 + (p.row - 1) * 16;
        if (p.row == 12) {
            place(s.m[i], 4 + p.column * 50, top, 49, 16, std::string(technique_buttons[i].caption), false);
        } else {
            place(s.m[i], 4 + p.column * 75, top, 74, 16, std::string(technique_buttons[i].caption), false);
        }
        s.m[i].font_size = 9;
    }
    place(s.battle_num_l2, 8, 20, 149, 14, "BATTLE NUMBER", false);
    place(s.battle_num_l, 8, 36, 149, 22, {}, false);
    place(s.bn_l, 8, 64, 149, 40, "BATTLE NUMBERを相手に教えてあげてください", false);
    place(s.bn_l2, 74, 104, 17, 16, "↑", false);
    place(s.bn_l3, 8, 64, 149, 40, "相手から教えてもらい、５ケタの数字部分のみを入力してね", false);
    place(s.bn_l4, 74, 104, 17, 16, "↑", false);
    place(s.ba_b, 8, 168, 149, 33, "ＢＡＴＴＬＥ ＰＨＡＳＥ", false);
    place(s.pass_b, 344, 256, 157, 25, std::string(pass_caption), false);
    place(s.pass_l, 348, 228, 153, 25, "パスする場合はこのボタンを押してね", false);

    // ENDING box.
    place(s.end_cg, 16, 24, 64, 64);
    place(s.end_l, 88, 24, 209, 50);
    place(s.new_l, 88, 78, 209, 16, "NEW CARD!!!!!", false);
    place(s.end_l2, 16, 100, 281, 40);
    place(s.end_b, 200, 152, 97, 25, "OK");

    // OPTION box.
    place(s.turn_l, 8, 18, 149, 16, "＜ターン0＞");
    place(s.music_l2, 8, 36, 149, 24);
    place(s.music_l, 8, 62, 149, 22, "ＢＧＭ　off");
    place(s.Button3, 8, 86, 149, 22, "ＬＵＭＡＲＥチャットを開く");
}

void Tform2::FormCreate() {
    st.click_state = 1;
    duel_screen& s = screen;
    s.my_box.geometry = rect{0, 0, 165, 281};
    s.enemy_box.geometry = rect{172, 0, 165, 281};
    s.INPUT_box.geometry = rect{172, 0, 333, 281};
    s.number_box.geometry = rect{8, 104, 317, 133};
    s.waza_box.geometry = rect{340, 0, 165, 281};
    s.end_box.geometry = rect{104, 96, 313, 189};
    s.GroupBox1.geometry = rect{340, 284, 165, 113};
    s.window.geometry = rect{0, 0, 515, 431};
}

}  // namespace lumare
