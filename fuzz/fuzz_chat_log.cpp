// lumare-verify's chat log reader on any bytes: it never fails; every token lies on a line of the
// log, in log order, and carries UTF-8 text whatever the log's encoding; a well-formed UTF-8 log is
// read as UTF-8; the encoding named agrees with the lines counted in each; the same bytes always give
// the same tokens.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "verify/chat_log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace lumare;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const parsed_log log = parse_chat_log(bytes);
    FUZZ_CHECK(log.encoding == "UTF-8" || log.encoding == "Shift-JIS" ||
               log.encoding == "UTF-8 and Shift-JIS");
    if (is_utf8(bytes))
        FUZZ_CHECK(log.encoding == "UTF-8" && log.shift_jis_lines == 0);
    FUZZ_CHECK(log.line_count >= 0);
    FUZZ_CHECK(log.utf8_lines >= 0 && log.shift_jis_lines >= 0 &&
               log.utf8_lines + log.shift_jis_lines <= log.line_count);
    FUZZ_CHECK((log.encoding == "UTF-8") == (log.shift_jis_lines == 0));
    FUZZ_CHECK((log.encoding == "Shift-JIS") == (log.shift_jis_lines > 0 && log.utf8_lines == 0));
    int line = 1;
    for (const log_token& t : log.tokens) {
        FUZZ_CHECK(t.line >= line && t.line <= log.line_count);
        line = t.line;
        FUZZ_CHECK(is_utf8(t.text) && is_utf8(t.speaker));
        FUZZ_CHECK(!token_kind_name(t.kind).empty());
        if (t.kind == token_kind::battle_number) {
            for (char c : t.digits) FUZZ_CHECK(c >= '0' && c <= '9');
        }
    }
    const parsed_log again = parse_chat_log(bytes);
    FUZZ_CHECK(again.tokens.size() == log.tokens.size() && again.line_count == log.line_count);
    for (std::size_t i = 0; i < log.tokens.size(); ++i) {
        FUZZ_CHECK(again.tokens[i].text == log.tokens[i].text && again.tokens[i].kind == log.tokens[i].kind);
    }
    return 0;
}
