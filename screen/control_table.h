#pragma once
// A screen as one table of its controls: a row per control, in the order of the screen's enum, which
// is the order the screen stacks them (a parent before what lies in it, later rows above earlier
// ones). Row 0 is the window itself. The model is laid out from the table (`lay_out`), walked through
// it (`walk_rows`), and the windows keep their handlers in arrays indexed by the same enum.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "screen/controls.h"

namespace lumare {

// What the layout sets on a control besides its kind, place and caption.
namespace flag {
inline constexpr uint16_t hidden = 1 << 0;         // not shown at the start
inline constexpr uint16_t ends_wait = 1 << 1;      // a click on it ends a wait for a click
inline constexpr uint16_t click_through = 1 << 2;  // clicks go to whatever lies beneath
inline constexpr uint16_t read_only = 1 << 3;      // an entry the player only copies from
inline constexpr uint16_t no_focus = 1 << 4;       // a click leaves the keyboard's focus where it was
inline constexpr uint16_t no_wrap = 1 << 5;        // a long text is cut rather than wrapped
inline constexpr uint16_t upright = 1 << 6;        // not in the window's italic face
// Placed by its window's layout, not by the row (the replay bar, the settings dialog): the row's
// place is empty, and its window's test measures where the layout put it.
inline constexpr uint16_t laid_out = 1 << 7;
}  // namespace flag

// A control's look where the window's defaults do not do.
struct control_look {
    int font_size = 0;    // points
    int font_pixels = 0;  // pixels, where the design gives pixels
    uint32_t color = 0;   // fill
    uint32_t ink = 0;     // text
};

// One control of a screen. `member` finds it in the screen's model (null for a window without one);
// `parent` is the row of the box it lies in, `Id{}` (the window) for the window's client area.
template <class Screen, class Id>
struct control_row {
    Id id;
    std::string_view name;
    control& (*member)(Screen&);
    Id parent;
    control_kind kind;
    rect place;
    std::string_view caption = {};
    uint16_t flags = 0;
    control_look look = {};
    std::string_view accessible_name = {};
    int minimum = 0;  // a number field's range; it starts at its minimum
    int maximum = 0;
    int item_height = 0;  // a list's rows; 0 = the list's own
};

template <class Id>
constexpr std::size_t index_of(Id id) {
    return static_cast<std::size_t>(id);
}

// The model's member for a row: `&field<&duel_screen::moji_l>`, `&item<&duel_screen::m, 3>`.
template <class T>
struct member_owner;
template <class C, class T>
struct member_owner<T C::*> {
    using type = C;
};
template <auto M>
control& field(typename member_owner<decltype(M)>::type& s) {
    return s.*M;
}
template <auto M, std::size_t I>
control& item(typename member_owner<decltype(M)>::type& s) {
    return (s.*M)[I];
}

// Whether every row stands at its enum value and after its parent, which is a box, a panel or the
// window.
template <class Row>
constexpr bool rows_in_order(std::span<const Row> rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::size_t parent = index_of(rows[i].parent);
        if (index_of(rows[i].id) != i || rows[i].name.empty()) {
            return false;
        }
        if (i > 0 && (parent >= i || (parent > 0 && rows[parent].kind != control_kind::box &&
                                      rows[parent].kind != control_kind::panel))) {
            return false;
        }
    }
    return !rows.empty() && rows[0].kind == control_kind::window;
}

// The rows that lie outside their parent's area: left of it, above it or, in a box with a caption,
// over the caption (its first 15 pixels), beyond its right or bottom edge, or of no size at all. A
// row placed by its window's layout is measured by that window's test instead. Empty when every row
// lies where it can be seen and clicked.
template <class Row>
std::string misplaced_rows(std::span<const Row> rows) {
    std::string names;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const Row& r = rows[i];
        if ((r.flags & flag::laid_out) != 0) {
            continue;
        }
        const Row& parent = rows[index_of(r.parent)];
        const int top = parent.kind == control_kind::box && !parent.caption.empty() ? 15 : 0;
        const rect& g = r.place;
        if (g.w <= 0 || g.h <= 0 || g.x < 0 || g.y < top || g.x + g.w > parent.place.w ||
            g.y + g.h > parent.place.h) {
            names += std::string(names.empty() ? "" : " ") + std::string(r.name);
        }
    }
    return names;
}

// Lays a model out as its table says: every control of a row at its designed place, with its kind,
// caption, first visibility, flags and look.
template <class Screen, class Id, std::size_t N>
void lay_out(const std::array<control_row<Screen, Id>, N>& rows, Screen& s) {
    for (const auto& r : rows) {
        control& c = r.member(s);
        // A list_control is a list from its making, and only a list_control is.
        if (c.kind == control_kind::list && r.item_height > 0) {
            static_cast<list_control&>(c).item_height = r.item_height;
        }
        c.kind = r.kind;
        c.geometry = r.place;
        c.text = std::string(r.caption);
        c.visible = (r.flags & flag::hidden) == 0;
        c.ends_wait = (r.flags & flag::ends_wait) != 0;
        c.click_through = (r.flags & flag::click_through) != 0;
        c.read_only = (r.flags & flag::read_only) != 0;
        c.takes_focus = (r.flags & flag::no_focus) == 0;
        c.wraps = (r.flags & flag::no_wrap) == 0;
        c.upright = (r.flags & flag::upright) != 0;
        c.font_size = r.look.font_size;
        c.font_pixels = r.look.font_pixels;
        c.color = r.look.color;
        c.ink = r.look.ink;
        c.accessible_name = std::string(r.accessible_name);
        if (r.kind == control_kind::number) {
            c.minimum = r.minimum;
            c.maximum = r.maximum;
            c.value = r.minimum;
        }
    }
}

// Every control but the window, in the table's order, with its name and its parent's ("" for the
// window's client area).
template <class Screen, class Id, std::size_t N, class Visit>
void walk_rows(const std::array<control_row<Screen, Id>, N>& rows, Screen& s, const Visit& visit) {
    for (std::size_t i = 1; i < N; ++i) {
        const auto& r = rows[i];
        const std::size_t parent = index_of(r.parent);
        visit(r.name, parent == 0 ? std::string_view{} : rows[parent].name, r.member(s));
    }
}

}  // namespace lumare
