#pragma once
// What pressing a control of the main window does, for every front end alike: the handler of each
// control's press by its row of menu_controls, and of Enter (or a second tap) on a list, which does
// what its button does with the row: into the deck, back into the collection, equip, take off. A
// front end adds only what is its own (the settings dialog).

#include <array>

#include "menu/menu_controls.h"
#include "menu/tform1.h"

namespace lumare {

struct menu_handler_table {
    using handler = void (TForm1::*)();
    std::array<handler, menu_control_count> pressed{};
    std::array<handler, menu_control_count> activated{};
};

inline constexpr menu_handler_table menu_handlers = [] {
    menu_handler_table t;
    using enum menu_control;
    auto on = [&t](menu_control c, menu_handler_table::handler pressed,
                   menu_handler_table::handler activated = nullptr) {
        t.pressed[index_of(c)] = pressed;
        t.activated[index_of(c)] = activated;
    };
    on(Button1, &TForm1::Button1Click);
    on(Button2, &TForm1::Button2Click);
    on(Button6, &TForm1::Button6Click);
    on(Button13, &TForm1::Button13Click);
    on(Button4, &TForm1::Button4Click);
    on(Button3, &TForm1::Button3Click);
    on(Button14, &TForm1::Button14Click);
    on(Button8, &TForm1::Button8Click);
    on(Button7, &TForm1::Button7Click);
    on(Button9, &TForm1::Button9Click);
    on(Button17, &TForm1::Button17Click);
    on(Button19, &TForm1::Button19Click);
    on(Button18, &TForm1::Button18Click);
    on(Button21, &TForm1::Button12Click);  // Button21 runs Button12Click
    on(card_list, &TForm1::card_listMouseDown, &TForm1::Button8Click);
    on(dekki_list, &TForm1::dekki_listMouseDown, &TForm1::Button7Click);
    on(icon_list, &TForm1::icon_listMouseDown, &TForm1::Button19Click);
    on(icon_list2, &TForm1::icon_list2MouseDown, &TForm1::Button18Click);
    on(duel_copy_b, &TForm1::duel_copy_bClick);
    on(help_page_b, &TForm1::help_page_bClick);
    return t;
}();

}  // namespace lumare
