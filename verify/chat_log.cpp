#include "verify/chat_log.h"

#include <algorithm>
#include <array>
#include <utility>

#include "data/sjis.h"
#include "data/utf8.h"
#include "duel/chat_texts.h"

namespace lumare {
namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view trim(std::string_view s) {
    s.remove_prefix(skip_chat_spaces(s, 0));
    constexpr std::string_view ideographic_space = "\u3000";
    while (!s.empty()) {
        if (s.back() == ' ' || s.back() == '\t') {
            s.remove_suffix(1);
        } else if (s.ends_with(ideographic_space)) {
            s.remove_suffix(ideographic_space.size());
        } else {
            break;
        }
    }
    return s;
}

// A run of characters that only a timestamp or a date is made of ("12:01", "2024/05/01",
// "12:01:33"), with at least one digit and one separator, so that a bare number is never taken.
size_t timestamp_run(std::string_view s, size_t i) {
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
    if (!digit || !sep || j == i) {
        return 0;
    }
    return j - i;
}

// What a chat writes inside brackets for a time or a date: digits, separators, blanks, "T", AM/PM.
bool time_like(std::string_view inside) {
    const bool has_digit = std::any_of(inside.begin(), inside.end(), is_digit);
    return has_digit && std::all_of(inside.begin(), inside.end(), [](char c) {
               return is_digit(c) || c == ':' || c == '/' || c == '-' || c == '.' || c == ' ' || c == 'T' ||
                      c == 'A' || c == 'P' || c == 'M' || c == 'a' || c == 'p' || c == 'm';
           });
}

// Skips leading timestamps: "[12:01]", "(2024/05/01 12:01:33)", "12:01", "2024-05-01 12:01".
size_t skip_timestamps(std::string_view s, size_t i) {
    for (;;) {
        i = skip_chat_spaces(s, i);
        if (i < s.size() && (s[i] == '[' || s[i] == '(')) {
            const char close = s[i] == '[' ? ']' : ')';
            const size_t end = s.find(close, i + 1);
            if (end == std::string_view::npos) {
                return i;
            }
            if (!time_like(s.substr(i + 1, end - i - 1))) {
                return i;
            }
            i = end + 1;
            continue;
        }
        const size_t run = timestamp_run(s, i);
        if (run > 0 && (i + run == s.size() || s[i + run] == ' ' || s[i + run] == '\t')) {
            i += run;
            continue;
        }
        return i;
    }
}

// A name without the time that some chats write after it: "alice (12:01:33)", "alice [12:01]",
// "alice 12:01". A time has a ":" or a "/", so that "bob (2)" keeps its number.
std::string_view without_trailing_time(std::string_view name) {
    for (;;) {
        name = trim(name);
        if (name.empty()) {
            return name;
        }
        size_t open = std::string_view::npos;
        size_t close_size = 1;
        if (name.back() == ')' || name.back() == ']') {
            open = name.find_last_of(name.back() == ')' ? '(' : '[');
        } else if (name.ends_with("）")) {
            open = name.rfind("（");
            close_size = std::string_view("）").size();
        }
        std::string_view time;
        if (open != std::string_view::npos) {
            const size_t open_size = close_size;  // "（" and "）" are as long as each other
            time = name.substr(open + open_size, name.size() - open - open_size - close_size);
            if (!time_like(time)) {
                return name;
            }
        } else {
            open = name.find_last_of(" \t");
            open = open == std::string_view::npos ? 0 : open + 1;
            time = name.substr(open);
            if (open == 0 || timestamp_run(time, 0) != time.size()) {
                return name;
            }
        }
        if (time.find_first_of(":/") == std::string_view::npos || open == 0) {
            return name;
        }
        name = name.substr(0, open);
    }
}

std::string speaker_name(std::string_view raw) {
    raw = without_trailing_time(raw);
    while (!raw.empty() && (raw.front() == '@' || raw.front() == '+' || raw.front() == '%' ||
                            raw.front() == '&' || raw.front() == '~' || raw.front() == '*')) {
        raw.remove_prefix(1);
    }
    return std::string(trim(raw));
}

constexpr size_t longest_speaker = 80;

struct line_head {
    std::string speaker;
    size_t message = 0;  // where the message begins
};

// The speaker of a line: "<name>", or the text before the first ":", "：", ">" or tab that comes
// before `limit` (the first of the program's texts in the line). A colon between two digits is part of a
// time, not a separator.
line_head read_head(std::string_view s, size_t from, size_t limit) {
    line_head h;
    h.message = from;
    if (from < limit && s[from] == '<') {
        const size_t end = s.find('>', from + 1);
        if (end != std::string_view::npos && end < limit && end - from - 1 <= longest_speaker) {
            h.speaker = speaker_name(s.substr(from + 1, end - from - 1));
            h.message = end + 1;
            // "<alice>: text" and "<alice> text" alike.
            size_t m = skip_chat_spaces(s, h.message);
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
            const bool in_time = i > from && is_digit(s[i - 1]) && i + 1 < s.size() && is_digit(s[i + 1]);
            sep = in_time ? 0 : 1;
        } else if (s[i] == '>') {
            sep = 1;
        } else if (s[i] == '\t' && i > from) {
            sep = 1;  // "12:01<tab>alice<tab>text", as LINE and several IRC clients save a chat
        } else if (s.substr(i).starts_with(wide_colon)) {
            sep = wide_colon.size();
        }
        if (sep == 0) {
            continue;
        }
        const std::string name = speaker_name(s.substr(from, i - from));
        if (!name.empty() && name.size() <= longest_speaker) {
            h.speaker = name;
            h.message = i + sep;
        }
        return h;
    }
    return h;
}

bool is_number_text(std::string_view s) {
    const chat_number n = read_chat_number(s, 0);
    return n.ok && n.end == s.size();
}

log_token make_token(token_kind kind, int line, std::string_view s, size_t begin, size_t end) {
    log_token t;
    t.kind = kind;
    t.line = line;
    t.text = std::string(s.substr(begin, end - begin));
    return t;
}

// The program's texts found in one line so far (the last of the log's tokens, from `first`), and
// where the first of them begins.
struct line_texts {
    std::string_view s;
    int line_no = 0;
    std::vector<log_token>& out;
    size_t first = 0;
    size_t first_start = std::string_view::npos;

    bool empty() const { return out.size() == first; }
    void note(log_token t, size_t begin) {
        first_start = std::min(first_start, begin);
        out.push_back(std::move(t));
    }
};

// The token of each text the program writes.
constexpr std::pair<chat_text_kind, token_kind> token_of_text[] = {
    {chat_text_kind::propose, token_kind::propose},
    {chat_text_kind::accept, token_kind::accept},
    {chat_text_kind::refuse, token_kind::refuse},
    {chat_text_kind::warrior_number, token_kind::warrior_number},
    {chat_text_kind::verification_id, token_kind::verification_id},
    {chat_text_kind::set_id, token_kind::set_id},
    {chat_text_kind::battle_number, token_kind::battle_number},
};

token_kind kind_of(chat_text_kind kind) {
    for (auto [text, token] : token_of_text) {
        if (text == kind) {
            return token;
        }
    }
    return token_kind::unreadable;
}

// What was expected after a prefix whose text cannot be read.
std::string unreadable_why(chat_text_kind kind) {
    if (kind == chat_text_kind::verification_id) {
        return "no number after the verification ID's prefix";
    }
    if (kind == chat_text_kind::set_id) {
        return "no number after the set ID's prefix";
    }
    if (kind == chat_text_kind::battle_number) {
        return "no digits after \"ＢＮ：\"";
    }
    return std::string(refusal_text(chat_refusal::no_separator));  // a warrior number
}

// The bytes a text of the program can begin with: the first bytes of its phrases and prefixes, and
// of the half-width "BN" that a chat may have made of "ＢＮ". Everywhere else (most of a line: the
// time, the name, digits, the inner bytes of characters) find_chat_text finds nothing, so it is only
// asked where one of these stands.
constexpr std::array<bool, 256> text_starts = [] {
    std::array<bool, 256> starts{};
    for (std::string_view p :
         {propose_phrase, accept_phrase, refuse_phrase, warrior_word, verification_prefix, set_id_prefix,
          turn_word, bn_word, std::string_view("BN")}) {
        starts[static_cast<unsigned char>(p[0])] = true;
    }
    return starts;
}();

// The program's text at `i` as a token; where reading goes on, or nullopt when none begins there.
std::optional<size_t> read_text(line_texts& l, size_t i) {
    if (!text_starts[static_cast<unsigned char>(l.s[i])]) {
        return std::nullopt;
    }
    const chat_text_found f = find_chat_text(l.s, i);
    if (!f.found()) {
        return std::nullopt;
    }
    if (f.refusal != chat_refusal::none) {
        log_token t = make_token(token_kind::unreadable, l.line_no, l.s, i, f.end);
        t.why = unreadable_why(f.kind);
        l.note(std::move(t), i);
        return f.end;
    }
    log_token t = make_token(kind_of(f.kind), l.line_no, l.s, i, f.end);
    t.numbers = f.numbers;
    t.value = f.value;
    t.digits = std::string(f.digits);
    t.turn = f.turn;
    l.note(std::move(t), i);
    return f.end;
}

// A line without any of the program's texts may still hold a bare number: the whole message, or
// "name number" in a format without a separator.
void read_bare_number(std::string_view s, int line_no, const line_head& head, std::vector<log_token>& out) {
    const std::string_view message = trim(s.substr(std::min(head.message, s.size())));
    std::string speaker = head.speaker;
    std::string_view number = message;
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
        const chat_number r = read_chat_number(number, 0);
        log_token t;
        t.kind = token_kind::bare_number;
        t.line = line_no;
        t.speaker = speaker;
        t.text = std::string(number);
        t.digits = std::string(number);
        t.value = r.as_int32();
        out.push_back(std::move(t));
    }
}

// Whether the line holds a full-width digit (U+FF10..U+FF19: EF BC 90..99) or minus sign (U+FF0D:
// EF BC 8D, U+2212: E2 88 92), which half_width_digits would turn into half-width ones.
bool has_full_width_digits(std::string_view s) {
    for (size_t i = 0; i + 2 < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i + 2]);
        if ((s[i] == '\xEF' && s[i + 1] == '\xBC' && (c == 0x8D || (c >= 0x90 && c <= 0x99))) ||
            (s[i] == '\xE2' && s[i + 1] == '\x88' && c == 0x92)) {
            return true;
        }
    }
    return false;
}

// Reads the program's texts of one line into `out`, in the order they stand.
void read_line(std::string_view raw, int line_no, std::vector<log_token>& out) {
    // Full-width digits read as the entries of the game read them when the line is pasted there.
    std::string converted;
    if (has_full_width_digits(raw)) {
        converted = half_width_digits(raw);
    }
    const std::string_view s = converted.empty() ? raw : std::string_view(converted);
    const size_t head_from = skip_timestamps(s, 0);
    line_texts l{s, line_no, out, out.size(), s.size()};
    size_t i = head_from;
    while (i < s.size()) {
        const std::optional<size_t> next = read_text(l, i);
        i = next ? *next : i + 1;
    }

    const line_head head = read_head(s, head_from, l.first_start);
    if (l.empty()) {
        read_bare_number(s, line_no, head, out);
        return;
    }
    for (size_t k = l.first; k < out.size(); ++k) {
        out[k].speaker = head.speaker;
    }
}

}  // namespace

std::string_view token_kind_name(token_kind kind) {
    // In the order of token_kind.
    constexpr std::array<std::string_view, 9> names = {
        "propose",       "accept", "refuse",      "warrior_number", "verification_id",
        "battle_number", "set_id", "bare_number", "unreadable",
    };
    static_assert(names.size() == static_cast<size_t>(token_kind::unreadable) + 1);
    const auto i = static_cast<size_t>(kind);
    return i < names.size() ? names[i] : "?";
}

bool is_utf8(std::string_view b) {
    return well_formed_utf8(b);
}

parsed_log parse_chat_log(std::string_view bytes) {
    parsed_log log;
    // A chat that changed its encoding mid-log has lines of both: each line is read in its own.
    const bool all_utf8 = is_utf8(bytes);
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
    }
    std::string converted;
    size_t start = 0;
    int line_no = 0;
    while (start < bytes.size()) {
        size_t end = start;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') {
            ++end;
        }
        ++line_no;
        std::string_view line = bytes.substr(start, end - start);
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
    log.encoding = log.shift_jis_lines == 0 ? "UTF-8"
                   : log.utf8_lines == 0    ? "Shift-JIS"
                                            : "UTF-8 and Shift-JIS";
    return log;
}

}  // namespace lumare
