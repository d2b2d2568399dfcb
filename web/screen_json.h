#pragma once
// A screen's controls as JSON, for a front end that draws the model itself (the page's renderer):
// every control of the screen's table in its stacking order, with its parent's row, its kind, place,
// look and what it shows. The page draws each as an HTML element at its place and sends back
// presses by row, which the shared handler tables (menu_handlers, duel_handlers) run.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "screen/control_table.h"
#include "screen/controls.h"

namespace lumare {

// `text` as a JSON string, quotes included; UTF-8 passes as it is, control characters and the two
// that JSON reserves are escaped.
void append_json_string(std::string& out, std::string_view text);

// One control as a JSON object of the row `row`, its parent `parent`, named `name`.
void append_control_json(std::string& out, std::size_t row, std::size_t parent, std::string_view name,
                         const control& c);

// The whole screen: {"controls":[...]} in the table's order.
template <class Screen, class Id, std::size_t N>
std::string screen_json(const std::array<control_row<Screen, Id>, N>& rows, Screen& s) {
    std::string out = "{\"controls\":[";
    for (std::size_t i = 0; i < N; ++i) {
        const control_row<Screen, Id>& r = rows[i];
        if (r.member == nullptr) {
            continue;
        }
        if (out.back() != '[') {
            out += ',';
        }
        append_control_json(out, i, index_of(r.parent), r.name, r.member(s));
    }
    out += "]}";
    return out;
}

}  // namespace lumare
