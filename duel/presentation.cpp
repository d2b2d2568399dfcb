// How the duel is told: typing messages, waiting for a click under the pulsing "▽", marking and
// flashing fighters, and the 50 ms refresh of the panels. Everything here returns at once once the
// duel screen has been closed (click_state -1), so suspended operations run to their end quickly.

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include "data/music_titles.h"
#include "data/number_text.h"
#include "data/sjis.h"
#include "data/tables.h"
#include "duel/presenter.h"
#include "duel/tform2.h"
#include "screen/card_picture.h"
#include "text/catalogue.h"

namespace lumare {
namespace {

// Holds `busy` raised while an operation is suspended in typing or waiting.
struct busy_scope {
    explicit busy_scope(int& counter) : n(counter) { ++n; }
    ~busy_scope() { --n; }
    busy_scope(const busy_scope&) = delete;
    busy_scope& operator=(const busy_scope&) = delete;
    int& n;
};

// A typed text ends on a whole two-byte cell: an odd Shift-JIS length gets a space. `length` is the
// text's Shift-JIS length.
void pad(std::string& shown, std::size_t length) {
    if (length % 2 == 1) {
        shown += ' ';
    }
}

// Whether `text` lies inside `s`'s characters, so that changing `s` would change it.
bool inside(const std::string& s, std::string_view text) {
    const char* begin = s.data();
    return text.data() >= begin && text.data() <= begin + s.size();
}

// The message area after a new line: `text` after a line break, or alone in an empty area.
void add_line(std::string& shown, std::string_view text, std::size_t length) {
    if (!shown.empty()) {
        shown += '\r';
    }
    shown.append(text);
    pad(shown, length);
}

// The prompt's designed state (index 0) and its five pulse states P1..P5.
struct prompt_look {
    int font_size, x, y;
};
constexpr std::array<prompt_look, 6> prompt_looks{
    {{13, 8, 383}, {13, 12, 388}, {15, 10, 387}, {17, 8, 386}, {19, 6, 385}, {21, 4, 384}}};

// The pulse runs on the clock: one cycle of 80000 waiting passes is laid over 800 ms, 100 passes to
// the millisecond, so the prompt keeps the shape of its pass-counted cycle however fast the machine
// is. That cycle changes state every 10000 passes, so the state holds for each 100 ms: P2 P1 P2 P3
// P4 P5 P4 P3 (its last pass, 79999, would be P2, but it falls inside a millisecond that starts as
// P3). For the first 100 ms of a wait the prompt keeps whatever it showed when the wait began.
constexpr int64_t prompt_step_ms = 100;
constexpr std::array<int, 8> prompt_pulse{2, 1, 2, 3, 4, 5, 4, 3};

// The state shown `elapsed` ms (at least the first 100) into a wait.
int prompt_stage(int64_t elapsed) {
    const int64_t steps = static_cast<int64_t>(prompt_pulse.size());
    return prompt_pulse[static_cast<std::size_t>(elapsed / prompt_step_ms % steps)];
}

// Makes `target` read the pieces one after another, writing it only when it reads otherwise. No
// piece may lie inside `target`.
void set_text(std::string& target, std::initializer_list<std::string_view> pieces) {
    const std::string_view now = target;
    std::size_t at = 0;
    bool same = true;
    for (std::string_view piece : pieces) {
        if (now.size() - at < piece.size() || now.substr(at, piece.size()) != piece) {
            same = false;
            break;
        }
        at += piece.size();
    }
    if (same && at == now.size()) {
        return;
    }
    target.clear();
    for (std::string_view piece : pieces) {
        target.append(piece);
    }
}

constexpr int row_of(int slot) {
    return (slot - 1) % 3 + 1;
}

// The top of the row of each fighter slot 1..6, looked up instead of worked out at every mark and flash.
constexpr std::array<int, 7> slot_row_top = [] {
    std::array<int, 7> top{};
    for (int slot = 1; slot <= 6; ++slot) {
        top[static_cast<std::size_t>(slot)] = fighter_row_top[static_cast<std::size_t>(row_of(slot))];
    }
    return top;
}();

constexpr std::array<std::string_view, 6> ailment_marks{"", "<毒>", "<眠>", "<呪>", "<↓>", "<石>"};
constexpr std::array<std::string_view, 6> blessing_marks{"", "<癒>", "<↑>", "<盾>", "<雲>", "<約>"};

template <std::size_t N, typename Code>
std::string_view mark_of(const std::array<std::string_view, N>& marks, Code c) {
    const int32_t code = number_of(c);
    return (code >= 0 && code < static_cast<int32_t>(N)) ? marks[code] : std::string_view{};
}

// Pauses until `deadline` on the host's clock. The steps of typing and flashing are scheduled from
// their start this way, so that the repaint and the events of a step lie inside its pause instead of
// adding to it: a text of L bytes takes L ms, a flash 160 ms, however long a repaint takes (unless it
// takes longer than the step itself).
void pause_until(host& platform, int64_t deadline) {
    const int64_t wait = deadline - platform.now_ms();
    if (wait > 0) {
        platform.pause_ms(static_cast<int>(wait));
    }
}

// Typing step `step` (0-based) ends 1 ms after the one before.
void pace_step(host& platform, int64_t start, std::size_t step) {
    pause_until(platform, start + static_cast<int64_t>(step) + 1);
}

// Types `text` (Shift-JIS length `length`) one byte a step after `before`: each step shows `before`
// and the longest prefix of the padded text that fits in the step's bytes, and ends 1 ms after the
// one before; the last step shows the whole padded text. `before` is a copy: the events handled in
// a step cannot change what the steps show.
void type_step_by_step(host& platform, std::string& shown, const std::string& before, std::string_view text,
                       std::size_t length) {
    std::string t(text);
    pad(t, length);
    const std::size_t steps = t.size() == text.size() ? length : length + 1;
    const int64_t start = platform.now_ms();
    for (std::size_t i = 0; i <= steps; ++i) {
        shown.assign(before);
        shown.append(t, 0, sjis_prefix_size(t, i));
        platform.repaint();
        platform.process_events();
        pace_step(platform, start, i);
    }
    shown.assign(before);
    shown.append(t);
}

// A flash shows the square for 10 ms and hides it for 10 ms, eight times.
constexpr int flash_blinks = 8;
constexpr int64_t flash_half_ms = 10;

}  // namespace

picture_file Tform2::picture_of_card(int32_t card_no) const {
    picture_file picture;
    show_card(picture, card_no);
    return picture;
}

picture_file Tform2::dead_picture() const {
    picture_file picture;
    show_dead(picture);
    return picture;
}

void Tform2::show_card(picture_file& picture, int32_t card_no) const {
    show_card_picture(picture, data, card_no);
}

void Tform2::show_dead(picture_file& picture) const {
    show_dead_picture(picture, data);
}

void duel_presenter::type_msg(sjis_text message) {
    if (f.st.click_state == click_code::closed) {
        return;
    }
    // The next step of the duel: the note of a copy has been read.
    f.hide_copy_notes();
    std::string& shown = f.screen.moji_l.text;
    const std::string_view text = message.view();
    const std::size_t length = message.length();
    typed_since_wait += length;
    if (f.platform.animates()) {
        busy_scope hold(f.busy);
        type_step_by_step(f.platform, shown, std::string(), text, length);
        return;
    }
    if (inside(shown, text)) {
        shown.assign(text.data(), text.size());  // assign reads a text inside the area before it writes
    } else {
        shown.clear();
        shown.append(text);
    }
    pad(shown, length);
}

void duel_presenter::type_line(sjis_text line) {
    if (f.st.click_state == click_code::closed) {
        return;
    }
    std::string& shown = f.screen.moji_l.text;
    const std::string_view text = line.view();
    const std::size_t length = line.length();
    typed_since_wait += length;
    if (f.platform.animates()) {
        busy_scope hold(f.busy);
        type_step_by_step(f.platform, shown, shown.empty() ? shown : shown + '\r', text, length);
        return;
    }
    if (inside(shown, text)) {
        // The line break could move the area's text, and the line with it.
        add_line(shown, std::string(text), length);
        return;
    }
    add_line(shown, text, length);
}

bool duel_presenter::type_at_once(bool new_line, msg id, std::initializer_list<msg_arg> args) {
    if (f.st.click_state == click_code::closed) {
        return true;
    }
    std::string& shown = f.screen.moji_l.text;
    for (const msg_arg& arg : args) {
        if (arg.what == msg_arg::kind::text && inside(shown, arg.text)) {
            return false;
        }
    }
    if (new_line) {
        if (!shown.empty()) {
            shown += '\r';
        }
    } else {
        f.hide_copy_notes();
        shown.clear();
    }
    const std::size_t length = append_message(shown, id, args);
    typed_since_wait += length;
    pad(shown, length);
    return true;
}

void duel_presenter::wait_click() {
    if (f.st.click_state == click_code::closed) {
        return;
    }
    busy_scope hold(f.busy);
    f.st.click_state = click_code::awaited;
    control& prompt = f.screen.click_l;
    prompt.visible = true;
    const int64_t start = f.platform.now_ms();
    // What オート gives the player to read: the message typed since the last wait.
    const std::size_t typed = std::exchange(typed_since_wait, 0);
    // The prompt keeps its look for the first 100 ms, and then each state holds for 100 ms: until
    // this much of the wait has passed a pass leaves it as it is.
    int64_t look_holds_until = prompt_step_ms;
    // One reading of the clock serves a whole pass; the first pass is the wait's start.
    int64_t now = start;
    for (;;) {
        const int64_t elapsed = now - start;
        if (elapsed >= look_holds_until) {
            const prompt_look& look = prompt_looks[prompt_stage(elapsed)];
            prompt.font_size = look.font_size;
            prompt.geometry = rect{look.x, look.y, look.font_size + 2, look.font_size};
            look_holds_until = (elapsed / prompt_step_ms + 1) * prompt_step_ms;
        }
        // The switch may be turned on or off during the wait; the pause counts from its start.
        if (f.auto_advance) {
            const int64_t deadline = start + auto_pause(f.auto_pause_ms, typed);
            if (now >= deadline) {
                f.click();
                break;
            }
            f.platform.wake_at(deadline);
        }
        // Blocks until something happens: the click, the close box or at the latest the refresh timer.
        f.platform.wait_for_events();
        if (f.st.click_state != click_code::awaited) {
            break;
        }
        now = f.platform.now_ms();
    }
    prompt.visible = false;
}

void duel_presenter::answer_wait() {
    if (f.st.click_state == click_code::closed) {
        return;
    }
    busy_scope hold(f.busy);
    f.st.click_state = click_code::awaited;
    while (f.st.click_state == click_code::awaited) {
        f.platform.wait_for_events();
    }
}

int64_t auto_pause(int pause_ms, std::size_t typed_bytes) {
    constexpr int64_t bytes_per_pause = 40;
    const int64_t bytes = static_cast<int64_t>(std::min<std::size_t>(typed_bytes, 1 << 20));
    return int64_t{pause_ms} * (bytes_per_pause + bytes) / bytes_per_pause;
}

void Tform2::set_auto_advance(bool on) {
    auto_advance = on;
    screen.auto_c.value = on ? 1 : 0;
}

void Tform2::auto_cClick() {
    if (closed) {
        return;
    }
    platform.play_sound(0, "3.wav");
    set_auto_advance(!auto_advance);
    if (remember_auto) {
        remember_auto(auto_advance);
    }
}

void duel_presenter::mark_sel(int square_slot, int arrow_slot) {
    duel_screen& s = f.screen;
    if (arrow_slot >= 1 && arrow_slot <= 6) {
        control& shown = arrow_slot <= 3 ? s.mark_l : s.mark_l2;
        control& hidden = arrow_slot <= 3 ? s.mark_l2 : s.mark_l;
        shown.visible = true;
        hidden.visible = false;
        shown.geometry.x = 32;
        shown.geometry.y = slot_row_top[arrow_slot] + 4;
    }
    if (square_slot >= 1 && square_slot <= 6) {
        control& shown = square_slot <= 3 ? s.squea_l : s.squea_l2;
        control& hidden = square_slot <= 3 ? s.squea_l2 : s.squea_l;
        shown.visible = true;
        hidden.visible = false;
        shown.geometry.x = 8;
        shown.geometry.y = slot_row_top[square_slot];
    }
}

void duel_presenter::flash_unit(int slot, flash_colour colour) {
    if (f.st.click_state == click_code::closed || slot < 1 || slot > 6) {
        return;
    }
    const bool skips_the_dead =
        colour == flash_colour::blue || colour == flash_colour::black || colour == flash_colour::green;
    if (skips_the_dead && !f.st.units[slot].alive()) {
        return;
    }
    duel_screen& s = f.screen;
    s.red_l.color = static_cast<uint32_t>(colour);
    s.red_l2.color = static_cast<uint32_t>(colour);
    control& square = slot <= 3 ? s.red_l : s.red_l2;
    (slot <= 3 ? s.red_l2 : s.red_l).visible = false;
    square.geometry.x = 8;
    square.geometry.y = slot_row_top[slot];
    if (!f.platform.animates()) {
        // Nothing is drawn: the square ends as the last blink leaves it, after the flash's whole time,
        // counted from now without reading the clock.
        square.visible = false;
        f.platform.pause_ms(static_cast<int>(2 * flash_blinks * flash_half_ms));
        return;
    }
    // No events are handled during a flash: it only repaints.
    const int64_t start = f.platform.now_ms();
    for (int i = 0; i < flash_blinks; ++i) {
        square.visible = true;
        f.platform.repaint();
        pause_until(f.platform, start + (2 * i + 1) * flash_half_ms);
        square.visible = false;
        f.platform.repaint();
        pause_until(f.platform, start + (2 * i + 2) * flash_half_ms);
    }
}

void Tform2::click() {
    if (st.click_state == click_code::closed) {
        return;  // the window closed
    }
    const bool waited = st.click_state == click_code::awaited;
    st.click_state = click_code::none;
    // Only a click that ends a wait sounds, on either of two channels.
    if (waited) {
        platform.play_sound(2 + random.below(2), "1.wav");
    }
}

void Tform2::Timer1Timer() {
    duel_screen& s = screen;
    if (copy_note_ticks > 0 && --copy_note_ticks == 0) {
        hide_copy_notes();
    }
    for (control* mark : {&s.mark_l, &s.mark_l2}) {
        if (mark->visible) {
            mark->text = mark->text.empty() ? "▼" : "";
        }
    }
    // Every 50 ms: the texts are compared in place and rewritten only when they changed, so a quiet
    // refresh builds no string.
    set_text(s.turn_l.text, {"＜ターン", number_text(st.turn_no), "＞"});

    auto icon_name = [&](int32_t icon) {
        return (icon >= 0 && icon < icon_count) ? std::string_view(data.defs->icon_table[icon].name)
                                                : std::string_view();
    };
    set_text(s.icon_l1.text, {icon_name(data.save_data.equipped_icon[0])});
    set_text(s.icon_l2.text, {icon_name(data.save_data.equipped_icon[1])});
    set_text(s.icon_l3.text, {icon_name(number_of(st.enemy_icon1))});
    set_text(s.icon_l4.text, {icon_name(number_of(st.enemy_icon2))});

    for (int slot = 1; slot <= 6; ++slot) {
        const tchar& u = st.units[slot];
        const number_text hp(u.hp), mp(u.mp);
        set_text(s.panel(slot).text,
                 {"★", u.name, " \r", mark_of(element_labels, u.element), "\rHP:", hp, "\rMP:", mp, "\r",
                  mark_of(ailment_marks, u.bad_st), mark_of(blessing_marks, u.good_st)});
        if (s.cg(slot).accessible_name != u.name) {
            s.cg(slot).accessible_name = u.name;
        }
    }

    const bool titled = st.duel_phase != phase_idle && st.bgm_no >= 0 &&
                        st.bgm_no < static_cast<int32_t>(std::size(music_titles));
    set_text(s.music_l2.text, {titled ? music_titles[st.bgm_no] : std::string_view()});
}

}  // namespace lumare
