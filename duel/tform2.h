#pragma once
// The duel screen's controller: its model, the presenter of the rules' events and the handlers of
// its controls, named after the control and event that trigger them. A handler changes the duel
// through the rules (rules/duel_rules.h), which report what happens to the presenter as it happens;
// the presenter's waits process events through the host, so a handler can run while another
// operation is suspended. Only FormClose may change the duel while another operation is suspended.
//
// The handlers are spread over the folders by subject:
//   duel/tform2.cpp        the controls' designed places, FormCreate
//   duel/presentation.cpp  the presenter's typing, waiting, marks and flashes; click, Timer1Timer
//   duel/presenter.cpp     the rules' events played on the screen
//   duel/setup.cpp         duel_setup, draw_three, Button1Click, number fields
//   duel/ids.cpp           verification and set IDs, input_bClick, set_id_exchange
//   duel/duel_texts.cpp    the record of the duel's texts, the own last BATTLE NUMBER kept on screen
//   duel/duel_start.cpp    duel_start: the opponent's fighters, the tune, then the rules' start
//   battle/*.cpp           picture clicks, technique buttons, BATTLE NUMBER, ba_bClick
//   flow/*.cpp             turn starts, after_battle, game set, FormClose, options, duel_reward,
//                          end_bClick

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "data/game_data.h"
#include "data/rng.h"
#include "data/sjis.h"
#include "duel/duel_screen.h"
#include "duel/presenter.h"
#include "rules/duel_rules.h"
#include "rules/duel_state.h"
#include "screen/host.h"

namespace lumare {

// The row of the SELECT box a technique button stands in, 1..12 (0: no such button). A card's
// buttons stand in rows of their own, so that a key per row chooses one of them.
int technique_row(int button);

// What the duel screen may do to the main window, wired by the program.
struct main_window_link {
    std::string* rank_l = nullptr;    // the invitation box's rank line, refreshed by every save
    std::function<void()> show_menu;  // show the main window with its START box
    std::string chat_url;             // the chat page, from the settings
    // The invitation box of the role (proposer_code / accepter_code) on the main window, as its
    // 申しこむ or 受ける button opens it.
    std::function<void(int32_t role)> invite;
    // After a duel: a deck with an empty slot is offered to be filled on the deck screen.
    std::function<void()> offer_deck;
};

// How long オート waits at "▽" after `typed_bytes` of message: `pause_ms` for an empty one, one more
// `pause_ms` for every 40 bytes (20 full-width characters) to read.
int64_t auto_pause(int pause_ms, std::size_t typed_bytes);

class Tform2 {
  public:
    Tform2(game_data& data, rng& random, host& platform, main_window_link link);

    game_data& data;
    rng& random;
    host& platform;
    main_window_link link;

    duel_state st;
    duel_screen screen;
    // Plays the rules' events on the screen; `presenter.shows` false where nobody looks at it.
    duel_presenter presenter{*this};
    // The duel's rules over this program's state, reporting to the presenter.
    duel_rules rules;

    // --- presentation -------------------------------------------------------------------------
    void FormCreate();   // click_state := 1, boxes to their places, 515 × 431
    void click();        // the click handler of the window's background, message area and boxes
    void Timer1Timer();  // the 50 ms refresh
    picture_file picture_of_card(int32_t card_no) const;  // cg/unit<n>.bmp, standing in: n
    picture_file dead_picture() const;                    // cg/char-1.bmp
    // The same written into a control's picture, reusing its storage.
    void show_card(picture_file& picture, int32_t card_no) const;
    void show_dead(picture_file& picture) const;

    // --- setup, warrior numbers, IDs, duel start ----------------------------------------------
    void duel_setup();
    void draw_three();
    std::string warrior_number() const;
    void num_changed(int field);         // a number field's value changed ("key.wav")
    void num_exit(int field);            // a number field lost the focus: clamp to its range
    int32_t num_value(int field) const;  // a non-number reads as the lower bound
    void Button1Click();                 // "入力完了"
    void show_verification_ids();        // its second half: computes, shows and asks for the IDs
    void input_bClick();                 // "OK" of the ID entry
    // The entry is the ID an opponent of the same role (both proposed, or both accepted) would send.
    bool same_role_entry(const std::string& entry) const;
    void set_id_exchange();
    void duel_start();

    // --- copying the texts to send, pasting what the opponent sent (duel/clipboard.cpp) ---------
    // A copy puts exactly the text on screen on the clipboard and says so beside the button; a
    // paste puts the clipboard's text into the entry as if the player had pasted it there. Neither
    // changes anything of the duel, so both may run while an operation waits.
    void num_copy_bClick();
    void id_copy_bClick();
    void bn_copy_bClick();
    void num_paste_bClick();
    void id_paste_bClick();
    void bn_paste_bClick();
    void sent_bn_copy_bClick();
    // With the clipboard watched, an own text to send goes onto the clipboard as it appears, ready
    // for the chat, and the note beside it says so.
    void ready_to_send(std::string_view text, control& note);

    // --- the record of the duel's texts (duel/duel_texts.cpp) -------------------------------------
    // Where a text is shown for sending or an opponent's text is taken, it goes into the record;
    // the record's panel lists them with their turns and copies any one of them again. Looking at
    // it changes nothing of the duel, so it works while an operation waits.
    void note_text(bool sent, std::string_view text);
    void log_bClick();              // opens and closes the panel
    void log_page(int direction);   // -1 older rows, +1 newer rows
    void log_copy_bClick(int row);  // row 0..log_rows-1
    void show_log();                // the rows from the record
    // The own last BATTLE NUMBER stays on screen until the opponent answers it: below the BATTLE
    // box during the opponent's turn, in the INPUT box during the set IDs (its copy button beside
    // the field rather than below it).
    void show_sent_number(const control& box, int left, int top, bool beside);
    void hide_sent_number();
    bool sent_number_open = false;  // an own BATTLE NUMBER the opponent has not answered yet
    // Fills the five number fields when `text` is a pasted warrior number; false otherwise.
    bool paste_warrior_number(std::string_view text);
    // Tells the player what the number fields were given instead of a warrior number.
    void refuse_warrior_paste(std::string_view text);
    // The clipboard watch: a text copied anywhere on the desktop while the duel waits for the
    // opponent's text goes into the awaited entry, as a paste would, only when it is a chat line
    // holding exactly that text (the opponent's warrior number, the ID of this stage, a BATTLE
    // NUMBER the entry takes this turn); the note beside the entry says so. Anything else, and the
    // own texts, leave the duel alone. True when the text was taken.
    bool clipboard_watched(std::string_view text);
    // Whether BATTLE PHASE would take the BATTLE NUMBER entry as it stands (no message, no sound).
    bool battle_entry_takes(std::string_view entry) const;
    // Inline: every typed message hides the notes.
    void hide_copy_notes() {
        screen.num_copied_l.visible = false;
        screen.id_copied_l.visible = false;
        screen.bn_copied_l.visible = false;
        screen.sent_bn_copied_l.visible = false;
        screen.log_copied_l.visible = false;
        copy_note_ticks = 0;
    }
    // Timer ticks left before the note of the last copy goes.
    int copy_note_ticks = 0;

    // --- the field code and correcting an entered number (duel/correction.cpp) -------------------
    // The code of the field as the turn begins, shown below the message area; an own BATTLE NUMBER
    // is copied with it, and an opponent's pasted line that carries another is refused at once.
    void show_field_code();
    std::string field_code;
    int32_t agreed_turn = 0;  // the last turn whose pasted line carried the own code
    std::string sent_line;    // the own last BATTLE NUMBER with its code, as it is copied
    // The duel as it stood before the last opponent's number was taken: "入力しなおす" returns to
    // it, field and generator, so that the corrected number is played in its place. Only the own
    // choices drew from the generator since, and they are made again.
    struct entry_point {
        duel_state st;
        rng::position random;
        std::size_t texts = 0;
        bool sent_number_open = false;
        std::string sent_bn_text, sent_line;
        int32_t agreed_turn = 0;
        std::string entry;
    };
    entry_point before_entry;
    bool can_correct = false;  // before_entry holds this duel's last entry
    void remember_entry_point();
    void fix_bClick();
    // The BATTLE box's controls for the opponent's number, as the opponent's turn shows them.
    void show_entry_controls();

    // --- battle ---------------------------------------------------------------------------------
    void my_cgMouseDown(int k);  // k = 1, 2, 3
    void e_cgMouseDown(int s);   // s = 4, 5, 6
    void show_techniques();
    void mClick(int button);  // m1Click .. m25Click
    void pass_bClick();
    void show_battle_number();
    bool read_battle_number();
    void ba_bClick();

    // --- turn flow, outcome, abort, reward ------------------------------------------------------
    void my_turn_start();
    void enemy_turn_start();
    // The rules' turn start for the side at `first_slot`; false when the duel ended instead.
    bool turn_begins(int first_slot);
    void after_battle();
    // A side is wiped out: "ゲームセット", then the set IDs.
    void game_set();
    void FormClose();
    // Whether the close box may go on to FormClose: in the middle of a duel the player is asked
    // first, told what closing costs; elsewhere (and once closed) nothing is asked.
    bool close_confirmed();
    // The duel is under way: the screen is shown, from the draw until a side is wiped out.
    bool duel_under_way() const;
    void music_lClick();
    void Button3Click();
    // The オート switch: while on, each wait_click ends by itself once auto_pause has passed on the
    // host's clock, as if clicked (the same sound, the same draw of the generator), so that nothing
    // the duel computes depends on it. The waits for the player's entries and choices are no
    // wait_click and so never end by themselves.
    void auto_cClick();
    void set_auto_advance(bool on);
    bool auto_advance = false;
    int auto_pause_ms = 1000;                 // the pause after an empty message
    std::function<void(bool)> remember_auto;  // told each change of the switch (the settings file)
    void duel_reward();
    void end_bClick();
    // "次のデュエルへ" beside the reward's OK: the same as OK, then the invitation of the same role.
    void again_bClick();
    bool next_duel = false;  // end_bClick runs for "次のデュエルへ"
    // "メニューに戻る" of a duel the IDs stopped: the same cost as closing the window at that moment
    // (FormClose), but the program goes on at the menu with the record as it reached my.dat.
    void menu_bClick();
    // The record as the last save in this duel (or before it, at duel_setup) left it on the disk.
    tmy saved_record;

    // True while an operation of the duel is suspended in a wait; handlers that would start a
    // second action ignore clicks meanwhile.
    int busy = 0;
    // True once FormClose has run: nothing is shown any more, the program is ending.
    bool closed = false;
};

// Fills end_cg, end_l, end_l2 and new_l for card t with the verb phrase ("】を相手から奪った！！"
// or "】を手に入れた！！"); the count shown is the one after the gain, and NEW CARD is decided from
// the collection and deck as they stand before it.
void fill_ending_box(Tform2& f, int32_t t, std::string_view verb);

// Saves the player's record; shows a failed save's message, unless the program is ending.
void save_and_report(Tform2& f);

}  // namespace lumare
