#include "data/sjis.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "data/cp932_table.h"
#include "data/utf8.h"
#include "tests/data/temp_folder.h"

namespace lumare {
namespace {

struct both_ways {
    const char* utf8;
    const char* sjis;
};

// Characters where code page 932 differs from plain Shift-JIS are the ones that matter.
const both_ways round_trips[] = {
    {"ab 1", "ab 1"},
    {"あ", "\x82\xa0"},
    {"～", "\x81\x60"},
    {"\\~", "\\~"},
    {"ｱｲ", "\xb1\xb2"},
    {"①", "\x87\x40"},
    {"≪ビギナー≫", "\x81\xe1\x83r\x83M\x83i\x81[\x81\xe2"},
    {"\r\n", "\r\n"},
    {"", ""},
};

TEST(Sjis, ConvertsBothWays) {
    for (const both_ways& c : round_trips) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(utf8_to_sjis(c.utf8), c.sjis);
        EXPECT_EQ(sjis_to_utf8(c.sjis), c.utf8);
        EXPECT_EQ(sjis_length(c.utf8), std::string(c.sjis).size());
    }
}

TEST(Sjis, BadInputIsReplacedNotThrown) {
    EXPECT_EQ(sjis_to_utf8("a\x82"), "a\xEF\xBF\xBD");  // cut off after a lead byte
    EXPECT_EQ(sjis_to_utf8("\xa0z"), "\xEF\xBF\xBDz");  // no character at all
    EXPECT_EQ(utf8_to_sjis("a\U0001F600b"), "a?b");     // not in code page 932
    EXPECT_EQ(utf8_to_sjis("a\xff"
                           "b"),
              "a?b");  // not UTF-8
    EXPECT_EQ(sjis_length("\U0001F600"), 1u);
}

// The check every program start makes: the table converts "～" and the NEC/IBM characters as CP932
// does; a table that maps them otherwise (as plain JIS would) gives the one refusal message.
TEST(Sjis, StartsOnlyWithATableThatConvertsAsTheFilesNeed) {
    EXPECT_EQ(sjis_converter_problem(), std::nullopt);
    // "～" (0x8160) read as U+301C, the wave dash of plain Shift-JIS.
    std::vector<std::array<uint16_t, 256>> pairs(cp932::lead_count);
    for (int l = 0; l < cp932::lead_count; ++l) {
        std::copy(std::begin(cp932::pairs[l]), std::end(cp932::pairs[l]), pairs[l].begin());
    }
    pairs[cp932::lead_index(0x81)][0x60] = 0x301C;
    const cp932_view plain_jis{cp932::single, reinterpret_cast<const uint16_t(*)[256]>(pairs.data()),
                               cp932::encodings, cp932::encoding_count};
    const std::optional<std::string> refused = sjis_converter_problem(plain_jis);
    ASSERT_TRUE(refused.has_value());
    EXPECT_NE(refused->find("CP932"), std::string::npos);
    EXPECT_NE(refused->find("起動できません"), std::string::npos);
    EXPECT_NE(refused->find("cannot start"), std::string::npos);
    EXPECT_EQ(sjis_to_utf8("\x81\x60", plain_jis), "\u301C");
}

// The reference: this machine's iconv, as the program converted before it had a table of its own
// (a byte it cannot decode becomes U+FFFD and is passed; a character it cannot encode becomes "?" and
// the whole of its UTF-8 sequence is passed).
std::string by_iconv(const char* to, const char* from, std::string_view in, std::string_view replacement,
                     bool skip_character) {
    iconv_t cd = ::iconv_open(to, from);
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::string out;
    char* src = const_cast<char*>(in.data());
    std::size_t left = in.size();
    while (left > 0) {
        char buffer[64];
        char* dst = buffer;
        std::size_t room = sizeof buffer;
        const std::size_t r = ::iconv(cd, &src, &left, &dst, &room);
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
        if (r != static_cast<std::size_t>(-1) || errno == E2BIG) {
            continue;
        }
        out += replacement;
        std::size_t n = 1;
        if (skip_character) {
            n = utf8_shape_length(std::string_view(src, left));
            n = n == 0 ? 1 : n;
        }
        n = std::min(n, left);
        src += n;
        left -= n;
        ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    ::iconv_close(cd);
    return out;
}

std::string iconv_to_utf8(std::string_view sjis) {
    return by_iconv("UTF-8", "CP932", sjis, "\xEF\xBF\xBD", false);
}
std::string iconv_to_sjis(std::string_view utf8) {
    return by_iconv("CP932", "UTF-8", utf8, "?", true);
}

// The table converts exactly as this machine's iconv: every byte, every pair, every character of
// the Basic Multilingual Plane, and texts of random bytes either way.
TEST(Sjis, TheTableConvertsAsThisMachinesIconv) {
    LUMARE_NATIVE_ONLY("this machine's iconv, which has CP932 only natively");
    for (unsigned l = 0; l < 256; ++l) {
        const std::string one(1, static_cast<char>(l));
        ASSERT_EQ(sjis_to_utf8(one), iconv_to_utf8(one)) << l;
        for (unsigned t = 0; t < 256; ++t) {
            const std::string two{static_cast<char>(l), static_cast<char>(t)};
            ASSERT_EQ(sjis_to_utf8(two), iconv_to_utf8(two)) << l << " " << t;
        }
    }
    for (uint32_t u = 0; u <= 0x10FFFF; u += u < 0x10000 ? 1 : 0x1111) {
        if (u >= 0xD800 && u <= 0xDFFF) {
            continue;
        }
        std::string c;
        if (u < 0x80) {
            c += static_cast<char>(u);
        } else if (u < 0x800) {
            c += {static_cast<char>(0xC0 | u >> 6), static_cast<char>(0x80 | (u & 0x3F))};
        } else if (u < 0x10000) {
            c += {static_cast<char>(0xE0 | u >> 12), static_cast<char>(0x80 | (u >> 6 & 0x3F)),
                  static_cast<char>(0x80 | (u & 0x3F))};
        } else {
            c += {static_cast<char>(0xF0 | u >> 18), static_cast<char>(0x80 | (u >> 12 & 0x3F)),
                  static_cast<char>(0x80 | (u >> 6 & 0x3F)), static_cast<char>(0x80 | (u & 0x3F))};
        }
        ASSERT_EQ(utf8_to_sjis(c), iconv_to_sjis(c)) << u;
    }
    // Random texts, their bytes drawn mostly among the lead bytes, UTF-8's lead and continuation
    // bytes and ASCII, so that cut and stray sequences come up often.
    std::mt19937 random(932);
    const std::string_view often =
        "\x81\x82\x88\x9f\xe0\xfc\xfd\x80\xa0\xc3\xe3\xef\xf0\xbf\x60\x40"
        "a";
    for (int n = 0; n < 20000; ++n) {
        std::string text(1 + random() % 12, '\0');
        for (char& ch : text) {
            ch = random() % 3 == 0 ? static_cast<char>(random() % 256) : often[random() % often.size()];
        }
        ASSERT_EQ(sjis_to_utf8(text), iconv_to_utf8(text)) << n;
        ASSERT_EQ(utf8_to_sjis(text), iconv_to_sjis(text)) << n;
    }
}

struct prefix_case {
    std::size_t bytes;
    const char* expected;
};

TEST(Sjis, PrefixStopsBeforeASplitCharacter) {
    const char* text = "aあｱい";  // 1 + 2 + 1 + 2 Shift-JIS bytes
    const prefix_case cases[] = {{0, ""},     {1, "a"},    {2, "a"},      {3, "aあ"},
                                 {4, "aあｱ"}, {5, "aあｱ"}, {6, "aあｱい"}, {99, "aあｱい"}};
    for (const prefix_case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(sjis_prefix(text, c.bytes), c.expected);
    }
}

// The remembered widths must always be what the converter says, for every character; a malformed
// sequence counted first must not be remembered as a real character's width.
TEST(Sjis, LengthAgreesWithTheConversionForEveryCharacter) {
    EXPECT_EQ(sjis_length("\xE0\x82\xA7\xC2\xA7"), utf8_to_sjis("\xE0\x82\xA7\xC2\xA7").size());
    for (int pass = 0; pass < 2; ++pass) {
        for (uint32_t code = 1; code < 0x10000; ++code) {
            if (code >= 0xD800 && code <= 0xDFFF) {
                continue;
            }
            std::string ch;
            if (code < 0x80) {
                ch = std::string(1, static_cast<char>(code));
            } else if (code < 0x800) {
                ch = {static_cast<char>(0xC0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3F))};
            } else {
                ch = {static_cast<char>(0xE0 | (code >> 12)), static_cast<char>(0x80 | ((code >> 6) & 0x3F)),
                      static_cast<char>(0x80 | (code & 0x3F))};
            }
            ASSERT_EQ(sjis_length(ch), utf8_to_sjis(ch).size()) << std::hex << code;
        }
    }
}

// Inside a longer text the characters are counted four bytes at a time: every character again, each
// between others and all of them in one text, against the conversion of the whole text.
TEST(Sjis, LengthAgreesWithTheConversionForEveryCharacterInsideAText) {
    std::string all;
    for (uint32_t code = 1; code < 0x10000; ++code) {
        if (code >= 0xD800 && code <= 0xDFFF) {
            continue;
        }
        std::string ch;
        if (code < 0x80) {
            ch = std::string(1, static_cast<char>(code));
        } else if (code < 0x800) {
            ch = {static_cast<char>(0xC0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3F))};
        } else {
            ch = {static_cast<char>(0xE0 | (code >> 12)), static_cast<char>(0x80 | ((code >> 6) & 0x3F)),
                  static_cast<char>(0x80 | (code & 0x3F))};
        }
        const std::string text = "a" + ch + "あ" + ch + "xyz";
        ASSERT_EQ(sjis_length(text), utf8_to_sjis(text).size()) << std::hex << code;
        all += ch;
    }
    EXPECT_EQ(sjis_length(all), utf8_to_sjis(all).size());
    const std::string odd =
        "漢\xE3\x81\x41\xE0\x82\xA7\xED\xA0\x80\xC2\xA7\xF0\x9F\x98\x80\xF0\x9F\x98漢字かな";
    EXPECT_EQ(sjis_length(odd), utf8_to_sjis(odd).size());
}

// Lengths are remembered per text: texts counted again, texts that share their slot with others and
// texts that differ in one character only (of another width) still get their own lengths.
TEST(Sjis, RememberedLengthsBelongToTheirTexts) {
    const std::string_view pieces[] = {"あ", "ｱ", "a", "漢", "\xEF\xBF\xBF", "¥", "①", "\xE3\x81", "é"};
    std::vector<std::string> texts;
    for (int i = 0; i < 5000; ++i) {
        std::string text = "ダメージ与えた！";
        for (int k = i; k > 0; k /= 9) text += pieces[k % 9];
        texts.push_back(text);
    }
    for (int pass = 0; pass < 3; ++pass) {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const std::string& text = texts[pass == 1 ? texts.size() - 1 - i : i];
            ASSERT_EQ(sjis_length(text), utf8_to_sjis(text).size()) << text;
        }
    }
    std::string line = "反撃＞ 2ダメージ食らった！";
    for (std::string_view swap : {"ｱ", "あ", "ｱ", "\xE3\x81\x41"}) {
        line.replace(line.size() - 3, 3, swap);
        EXPECT_EQ(sjis_length(line), utf8_to_sjis(line).size()) << line;
        line.resize(line.size() - swap.size());
        line += "！";
    }
}

// What CP932 writes as one "?" is counted as one byte, as the conversion writes it: stray and cut-off
// bytes, overlong forms (which must not count as the character they spell), surrogates and characters
// beyond U+FFFF; and the one-byte characters outside ASCII.
TEST(Sjis, LengthOfOddSequencesIsWhatTheConversionWrites) {
    const char* texts[] = {
        "\x80",
        "\xC2",
        "\xC2\x41",
        "\xE3\x81",
        "\xE3\x81\x41",
        "\xE0\x82\xA7",
        "\xC0\xA7",
        "\xED\xA0\x80",
        "\xED\xBF\xBF",
        "\xF0\x9F\x98",
        "\xF4\x90\x80\x80",
        "\xF5\x80\x80\x80",
        "\xFF\xFE",
        "\U0001F600",
        "\U0010FFFF",
        "¥‾",
        "ｱ\xE3\x81",
        "§\xE0\x82\xA7§",
        ("a\xE3\x81\x82"
         "b"),  // two literals, so that the b is no hex digit of the escape
        "\xEF\xBD\xA1\xEF\xBE\x9F\xEF\xBE\xA0",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        EXPECT_EQ(sjis_length(text), utf8_to_sjis(text).size());
        EXPECT_EQ(sjis_prefix(text, 99), text);
    }
}

// Texts of every length up to 40 bytes, of ASCII, two-, three- and four-byte characters, half-width
// katakana, stray bytes and sequences cut off (also by the text's end), are counted as their conversion
// writes them, wherever a character falls among the eight-byte words the count reads.
TEST(Sjis, LengthOfMixedTextsOfEveryLengthIsWhatTheConversionWrites) {
    const std::string_view pieces[] = {
        "a",
        "Z 1",
        "abcdefghij",
        "é",
        "¥",
        "あ",
        "漢字",
        "かなカナ",
        "ｱ",
        "ｶﾙﾛ",
        "‾",
        "\xEF\xBF\xBF",
        "\U0001F600",
        "\x80",
        "\xE3\x81",
        "\xF0\x9F\x98",
        "\xE0\x82\xA7",
        "\xED\xA0\x80",
        "\xC2",
        "\xFF",
    };
    constexpr std::size_t kinds = std::size(pieces);
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    for (std::size_t length = 0; length <= 40; ++length) {
        for (int round = 0; round < 300; ++round) {
            std::string text;
            while (text.size() < length) text += pieces[next() % kinds];
            text.resize(length);
            ASSERT_EQ(sjis_length(text), utf8_to_sjis(text).size()) << testing::PrintToString(text);
        }
    }
}

// Texts of 4 to 15 bytes are remembered by their bytes: texts of each of those sizes that differ in one
// character at any place (of another width, or of the same bytes' count but another width) each keep
// their own length, counted again and in the other order.
TEST(Sjis, ShortTextsDifferingAnywhereKeepTheirOwnLengths) {
    std::vector<std::string> texts;
    for (std::size_t size = 4; size <= 15; ++size) {
        texts.emplace_back(size, 'a');
        for (std::size_t at = 0; at + 3 <= size; ++at) {
            for (std::string_view other : {"あ", "ｱ", "\xE3\x81\x41", "\xEF\xBF\xBF"}) {
                std::string text(size, 'a');
                text.replace(at, 3, other);
                texts.push_back(text);
            }
        }
    }
    for (int pass = 0; pass < 3; ++pass) {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const std::string& text = texts[pass == 1 ? texts.size() - 1 - i : i];
            ASSERT_EQ(sjis_length(text), utf8_to_sjis(text).size()) << testing::PrintToString(text);
        }
    }
}

// An own text's length is remembered by where it lies: many own texts, more than there are places to
// remember them, each get their own length, whatever came before; a literal is taken as an own text,
// any other text is not.
TEST(Sjis, OwnTextsGetTheirOwnLengths) {
    // Texts that stay where they are and as they are while the test runs, as the program's own do.
    static const std::vector<std::string> own_texts = [] {
        const std::string_view pieces[] = {"あ", "ｱ", "a", "漢", "\xEF\xBF\xBF", "¥", "①", "é"};
        std::vector<std::string> texts;
        for (int i = 0; i < 4000; ++i) {
            std::string text;
            for (int k = i; k > 0; k /= 8) text += pieces[k % 8];
            texts.push_back(text);
        }
        return texts;
    }();
    for (int pass = 0; pass < 3; ++pass) {
        for (std::size_t i = 0; i < own_texts.size(); ++i) {
            const std::string& text = own_texts[pass == 1 ? own_texts.size() - 1 - i : i];
            ASSERT_EQ(own_sjis_length(text), utf8_to_sjis(text).size()) << text;
        }
    }
    constexpr sjis_text literal = "＜あなたのBATTLE PHASE＞ｱ";
    EXPECT_TRUE(literal.own());
    EXPECT_EQ(literal.length(), utf8_to_sjis(literal.view()).size());
    const std::string made = "反撃＞ 2ダメージ食らった！";
    const sjis_text other = made;
    EXPECT_FALSE(other.own());
    EXPECT_EQ(other.view().data(), made.data());
    EXPECT_EQ(other.length(), utf8_to_sjis(made).size());
}

}  // namespace
}  // namespace lumare
