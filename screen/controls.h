#pragma once
// The plain models of on-screen controls. The rules set these fields; the Qt windows copy them into
// their widgets on every repaint and on the 50 ms timer; headless tests read them directly.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumare {

struct rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// What a control is: the windows build one widget of this kind for it. Every control gets its kind
// from its row of its screen's table (screen/control_table.h); `unset` is only what a control has
// before that.
enum class control_kind : uint8_t {
    unset,
    window,   // the window itself: caption, outer size, shown or not
    box,      // a titled group box around other controls
    panel,    // a plain area in `color` under other controls
    label,    // a text
    button,   // a push button with a caption
    edit,     // a one-line text field; `read_only` for the fields the player only copies from
    number,   // a number field with up and down buttons: `value` between `minimum` and `maximum`
    picture,  // a card's picture: `picture`
    art,      // the menu's picture, drawn by the program itself
    frame,    // an outline in `color` (the selection square)
    square,   // a square filled with `color` (the flash)
    list,     // a list box; only a list_control has this kind
    memo,     // a read-only text with a scroll bar
    check,    // a switch with a caption: on when `value` is 1
    // Only in the windows their layouts place (the settings dialog, the replay bar):
    slider,  // a value between `minimum` and `maximum`, dragged along a groove
    choice,  // a drop-down list of texts, one of them chosen
};

// A picture file, and what stands in for it (on a grey square) when the file cannot be shown.
struct picture_file {
    std::string path;      // full path; empty = no picture
    std::string stand_in;  // the card number, or the file's own name for the pictures of no card

    bool empty() const { return path.empty(); }
    void clear() {
        path.clear();
        stand_in.clear();
    }
    bool operator==(const picture_file&) const = default;
};

struct control {
    control_kind kind = control_kind::unset;
    bool visible = true;
    std::string text;  // caption, label text, or the text of an edit field (UTF-8)
    bool read_only = false;
    picture_file picture;
    rect geometry;         // position relative to the parent box (or the window's client area)
    uint32_t color = 0;    // fill of squares, frames, panels and labels (0xRRGGBB); 0 = none
    uint32_t ink = 0;      // colour of a text (0xRRGGBB); 0 = the window's grey
    int font_size = 0;     // in points; 0 = the window's default
    int font_pixels = 0;   // in pixels, where the design gives pixels; 0 = font_size decides
    bool upright = false;  // not in the window's italic face
    bool wraps = true;     // a label's long text wraps onto more lines
    // A click on this control ends a wait for a click (Tform2::wait_click). Clicks on controls
    // without it and without a handler of their own end nothing.
    bool ends_wait = false;
    bool click_through = false;  // clicks go to whatever lies beneath
    // Buttons and switches: whether a click on them leaves the keyboard's focus on them. A control
    // clicked now and then beside the duel (the music, the オート switch) does not, so that Space
    // and Enter stay with the duel instead of pressing it again; Tab still reaches it.
    bool takes_focus = true;
    // What a screen reader says for it where its text says nothing (a picture: its card's name).
    std::string accessible_name;
    // Number fields: value and range.
    int value = 0;
    int minimum = 0;
    int maximum = 0;
};

// A list box: the item texts and the selected row (-1 = none).
struct list_control : control {
    list_control() { kind = control_kind::list; }
    std::vector<std::string> items;
    int selected = -1;
    int item_height = 13;
};

// The captions of the buttons beside a text to send and beside an entry, and the note a copy
// leaves beside its button; the same on both windows.
inline constexpr std::string_view copy_caption = "コピー";
inline constexpr std::string_view paste_caption = "貼り付け";
inline constexpr std::string_view copied_note = "コピーしました";
// The same notes after the clipboard watch took a line copied elsewhere into an entry below them
// (the arrow: the entry lies below the note) or beside them.
inline constexpr std::string_view watched_note_below = "↓貼り付けました";
inline constexpr std::string_view watched_note = "貼り付けました";
inline constexpr uint32_t copied_ink = 0x008000;

}  // namespace lumare
