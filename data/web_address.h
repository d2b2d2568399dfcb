#pragma once
// The one rule for which addresses may be handed to a browser (the chat page of the settings and the
// duel screen's chat button): http:// or https://, the scheme in any case, something after it, and
// no space or control character anywhere. Anything else could name a program or a local file, or
// be read differently by the browser than by this check. Header-only, so that the settings reader
// (QtCore only) and the rules share it without linking each other.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/utf8.h"

namespace lumare {

namespace web_address_detail {

// The scheme prefix `p` (lower case) at the start of `url`, compared without regard to case.
constexpr bool starts_with_scheme(std::string_view url, std::string_view p) {
    if (url.size() <= p.size()) {
        return false;
    }
    for (std::size_t i = 0; i < p.size(); ++i) {
        char c = url[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != p[i]) {
            return false;
        }
    }
    return true;
}

// Unicode White_Space and the control characters (C0, DEL, C1), which a browser may strip or split on.
constexpr bool space_or_control(uint32_t code) {
    return code <= 0x20 || (code >= 0x7F && code <= 0xA0) || code == 0x1680 ||
           (code >= 0x2000 && code <= 0x200A) || code == 0x2028 || code == 0x2029 || code == 0x202F ||
           code == 0x205F || code == 0x3000 || code == 0xFEFF;
}

// False when the UTF-8 text holds a space or a control character, or is not well-formed UTF-8.
constexpr bool clean_utf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const utf8_char c = decode_utf8(text, i);
        if (c.length == 0 || space_or_control(c.code)) {
            return false;
        }
        i += c.length;
    }
    return true;
}

}  // namespace web_address_detail

// True for the addresses that may be handed to a browser (see above).
constexpr bool is_web_address(std::string_view url) {
    using namespace web_address_detail;
    return (starts_with_scheme(url, "http://") || starts_with_scheme(url, "https://")) && clean_utf8(url);
}

}  // namespace lumare
