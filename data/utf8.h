#pragma once
// The one reading of UTF-8 that the program's texts go through: how long the sequence at a place
// is, and which character it is. Two readings are offered because the callers need two:
//   - the shape of a sequence (a lead byte and as many continuation bytes as it announces), which
//     the Shift-JIS conversion skips by when a character cannot be converted, and which tells the
//     Shift-JIS width counter where the next character starts;
//   - the well-formed character (no overlong form, no surrogate, nothing beyond U+10FFFF), which the
//     chat-log reader and the check of a web address accept.
// Everything is constexpr, so that a web address can still be checked at compile time.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lumare {

// The length a lead byte announces: 1 for ASCII, 2 to 4, 0 for a byte no character starts with
// (a continuation byte, C0, C1, F5 to FF).
constexpr std::size_t utf8_lead_length(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead < 0xE0) {
        return 2;
    }
    if (lead >= 0xE0 && lead < 0xF0) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

constexpr bool utf8_continuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// The bytes of the sequence that starts at `at`, when its lead byte and the continuation bytes it
// announces are all there; 0 otherwise. The character itself is not looked at.
constexpr std::size_t utf8_shape_length(std::string_view text, std::size_t at = 0) {
    if (at >= text.size()) {
        return 0;
    }
    const std::size_t n = utf8_lead_length(static_cast<unsigned char>(text[at]));
    if (n == 0 || n > text.size() - at) {
        return 0;
    }
    for (std::size_t k = 1; k < n; ++k) {
        if (!utf8_continuation(static_cast<unsigned char>(text[at + k]))) {
            return 0;
        }
    }
    return n;
}

struct utf8_char {
    uint32_t code = 0;
    std::size_t length = 0;  // 0: no well-formed character starts here
};

// The well-formed character that starts at `at`: overlong forms, surrogates and code points beyond
// U+10FFFF are refused.
constexpr utf8_char decode_utf8(std::string_view text, std::size_t at = 0) {
    const std::size_t n = utf8_shape_length(text, at);
    if (n == 0) {
        return {};
    }
    constexpr uint32_t lead_bits[5] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    uint32_t code = static_cast<unsigned char>(text[at]) & lead_bits[n];
    for (std::size_t k = 1; k < n; ++k) {
        code = (code << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3Fu);
    }
    const bool overlong = (n == 3 && code < 0x800) || (n == 4 && code < 0x10000);
    if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return {};
    }
    return {code, n};
}

// True when the whole text is well-formed UTF-8.
constexpr bool well_formed_utf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const utf8_char c = decode_utf8(text, i);
        if (c.length == 0) {
            return false;
        }
        i += c.length;
    }
    return true;
}

}  // namespace lumare
