#include "data/sjis.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "data/cp932_table.h"
#include "data/utf8.h"

namespace lumare {

namespace {

constexpr std::string_view replacement_utf8 = "\xEF\xBF\xBD";  // U+FFFD

constexpr const char* missing_converter_message =
    "この LUMARE の文字コード CP932（Shift-JIS）の変換表が正しくないため、LUMARE を起動できません。"
    "この変換なしでは、カード名などの文字を相手のプログラムと同じに読めません。\n"
    "This build's CP932 (Shift-JIS) table does not convert as the game's files need, so LUMARE cannot "
    "start: without it the game would read its texts differently from the other player's program.";

// Length of the UTF-8 character that starts `text` (1 for a stray byte).
std::size_t utf8_char_length(std::string_view text) {
    const std::size_t n = utf8_shape_length(text);
    return n != 0 ? n : 1;
}

void append_utf8(std::string& out, uint32_t u) {
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | u >> 6);
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | u >> 12);
        out += static_cast<char>(0x80 | (u >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

// Texts on which CP932 differs from other Shift-JIS tables ("～", the NEC circled digit, the NEC
// selected IBM kanji), next to plain kana and a kanji.
struct probe {
    std::string_view utf8, sjis;
};
constexpr probe probes[] = {
    {"～", "\x81\x60"}, {"①", "\x87\x40"}, {"髙", "\xfb\xfc"}, {"あ漢", "\x82\xa0\x8a\xbf"}, {"ｱ", "\xb1"},
};

const cp932_view built_in{cp932::single, cp932::pairs, cp932::encodings, cp932::encoding_count};

}  // namespace

const cp932_view& cp932_built_in() {
    return built_in;
}

std::optional<std::string> sjis_converter_problem(const cp932_view& table) {
    for (const probe& p : probes) {
        if (utf8_to_sjis(p.utf8, table) != p.sjis || sjis_to_utf8(p.sjis, table) != p.utf8) {
            return std::string(missing_converter_message);
        }
    }
    return std::nullopt;
}

std::string sjis_to_utf8(std::string_view sjis, const cp932_view& table) {
    std::string out;
    out.reserve(sjis.size() + sjis.size() / 2);
    const auto* b = reinterpret_cast<const unsigned char*>(sjis.data());
    const std::size_t n = sjis.size();
    for (std::size_t i = 0; i < n;) {
        const uint16_t one = table.single[b[i]];
        if (one == cp932::lead) {
            // A lead byte and its second byte, or U+FFFD for the lead alone: the next byte is read
            // again on its own, as the converter the table was read from does.
            const uint16_t two = i + 1 < n ? table.pairs[cp932::lead_index(b[i])][b[i + 1]] : 0;
            if (two != 0) {
                append_utf8(out, two);
                i += 2;
                continue;
            }
            out += replacement_utf8;
        } else if (one == cp932::none) {
            out += replacement_utf8;
        } else {
            append_utf8(out, one);
        }
        ++i;
    }
    return out;
}

std::string utf8_to_sjis(std::string_view utf8, const cp932_view& table) {
    std::string out;
    out.reserve(utf8.size());
    const cp932::encoding* begin = table.encodings;
    const cp932::encoding* end = table.encodings + table.encoding_count;
    for (std::size_t i = 0; i < utf8.size();) {
        const utf8_char c = decode_utf8(utf8, i);
        const cp932::encoding* found = end;
        if (c.length != 0 && c.code <= 0xFFFF) {
            found = std::lower_bound(begin, end, c.code,
                                     [](const cp932::encoding& e, uint32_t u) { return e.code_point < u; });
            if (found != end && found->code_point != c.code) {
                found = end;
            }
        }
        if (found == end) {
            // Not a character, or none that CP932 writes.
            out += '?';
            i += std::min(utf8.size() - i, utf8_char_length(utf8.substr(i)));
            continue;
        }
        if (found->sjis > 0xFF) {
            out += static_cast<char>(found->sjis >> 8);
        }
        out += static_cast<char>(found->sjis & 0xFF);
        i += c.length;
    }
    return out;
}

namespace {

// The Shift-JIS width of each UTF-8 sequence of two or three bytes, by its index (below); 0 = not
// known yet. CP932 writes one byte for "¥" (U+00A5), "‾" (U+203E) and the half-width katakana
// U+FF61..U+FF9F; every other character is two bytes when the code page has it, else the one "?" that
// stands in for it. Which characters the code page has is asked of the converter once per character
// and remembered, so the converter stays the authority on it. A three-byte sequence that spells a
// number below U+0800 (overlong) or a surrogate is no character: one "?", kept apart from the
// character it imitates.
//
// A three-byte sequence's index is its lead's low four bits above the payloads of its continuations,
// each left where it lies in the bytes read as one little-endian number (the second byte's in bits
// 0..5, the third's in bits 8..13), so that the index of the sequence at the start of four loaded
// bytes takes a few steps. Two-byte sequences follow, by the number their bits spell.
constexpr uint32_t two_byte_base = 0x40000;
std::array<std::atomic<uint8_t>, two_byte_base + 0x800> widths{};

constexpr uint32_t three_byte_index(uint32_t four) {
    return (four & 0x0Fu) << 14 | (four >> 8 & 0x3F3Fu);
}

constexpr uint32_t two_byte_index(unsigned char lead, unsigned char second) {
    return two_byte_base + ((lead & 0x1Fu) << 6 | (second & 0x3Fu));
}

// The character the sequence of `n` (2 or 3) bytes at `ch` spells.
uint32_t code_of(const unsigned char* ch, std::size_t n) {
    if (n == 2) {
        return (ch[0] & 0x1Fu) << 6 | (ch[1] & 0x3Fu);
    }
    return (ch[0] & 0x0Fu) << 12 | (ch[1] & 0x3Fu) << 6 | (ch[2] & 0x3Fu);
}

[[gnu::noinline]] std::size_t learn_width(uint32_t index, const unsigned char* ch, std::size_t n) {
    const uint32_t code = code_of(ch, n);
    const bool not_a_character = n == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF));
    const bool one_byte = code == 0xA5 || code == 0x203E || (code >= 0xFF61 && code <= 0xFF9F);
    uint8_t width = 1;
    if (!not_a_character && !one_byte) {
        width =
            static_cast<uint8_t>(utf8_to_sjis(std::string_view(reinterpret_cast<const char*>(ch), n)).size());
    }
    widths[index].store(width, std::memory_order_relaxed);
    return width;
}

std::size_t width_of(uint32_t index, const unsigned char* ch, std::size_t n) {
    const uint8_t known = widths[index].load(std::memory_order_relaxed);
    return known != 0 ? known : learn_width(index, ch, n);
}

struct counted {
    const unsigned char* next;
    std::size_t width;
};

// The characters other than ASCII and well-formed three-byte sequences: two-byte characters, and
// what CP932 writes as one "?": a stray byte, a sequence cut short, a character beyond U+FFFF. The
// lengths are those of utf8_char_length, which the conversion skips by.
[[gnu::noinline]] counted rare_char(const unsigned char* p, std::size_t left) {
    const std::size_t n = utf8_shape_length(std::string_view(reinterpret_cast<const char*>(p), left));
    if (n == 2) {
        return {p + 2, width_of(two_byte_index(p[0], p[1]), p, 2)};
    }
    return {p + (n == 4 ? 4 : 1), 1};
}

// The next four bytes as one number, the first in the lowest bits (one load on most machines).
[[gnu::always_inline]] inline uint32_t four_bytes(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The UTF-8 character at `p` (before `end`): where the next one starts and its Shift-JIS width.
[[gnu::always_inline]] inline counted next_char(const unsigned char* p, const unsigned char* end) {
    const unsigned char lead = p[0];
    if (lead < 0x80) {
        return {p + 1, 1};
    }
    if ((lead & 0xF0) == 0xE0 && end - p >= 3 && ((p[1] ^ 0x80) | (p[2] ^ 0x80)) < 0x40) {
        const uint32_t index =
            three_byte_index(lead | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16);
        return {p + 3, width_of(index, p, 3)};
    }
    return rare_char(p, static_cast<std::size_t>(end - p));
}

const unsigned char* bytes_of(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

// Typed texts are mostly kana and kanji: while four bytes are left, a character is told from one
// load of four bytes (a lead 1110xxxx and two continuations 10xxxxxx in one test), and four ASCII
// bytes are taken at once; the last bytes and everything else go through next_char.
std::size_t count_sjis_length(std::string_view utf8) {
    std::size_t width = 0;
    const unsigned char* p = bytes_of(utf8);
    const unsigned char* const end = p + utf8.size();
    if (utf8.size() >= 4) {
        const unsigned char* const last_four = end - 4;
        while (p <= last_four) {
            const uint32_t w = four_bytes(p);
            if ((w & 0xC0C0F0u) == 0x8080E0u) {
                width += width_of(three_byte_index(w), p, 3);
                p += 3;
            } else if ((w & 0x80808080u) == 0) {
                width += 4;
                p += 4;
            } else if ((w & 0x80u) == 0) {
                ++width;
                ++p;
            } else {
                const counted c = rare_char(p, static_cast<std::size_t>(end - p));
                width += c.width;
                p = c.next;
            }
        }
    }
    while (p != end) {
        const counted c = next_char(p, end);
        width += c.width;
        p = c.next;
    }
    return width;
}

// The duel types the same few hundred texts again and again (its prompts, its announcements), most of
// them long, between texts it types only once or twice (damage with a fighter's name). Each thread
// remembers the lengths of the texts it counted last: a text may sit in either of the two slots of
// the pair its hash picks, the one used last first, so that a text seen once pushes out the pair's
// older text rather than a prompt typed a moment ago. A remembered text is compared byte for byte
// before its length is taken (its hash only spares most comparisons with another text); a slot's
// text keeps its buffer, so that remembering allocates only while the slots fill. Shorter texts are
// held by their bytes (below); texts of three bytes or fewer cost less to count than to look up.
constexpr std::size_t shortest_remembered = 16;
constexpr std::size_t longest_remembered = 512;
constexpr int remembered_pair_bits = 11;  // 2048 pairs

struct remembered_length {
    uint64_t hash = 0;
    std::string text;
    std::size_t width = 0;

    bool holds(uint64_t h, std::string_view t) const { return hash == h && std::string_view(text) == t; }
};

struct remembered_pair {
    remembered_length slots[2];
    unsigned recent = 0;  // the slot used last
};

// The table lives on the heap: only the threads that type pay for it.
struct remembered_lengths {
    std::vector<remembered_pair> pairs = std::vector<remembered_pair>(std::size_t{1} << remembered_pair_bits);
};

// Spreads a number's low bits over its high bits, which pick a slot.
constexpr uint64_t hash_mix = 0x9e3779b97f4a7c15ull;

uint64_t piece(const char* p) {
    uint64_t chunk;
    std::memcpy(&chunk, p, 8);
    return chunk;
}

// From every byte of the text, eight at a time (the last eight may overlap the ones before): the typed
// texts that differ differ in a number or a name anywhere, e.g. the digit in "反撃＞ 2ダメージ…".
// Texts have at least 16 bytes here.
uint64_t text_hash(std::string_view text) {
    const char* p = text.data();
    const std::size_t n = text.size();
    uint64_t h = n * hash_mix;
    for (std::size_t at = 0; at + 8 < n; at += 8) {
        h = std::rotl((h ^ piece(p + at)) * hash_mix, 29);
    }
    return (h ^ piece(p + n - 8)) * hash_mix;
}

// A text not in its pair's recent slot: found in the older one or counted into it, it becomes the
// recent one.
[[gnu::noinline]] std::size_t remember(remembered_pair& pair, uint64_t hash, std::string_view utf8) {
    pair.recent ^= 1;
    remembered_length& slot = pair.slots[pair.recent];
    if (!slot.holds(hash, utf8)) {
        slot.hash = hash;
        slot.text.assign(utf8);
        slot.width = count_sjis_length(utf8);
    }
    return slot.width;
}

// Texts of 4 to 15 bytes (names, mostly) are remembered by their bytes themselves: the first and the
// last eight (or four) overlap and hold all of them, so with the size they tell the text exactly, and
// a slot is compared in two steps instead of byte by byte. The slot a text hashes to is taken over by
// the last text that hashed there.
constexpr std::size_t shortest_held = 4;
constexpr int short_slot_bits = 10;

struct short_length {
    uint64_t first = 0, last = 0;
    uint32_t size = 0;  // 0: empty
    uint32_t width = 0;
};
thread_local std::array<short_length, std::size_t{1} << short_slot_bits> short_lengths{};

[[gnu::noinline]] std::size_t learn_short_length(short_length& slot, uint64_t first, uint64_t last,
                                                 std::string_view utf8) {
    slot = {first, last, static_cast<uint32_t>(utf8.size()), static_cast<uint32_t>(count_sjis_length(utf8))};
    return slot.width;
}

std::size_t short_sjis_length(std::string_view utf8) {
    const char* p = utf8.data();
    const std::size_t n = utf8.size();
    uint64_t first, last;
    if (n >= 8) {
        first = piece(p);
        last = piece(p + n - 8);
    } else {
        uint32_t a, b;
        std::memcpy(&a, p, 4);
        std::memcpy(&b, p + n - 4, 4);
        first = a;
        last = b;
    }
    const uint64_t hash = (first ^ std::rotl(last, 29) ^ n) * hash_mix;
    short_length& slot = short_lengths[hash >> (64 - short_slot_bits)];
    if (slot.size == n && slot.first == first && slot.last == last) {
        return slot.width;
    }
    return learn_short_length(slot, first, last, utf8);
}

}  // namespace

std::size_t sjis_length(std::string_view utf8) {
    if (utf8.size() < shortest_remembered) {
        return utf8.size() < shortest_held ? count_sjis_length(utf8) : short_sjis_length(utf8);
    }
    if (utf8.size() > longest_remembered) {
        return count_sjis_length(utf8);
    }
    thread_local remembered_lengths remembered;
    const uint64_t hash = text_hash(utf8);
    remembered_pair& pair = remembered.pairs[hash >> (64 - remembered_pair_bits)];
    const remembered_length& recent = pair.slots[pair.recent];
    if (recent.holds(hash, utf8)) {
        return recent.width;
    }
    return remember(pair, hash, utf8);
}

namespace {

// An own text's length by where it lies: a slot per place the text's start hashes to, taken over by
// the last own text that hashed there. The program types a few hundred own texts. No text is read to
// find one: the same place and size are the same characters for as long as the program runs.
struct own_length {
    const char* at = nullptr;
    std::size_t size = 0;
    std::size_t width = 0;
};
constexpr int own_slot_bits = 10;
thread_local std::array<own_length, std::size_t{1} << own_slot_bits> own_lengths{};

[[gnu::noinline]] std::size_t learn_own_length(own_length& slot, std::string_view own) {
    slot = {own.data(), own.size(), count_sjis_length(own)};
    return slot.width;
}

}  // namespace

std::size_t own_sjis_length(std::string_view own) {
    const auto at = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(own.data()));
    own_length& slot = own_lengths[(at * hash_mix) >> (64 - own_slot_bits)];
    if (slot.at == own.data() && slot.size == own.size()) {
        return slot.width;
    }
    return learn_own_length(slot, own);
}

std::size_t sjis_prefix_size(std::string_view utf8, std::size_t bytes) {
    std::size_t used = 0;
    const unsigned char* const begin = bytes_of(utf8);
    const unsigned char* const end = begin + utf8.size();
    const unsigned char* p = begin;
    while (p != end) {
        const counted c = next_char(p, end);
        if (used + c.width > bytes)
            break;
        used += c.width;
        p = c.next;
    }
    return static_cast<std::size_t>(p - begin);
}

std::string sjis_prefix(std::string_view utf8, std::size_t bytes) {
    return std::string(utf8.substr(0, sjis_prefix_size(utf8, bytes)));
}

}  // namespace lumare
