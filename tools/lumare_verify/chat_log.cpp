/*
 * Turns a saved chat log of unknown encoding and layout into a flat list of tokens: invitation
 * phrases, warrior numbers, IDs, battle numbers, bare numbers and texts that began like one of
 * these but could not be read. parse_chat_log splits the bytes into lines, converts Shift-JIS
 * lines to UTF-8 and hands each to read_line. That skips leading timestamps and tries one reader
 * after another at each position; the readers collect their tokens in a shared line_texts. Only
 * then is the speaker sought, in front of the first text found, since the texts contain colons
 * themselves.
 */
#include "tools/lumare_verify/chat_log.h"

#include <algorithm>

#include "data/sjis.h"
#include "duel/chat_texts.h"

namespace lumare {
namespace {

// Three bytes in UTF-8, so it has to be compared as a string and cannot be tested like a single
// char.
constexpr std::string_view ideographic_space = "\u3000";

// The prefixes as the program shows them (duel/chat_texts.h), then the forms a chat or a player's
// keyboard may have turned them into (half-width letters and colons).
constexpr std::array<std::string_view, 4> warrior_prefixes = {warrior_word, "戦士Ｎｏ．", "戦士Ｎｏ.",
                                                              "戦士NO."};
constexpr std::array<std::string_view, 4> verification_prefixes = {verification_prefix, "検証ID：",
                                                                   "検証ID:", "検証ＩＤ:"};
constexpr std::array<std::string_view, 4> set_prefixes = {set_id_prefix, "セットＩＤ：",
                                                          "セットID:", "セットＩＤ:"};
constexpr std::array<std::string_view, 4> bn_prefixes = {bn_word, "BN:", "ＢＮ:", "BN："};
// Where several spellings are listed, match_any takes the first that fits, so a spelling that
// begins with another one would have to stand before it.
constexpr std::array<std::string_view, 2> slashes = {bn_slash, "/"};

// Only the ASCII digits count; full-width digits end a number. Unlike std::isdigit this takes the
// negative chars of multi-byte text without trouble.
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The first test keeps s.size() - i from wrapping round when i lies past the end, and keeps
// compare from throwing.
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

// Steps over blanks, tabs and ideographic spaces in any mixture and returns the first position
// that is none of them, which may be s.size().
size_t skip_spaces(std::string_view s, size_t i) {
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

// The result is a view into the same text, not a copy, so it lives no longer than that text does.
std::string_view trim(std::string_view s) {
    size_t b = skip_spaces(s, 0);
    s.remove_prefix(b);
    while (!s.empty()) {
        if (s.back() == ' ' || s.back() == '\t') {
            s.remove_suffix(1);
        } else if (s.size() >= ideographic_space.size() &&
                   s.substr(s.size() - ideographic_space.size()) == ideographic_space) {
            s.remove_suffix(ideographic_space.size());
        } else {
            break;
        }
    }
    return s;
}

// `ok` says that digits were there, `fits` that `value` can be used. A number too long for `value`
// is still ok, and `end` still points behind its last digit.
struct number_read {
    bool ok = false;
    bool fits = false;  // fits 64 bits comfortably (at most 18 digits)
    int64_t value = 0;
    size_t end = 0;
};

// An optional minus sign and decimal digits starting at i.
number_read read_number(std::string_view s, size_t i) {
    number_read r;
    r.end = i;
    bool negative = false;
    if (i < s.size() && s[i] == '-') {
        negative = true;
        ++i;
    }
    size_t digits = 0;
    int64_t v = 0;
    while (i < s.size() && is_digit(s[i])) {
        // Only the first 18 digits go into v, which therefore cannot overflow. Further digits are
        // counted and stepped over: a number of 19 digits ends with ok true and fits false.
        if (digits < 18) {
            v = v * 10 + (s[i] - '0');
        }
        ++digits;
        ++i;
    }
    // A minus sign alone is no number; `end` then still points to where reading began.
    if (digits == 0) {
        return r;
    }
    r.ok = true;
    r.fits = digits <= 18;
    r.value = negative ? -v : v;
    r.end = i;
    return r;
}

// 2147483647 passes, 2147483648 gives nullopt. Tokens that carry such a number keep its digits as
// text besides.
std::optional<int32_t> as_int32(const number_read& n) {
    if (!n.fits || n.value > INT32_MAX || n.value < INT32_MIN) {
        return std::nullopt;
    }
    return static_cast<int32_t>(n.value);
}

// A run of characters that only a timestamp or a date is made of ("12:01", "2024/05/01",
// "12:01:33"), with at least one digit and one separator, so that a bare number is never taken.
size_t timestamp_run(std::string_view s, size_t i) {
    // The run has to begin with a digit, so a leading minus sign is left for read_number.
    if (i >= s.size() || !is_digit(s[i])) {
        return 0;  // "-3051" is a number
    }
    size_t j = i;
    bool digit = false;
    bool sep = false;
    while (j < s.size()) {
        const char c = s[j];
        if (is_digit(c)) {
            digit = true;
        } else if (c == ':' || c == '/' || c == '-' || c == '.') {
            sep = true;
        } else {
            break;
        }
        ++j;
    }
    // "12:01" gives 5, while "3051" has no separator and gives 0, leaving it to be read as a
    // number.
    if (!digit || !sep || j == i) {
        return 0;
    }
    return j - i;
}

// Skips leading timestamps: "[12:01]", "(2024/05/01 12:01:33)", "12:01", "2024-05-01 12:01".
size_t skip_timestamps(std::string_view s, size_t i) {
    // Goes round until nothing more fits, so "[12:01] 2024/05/01 alice" loses both of its stamps.
    for (;;) {
        i = skip_spaces(s, i);
        if (i < s.size() && (s[i] == '[' || s[i] == '(')) {
            const char close = s[i] == '[' ? ']' : ')';
            const size_t end = s.find(close, i + 1);
            // A bracket that is never closed belongs to the message, so the position stays in
            // front of it.
            if (end == std::string_view::npos) {
                return i;
            }
            const std::string_view inside = s.substr(i + 1, end - i - 1);
            const bool has_digit = std::any_of(inside.begin(), inside.end(), is_digit);
            // Letters are limited to the T between date and time and those of AM and PM. "[12:01
            // PM]" is skipped, whereas "[bob2]" stays, and so does "[AM]" for want of a digit.
            const bool time_like = std::all_of(inside.begin(), inside.end(), [](char c) {
                return is_digit(c) || c == ':' || c == '/' || c == '-' || c == '.' || c == ' ' || c == 'T' ||
                       c == 'A' || c == 'P' || c == 'M' || c == 'a' || c == 'p' || c == 'm';
            });
            if (!has_digit || !time_like) {
                return i;
            }
            i = end + 1;
            continue;
        }
        const size_t run = timestamp_run(s, i);
        // The stamp must be followed by a blank, a tab or the end of the line. In "12:01alice" the
        // digits are joined to other text and are kept.
        if (run > 0 && (i + run == s.size() || s[i + run] == ' ' || s[i + run] == '\t')) {
            i += run;
            continue;
        }
        return i;
    }
}

// Drops the marks that chat programs put before a name to show its rank: "@alice" and "alice"
// become the same speaker. The second trim removes blanks that stood between the mark and the
// name.
std::string speaker_name(std::string_view raw) {
    raw = trim(raw);
    while (!raw.empty() && (raw.front() == '@' || raw.front() == '+' || raw.front() == '%' ||
                            raw.front() == '&' || raw.front() == '~' || raw.front() == '*')) {
        raw.remove_prefix(1);
    }
    return std::string(trim(raw));
}

// Counted in bytes of UTF-8, so a name of Japanese characters reaches it after 26 of them. Longer
// stretches before a separator are taken for message text.
constexpr size_t longest_speaker = 80;

struct line_head {
    std::string speaker;
    size_t message = 0;  // where the message begins
};

// The speaker of a line: "<name>", or the text before the first ":", "：" or ">" that comes before
// `limit` (the first of the program's texts in the line). A colon between two digits is part of a
// time, not a separator.
line_head read_head(std::string_view s, size_t from, size_t limit) {
    // Without a speaker the message begins at `from`, just behind the timestamps.
    line_head h;
    h.message = from;
    if (from < limit && s[from] == '<') {
        const size_t end = s.find('>', from + 1);
        // The closing '>' must come before `limit`; otherwise the brackets would reach into one of
        // the program's texts.
        if (end != std::string_view::npos && end < limit && end - from - 1 <= longest_speaker) {
            h.speaker = speaker_name(s.substr(from + 1, end - from - 1));
            h.message = end + 1;
            // "<alice>: text" and "<alice> text" alike.
            size_t m = skip_spaces(s, h.message);
            if (m < s.size() && s[m] == ':') {
                h.message = m + 1;
            }
            return h;
        }
    }
    constexpr std::string_view wide_colon = "：";
    for (size_t i = from; i < limit && i < s.size(); ++i) {
        size_t sep = 0;
        if (s[i] == ':') {
            // In "12:01" the colon has digits on both sides and is passed over. The test i > from
            // comes first so that s[i - 1] is never read before the start.
            const bool in_time = i > from && is_digit(s[i - 1]) && i + 1 < s.size() && is_digit(s[i + 1]);
            sep = in_time ? 0 : 1;
        } else if (s[i] == '>') {
            sep = 1;
        } else if (starts_at(s, i, wide_colon)) {
            sep = wide_colon.size();
        }
        if (sep == 0) {
            continue;
        }
        // The first separator decides. If what stands before it is empty or too long for a name,
        // the search ends without a speaker; a later colon is not tried.
        const std::string name = speaker_name(s.substr(from, i - from));
        if (!name.empty() && name.size() <= longest_speaker) {
            h.speaker = name;
            h.message = i + sep;
        }
        return h;
    }
    return h;
}

// True only when the number fills the text from end to end: "-3051" passes, "3051a" and an empty
// text do not.
bool is_number_text(std::string_view s) {
    const number_read n = read_number(s, 0);
    return n.ok && n.end == s.size();
}

// Copies the text out of the line, so the token outlives the line's buffer. The speaker stays
// empty here; read_line fills it in once the line is done.
log_token make_token(token_kind kind, int line, std::string_view s, size_t begin, size_t end) {
    log_token t;
    t.kind = kind;
    t.line = line;
    t.text = std::string(s.substr(begin, end - begin));
    return t;
}

// The program's texts found in one line so far, and where the first of them begins.
struct line_texts {
    std::string_view s;
    int line_no = 0;
    std::vector<log_token> found;
    size_t first_start = std::string_view::npos;

    // The readers add their tokens through here so that first_start stays the smallest beginning,
    // the limit up to which read_head may look for a speaker.
    void note(log_token t, size_t begin) {
        first_start = std::min(first_start, begin);
        found.push_back(std::move(t));
    }
};

// A warrior number at `i`: its five numbers, or an unreadable text when they are not all there.
// Where reading goes on, or nullopt when no warrior number begins at `i`.
std::optional<size_t> read_warrior_number(line_texts& l, size_t i) {
    const std::string_view s = l.s;
    const size_t n = match_any(s, i, warrior_prefixes);
    if (n == 0) {
        return std::nullopt;
    }
    size_t j = i + n;
    std::array<int64_t, 5> numbers{};
    bool ok = true;
    // Before each number but the first a slash is required, with blanks allowed on both sides.
    // "戦士NO.1/2 / 3/4/5" gives 1, 2, 3, 4, 5; "戦士NO.1/2" stops at the missing slash before the
    // third.
    for (int k = 0; k < 5 && ok; ++k) {
        j = skip_spaces(s, j);
        if (k > 0) {
            const size_t sl = match_any(s, j, slashes);
            if (sl == 0) {
                ok = false;
                break;
            }
            j = skip_spaces(s, j + sl);
        }
        const number_read r = read_number(s, j);
        // A number of more than 18 digits makes the whole text unreadable, since its value has
        // been cut short.
        if (!r.ok || !r.fits) {
            ok = false;
            break;
        }
        numbers[k] = r.value;
        j = r.end;
    }
    if (ok) {
        log_token t = make_token(token_kind::warrior_number, l.line_no, s, i, j);
        t.numbers = numbers;
        l.note(std::move(t), i);
        return j;
    }
    // Only the prefix is used up, so the scan goes on right behind it and can still find another
    // text in the rest of the line.
    log_token t = make_token(token_kind::unreadable, l.line_no, s, i, std::min(s.size(), i + n));
    t.why = std::string(refusal_text(chat_refusal::no_separator));
    l.note(std::move(t), i);
    return i + n;
}

// A verification ID or a set ID at `i`, or an unreadable text when no number follows its prefix.
std::optional<size_t> read_id(line_texts& l, size_t i) {
    const std::string_view s = l.s;
    const size_t vn = match_any(s, i, verification_prefixes);
    // The set prefixes are tried only when no verification prefix fits, so at most one of vn and
    // sn is not zero.
    const size_t sn = vn == 0 ? match_any(s, i, set_prefixes) : 0;
    if (vn == 0 && sn == 0) {
        return std::nullopt;
    }
    const bool verification = vn != 0;
    const size_t j = skip_spaces(s, i + (verification ? vn : sn));
    const number_read r = read_number(s, j);
    if (r.ok) {
        log_token t = make_token(verification ? token_kind::verification_id : token_kind::set_id, l.line_no,
                                 s, i, r.end);
        // Empty when the number does not fit 32 bits. The token still counts as an ID then, and
        // `digits` keeps what was written, minus sign included.
        t.value = as_int32(r);
        t.digits = std::string(s.substr(j, r.end - j));
        l.note(std::move(t), i);
        return r.end;
    }
    const size_t end = i + (verification ? vn : sn);
    log_token t = make_token(token_kind::unreadable, l.line_no, s, i, end);
    t.why =
        verification ? "no number after the verification ID's prefix" : "no number after the set ID's prefix";
    l.note(std::move(t), i);
    return end;
}

// Where the "ＢＮ：" of a BATTLE NUMBER at `i` stands: "ターン" N "／ＢＮ：" (then `turn` is N), or the
// "ＢＮ：" part alone; npos when there is none.
size_t battle_number_prefix(std::string_view s, size_t i, int32_t& turn) {
    // A turn word that is not followed by a number, a slash and the "ＢＮ" part gives npos, and the
    // scan then moves on and can still find a "ＢＮ：" further along by itself. `turn` is written
    // only in the long form.
    if (starts_at(s, i, turn_word)) {
        const number_read tn = read_number(s, i + turn_word.size());
        if (tn.ok && tn.value >= 0) {
            size_t j = skip_spaces(s, tn.end);
            const size_t sl = match_any(s, j, slashes);
            if (sl != 0) {
                j = skip_spaces(s, j + sl);
                if (match_any(s, j, bn_prefixes) != 0) {
                    const std::optional<int32_t> t32 = as_int32(tn);
                    // A turn too large for 32 bits becomes INT32_MAX, so it stays apart from the
                    // -1 of a battle number without a turn.
                    turn = t32 ? *t32 : INT32_MAX;
                    return j;
                }
            }
        }
    } else if (match_any(s, i, bn_prefixes) != 0) {
        return i;
    }
    return std::string_view::npos;
}

// A BATTLE NUMBER at `i`, or an unreadable text when no digits follow "ＢＮ：".
std::optional<size_t> read_battle_number(line_texts& l, size_t i) {
    const std::string_view s = l.s;
    int32_t turn = -1;
    const size_t bn_at = battle_number_prefix(s, i, turn);
    if (bn_at == std::string_view::npos) {
        return std::nullopt;
    }
    // The prefix is matched a second time because battle_number_prefix returns where it stands and
    // not how long it is.
    const size_t j = skip_spaces(s, bn_at + match_any(s, bn_at, bn_prefixes));
    size_t k = j;
    // The digits are not turned into a number, so there is no limit to their length and leading
    // zeros survive.
    while (k < s.size() && is_digit(s[k])) {
        ++k;
    }
    if (k > j) {
        log_token t = make_token(token_kind::battle_number, l.line_no, s, i, k);
        t.digits = std::string(s.substr(j, k - j));
        t.turn = turn;
        l.note(std::move(t), i);
    } else {
        log_token t = make_token(token_kind::unreadable, l.line_no, s, i, j);
        t.why = "no digits after \"ＢＮ：\"";
        l.note(std::move(t), i);
    }
    // Without digits k equals j, the place behind the prefix. The max guarantees at least one step
    // forward, without which the loop in read_line would not end.
    return std::max(k, i + 1);
}

// One of the invitation phrases (propose, accept, refuse) at `i`.
std::optional<size_t> read_phrase(line_texts& l, size_t i) {
    // Tried in this order, and the first phrase that stands at i wins.
    for (auto [p, kind] :
         {std::pair{propose_phrase, token_kind::propose}, std::pair{accept_phrase, token_kind::accept},
          std::pair{refuse_phrase, token_kind::refuse}}) {
        if (starts_at(l.s, i, p)) {
            l.note(make_token(kind, l.line_no, l.s, i, i + p.size()), i);
            return i + p.size();
        }
    }
    return std::nullopt;
}

// A line without any of the program's texts may still hold a bare number: the whole message, or
// "name number" in a format without a separator.
void read_bare_number(std::string_view s, int line_no, const line_head& head, std::vector<log_token>& out) {
    const std::string_view message = trim(s.substr(std::min(head.message, s.size())));
    std::string speaker = head.speaker;
    std::string_view number = message;
    // Only for lines in which read_head found no speaker. "alice 3051" gives speaker alice and
    // number 3051. "3051 3052" is refused because its first word is a number itself, and "alice
    // has 3051" because its rest is more than one word.
    if (!is_number_text(number) && head.speaker.empty()) {
        const size_t gap = message.find_first_of(" \t");
        if (gap != std::string_view::npos) {
            const std::string_view word = message.substr(0, gap);
            const std::string_view rest = trim(message.substr(gap));
            if (!is_number_text(word) && rest.find_first_of(" \t") == std::string_view::npos) {
                speaker = speaker_name(word);
                number = rest;
            }
        }
    }
    if (is_number_text(number)) {
        const number_read r = read_number(number, 0);
        log_token t;
        t.kind = token_kind::bare_number;
        t.line = line_no;
        t.speaker = speaker;
        // `text` and `digits` both hold the number alone, without the name in front of it. As with
        // the IDs, `value` is empty when it does not fit 32 bits.
        t.text = std::string(number);
        t.digits = std::string(number);
        t.value = as_int32(r);
        out.push_back(std::move(t));
    }
}

// Reads the program's texts of one line into `out`, in the order they stand.
void read_line(std::string_view s, int line_no, std::vector<log_token>& out) {
    const size_t head_from = skip_timestamps(s, 0);
    // first_start begins at the line's length, so in a line without any text the whole line may be
    // searched for a speaker.
    line_texts l{s, line_no, {}, s.size()};
    size_t i = head_from;
    while (i < s.size()) {
        // Each reader returns nullopt when its text does not begin here, and otherwise a position
        // beyond i. Going on a single byte is enough when nothing fits: in valid UTF-8 a prefix
        // cannot match from the middle of a character.
        std::optional<size_t> next = read_warrior_number(l, i);
        if (!next) {
            next = read_id(l, i);
        }
        if (!next) {
            next = read_battle_number(l, i);
        }
        if (!next) {
            next = read_phrase(l, i);
        }
        i = next ? *next : i + 1;
    }

    // Has to wait for the loop above, which finds first_start. In "bob: 検証ID:12" the limit lies
    // before the second colon, so only the one after bob can separate the name.
    const line_head head = read_head(s, head_from, l.first_start);
    if (l.found.empty()) {
        read_bare_number(s, line_no, head, out);
        return;
    }
    // The texts of one line share its speaker. The tokens are moved out, so l.found is not to be
    // used afterwards.
    for (log_token& t : l.found) {
        t.speaker = head.speaker;
        out.push_back(std::move(t));
    }
}

}  // namespace

// The switch has no default, so compilers that warn about unhandled enum values can point here
// when a kind is added. The last return only serves values outside the enum.
std::string_view token_kind_name(token_kind kind) {
    switch (kind) {
        case token_kind::propose:
            return "propose";
        case token_kind::accept:
            return "accept";
        case token_kind::refuse:
            return "refuse";
        case token_kind::warrior_number:
            return "warrior_number";
        case token_kind::verification_id:
            return "verification_id";
        case token_kind::battle_number:
            return "battle_number";
        case token_kind::set_id:
            return "set_id";
        case token_kind::bare_number:
            return "bare_number";
        case token_kind::unreadable:
            return "unreadable";
    }
    return "?";
}

// Decodes strictly, because this answer alone decides between UTF-8 and Shift-JIS. Empty and pure
// ASCII input count as UTF-8.
bool is_utf8(std::string_view b) {
    size_t i = 0;
    while (i < b.size()) {
        const auto c = static_cast<unsigned char>(b[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len = 0;
        uint32_t cp = 0;
        // Lead bytes C0 and C1 could only begin a two-byte form of an ASCII character, so they are
        // refused together with stray continuation bytes.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // A character cut off by the end of the text fails here, before the loop would read past
        // it.
        if (b.size() - i < len) {
            return false;
        }
        for (size_t k = 1; k < len; ++k) {
            const auto d = static_cast<unsigned char>(b[i + k]);
            if ((d & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (d & 0x3F);
        }
        // Refuses characters written longer than needed, such as E0 80 80, which decodes to 0 and
        // is below 0x800, as well as surrogates and values above 0x10FFFF.
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += len;
    }
    return true;
}

parsed_log parse_chat_log(std::string_view bytes) {
    parsed_log log;
    // A chat that changed its encoding mid-log has lines of both: each line is read in its own.
    const bool all_utf8 = is_utf8(bytes);
    // Removed so that the byte order mark does not become part of the first line, where it would
    // hide a timestamp or stick to the speaker's name.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
    }
    // Holds the converted text that `line` points into while read_line runs. It can be overwritten
    // for the next line because the tokens keep copies.
    std::string converted;
    size_t start = 0;
    int line_no = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            end = bytes.size();
        }
        ++line_no;
        std::string_view line = bytes.substr(start, end - start);
        // Pure ASCII lines read the same in both encodings, so they need no conversion and count
        // towards neither.
        const bool plain = std::all_of(line.begin(), line.end(), [](char c) { return (c & 0x80) == 0; });
        if (!plain) {
            if (all_utf8 || is_utf8(line)) {
                ++log.utf8_lines;
            } else {
                ++log.shift_jis_lines;
                converted = sjis_to_utf8(line);
                line = converted;
            }
        }
        read_line(line, line_no, log.tokens);
        start = end;
        // One line break: CR LF, LF or CR.
        if (start < bytes.size() && bytes[start] == '\r') {
            ++start;
            if (start < bytes.size() && bytes[start] == '\n') {
                ++start;
            }
        } else if (start < bytes.size()) {
            ++start;
        }
    }
    log.line_count = line_no;
    // A log of plain ASCII has no lines of either kind and is called UTF-8.
    log.encoding = log.shift_jis_lines == 0 ? "UTF-8"
                   : log.utf8_lines == 0    ? "Shift-JIS"
                                            : "UTF-8 and Shift-JIS";
    return log;
}

}  // namespace lumare
