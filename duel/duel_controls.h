/*
 * Holds the layout of the duel screen as constant data, with no code that runs. Each row ties an
 * enumerator to a member of duel_screen, through field for a single control or item for one
 * element of an array, and names the box it lies in. Positions count from that box: num1 at 8, 40
 * in number_box, itself at 8, 104, stands at 16, 144 within INPUT_box. The item indexes follow the
 * model's arrays: fighters, numbers and techniques start at 1, the record's lines at 0, so
 * log_turn_l1 is element 0. A new control needs its enumerator, its member and a row at the
 * matching position.
 */
#pragma once
// The duel screen as it comes out of the form: one row per control (screen/control_table.h), at its
// designed place, with its caption, its first visibility, its flags and its look. Tform2's
// constructor lays the model out from it, duel_screen::for_each_control walks it, and duel_window
// keeps its handlers by its enum. FormCreate then moves the boxes to where the duel shows them.
// Names: see docs/glossary.md

#include <array>
#include <cstdint>

#include "duel/duel_screen.h"
#include "duel/tform2.h"   // flash_colour
#include "rules/battle.h"  // pass_caption
#include "screen/control_table.h"

namespace lumare {

using duel_row = control_row<duel_screen, duel_control>;

// Within the table the controls go by their names alone.
namespace duel_rows {
using enum duel_control;
// clang-format off
inline constexpr std::array<duel_row, duel_control_count> rows = {{
    // The designed form is larger than the window the duel shows; FormCreate moves the boxes.
    {window, "window", &field<&duel_screen::window>, window, control_kind::window, {0, 0, 760, 470}, "LUMARE DUEL MODE", flag::hidden},
    // YOU and ENEMY: rows of pictures and panels (five lines in 65 pixels: a smaller face, a long
    // name cut rather than wrapped), then the marks, frames and flash squares above them. A click on
    // the arrow chooses the fighter beneath it.
    {my_box, "my_box", &field<&duel_screen::my_box>, window, control_kind::box, {0, 0, 165, 281}, "YOU"},
    {my_cg1, "my_cg1", &item<&duel_screen::my_cg, 1>, my_box, control_kind::picture, {8, 20, 64, 64}},
    {my_l1, "my_l1", &item<&duel_screen::my_l, 1>, my_box, control_kind::label, {76, 20, 81, 65}, {}, flag::no_wrap, {0, 11, 0xE4E4E4, 0}},
    {my_cg2, "my_cg2", &item<&duel_screen::my_cg, 2>, my_box, control_kind::picture, {8, 88, 64, 64}},
    {my_l2, "my_l2", &item<&duel_screen::my_l, 2>, my_box, control_kind::label, {76, 88, 81, 65}, {}, flag::no_wrap, {0, 11, 0xE4E4E4, 0}},
    {my_cg3, "my_cg3", &item<&duel_screen::my_cg, 3>, my_box, control_kind::picture, {8, 156, 64, 64}},
    {my_l3, "my_l3", &item<&duel_screen::my_l, 3>, my_box, control_kind::label, {76, 156, 81, 65}, {}, flag::no_wrap, {0, 11, 0xE4E4E4, 0}},
    {side_l, "side_l", &field<&duel_screen::side_l>, my_box, control_kind::label, {8, 224, 149, 14}, "★THIS SIDE TURN", flag::hidden},
    {icon_l1, "icon_l1", &field<&duel_screen::icon_l1>, my_box, control_kind::label, {8, 240, 149, 13}, {}, flag::hidden, {0, 0, 0xE8E8E8, 0xAD52AB}},
    {icon_l2, "icon_l2", &field<&duel_screen::icon_l2>, my_box, control_kind::label, {8, 256, 149, 13}, {}, flag::hidden, {0, 0, 0xE8E8E8, 0xAD52AB}},
    {squea_l, "squea_l", &field<&duel_screen::squea_l>, my_box, control_kind::frame, {8, 20, 65, 65}, {}, flag::hidden | flag::click_through, {0, 0, 0xFF0080, 0}},
    {red_l, "red_l", &field<&duel_screen::red_l>, my_box, control_kind::square, {8, 20, 65, 65}, {}, flag::hidden | flag::click_through, {0, 0, static_cast<uint32_t>(flash_colour::red), 0}},
    {mark_l, "mark_l", &field<&duel_screen::mark_l>, my_box, control_kind::label, {32, 24, 17, 17}, "▼", flag::hidden | flag::click_through | flag::no_wrap | flag::upright, {12, 0, 0, 0xFFFFFF}},
    {enemy_box, "enemy_box", &field<&duel_screen::enemy_box>, window, control_kind::box, {176, 0, 165, 281}, "ENEMY", flag::hidden},
    {e_cg1, "e_cg1", &item<&duel_screen::e_cg, 1>, enemy_box, control_kind::picture, {8, 20, 64, 64}},
    {e_l1, "e_l1", &item<&duel_screen::e_l, 1>, enemy_box, control_kind::label, {76, 20, 81, 65}, {}, flag::no_wrap, {0, 11, 0xE4E4E4, 0}},
    {e_cg2, "e_cg2", &item<&duel_screen::e_cg, 2>, enemy_box, control_kind::picture, {8, 88, 64, 64}},
    {e_l2, "e_l2", &item<&duel_screen::e_l, 2>, enemy_box, control_kind::label, {76, 88, 81, 65}, {}, flag::no_wrap, {0, 11, 0xE4E4E4, 0}},
    {e_cg3, "e_cg3", &item<&duel_screen::e_cg, 3>, enemy_box, control_kind::picture, {8, 156, 64, 64}},
    {e_l3, "e_l3", &item<&duel_screen::e_l, 3>, enemy_box, control_kind::label, {76, 156, 81, 65}, {}, flag::no_wrap, {0, 11, 0xE4E4E4, 0}},
    {side_l2, "side_l2", &field<&duel_screen::side_l2>, enemy_box, control_kind::label, {8, 224, 149, 14}, "★THIS SIDE TURN", flag::hidden},
    {icon_l3, "icon_l3", &field<&duel_screen::icon_l3>, enemy_box, control_kind::label, {8, 240, 149, 13}, {}, flag::hidden, {0, 0, 0xE8E8E8, 0xAD52AB}},
    {icon_l4, "icon_l4", &field<&duel_screen::icon_l4>, enemy_box, control_kind::label, {8, 256, 149, 13}, {}, flag::hidden, {0, 0, 0xE8E8E8, 0xAD52AB}},
    {squea_l2, "squea_l2", &field<&duel_screen::squea_l2>, enemy_box, control_kind::frame, {8, 20, 65, 65}, {}, flag::hidden | flag::click_through, {0, 0, 0xFF0080, 0}},
    {red_l2, "red_l2", &field<&duel_screen::red_l2>, enemy_box, control_kind::square, {8, 20, 65, 65}, {}, flag::hidden | flag::click_through, {0, 0, static_cast<uint32_t>(flash_colour::red), 0}},
    {mark_l2, "mark_l2", &field<&duel_screen::mark_l2>, enemy_box, control_kind::label, {32, 24, 17, 17}, "▼", flag::hidden | flag::click_through | flag::no_wrap | flag::upright, {12, 0, 0, 0xFFFFFF}},
    // INPUT box: the own warrior number, the opponent's five numbers, the IDs. The hint lies below
    // the INPUT caption, small enough that the longest fits its three lines above "あなたの戦士No.";
    // the five number fields are told apart for a screen reader, which would otherwise name all
    // five after their box.
    {INPUT_box, "INPUT_box", &field<&duel_screen::INPUT_box>, window, control_kind::box, {352, 0, 333, 281}, "INPUT", flag::hidden},
    {hint_l, "hint_l", &field<&duel_screen::hint_l>, INPUT_box, control_kind::label, {8, 17, 317, 40}, {}, 0, {0, 11, 0, 0}},
    {hint_l2, "hint_l2", &field<&duel_screen::hint_l2>, INPUT_box, control_kind::label, {150, 42, 20, 16}, "↓", flag::hidden},
    {num_l22, "num_l22", &field<&duel_screen::num_l22>, INPUT_box, control_kind::label, {8, 58, 150, 14}, "あなたの戦士No.", flag::hidden},
    {num_l2, "num_l2", &field<&duel_screen::num_l2>, INPUT_box, control_kind::edit, {8, 74, 257, 22}, {}, flag::hidden | flag::read_only, {}, "あなたの戦士No."},
    {num_copy_b, "num_copy_b", &field<&duel_screen::num_copy_b>, INPUT_box, control_kind::button, {269, 74, 56, 22}, copy_caption, flag::hidden},
    {num_copied_l, "num_copied_l", &field<&duel_screen::num_copied_l>, INPUT_box, control_kind::label, {212, 58, 113, 14}, copied_note, flag::hidden | flag::no_wrap, {0, 11, 0, copied_ink}},
    {kensyou_ll, "kensyou_ll", &field<&duel_screen::kensyou_ll>, INPUT_box, control_kind::label, {8, 108, 88, 14}, "検証ＩＤ", flag::hidden},
    {kensyou_l, "kensyou_l", &field<&duel_screen::kensyou_l>, INPUT_box, control_kind::edit, {8, 124, 142, 22}, {}, flag::hidden | flag::read_only, {}, "検証ＩＤ"},
    {id_copy_b, "id_copy_b", &field<&duel_screen::id_copy_b>, INPUT_box, control_kind::button, {152, 124, 56, 22}, copy_caption, flag::hidden},
    {id_copied_l, "id_copied_l", &field<&duel_screen::id_copied_l>, INPUT_box, control_kind::label, {100, 108, 108, 14}, copied_note, flag::hidden | flag::no_wrap, {0, 11, 0, copied_ink}},
    {kensyou_lll, "kensyou_lll", &field<&duel_screen::kensyou_lll>, INPUT_box, control_kind::label, {212, 120, 113, 30}, "←相手に教えて　　 あげて下さい", flag::hidden},
    {aite_l, "aite_l", &field<&duel_screen::aite_l>, INPUT_box, control_kind::label, {8, 160, 150, 14}, "相手ＩＤ", flag::hidden},
    {kensyou_l2, "kensyou_l2", &field<&duel_screen::kensyou_l2>, INPUT_box, control_kind::edit, {8, 176, 132, 22}, {}, flag::hidden, {}, "相手ＩＤ"},
    {id_paste_b, "id_paste_b", &field<&duel_screen::id_paste_b>, INPUT_box, control_kind::button, {142, 176, 66, 22}, paste_caption, flag::hidden},
    {kensyou_lll2, "kensyou_lll2", &field<&duel_screen::kensyou_lll2>, INPUT_box, control_kind::label, {212, 172, 113, 30}, "←相手のＩＤを入力     して下さい", flag::hidden},
    {input_b, "input_b", &field<&duel_screen::input_b>, INPUT_box, control_kind::button, {240, 244, 85, 25}, "OK", flag::hidden},
    {menu_b, "menu_b", &field<&duel_screen::menu_b>, INPUT_box, control_kind::button, {8, 244, 140, 25}, "メニューに戻る", flag::hidden},
    {number_box, "number_box", &field<&duel_screen::number_box>, INPUT_box, control_kind::box, {8, 104, 317, 133}, "NUMBER"},
    {num_title, "num_title", &field<&duel_screen::num_title>, number_box, control_kind::label, {8, 18, 200, 14}, "相手の戦士Ｎｏ．"},
    {num1, "num1", &item<&duel_screen::num, 1>, number_box, control_kind::number, {8, 40, 50, 22}, "0", 0, {}, "相手の戦士Ｎｏ．1／5", 0, highest_enterable},
    {num_sep1, "num_sep1", &item<&duel_screen::num_sep, 1>, number_box, control_kind::label, {58, 44, 12, 14}, "／"},
    {num2, "num2", &item<&duel_screen::num, 2>, number_box, control_kind::number, {70, 40, 50, 22}, "0", 0, {}, "相手の戦士Ｎｏ．2／5", 0, highest_enterable},
    {num_sep2, "num_sep2", &item<&duel_screen::num_sep, 2>, number_box, control_kind::label, {120, 44, 12, 14}, "／"},
    {num3, "num3", &item<&duel_screen::num, 3>, number_box, control_kind::number, {132, 40, 50, 22}, "0", 0, {}, "相手の戦士Ｎｏ．3／5", 0, highest_enterable},
    {num_sep3, "num_sep3", &item<&duel_screen::num_sep, 3>, number_box, control_kind::label, {182, 44, 12, 14}, "／"},
    {num4, "num4", &item<&duel_screen::num, 4>, number_box, control_kind::number, {194, 40, 50, 22}, "-1", 0, {}, "相手の戦士Ｎｏ．4／5", -1, highest_enterable},
    {num_sep4, "num_sep4", &item<&duel_screen::num_sep, 4>, number_box, control_kind::label, {244, 44, 12, 14}, "／"},
    {num5, "num5", &item<&duel_screen::num, 5>, number_box, control_kind::number, {256, 40, 50, 22}, "-1", 0, {}, "相手の戦士Ｎｏ．5／5", -1, highest_enterable},
    {num_paste_b, "num_paste_b", &field<&duel_screen::num_paste_b>, number_box, control_kind::button, {8, 96, 80, 25}, paste_caption},
    {Button1, "Button1", &field<&duel_screen::Button1>, number_box, control_kind::button, {200, 96, 105, 25}, "入力完了"},
    // BATTLE box: the BATTLE NUMBER and its hints (copy on the own turn, paste on the opponent's:
    // one of the two at a time), then the SELECT box with the technique buttons. The SELECT box and
    // its first row begin below the captions above them; rows are 15 pixels apart (technique_row) so
    // that the last row stays clear of the pass button below the box. The buttons' captions come
    // from technique_buttons (Tform2's constructor).
    {waza_box, "waza_box", &field<&duel_screen::waza_box>, window, control_kind::box, {520, 180, 165, 281}, "BATTLE", flag::hidden},
    {battle_num_l2, "battle_num_l2", &field<&duel_screen::battle_num_l2>, waza_box, control_kind::label, {8, 20, 149, 14}, "BATTLE NUMBER", flag::hidden},
    {battle_num_l, "battle_num_l", &field<&duel_screen::battle_num_l>, waza_box, control_kind::edit, {8, 36, 149, 22}, {}, flag::hidden, {}, "BATTLE NUMBER"},
    {bn_l, "bn_l", &field<&duel_screen::bn_l>, waza_box, control_kind::label, {8, 63, 149, 41}, "BATTLE NUMBERを相手に教えてあげてください", flag::hidden},
    {bn_l2, "bn_l2", &field<&duel_screen::bn_l2>, waza_box, control_kind::label, {74, 104, 17, 16}, "↑", flag::hidden},
    {bn_l3, "bn_l3", &field<&duel_screen::bn_l3>, waza_box, control_kind::label, {8, 63, 149, 41}, "相手から教えてもらい、５ケタの数字部分のみを入力してね", flag::hidden},
    {bn_l4, "bn_l4", &field<&duel_screen::bn_l4>, waza_box, control_kind::label, {74, 104, 17, 16}, "↑", flag::hidden},
    {bn_copy_b, "bn_copy_b", &field<&duel_screen::bn_copy_b>, waza_box, control_kind::button, {8, 124, 66, 22}, copy_caption, flag::hidden},
    {bn_paste_b, "bn_paste_b", &field<&duel_screen::bn_paste_b>, waza_box, control_kind::button, {8, 124, 66, 22}, paste_caption, flag::hidden},
    {bn_copied_l, "bn_copied_l", &field<&duel_screen::bn_copied_l>, waza_box, control_kind::label, {76, 128, 81, 14}, copied_note, flag::hidden | flag::no_wrap, {0, 11, 0, copied_ink}},
    {ba_b, "ba_b", &field<&duel_screen::ba_b>, waza_box, control_kind::button, {8, 168, 149, 33}, "ＢＡＴＴＬＥ ＰＨＡＳＥ", flag::hidden},
    {bn_menu_b, "bn_menu_b", &field<&duel_screen::bn_menu_b>, waza_box, control_kind::button, {8, 208, 149, 22}, "メニューに戻る", flag::hidden},
    {waza_box2, "waza_box2", &field<&duel_screen::waza_box2>, waza_box, control_kind::box, {4, 17, 157, 207}, "SELECT"},
    {m1, "m1", &item<&duel_screen::m, 1>, waza_box2, control_kind::button, {4, 17, 74, 15}, {}, flag::hidden, {9, 0, 0, 0}},
    {m2, "m2", &item<&duel_screen::m, 2>, waza_box2, control_kind::button, {4, 32, 74, 15}, {}, flag::hidden, {9, 0, 0, 0}},
    {m3, "m3", &item<&duel_screen::m, 3>, waza_box2, control_kind::button, {4, 47, 74, 15}, {}, flag::hidden, {9, 0, 0, 0}},
    {m4, "m4", &item<&duel_screen::m, 4>, waza_box2, control_kind::button, {4, 62, 74, 15}, {}, flag::hidden, {9, 0, 0, 0}},
    {m5, "m5", &item<&duel_screen::m, 5>, waza_box2, control_kind::button, {4, 77, 74, 15}, {}, flag::hidden, {9, 0, 0, 0}},
    {m6, "m6", &item<&duel_screen::m, 6>, waza_box2, control_kind::button, {4, 92, 74, 15}, {}, flag::hidden, {9, 0, 0, 0}},
    {m7, "m7", &item<&duel_screen::m, 7>, waza_box2, control_kind::button, {4, 107, 74, 15}, {}, flag::hidden, {9, 0, 0, 0}},
    {m8, "m8", &item<&duel_screen::m, 8>, waza_box2, control_kind::button, {4, 122, 74, 15}, {}, flag::hidden, {9, 0, 0, 0}},
    {m9, "m9", &item<&duel_screen::m, 9>, waza_box2, control_kind::button, {4, 137, 74, 15}, {}, flag::hidden, {9, 0, 0, 0}},
    {m10, "m10", &item<&duel_screen::m, 10>, waza_box2, control_kind::button, {4, 152, 74, 15}, {}, flag::hidden, {9, 0, 0, 0}},
    {m11, "m11", &item<&duel_screen::m, 11>, waza_box2, control_kind::button, {4, 167, 74, 15}, {}, flag::hidden, {9, 0, 0, 0}},
    {m12, "m12", &item<&duel_screen::m, 12>, waza_box2, control_kind::button, {4, 182, 49, 15}, {}, flag::hidden, {9, 0, 0, 0}},
    {m13, "m13", &item<&duel_screen::m, 13>, waza_box2, control_kind::button, {79, 32, 74, 15}, {}, flag::hidden, {9, 0, 0, 0}},
    {m14, "m14", &item<&duel_screen::m, 14>, waza_box2, control_kind::button, {79, 17, 74, 15}, {}, flag::hidden, {9, 0, 0, 0}},
    {m15, "m15", &item<&duel_screen::m, 15>, waza_box2, control_kind::button, {79, 62, 74, 15}, {}, flag::hidden, {9, 0, 0, 0}},
    {m16, "m16", &item<&duel_screen::m, 16>, waza_box2, control_kind::button, {79, 47, 74, 15}, {}, flag::hidden, {9, 0, 0, 0}},
    {m17, "m17", &item<&duel_screen::m, 17>, waza_box2, control_kind::button, {79, 77, 74, 15}, {}, flag::hidden, {9, 0, 0, 0}},
    {m18, "m18", &item<&duel_screen::m, 18>, waza_box2, control_kind::button, {79, 92, 74, 15}, {}, flag::hidden, {9, 0, 0, 0}},
    {m19, "m19", &item<&duel_screen::m, 19>, waza_box2, control_kind::button, {79, 107, 74, 15}, {}, flag::hidden, {9, 0, 0, 0}},
    {m20, "m20", &item<&duel_screen::m, 20>, waza_box2, control_kind::button, {54, 182, 49, 15}, {}, flag::hidden, {9, 0, 0, 0}},
    {m21, "m21", &item<&duel_screen::m, 21>, waza_box2, control_kind::button, {79, 137, 74, 15}, {}, flag::hidden, {9, 0, 0, 0}},
    {m22, "m22", &item<&duel_screen::m, 22>, waza_box2, control_kind::button, {79, 152, 74, 15}, {}, flag::hidden, {9, 0, 0, 0}},
    {m23, "m23", &item<&duel_screen::m, 23>, waza_box2, control_kind::button, {79, 122, 74, 15}, {}, flag::hidden, {9, 0, 0, 0}},
    {m24, "m24", &item<&duel_screen::m, 24>, waza_box2, control_kind::button, {79, 167, 74, 15}, {}, flag::hidden, {9, 0, 0, 0}},
    {m25, "m25", &item<&duel_screen::m, 25>, waza_box2, control_kind::button, {104, 182, 49, 15}, {}, flag::hidden, {9, 0, 0, 0}},
    // OPTION box. The music title leaves room for the button of the record of the texts beside it:
    // the longest title in two lines of a smaller face, above the BGM button. The music and the
    // オート switch take no focus from a click.
    {GroupBox1, "GroupBox1", &field<&duel_screen::GroupBox1>, window, control_kind::box, {340, 300, 165, 113}, "OPTION"},
    {turn_l, "turn_l", &field<&duel_screen::turn_l>, GroupBox1, control_kind::label, {8, 18, 92, 16}, "＜ターン0＞"},
    {auto_c, "auto_c", &field<&duel_screen::auto_c>, GroupBox1, control_kind::check, {100, 17, 60, 18}, "オート", flag::no_focus},
    {settings_b, "settings_b", &field<&duel_screen::settings_b>, GroupBox1, control_kind::button, {109, 62, 48, 22}, "設定"},
    {music_l2, "music_l2", &field<&duel_screen::music_l2>, GroupBox1, control_kind::label, {8, 36, 97, 26}, {}, 0, {0, 11, 0, 0}},
    {music_l, "music_l", &field<&duel_screen::music_l>, GroupBox1, control_kind::button, {8, 62, 97, 22}, "ＢＧＭ　off", flag::no_focus},
    {Button3, "Button3", &field<&duel_screen::Button3>, GroupBox1, control_kind::button, {8, 86, 149, 22}, "ＬＵＭＡＲＥチャットを開く"},
    {log_b, "log_b", &field<&duel_screen::log_b>, GroupBox1, control_kind::button, {109, 37, 48, 22}, "履歴", flag::no_focus},
    // The message area and the click prompt "▽": only a click on them ends a wait for a click;
    // anywhere else a button or a field may appear with the next message, and a click meant for it
    // must not go on past that message. Below them the pass button, the own last BATTLE NUMBER
    // (placed by show_sent_number where it shows), the field code and its correction.
    {moji_l, "moji_l", &field<&duel_screen::moji_l>, window, control_kind::label, {8, 292, 325, 105}, {}, flag::ends_wait},
    {click_l, "click_l", &field<&duel_screen::click_l>, window, control_kind::label, {8, 383, 19, 17}, "▽", flag::hidden | flag::ends_wait | flag::no_wrap | flag::upright, {13, 0, 0, 0xC0C0C0}},
    {pass_l, "pass_l", &field<&duel_screen::pass_l>, window, control_kind::label, {348, 226, 153, 28}, "パスする場合はこのボタンを押してね", flag::hidden},
    {pass_b, "pass_b", &field<&duel_screen::pass_b>, window, control_kind::button, {344, 256, 157, 25}, pass_caption, flag::hidden},
    {sent_bn_l2, "sent_bn_l2", &field<&duel_screen::sent_bn_l2>, window, control_kind::label, {0, 0, 149, 14}, "あなたのBATTLE NUMBER", flag::hidden | flag::no_wrap, {0, 11, 0, 0}},
    {sent_bn_l, "sent_bn_l", &field<&duel_screen::sent_bn_l>, window, control_kind::edit, {0, 0, 149, 22}, {}, flag::hidden | flag::read_only, {}, "あなたのBATTLE NUMBER"},
    {sent_bn_copy_b, "sent_bn_copy_b", &field<&duel_screen::sent_bn_copy_b>, window, control_kind::button, {0, 0, 66, 22}, copy_caption, flag::hidden},
    {sent_bn_copied_l, "sent_bn_copied_l", &field<&duel_screen::sent_bn_copied_l>, window, control_kind::label, {0, 0, 81, 14}, copied_note, flag::hidden | flag::no_wrap, {0, 11, 0, copied_ink}},
    {code_l, "code_l", &field<&duel_screen::code_l>, window, control_kind::label, {8, 406, 325, 16}, {}, flag::hidden | flag::no_wrap, {0, 11, 0, 0}},
    {fix_b, "fix_b", &field<&duel_screen::fix_b>, window, control_kind::button, {340, 402, 165, 24}, "入力しなおす", flag::hidden},
    // The ENDING box lies over the fighters and the INPUT box.
    {end_box, "end_box", &field<&duel_screen::end_box>, window, control_kind::box, {104, 150, 313, 189}, "ENDING", flag::hidden},
    {end_cg, "end_cg", &field<&duel_screen::end_cg>, end_box, control_kind::picture, {16, 24, 64, 64}},
    {end_l, "end_l", &field<&duel_screen::end_l>, end_box, control_kind::label, {88, 24, 209, 50}},
    {end_l2, "end_l2", &field<&duel_screen::end_l2>, end_box, control_kind::label, {16, 100, 281, 40}},
    {new_l, "new_l", &field<&duel_screen::new_l>, end_box, control_kind::label, {88, 78, 209, 16}, "NEW CARD!!!!!", flag::hidden},
    {end_b, "end_b", &field<&duel_screen::end_b>, end_box, control_kind::button, {200, 152, 97, 25}, "OK"},
    {again_b, "again_b", &field<&duel_screen::again_b>, end_box, control_kind::button, {40, 152, 153, 25}, "次のデュエルへ", flag::hidden},
    // The record of the duel's texts lies over the boxes at the top, the ENDING box too; a click on
    // it ends no wait.
    {log_box, "log_box", &field<&duel_screen::log_box>, window, control_kind::box, {0, 0, 505, 281}, "やりとりの記録", flag::hidden},
    {log_up_b, "log_up_b", &field<&duel_screen::log_up_b>, log_box, control_kind::button, {403, 18, 45, 18}, "▲", 0, {9, 0, 0, 0}},
    {log_down_b, "log_down_b", &field<&duel_screen::log_down_b>, log_box, control_kind::button, {452, 18, 45, 18}, "▼", 0, {9, 0, 0, 0}},
    {log_copied_l, "log_copied_l", &field<&duel_screen::log_copied_l>, log_box, control_kind::label, {8, 20, 150, 14}, copied_note, flag::hidden | flag::no_wrap, {0, 11, 0, copied_ink}},
    {log_turn_l1, "log_turn_l1", &item<&duel_screen::log_turn_l, 0>, log_box, control_kind::label, {8, 39, 80, 14}, {}, flag::hidden | flag::no_wrap, {0, 11, 0, 0}},
    {log_text_l1, "log_text_l1", &item<&duel_screen::log_text_l, 0>, log_box, control_kind::label, {92, 39, 341, 14}, {}, flag::hidden | flag::no_wrap, {0, 11, 0, 0}},
    {log_copy_b1, "log_copy_b1", &item<&duel_screen::log_copy_b, 0>, log_box, control_kind::button, {441, 38, 56, 16}, copy_caption, flag::hidden, {9, 0, 0, 0}, "コピー 1"},
    {log_turn_l2, "log_turn_l2", &item<&duel_screen::log_turn_l, 1>, log_box, control_kind::label, {8, 56, 80, 14}, {}, flag::hidden | flag::no_wrap, {0, 11, 0, 0}},
    {log_text_l2, "log_text_l2", &item<&duel_screen::log_text_l, 1>, log_box, control_kind::label, {92, 56, 341, 14}, {}, flag::hidden | flag::no_wrap, {0, 11, 0, 0}},
    {log_copy_b2, "log_copy_b2", &item<&duel_screen::log_copy_b, 1>, log_box, control_kind::button, {441, 55, 56, 16}, copy_caption, flag::hidden, {9, 0, 0, 0}, "コピー 2"},
    {log_turn_l3, "log_turn_l3", &item<&duel_screen::log_turn_l, 2>, log_box, control_kind::label, {8, 73, 80, 14}, {}, flag::hidden | flag::no_wrap, {0, 11, 0, 0}},
    {log_text_l3, "log_text_l3", &item<&duel_screen::log_text_l, 2>, log_box, control_kind::label, {92, 73, 341, 14}, {}, flag::hidden | flag::no_wrap, {0, 11, 0, 0}},
    {log_copy_b3, "log_copy_b3", &item<&duel_screen::log_copy_b, 2>, log_box, control_kind::button, {441, 72, 56, 16}, copy_caption, flag::hidden, {9, 0, 0, 0}, "コピー 3"},
    {log_turn_l4, "log_turn_l4", &item<&duel_screen::log_turn_l, 3>, log_box, control_kind::label, {8, 90, 80, 14}, {}, flag::hidden | flag::no_wrap, {0, 11, 0, 0}},
    {log_text_l4, "log_text_l4", &item<&duel_screen::log_text_l, 3>, log_box, control_kind::label, {92, 90, 341, 14}, {}, flag::hidden | flag::no_wrap, {0, 11, 0, 0}},
    {log_copy_b4, "log_copy_b4", &item<&duel_screen::log_copy_b, 3>, log_box, control_kind::button, {441, 89, 56, 16}, copy_caption, flag::hidden, {9, 0, 0, 0}, "コピー 4"},
    {log_turn_l5, "log_turn_l5", &item<&duel_screen::log_turn_l, 4>, log_box, control_kind::label, {8, 107, 80, 14}, {}, flag::hidden | flag::no_wrap, {0, 11, 0, 0}},
    {log_text_l5, "log_text_l5", &item<&duel_screen::log_text_l, 4>, log_box, control_kind::label, {92, 107, 341, 14}, {}, flag::hidden | flag::no_wrap, {0, 11, 0, 0}},
    {log_copy_b5, "log_copy_b5", &item<&duel_screen::log_copy_b, 4>, log_box, control_kind::button, {441, 106, 56, 16}, copy_caption, flag::hidden, {9, 0, 0, 0}, "コピー 5"},
    {log_turn_l6, "log_turn_l6", &item<&duel_screen::log_turn_l, 5>, log_box, control_kind::label, {8, 124, 80, 14}, {}, flag::hidden | flag::no_wrap, {0, 11, 0, 0}},
    {log_text_l6, "log_text_l6", &item<&duel_screen::log_text_l, 5>, log_box, control_kind::label, {92, 124, 341, 14}, {}, flag::hidden | flag::no_wrap, {0, 11, 0, 0}},
    {log_copy_b6, "log_copy_b6", &item<&duel_screen::log_copy_b, 5>, log_box, control_kind::button, {441, 123, 56, 16}, copy_caption, flag::hidden, {9, 0, 0, 0}, "コピー 6"},
    {log_turn_l7, "log_turn_l7", &item<&duel_screen::log_turn_l, 6>, log_box, control_kind::label, {8, 141, 80, 14}, {}, flag::hidden | flag::no_wrap, {0, 11, 0, 0}},
    {log_text_l7, "log_text_l7", &item<&duel_screen::log_text_l, 6>, log_box, control_kind::label, {92, 141, 341, 14}, {}, flag::hidden | flag::no_wrap, {0, 11, 0, 0}},
    {log_copy_b7, "log_copy_b7", &item<&duel_screen::log_copy_b, 6>, log_box, control_kind::button, {441, 140, 56, 16}, copy_caption, flag::hidden, {9, 0, 0, 0}, "コピー 7"},
    {log_turn_l8, "log_turn_l8", &item<&duel_screen::log_turn_l, 7>, log_box, control_kind::label, {8, 158, 80, 14}, {}, flag::hidden | flag::no_wrap, {0, 11, 0, 0}},
    {log_text_l8, "log_text_l8", &item<&duel_screen::log_text_l, 7>, log_box, control_kind::label, {92, 158, 341, 14}, {}, flag::hidden | flag::no_wrap, {0, 11, 0, 0}},
    {log_copy_b8, "log_copy_b8", &item<&duel_screen::log_copy_b, 7>, log_box, control_kind::button, {441, 157, 56, 16}, copy_caption, flag::hidden, {9, 0, 0, 0}, "コピー 8"},
    {log_turn_l9, "log_turn_l9", &item<&duel_screen::log_turn_l, 8>, log_box, control_kind::label, {8, 175, 80, 14}, {}, flag::hidden | flag::no_wrap, {0, 11, 0, 0}},
    {log_text_l9, "log_text_l9", &item<&duel_screen::log_text_l, 8>, log_box, control_kind::label, {92, 175, 341, 14}, {}, flag::hidden | flag::no_wrap, {0, 11, 0, 0}},
    {log_copy_b9, "log_copy_b9", &item<&duel_screen::log_copy_b, 8>, log_box, control_kind::button, {441, 174, 56, 16}, copy_caption, flag::hidden, {9, 0, 0, 0}, "コピー 9"},
    {log_turn_l10, "log_turn_l10", &item<&duel_screen::log_turn_l, 9>, log_box, control_kind::label, {8, 192, 80, 14}, {}, flag::hidden | flag::no_wrap, {0, 11, 0, 0}},
    {log_text_l10, "log_text_l10", &item<&duel_screen::log_text_l, 9>, log_box, control_kind::label, {92, 192, 341, 14}, {}, flag::hidden | flag::no_wrap, {0, 11, 0, 0}},
    {log_copy_b10, "log_copy_b10", &item<&duel_screen::log_copy_b, 9>, log_box, control_kind::button, {441, 191, 56, 16}, copy_caption, flag::hidden, {9, 0, 0, 0}, "コピー 10"},
    {log_turn_l11, "log_turn_l11", &item<&duel_screen::log_turn_l, 10>, log_box, control_kind::label, {8, 209, 80, 14}, {}, flag::hidden | flag::no_wrap, {0, 11, 0, 0}},
    {log_text_l11, "log_text_l11", &item<&duel_screen::log_text_l, 10>, log_box, control_kind::label, {92, 209, 341, 14}, {}, flag::hidden | flag::no_wrap, {0, 11, 0, 0}},
    {log_copy_b11, "log_copy_b11", &item<&duel_screen::log_copy_b, 10>, log_box, control_kind::button, {441, 208, 56, 16}, copy_caption, flag::hidden, {9, 0, 0, 0}, "コピー 11"},
    {log_turn_l12, "log_turn_l12", &item<&duel_screen::log_turn_l, 11>, log_box, control_kind::label, {8, 226, 80, 14}, {}, flag::hidden | flag::no_wrap, {0, 11, 0, 0}},
    {log_text_l12, "log_text_l12", &item<&duel_screen::log_text_l, 11>, log_box, control_kind::label, {92, 226, 341, 14}, {}, flag::hidden | flag::no_wrap, {0, 11, 0, 0}},
    {log_copy_b12, "log_copy_b12", &item<&duel_screen::log_copy_b, 11>, log_box, control_kind::button, {441, 225, 56, 16}, copy_caption, flag::hidden, {9, 0, 0, 0}, "コピー 12"},
    {log_turn_l13, "log_turn_l13", &item<&duel_screen::log_turn_l, 12>, log_box, control_kind::label, {8, 243, 80, 14}, {}, flag::hidden | flag::no_wrap, {0, 11, 0, 0}},
    {log_text_l13, "log_text_l13", &item<&duel_screen::log_text_l, 12>, log_box, control_kind::label, {92, 243, 341, 14}, {}, flag::hidden | flag::no_wrap, {0, 11, 0, 0}},
    {log_copy_b13, "log_copy_b13", &item<&duel_screen::log_copy_b, 12>, log_box, control_kind::button, {441, 242, 56, 16}, copy_caption, flag::hidden, {9, 0, 0, 0}, "コピー 13"},
    {log_turn_l14, "log_turn_l14", &item<&duel_screen::log_turn_l, 13>, log_box, control_kind::label, {8, 260, 80, 14}, {}, flag::hidden | flag::no_wrap, {0, 11, 0, 0}},
    {log_text_l14, "log_text_l14", &item<&duel_screen::log_text_l, 13>, log_box, control_kind::label, {92, 260, 341, 14}, {}, flag::hidden | flag::no_wrap, {0, 11, 0, 0}},
    {log_copy_b14, "log_copy_b14", &item<&duel_screen::log_copy_b, 13>, log_box, control_kind::button, {441, 259, 56, 16}, copy_caption, flag::hidden, {9, 0, 0, 0}, "コピー 14", 0, 0, 27},
}};
// clang-format on
}  // namespace duel_rows
// The name the rest of the program uses for the table. It is a reference, so no second copy of the
// rows exists, and code that reads it need not open duel_rows, whose using enum brings in short
// names such as window, m1 or num1 that could clash with others. The array's size comes from
// duel_control_count: one row too many fails to compile, but an array accepts fewer initialisers
// than its size, so the size alone does not reveal a forgotten row. The check below is there for
// the order.
inline constexpr const std::array<duel_row, duel_control_count>& duel_controls = duel_rows::rows;
// Checked while compiling, so a misplaced row stops the build instead of shifting controls on
// screen. A row's position must equal the value of its enumerator, which lets a control's row be
// reached by using that value as the index: exchanging the rows of my_cg1 and my_l1 would break
// this. A box must also come before what it holds, as number_box comes before num1, so that one
// pass from front to back meets each parent before its children. The window row, first in the
// table, names itself as its parent. The span only views the array and copies nothing.
static_assert(rows_in_order(std::span<const duel_row>(duel_controls)),
              "every control of the duel screen has its row, at its value and after its box");

}  // namespace lumare
