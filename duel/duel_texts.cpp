// The record of the duel's texts and the own last BATTLE NUMBER kept on screen: a player who lost
// track of what was sent copies it again from here instead of typing an old number by hand. The
// texts are kept as they went through the chat; nothing here changes a step of the duel.

#include <algorithm>
#include <string>

#include "duel/tform2.h"
#include "text/catalogue.h"

namespace lumare {
namespace {

// About two seconds of the 50 ms refresh, as beside the other copy buttons.
constexpr int copy_note_ticks_shown = 40;

// Index of the first row when the newest texts fill the page: log_rows + 3 texts give 3, fewer
// texts than rows give 0. The size becomes an int before the subtraction, since an unsigned one
// would wrap round instead of going below zero.
int last_page_first(const duel_screen& s) {
    return std::max(0, static_cast<int>(s.texts.size()) - log_rows);
}

}  // namespace

void Tform2::note_text(bool sent, std::string_view text) {
    // The record keeps its own copy of the text and the turn it was noted in, so clearing the
    // label it came from, as set_id_exchange does, leaves the entry intact.
    screen.texts.push_back(duel_text{st.turn_no, sent, std::string(text)});
    // The newest text comes into sight.
    screen.log_first = last_page_first(screen);
    // A closed box needs no redraw, because log_bClick fills the rows when it opens.
    if (screen.log_box.visible) {
        show_log();
    }
}

void Tform2::show_log() {
    duel_screen& s = screen;
    // log_page moves by a whole page without checking the range, and this clamp corrects it: with
    // log_rows + 1 texts, paging down from 0 asks for log_rows and gets 1, so the last page stays
    // full and overlaps the one before.
    s.log_first = std::clamp(s.log_first, 0, last_page_first(s));
    for (int r = 0; r < log_rows; ++r) {
        const std::size_t i = static_cast<std::size_t>(s.log_first + r);
        const bool shown = i < s.texts.size();
        s.log_turn_l[r].visible = shown;
        s.log_text_l[r].visible = shown;
        s.log_copy_b[r].visible = shown;
        if (shown) {
            const duel_text& t = s.texts[i];
            compose_message(s.log_turn_l[r].text, t.sent ? msg::log_sent : msg::log_received, {t.turn});
            s.log_text_l[r].text = t.text;
        } else {
            s.log_turn_l[r].text.clear();
            s.log_text_l[r].text.clear();
        }
    }
    // The arrows' visibility is also the range check that log_page relies on, so it has to be set
    // after the clamp.
    s.log_up_b.visible = s.log_first > 0;
    s.log_down_b.visible = s.log_first < last_page_first(s);
}

void Tform2::log_bClick() {
    if (closed || !screen.window.visible) {
        return;
    }
    platform.play_sound(0, "key.wav");
    screen.log_box.visible = !screen.log_box.visible;
    screen.log_copied_l.visible = false;
    if (screen.log_box.visible) {
        // Opening starts at the newest texts, wherever paging had stopped before.
        screen.log_first = last_page_first(screen);
        show_log();
    }
}

void Tform2::log_page(int direction) {
    if (closed || !screen.log_box.visible) {
        return;
    }
    const control& arrow = direction < 0 ? screen.log_up_b : screen.log_down_b;
    if (!arrow.visible) {
        return;
    }
    platform.play_sound(0, "key.wav");
    screen.log_first += direction < 0 ? -log_rows : log_rows;
    show_log();
}

void Tform2::log_copy_bClick(int row) {
    if (closed || !screen.log_box.visible || row < 0 || row >= log_rows || !screen.log_copy_b[row].visible) {
        return;
    }
    const std::size_t i = static_cast<std::size_t>(screen.log_first + row);
    if (i >= screen.texts.size()) {
        platform.play_sound(0, "no.wav");
        return;
    }
    platform.set_clipboard_text(screen.texts[i].text);
    // Old notes go first, then the new one appears with a fresh tick count, which Timer1Timer runs
    // down to hide it again.
    hide_copy_notes();
    screen.log_copied_l.visible = true;
    copy_note_ticks = copy_note_ticks_shown;
    platform.play_sound(0, "key.wav");
}

// Places and shows the controls only; the caller fills sent_bn_l beforehand, as set_id_exchange
// does. The button keeps 4 pixels from the 149 wide, 22 high number: x + 153 beside it, or y + 16
// + 22 + 4 = y + 42 below it.
void Tform2::show_sent_number(const control& box, int left, int top, bool beside) {
    duel_screen& s = screen;
    const int x = box.geometry.x + left;
    const int y = box.geometry.y + top;
    s.sent_bn_l2.geometry = rect{x, y, 149, 14};
    s.sent_bn_l.geometry = rect{x, y + 16, 149, 22};
    if (beside) {
        s.sent_bn_copy_b.geometry = rect{x + 153, y + 16, 66, 22};
        s.sent_bn_copied_l.geometry = rect{x + 221, y + 20, 81, 14};
    } else {
        s.sent_bn_copy_b.geometry = rect{x, y + 42, 66, 22};
        s.sent_bn_copied_l.geometry = rect{x + 68, y + 46, 81, 14};
    }
    s.sent_bn_l2.visible = true;
    s.sent_bn_l.visible = true;
    s.sent_bn_copy_b.visible = true;
}

void Tform2::hide_sent_number() {
    // With the flag down, set_id_exchange will not bring the number back.
    sent_number_open = false;
    screen.sent_bn_l2.visible = false;
    screen.sent_bn_l.visible = false;
    screen.sent_bn_copy_b.visible = false;
    screen.sent_bn_copied_l.visible = false;
}

void Tform2::sent_bn_copy_bClick() {
    if (closed || !screen.sent_bn_copy_b.visible || screen.sent_bn_l.text.empty()) {
        return;
    }
    // sent_line takes precedence over the label; the label's text is copied only when there is no
    // such line.
    platform.set_clipboard_text(sent_line.empty() ? screen.sent_bn_l.text : sent_line);
    hide_copy_notes();
    screen.sent_bn_copied_l.visible = true;
    copy_note_ticks = copy_note_ticks_shown;
    platform.play_sound(0, "key.wav");
}

}  // namespace lumare
