// The chat log reader: the program's texts wherever they stand in a line, the speaker of each line
// format, bare numbers only where they are the whole message, both encodings and all line ends.

#include "verify/chat_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/sjis.h"
#include "duel/chat_texts.h"

namespace lumare {
namespace {

// One row of the format table: a log of a single line and the one token that must come out of it.
// Fields a row leaves out keep their defaults, so only rows whose text names a turn have to give
// one.
struct line_case {
    std::string line;
    token_kind kind;
    std::string speaker;
    std::string digits;  // battle and bare numbers; IDs' digits
    // -1 is what the reader reports when the text names no turn, as with "BN:36101" or a bare
    // number.
    int32_t turn = -1;
};

// The rows also fix where a speaker's name ends: "alice (12:05:33)" loses the bracket because it
// holds a time, while "bob (2)" keeps it as part of the name, and "<@alice>" loses its @. A known
// prefix with nothing usable after it still gives a token, of the kind unreadable, so the line is
// not silently dropped.
TEST(ChatLog, FindsEachTextInEachLineFormat) {
    const std::vector<line_case> cases = {
        {"[12:01] <alice> あたしのちかい", token_kind::propose, "alice", ""},
        {"bob: ぼくたちのみらい", token_kind::accept, "bob", ""},
        {"12:03 bob> 風はやんだ", token_kind::refuse, "bob", ""},
        {"[2024/05/01 12:01:33] <@alice> 戦士No. 12 / 40 / 7 / 3 / -1", token_kind::warrior_number, "alice",
         ""},
        {"alice：戦士No. 12 / 40 / 7 / 3 / -1 です", token_kind::warrior_number, "alice", ""},
        {"<bob> これ→検証ＩＤ：123456", token_kind::verification_id, "bob", "123456"},
        {"bob: 検証ＩＤ：-42", token_kind::verification_id, "bob", "-42"},
        {"(12:05) alice: ターン3／ＢＮ：24100", token_kind::battle_number, "alice", "24100", 3},
        {"alice: はい ターン1／ＢＮ：14102 どうぞ", token_kind::battle_number, "alice", "14102", 1},
        {"bob: BN:36101", token_kind::battle_number, "bob", "36101"},
        {"[12:09] <bob> セットID：987654", token_kind::set_id, "bob", "987654"},
        {"[12:10] <alice> 24100", token_kind::bare_number, "alice", "24100"},
        {"alice: 24100", token_kind::bare_number, "alice", "24100"},
        {"alice 24100", token_kind::bare_number, "alice", "24100"},
        {"24100", token_kind::bare_number, "", "24100"},
        {"  -3051  ", token_kind::bare_number, "", "-3051"},
        {"bob: 検証ＩＤ：", token_kind::unreadable, "bob", ""},
        {"bob: 戦士No. 1 / 2 / x", token_kind::unreadable, "bob", ""},
        // The time after the name, as several chats write it.
        {"alice (12:05:33): ターン3／ＢＮ：24100", token_kind::battle_number, "alice", "24100", 3},
        {"alice [12:05:33]: 24100", token_kind::bare_number, "alice", "24100"},
        {"bob (2024/05/01 12:05): 検証ＩＤ：-42", token_kind::verification_id, "bob", "-42"},
        {"<bob> [12:05] セットID：987654", token_kind::set_id, "bob", "987654"},
        {"bob 12:05:33: 24100", token_kind::bare_number, "bob", "24100"},
        {"bob (2): 24100", token_kind::bare_number, "bob (2)", "24100"},
        {"alice（12:05）：検証ＩＤ：-42", token_kind::verification_id, "alice", "-42"},
        {"12:05\talice\tターン3／ＢＮ：24100", token_kind::battle_number, "alice", "24100", 3},
        {"2024-05-01 12:05:33\tbob\tBN:36101", token_kind::battle_number, "bob", "36101"},
    };
    for (const line_case& c : cases) {
        SCOPED_TRACE(c.line);
        const parsed_log log = parse_chat_log(c.line);
        // Stops the test before tokens[0] is touched when there is none; rows after a failing one
        // are then not tried.
        ASSERT_EQ(log.tokens.size(), 1u);
        const log_token& t = log.tokens[0];
        EXPECT_EQ(t.kind, c.kind);
        EXPECT_EQ(t.speaker, c.speaker);
        // Each row is parsed as a log of its own, so the line number is 1 for every row.
        EXPECT_EQ(t.line, 1);
        EXPECT_EQ(t.digits, c.digits);
        EXPECT_EQ(t.turn, c.turn);
    }
}

// A BATTLE NUMBER copied with its field code in front reads as the line without it.
TEST(ChatLog, AFieldCodeInFrontOfABattleNumberIsNoPartOfIt) {
    for (std::string line : {"alice: ターン3／ＢＮ：24100", "ターン3／ＢＮ：24100",
                             "[12:05] <bob> ＢＮ：36101", "bob ターン12／ＢＮ：14100"}) {
        // find gives npos, the largest size_t, for a text that is absent, so min picks whichever
        // one is there, and the turn text when both are. "alice: ターン3／ＢＮ：24100" gives 7, and the
        // coded line becomes "alice: [KMTW] ターン3／ＢＮ：24100".
        const size_t at = std::min(line.find("ターン"), line.find("ＢＮ"));
        const std::string coded = line.substr(0, at) + "[KMTW] " + line.substr(at);
        const parsed_log plain = parse_chat_log(line), with_code = parse_chat_log(coded);
        // The loop indexes both lists by the size of the plain one, so the counts must match
        // first.
        ASSERT_EQ(with_code.tokens.size(), plain.tokens.size()) << coded;
        for (size_t i = 0; i < plain.tokens.size(); ++i) {
            EXPECT_EQ(with_code.tokens[i].kind, plain.tokens[i].kind) << coded;
            EXPECT_EQ(with_code.tokens[i].speaker, plain.tokens[i].speaker) << coded;
            EXPECT_EQ(with_code.tokens[i].digits, plain.tokens[i].digits) << coded;
            EXPECT_EQ(with_code.tokens[i].turn, plain.tokens[i].turn) << coded;
        }
    }
}

// The two IDs lie on either side of the 32-bit limit: -2147483648 is the lowest value that fits
// and is read, while 99999999999 is above 2147483647, so its value stays empty and only its digits
// are kept.
TEST(ChatLog, ReadsTheWarriorNumbersAndIdValues) {
    const parsed_log log = parse_chat_log(
        "<a> 戦士No. 12 / 40 / 7 / 3 / -1\n<b> 検証ＩＤ：-2147483648\n<b> 検証ＩＤ：99999999999\n");
    ASSERT_EQ(log.tokens.size(), 3u);
    EXPECT_EQ(log.tokens[0].numbers, (std::array<int64_t, 5>{12, 40, 7, 3, -1}));
    ASSERT_TRUE(log.tokens[1].value.has_value());
    EXPECT_EQ(*log.tokens[1].value, INT32_MIN);
    EXPECT_FALSE(log.tokens[2].value.has_value());  // no program shows it
    EXPECT_EQ(log.tokens[2].digits, "99999999999");
}

// A number inside a sentence, a time or date standing alone, the turn word without its number, a
// name without a message and an empty line must all give no token.
TEST(ChatLog, TalkIsNotANumber) {
    for (const char* line :
         {"alice: I have 3 cards", "[12:01] <bob> ok", "[12:01]", "12:01", "alice: あなたのターンです",
          "bob: ターン", "2024-05-01 12:00:00", "<alice>", ""}) {
        SCOPED_TRACE(line);
        EXPECT_TRUE(parse_chat_log(line).tokens.empty());
    }
}

// The warrior number must end at its fifth value, -1, and leave the ID after it to be read as a
// token of its own; the speaker at the start of the line holds for all three.
TEST(ChatLog, SeveralTextsInOneLineComeInOrder) {
    const parsed_log log =
        parse_chat_log("alice: 戦士No. 1 / 2 / 3 / -1 / -1 検証ＩＤ：100 ターン1／ＢＮ：14100");
    ASSERT_EQ(log.tokens.size(), 3u);
    EXPECT_EQ(log.tokens[0].kind, token_kind::warrior_number);
    EXPECT_EQ(log.tokens[1].kind, token_kind::verification_id);
    EXPECT_EQ(log.tokens[2].kind, token_kind::battle_number);
    for (const log_token& t : log.tokens) {
        EXPECT_EQ(t.speaker, "alice");
    }
}

TEST(ChatLog, LineEndsAndEncodings) {
    const std::string utf8 = "a: あたしのちかい\r\nb: ぼくたちのみらい\n\nc: 24100\rd: 14100";
    // The third form starts with a UTF-8 byte order mark, which must not become part of the first
    // speaker's name "a".
    for (const std::string& bytes : {utf8, utf8_to_sjis(utf8), "\xEF\xBB\xBF" + utf8}) {
        const parsed_log log = parse_chat_log(bytes);
        EXPECT_EQ(log.encoding, bytes == utf8_to_sjis(utf8) ? "Shift-JIS" : "UTF-8");
        EXPECT_EQ(log.line_count, 5);
        ASSERT_EQ(log.tokens.size(), 4u);
        EXPECT_EQ(log.tokens[0].kind, token_kind::propose);
        EXPECT_EQ(log.tokens[0].speaker, "a");
        EXPECT_EQ(log.tokens[1].kind, token_kind::accept);
        EXPECT_EQ(log.tokens[2].line, 4);
        EXPECT_EQ(log.tokens[3].line, 5);
        EXPECT_EQ(log.tokens[3].speaker, "d");
    }
}

// A chat that changed its encoding: each line is read in its own, and the log says it is mixed.
TEST(ChatLog, EachLineIsReadInItsOwnEncoding) {
    const std::string log = "a: あたしのちかい\n" + utf8_to_sjis("b: ぼくたちのみらい\n") + "c: 24100\n" +
                            utf8_to_sjis("a: 戦士No. 1 / 2 / 3 / -1 / -1\n") +
                            "b: 戦士No. 4 / 5 / 6 / -1 / -1";
    const parsed_log parsed = parse_chat_log(log);
    EXPECT_EQ(parsed.encoding, "UTF-8 and Shift-JIS");
    EXPECT_EQ(parsed.utf8_lines, 2);
    EXPECT_EQ(parsed.shift_jis_lines, 2);
    ASSERT_EQ(parsed.tokens.size(), 5u);
    const token_kind kinds[] = {token_kind::propose, token_kind::accept, token_kind::bare_number,
                                token_kind::warrior_number, token_kind::warrior_number};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(parsed.tokens[i].kind, kinds[i]) << "line " << i + 1;
        EXPECT_EQ(parsed.tokens[i].line, static_cast<int>(i) + 1);
    }
    EXPECT_EQ(parsed.tokens[4].numbers, (std::array<int64_t, 5>{4, 5, 6, -1, -1}));
}

TEST(ChatLog, AnyBytesAreRead) {
    std::string noise;
    for (int i = 0; i < 4096; ++i) {
        // 7919 is odd, so any 256 steps in a row pass through every byte value once, and the 4096
        // bytes hold each value 16 times, line ends included. The noise is the same on every run.
        noise += static_cast<char>((i * 7919 + 13) % 256);
    }
    const parsed_log log = parse_chat_log(noise);
    EXPECT_GT(log.line_count, 0);
    EXPECT_EQ(parse_chat_log(std::string("\0\0\n\0", 4)).line_count, 2);
}

TEST(ChatLog, Utf8Check) {
    EXPECT_TRUE(is_utf8("abc あ"));
    EXPECT_FALSE(is_utf8("\xC0\xAF"));      // overlong
    EXPECT_FALSE(is_utf8("\xED\xA0\x80"));  // surrogate
    // 0x82 is a continuation byte in UTF-8 and cannot begin a character.
    EXPECT_FALSE(is_utf8("\x82\xA0"));      // Shift-JIS あ
    // The lead byte 0xE3 calls for two more bytes, and only one follows.
    EXPECT_FALSE(is_utf8("\xE3\x81"));      // cut short
}

// Every text as the program writes it is found by the reader, in a plain chat line, with its values.
TEST(ChatLog, ReadsEveryTextAsTheProgramWritesIt) {
    const warrior_numbers w = {12, 40, 7, 3, -1};
    // The texts come from the program's own constants and formatters, so a change in their wording
    // that the reader does not follow fails here.
    const std::vector<std::pair<std::string, token_kind>> lines = {
        {std::string(propose_phrase), token_kind::propose},
        {std::string(accept_phrase), token_kind::accept},
        {std::string(refuse_phrase), token_kind::refuse},
        {format_warrior_number(w), token_kind::warrior_number},
        {format_verification_id(-2147483647), token_kind::verification_id},
        {format_battle_number(4, 2, 5, 1, 7, 0), token_kind::battle_number},
        {format_set_id(987654321), token_kind::set_id},
    };
    for (const auto& [text, kind] : lines) {
        const parsed_log log = parse_chat_log("<alice> " + text);
        ASSERT_EQ(log.tokens.size(), 1u) << text;
        const log_token& t = log.tokens[0];
        EXPECT_EQ(t.kind, kind) << text;
        EXPECT_EQ(t.speaker, "alice");
        // The token's text is exactly what the program wrote, without the "<alice> " in front.
        EXPECT_EQ(t.text, text);
    }
    EXPECT_EQ(parse_chat_log(format_warrior_number(w)).tokens[0].numbers,
              (std::array<int64_t, 5>{12, 40, 7, 3, -1}));
    EXPECT_EQ(parse_chat_log(format_verification_id(-2147483647)).tokens[0].value, -2147483647);
    EXPECT_EQ(parse_chat_log(format_set_id(987654321)).tokens[0].value, 987654321);
    // Taken by value: the parsed log is a temporary that ends with this statement, and a reference
    // into its tokens would dangle.
    const log_token bn = parse_chat_log(format_battle_number(4, 2, 5, 1, 7, 0)).tokens[0];
    EXPECT_EQ(bn.turn, 4);
    // Two readers of the same text, the log reader and parse_battle_number_text, must come to the
    // same digits.
    EXPECT_EQ(bn.digits, parse_battle_number_text(format_battle_number(4, 2, 5, 1, 7, 0)).digits);
}

}  // namespace
}  // namespace lumare
