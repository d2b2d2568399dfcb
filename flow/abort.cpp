// Leaving a duel by closing its window, and the OPTION box's two buttons.
#include <string>

#include "duel/chat_texts.h"
#include "duel/tform2.h"
#include "rules/flow.h"
#include "text/catalogue.h"

namespace lumare {

namespace {

// Owning this many different cards makes an early close cost one of them.
constexpr int penalty_threshold = 10;

}  // namespace

namespace {

// What leaving a duel costs, by the window's close box or by the way back to the menu alike.
void give_up_duel(Tform2& f) {
    tmy& my = f.data.save_data;
    // The drawn cards go back first; a card that finds no empty slot (after the game set has
    // already returned them) is not placed.
    for (int s = own_first_slot; s < own_first_slot + 3; ++s) {
        return_to_deck(my, f.st.units[s].card_no);
    }
    if (owned_kinds(my) >= penalty_threshold) {
        f.platform.play_sound(0, "no.wav");
        const int32_t t = pick_penalty_card(my, f.random);
        my.owned_cards[t] -= 1;
        save_and_report(f);
        f.platform.message_box(penalty_message);
        f.platform.play_sound(1, "over.wav");
        f.platform.message_box(
            message_text(msg::card_lost, {card_at(f.data.defs->card_table, t).name, my.owned_cards[t]}));
        f.platform.play_sound(0, "1.wav");
    }
}

// Asks before the duel is given up: `what` it means, then what it costs (the penalty card, a result
// not yet saved), then `question`. Enter answers no: a stray key must not end the duel. The dialog
// runs its own event loop, so nothing else may start meanwhile.
bool ask_before_giving_up(Tform2& f, msg what_it_means, msg question) {
    std::string what = message_text(what_it_means);
    if (owned_kinds(f.data.save_data) >= penalty_threshold) {
        what += message_pattern(msg::penalty_warning);
    }
    if (f.data.unsaved_result) {
        what += "\r";
        what += unsaved_result_warning;
    }
    what += "\r";
    what += message_pattern(question);
    ++f.busy;
    const bool yes = f.platform.confirm(message_text(msg::confirm_title), what, host::preset::no);
    --f.busy;
    return yes;
}

}  // namespace

void Tform2::FormClose() {
    if (closed) {
        return;  // the program is already ending
    }
    give_up_duel(*this);
    // From here every wait and typed message returns at once, and nothing more is shown: the
    // suspended operations finish their record changes and saves silently.
    st.click_state = click_code::closed;
    closed = true;
    platform.close_program();
}

void Tform2::menu_bClick() {
    const bool shown = screen.menu_b.visible || (screen.bn_menu_b.visible && screen.waza_box.visible);
    if (busy > 0 || closed || !screen.window.visible || !shown) {
        return;
    }
    platform.play_sound(0, "3.wav");
    const bool yes = ask_before_giving_up(
        *this, st.duel_phase == phase_set_id ? msg::menu_after_set_ids : msg::menu_mid_duel,
        msg::menu_question);
    if (!yes || closed) {
        return;
    }
    give_up_duel(*this);
    // The program goes on with what a start after the close would read from my.dat: what the duel
    // changed and no save kept (a win's stake, a lost stake put back by the return) is undone.
    data.save_data = saved_record;
    st.duel_phase = phase_idle;
    // The next duel's setup starts from a screen without this duel's boxes and marks.
    duel_screen& s = screen;
    for (control* c :
         {&s.menu_b, &s.bn_menu_b, &s.INPUT_box, &s.waza_box, &s.enemy_box, &s.side_l, &s.side_l2, &s.pass_b,
          &s.pass_l, &s.mark_l, &s.mark_l2, &s.squea_l, &s.squea_l2, &s.red_l, &s.red_l2}) {
        c->visible = false;
    }
    screen.window.visible = false;
    if (link.show_menu) {
        link.show_menu();
    }
    if (link.offer_deck) {
        link.offer_deck();
    }
}

bool Tform2::duel_under_way() const {
    if (!screen.window.visible || closed || st.click_state == click_code::closed) {
        return false;
    }
    // Before the first turn the opponent's slots may still hold the last duel's fighters.
    return st.turn_no == 0 || (!side_wiped(st, own_first_slot) && !side_wiped(st, enemy_first_slot));
}

bool Tform2::close_confirmed() {
    if (closed) {
        return false;
    }
    if (!screen.window.visible || st.click_state == click_code::closed) {
        return true;
    }
    // Also once a side is wiped out: closing still ends the game before the set IDs and the reward,
    // and with ten kinds or more it still costs the penalty card.
    return ask_before_giving_up(*this, duel_under_way() ? msg::close_mid_duel : msg::close_after_duel,
                                msg::close_question);
}

void Tform2::music_lClick() {
    platform.play_sound(0, "3.wav");
    // The caption names what the next press does.
    if (st.bgm_on == 1) {
        screen.music_l.text = message_pattern(msg::music_on);
        st.bgm_on = 0;
        platform.stop_music();
    } else {
        screen.music_l.text = message_pattern(msg::music_off);
        st.bgm_on = 1;
        platform.play_music(std::to_string(st.bgm_no) + ".mid");
    }
}

void Tform2::Button3Click() {
    platform.play_sound(0, "3.wav");
    // Only a web address from the settings reaches the browser; anything else could name a program
    // or a local file.
    if (!is_web_address(link.chat_url)) {
        platform.play_sound(0, "no.wav");
        if (!closed) {
            platform.message_box(message_text(msg::no_chat_address));
        }
        return;
    }
    if (!platform.open_url(link.chat_url) && !closed) {
        // No browser took the address: the player still needs it, so it is shown to copy by hand.
        platform.play_sound(0, "no.wav");
        platform.message_box(message_text(msg::no_browser, {link.chat_url}));
    }
}

}  // namespace lumare
