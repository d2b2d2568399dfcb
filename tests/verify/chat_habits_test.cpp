// The verifier against the habits of real chats: other people talking in the same chat, a chat that
// changed its encoding, a BATTLE NUMBER sent twice or echoed back, several duels in one log, a duel
// decided at the turn limit, a log of a million repeated texts, and a log that is no regular file.
// Every log is written from a duel two programs really played, so each must still agree.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/sjis.h"
#include "duel/chat_texts.h"
#include "tests/data/temp_folder.h"
#include "tests/verify/logged_duel.h"
#include "verify/chat_log.h"
#include "verify/replay.h"

namespace lumare {
namespace {

struct said {
    std::string who;
    std::string text;
};

// The chat of a duel, each line from the player of its side.
std::vector<said> chat_of(const logged_duel& d, const std::string& proposer = "alice",
                          const std::string& accepter = "bob") {
    std::vector<said> out;
    for (const chat_line& c : d.chat) {
        out.push_back({c.who == 0 ? proposer : accepter, c.text});
    }
    return out;
}

// "[12:01] <alice> text", LF.
std::string irc(const std::vector<said>& lines) {
    std::string s;
    int minute = 0;
    for (const said& l : lines) {
        s += "[12:" + std::string(minute < 10 ? "0" : "") + std::to_string(minute) + "] <" + l.who + "> " +
             l.text + "\n";
        minute = (minute + 1) % 60;
    }
    return s;
}

// Index in `lines` of the k-th (0-based) BATTLE NUMBER line.
size_t battle_line(const std::vector<said>& lines, size_t k) {
    size_t seen = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].text.rfind("ターン", 0) == 0 && seen++ == k) {
            return i;
        }
    }
    throw std::runtime_error("no such BATTLE NUMBER");
}

std::string last_five(const std::string& text) {
    return text.substr(text.size() - 5);
}

logged_duel ended_duel(uint32_t seed, size_t at_least_actions = 1) {
    logged_duel d = play_logged_duel(seed);
    if (!d.ended || d.proposer_after.size() < at_least_actions) {
        throw std::runtime_error("seed " + std::to_string(seed) + " gives no duel of the kind needed");
    }
    return d;
}

verify_report check(const std::string& log) {
    return verify_log(parse_chat_log(log), shipped_tables());
}

// A third person in the chat types numbers and the phrases; only the players' texts count.
TEST(ChatHabits, ABystanderTypingNumbersAndPhrasesIsListedNotFollowed) {
    const logged_duel d = ended_duel(1, 3);
    std::vector<said> lines = chat_of(d);
    const size_t first = battle_line(lines, 0);
    const size_t second = battle_line(lines, 1);
    const std::string played = last_five(lines[first].text);
    // Inserted from the back so that the indices above stay right.
    lines.push_back({"carol", "42"});                   // after the set IDs
    lines.insert(lines.end() - 2, {"carol", "12345"});  // before the set IDs
    lines.insert(lines.begin() + static_cast<long>(second), {"carol", "あたしのちかい"});
    lines.insert(lines.begin() + static_cast<long>(first) + 1, {"carol", played});
    lines.insert(lines.begin() + 4, {"carol", "42"});  // between the warrior numbers and IDs
    lines.insert(lines.begin(), {"carol", "ぼくたちのみらい"});
    const verify_report r = check(irc(lines));
    EXPECT_TRUE(r.agrees()) << report_text(r);
    EXPECT_EQ(r.proposer_speaker, "alice");
    EXPECT_EQ(r.accepter_speaker, "bob");
    EXPECT_EQ(r.actions.size(), d.proposer_after.size());
    EXPECT_EQ(r.ids.size(), 4u);
    ASSERT_EQ(r.bystanders.size(), 1u) << report_text(r);
    EXPECT_EQ(r.bystanders[0].speaker, "carol");
    EXPECT_EQ(r.bystanders[0].first_line, 1);
    EXPECT_EQ(r.bystanders[0].texts, 6);
    EXPECT_NE(report_json(r).find("\"bystanders\":[{\"speaker\":\"carol\""), std::string::npos);
}

// A chat that changed its encoding: every other line of the log in Shift-JIS.
TEST(ChatHabits, ALogOfUtf8AndShiftJisLinesIsReadLineByLine) {
    const logged_duel d = ended_duel(2);
    const std::vector<said> lines = chat_of(d);
    std::string log;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string line = irc({lines[i]});
        log += i % 2 == 1 ? utf8_to_sjis(line) : line;
    }
    const parsed_log parsed = parse_chat_log(log);
    EXPECT_EQ(parsed.encoding, "UTF-8 and Shift-JIS");
    EXPECT_GT(parsed.shift_jis_lines, 0);
    EXPECT_GT(parsed.utf8_lines, 0);
    const verify_report r = verify_log(parsed, shipped_tables());
    EXPECT_TRUE(r.agrees()) << report_text(r);
    EXPECT_EQ(r.actions.size(), d.proposer_after.size());
}

// The sender pastes a BATTLE NUMBER line twice; the receiver sends the five digits back, once during
// the duel and once after its last action. None of them is played; each is listed.
TEST(ChatHabits, ARepeatedLineAndAnEchoAreListedNotPlayed) {
    const logged_duel d = ended_duel(1, 3);
    const std::vector<said> honest = chat_of(d);
    for (const bool bare : {false, true}) {
        SCOPED_TRACE(bare ? "bare numbers" : "BATTLE NUMBER lines");
        std::vector<said> lines = honest;
        if (bare) {
            for (said& l : lines) {
                if (l.text.rfind("ターン", 0) == 0) {
                    l.text = last_five(l.text);
                }
            }
        }
        auto receiver = [](const said& l) { return l.who == "alice" ? std::string("bob") : "alice"; };
        const size_t last = battle_line(honest, d.proposer_after.size() - 1);
        const size_t second = battle_line(honest, 1);
        const size_t first = battle_line(honest, 0);
        lines.insert(lines.begin() + static_cast<long>(last) + 1,
                     {receiver(lines[last]), last_five(lines[last].text)});
        lines.insert(lines.begin() + static_cast<long>(second) + 1,
                     {receiver(lines[second]), last_five(lines[second].text)});
        lines.insert(lines.begin() + static_cast<long>(first) + 1, lines[first]);
        const verify_report r = check(irc(lines));
        EXPECT_TRUE(r.agrees()) << report_text(r);
        EXPECT_EQ(r.actions.size(), d.proposer_after.size());
        ASSERT_EQ(r.copies.size(), 3u) << report_text(r);
        EXPECT_EQ(r.copies[0].kind, "repeat");
        EXPECT_EQ(r.copies[0].action, 1);
        EXPECT_EQ(r.copies[0].line, static_cast<int>(first) + 2);
        EXPECT_EQ(r.copies[0].of_line, static_cast<int>(first) + 1);
        EXPECT_EQ(r.copies[1].kind, "echo");
        EXPECT_EQ(r.copies[1].action, 2);
        EXPECT_EQ(r.copies[1].speaker, receiver(honest[second]));
        EXPECT_EQ(r.copies[2].kind, "echo");
        EXPECT_EQ(r.copies[2].action, static_cast<int>(d.proposer_after.size()));
        EXPECT_EQ(r.ids.size(), 4u);
        EXPECT_TRUE(r.ids_ok);
    }
}

// "alice: 34160" with the numbers pasted bare: the five digits as they stand, without the turn.
std::string colon_bare(const std::vector<said>& lines) {
    std::string s;
    for (const said& l : lines) {
        std::string text = l.text;
        for (std::string_view prefix : {verification_prefix, set_id_prefix}) {
            if (text.starts_with(prefix)) {
                text = text.substr(prefix.size());
            }
        }
        s += l.who + ": " + (text.starts_with("ターン") ? last_five(text) : text) + "\n";
    }
    return s;
}

// The duel of seed 281 ends with both players attacking the same slot across with the same button
// and chance: the accepter's own action has the digits of the proposer's just before it. Read as an
// echo it leaves the duel unfinished and the set IDs as refused BATTLE NUMBERs; read as an action
// the whole log agrees, and the report says which reading it took. The other way round, a line
// pasted twice in a log naming nobody agrees only as a repeat.
TEST(ChatHabits, ALineThatIsACopyOrAnActionIsReadAsTheWholeDuelAgrees) {
    const logged_duel d = ended_duel(281, 2);
    const std::vector<said> lines = chat_of(d);
    const size_t last = battle_line(lines, d.proposer_after.size() - 1);
    const size_t before = battle_line(lines, d.proposer_after.size() - 2);
    ASSERT_EQ(last_five(lines[last].text), last_five(lines[before].text));
    ASSERT_NE(lines[last].who, lines[before].who);
    for (const bool bare : {true, false}) {
        SCOPED_TRACE(bare ? "bare numbers" : "BATTLE NUMBER lines");
        const verify_report r = check(bare ? colon_bare(lines) : irc(lines));
        EXPECT_TRUE(r.agrees()) << report_text(r);
        EXPECT_EQ(r.actions.size(), d.proposer_after.size());
        EXPECT_TRUE(r.copies.empty()) << report_text(r);
        if (bare) {
            ASSERT_EQ(r.readings.size(), 1u) << report_text(r);
            EXPECT_EQ(r.readings[0].line, static_cast<int>(last) + 1);
            EXPECT_EQ(r.readings[0].read_as, "action");
            EXPECT_EQ(r.readings[0].same_as_action, static_cast<int>(d.proposer_after.size()) - 1);
            EXPECT_TRUE(r.readings[0].turned);
            EXPECT_NE(report_text(r).find("read as an action"), std::string::npos);
            EXPECT_NE(report_json(r).find("\"read_as\":\"action\""), std::string::npos);
        }
    }
    // A log naming nobody, with the second action pasted twice: only as a repeat does the copy agree.
    std::string anonymous;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string text = colon_bare({lines[i]});
        const std::string bare = text.substr(lines[i].who.size() + 2);
        anonymous += bare;
        if (i == battle_line(lines, 1)) {
            anonymous += bare;
        }
    }
    const verify_report twice = check(anonymous);
    EXPECT_TRUE(twice.agrees()) << report_text(twice);
    ASSERT_EQ(twice.copies.size(), 1u) << report_text(twice);
    EXPECT_EQ(twice.copies[0].kind, "repeat");
    ASSERT_FALSE(twice.readings.empty());
    EXPECT_EQ(twice.readings[0].read_as, "repeat");
    EXPECT_TRUE(twice.readings[0].turned);

    // An echo of the same digits, sent back before the own action, stays an echo.
    std::vector<said> echoed = lines;
    echoed.insert(echoed.begin() + static_cast<long>(last), {lines[last].who, last_five(lines[before].text)});
    const verify_report r = check(colon_bare(echoed));
    EXPECT_TRUE(r.agrees()) << report_text(r);
    ASSERT_EQ(r.copies.size(), 1u) << report_text(r);
    EXPECT_EQ(r.copies[0].kind, "echo");
    EXPECT_EQ(r.copies[0].line, static_cast<int>(last) + 1);
}

// Chats that write the time after the speaker's name, in parentheses or brackets.
TEST(ChatHabits, ATimeAfterTheNameIsNoPartOfIt) {
    const logged_duel d = ended_duel(2);
    const std::vector<said> lines = chat_of(d);
    for (const std::string& open_close : {std::string("()"), std::string("[]")}) {
        SCOPED_TRACE(open_close);
        std::string log;
        int second = 0;
        for (const said& l : lines) {
            log += l.who + " " + open_close[0] + "12:01:" + (second < 10 ? "0" : "") +
                   std::to_string(second) + open_close[1] + ": " + l.text + "\n";
            second = (second + 1) % 60;
        }
        const verify_report r = check(log);
        EXPECT_TRUE(r.agrees()) << report_text(r);
        EXPECT_EQ(r.proposer_speaker, "alice");
        EXPECT_EQ(r.accepter_speaker, "bob");
    }
}

// A hundred and one honest duels agree; the same log with its last duel's first BATTLE NUMBER
// changed does not, and that duel is listed although the report lists only the first hundred.
TEST(ChatHabits, EveryDuelOfALogOfMoreThanAHundredIsChecked) {
    const logged_duel d = ended_duel(1);
    std::vector<said> one = chat_of(d);
    constexpr int duels = 101;
    std::string log;
    for (int k = 0; k < duels; ++k) {
        log += irc(one);
    }
    const verify_report honest = check(log);
    EXPECT_TRUE(honest.agrees());
    EXPECT_EQ(honest.duel_count, duels);
    EXPECT_EQ(honest.duels_unlisted, 1);
    EXPECT_EQ(honest.duels_agreeing_unlisted, 1);
    EXPECT_NE(report_text(honest).find("agrees with the rules: yes"), std::string::npos);
    EXPECT_NE(report_json(honest).find("{\"encoding\":\"UTF-8\",\"lines\":" + std::to_string(honest.lines) +
                                       ",\"agrees\":true"),
              std::string::npos);

    const size_t first = battle_line(one, 0);
    one[first].text = one[first].text.substr(0, one[first].text.size() - 5) + "74100";
    const verify_report tampered = check(log + irc(one));
    EXPECT_FALSE(tampered.agrees());
    EXPECT_EQ(tampered.duel_count, duels + 1);
    ASSERT_FALSE(tampered.duels.empty());
    EXPECT_EQ(tampered.duels.back().index, duels + 1);
    EXPECT_FALSE(tampered.duels.back().agrees());
}

// Three duels one after the other, the second with the roles the other way round: each is checked
// on its own, and one BATTLE NUMBER changed in the second is reported in the second.
TEST(ChatHabits, EveryDuelOfALogIsChecked) {
    const logged_duel one = ended_duel(1), two = ended_duel(2), three = ended_duel(4);
    const std::vector<said> a = chat_of(one), c = chat_of(three);
    std::vector<said> b = chat_of(two, "bob", "alice");
    auto log_of = [&](const std::vector<said>& middle) {
        std::vector<said> all = a;
        all.push_back({"alice", "もう一戦どう？"});
        all.insert(all.end(), middle.begin(), middle.end());
        all.insert(all.end(), c.begin(), c.end());
        return irc(all);
    };
    const verify_report honest = check(log_of(b));
    EXPECT_TRUE(honest.agrees()) << report_text(honest);
    ASSERT_EQ(honest.duels.size(), 3u) << report_text(honest);
    const logged_duel* played[3] = {&one, &two, &three};
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE("duel " + std::to_string(k + 1));
        const duel_report& d = honest.duels[k];
        EXPECT_EQ(d.index, static_cast<int>(k) + 1);
        EXPECT_TRUE(d.agrees());
        EXPECT_EQ(d.actions.size(), played[k]->proposer_after.size());
        EXPECT_EQ(d.proposer_speaker, k == 1 ? "bob" : "alice");
        EXPECT_EQ(d.winner, played[k]->proposer_last_result == 1 ? "proposer" : "accepter");
    }
    EXPECT_EQ(honest.duels[1].first_line, static_cast<int>(a.size()) + 2);
    EXPECT_NE(report_json(honest).find("\"duels\":[{\"index\":1"), std::string::npos);

    // The second duel's first BATTLE NUMBER with a first digit no program shows.
    const size_t first = battle_line(b, 0);
    b[first].text = b[first].text.substr(0, b[first].text.size() - 5) + "74100";
    const verify_report tampered = check(log_of(b));
    EXPECT_FALSE(tampered.agrees()) << report_text(tampered);
    ASSERT_EQ(tampered.duels.size(), 3u);
    EXPECT_TRUE(tampered.duels[0].agrees());
    EXPECT_TRUE(tampered.duels[2].agrees()) << report_text(tampered);
    const duel_report& second = tampered.duels[1];
    EXPECT_FALSE(second.agrees());
    ASSERT_TRUE(second.first_part.has_value());
    EXPECT_EQ(second.first_part->action, 1);
    EXPECT_EQ(second.first_part->line, static_cast<int>(a.size() + 1 + first) + 1);
    EXPECT_NE(report_text(tampered).find("=== Duel 2"), std::string::npos);
}

// A duel that runs to the turn limit is decided by the judgement, not by a wipe-out, although the
// judgement leaves the loser's fighters at 0 hp.
TEST(ChatHabits, TheOutcomeSaysWhatDecidedTheDuel) {
    int judged = 0, wiped = 0;
    for (uint32_t seed = 1; seed <= 16; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const logged_duel d = play_logged_duel(seed);
        if (!d.ended) {
            continue;
        }
        // The judgement runs in place of a turn start: the counter moved past the last action's turn.
        const bool at_limit = d.final_turn != d.action_turn.back();
        const verify_report r = check(irc(chat_of(d)));
        ASSERT_TRUE(r.agrees()) << report_text(r);
        if (at_limit) {
            ++judged;
            EXPECT_EQ(r.how, "turn limit judgement");
            EXPECT_NE(report_json(r).find("\"how\":\"turn limit judgement\""), std::string::npos);
        } else {
            ++wiped;
            EXPECT_NE(r.how, "turn limit judgement");
        }
    }
    EXPECT_GE(judged, 1);
    EXPECT_GE(wiped, 1);
}

// A million repeated texts in the middle of an honest duel: the report stays the size of an
// ordinary one.
TEST(ChatHabits, AMillionRepeatedTextsGiveABoundedReport) {
    const logged_duel d = ended_duel(1, 2);
    const std::vector<said> lines = chat_of(d);
    const size_t first = battle_line(lines, 0);
    const std::vector<said> before(lines.begin(), lines.begin() + static_cast<long>(first));
    const std::vector<said> after(lines.begin() + static_cast<long>(first), lines.end());
    std::string log = irc(before);
    const std::string repeated = "<alice> 風はやんだ\n<bob> 検証ＩＤ：\n<carol> 42\n<carol> あたしのちかい\n";
    const int copies = 250000;  // four texts each: a million
    log.reserve(log.size() + repeated.size() * copies + 4096);
    for (int i = 0; i < copies; ++i) {
        log += repeated;
    }
    log += irc(after);
    const verify_report r = check(log);
    EXPECT_TRUE(r.agrees()) << report_text(r).substr(0, 4000);
    const std::string text = report_text(r);
    const std::string json = report_json(r);
    constexpr size_t bound = 256 * 1024;
    EXPECT_LT(text.size(), bound);
    EXPECT_LT(json.size(), bound);
    ASSERT_EQ(r.bystanders.size(), 1u);
    EXPECT_EQ(r.bystanders[0].texts, 2 * copies);
    EXPECT_GT(r.left_off, 0);
}

// --- reading the log file -----------------------------------------------------------------------

struct run_result {
    int status = -1;  // exit status, or -1 when the tool did not exit by itself
    std::string out, err;
};

// Runs lumare-verify with `args`. Should it ever block on the file, an alarm ends it long after any
// honest run is over, and the run counts as a failure.
run_result run_tool(const std::vector<std::string>& args) {
    int out_fd[2], err_fd[2];
    if (::pipe(out_fd) != 0 || ::pipe(err_fd) != 0) {
        throw std::runtime_error("no pipe");
    }
    std::vector<std::string> all = {LUMARE_VERIFY_EXE};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out_fd[1], 1);
        ::dup2(err_fd[1], 2);
        ::close(out_fd[0]);
        ::close(err_fd[0]);
        ::alarm(120);
        ::execv(LUMARE_VERIFY_EXE, argv.data());
        ::_exit(127);
    }
    ::close(out_fd[1]);
    ::close(err_fd[1]);
    run_result r;
    // The texts are short: standard output first, then standard error, never both full at once.
    for (auto [fd, text] : {std::pair{out_fd[0], &r.out}, std::pair{err_fd[0], &r.err}}) {
        char buffer[4096];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                break;
            }
            text->append(buffer, static_cast<size_t>(n));
        }
        ::close(fd);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(ChatHabits, HelpAndVersionGoToStandardOutput) {
    LUMARE_NATIVE_ONLY("other processes");
    const run_result help = run_tool({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: lumare-verify"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("--version"), std::string::npos) << help.out;
    EXPECT_TRUE(help.err.empty()) << help.err;
    const run_result version = run_tool({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.starts_with("lumare-verify ")) << version.out;
    const run_result wrong = run_tool({"--no-such-option"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find("usage: lumare-verify"), std::string::npos) << wrong.err;
}

TEST(ChatHabits, ALogThatIsNoRegularFileIsRefusedWithoutWaiting) {
    LUMARE_NATIVE_ONLY("FIFOs");
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("lumare_verify_files_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "folder");
    const std::filesystem::path fifo = dir / "chat.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::filesystem::path& file : {fifo, dir / "folder", dir / "missing.txt"}) {
        SCOPED_TRACE(file.string());
        const run_result r = run_tool({file.string()});
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find(file.string()), std::string::npos) << r.err;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace lumare
