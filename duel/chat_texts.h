#pragma once
// Every text that passes between the two players' chats, in one place: how this program writes each
// one and how it reads one back. The other player's copy of the program, and lumare-verify reading a
// chat log, depend on these texts byte for byte; no change here may alter what a screen shows.
// Also the messages a duel ends with, which the simulator compares with the screen.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumare {

// --- the invitation ----------------------------------------------------------------------------

inline constexpr std::string_view propose_phrase = "あたしのちかい";
inline constexpr std::string_view accept_phrase = "ぼくたちのみらい";
// Answering an invitation with this refuses the duel.
inline constexpr std::string_view refuse_phrase = "風はやんだ";

// --- prefixes and separators, exactly as the screens show them ---------------------------------

// The warrior number: "戦士No. " c1 " / " c2 " / " c3 " / " i1 " / " i2.
inline constexpr std::string_view warrior_prefix = "戦士No. ";
// The prefix without its space, for readers that take any spacing.
inline constexpr std::string_view warrior_word = warrior_prefix.substr(0, warrior_prefix.size() - 1);
inline constexpr std::string_view warrior_separator = " / ";
// Full-width "ＩＤ" in the first, half-width "ID" in the second; both end in a full-width colon.
inline constexpr std::string_view verification_prefix = "検証ＩＤ：";
inline constexpr std::string_view set_id_prefix = "セットID：";
// The BATTLE NUMBER: "ターン" turn "／ＢＮ：" five digits.
inline constexpr std::string_view turn_word = "ターン";
inline constexpr std::string_view bn_prefix = "／ＢＮ：";
// Its two parts, for readers that take spacing between them or other forms of either.
inline constexpr std::string_view bn_slash = "／";
inline constexpr std::string_view bn_word = "ＢＮ：";
static_assert(bn_prefix.substr(0, bn_slash.size()) == bn_slash &&
              bn_prefix.substr(bn_slash.size()) == bn_word);
inline constexpr size_t bn_digit_count = 5;

// --- the messages a duel ends with -------------------------------------------------------------

inline constexpr std::string_view farewell_message = "おつかれさまでした、デュエル終了です★";
inline constexpr std::string_view penalty_message =
    "デュエル中断によりペナルティとしてカードを１枚ランダムに失います";

// --- reading ------------------------------------------------------------------------------------

// Why a text was not taken.
enum class chat_refusal {
    none,
    empty,         // nothing there
    no_prefix,     // the text does not begin with the expected prefix
    no_number,     // a number is missing where one belongs
    no_separator,  // the warrior number's " / " is missing between two numbers
    too_large,     // a number beyond 32 bits
    trailing,      // something follows the text
    not_digits,    // a BATTLE NUMBER entry that is not a number, or does not begin with five digits
    out_of_range,  // a BATTLE NUMBER entry that is a number, but not of five digits
};
// A short English description, for reports.
std::string_view refusal_text(chat_refusal why);

// --- the warrior number ------------------------------------------------------------------------

// Three card numbers, then the two equipped icons (-1 for none).
using warrior_numbers = std::array<int32_t, 5>;

std::string format_warrior_number(const warrior_numbers& n);

struct warrior_number_read {
    chat_refusal refusal = chat_refusal::empty;
    warrior_numbers numbers{};
    bool ok() const { return refusal == chat_refusal::none; }
};
// The whole text must be a warrior number exactly as format_warrior_number writes it.
warrior_number_read parse_warrior_number(std::string_view text);

// --- the verification ID and the set ID ---------------------------------------------------------

std::string format_verification_id(int32_t id);
std::string format_set_id(int32_t id);

struct id_read {
    chat_refusal refusal = chat_refusal::empty;
    // The number's part of the text (after the prefix, when there is one) and where it begins.
    std::string_view digits;
    size_t digits_at = 0;
    bool ok() const { return refusal == chat_refusal::none; }
};
// An ID as typed or shown: the prefix followed by the number, or the number alone. The number part
// is taken as it stands (an optional minus sign and decimal digits), not converted.
id_read parse_id(std::string_view text, std::string_view prefix);

// An ID as this program shows it, exactly as format_verification_id or format_set_id writes it: the
// prefix, then a 32-bit decimal number and nothing else. nullopt for anything else.
std::optional<int32_t> parse_shown_id(std::string_view text, std::string_view prefix);

// An entry matches when it is exactly the decimal number, or the prefix followed by it: no
// trimming, no conversion between full-width and half-width characters.
bool id_matches(std::string_view entry, int32_t expected, std::string_view prefix);

// --- the BATTLE NUMBER --------------------------------------------------------------------------

// "ターン" + turn + "／ＢＮ：" + attacker, target, technique digit, chance digit, technique page.
std::string format_battle_number(int32_t turn_no, int32_t atk_slot, int32_t tgt_slot, int32_t waza_no,
                                 int32_t bn_rand, int32_t waza_sub);

struct battle_number_read {
    chat_refusal refusal = chat_refusal::empty;
    int32_t turn_no = 0;
    std::string_view digits;  // the five digits
    size_t digits_at = 0;     // where they begin in the text
    bool ok() const { return refusal == chat_refusal::none; }
};
// The whole text as format_battle_number writes it: the turn in decimal, then exactly five digits.
battle_number_read parse_battle_number_text(std::string_view text);

struct battle_entry_read {
    chat_refusal refusal = chat_refusal::empty;
    std::array<int32_t, 5> digits{};  // attacker, target, technique, chance, page as typed
    bool ok() const { return refusal == chat_refusal::none; }
};
// The receiving side's entry, the five digits alone: leading blanks and one sign are read as part
// of a number (then refused), a number outside 10000..99999 is out of range, and each of the first
// five characters must be a digit. Whether the digits name a possible action is for the rules.
battle_entry_read parse_battle_number_entry(std::string_view text);

}  // namespace lumare
