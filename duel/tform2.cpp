// The duel screen as it comes out of the form: every control at its designed place, with its caption
// and its initial visibility. FormCreate then moves the boxes to where the duel shows them.

#include "duel/tform2.h"

#include <string>

#include "rules/battle.h"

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

int technique_row(int button) {
    return button >= 1 && button <= technique_count ? technique_places[button].row : 0;
}

Tform2::Tform2(game_data& data_, rng& random_, host& platform_, main_window_link link_)
    : data(data_),
      random(random_),
      platform(platform_),
      link(std::move(link_)),
      rules{st, random, data, &presenter} {
    duel_screen& s = screen;

    // The designed form is larger than the window the duel shows; FormCreate moves the boxes.
    place(s.window, control_kind::window, 0, 0, 760, 470, "LUMARE DUEL MODE", false);

    place(s.my_box, control_kind::box, 0, 0, 165, 281, "YOU");
    place(s.enemy_box, control_kind::box, 176, 0, 165, 281, "ENEMY", false);
    place(s.INPUT_box, control_kind::box, 352, 0, 333, 281, "INPUT", false);
    place(s.waza_box, control_kind::box, 520, 180, 165, 281, "BATTLE", false);
    place(s.end_box, control_kind::box, 104, 150, 313, 189, "ENDING", false);
    place(s.GroupBox1, control_kind::box, 340, 300, 165, 113, "OPTION");

    // Fighter rows of the YOU and ENEMY boxes.
    for (int r = 1; r <= 3; ++r) {
        place(s.my_cg[r], control_kind::picture, 8, fighter_row_top[r], 64, 64);
        place(s.e_cg[r], control_kind::picture, 8, fighter_row_top[r], 64, 64);
        place(s.my_l[r], control_kind::label, 76, fighter_row_top[r], 81, 65);
        place(s.e_l[r], control_kind::label, 76, fighter_row_top[r], 81, 65);
    }
    for (control* mark : {&s.mark_l, &s.mark_l2}) {
        place(*mark, control_kind::label, 32, 24, 17, 17, "▼", false);
        mark->font_size = 12;  // 16 pixels
        mark->ink = 0xFFFFFF;
        mark->upright = true;
        mark->wraps = false;
        mark->click_through = true;  // a click on the arrow chooses the fighter beneath it
    }
    for (control* frame : {&s.squea_l, &s.squea_l2}) {
        place(*frame, control_kind::frame, 8, 20, 65, 65, {}, false);
        frame->color = 0xFF0080;
        frame->click_through = true;
    }
    for (control* square : {&s.red_l, &s.red_l2}) {
        place(*square, control_kind::square, 8, 20, 65, 65, {}, false);
        square->color = static_cast<uint32_t>(flash_colour::red);
        square->click_through = true;
    }
    place(s.side_l, control_kind::label, 8, 224, 149, 14, "★THIS SIDE TURN", false);
    place(s.side_l2, control_kind::label, 8, 224, 149, 14, "★THIS SIDE TURN", false);
    place(s.icon_l1, control_kind::label, 8, 240, 149, 13, {}, false);
    place(s.icon_l2, control_kind::label, 8, 256, 149, 13, {}, false);
    place(s.icon_l3, control_kind::label, 8, 240, 149, 13, {}, false);
    place(s.icon_l4, control_kind::label, 8, 256, 149, 13, {}, false);
    for (int r = 1; r <= 3; ++r) {
        // Five lines in 65 pixels: a smaller face, and a long name is cut rather than wrapped.
        for (control* panel : {&s.my_l[r], &s.e_l[r]}) {
            panel->font_pixels = 11;
            panel->wraps = false;
            panel->color = 0xE4E4E4;
        }
    }
    for (control* icon : {&s.icon_l1, &s.icon_l2, &s.icon_l3, &s.icon_l4}) {
        icon->color = 0xE8E8E8;
        icon->ink = 0xAD52AB;
    }

    // Message area and the click prompt.
    place(s.moji_l, control_kind::label, 8, 292, 325, 105);
    place(s.click_l, control_kind::label, 8, 383, 19, 17, "▽", false);
    s.click_l.font_size = 13;  // 17 pixels, the size of the pulse's smallest state
    s.click_l.ink = 0xC0C0C0;
    s.click_l.upright = true;
    s.click_l.wraps = false;

    // INPUT box: the own warrior number, the opponent's five numbers, the IDs.
    place(s.hint_l, control_kind::label, 8, 17, 317, 40);  // below the INPUT caption
    // Small enough that the longest hint fits its three lines above "あなたの戦士No.".
    s.hint_l.font_pixels = 11;
    place(s.hint_l2, control_kind::label, 150, 42, 20, 16, "↓", false);
    place(s.num_l22, control_kind::label, 8, 58, 150, 14, "あなたの戦士No.", false);
    place(s.num_l2, control_kind::edit, 8, 74, 257, 22, {}, false);
    s.num_l2.read_only = true;
    s.num_l2.accessible_name = "あなたの戦士No.";
    place(s.num_copy_b, control_kind::button, 269, 74, 56, 22, std::string(copy_caption), false);
    place(s.num_copied_l, control_kind::label, 212, 58, 113, 14, std::string(copied_note), false);
    place(s.number_box, control_kind::box, 8, 104, 317, 133, "NUMBER");
    place(s.num_title, control_kind::label, 8, 18, 200, 14, "相手の戦士Ｎｏ．");
    for (int i = 1; i <= 5; ++i) {
        control& f = s.num[i];
        place(f, control_kind::number, 8 + (i - 1) * 62, 40, 50, 22, i <= 3 ? "0" : "-1");
        f.minimum = i <= 3 ? 0 : -1;
        f.maximum = highest_enterable;
        f.value = f.minimum;
        // Told apart for a screen reader, which would otherwise name all five after their box.
        f.accessible_name = "相手の戦士Ｎｏ．" + std::to_string(i) + "／5";
    }
    for (int i = 1; i <= 4; ++i) {
        place(s.num_sep[i], control_kind::label, 58 + (i - 1) * 62, 44, 12, 14, "／");
    }
    place(s.num_paste_b, control_kind::button, 8, 96, 80, 25, std::string(paste_caption));
    place(s.Button1, control_kind::button, 200, 96, 105, 25, "入力完了");

    place(s.kensyou_ll, control_kind::label, 8, 108, 88, 14, "検証ＩＤ", false);
    place(s.id_copied_l, control_kind::label, 100, 108, 108, 14, std::string(copied_note), false);
    place(s.kensyou_l, control_kind::edit, 8, 124, 142, 22, {}, false);
    s.kensyou_l.read_only = true;
    s.kensyou_l.accessible_name = "検証ＩＤ";
    place(s.id_copy_b, control_kind::button, 152, 124, 56, 22, std::string(copy_caption), false);
    place(s.kensyou_lll, control_kind::label, 212, 120, 113, 30, "←相手に教えて　　 あげて下さい", false);
    place(s.aite_l, control_kind::label, 8, 160, 150, 14, "相手ＩＤ", false);
    place(s.kensyou_l2, control_kind::edit, 8, 176, 132, 22, {}, false);
    s.kensyou_l2.accessible_name = "相手ＩＤ";
    place(s.id_paste_b, control_kind::button, 142, 176, 66, 22, std::string(paste_caption), false);
    place(s.kensyou_lll2, control_kind::label, 212, 172, 113, 30, "←相手のＩＤを入力     して下さい", false);
    place(s.input_b, control_kind::button, 240, 244, 85, 25, "OK", false);
    place(s.menu_b, control_kind::button, 8, 244, 140, 25, "メニューに戻る", false);

    // BATTLE box: the SELECT box with the technique buttons, the BATTLE NUMBER and its hints.
    // The box and its first row begin below the captions above them; rows are 15 pixels apart so
    // that the last row stays clear of the pass button below the box.
    place(s.waza_box2, control_kind::box, 4, 17, 157, 207, "SELECT");
    for (int i = 1; i <= technique_count; ++i) {
        const technique_place p = technique_places[i];
        const int top = 17 + (p.row - 1) * 15;
        if (p.row == 12) {
            place(s.m[i], control_kind::button, 4 + p.column * 50, top, 49, 15,
                  std::string(technique_buttons[i].caption), false);
        } else {
            place(s.m[i], control_kind::button, 4 + p.column * 75, top, 74, 15,
                  std::string(technique_buttons[i].caption), false);
        }
        s.m[i].font_size = 9;
    }
    place(s.battle_num_l2, control_kind::label, 8, 20, 149, 14, "BATTLE NUMBER", false);
    place(s.battle_num_l, control_kind::edit, 8, 36, 149, 22, {}, false);
    s.battle_num_l.accessible_name = "BATTLE NUMBER";
    place(s.bn_l, control_kind::label, 8, 63, 149, 41, "BATTLE NUMBERを相手に教えてあげてください", false);
    place(s.bn_l2, control_kind::label, 74, 104, 17, 16, "↑", false);
    place(s.bn_l3, control_kind::label, 8, 63, 149, 41,
          "相手から教えてもらい、５ケタの数字部分のみを入力してね", false);
    place(s.bn_l4, control_kind::label, 74, 104, 17, 16, "↑", false);
    // One of the two at a time: copy on the own turn, paste on the opponent's.
    place(s.bn_copy_b, control_kind::button, 8, 124, 66, 22, std::string(copy_caption), false);
    place(s.bn_paste_b, control_kind::button, 8, 124, 66, 22, std::string(paste_caption), false);
    place(s.bn_copied_l, control_kind::label, 76, 128, 81, 14, std::string(copied_note), false);
    place(s.ba_b, control_kind::button, 8, 168, 149, 33, "ＢＡＴＴＬＥ ＰＨＡＳＥ", false);
    place(s.bn_menu_b, control_kind::button, 8, 208, 149, 22, "メニューに戻る", false);
    place(s.pass_b, control_kind::button, 344, 256, 157, 25, std::string(pass_caption), false);
    place(s.pass_l, control_kind::label, 348, 226, 153, 28, "パスする場合はこのボタンを押してね", false);

    // ENDING box.
    place(s.end_cg, control_kind::picture, 16, 24, 64, 64);
    place(s.end_l, control_kind::label, 88, 24, 209, 50);
    place(s.new_l, control_kind::label, 88, 78, 209, 16, "NEW CARD!!!!!", false);
    place(s.end_l2, control_kind::label, 16, 100, 281, 40);
    place(s.end_b, control_kind::button, 200, 152, 97, 25, "OK");
    place(s.again_b, control_kind::button, 40, 152, 153, 25, "次のデュエルへ", false);

    // OPTION box.
    place(s.turn_l, control_kind::label, 8, 18, 92, 16, "＜ターン0＞");
    place(s.auto_c, control_kind::check, 100, 17, 60, 18, "オート");
    s.auto_c.takes_focus = false;
    place(s.settings_b, control_kind::button, 109, 62, 48, 22, "設定");
    // The title leaves room for the button of the record of the texts beside it: the longest title
    // in two lines of a smaller face, above the BGM button.
    place(s.music_l2, control_kind::label, 8, 36, 97, 26);
    s.music_l2.font_pixels = 11;
    place(s.music_l, control_kind::button, 8, 62, 97, 22, "ＢＧＭ　off");
    s.music_l.takes_focus = false;
    place(s.Button3, control_kind::button, 8, 86, 149, 22, "ＬＵＭＡＲＥチャットを開く");
    place(s.log_b, control_kind::button, 109, 37, 48, 22, "履歴");
    s.log_b.takes_focus = false;

    // Below the message area and the OPTION box.
    place(s.code_l, control_kind::label, 8, 406, 325, 16, {}, false);
    s.code_l.font_pixels = 11;
    s.code_l.wraps = false;
    place(s.fix_b, control_kind::button, 340, 402, 165, 24, "入力しなおす", false);

    // The own last BATTLE NUMBER, placed by show_sent_number where it shows.
    place(s.sent_bn_l2, control_kind::label, 0, 0, 149, 14, "あなたのBATTLE NUMBER", false);
    s.sent_bn_l2.font_pixels = 11;
    s.sent_bn_l2.wraps = false;
    place(s.sent_bn_l, control_kind::edit, 0, 0, 149, 22, {}, false);
    s.sent_bn_l.read_only = true;
    s.sent_bn_l.accessible_name = "あなたのBATTLE NUMBER";
    place(s.sent_bn_copy_b, control_kind::button, 0, 0, 66, 22, std::string(copy_caption), false);
    place(s.sent_bn_copied_l, control_kind::label, 0, 0, 81, 14, std::string(copied_note), false);

    // The record of the duel's texts, over the fighters', INPUT and BATTLE boxes when opened.
    place(s.log_box, control_kind::box, 0, 0, 505, 281, "やりとりの記録", false);
    place(s.log_copied_l, control_kind::label, 8, 20, 150, 14, std::string(copied_note), false);
    place(s.log_up_b, control_kind::button, 403, 18, 45, 18, "▲");
    place(s.log_down_b, control_kind::button, 452, 18, 45, 18, "▼");
    for (int r = 0; r < log_rows; ++r) {
        const int top = 38 + r * 17;
        place(s.log_turn_l[r], control_kind::label, 8, top + 1, 80, 14, {}, false);
        place(s.log_text_l[r], control_kind::label, 92, top + 1, 341, 14, {}, false);
        place(s.log_copy_b[r], control_kind::button, 441, top, 56, 16, std::string(copy_caption), false);
        for (control* c : {&s.log_turn_l[r], &s.log_text_l[r]}) {
            c->font_pixels = 11;
            c->wraps = false;
        }
        s.log_copy_b[r].font_size = 9;
        s.log_copy_b[r].accessible_name = "コピー " + std::to_string(r + 1);
    }
    s.log_up_b.font_size = 9;
    s.log_down_b.font_size = 9;

    // Only a click on the message area ends a wait for a click: anywhere else a button or a field
    // may appear with the next message, and a click meant for it must not go on past that message.
    s.moji_l.ends_wait = true;
    s.click_l.ends_wait = true;
    // The record of the texts is looked at beside the duel: a click on it ends no wait.
    s.log_copied_l.ink = copied_ink;
    s.log_copied_l.wraps = false;
    s.log_copied_l.font_pixels = 11;
    for (control* note : {&s.num_copied_l, &s.id_copied_l, &s.bn_copied_l, &s.sent_bn_copied_l}) {
        note->ink = copied_ink;
        note->wraps = false;
        note->font_pixels = 11;
    }
}

void Tform2::FormCreate() {
    st.click_state = click_code::none;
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
