// The copy buttons beside the texts the player sends and the paste buttons beside the entries. The
// texts copied are those on screen, byte for byte; what a paste brings is read by the entries
// themselves (setup, IDs, BATTLE NUMBER) through the chat texts' readers.

#include <optional>
#include <string>
#include <string_view>

#include "duel/chat_texts.h"
#include "duel/tform2.h"
#include "text/catalogue.h"

namespace lumare {
namespace {

// About two seconds of the 50 ms refresh.
constexpr int copy_note_ticks_shown = 40;

// The text of `shown` onto the clipboard, or `text` in its place (the own BATTLE NUMBER goes with
// its field code).
void copy_text(Tform2& f, const control& shown, control& note, std::string_view text = {}) {
    if (!shown.visible || shown.text.empty()) {
        f.platform.play_sound(0, "no.wav");
        return;
    }
    f.platform.set_clipboard_text(text.empty() ? shown.text : std::string(text));
    f.hide_copy_notes();
    note.text = copied_note;
    note.visible = true;
    f.copy_note_ticks = copy_note_ticks_shown;
    f.platform.play_sound(0, "key.wav");
}

void show_watch_note(Tform2& f, control& note, std::string_view text) {
    f.hide_copy_notes();
    note.text = text;
    note.visible = true;
    f.copy_note_ticks = copy_note_ticks_shown;
    f.platform.play_sound(0, "key.wav");
}

void paste_into(Tform2& f, control& entry) {
    const std::string text = f.platform.clipboard_text();
    if (text.empty()) {
        f.platform.play_sound(0, "no.wav");
        return;
    }
    entry.text = text;
    f.platform.play_sound(0, "key.wav");
}

}  // namespace

void Tform2::num_copy_bClick() {
    if (closed || !screen.INPUT_box.visible || !screen.num_copy_b.visible) {
        return;
    }
    copy_text(*this, screen.num_l2, screen.num_copied_l);
}

void Tform2::id_copy_bClick() {
    if (closed || !screen.INPUT_box.visible || !screen.id_copy_b.visible) {
        return;
    }
    copy_text(*this, screen.kensyou_l, screen.id_copied_l);
}

void Tform2::bn_copy_bClick() {
    // Only the own BATTLE NUMBER: the field is read-only while it shows it.
    if (closed || !screen.waza_box.visible || !screen.bn_copy_b.visible || !screen.battle_num_l.read_only) {
        return;
    }
    copy_text(*this, screen.battle_num_l, screen.bn_copied_l, sent_line);
}

void Tform2::ready_to_send(std::string_view text, control& note) {
    if (!platform.watching_clipboard() || text.empty()) {
        return;
    }
    platform.set_clipboard_text(std::string(text));
    hide_copy_notes();
    note.text = copied_note;
    note.visible = true;
    copy_note_ticks = copy_note_ticks_shown;
}

bool Tform2::paste_warrior_number(std::string_view text) {
    const std::optional<warrior_numbers> n = read_pasted_warrior_number(text);
    if (!n) {
        return false;
    }
    for (int i = 1; i <= 5; ++i) {
        screen.num[i].value = (*n)[i - 1];
        screen.num[i].text = std::to_string((*n)[i - 1]);
    }
    return true;
}

void Tform2::num_paste_bClick() {
    if (closed || !screen.INPUT_box.visible || !screen.number_box.visible || !screen.num_paste_b.visible) {
        return;
    }
    // The fields take digits and signs only: anything but a warrior number is refused as a field
    // refuses it.
    const std::string text = platform.clipboard_text();
    if (paste_warrior_number(text)) {
        platform.play_sound(0, "key.wav");
        // The whole number came from the chat: nothing is left to complete by hand.
        Button1Click();
    } else {
        refuse_warrior_paste(text);
    }
}

void Tform2::refuse_warrior_paste(std::string_view text) {
    platform.play_sound(0, "no.wav");
    const chat_text_kind kind = pasted_text_kind(text);
    const std::string why = kind == chat_text_kind::warrior_number ? message_text(msg::warrior_unreadable)
                            : kind != chat_text_kind::none
                                ? message_text(msg::warrior_pasted_other, {chat_text_name(kind)})
                            : text.empty() ? message_text(msg::warrior_clipboard_empty)
                                           : message_text(msg::warrior_not_pasted);
    // The box runs its own event loop: nothing else may start meanwhile.
    ++busy;
    platform.message_box(why);
    --busy;
}

void Tform2::id_paste_bClick() {
    if (closed || !screen.INPUT_box.visible || !screen.kensyou_l2.visible || !screen.id_paste_b.visible) {
        return;
    }
    paste_into(*this, screen.kensyou_l2);
    // A chat line holding the awaited ID goes on to OK at once, as Enter would.
    const chat_text_kind kind =
        st.duel_phase == phase_set_id ? chat_text_kind::set_id : chat_text_kind::verification_id;
    if (read_pasted_id(screen.kensyou_l2.text, kind)) {
        input_bClick();
    }
}

void Tform2::bn_paste_bClick() {
    if (closed || !screen.waza_box.visible || !screen.bn_paste_b.visible || screen.battle_num_l.read_only) {
        return;
    }
    paste_into(*this, screen.battle_num_l);
    // A chat line with this turn's BATTLE NUMBER goes on to BATTLE PHASE at once; anything else
    // waits in the entry for the player to correct it.
    if (read_pasted_battle_number(screen.battle_num_l.text) && battle_entry_takes(screen.battle_num_l.text)) {
        ba_bClick();
    }
}

bool Tform2::clipboard_watched(std::string_view text) {
    duel_screen& s = screen;
    if (closed || text.empty()) {
        return false;
    }
    // Only a chat line holding the text: a bare number copied elsewhere may mean anything. The
    // own text, copied from the screen or from the chat, is never the opponent's.
    if (s.INPUT_box.visible && s.number_box.visible && s.num_paste_b.visible) {
        const std::optional<warrior_numbers> n = read_pasted_warrior_number(text);
        if (!n || n == read_pasted_warrior_number(s.num_l2.text) || !paste_warrior_number(text)) {
            return false;
        }
        show_watch_note(*this, s.num_copied_l, watched_note_below);
        return true;
    }
    if (s.INPUT_box.visible && s.kensyou_l2.visible && s.id_paste_b.visible) {
        const chat_text_kind kind =
            st.duel_phase == phase_set_id ? chat_text_kind::set_id : chat_text_kind::verification_id;
        const std::optional<std::string> id = read_pasted_id(text, kind);
        if (!id || id == read_pasted_id(s.kensyou_l.text, kind)) {
            return false;
        }
        s.kensyou_l2.text = text;
        show_watch_note(*this, s.id_copied_l, watched_note_below);
        return true;
    }
    if (s.waza_box.visible && s.bn_paste_b.visible && !s.battle_num_l.read_only) {
        if (!read_pasted_battle_number(text) || !battle_entry_takes(text)) {
            return false;
        }
        s.battle_num_l.text = text;
        show_watch_note(*this, s.bn_copied_l, watched_note);
        return true;
    }
    return false;
}

}  // namespace lumare
