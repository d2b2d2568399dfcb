// The chat texts: each written exactly as the screens show it, and read back to the same values.

#include "duel/chat_texts.h"

#include <gtest/gtest.h>

#include <charconv>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "duel/ids.h"

namespace lumare {
namespace {

// The bytes are compared as literals, so a changed constant fails here first. Later tests build
// their inputs from these constants, for example warrior_prefix plus a number, and would move
// along with such a change unnoticed.
TEST(ChatTexts, PhrasesPrefixesAndMessagesAreTheShownBytes) {
    EXPECT_EQ(propose_phrase, "あたしのちかい");
    EXPECT_EQ(accept_phrase, "ぼくたちのみらい");
    EXPECT_EQ(refuse_phrase, "風はやんだ");
    EXPECT_EQ(warrior_prefix, "戦士No. ");
    // The two ID prefixes differ in more than the word: this one has full-width ＩＤ, the next one
    // half-width ID, and both end in a full-width colon. The strict reader holds to that: 検証ID：5
    // with half-width letters is refused below as no_prefix.
    EXPECT_EQ(verification_prefix, "検証ＩＤ：");
    EXPECT_EQ(set_id_prefix, "セットID：");
    EXPECT_EQ(farewell_message, "おつかれさまでした、デュエル終了です★");
    EXPECT_EQ(penalty_message, "デュエル中断によりペナルティとしてカードを１枚ランダムに失います");
}

struct warrior_case {
    warrior_numbers numbers;
    std::string_view text;
};

// Each text goes both ways: the writer must give exactly c.text, and the reader must give back the
// same five numbers. The row with INT32_MIN and INT32_MAX shows that the pair works over the whole
// 32-bit range and sets no narrower limit on a number.
TEST(ChatTexts, WarriorNumberIsWrittenAndReadBack) {
    const warrior_case cases[] = {
        {{12, 40, 7, 3, -1}, "戦士No. 12 / 40 / 7 / 3 / -1"},
        {{0, 0, 0, -1, -1}, "戦士No. 0 / 0 / 0 / -1 / -1"},
        {{199, 1, 100, 254, 0}, "戦士No. 199 / 1 / 100 / 254 / 0"},
        {{INT32_MIN, INT32_MAX, 5, 6, 7}, "戦士No. -2147483648 / 2147483647 / 5 / 6 / 7"},
    };
    for (const warrior_case& c : cases) {
        EXPECT_EQ(format_warrior_number(c.numbers), c.text);
        const warrior_number_read r = parse_warrior_number(c.text);
        // An ASSERT, because comparing the numbers of a refused text would only add a second, less
        // telling failure. The message names the refusal.
        ASSERT_TRUE(r.ok()) << c.text << ": " << refusal_text(r.refusal);
        EXPECT_EQ(r.numbers, c.numbers) << c.text;
    }
}

// Used by four tests below, each with its own reader. The exact reason matters as well as the
// refusal, so a reader that refuses the right text at the wrong step still fails.
struct refused_case {
    std::string_view text;
    chat_refusal why;
};

// The refusal names the first thing the reader misses going from left to right. With four numbers
// it is the separator before the fifth, hence no_separator and not no_number. In 12/40/7/3/-1 the
// 12 is read, but the separator includes its spaces, so a bare slash is not one. A plus sign does
// not start a number, and 2147483648 is one more than 32 bits hold.
TEST(ChatTexts, WarriorNumberRefusesOtherForms) {
    const refused_case cases[] = {
        {"", chat_refusal::empty},
        {"12 / 40 / 7 / 3 / -1", chat_refusal::no_prefix},
        {"戦士Ｎｏ．12 / 40 / 7 / 3 / -1", chat_refusal::no_prefix},
        {"戦士No. 12 / 40 / 7 / 3", chat_refusal::no_separator},
        {"戦士No. 12/40/7/3/-1", chat_refusal::no_separator},
        {"戦士No. 12 / 40 / 7 / 3 / -1 ", chat_refusal::trailing},
        {"戦士No. 12 / x / 7 / 3 / -1", chat_refusal::no_number},
        {"戦士No. +12 / 40 / 7 / 3 / -1", chat_refusal::no_number},
        {"戦士No. 2147483648 / 40 / 7 / 3 / -1", chat_refusal::too_large},
    };
    for (const refused_case& c : cases) {
        EXPECT_EQ(parse_warrior_number(c.text).refusal, c.why) << c.text;
    }
}

struct id_case {
    int32_t id;
    std::string_view verification;
    std::string_view set;
};

// Both forms of an ID are checked by one loop body, each with its own prefix, and then crossed: a
// verification text must not match as a set ID, nor the other way round, even though the number is
// the same.
TEST(ChatTexts, IdsAreWrittenAndReadBack) {
    const id_case cases[] = {
        {0, "検証ＩＤ：0", "セットID：0"},
        {123456, "検証ＩＤ：123456", "セットID：123456"},
        {-98765, "検証ＩＤ：-98765", "セットID：-98765"},
        {INT32_MIN, "検証ＩＤ：-2147483648", "セットID：-2147483648"},
    };
    for (const id_case& c : cases) {
        EXPECT_EQ(format_verification_id(c.id), c.verification);
        EXPECT_EQ(format_set_id(c.id), c.set);
        for (auto [text, prefix] :
             {std::pair{c.verification, verification_prefix}, std::pair{c.set, set_id_prefix}}) {
            const id_read r = parse_id(text, prefix);
            ASSERT_TRUE(r.ok()) << text;
            EXPECT_EQ(r.digits, std::to_string(c.id));
            // The offset counts bytes, not characters: 15 for 検証ＩＤ：, which is five characters of
            // three bytes, and 14 for セットID：, where the two half-width letters take one byte each.
            EXPECT_EQ(r.digits_at, prefix.size());
            EXPECT_EQ(text.substr(r.digits_at), std::to_string(c.id));
            EXPECT_TRUE(id_matches(text, c.id, prefix));
            // The prefix is optional for a match: the bare number, cut out at digits_at, is taken
            // as well as the whole text.
            EXPECT_TRUE(id_matches(text.substr(r.digits_at), c.id, prefix));
        }
        // Each stage takes only its own prefix.
        EXPECT_FALSE(id_matches(c.verification, c.id, set_id_prefix));
        EXPECT_FALSE(id_matches(c.set, c.id, verification_prefix));
    }
}

// Without a prefix the entry may still be a bare number, so "5\n" gets as far as its 5 and is
// refused for what follows. " 5" starts with neither the prefix nor a number and is refused as
// no_prefix. Blanks are not skipped on either side here, unlike in the pasted-line readers further
// down.
TEST(ChatTexts, IdEntriesAreComparedExactly) {
    const refused_case cases[] = {
        {"", chat_refusal::empty},
        {"検証ID：5", chat_refusal::no_prefix},
        {"検証ＩＤ：", chat_refusal::no_number},
        {"検証ＩＤ：5 ", chat_refusal::trailing},
        {"5\n", chat_refusal::trailing},
        {" 5", chat_refusal::no_prefix},
    };
    for (const refused_case& c : cases) {
        EXPECT_EQ(parse_id(c.text, verification_prefix).refusal, c.why) << c.text;
        EXPECT_FALSE(id_matches(c.text, 5, verification_prefix)) << c.text;
    }
    // A number read is still compared as the text it is.
    EXPECT_FALSE(id_matches("05", 5, verification_prefix));
    // The comparison is of text, not of value: the ID 5 is written "5", so "05" and "+5" differ
    // from it although they mean the same number, and "-0" differs from "0".
    EXPECT_FALSE(id_matches("+5", 5, verification_prefix));
    EXPECT_FALSE(id_matches("-0", 0, verification_prefix));
}

// The order of values is the order of format_battle_number's parameters. The turn stands in front
// of the prefix and the other five run together behind it: {1, 2, 4, 1, 0, 0} gives turn 1 and the
// digits 24100.
struct bn_case {
    std::array<int32_t, 6> values;  // turn, attacker, target, technique, chance, page
    std::string_view text;
};

TEST(ChatTexts, BattleNumberIsWrittenAndReadBack) {
    const bn_case cases[] = {
        {{1, 2, 4, 1, 0, 0}, "ターン1／ＢＮ：24100"},
        {{2, 2, 5, 1, 0, 0}, "ターン2／ＢＮ：25100"},
        {{9, 3, 6, 9, 9, 2}, "ターン9／ＢＮ：36992"},
        {{10, 1, 4, 7, 5, 2}, "ターン10／ＢＮ：14752"},
    };
    for (const bn_case& c : cases) {
        const auto& v = c.values;
        EXPECT_EQ(format_battle_number(v[0], v[1], v[2], v[3], v[4], v[5]), c.text);
        const battle_number_read r = parse_battle_number_text(c.text);
        ASSERT_TRUE(r.ok()) << c.text;
        EXPECT_EQ(r.turn_no, v[0]);
        // The digits must reach to the end of the text, starting at a byte offset that moves with
        // the length of the turn: 22 for turn 1 (nine bytes of ターン, one digit, twelve of ／ＢＮ：) and
        // 23 for turn 10.
        EXPECT_EQ(c.text.substr(r.digits_at), r.digits);
        // Reading takes two steps. The text reader splits off the turn and hands on the digits as
        // text; the entry reader then checks them and splits them into five numbers, without the
        // turn.
        const battle_entry_read e = parse_battle_number_entry(r.digits);
        ASSERT_TRUE(e.ok()) << r.digits;
        EXPECT_EQ(e.digits, (std::array<int32_t, 5>{v[1], v[2], v[3], v[4], v[5]}));
    }
}

// The shown text must hold exactly five digits, and its reader names a wrong count by place: four
// digits give not_digits, a sixth gives trailing. The entry reader tested next calls both 2410 and
// 241000 out_of_range, because it judges the number as a whole.
TEST(ChatTexts, BattleNumberTextRefusesOtherForms) {
    const refused_case cases[] = {
        {"", chat_refusal::empty},
        {"24100", chat_refusal::no_prefix},
        {"ターン／ＢＮ：24100", chat_refusal::no_number},
        {"ターン1/BN:24100", chat_refusal::no_prefix},
        {"ターン1／ＢＮ：2410", chat_refusal::not_digits},
        {"ターン1／ＢＮ：241000", chat_refusal::trailing},
    };
    for (const refused_case& c : cases) {
        EXPECT_EQ(parse_battle_number_text(c.text).refusal, c.why) << c.text;
    }
}

// The entry is judged as a number first and as characters second. 09999 has five digits but the
// value 9999, so it is out_of_range, and -24100 is a number below the range too. +24100 and "
// 24100" have a value in range and fail on their first character, hence not_digits. 99999999999
// does not fit 32 bits, which also counts as not_digits.
TEST(ChatTexts, BattleNumberEntryIsCheckedAsTheReceivingSideTypesIt) {
    const refused_case cases[] = {
        {"", chat_refusal::empty},
        {"24100", chat_refusal::none},
        {"99999", chat_refusal::none},
        {"10000", chat_refusal::none},
        {"09999", chat_refusal::out_of_range},
        {"241000", chat_refusal::out_of_range},
        {"2410", chat_refusal::out_of_range},
        {"-24100", chat_refusal::out_of_range},
        {"+24100", chat_refusal::not_digits},
        {" 24100", chat_refusal::not_digits},
        {"ターン1／ＢＮ：24100", chat_refusal::not_digits},
        {"24100 ", chat_refusal::not_digits},
        {"2a100", chat_refusal::not_digits},
        {"99999999999", chat_refusal::not_digits},
    };
    for (const refused_case& c : cases) {
        EXPECT_EQ(parse_battle_number_entry(c.text).refusal, c.why) << c.text;
    }
}

// The entry reader as first written: the whole entry read as one number, then its range, then its
// first five characters. The reader with a short way for five plain digits must agree with it.
battle_entry_read plain_battle_number_entry(std::string_view text) {
    // For an empty entry this goes back as it was made, so the comparison below also relies on a
    // fresh battle_entry_read carrying the refusal empty that the table above expects.
    battle_entry_read r;
    if (text.empty()) {
        return r;
    }
    size_t i = 0;
    // Spaces in front are passed over so that the range is judged before they are refused: " 2410"
    // comes out as out_of_range, but " 24100" as not_digits. Spaces behind get no such treatment
    // and end the number as any other character does.
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    // Nothing after the spaces and the sign means no number, so "-" or a lone space ends as
    // not_digits.
    bool number = i < text.size();
    for (; number && i < text.size(); ++i) {
        // The test of value comes before the multiplication and keeps it inside 64 bits: a value
        // that passes is at most 2147483647, so the next one is at most 21474836479. One digit
        // more clears the flag and ends the loop.
        number = text[i] >= '0' && text[i] <= '9' && value <= INT32_MAX;
        value = value * 10 + (text[i] - '0');
    }
    value = negative ? -value : value;
    // The loop can end with a number just past 32 bits, since it tests the value before adding a
    // digit: 2147483648 arrives here with number still true. The sign has been applied by now, so
    // -2147483648 passes and is refused by the range below, while -2147483649 is refused here.
    if (!number || value > INT32_MAX || value < INT32_MIN) {
        r.refusal = chat_refusal::not_digits;
        return r;
    }
    if (value > 99999 || value < 10000) {
        r.refusal = chat_refusal::out_of_range;
        return r;
    }
    // The digits are taken from the characters, not from value. At this point the entry is spaces,
    // perhaps a sign, then digits, so a character that is no digit can only stand at the front. A
    // refusal therefore comes at k = 0, before a digit has been stored.
    for (size_t k = 0; k < bn_digit_count; ++k) {
        if (k >= text.size() || text[k] < '0' || text[k] > '9') {
            r.refusal = chat_refusal::not_digits;
            return r;
        }
        r.digits[k] = text[k] - '0';
    }
    r.refusal = chat_refusal::none;
    return r;
}

TEST(ChatTexts, BattleNumberEntryAgreesWithThePlainReadingOnEveryShortEntry) {
    // Every entry of up to six characters from these, and some long ones around 32 bits.
    constexpr std::string_view alphabet = "0159 +-a";
    // These sit on both sides of the 32-bit limits, where the refusal changes: 2147483647 is a
    // number out of range, 2147483648 no longer counts as a number. The short entries made below
    // are too short to reach that limit.
    std::vector<std::string> entries = {"2147483647", "2147483648",     "-2147483648", "-2147483649",
                                        "0000024100", "00000000024100", "99999999999", "1000000000000"};
    std::vector<std::string> level = {""};
    // Each round adds the current level to the entries and lengthens each of its strings by each
    // of the eight characters. Lengths 0 to 6 give 1 + 8 + 64 + ... + 262144 = 299593 entries.
    for (int length = 0; length <= 6; ++length) {
        std::vector<std::string> next;
        for (const std::string& e : level) {
            entries.push_back(e);
            for (char c : alphabet) {
                next.push_back(e + c);
            }
        }
        level = std::move(next);
    }
    for (const std::string& e : entries) {
        const battle_entry_read got = parse_battle_number_entry(e);
        const battle_entry_read want = plain_battle_number_entry(e);
        // ASSERT stops at the first entry that differs; with some 300,000 entries, EXPECT could
        // bury it in messages. The digits are compared after a refusal as well, so the real reader
        // must not leave half-filled digits behind.
        ASSERT_EQ(got.refusal, want.refusal) << '"' << e << '"';
        ASSERT_EQ(got.digits, want.digits) << '"' << e << '"';
    }
}

// What std::from_chars makes of a number at the start of `text`, as a chat text's reader refuses it.
struct from_chars_reading {
    // Here length is the number of bytes the number took, which is 0 when there is none. The test
    // below compares it with the length of its input to tell a number that filled the input from
    // one that stopped early.
    chat_refusal refusal;
    int32_t value;
    size_t length;
};
from_chars_reading by_from_chars(std::string_view text) {
    // std::from_chars leaves the value untouched on failure, so -7 marks a reading that gave
    // nothing. None of the numbers below is -7, so it cannot be mistaken for a result.
    int32_t value = -7;  // left as it is when nothing fits
    const auto [next, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    const chat_refusal why = ec == std::errc{}                      ? chat_refusal::none
                             : ec == std::errc::result_out_of_range ? chat_refusal::too_large
                                                                    : chat_refusal::no_number;
    return {why, value, static_cast<size_t>(next - text.data())};
}

// Each string is put where a warrior number, a turn and an ID have their number, and
// std::from_chars, given the same following text, says what should come out. With "12a" it reads
// 12 and takes two of three bytes: the number is fine, but the a stands where the separator should
// be.
TEST(ChatTexts, NumbersInChatTextsAreReadAsFromCharsReadsThem) {
    std::vector<std::string> numbers = {"",
                                        "-",
                                        "--1",
                                        "+1",
                                        "0",
                                        "-0",
                                        "007",
                                        "2147483647",
                                        "2147483648",
                                        "-2147483648",
                                        "-2147483649",
                                        "4294967296",
                                        "99999999999999999999999",
                                        "-99999999999999999999",
                                        "12a",
                                        "1-2",
                                        " 1",
                                        "1 ",
                                        "a"};
    for (const std::string& n : numbers) {
        const from_chars_reading want = by_from_chars(n + " / 2 / 3 / 4 / 5");
        warrior_number_read w = parse_warrior_number(std::string(warrior_prefix) + n + " / 2 / 3 / 4 / 5");
        if (want.refusal != chat_refusal::none) {
            EXPECT_EQ(w.refusal, want.refusal) << n;
            // A number that is refused must leave its place at 0, so a reader may not store a
            // partly read or cut-off value.
            EXPECT_EQ(w.numbers[0], 0) << n;
        } else if (n.size() == want.length) {
            EXPECT_EQ(w.refusal, chat_refusal::none) << n;
            EXPECT_EQ(w.numbers[0], want.value) << n;
        } else {
            EXPECT_EQ(w.refusal, chat_refusal::no_separator) << n;
        }

        const from_chars_reading turn = by_from_chars(n + "／ＢＮ：24100");
        const battle_number_read b = parse_battle_number_text(std::string(turn_word) + n + "／ＢＮ：24100");
        if (turn.refusal != chat_refusal::none) {
            EXPECT_EQ(b.refusal, turn.refusal) << n;
        } else {
            // After the turn the reader expects ／ＢＮ：, so leftover characters such as the a of
            // "12a" are refused as no_prefix, where the warrior number says no_separator.
            EXPECT_EQ(b.refusal, n.size() == turn.length ? chat_refusal::none : chat_refusal::no_prefix) << n;
            // The turn is kept even if the text is refused right after it: "12a" gives no_prefix
            // together with turn_no 12.
            EXPECT_EQ(b.turn_no, turn.value) << n;
        }

        // An ID ends its text, so nothing is added behind it here, and it counts only if the
        // number takes the whole string. "007" passes with the value 7, because parse_shown_id
        // gives a value and does not compare spelling.
        const from_chars_reading id = by_from_chars(n);
        const std::optional<int32_t> shown =
            parse_shown_id(std::string(verification_prefix) + n, verification_prefix);
        if (id.refusal == chat_refusal::none && id.length == n.size()) {
            EXPECT_EQ(shown, id.value) << n;
        } else {
            EXPECT_EQ(shown, std::nullopt) << n;
        }
    }
}

TEST(ChatTexts, IdMatchesAgreesWithReadingTheEntryFirst) {
    // id_matches compares without reading the entry; it must take what parse_id reads as the ID.
    std::vector<std::string> rests = {"",   "-",  "5", "-5",         "05",          "+5", " 5",         "5 ",
                                      "55", "-0", "0", "2147483647", "-2147483648", "5x", "検証ＩＤ：5"};
    for (const std::string& rest : rests) {
        // Each rest is tried bare, behind the right prefix, behind the other stage's prefix and
        // behind a word that is no prefix. The rest that already holds 検証ＩＤ：5 matches 5 when bare;
        // with the prefix in front a second time it must not, since just one is taken off.
        for (const std::string& entry : {rest, std::string(verification_prefix) + rest,
                                         std::string(set_id_prefix) + rest, "戦士" + rest}) {
            for (int32_t id : {5, -5, 0, 55, INT32_MAX, INT32_MIN}) {
                const id_read r = parse_id(entry, verification_prefix);
                const bool by_reading = r.ok() && r.digits == std::to_string(id);
                EXPECT_EQ(id_matches(entry, id, verification_prefix), by_reading) << entry << " " << id;
            }
        }
    }
}

// The writer does not hold the parts to one digit each: 99 gives ターン99／ＢＮ：99199299. Limits on the
// digits are the entry reader's business.
TEST(ChatTexts, BattleNumberPartsAreWrittenAsToStringWritesThem) {
    for (int32_t v : {0, 1, 9, 10, -1, -9, 99, INT32_MAX, INT32_MIN}) {
        const std::string d = std::to_string(v);
        EXPECT_EQ(format_battle_number(v, v, 1, v, 2, v),
                  std::string(turn_word) + d + std::string(bn_prefix) + d + "1" + d + "2" + d)
            << v;
    }
}

// --- the IDs as the screens show them ---------------------------------------------------------

TEST(ChatTexts, ShownIdsAreReadBackExactly) {
    // parse_shown_id is stricter than parse_id: the prefix must be there, so the bare "5" gives
    // nothing. It returns a value or nullopt, without a reason, and 2147483648 is nullopt because
    // the result is 32 bits wide.
    for (int32_t id : {0, 5, -98765, INT32_MAX, INT32_MIN}) {
        EXPECT_EQ(parse_shown_id(format_verification_id(id), verification_prefix), id);
        EXPECT_EQ(parse_shown_id(format_set_id(id), set_id_prefix), id);
    }
    for (std::string_view text : {"", "検証ＩＤ：", "5", "検証ID：5", "検証ＩＤ：5 ", "検証ＩＤ： 5",
                                  "検証ＩＤ：+5", "検証ＩＤ：2147483648", "検証ＩＤ：5x"}) {
        EXPECT_EQ(parse_shown_id(text, verification_prefix), std::nullopt) << text;
    }
    EXPECT_EQ(parse_shown_id(format_set_id(7), verification_prefix), std::nullopt);
}

// --- the texts found in a chat line -----------------------------------------------------------

struct found_case {
    // Both at and end are byte offsets into the line, with end just behind the text. digits keeps
    // the sign and is text, and a turn of -1 stands for a battle number written without one.
    std::string_view line;
    size_t at;
    chat_text_kind kind;
    chat_refusal refusal;
    size_t end;
    std::string_view digits = {};
    int32_t turn = -1;
};

// The finder is looser than the strict readers above: it takes ID or ＩＤ, a half-width colon,
// blanks after the colon, and slashes with or without spaces. A text whose opening is recognised
// but whose numbers fail is still found, with a refusal, and end then stops behind that opening: 9
// for 戦士No. 1 / 2, the bytes of 戦士No. without the space. 戦士 or ターン3 alone is not enough to count
// as found.
TEST(ChatTexts, TextsAreFoundInAChatLineInTheirChangedForms) {
    const found_case cases[] = {
        {"あたしのちかい", 0, chat_text_kind::propose, chat_refusal::none, 21},
        {"xぼくたちのみらい", 1, chat_text_kind::accept, chat_refusal::none, 25},
        {"風はやんだ!", 0, chat_text_kind::refuse, chat_refusal::none, 15},
        {"検証ＩＤ：-42 ok", 0, chat_text_kind::verification_id, chat_refusal::none, 18, "-42"},
        {"検証ID: 42", 0, chat_text_kind::verification_id, chat_refusal::none, 12, "42"},
        {"セットＩＤ：\u30007", 0, chat_text_kind::set_id, chat_refusal::none, 22, "7"},
        {"セットID:", 0, chat_text_kind::set_id, chat_refusal::no_number, 12},
        {"ターン3／ＢＮ：24100", 0, chat_text_kind::battle_number, chat_refusal::none, 27, "24100", 3},
        {"ターン12 / BN: 241003", 0, chat_text_kind::battle_number, chat_refusal::none, 24, "241003", 12},
        {"ＢＮ：14100", 0, chat_text_kind::battle_number, chat_refusal::none, 14, "14100"},
        {"ターン3／ＢＮ：x", 0, chat_text_kind::battle_number, chat_refusal::not_digits, 22},
        {"戦士No. 1 / 2 / 3 / -1 / -1 hi", 0, chat_text_kind::warrior_number, chat_refusal::none, 29},
        {"戦士Ｎｏ．1/2/3/4/5", 0, chat_text_kind::warrior_number, chat_refusal::none, 24},
        {"戦士No. 1 / 2", 0, chat_text_kind::warrior_number, chat_refusal::no_separator, 9},
        {"戦士", 0, chat_text_kind::none, chat_refusal::none, 0},
        {"ターン3", 0, chat_text_kind::none, chat_refusal::none, 0},
        {"24100", 0, chat_text_kind::none, chat_refusal::none, 0},
    };
    for (const found_case& c : cases) {
        SCOPED_TRACE(c.line);
        const chat_text_found f = find_chat_text(c.line, c.at);
        EXPECT_EQ(f.kind, c.kind);
        EXPECT_EQ(f.found(), c.kind != chat_text_kind::none);
        if (!f.found()) {
            continue;
        }
        EXPECT_EQ(f.refusal, c.refusal);
        EXPECT_EQ(f.end, c.end);
        EXPECT_EQ(f.digits, c.digits);
        if (c.kind == chat_text_kind::battle_number) {
            EXPECT_EQ(f.turn, c.turn);
        }
    }
    const chat_text_found w = find_chat_text("戦士No. 1 / 2 / 3 / -1 / -1", 0);
    // The finder hands out 64-bit numbers, where the strict reader compares equal to
    // warrior_numbers, so a caller has to check the 32-bit range itself.
    EXPECT_EQ(w.numbers, (std::array<int64_t, 5>{1, 2, 3, -1, -1}));
    const chat_text_found id = find_chat_text("検証ＩＤ：2147483648", 0);
    EXPECT_EQ(id.digits, "2147483648");
    EXPECT_EQ(id.value, std::nullopt);  // read, but beyond 32 bits
    // A turn too large for 32 bits is held at INT32_MAX and the text stays found, whereas an ID
    // that is too large keeps its digits and loses its value.
    EXPECT_EQ(find_chat_text("ターン99999999999999999999／ＢＮ：24100", 0).turn, INT32_MAX);
}

// What the game itself writes, the chat-line reader finds as it stands.
TEST(ChatTexts, EveryWrittenTextIsFoundWhole) {
    const std::string texts[] = {
        format_warrior_number({12, 0, 254, -1, 33}), format_verification_id(-123), format_set_id(99),
        format_battle_number(17, 3, 6, 9, 0, 2),     std::string(propose_phrase),
    };
    for (const std::string& text : texts) {
        const std::string line = "<alice> " + text + " !";
        // The 8 is the byte length of "<alice> ". The " !" behind the text checks that end stops
        // at the text and does not run on over the blank.
        const chat_text_found f = find_chat_text(line, 8);
        EXPECT_TRUE(f.found()) << text;
        EXPECT_EQ(f.refusal, chat_refusal::none) << text;
        EXPECT_EQ(f.end, 8 + text.size()) << text;
    }
}

// A failed read leaves end where it started, so the caller has not moved. Up to 18 digits count as
// fitting; the 19-digit number here does not, although it is below the 64-bit maximum. as_int32
// applies the narrower limit on top. The ideographic space is three bytes, so skipping a space, a
// tab and it ends at 5.
TEST(ChatTexts, ChatNumbers) {
    EXPECT_EQ(read_chat_number("x-12y", 1).value, -12);
    EXPECT_EQ(read_chat_number("x-12y", 1).end, 4u);
    EXPECT_FALSE(read_chat_number("-", 0).ok);
    EXPECT_EQ(read_chat_number("-", 0).end, 0u);
    EXPECT_TRUE(read_chat_number("123456789012345678", 0).fits);
    EXPECT_FALSE(read_chat_number("1234567890123456789", 0).fits);
    EXPECT_EQ(read_chat_number("1234567890123456789", 0).as_int32(), std::nullopt);
    EXPECT_EQ(read_chat_number("-2147483648", 0).as_int32(), INT32_MIN);
    EXPECT_EQ(read_chat_number("2147483648", 0).as_int32(), std::nullopt);
    EXPECT_EQ(skip_chat_spaces(" \t\u3000x", 0), 5u);
}

// --- pasted chat lines ---------------------------------------------------------------------------

TEST(PastedLine, FullWidthDigitsAndMinusSignsBecomeHalfWidth) {
    // Two different signs become a plain minus here: the full-width one (U+FF0D) and the
    // mathematical one (U+2212). Each changed character shrinks from three bytes to one, so
    // offsets into the original line do not hold for the result.
    EXPECT_EQ(half_width_digits("戦士No. ３ / ０ / １ / －１ / −１"), "戦士No. 3 / 0 / 1 / -1 / -1");
    EXPECT_EQ(half_width_digits("ターン１２／ＢＮ：２４１２０"), "ターン12／ＢＮ：24120");
    EXPECT_EQ(half_width_digits("ＩＤ：ａｂｃ"), "ＩＤ：ａｂｃ");  // letters and colons stay
    EXPECT_EQ(half_width_digits(""), "");
}

// The byte-by-byte conversion the readers used before they copied runs of unchanged bytes: the
// faster one must give the same line for every input, broken characters at the end included.
std::string half_width_one_byte_at_a_time(std::string_view line) {
    std::string out;
    for (size_t i = 0; i < line.size();) {
        const std::string_view rest = line.substr(i);
        // The length is tested first so that a character cut off at the end of the line is not
        // read past; its bytes then fall through to the plain copy below. EF BC is the common
        // start of the full-width digits and the full-width minus.
        if (rest.size() >= 3 && rest[0] == '\xEF' && rest[1] == '\xBC') {
            // Converted because char may be signed, and then a byte such as 0x93 would be negative
            // and miss the range. With ３, which is EF BC 93, the sum below is '0' + 3.
            const auto c = static_cast<unsigned char>(rest[2]);
            if (c >= 0x90 && c <= 0x99) {
                out += static_cast<char>('0' + (c - 0x90));
                i += 3;
                continue;
            }
            if (c == 0x8D) {
                out += '-';
                i += 3;
                continue;
            }
        }
        if (rest.starts_with("\u2212")) {
            out += '-';
            i += 3;
            continue;
        }
        // One byte is copied and the scan starts again at the next, so a broken start does not
        // hide what follows: EF EF BC 91 gives the stray EF and then a 1.
        out += line[i];
        ++i;
    }
    return out;
}

// Besides ordinary lines the list holds cut-off starts, neighbours just outside the converted
// ranges (EF BC 8F and EF BC 9A around the digits, E2 88 93 next to the minus), doubled lead
// bytes, and a NUL. The last one gives its length of 5, since a string made from the literal alone
// would end at the NUL.
TEST(PastedLine, HalfWidthDigitsAgreeWithTheByteByByteConversion) {
    const std::vector<std::string> lines = {
        "",
        "１",
        "－",
        "−",
        "abc",
        "検証ＩＤ：１２３",
        "検証ＩＤ：－１２３",
        "セットID：−９",
        "１２３４５６７８９０",
        "\xEF",
        "\xEF\xBC",
        "\xEF\xBC\x8F",
        "\xEF\xBC\x8D",
        "\xEF\xBC\x99",
        "\xEF\xBC\x9A",
        "\xEF\xBD\x90",
        "\xE2",
        "\xE2\x88",
        "\xE2\x88\x93",
        "\xE2\x89\x92",
        "x\xEF\xBC\x91",
        "\xEF\xEF\xBC\x91",
        "\xE2\xE2\x88\x92",
        "\xEF\xBC\xEF\xBC\x90",
        "１\xEF\xBC",
        "１２x−",
        "ターン１２／ＢＮ：２４１２０\r\n",
        "戦士No. ３ / ０ / １ / －１ / −１",
        std::string("a\0１", 5),
    };
    for (const std::string& line : lines) {
        EXPECT_EQ(half_width_digits(line), half_width_one_byte_at_a_time(line)) << line;
    }
    // Every three-byte sequence that begins like a full-width character.
    for (int lead : {0xE2, 0xEF}) {
        // Both bytes run over the whole continuation range, 64 by 64 for each of the two leads,
        // 8192 characters in all.
        for (int second = 0x80; second <= 0xBF; ++second) {
            for (int third = 0x80; third <= 0xBF; ++third) {
                const std::string c = {static_cast<char>(lead), static_cast<char>(second),
                                       static_cast<char>(third)};
                // Alone, between ordinary digits, twice in a row, and behind its own first two
                // bytes. The last three put the character next to bytes where a conversion that
                // copies runs could cut at the wrong place.
                for (const std::string& line : {c, "7" + c + "8", c + c, c.substr(0, 2) + c}) {
                    ASSERT_EQ(half_width_digits(line), half_width_one_byte_at_a_time(line));
                }
            }
        }
    }
}

// The texts were joined from std::to_string of each number; they are now written in place.
TEST(ChatTexts, NumbersAreWrittenAsToStringWritesThem) {
    // INT32_MIN needs its own row because its positive counterpart does not fit 32 bits, so a
    // writer that simply negates would fail on it. 9, 10 and -10 cover the step to a second digit.
    for (int32_t v : {0, 1, -1, 9, 10, -10, 12345, -99999, INT32_MAX, INT32_MIN, INT32_MIN + 1}) {
        const std::string d = std::to_string(v);
        EXPECT_EQ(format_verification_id(v), std::string(verification_prefix) + d);
        EXPECT_EQ(format_set_id(v), std::string(set_id_prefix) + d);
        EXPECT_EQ(format_warrior_number({v, 0, v, -1, v}), "戦士No. " + d + " / 0 / " + d + " / -1 / " + d);
        EXPECT_EQ(format_battle_number(v, v, 1, v, 0, v), "ターン" + d + "／ＢＮ：" + d + "1" + d + "0" + d);
        EXPECT_TRUE(id_matches(d, v, verification_prefix)) << v;
        EXPECT_TRUE(id_matches(std::string(set_id_prefix) + d, v, set_id_prefix)) << v;
        // One character too many and one too few must both fail, so a comparison that stops at the
        // shorter length is caught. For 0 the shortened text is empty, for -1 it is a lone minus.
        EXPECT_FALSE(id_matches(d + "0", v, verification_prefix)) << v;
        EXPECT_FALSE(id_matches(d.substr(0, d.size() - 1), v, verification_prefix)) << v;
    }
}

struct pasted_warrior_case {
    std::string_view line;
    std::optional<warrior_numbers> numbers;
};

// The screens write the texts over what a control showed before: the same bytes as the texts made
// afresh, whatever was there, longer or shorter.
TEST(ChatTexts, TextsWrittenOverAControlsTextAreTheTextsMadeAfresh) {
    // The 200 bytes are longer than the longest text written here, a battle number of six
    // INT32_MIN at 87 bytes, so a writer that forgets to shorten the string leaves some z behind.
    // The empty and one-byte strings test growing.
    const std::string before[] = {"", "x", std::string(200, 'z'),
                                  format_battle_number(INT32_MIN, 1, 2, 3, 4, 5)};
    for (int32_t v : {0, 7, -1, 12345, INT32_MAX, INT32_MIN}) {
        for (const std::string& old : before) {
            SCOPED_TRACE(testing::Message() << v << " over " << old.size() << " bytes");
            // Set back to the old text before each writer; otherwise the second one would be
            // writing over the first one's result.
            std::string shown = old;
            write_verification_id(shown, v);
            EXPECT_EQ(shown, format_verification_id(v));
            shown = old;
            write_set_id(shown, v);
            EXPECT_EQ(shown, format_set_id(v));
            shown = old;
            write_warrior_number(shown, {v, v, v, v, v});
            EXPECT_EQ(shown, format_warrior_number({v, v, v, v, v}));
            shown = old;
            write_battle_number(shown, v, v, v, v, v, v);
            EXPECT_EQ(shown, format_battle_number(v, v, v, v, v, v));
            const std::string d = std::to_string(v);
            // Joined by hand as well, because a mistake shared by write_battle_number and
            // format_battle_number would pass the comparison above.
            EXPECT_EQ(shown, "ターン" + d + "／ＢＮ：" + d + d + d + d + d);
        }
    }
}

// In a pasted line anything may stand in front of the text, but behind it nothing except blanks
// and line ends. Talk after the fifth number therefore refuses the line, and so does a second
// warrior number, even an identical one.
TEST(PastedLine, WarriorNumberInAChatLine) {
    const warrior_numbers n{3, 0, 1, -1, -1};
    const std::vector<pasted_warrior_case> cases = {
        {"戦士No. 3 / 0 / 1 / -1 / -1", n},
        {"12:01 相手: 戦士No. 3 / 0 / 1 / -1 / -1", n},
        {"[12:01] <alice> 戦士No. 3 / 0 / 1 / -1 / -1\r\n", n},
        {"相手：戦士Ｎｏ．３／０／１／－１／－１", n},
        {"  戦士No.3/0/1/-1/-1 \t\u3000\n", n},
        {"戦士NO. 199 / 40 / 7 / 3 / -1\r", warrior_numbers{199, 40, 7, 3, -1}},
        {"戦士No. 3 / 0 / 1 / -1", std::nullopt},                // four numbers
        {"戦士No. 3 / 0 / 1 / -1 / -1 よろしく", std::nullopt},  // talk after it
        {"戦士No. 3 / 0 / 1 / -1 / -1 戦士No. 3 / 0 / 1 / -1 / -1", std::nullopt},
        {"戦士No. 3 / 0 / 1 / -1 / 2147483648", std::nullopt},  // beyond 32 bits
        {"検証ＩＤ：333", std::nullopt},
        {"3 / 0 / 1 / -1 / -1", std::nullopt},
        {"3", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read_pasted_warrior_number(c.line), c.numbers) << c.line;
    }
}

// Here a missing turn is nullopt, not the finder's -1. The digits are not checked for their count:
// 241200 is passed on as read, and parse_battle_number_entry is the one to refuse six digits as
// out_of_range.
struct pasted_bn_case {
    std::string_view line;
    std::optional<std::string> digits;
    std::optional<int32_t> turn = std::nullopt;
};

TEST(PastedLine, BattleNumberInAChatLine) {
    const std::vector<pasted_bn_case> cases = {
        {"ターン3／ＢＮ：24120", "24120", 3},
        {"12:01 相手: ターン3／ＢＮ：24120\r\n", "24120", 3},
        {"相手 ターン３／ＢＮ：２４１２０", "24120", 3},
        {"ターン12 / BN: 24120 ", "24120", 12},
        {"ＢＮ：24120", "24120", std::nullopt},
        {"ターン3／ＢＮ：241200", "241200", 3},  // the digits as they are, for the entry's checks
        {"ターン3／ＢＮ：24120です", std::nullopt},
        {"ターン3／ＢＮ：", std::nullopt},
        {"ターン3／ＢＮ：24120 ターン4／ＢＮ：14100", std::nullopt},
        {"戦士No. 3 / 0 / 1 / -1 / -1", std::nullopt},
        {"24120", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<pasted_battle_number> b = read_pasted_battle_number(c.line);
        // Whether there is a result must agree before anything else, since the block below reads
        // *c.digits, which is valid only if the case expects digits.
        ASSERT_EQ(b.has_value(), c.digits.has_value()) << c.line;
        if (b) {
            EXPECT_EQ(b->digits, *c.digits) << c.line;
            EXPECT_EQ(b->turn, c.turn) << c.line;
        }
    }
}

// The field code goes in front of the line, where every reader takes it for the chat's own words:
// the line reads as it does without it. Behind the line, a reader of a pasted line would refuse it.
TEST(PastedLine, AFieldCodeInFrontChangesNothingOfWhatTheLineSays) {
    // The last line is one that is refused for the talk behind it. It shows that a code in front
    // does not make an unreadable line readable either.
    const std::vector<std::string> lines = {"ターン3／ＢＮ：24120", "12:01 相手: ターン3／ＢＮ：24120\r\n",
                                            "相手 ターン３／ＢＮ：２４１２０", "ＢＮ：24120",
                                            "ターン3／ＢＮ：24120です"};
    for (const std::string& line : lines) {
        // In front of the whole line, or between the chat's words and the text.
        const size_t at = std::min(line.find("ターン"), line.find("ＢＮ"));
        for (const std::string& coded :
             {coded_battle_number("KMTW", line), line.substr(0, at) + "[KMTW] " + line.substr(at)}) {
            SCOPED_TRACE(coded);
            const auto plain = read_pasted_battle_number(line);
            const auto with_code = read_pasted_battle_number(coded);
            ASSERT_EQ(with_code.has_value(), plain.has_value());
            if (plain) {
                EXPECT_EQ(with_code->digits, plain->digits);
                EXPECT_EQ(with_code->turn, plain->turn);
            }
            EXPECT_EQ(pasted_text_kind(coded), pasted_text_kind(line));
        }
    }
    // The code is found in the middle of a line, with the chat's words before it and with or
    // without a blank before the battle number.
    EXPECT_EQ(read_field_code("12:01 相手: [KMTW] ターン3／ＢＮ：24120\r\n"), "KMTW");
    EXPECT_EQ(read_field_code("[KMTW]ＢＮ：24120"), "KMTW");
    // An empty code adds no brackets and no blank, so the line stays as it was.
    EXPECT_EQ(coded_battle_number("", "ターン3／ＢＮ：24120"), "ターン3／ＢＮ：24120");
    // Not a code: behind the line, other letters or digits, another text after it, no brackets.
    for (std::string_view none :
         {"ターン3／ＢＮ：24120 [KMTW]", "[KMT1] ターン3／ＢＮ：24120", "[KMTB] ターン3／ＢＮ：24120",
          "[KMT] ターン3／ＢＮ：24120", "[KMTW] 検証ＩＤ：12", "KMTW ターン3／ＢＮ：24120", "[KMTW]"}) {
        EXPECT_EQ(read_field_code(none), std::nullopt) << none;
    }
    EXPECT_EQ(read_pasted_battle_number("ターン3／ＢＮ：24120 [KMTW]"), std::nullopt);
    for (char c : field_code_letters) {
        EXPECT_TRUE(c >= 'A' && c <= 'Z' && c != 'B') << c;  // no digit, no start of "BN:"
    }
}

// The kind is the one the reader is asked for, not the one the line holds; several cases differ on
// purpose and expect nothing. The digits are kept as written, with sign and leading zeros, so that
// a later comparison as text still sees them.
struct pasted_id_case {
    std::string_view line;
    chat_text_kind kind;
    std::optional<std::string> digits;
};

TEST(PastedLine, IdsInAChatLine) {
    constexpr auto v = chat_text_kind::verification_id;
    constexpr auto set = chat_text_kind::set_id;
    const std::vector<pasted_id_case> cases = {
        {"検証ＩＤ：333", v, "333"},
        {"12:01 相手: 検証ＩＤ：333\r\n", v, "333"},
        {"相手 検証ID: ３３３ ", v, "333"},
        {"検証ＩＤ：　-333\n", v, "-333"},
        {"検証ＩＤ：0333", v, "0333"},  // as written: the entry compares it as today
        {"セットID：1710", set, "1710"},
        {"  セットＩＤ： 1710  \r\n", set, "1710"},
        {"セットID：1710", v, std::nullopt},  // the other stage's text
        {"検証ＩＤ：333", set, std::nullopt},
        {"検証ＩＤ：333 セットID：1710", v, std::nullopt},
        {"検証ＩＤ：333ですよ", v, std::nullopt},
        {"検証ＩＤ：", v, std::nullopt},
        {"333", v, std::nullopt},
        {"ターン3／ＢＮ：24120", v, std::nullopt},
        {"検証ＩＤ：333", chat_text_kind::battle_number, std::nullopt},
    };
    for (const auto& c : cases) {
        // Asking for a kind that is no ID, such as battle_number, gives nothing even if the line
        // holds a good ID.
        EXPECT_EQ(read_pasted_id(c.line, c.kind), c.digits) << c.line;
    }
}

// What a line pasted into the wrong entry holds, for naming it: the first text of the program in
// it, readable or not.
TEST(PastedLine, KindOfTheTextInALine) {
    // Naming a text needs less than reading it: 戦士No. 3 / 0 lacks three numbers and 検証ID: ３３３ですよ
    // has talk behind it, yet both get their kind. Plain talk with a number in it stays none.
    const std::vector<std::pair<std::string, chat_text_kind>> cases = {
        {"12:01 相手: 検証ＩＤ：333\r\n", chat_text_kind::verification_id},
        {"検証ID: ３３３ですよ", chat_text_kind::verification_id},
        {"セットID：1710", chat_text_kind::set_id},
        {"<bob> ターン3／ＢＮ：24120", chat_text_kind::battle_number},
        {"戦士No. 3 / 0", chat_text_kind::warrior_number},
        {"あたしのちかい", chat_text_kind::propose},
        {"よろしく 333", chat_text_kind::none},
        {"", chat_text_kind::none},
    };
    for (const auto& [line, kind] : cases) {
        EXPECT_EQ(pasted_text_kind(line), kind) << line;
        // The name is empty for none and for no other kind in the list, so a message can test the
        // name to see whether there is anything to say.
        EXPECT_EQ(chat_text_name(kind).empty(), kind == chat_text_kind::none) << line;
    }
}

// What a chat, a browser or a system's copy leaves around a line without showing it is read as the
// blanks around the text are, in front and behind; anything that shows is not.
TEST(PastedLine, UnseenCharactersAroundTheTextAreBlanks) {
    // blank tells whether these bytes may stand behind a text. The whole tail has to be blank: a
    // no-break space alone passes, the same space followed by x does not.
    const struct {
        std::string_view name, bytes;
        bool blank;
    } around[] = {
        {"space", " ", true},
        {"tab", "\t", true},
        {"line break", "\r\n", true},
        {"ideographic space", "\u3000", true},
        {"no-break space", "\u00A0", true},
        {"narrow no-break space", "\u202F", true},
        {"thin space", "\u2009", true},
        {"zero-width space", "\u200B", true},
        {"zero-width joiner", "\u200D", true},
        {"word joiner", "\u2060", true},
        {"left-to-right mark", "\u200E", true},
        {"right-to-left mark", "\u200F", true},
        {"Arabic letter mark", "\u061C", true},
        {"right-to-left embedding", "\u202B", true},
        {"first-strong isolate", "\u2068", true},
        {"byte-order mark", "\uFEFF", true},
        {"soft hyphen", "\u00AD", true},
        {"control character", "\x01", true},
        {"escape", "\x1B", true},
        {"delete", "\x7F", true},
        {"next line (C1)", "\u0085", true},
        {"mark and space", "\u200F ", true},
        {"a letter", "x", false},
        {"a letter after a no-break space", "\u00A0x", false},
        {"an ideograph", "\u5B57", false},
        {"a full stop", "\u3002", false},
    };
    constexpr auto v = chat_text_kind::verification_id;
    for (const auto& a : around) {
        const std::string c(a.bytes);
        SCOPED_TRACE(a.name);
        // Behind the text.
        EXPECT_EQ(read_pasted_warrior_number("戦士No. 3 / 0 / 1 / -1 / -1" + c).has_value(), a.blank);
        // The same tail is tried on all three readers, and once with a line break after it, so
        // that no reader has its own idea of what a blank is.
        EXPECT_EQ(read_pasted_id("検証ＩＤ：333" + c, v).has_value(), a.blank);
        EXPECT_EQ(read_pasted_id("相手: セットID：1710" + c + "\n", chat_text_kind::set_id).has_value(),
                  a.blank);
        const auto b = read_pasted_battle_number("ターン3／ＢＮ：24120" + c);
        EXPECT_EQ(b.has_value(), a.blank);
        if (b) {
            EXPECT_EQ(b->digits, "24120");
        }
        // In front, where anything may stand, seen or not: the text is read as it is.
        EXPECT_EQ(read_pasted_id(c + "検証ＩＤ：333", v), "333");
        EXPECT_EQ(read_pasted_warrior_number(c + "戦士No. 3 / 0 / 1 / -1 / -1"),
                  (warrior_numbers{3, 0, 1, -1, -1}));
    }
}

TEST(PastedLine, EveryShownTextReadsBackWhole) {
    // What one program shows is what the other's entries take, also with a chat's line around it.
    for (const std::string& decor : {std::string(), std::string("12:01 相手: ")}) {
        const warrior_numbers n{12, 40, 7, 3, -1};
        EXPECT_EQ(read_pasted_warrior_number(decor + format_warrior_number(n) + "\r\n"), n);
        // The lowest 32-bit number is written as a subtraction because 2147483648 does not fit an
        // int, so its negation would not have the type int either.
        EXPECT_EQ(
            read_pasted_id(decor + format_verification_id(-2147483647 - 1), chat_text_kind::verification_id),
            "-2147483648");
        EXPECT_EQ(read_pasted_id(decor + format_set_id(1710), chat_text_kind::set_id), "1710");
        // The shown text carries turn 8 and the five parts 2, 4, 1, 0, 0; they come back as the
        // turn and the single string 24100, which is what the battle number entry takes.
        const auto b = read_pasted_battle_number(decor + format_battle_number(8, 2, 4, 1, 0, 0));
        ASSERT_TRUE(b);
        EXPECT_EQ(b->digits, "24100");
        EXPECT_EQ(b->turn, 8);
    }
}

}  // namespace
}  // namespace lumare
