// The screen model as JSON (see screen_json.h).
#include "web/screen_json.h"

#include <charconv>
#include <cstdint>
#include <iterator>

namespace lumare {
namespace {

// Turns one control into a JSON object, appended to a string that the caller owns and keeps
// extending. `append_control_json` writes the braces and chooses the fields by the control's kind
// and contents; the small helpers write key and value, and text values pass through
// `append_json_string` for escaping. Nothing is kept between calls except the text itself: its
// last character tells `field` whether a comma is due. The names below are indexed by the numeric
// value of `control_kind`, so they must stand in the enum's order.
constexpr std::string_view kind_names[] = {"unset", "window", "box",     "panel",  "label", "button",
                                           "edit",  "number", "picture", "art",    "frame", "square",
                                           "list",  "memo",   "check",   "slider", "choice"};
// Checks the count only: with 17 names, `choice` must have the value 16. Two names swapped would
// still compile.
static_assert(std::size(kind_names) == static_cast<std::size_t>(control_kind::choice) + 1,
              "every kind of control has its name for the page");

void append_number(std::string& out, int64_t n) {
    // The longest `int64_t`, -9223372036854775808, takes 20 characters, so the conversion always
    // fits. `to_chars` writes no terminating zero; the returned end pointer gives the length.
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
}

void field(std::string& out, std::string_view key) {
    // A `{` at the end means the object was just opened, since every finished value ends in
    // another character, text in its closing quote. `out` must not be empty here, and the key is
    // written unescaped.
    if (out.back() != '{') {
        out += ',';
    }
    out += '"';
    out += key;
    out += "\":";
}

void number_field(std::string& out, std::string_view key, int64_t n) {
    field(out, key);
    append_number(out, n);
}

void bool_field(std::string& out, std::string_view key, bool b) {
    field(out, key);
    out += b ? "true" : "false";
}

void string_field(std::string& out, std::string_view key, std::string_view text) {
    field(out, key);
    append_json_string(out, text);
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
    out += '"';
    for (const char ch : text) {
        // Where `char` is signed, a UTF-8 byte such as 0xC3 would be negative and pass for a
        // control character below; as unsigned it is 195 and is copied unchanged.
        const auto b = static_cast<unsigned char>(ch);
        switch (ch) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (b < 0x20) {
                    constexpr char hex[] = "0123456789abcdef";
                    out += "\\u00";
                    out += hex[b >> 4];
                    out += hex[b & 0xF];
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

void append_control_json(std::string& out, std::size_t row, std::size_t parent, std::string_view name,
                         const control& c) {
    out += '{';
    // The row is the table's index, not the place in the output: `screen_json` skips rows without
    // a member, so the numbers may have gaps.
    number_field(out, "row", static_cast<int64_t>(row));
    number_field(out, "parent", static_cast<int64_t>(parent));
    string_field(out, "name", name);
    const auto kind = static_cast<std::size_t>(c.kind);
    // A kind beyond the table is sent as "unset" instead of reading past its end.
    string_field(out, "kind", kind < std::size(kind_names) ? kind_names[kind] : "unset");
    bool_field(out, "visible", c.visible);
    number_field(out, "x", c.geometry.x);
    number_field(out, "y", c.geometry.y);
    number_field(out, "w", c.geometry.w);
    number_field(out, "h", c.geometry.h);
    string_field(out, "text", c.text);
    // Both keys are written if either is filled, so one of them may be an empty string; with
    // neither, both are absent.
    if (!c.picture.path.empty() || !c.picture.stand_in.empty()) {
        string_field(out, "picture", c.picture.path);
        string_field(out, "stand_in", c.picture.stand_in);
    }
    number_field(out, "color", c.color);
    number_field(out, "ink", c.ink);
    number_field(out, "font_size", c.font_size);
    number_field(out, "font_pixels", c.font_pixels);
    bool_field(out, "upright", c.upright);
    bool_field(out, "wraps", c.wraps);
    bool_field(out, "read_only", c.read_only);
    bool_field(out, "ends_wait", c.ends_wait);
    bool_field(out, "click_through", c.click_through);
    if (!c.accessible_name.empty()) {
        string_field(out, "accessible_name", c.accessible_name);
    }
    if (c.kind == control_kind::number || c.kind == control_kind::check || c.kind == control_kind::slider) {
        number_field(out, "value", c.value);
        number_field(out, "minimum", c.minimum);
        number_field(out, "maximum", c.maximum);
    }
    if (c.kind == control_kind::list) {
        // The cast is unchecked: a control whose kind is `list` must really be a `list_control`.
        const auto& l = static_cast<const list_control&>(c);
        field(out, "items");
        out += '[';
        for (std::size_t i = 0; i < l.items.size(); ++i) {
            if (i > 0) {
                out += ',';
            }
            append_json_string(out, l.items[i]);
        }
        out += ']';
        number_field(out, "selected", l.selected);
        number_field(out, "item_height", l.item_height);
    }
    out += '}';
}

}  // namespace lumare
