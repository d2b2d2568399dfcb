// The events of the rules as the duel screen plays them (see presenter.h).
#include "duel/presenter.h"

#include "duel/tform2.h"
#include "text/catalogue.h"

namespace lumare {

void duel_presenter::message(msg id, std::initializer_list<msg_arg> args) {
    if (!shows) {
        return;
    }
    // A false result means an argument points into the message area itself, which writing in place
    // would overwrite; nothing has been done yet, so the text is composed in text_ and typed as
    // usual.
    if (!f.platform.animates() && type_at_once(false, id, args)) {
        return;
    }
    compose_message(text_, id, args);
    type_msg(sjis_text(text_));
}

void duel_presenter::line(msg id, std::initializer_list<msg_arg> args) {
    if (!shows) {
        return;
    }
    if (!f.platform.animates() && type_at_once(true, id, args)) {
        return;
    }
    compose_message(text_, id, args);
    type_line(sjis_text(text_));
}

void duel_presenter::clear_messages() {
    if (shows) {
        f.screen.moji_l.text.clear();
    }
}

// Both branches wait, so a rule that pauses here gets its answer even when nothing is shown.
void duel_presenter::wait() {
    if (shows) {
        wait_click();
    } else {
        answer_wait();
    }
}

void duel_presenter::flash(int slot, flash_colour colour) {
    if (shows) {
        flash_unit(slot, colour);
    }
}

void duel_presenter::marks(int attacker_slot, int target_slot) {
    mark_sel(attacker_slot, target_slot);
}

// Changes only visibility, whatever `shows` says; marks() has no such check here either.
void duel_presenter::marks_cleared() {
    duel_screen& s = f.screen;
    s.mark_l.visible = false;
    s.mark_l2.visible = false;
    s.squea_l.visible = false;
    s.squea_l2.visible = false;
}

void duel_presenter::sound(int channel, std::string_view file) {
    if (shows) {
        f.platform.play_sound(channel, file);
    }
}

void duel_presenter::stop_music() {
    f.platform.stop_music();
}

void duel_presenter::picture(int slot, picture_change to) {
    if (!shows) {
        return;
    }
    // A reference into the screen's control, so each case below changes the picture in place.
    picture_file& shown = f.screen.cg(slot).picture;
    switch (to) {
        case picture_change::card:
            // Reads the unit's card number at this moment, so the rules must set it before
            // reporting the change.
            f.show_card(shown, f.st.units[slot].card_no);
            break;
        case picture_change::dead:
            f.show_dead(shown);
            break;
        case picture_change::god:
            shown = {f.data.cg_folder() + "god.bmp", "god"};
            break;
        case picture_change::hades:
            shown = {f.data.cg_folder() + "hades.bmp", "hades"};
            break;
    }
}

void duel_presenter::stake_shown(int32_t card_no) {
    if (shows) {
        // The box counts the card as already gained and judges NEW CARD from the collection before
        // it, so this must run before the card is added.
        fill_ending_box(f, card_no, message_pattern(msg::stake_taken));
    }
    f.screen.end_b.visible = false;
    f.screen.end_box.visible = true;
}

// Leaves end_b hidden, as stake_shown set it; whoever needs the button next must show it again.
void duel_presenter::stake_hidden() {
    f.screen.end_box.visible = false;
}

void duel_presenter::save() {
    save_and_report(f);
}

}  // namespace lumare
