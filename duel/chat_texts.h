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
// The same text written over `out`, reusing its storage: what a screen shows it in.
void write_warrior_number(std::string& out, const warrior_numbers& n);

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
// The same texts written over `out`, reusing its storage.
void write_verification_id(std::string& out, int32_t id);
void write_set_id(std::string& out, int32_t id);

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
// The same text written over `out`, reusing its storage.
void write_battle_number(std::string& out, int32_t turn_no, int32_t atk_slot, int32_t tgt_slot,
                         int32_t waza_no, int32_t bn_rand, int32_t waza_sub);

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

// --- finding the texts in a chat line -----------------------------------------------------------

// A chat log holds the texts as the players pasted them among other talk, and a chat or a keyboard
// may have changed them on the way: half-width letters and colons in the prefixes ("検証ID:",
// "BN:"), a half-width slash, blanks (also ideographic ones) between the parts. The readers below
// take these forms too, where they stand in a longer line; what the rules take stays the strict
// reading above.

// Blanks, tabs and ideographic spaces from `at` on; where the first other character stands.
size_t skip_chat_spaces(std::string_view line, size_t at);

// An optional minus sign and decimal digits at `at`, as a chat line may hold them.
struct chat_number {
    bool ok = false;    // at least one digit
    bool fits = false;  // at most 18 digits: `value` holds the number
    int64_t value = 0;
    size_t end = 0;  // where the number ends (`at` when there is none)
    // The number when it fits 32 bits.
    std::optional<int32_t> as_int32() const;
};
chat_number read_chat_number(std::string_view line, size_t at);

enum class chat_text_kind {
    none,  // no text of the program begins here
    propose,
    accept,
    refuse,
    warrior_number,
    verification_id,
    set_id,
    battle_number,
};

struct chat_text_found {
    chat_text_kind kind = chat_text_kind::none;
    // none when the text could be read; else its prefix stands at `at` but what follows cannot be
    // read: no_separator (a warrior number), no_number (an ID), not_digits (a BATTLE NUMBER).
    chat_refusal refusal = chat_refusal::none;
    size_t end = 0;                    // where the text ends; when refused, where its prefix ends
    std::array<int64_t, 5> numbers{};  // warrior_number
    std::string_view digits;           // an ID's number as written, a BATTLE NUMBER's digits
    std::optional<int32_t> value;      // an ID's number when it fits 32 bits
    int32_t turn = -1;                 // battle_number: the turn in front, -1 when there is none
    bool found() const { return kind != chat_text_kind::none; }
};
// The text of the program that begins at `at` in a chat line, in any of the forms above: a warrior
// number, an ID, a BATTLE NUMBER ("ターン" N "／ＢＮ：" digits, or "ＢＮ：" digits alone), or one of
// the invitation phrases. The digits of a BATTLE NUMBER are all that follow, however many.
chat_text_found find_chat_text(std::string_view line, size_t at);

// --- the field code ------------------------------------------------------------------------------

// A few letters both programs compute from the field at each turn's start (duel/field_code.h). The
// copy of an own BATTLE NUMBER carries it in brackets in front of the line:
// "[KMTW] ターン3／ＢＮ：14100". In front, because every reader takes what stands before a text as
// the chat's own (a time, a name) and passes over it, while a reader of a pasted line refuses
// anything after the text; a five-digit entry never holds it.
inline constexpr size_t field_code_size = 4;
// Sixteen letters, four bits each: no digits (the code must never read as a number), no letter that
// starts a prefix of ours, none that reads as a digit (O, I, S, Z, G, B).
inline constexpr std::string_view field_code_letters = "ACDEFHJKLMNPRTWX";
static_assert(field_code_letters.size() == 16);

// The line as the copy buttons give it: "[" code "] " line (the line alone for an empty code).
std::string coded_battle_number(std::string_view code, std::string_view line);
// The same written over `out`, reusing its storage.
void write_coded_battle_number(std::string& out, std::string_view code, std::string_view line);

// The code a pasted line carries in front of its BATTLE NUMBER, when it carries one.
std::optional<std::string> read_field_code(std::string_view line);

// --- a pasted chat line -------------------------------------------------------------------------

// A line copied from the chat into an entry carries what the chat adds around the text: a time and
// the speaker's name in front, blanks and a line break behind (and, on either side, characters that
// show as nothing or as a blank: no-break and zero-width spaces, direction marks, control
// characters), and digits, slashes, colons or letters in full-width or half-width form. The readers below
// find the one text of the program in such a line with find_chat_text, as the chat-log reader does; anything
// else after the text, a second text, a text of another kind or one that cannot be read makes the line no
// pasted text, and the entry then reads it as it always has.

// The line with full-width digits (０..９) and minus signs (－, −) in half-width form; the rest as
// it stands. Both the entries and the chat-log reader read a line through this.
std::string half_width_digits(std::string_view line);

// A warrior number pasted into any of the five number fields.
std::optional<warrior_numbers> read_pasted_warrior_number(std::string_view line);

struct pasted_battle_number {
    std::string digits;           // all the digits after "ＢＮ：", for the entry's own checks
    std::optional<int32_t> turn;  // the turn in front, when the line gives one
};
std::optional<pasted_battle_number> read_pasted_battle_number(std::string_view line);

// An ID pasted into the ID entry: `kind` is verification_id or set_id, and the other kind's text is
// no pasted text. The number as written (a minus sign kept), for the entry's own comparison.
std::optional<std::string> read_pasted_id(std::string_view line, chat_text_kind kind);

// The kind of the first text of the program in a pasted line, readable or not, whatever stands
// around it; none when the line holds none. For telling the player what an entry was given instead.
chat_text_kind pasted_text_kind(std::string_view line);
// What the player calls a text of that kind, for such a message ("検証ＩＤ"); empty for none.
std::string_view chat_text_name(chat_text_kind kind);

}  // namespace lumare
