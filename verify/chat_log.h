#pragma once
// Reading a chat log of a duel: the texts the program shows and the players copy into their chat,
// found wherever they stand in a line, with the line's speaker when the chat's line format gives
// one. The reader knows no chat: it skips what looks like a timestamp, takes "<name>" or the text
// before the first ":" / "：" / ">" as the speaker, and looks for the program's own texts in the rest.
// What the numbers mean in the duel (which bare number is an ID and which a BATTLE NUMBER) is decided
// later, by the replay, from where the duel stands.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumare {

enum class token_kind {
    propose,          // "あたしのちかい"
    accept,           // "ぼくたちのみらい"
    refuse,           // "風はやんだ"
    warrior_number,   // "戦士No. c1 / c2 / c3 / i1 / i2"
    verification_id,  // "検証ＩＤ：" n
    battle_number,    // "ターン" N "／ＢＮ：" ddddd
    set_id,           // "セットID：" n
    bare_number,      // a line (after its speaker) that is only a number
    unreadable,       // one of the prefixes above, but what follows it cannot be read
};

std::string_view token_kind_name(token_kind kind);

struct log_token {
    token_kind kind = token_kind::bare_number;
    int line = 0;         // 1-based line of the log
    std::string speaker;  // empty when the line's format names nobody
    std::string text;     // the token as it stands in the line (UTF-8)
    // warrior_number: c1, c2, c3, i1, i2.
    std::array<int64_t, 5> numbers{};
    // verification_id, set_id, bare_number: the number, when it fits 32 bits.
    std::optional<int32_t> value;
    // battle_number and bare_number: the digits as written (a minus sign kept for bare numbers).
    std::string digits;
    // battle_number: the turn in front of the digits; -1 when the log gives none.
    int32_t turn = -1;
    // unreadable: what was expected.
    std::string why;
};

struct parsed_log {
    std::string encoding;  // "UTF-8", "Shift-JIS", or "UTF-8 and Shift-JIS" when lines differ
    int line_count = 0;
    int utf8_lines = 0, shift_jis_lines = 0;  // lines beyond ASCII read in each encoding
    std::vector<log_token> tokens;            // in log order
};

// Any bytes are accepted: each line that is not well-formed UTF-8 is read as Shift-JIS (CP932),
// undecodable bytes become U+FFFD, and lines end in LF, CR LF or CR. Nothing throws except for lack
// of memory.
parsed_log parse_chat_log(std::string_view bytes);

// True when the bytes are well-formed UTF-8 (overlong forms and surrogates refused).
bool is_utf8(std::string_view bytes);

}  // namespace lumare
