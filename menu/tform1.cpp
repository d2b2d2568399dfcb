// The main window as it comes out of the form, its start-up, the duel invitation, Start, Cancel, the
// deck button and the help page. The deck and icon screens' own handlers are in deck_screen.cpp and
// icon_screen.cpp.

#include "menu/tform1.h"

#include <array>
#include <string>
#include <utility>

#include "data/record.h"
#include "duel/chat_texts.h"
#include "duel/tform2.h"
#include "menu/help_text.h"
#include "menu/menu_controls.h"

namespace lumare {
namespace {

// The two sides of an invitation: who proposes says the first phrase, who accepts answers it.
struct invitation {
    int32_t role;
    const char* caption;
    std::string_view phrase;
    const char* instruction;
};

constexpr invitation proposer_invitation{proposer_code, "デュエルを申しこむ", propose_phrase,
                                         "２、相手から【ぼくたちのみらい】という言葉が返って来ればスタートを"
                                         "、返ってこなければキャンセルを押してください"};
constexpr invitation accepter_invitation{accepter_code, "デュエルを受ける", accept_phrase,
                                         "上記の言葉は、相手から【あたしのちかい】という言葉を申しこまれた時"
                                         "に、デュエルを受諾する際に詠唱して下さい。"};

}  // namespace

TForm1::TForm1(game_data& data_, rng& random_, host& platform_)
    : data(data_), random(random_), platform(platform_) {
    lay_out(menu_controls, screen);
}

void main_screen::for_each_control(
    const std::function<void(std::string_view name, std::string_view parent, control& c)>& visit) {
    walk_rows(menu_controls, *this, visit);
}

void TForm1::FormCreate() {
    // The start-up sounds ("1.wav" in each channel's slot) are loaded by the sound system when it is
    // created, before this window's rules run.

    // The one seeding of the program: every later draw continues this sequence.
    random.seed(seed_source());

    // Saves killed in the middle of an earlier run left their temporary files beside the save.
    remove_stale_save_files(data);
    if (auto error = load_tables(data)) {
        // The window opens as designed, without music and without its layout.
        tables_loaded = false;
        platform.message_box(*error);
        return;
    }
    tables_loaded = true;
    // A damaged my.dat is told at once: the player may put the backup back before playing on.
    if (auto notice = damaged_save_notice(data)) {
        platform.message_box(*notice);
    }

    platform.play_music("lorpe.mid");
    if (duel != nullptr) {
        duel->st.bgm_on = 1;
    }

    screen.window.geometry.w = 360;
    screen.window.geometry.h = 440;

    selected_card = -1;

    screen.start_box.geometry.x = 0;
    screen.start_box.geometry.y = 0;
    screen.help_box.geometry.x = 0;
    screen.help_box.geometry.y = 0;
    for (control* box : {&screen.duel_box1, &screen.dekki_box2, &screen.icon_box}) {
        box->geometry.x = screen.start_box.geometry.x;
        box->geometry.y = screen.start_box.geometry.y;
    }
}

namespace {

// The first empty deck slot, or -1.
int first_hole(const tmy& save) {
    for (std::size_t i = 0; i < save.deck.size(); ++i) {
        if (save.deck[i] == -1) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void open_invitation(TForm1& f, const invitation& inv) {
    if (auto refusal = check_before_duel(f.data)) {
        f.platform.play_sound(0, "no.wav");
        f.platform.message_box(*refusal);
        // A short deck is mended on the deck screen; a record that could not be read is not.
        if (!f.data.unreadable_save && first_hole(f.data.save_data) >= 0) {
            f.open_deck_at_hole();
        }
        return;
    }
    main_screen& s = f.screen;
    s.start_l2.text = inv.instruction;
    f.platform.play_sound(0, "2.wav");
    s.start_box.visible = false;
    s.duel_box1.visible = true;
    s.duel_box1.text = inv.caption;
    // Written over the texts the last invitation left, in their room.
    s.duel_text.text.assign(inv.phrase);
    s.duel_copied_l.visible = false;
    write_rank_line(s.rank_l.text, f.data.save_data);
    f.data.save_data.duel_role = inv.role;
}

}  // namespace

void TForm1::Button1Click() {
    open_invitation(*this, proposer_invitation);
}

void TForm1::Button2Click() {
    open_invitation(*this, accepter_invitation);
}

void TForm1::duel_copy_bClick() {
    if (!screen.duel_box1.visible) {
        return;
    }
    // The phrase of this side's role, whatever the player may have typed into the field.
    const std::string_view phrase =
        data.save_data.duel_role == accepter_code ? accepter_invitation.phrase : proposer_invitation.phrase;
    platform.set_clipboard_text(std::string(phrase));
    screen.duel_copied_l.visible = true;
    platform.play_sound(0, "key.wav");
}

void TForm1::Button4Click() {
    platform.play_sound(0, "d.wav");
    // The START box stays hidden too: the duel screen shows it again when it hands back.
    screen.duel_box1.visible = false;
    screen.window.visible = false;
    if (duel != nullptr) {
        duel->screen.window.visible = true;
        duel->duel_setup();
    }
}

void TForm1::Button3Click() {
    // duel_role keeps its value; the next propose or accept sets it again.
    platform.play_sound(0, "no.wav");
    screen.duel_box1.visible = false;
    screen.start_box.visible = true;
}

void TForm1::Button6Click() {
    platform.play_sound(0, "4.wav");
    screen.start_box.visible = false;
    screen.dekki_box2.visible = true;
    refresh_deck_lists();
}

void TForm1::Button13Click() {
    platform.play_sound(0, "1.wav");
    show_help_page(0);
    screen.help_box.visible = true;
    screen.start_box.visible = false;
}

void TForm1::Button14Click() {
    platform.play_sound(0, "1.wav");
    screen.help_box.visible = false;
    screen.start_box.visible = true;
}

void TForm1::help_page_bClick() {
    if (!screen.help_box.visible) {
        return;
    }
    platform.play_sound(0, "1.wav");
    show_help_page((help_page + 1) % help_pages.size());
}

void TForm1::show_help_page(size_t page) {
    help_page = page;
    screen.Memo1.text = std::string(help_pages[page]);
    screen.help_page_b.text = std::string(help_turn_captions[page]);
}

bool TForm1::close_confirmed() {
    // A duel screen that closes ends the program after asking on its own.
    if (!data.unsaved_result || (duel != nullptr && duel->closed)) {
        return true;
    }
    // Enter answers no: a stray key must not throw the result away.
    return platform.confirm("確認", std::string(unsaved_result_warning) + "\r閉じてよろしいですか？",
                            host::preset::no);
}

void TForm1::show_menu() {
    // Only the START box: whatever box was open when the duel began is closed by now.
    for (control* box : {&screen.duel_box1, &screen.help_box, &screen.dekki_box2, &screen.icon_box}) {
        box->visible = false;
    }
    screen.start_box.visible = true;
    screen.window.visible = true;
}

void TForm1::invite(int32_t role) {
    show_menu();
    open_invitation(*this, role == accepter_code ? accepter_invitation : proposer_invitation);
}

void TForm1::offer_deck_fill() {
    if (data.unreadable_save || first_hole(data.save_data) < 0) {
        return;
    }
    if (platform.confirm("確認", deck_fill_question)) {
        open_deck_at_hole();
    }
}

void TForm1::open_deck_at_hole() {
    Button6Click();
    screen.dekki_list.selected = first_hole(data.save_data);
}

}  // namespace lumare
