#include "data/sjis.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The check every program start makes: this system has the converter; a missing one, or one that
// opens but maps "～" and the NEC/IBM characters otherwise, gives the one refusal message.
TEST(Sjis, StartsOnlyWithAWorkingCp932Converter) {
    EXPECT_EQ(sjis_converter_problem(), std::nullopt);
    EXPECT_EQ(sjis_converter_problem("CP932"), std::nullopt);
    const std::optional<std::string> missing = sjis_converter_problem("NO-SUCH-ENCODING-LUMARE");
    ASSERT_TRUE(missing.has_value());
    EXPECT_NE(missing->find("CP932"), std::string::npos);
    EXPECT_NE(missing->find("起動できません"), std::string::npos);
    EXPECT_NE(missing->find("cannot start"), std::string::npos);
    for (const char* other : {"SHIFT_JIS", "EUC-JP", "UTF-8", "ISO-8859-1"}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(sjis_converter_problem(other), missing);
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
