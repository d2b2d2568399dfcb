#pragma once
// The main window as it comes out of the form: one row per control (screen/control_table.h), at its
// designed place, with its caption, its first visibility, its flags and its look. TForm1's
// constructor lays the model out from it, main_screen::for_each_control walks it, and main_window
// keeps its handlers by its enum. FormCreate then lays the window out.
// Names: see docs/glossary.md

#include <array>
#include <string_view>

#include "menu/help_text.h"
#include "menu/tform1.h"
#include "screen/control_table.h"

namespace lumare {

// The caption of the button that turns the help page, on each page.
inline constexpr std::array<std::string_view, help_pages.size()> help_turn_captions = {"便利な機能 ▶",
                                                                                       "◀ 遊び方"};

using menu_row = control_row<main_screen, menu_control>;

// Within the table the controls go by their names alone.
namespace menu_rows {
using enum menu_control;
// clang-format off
inline constexpr std::array<menu_row, menu_control_count> rows = {{
    // The designed form is wider than the window the menu shows: the hidden boxes wait to the right
    // of it until FormCreate lays the window out.
    {window, "window", &field<&main_screen::window>, window, control_kind::window, {0, 0, 728, 460}, "LUMARE・3rd ver1.0"},
    // The picture and the information texts lie under the boxes; a shown box covers them.
    {pic, "pic", &field<&main_screen::pic>, window, control_kind::art, {256, 4, 97, 145}},
    {info_panel, "info_panel", &field<&main_screen::info_panel>, window, control_kind::panel, {0, 152, 353, 246}, {}, 0, {0, 0, 0xEEEEEE, 0}},
    {point_l, "point_l", &field<&main_screen::point_l>, info_panel, control_kind::label, {8, 6, 337, 14}, "このゲームのポイント"},
    {point_l1, "point_l1", &field<&main_screen::point_l1>, info_panel, control_kind::label, {8, 22, 337, 46}, "このゲームは、チャットを利用し、このソフトを持つ者同士２人で対戦するゲームです。互いの状況を数字化したナンバーを表示し合う事で、お互いに進行させていきます。"},
    {point_l2, "point_l2", &field<&main_screen::point_l2>, info_panel, control_kind::label, {8, 72, 337, 60}, "また、このゲームはプレイヤー個人の自己申告と、信頼性の上に成り立つゲームです。プレーは全て、チャット上で、対戦相手とデュエルをスタートさせ、最後まで終わらせた時のみ、行われなくてはなりません。"},
    {point_l3, "point_l3", &field<&main_screen::point_l3>, info_panel, control_kind::label, {8, 136, 337, 46}, "このゲームに１人プレーや、コンピューター対戦などはありません。デュエルを行う時は必ずチャット上で、対戦相手を見つけてから行ってください。"},
    {caution_l, "caution_l", &field<&main_screen::caution_l>, info_panel, control_kind::label, {8, 188, 337, 14}, "※注意事項"},
    {caution_l1, "caution_l1", &field<&main_screen::caution_l1>, info_panel, control_kind::label, {8, 204, 337, 32}, "このゲームはプレイヤー個人の良識の元に成立するゲームです。データの改竄や、解析、ＩＤ類の意図的な改竄などは御止め下さい"},
    // START box and the menu.
    {start_box, "start_box", &field<&main_screen::start_box>, window, control_kind::box, {0, 0, 253, 149}, "START"},
    {Label1, "Label1", &field<&main_screen::Label1>, start_box, control_kind::label, {12, 20, 175, 14}, "ＬＵＭＡＲＥ・3rdを開始します"},
    {settings_b, "settings_b", &field<&main_screen::settings_b>, start_box, control_kind::button, {189, 15, 48, 22}, "設定"},
    {Button1, "Button1", &field<&main_screen::Button1>, start_box, control_kind::button, {16, 40, 221, 23}, "デュエルを申しこむ"},
    {Button2, "Button2", &field<&main_screen::Button2>, start_box, control_kind::button, {16, 66, 221, 23}, "デュエルを受ける"},
    {Button6, "Button6", &field<&main_screen::Button6>, start_box, control_kind::button, {16, 92, 221, 23}, "デッキ構築"},
    {Button13, "Button13", &field<&main_screen::Button13>, start_box, control_kind::button, {16, 118, 221, 23}, "HELP"},
    // Duel invitation; its asides in a lighter grey.
    {duel_box1, "duel_box1", &field<&main_screen::duel_box1>, window, control_kind::box, {364, 8, 353, 405}, {}, flag::hidden},
    {Label2, "Label2", &field<&main_screen::Label2>, duel_box1, control_kind::label, {8, 18, 240, 14}, "１、次の言葉を詠唱して下さい。"},
    {duel_text, "duel_text", &field<&main_screen::duel_text>, duel_box1, control_kind::edit, {8, 34, 273, 22}, {}, 0, {}, "詠唱する言葉"},
    {duel_copy_b, "duel_copy_b", &field<&main_screen::duel_copy_b>, duel_box1, control_kind::button, {285, 34, 60, 22}, copy_caption},
    {duel_copied_l, "duel_copied_l", &field<&main_screen::duel_copied_l>, duel_box1, control_kind::label, {252, 18, 93, 14}, copied_note, flag::hidden | flag::no_wrap, {0, 0, 0, copied_ink}},
    {start_l2, "start_l2", &field<&main_screen::start_l2>, duel_box1, control_kind::label, {8, 60, 337, 42}, {}, 0, {8, 0, 0, 0}},
    {Label12, "Label12", &field<&main_screen::Label12>, duel_box1, control_kind::label, {8, 104, 337, 44}, "（デュエルを断る場合は「風はやんだ」と答えることでも、対戦拒絶と判断されます。対戦の準備が整っていない時などに、このワードをご使用ください。）", 0, {8, 0, 0, 0xA0A0A0}},
    {Label13, "Label13", &field<&main_screen::Label13>, duel_box1, control_kind::label, {8, 152, 337, 30}, "(3)、相手があなたのデュエルランクを知りたがっていれば、以下の称号を相手に教えてあげてください。", 0, {8, 0, 0, 0}},
    {rank_l, "rank_l", &field<&main_screen::rank_l>, duel_box1, control_kind::edit, {8, 184, 337, 22}, {}, 0, {}, "デュエルランクの称号"},
    {Label15, "Label15", &field<&main_screen::Label15>, duel_box1, control_kind::label, {8, 210, 337, 58}, "複数人がチャットルームに存在している時は、一番最初に「詠唱」し、一番最初にそれに答えた者同士２人が、そのルームでのデュエル権限を持ちます。同じチャットルームでは、同時に２つ以上のデュエルは進行できません。", 0, {8, 0, 0, 0xA0A0A0}},
    {Label16, "Label16", &field<&main_screen::Label16>, duel_box1, control_kind::label, {8, 270, 337, 30}, "また、複数人いる場合は、なるべく１デュエルずつ交代するなどし、良識あるプレーを心がけてください。", 0, {8, 0, 0, 0xA0A0A0}},
    {Label3, "Label3", &field<&main_screen::Label3>, duel_box1, control_kind::label, {8, 304, 337, 14}, "※ＬＵＭＡＲＥ１を使用したプレイヤーとの対戦はできません", 0, {7, 0, 0, 0xA0A0A0}},
    {Label17, "Label17", &field<&main_screen::Label17>, duel_box1, control_kind::label, {8, 320, 337, 30}, "※スタートすると、途中で中断するとペナルティとなります。自分が申し込み側か受け側かを間違わないようご注意下さい", 0, {6, 0, 0, 0xA0A0A0}},
    {Button4, "Button4", &field<&main_screen::Button4>, duel_box1, control_kind::button, {40, 364, 129, 29}, "スタート"},
    {Button3, "Button3", &field<&main_screen::Button3>, duel_box1, control_kind::button, {184, 364, 129, 29}, "キャンセル"},
    // Help page: the memo a whole number of lines high, so that no line is cut at the bottom edge.
    {help_box, "help_box", &field<&main_screen::help_box>, window, control_kind::box, {364, 0, 353, 405}, "HELP", flag::hidden},
    {Memo1, "Memo1", &field<&main_screen::Memo1>, help_box, control_kind::memo, {8, 18, 337, 342}, help_text, flag::read_only},
    {Button14, "Button14", &field<&main_screen::Button14>, help_box, control_kind::button, {120, 370, 113, 25}, "BACK"},
    {help_page_b, "help_page_b", &field<&main_screen::help_page_b>, help_box, control_kind::button, {240, 370, 105, 25}, help_turn_captions[0]},
    // Deck screen.
    {dekki_box2, "dekki_box2", &field<&main_screen::dekki_box2>, window, control_kind::box, {364, 16, 353, 413}, "デッキ構築", flag::hidden},
    {card_list, "card_list", &field<&main_screen::card_list>, dekki_box2, control_kind::list, {8, 16, 145, 281}, {}, 0, {}, "持っているカード", 0, 0, 13},
    {dekki_list, "dekki_list", &field<&main_screen::dekki_list>, dekki_box2, control_kind::list, {200, 16, 145, 281}, {}, 0, {12, 0, 0, 0}, "デッキのカード", 0, 0, 27},
    {Button8, "Button8", &field<&main_screen::Button8>, dekki_box2, control_kind::button, {160, 100, 33, 33}, "→"},
    {Button7, "Button7", &field<&main_screen::Button7>, dekki_box2, control_kind::button, {160, 164, 33, 33}, "←"},
    {dekki_cg, "dekki_cg", &field<&main_screen::dekki_cg>, dekki_box2, control_kind::picture, {8, 304, 64, 64}},
    {dekki_l, "dekki_l", &field<&main_screen::dekki_l>, dekki_box2, control_kind::label, {76, 304, 169, 65}, {}, 0, {0, 0, 0xE4E4E4, 0}},
    {Button9, "Button9", &field<&main_screen::Button9>, dekki_box2, control_kind::button, {256, 304, 89, 27}, "BACK"},
    {Button17, "Button17", &field<&main_screen::Button17>, dekki_box2, control_kind::button, {256, 340, 89, 27}, "ICON"},
    {Label9, "Label9", &field<&main_screen::Label9>, dekki_box2, control_kind::label, {8, 374, 337, 30}, "※１０枚のカードを選択して下さい。その内３枚が、開始時にランダムにドローされます。", 0, {7, 0, 0, 0}},
    // Icon screen.
    {icon_box, "icon_box", &field<&main_screen::icon_box>, window, control_kind::box, {364, 24, 353, 413}, "ＩＣＯＮ装備", flag::hidden},
    {icon_list, "icon_list", &field<&main_screen::icon_list>, icon_box, control_kind::list, {8, 16, 145, 281}, {}, 0, {}, "持っているアイコン", 0, 0, 13},
    {icon_list2, "icon_list2", &field<&main_screen::icon_list2>, icon_box, control_kind::list, {200, 16, 145, 61}, {}, 0, {12, 0, 0, 0}, "装備したアイコン", 0, 0, 27},
    {Button19, "Button19", &field<&main_screen::Button19>, icon_box, control_kind::button, {160, 24, 33, 33}, "→"},
    {Button18, "Button18", &field<&main_screen::Button18>, icon_box, control_kind::button, {160, 64, 33, 33}, "←"},
    {icon_cg, "icon_cg", &field<&main_screen::icon_cg>, icon_box, control_kind::picture, {8, 304, 64, 64}},
    {icon_l, "icon_l", &field<&main_screen::icon_l>, icon_box, control_kind::label, {76, 304, 169, 65}, {}, 0, {0, 0, 0xE4E4E4, 0}},
    {Button21, "Button21", &field<&main_screen::Button21>, icon_box, control_kind::button, {256, 304, 89, 27}, "BACK"},
    {Label18, "Label18", &field<&main_screen::Label18>, icon_box, control_kind::label, {8, 374, 337, 30}, "※装備したアイコンは戦闘中に効果が反映されます。", 0, {7, 0, 0, 0}},
}};
// clang-format on
}  // namespace menu_rows
inline constexpr const std::array<menu_row, menu_control_count>& menu_controls = menu_rows::rows;
static_assert(rows_in_order(std::span<const menu_row>(menu_controls)),
              "every control of the main window has its row, at its value and after its box");

}  // namespace lumare
