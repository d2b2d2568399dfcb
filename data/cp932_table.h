#pragma once
// The program's own CP932 table (generated at build time by tools/gen_cp932 from the build
// machine's iconv): Shift-JIS as the game's files are written, without iconv at run time.

#include <cstddef>
#include <cstdint>

namespace lumare::cp932 {

// A single byte's character; `lead` for the first byte of a pair, `none` for a byte that is no
// character.
inline constexpr uint16_t lead = 0xFFFF;
inline constexpr uint16_t none = 0xFFFE;
extern const uint16_t single[256];

// The lead bytes 0x81..0x9F and 0xE0..0xFC, in order; a pair's character by its lead's place and
// its second byte, 0 for a pair that is no character.
inline constexpr int lead_count = 60;
constexpr int lead_index(unsigned char b) {
    return b >= 0x81 && b <= 0x9F ? b - 0x81 : b >= 0xE0 && b <= 0xFC ? b - 0xE0 + 31 : -1;
}
extern const uint16_t pairs[lead_count][256];

// Every character CP932 writes, by code point in increasing order: its one byte (below 0x100) or
// its two bytes (first byte above).
struct encoding {
    uint16_t code_point;
    uint16_t sjis;
};
extern const encoding encodings[];
extern const std::size_t encoding_count;

}  // namespace lumare::cp932
