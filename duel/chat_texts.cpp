// The chat texts written and read back. Reading is strict: a text is taken only in the form this
// program writes it, so that what one program shows and the other reads cannot drift apart.

#include "duel/chat_texts.h"

#include <charconv>
#include <optional>

namespace lumare {
namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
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

std::string format_warrior_number(const warrior_numbers& n) {
    std::string s(warrior_prefix);
    for (size_t i = 0; i < n.size(); ++i) {
        if (i > 0) {
            s += warrior_separator;
        }
        s += std::to_string(n[i]);
    }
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
        auto [next, ec] = std::from_chars(p, end, r.numbers[i]);
        if (ec == std::errc::result_out_of_range) {
            r.refusal = chat_refusal::too_large;
            return r;
        }
        if (ec != std::errc{}) {
            r.refusal = chat_refusal::no_number;
            return r;
        }
        p = next;
    }
    r.refusal = p == end ? chat_refusal::none : chat_refusal::trailing;
    return r;
}

std::string format_verification_id(int32_t id) {
    return std::string(verification_prefix) + std::to_string(id);
}

std::string format_set_id(int32_t id) {
    return std::string(set_id_prefix) + std::to_string(id);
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
    auto [next, ec] = std::from_chars(p, end, value);
    if (ec != std::errc{} || next != end) {
        return std::nullopt;
    }
    return value;
}

bool id_matches(std::string_view entry, int32_t expected, std::string_view prefix) {
    const id_read r = parse_id(entry, prefix);
    return r.ok() && r.digits == std::to_string(expected);
}

std::string format_battle_number(int32_t turn_no, int32_t atk_slot, int32_t tgt_slot, int32_t waza_no,
                                 int32_t bn_rand, int32_t waza_sub) {
    return std::string(turn_word) + std::to_string(turn_no) + std::string(bn_prefix) +
           std::to_string(atk_slot) + std::to_string(tgt_slot) + std::to_string(waza_no) +
           std::to_string(bn_rand) + std::to_string(waza_sub);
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
    auto [next, ec] = std::from_chars(p, end, r.turn_no);
    if (ec != std::errc{}) {
        r.refusal = ec == std::errc::result_out_of_range ? chat_refusal::too_large : chat_refusal::no_number;
        return r;
    }
    std::string_view rest(next, end - next);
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

}  // namespace lumare
