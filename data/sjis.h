#pragma once
// Shift-JIS (code page 932) at the file boundary. Inside the program text is UTF-8; the rules that
// count bytes (typing, odd-length padding) count the Shift-JIS bytes through these helpers.

#include <concepts>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "data/text_file.h"

namespace lumare {

// CP932 rather than SHIFT_JIS: only the Windows table maps "～" and the NEC/IBM extensions the way
// the game's files were written.
inline constexpr const char* sjis_encoding = "CP932";

// The C library cannot convert CP932. An io_error, so that loading and saving report it like a file
// they cannot read or write; every program start checks for it first (sjis_converter_problem).
struct sjis_unavailable : io_error {
    using io_error::io_error;
};

// Nullopt when the C library converts `encoding` both ways exactly as the game's files need (texts
// where CP932 differs from other Shift-JIS tables are tried). Otherwise the one message, in Japanese
// with an English line, with which the game and the tools refuse to start: without the converter
// the two players' programs could read names differently and compute different duels.
std::optional<std::string> sjis_converter_problem(const char* encoding = sjis_encoding);

// Bytes that CP932 cannot decode become U+FFFD. Throws sjis_unavailable only when the converter
// itself is missing; a text is never passed through unconverted.
std::string sjis_to_utf8(std::string_view sjis);
// Characters that CP932 cannot encode become "?". Throws sjis_unavailable only when the converter
// itself is missing.
std::string utf8_to_sjis(std::string_view utf8);

// Number of Shift-JIS bytes of a UTF-8 text, counted from the UTF-8 itself (nothing is converted).
// The lengths of the texts counted last are remembered per thread, each with its text (or, for a text
// of 4 to 15 bytes, its bytes), which is compared whole before its length is taken.
std::size_t sjis_length(std::string_view utf8);
// The same for one of the program's own texts, which lies in the program's image for the whole run
// and never changes (see sjis_text): its length is remembered by where it lies, so it is found
// without reading the text again.
std::size_t own_sjis_length(std::string_view own);

// A text to be typed and measured: one of the program's own or any other. A string literal is taken
// as an own text when the program is compiled (a text it cannot be sure of, such as a char array on
// the stack, does not compile as one); an own text lies where the program was loaded for the whole run
// and never changes, so where it lies stands for what it reads.
class sjis_text {
  public:
    constexpr sjis_text() = default;
    template <std::size_t N>
    consteval sjis_text(const char (&own)[N]) : text_(own), own_(true) {}
    template <class Text>
    requires(!std::is_array_v<Text> && std::convertible_to<const Text&, std::string_view>)
        sjis_text(const Text& text)
        : text_(text) {}

    std::string_view view() const { return text_; }
    bool own() const { return own_; }
    std::size_t length() const { return own_ ? own_sjis_length(text_) : sjis_length(text_); }

  private:
    std::string_view text_;
    bool own_ = false;
};

// The longest prefix of a UTF-8 text whose Shift-JIS form has at most `bytes` bytes: a step that ends
// inside a two-byte character shows the text up to the character before it.
std::string sjis_prefix(std::string_view utf8, std::size_t bytes);
// The size in UTF-8 bytes of that prefix.
std::size_t sjis_prefix_size(std::string_view utf8, std::size_t bytes);

}  // namespace lumare
