#pragma once
// Shift-JIS (code page 932) at the file boundary. Inside the program text is UTF-8; the rules that
// count bytes (typing, odd-length padding) count the Shift-JIS bytes through these helpers.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace lumare {

// CP932 rather than SHIFT_JIS: only the Windows table maps "～" and the NEC/IBM extensions the way
// the game's files were written. The program converts with a table of its own, read off the build
// machine's iconv at build time (data/cp932_table.h), so that it converts alike on every platform,
// also one whose C library has no CP932.

// A CP932 table as data/cp932_table.h lays it out; the program's own by default.
namespace cp932 {
struct encoding;
}
struct cp932_view {
    const uint16_t* single;
    const uint16_t (*pairs)[256];
    const cp932::encoding* encodings;
    std::size_t encoding_count;
};
const cp932_view& cp932_built_in();

// Nullopt when the table converts the texts where CP932 differs from other Shift-JIS tables as the
// game's files need. Otherwise the one message, in Japanese with an English line, with which the
// game and the tools refuse to start: a table that converts otherwise would read names differently
// from the other player's program and compute different duels.
std::optional<std::string> sjis_converter_problem(const cp932_view& table = cp932_built_in());
// Bytes that CP932 cannot decode become U+FFFD (a lead byte alone, then the next byte read again).
std::string sjis_to_utf8(std::string_view sjis, const cp932_view& table = cp932_built_in());
// Characters that CP932 cannot encode, and bytes that are no UTF-8, become "?".
std::string utf8_to_sjis(std::string_view utf8, const cp932_view& table = cp932_built_in());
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
