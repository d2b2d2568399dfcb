#pragma once
// The main window's logic ("LUMARE・3rd ver1.0"): the menu, the duel invitation, the help page, the
// deck screen and the icon screen, over plain models. main_window (ui/) draws them.
// Names: see docs/glossary.md

#include <array>
#include <cstddef>
#include <functional>
#include <string>

#include "data/game_data.h"
#include "data/rng.h"
#include "screen/control_table.h"
#include "screen/controls.h"
#include "screen/host.h"

namespace lumare {

class Tform2;

// Every control of the main window (the menu, the invitation, the help page, the deck and the icon
// screens), in the order the window stacks them: the row of each in `menu_controls`
// (menu/menu_controls.h) stands at its value. `window` is the window itself.
enum class menu_control : uint8_t {
    window,
    pic,
    info_panel,
    point_l,
    point_l1,
    point_l2,
    point_l3,
    caution_l,
    caution_l1,
    start_box,
    Label1,
    settings_b,
    Button1,
    Button2,
    Button6,
    Button13,
    duel_box1,
    Label2,
    duel_text,
    duel_copy_b,
    duel_copied_l,
    start_l2,
    Label12,
    Label13,
    rank_l,
    Label15,
    Label16,
    Label3,
    Label17,
    Button4,
    Button3,
    help_box,
    Memo1,
    Button14,
    help_page_b,
    dekki_box2,
    card_list,
    dekki_list,
    Button8,
    Button7,
    dekki_cg,
    dekki_l,
    Button9,
    Button17,
    Label9,
    icon_box,
    icon_list,
    icon_list2,
    Button19,
    Button18,
    icon_cg,
    icon_l,
    Button21,
    Label18,
};
inline constexpr std::size_t menu_control_count = index_of(menu_control::Label18) + 1;

struct main_screen {
    control window;  // caption "LUMARE・3rd ver1.0", 360 × 440; visible = the main window is shown

    // START box and the menu.
    control start_box, Label1, Button1, Button2, Button6, Button13, pic;
    // Opens the settings dialog; the window alone handles it, the rules never look at it.
    control settings_b;

    // The information texts below the START box, on their light grey panel.
    control info_panel, point_l, point_l1, point_l2, point_l3, caution_l, caution_l1;

    // Duel invitation.
    control duel_box1, Label2, duel_text, start_l2, Label12, Label13, rank_l, Label15, Label16, Label3,
        Label17, Button4, Button3;
    // The copy button beside the phrase and the note it leaves.
    control duel_copy_b, duel_copied_l;

    // Help page, and the button that turns to the other page.
    control help_box, Memo1, Button14, help_page_b;

    // Deck screen.
    control dekki_box2, Button8, Button7, dekki_cg, dekki_l, Label9, Button9, Button17;
    list_control card_list, dekki_list;

    // Icon screen.
    control icon_box, Button19, Button18, icon_cg, icon_l, Label18, Button21;
    list_control icon_list, icon_list2;

    // Every control with its name and its parent ("" for the window's client area), in the order of
    // menu_controls, for the checks that walk every control. A parent is visited before its
    // children, and later controls lie above earlier ones; `window` itself is not visited.
    void for_each_control(
        const std::function<void(std::string_view name, std::string_view parent, control& c)>& visit);
};

class TForm1 {
  public:
    TForm1(game_data& data, rng& random, host& platform);

    game_data& data;
    rng& random;
    host& platform;
    Tform2* duel = nullptr;  // the duel screen, created after the main window
    main_screen screen;
    bool tables_loaded = false;  // false when start-up loading failed
    size_t help_page = 0;        // the help page shown, of help_pages
    // Where FormCreate takes its one seed from: the clock, or a fixed number in tests.
    std::function<uint32_t()> seed_source = clock_seed;

    void FormCreate();        // start-up, in its order
    void Button1Click();      // propose
    void Button2Click();      // accept
    void Button4Click();      // start
    void Button3Click();      // cancel
    void duel_copy_bClick();  // the phrase onto the clipboard
    void Button6Click();      // deck
    void Button13Click();     // help
    void Button14Click();     // back from help
    void help_page_bClick();  // the other help page
    void show_menu();         // the duel screen hands back: main window with the START box
    // The duel screen's "次のデュエルへ": the invitation of `role`, as 申しこむ or 受ける opens it.
    void invite(int32_t role);
    // After a duel, a deck with an empty slot: asks whether to fill it, then the deck screen.
    void offer_deck_fill();
    static constexpr std::string_view deck_fill_question =
        "デッキのカードが１０枚に足りていません。デッキ構築でカードを補充しますか？";
    // The deck screen with the first empty slot selected.
    void open_deck_at_hole();
    // Whether the main window may close: asks first while a duel's result is not saved.
    bool close_confirmed();

    // Deck screen.
    int selected_card = -1;
    void refresh_deck_lists();
    void show_help_page(size_t page);  // Memo1 and the turning button for that page
    void card_listMouseDown();
    void dekki_listMouseDown();
    void show_card_detail();
    void Button8Click();  // →
    void Button7Click();  // ←
    void Button9Click();  // BACK (saves)

    // Icon screen.
    int selected_icon = -1;
    void Button17Click();  // ICON
    void refresh_icon_lists();
    void icon_listMouseDown();
    void icon_list2MouseDown();
    void show_icon_detail();
    void Button19Click();  // →
    void Button18Click();  // ←
    void Button12Click();  // BACK to the deck screen
};

}  // namespace lumare
