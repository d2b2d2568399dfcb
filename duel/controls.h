#pragma once
// The plain models of on-screen controls. The rules set these fields; the Qt windows copy them into
// their widgets on every repaint and on the 50 ms timer; headless tests read them directly.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace lumare {

struct rect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct control {
    bool visible = true;
    std::string text;  // caption, label text, or the text of an edit field (UTF-8)
    bool read_only = false;
    std::string picture;  // full path of the picture file; empty = no picture
    rect geometry;        // position relative to the parent box (or the window's client area)
    uint32_t color = 0;   // fill colour of squares (0xRRGGBB), where the control has one
    int font_size = 0;    // in points; 0 = the window's default
    // Number fields: value and range.
    int value = 0;
    int minimum = 0;
    int maximum = 0;
};

// A list box: the item texts and the selected row (-1 = none).
struct list_control : control {
    std::vector<std::string> items;
    int selected = -1;
    int item_height = 13;
};

// A control at its designed place and size, with its caption and initial visibility.
inline void place(control& c, int x, int y, int w, int h, std::string text = {}, bool visible = true) {
    c.geometry = rect{x, y, w, h};
    c.text = std::move(text);
    c.visible = visible;
}

}  // namespace lumare
