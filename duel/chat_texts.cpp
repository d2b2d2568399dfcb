// The chat texts written and read back. Reading is strict: a text is taken only in the form this
// program writes it, so that what one program shows and the other reads cannot drift apart.

#include "duel/chat_texts.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>
#include <optional>

#include "data/number_text.h"

namespace lumare {
namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool only_digits(std::string_view s) {
    for (const char c : s) {
        if (!is_digit(c)) {
            return false;
        }
    }
    return true;
}

// Length of an optional minus sign and at least one digit at the start of `s`, 0 when there is none.
size_t number_length(std::string_view s) {
    size_t i = s.starts_with('-') ? 1 : 0;
    const size_t first = i;
    while (i < s.size() && is_digit(s[i])) {
        ++i;
    }
    return i == first ? 0 : i;
}

// The whole entry as a 32-bit integer: leading blanks and one sign allowed, nothing after the
// digits. nullopt for anything else, a number too large for 32 bits included.
std::optional<int32_t> whole_number(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size()) {
        return std::nullopt;
    }
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (!is_digit(text[i])) {
            return std::nullopt;
        }
        value = value * 10 + (text[i] - '0');
        if (value > int64_t{INT32_MAX} + 1) {
            return std::nullopt;
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > INT32_MAX || value < INT32_MIN) {
        return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

// One number where a chat text holds one, read as std::from_chars reads a 32-bit integer: an optional
// minus sign, then the digits. No digits leaves `next` where it was (no_number); a number beyond 32
// bits moves it past all its digits (too_large). `out` is written only for a number that fits.
struct number_in_text {
    const char* next;
    chat_refusal refusal;
};

number_in_text read_int32(const char* p, const char* end, int32_t& out) {
    const char* q = p;
    const bool negative = q != end && *q == '-';
    if (negative) {
        ++q;
    }
    const char* const digits = q;
    constexpr int64_t beyond = int64_t{INT32_MAX} + 2;  // a magnitude that fits in neither sign
    int64_t magnitude = 0;
    for (; q != end && is_digit(*q); ++q) {
        if (magnitude < beyond) {
            magnitude = std::min(magnitude * 10 + (*q - '0'), beyond);
        }
    }
    if (q == digits) {
        return {p, chat_refusal::no_number};
    }
    if (magnitude > (negative ? int64_t{INT32_MAX} + 1 : int64_t{INT32_MAX})) {
        return {q, chat_refusal::too_large};
    }
    out = static_cast<int32_t>(negative ? -magnitude : magnitude);
    return {q, chat_refusal::none};
}

// The most characters a 32-bit number takes: "-2147483648".
constexpr size_t int32_digits = 11;

// A chat text put together on the stack and then copied over its target in one go: a target that
// already has the room (a control showing its next text) keeps its storage and allocates nothing.
class text_on_stack {
  public:
    void add(std::string_view piece) {
        std::memcpy(end_, piece.data(), piece.size());
        end_ += piece.size();
    }
    void add(int32_t v) {
        // The five numbers of a BATTLE NUMBER are single digits.
        if (v >= 0 && v <= 9) {
            *end_++ = static_cast<char>('0' + v);
            return;
        }
        end_ = std::to_chars(end_, std::end(text_), v).ptr;
    }
    void write_over(std::string& target) const { target.assign(text_, static_cast<size_t>(end_ - text_)); }

  private:
    // The longest text written here: a BATTLE NUMBER of six numbers, each at its longest.
    static constexpr size_t longest = turn_word.size() + bn_prefix.size() + 6 * int32_digits;
    static_assert(longest >= warrior_prefix.size() + 5 * int32_digits + 4 * warrior_separator.size());
    static_assert(longest >= set_id_prefix.size() + int32_digits);
    static_assert(longest >= verification_prefix.size() + int32_digits);
    char text_[longest];
    char* end_ = text_;
};

}  // namespace

std::string_view refusal_text(chat_refusal why) {
    switch (why) {
        case chat_refusal::none:
            return "taken";
        case chat_refusal::empty:
            return "nothing there";
        case chat_refusal::no_prefix:
            return "the prefix is missing";
        case chat_refusal::no_number:
            return "a number is missing";
        case chat_refusal::no_separator:
            return "a warrior number needs five numbers separated by \" / \"";
        case chat_refusal::too_large:
            return "a number beyond 32 bits";
        case chat_refusal::trailing:
            return "something follows the text";
        case chat_refusal::not_digits:
            return "not five digits";
        case chat_refusal::out_of_range:
            return "not a five-digit number";
    }
    return "?";
}

void write_warrior_number(std::string& out, const warrior_numbers& n) {
    text_on_stack s;
    s.add(warrior_prefix);
    for (size_t i = 0; i < n.size(); ++i) {
        if (i > 0) {
            s.add(warrior_separator);
        }
        s.add(n[i]);
    }
    s.write_over(out);
}

std::string format_warrior_number(const warrior_numbers& n) {
    std::string s;
    write_warrior_number(s, n);
    return s;
}

warrior_number_read parse_warrior_number(std::string_view text) {
    warrior_number_read r;
    if (text.empty()) {
        return r;
    }
    if (!text.starts_with(warrior_prefix)) {
        r.refusal = chat_refusal::no_prefix;
        return r;
    }
    const char* p = text.data() + warrior_prefix.size();
    const char* end = text.data() + text.size();
    for (size_t i = 0; i < r.numbers.size(); ++i) {
        if (i > 0) {
            if (!std::string_view(p, end - p).starts_with(warrior_separator)) {
                r.refusal = chat_refusal::no_separator;
                return r;
            }
            p += warrior_separator.size();
        }
        const number_in_text n = read_int32(p, end, r.numbers[i]);
        if (n.refusal != chat_refusal::none) {
            r.refusal = n.refusal;
            return r;
        }
        p = n.next;
    }
    r.refusal = p == end ? chat_refusal::none : chat_refusal::trailing;
    return r;
}

void write_verification_id(std::string& out, int32_t id) {
    text_on_stack s;
    s.add(verification_prefix);
    s.add(id);
    s.write_over(out);
}

void write_set_id(std::string& out, int32_t id) {
    text_on_stack s;
    s.add(set_id_prefix);
    s.add(id);
    s.write_over(out);
}

std::string format_verification_id(int32_t id) {
    std::string s;
    write_verification_id(s, id);
    return s;
}

std::string format_set_id(int32_t id) {
    std::string s;
    write_set_id(s, id);
    return s;
}

id_read parse_id(std::string_view text, std::string_view prefix) {
    id_read r;
    if (text.empty()) {
        return r;
    }
    const size_t at = text.starts_with(prefix) ? prefix.size() : 0;
    const std::string_view rest = text.substr(at);
    const size_t n = number_length(rest);
    if (n == 0) {
        r.refusal = at == 0 ? chat_refusal::no_prefix : chat_refusal::no_number;
        return r;
    }
    r.digits = rest.substr(0, n);
    r.digits_at = at;
    r.refusal = n == rest.size() ? chat_refusal::none : chat_refusal::trailing;
    return r;
}

std::optional<int32_t> parse_shown_id(std::string_view text, std::string_view prefix) {
    if (!text.starts_with(prefix)) {
        return std::nullopt;
    }
    const char* p = text.data() + prefix.size();
    const char* end = text.data() + text.size();
    int32_t value = 0;
    const number_in_text n = read_int32(p, end, value);
    if (n.refusal != chat_refusal::none || n.next != end) {
        return std::nullopt;
    }
    return value;
}

bool id_matches(std::string_view entry, int32_t expected, std::string_view prefix) {
    // parse_id takes an entry whole when, past the prefix if it has one, it is a sign and digits
    // alone; the expected ID's digits are of that form, so comparing with them is the same test.
    if (entry.starts_with(prefix)) {
        entry.remove_prefix(prefix.size());
    }
    return entry == std::string_view(number_text(expected));
}

void write_battle_number(std::string& out, int32_t turn_no, int32_t atk_slot, int32_t tgt_slot,
                         int32_t waza_no, int32_t bn_rand, int32_t waza_sub) {
    text_on_stack s;
    s.add(turn_word);
    s.add(turn_no);
    s.add(bn_prefix);
    for (int32_t part : {atk_slot, tgt_slot, waza_no, bn_rand, waza_sub}) {
        s.add(part);
    }
    s.write_over(out);
}

std::string format_battle_number(int32_t turn_no, int32_t atk_slot, int32_t tgt_slot, int32_t waza_no,
                                 int32_t bn_rand, int32_t waza_sub) {
    std::string s;
    write_battle_number(s, turn_no, atk_slot, tgt_slot, waza_no, bn_rand, waza_sub);
    return s;
}

battle_number_read parse_battle_number_text(std::string_view text) {
    battle_number_read r;
    if (text.empty()) {
        return r;
    }
    if (!text.starts_with(turn_word)) {
        r.refusal = chat_refusal::no_prefix;
        return r;
    }
    const char* p = text.data() + turn_word.size();
    const char* end = text.data() + text.size();
    const number_in_text turn = read_int32(p, end, r.turn_no);
    if (turn.refusal != chat_refusal::none) {
        r.refusal = turn.refusal;
        return r;
    }
    std::string_view rest(turn.next, end - turn.next);
    if (!rest.starts_with(bn_prefix)) {
        r.refusal = chat_refusal::no_prefix;
        return r;
    }
    rest.remove_prefix(bn_prefix.size());
    size_t n = 0;
    while (n < rest.size() && is_digit(rest[n])) {
        ++n;
    }
    if (n < bn_digit_count) {
        r.refusal = chat_refusal::not_digits;
        return r;
    }
    r.digits = rest.substr(0, bn_digit_count);
    r.digits_at = static_cast<size_t>(rest.data() - text.data());
    r.refusal = rest.size() == bn_digit_count ? chat_refusal::none : chat_refusal::trailing;
    return r;
}

battle_entry_read parse_battle_number_entry(std::string_view text) {
    battle_entry_read r;
    if (text.empty()) {
        return r;
    }
    // The entry as typed nearly always: five digits and nothing else. Its number is then in range
    // exactly when the first digit is not 0, so no number needs building.
    if (text.size() == bn_digit_count && only_digits(text)) {
        if (text[0] == '0') {
            r.refusal = chat_refusal::out_of_range;
            return r;
        }
        for (size_t i = 0; i < bn_digit_count; ++i) {
            r.digits[i] = text[i] - '0';
        }
        r.refusal = chat_refusal::none;
        return r;
    }
    const std::optional<int32_t> whole = whole_number(text);
    if (!whole) {
        r.refusal = chat_refusal::not_digits;
        return r;
    }
    if (*whole > 99999 || *whole < 10000) {
        r.refusal = chat_refusal::out_of_range;
        return r;
    }
    // A number in range has at least five characters; each of the first five must be a digit
    // (a leading sign or blank is not).
    for (size_t i = 0; i < bn_digit_count; ++i) {
        if (i >= text.size() || !is_digit(text[i])) {
            r.refusal = chat_refusal::not_digits;
            return r;
        }
        r.digits[i] = text[i] - '0';
    }
    r.refusal = chat_refusal::none;
    return r;
}

// --- finding the texts in a chat line -----------------------------------------------------------

namespace {

constexpr std::string_view ideographic_space = "\u3000";

// The prefixes as the program shows them, then the forms a chat or a player's keyboard may have
// turned them into (half-width letters and colons).
constexpr std::array<std::string_view, 4> warrior_prefixes = {warrior_word, "戦士Ｎｏ．", "戦士Ｎｏ.",
                                                              "戦士NO."};
constexpr std::array<std::string_view, 4> verification_prefixes = {verification_prefix, "検証ID：",
                                                                   "検証ID:", "検証ＩＤ:"};
constexpr std::array<std::string_view, 4> set_prefixes = {set_id_prefix, "セットＩＤ：",
                                                          "セットID:", "セットＩＤ:"};
constexpr std::array<std::string_view, 4> bn_prefixes = {bn_word, "BN:", "ＢＮ:", "BN："};
constexpr std::array<std::string_view, 2> slashes = {bn_slash, "/"};

bool starts_at(std::string_view s, size_t i, std::string_view p) {
    return i <= s.size() && s.size() - i >= p.size() && s.compare(i, p.size(), p) == 0;
}

// Length of the first of `options` that stands at i, 0 when none does.
template <size_t N>
size_t match_any(std::string_view s, size_t i, const std::array<std::string_view, N>& options) {
    for (std::string_view p : options) {
        if (starts_at(s, i, p)) {
            return p.size();
        }
    }
    return 0;
}

chat_text_found refused(chat_text_kind kind, chat_refusal why, size_t end) {
    chat_text_found f;
    f.kind = kind;
    f.refusal = why;
    f.end = end;
    return f;
}

// A warrior number at `i`: five numbers, separated by slashes, blanks anywhere between.
chat_text_found find_warrior_number(std::string_view s, size_t i) {
    const size_t n = match_any(s, i, warrior_prefixes);
    if (n == 0) {
        return {};
    }
    chat_text_found f;
    f.kind = chat_text_kind::warrior_number;
    size_t j = i + n;
    for (size_t k = 0; k < f.numbers.size(); ++k) {
        j = skip_chat_spaces(s, j);
        if (k > 0) {
            const size_t sl = match_any(s, j, slashes);
            if (sl == 0) {
                return refused(f.kind, chat_refusal::no_separator, i + n);
            }
            j = skip_chat_spaces(s, j + sl);
        }
        const chat_number r = read_chat_number(s, j);
        if (!r.ok || !r.fits) {
            return refused(f.kind, chat_refusal::no_separator, i + n);
        }
        f.numbers[k] = r.value;
        j = r.end;
    }
    f.end = j;
    return f;
}

// A verification ID or a set ID at `i`: the prefix, blanks, the number.
chat_text_found find_id(std::string_view s, size_t i) {
    const size_t vn = match_any(s, i, verification_prefixes);
    const size_t sn = vn == 0 ? match_any(s, i, set_prefixes) : 0;
    if (vn == 0 && sn == 0) {
        return {};
    }
    const chat_text_kind kind = vn != 0 ? chat_text_kind::verification_id : chat_text_kind::set_id;
    const size_t prefix_end = i + (vn != 0 ? vn : sn);
    const size_t j = skip_chat_spaces(s, prefix_end);
    const chat_number r = read_chat_number(s, j);
    if (!r.ok) {
        return refused(kind, chat_refusal::no_number, prefix_end);
    }
    chat_text_found f;
    f.kind = kind;
    f.end = r.end;
    f.value = r.as_int32();
    f.digits = s.substr(j, r.end - j);
    return f;
}

// Where the "ＢＮ：" of a BATTLE NUMBER at `i` stands: "ターン" N "／ＢＮ：" (then `turn` is N), or the
// "ＢＮ：" part alone; npos when there is none.
size_t battle_number_word(std::string_view s, size_t i, int32_t& turn) {
    if (starts_at(s, i, turn_word)) {
        const chat_number tn = read_chat_number(s, i + turn_word.size());
        if (tn.ok && tn.value >= 0) {
            size_t j = skip_chat_spaces(s, tn.end);
            const size_t sl = match_any(s, j, slashes);
            if (sl != 0) {
                j = skip_chat_spaces(s, j + sl);
                if (match_any(s, j, bn_prefixes) != 0) {
                    turn = tn.as_int32().value_or(INT32_MAX);
                    return j;
                }
            }
        }
    } else if (match_any(s, i, bn_prefixes) != 0) {
        return i;
    }
    return std::string_view::npos;
}

// A BATTLE NUMBER at `i`, with all the digits that follow its "ＢＮ：".
chat_text_found find_battle_number(std::string_view s, size_t i) {
    int32_t turn = -1;
    const size_t bn_at = battle_number_word(s, i, turn);
    if (bn_at == std::string_view::npos) {
        return {};
    }
    const size_t j = skip_chat_spaces(s, bn_at + match_any(s, bn_at, bn_prefixes));
    size_t k = j;
    while (k < s.size() && is_digit(s[k])) {
        ++k;
    }
    if (k == j) {
        return refused(chat_text_kind::battle_number, chat_refusal::not_digits, j);
    }
    chat_text_found f;
    f.kind = chat_text_kind::battle_number;
    f.end = k;
    f.digits = s.substr(j, k - j);
    f.turn = turn;
    return f;
}

chat_text_found find_phrase(std::string_view s, size_t i) {
    for (auto [p, kind] : {std::pair{propose_phrase, chat_text_kind::propose},
                           std::pair{accept_phrase, chat_text_kind::accept},
                           std::pair{refuse_phrase, chat_text_kind::refuse}}) {
        if (starts_at(s, i, p)) {
            chat_text_found f;
            f.kind = kind;
            f.end = i + p.size();
            return f;
        }
    }
    return {};
}

}  // namespace

size_t skip_chat_spaces(std::string_view s, size_t i) {
    while (i < s.size()) {
        if (s[i] == ' ' || s[i] == '\t') {
            ++i;
        } else if (starts_at(s, i, ideographic_space)) {
            i += ideographic_space.size();
        } else {
            break;
        }
    }
    return i;
}

std::optional<int32_t> chat_number::as_int32() const {
    if (!ok || !fits || value > INT32_MAX || value < INT32_MIN) {
        return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

chat_number read_chat_number(std::string_view s, size_t i) {
    chat_number r;
    r.end = i;
    bool negative = false;
    if (i < s.size() && s[i] == '-') {
        negative = true;
        ++i;
    }
    size_t digits = 0;
    int64_t v = 0;
    while (i < s.size() && is_digit(s[i])) {
        if (digits < 18) {
            v = v * 10 + (s[i] - '0');
        }
        ++digits;
        ++i;
    }
    if (digits == 0) {
        return r;
    }
    r.ok = true;
    r.fits = digits <= 18;
    r.value = negative ? -v : v;
    r.end = i;
    return r;
}

chat_text_found find_chat_text(std::string_view line, size_t at) {
    for (auto find : {find_warrior_number, find_id, find_battle_number, find_phrase}) {
        chat_text_found f = find(line, at);
        if (f.found()) {
            return f;
        }
    }
    return {};
}

// --- a pasted chat line -------------------------------------------------------------------------

namespace {

// The length of a character at `i` that shows as nothing or as a blank, 0 when another stands
// there: what a chat, a browser or a system's copy may leave around a line. Control characters
// (tabs and line breaks among them, C1 too), the blanks of every width (no-break, ideographic, the
// typographic spaces), the zero-width ones, the direction marks, embeddings and isolates, the
// byte-order mark and the soft hyphen.
size_t unseen_at(std::string_view s, size_t i) {
    const auto byte = [&s, i](size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const size_t left = s.size() - i;
    const unsigned char c = byte(0);
    if (c <= 0x20 || c == 0x7F) {
        return 1;
    }
    if (left >= 2 && c == 0xC2 && ((byte(1) >= 0x80 && byte(1) <= 0xA0) || byte(1) == 0xAD)) {
        return 2;  // U+0080..U+00A0, U+00AD
    }
    if (left >= 2 && c == 0xD8 && byte(1) == 0x9C) {
        return 2;  // U+061C
    }
    if (left < 3) {
        return 0;
    }
    const unsigned b1 = byte(1), b2 = byte(2);
    const bool unseen = (c == 0xE1 && b1 == 0xA0 && b2 == 0x8E) ||                // U+180E
                        (c == 0xE2 && b1 == 0x80 && b2 >= 0x80 && b2 <= 0x8F) ||  // U+2000..U+200F
                        (c == 0xE2 && b1 == 0x80 && b2 >= 0xA8 && b2 <= 0xAF) ||  // U+2028..U+202F
                        (c == 0xE2 && b1 == 0x81 && b2 >= 0x9F && b2 <= 0xAF) ||  // U+205F..U+206F
                        (c == 0xE3 && b1 == 0x80 && b2 == 0x80) ||                // U+3000
                        (c == 0xEF && b1 == 0xBB && b2 == 0xBF);                  // U+FEFF
    return unseen ? 3 : 0;
}

// What a chat puts after a line: blanks, a line break (CR LF, or either alone), and any other
// character that shows as nothing or as a blank.
bool only_blanks_from(std::string_view s, size_t i) {
    while (i < s.size()) {
        const size_t n = unseen_at(s, i);
        if (n == 0) {
            return false;
        }
        i += n;
    }
    return true;
}

// The bytes that a text of the program can begin with: the first bytes of every prefix and phrase
// that find_chat_text looks for at a place. Anywhere else it finds nothing, so a line is only tried
// where one of these stands (most of a line's bytes are digits or the inner bytes of characters).
constexpr std::array<bool, 256> text_starts = [] {
    std::array<bool, 256> starts{};
    auto add = [&starts](std::string_view p) { starts[static_cast<unsigned char>(p[0])] = true; };
    for (auto prefixes : {warrior_prefixes, verification_prefixes, set_prefixes, bn_prefixes}) {
        for (std::string_view p : prefixes) {
            add(p);
        }
    }
    for (std::string_view p : {turn_word, propose_phrase, accept_phrase, refuse_phrase}) {
        add(p);
    }
    return starts;
}();

// The one text of the program in a line (already in half-width digits), when it is of `kind`,
// readable and followed by nothing but blanks. The first text found decides.
std::optional<chat_text_found> find_pasted(std::string_view s, chat_text_kind kind) {
    for (size_t i = 0; i < s.size(); ++i) {
        if (!text_starts[static_cast<unsigned char>(s[i])]) {
            continue;
        }
        const chat_text_found f = find_chat_text(s, i);
        if (!f.found()) {
            continue;
        }
        if (f.kind != kind || f.refusal != chat_refusal::none || !only_blanks_from(s, f.end)) {
            return std::nullopt;
        }
        return f;
    }
    return std::nullopt;
}

}  // namespace

namespace {

// The half-width character for the full-width digit or minus sign whose three bytes stand at `i`,
// 0 when none does. Full-width digits are U+FF10..U+FF19 (EF BC 90..99), the full-width
// hyphen-minus U+FF0D (EF BC 8D), the minus sign U+2212 (E2 88 92).
char half_width_at(std::string_view s, size_t i) {
    if ((s[i] != '\xEF' && s[i] != '\xE2') || s.size() - i < 3) {
        return 0;
    }
    const auto c = static_cast<unsigned char>(s[i + 2]);
    if (s[i] == '\xEF' && s[i + 1] == '\xBC') {
        if (c >= 0x90 && c <= 0x99) {
            return static_cast<char>('0' + (c - 0x90));
        }
        if (c == 0x8D) {
            return '-';
        }
    } else if (s[i] == '\xE2' && s[i + 1] == '\x88' && c == 0x92) {
        return '-';
    }
    return 0;
}

}  // namespace

std::string half_width_digits(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    size_t copied = 0;  // the bytes before this are in `out`
    size_t i = 0;
    while (i < line.size()) {
        if (const char half = half_width_at(line, i)) {
            out += line.substr(copied, i - copied);
            out += half;
            i += 3;
            copied = i;
        } else {
            ++i;
        }
    }
    out += line.substr(copied);
    return out;
}

namespace {

// The line in half-width digits, as the readers take it: the line itself when there is nothing to
// change (most pasted lines), else its changed form, kept in `changed`.
std::string_view in_half_width(std::string_view line, std::string& changed) {
    for (size_t i = 0; i < line.size(); ++i) {
        if (half_width_at(line, i) != 0) {
            changed = half_width_digits(line);
            return changed;
        }
    }
    return line;
}

}  // namespace

std::optional<warrior_numbers> read_pasted_warrior_number(std::string_view line) {
    std::string changed;
    const std::string_view s = in_half_width(line, changed);
    const std::optional<chat_text_found> f = find_pasted(s, chat_text_kind::warrior_number);
    if (!f) {
        return std::nullopt;
    }
    warrior_numbers n{};
    for (size_t k = 0; k < n.size(); ++k) {
        if (f->numbers[k] < INT32_MIN || f->numbers[k] > INT32_MAX) {
            return std::nullopt;
        }
        n[k] = static_cast<int32_t>(f->numbers[k]);
    }
    return n;
}

std::optional<pasted_battle_number> read_pasted_battle_number(std::string_view line) {
    std::string changed;
    const std::string_view s = in_half_width(line, changed);
    const std::optional<chat_text_found> f = find_pasted(s, chat_text_kind::battle_number);
    if (!f) {
        return std::nullopt;
    }
    pasted_battle_number b;
    b.digits = std::string(f->digits);
    if (f->turn >= 0) {
        b.turn = f->turn;
    }
    return b;
}

std::optional<std::string> read_pasted_id(std::string_view line, chat_text_kind kind) {
    if (kind != chat_text_kind::verification_id && kind != chat_text_kind::set_id) {
        return std::nullopt;
    }
    std::string changed;
    const std::string_view s = in_half_width(line, changed);
    const std::optional<chat_text_found> f = find_pasted(s, kind);
    if (!f) {
        return std::nullopt;
    }
    return std::string(f->digits);
}

void write_coded_battle_number(std::string& out, std::string_view code, std::string_view line) {
    out.clear();
    if (!code.empty()) {
        out.append("[").append(code).append("] ");
    }
    out.append(line);
}

std::string coded_battle_number(std::string_view code, std::string_view line) {
    std::string out;
    write_coded_battle_number(out, code, line);
    return out;
}

std::optional<std::string> read_field_code(std::string_view line) {
    std::string changed;
    const std::string_view s = in_half_width(line, changed);
    const auto letter = [](char c) { return field_code_letters.find(c) != std::string_view::npos; };
    for (size_t i = 0; i + field_code_size + 1 < s.size(); ++i) {
        if (s[i] != '[' || s[i + field_code_size + 1] != ']') {
            continue;
        }
        const std::string_view code = s.substr(i + 1, field_code_size);
        if (!std::all_of(code.begin(), code.end(), letter)) {
            continue;
        }
        const size_t next = skip_chat_spaces(s, i + field_code_size + 2);
        if (find_chat_text(s, next).kind == chat_text_kind::battle_number) {
            return std::string(code);
        }
    }
    return std::nullopt;
}

chat_text_kind pasted_text_kind(std::string_view line) {
    std::string changed;
    const std::string_view s = in_half_width(line, changed);
    for (size_t i = 0; i < s.size(); ++i) {
        if (!text_starts[static_cast<unsigned char>(s[i])]) {
            continue;
        }
        const chat_text_found f = find_chat_text(s, i);
        if (f.found()) {
            return f.kind;
        }
    }
    return chat_text_kind::none;
}

std::string_view chat_text_name(chat_text_kind kind) {
    switch (kind) {
        case chat_text_kind::none:
            return {};
        case chat_text_kind::propose:
        case chat_text_kind::accept:
        case chat_text_kind::refuse:
            return "デュエルの合言葉";
        case chat_text_kind::warrior_number:
            return "戦士ナンバー";
        case chat_text_kind::verification_id:
            return "検証ＩＤ";
        case chat_text_kind::set_id:
            return "ゲームセットＩＤ";
        case chat_text_kind::battle_number:
            return "BATTLE NUMBER";
    }
    return {};
}

}  // namespace lumare
