#include "data/sjis.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>

namespace lumare {

namespace {

constexpr std::string_view replacement_utf8 = "\xEF\xBF\xBD";  // U+FFFD

constexpr const char* missing_converter_message =
    "この環境には文字コード CP932（Shift-JIS）の変換機能がないため、LUMARE を起動できません。"
    "この変換なしでは、カード名などの文字を相手のプログラムと同じに読めません。\n"
    "This system's C library (iconv) has no working CP932 (Shift-JIS) converter, so LUMARE cannot "
    "start: without it the game would read its texts differently from the other player's program.";

// One open converter per direction and thread; both encodings are stateless, so a converter only
// needs resetting between texts.
class converter {
  public:
    converter(const char* to, const char* from) : cd_(::iconv_open(to, from)) {}
    ~converter() {
        if (ok())
            ::iconv_close(cd_);
    }
    converter(const converter&) = delete;
    converter& operator=(const converter&) = delete;

    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts `in`; a sequence that cannot be converted is replaced by `replacement` and
    // `skip(rest)` bytes of input are dropped in its place. Without a converter nothing is passed
    // through unconverted: the texts would then differ from the other player's.
    template <class Skip>
    std::string run(std::string_view in, std::string_view replacement, Skip skip) {
        std::string out;
        if (!ok())
            throw sjis_unavailable(missing_converter_message);
        ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.data());
        std::size_t src_left = in.size();
        char buffer[256];
        while (src_left > 0) {
            char* dst = buffer;
            std::size_t dst_left = sizeof buffer;
            const std::size_t r = ::iconv(cd_, &src, &src_left, &dst, &dst_left);
            out.append(buffer, static_cast<std::size_t>(dst - buffer));
            if (r != static_cast<std::size_t>(-1))
                continue;
            if (errno == E2BIG)
                continue;
            // EILSEQ, or EINVAL for a sequence cut off at the end of the text.
            out += replacement;
            const std::size_t n = std::min(src_left, skip(std::string_view(src, src_left)));
            src += n;
            src_left -= n;
            ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        return out;
    }

  private:
    iconv_t cd_;
};

// Length of the UTF-8 character that starts `text` (1 for a stray byte).
std::size_t utf8_char_length(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t n = 1;
    if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
    } else if (lead >= 0xE0) {
        n = 3;
    } else if (lead >= 0xC2 && lead < 0xE0) {
        n = 2;
    }
    if (lead >= 0xF5)
        n = 1;
    if (n > text.size())
        return 1;
    for (std::size_t i = 1; i < n; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            return 1;
    }
    return n;
}

converter& to_utf8() {
    thread_local converter c("UTF-8", sjis_encoding);
    return c;
}

converter& to_sjis() {
    thread_local converter c(sjis_encoding, "UTF-8");
    return c;
}

// Texts on which CP932 differs from other Shift-JIS tables ("～", the NEC circled digit, the NEC
// selected IBM kanji), next to plain kana and a kanji.
struct probe {
    std::string_view utf8, sjis;
};
constexpr probe probes[] = {
    {"～", "\x81\x60"}, {"①", "\x87\x40"}, {"髙", "\xfb\xfc"}, {"あ漢", "\x82\xa0\x8a\xbf"}, {"ｱ", "\xb1"},
};

}  // namespace

std::optional<std::string> sjis_converter_problem(const char* encoding) {
    try {
        converter to_sjis_probe(encoding, "UTF-8");
        converter to_utf8_probe("UTF-8", encoding);
        auto unchanged = [](std::string_view) { return std::size_t{1}; };
        for (const probe& p : probes) {
            if (to_sjis_probe.run(p.utf8, "?", unchanged) != p.sjis ||
                to_utf8_probe.run(p.sjis, replacement_utf8, unchanged) != p.utf8)
                return std::string(missing_converter_message);
        }
    } catch (const sjis_unavailable&) {
        return std::string(missing_converter_message);
    }
    return std::nullopt;
}

std::string sjis_to_utf8(std::string_view sjis) {
    return to_utf8().run(sjis, replacement_utf8, [](std::string_view) { return std::size_t{1}; });
}

std::string utf8_to_sjis(std::string_view utf8) {
    return to_sjis().run(utf8, "?", utf8_char_length);
}

namespace {

// Whether CP932 has a character of the Basic Multilingual Plane outside its one-byte set: 0 = not
// asked yet, else the bytes the converter writes for it (2, or 1 for the "?" that stands in for a
// character the code page lacks). Asked of the converter once per character and remembered, so the
// converter stays the one authority on the code page's repertoire.
std::array<std::atomic<uint8_t>, 0x10000> asked_widths{};

std::size_t asked_width(uint32_t code, std::string_view ch) {
    uint8_t width = asked_widths[code].load(std::memory_order_relaxed);
    if (width == 0) {
        width = static_cast<uint8_t>(utf8_to_sjis(ch).size());
        asked_widths[code].store(width, std::memory_order_relaxed);
    }
    return width;
}

// The UTF-8 character at `text[pos]`: how many bytes of the text it takes and how many Shift-JIS
// bytes it becomes. CP932 writes one byte for ASCII, "¥" (U+00A5), "‾" (U+203E) and the half-width
// katakana U+FF61..U+FF9F, and one "?" for anything it cannot write: a stray byte, a malformed or
// overlong sequence, a surrogate, a character beyond U+FFFF. Every other character is two bytes if
// the code page has it, else its "?".
struct sjis_char {
    std::size_t length;
    std::size_t width;
};

sjis_char char_at(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        return {1, 1};
    }
    const std::size_t n = utf8_char_length(text.substr(pos));
    if (n == 1 || n == 4) {
        return {n, 1};
    }
    const auto b1 = static_cast<unsigned char>(text[pos + 1]);
    uint32_t code = 0;
    if (n == 2) {
        code = ((lead & 0x1Fu) << 6) | (b1 & 0x3Fu);
    } else {
        const auto b2 = static_cast<unsigned char>(text[pos + 2]);
        code = ((lead & 0x0Fu) << 12) | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
        if (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF)) {
            return {n, 1};
        }
    }
    if (code == 0xA5 || code == 0x203E || (code >= 0xFF61 && code <= 0xFF9F)) {
        return {n, 1};
    }
    return {n, asked_width(code, text.substr(pos, n))};
}

}  // namespace

std::size_t sjis_length(std::string_view utf8) {
    std::size_t length = 0;
    for (std::size_t pos = 0; pos < utf8.size();) {
        if (static_cast<unsigned char>(utf8[pos]) < 0x80) {
            ++length;
            ++pos;
            continue;
        }
        const sjis_char c = char_at(utf8, pos);
        length += c.width;
        pos += c.length;
    }
    return length;
}

std::size_t sjis_prefix_size(std::string_view utf8, std::size_t bytes) {
    std::size_t used = 0;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const sjis_char c = char_at(utf8, pos);
        if (used + c.width > bytes)
            break;
        used += c.width;
        pos += c.length;
    }
    return pos;
}

std::string sjis_prefix(std::string_view utf8, std::size_t bytes) {
    return std::string(utf8.substr(0, sjis_prefix_size(utf8, bytes)));
}

}  // namespace lumare
