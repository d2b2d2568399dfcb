#pragma once
// Shift-JIS (code page 932) at the file boundary. Inside the program text is UTF-8; the rules that
// count bytes (typing, odd-length padding) count the Shift-JIS bytes through these helpers.

#include <cstddef>
#include <string>
#include <string_view>

namespace lumare {

// Bytes that CP932 cannot decode become U+FFFD; nothing throws.
std::string sjis_to_utf8(std::string_view sjis);
// Characters that CP932 cannot encode become "?"; nothing throws.
std::string utf8_to_sjis(std::string_view utf8);

// Number of Shift-JIS bytes of a UTF-8 text.
std::size_t sjis_length(std::string_view utf8);
// The longest prefix of a UTF-8 text whose Shift-JIS form has at most `bytes` bytes: a step that ends
// inside a two-byte character shows the text up to the character before it.
std::string sjis_prefix(std::string_view utf8, std::size_t bytes);

}  // namespace lumare
