// The golden duels: 400 seeded whole duels played by the lock-step driver, each written out as the
// texts the two players exchange, both final fields and both records as my.dat would hold them. The
// whole transcript must digest to golden_digest below, and tests/sim/golden/transcript.txt holds it
// line for line, so that a mismatch names the first duel and line that differ.
//
// The pair checks compare the two programs with each other; a rule changed alike in both passes them.
// This test sees such a change: any change in a technique, an ability, an icon, the judgement, the
// draws, the IDs or the record changes the transcript.
//
// A change of the rules that is meant regenerates the transcript on purpose:
//
//   LUMARE_GOLDEN_WRITE=1 build/tests/sim/golden_test
//
// rewrites tests/sim/golden/transcript.txt in the source tree and prints the new digest to put into
// golden_digest; commit both and say in the commit message which rule changed and why the duels
// play differently now.
//
// Everything here follows from the seeds alone: no timing, no addresses, no unordered containers, so
// that the normal and the sanitizer build and every machine give the same transcript.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "data/save.h"
#include "rules/battle.h"
#include "rules/duel_state.h"
#include "rules/flow.h"
#include "sim/lockstep.h"

namespace lumare {
namespace {

constexpr uint64_t golden_digest = 0xa1f2d7a7623f8985ull;

// Seeds 43..442: the first range of 400 seeds that reaches everything the second test checks.
constexpr uint32_t first_seed = 43;
constexpr int golden_duel_count = 400;
// The texts both duel screens show after the duel start and after every battle phase of the golden
// duels (every control's text, in the screen's own order), digested: what the players read must not
// change with the work that makes the duel faster. A mismatch names the first text that differs.
constexpr uint64_t golden_screen_digest = 0x7cb65b26f28c051bull;

const std::filesystem::path golden_file =
    std::filesystem::path(LUMARE_SOURCE_DIR) / "tests" / "sim" / "golden" / "transcript.txt";

lockstep_config golden_config() {
    lockstep_config c;
    c.runtime_dir = LUMARE_RUNTIME_DIR;
    c.work_dir = std::filesystem::temp_directory_path();
    c.close_percent = 5;
    c.pass_percent = 6;
    c.save_percent = 5;
    c.fresh_percent = 4;
    return c;
}

// Every ability a card announces in battle, and the archer's line.
constexpr std::array<std::string_view, 17> every_ability = {
    "ヌンチャク!!",
    "ヘルメットブーメラン",
    "くるっく～",
    "チューインガム",
    "死のでこぴん",
    "毒刃",
    "覚醒",
    "バグ",
    "ネクロマンス",
    "ヴァンパイアブロッド",
    "妖艶な風",
    "いたずらﾁｬﾝ",
    "マクベス",
    "聖なる祈り",
    "ALLorNothing!!",
    "ガニュメートの鎖",
    "魔気が弓矢に宿った!!",
};

// Every icon a battle rule asks for.
constexpr std::array<int32_t, 13> every_icon_effect = {4, 5, 25, 26, 27, 33, 34, 35, 36, 37, 38, 40, 42};

uint64_t fnv1a(uint64_t h, std::string_view text) {
    for (const char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ull;
    }
    return h;
}

uint64_t digest(const std::vector<std::string>& lines) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (const std::string& line : lines) {
        h = fnv1a(h, line);
        h = fnv1a(h, "\n");
    }
    return h;
}

std::string hex(uint64_t v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%016llxull", static_cast<unsigned long long>(v));
    return buf;
}

std::string field_line(const std::string& label, int slot, const tchar& u) {
    return label + " " + std::to_string(slot) + " " + u.name + " bad " + std::to_string(number_of(u.bad_st)) +
           " good " + std::to_string(number_of(u.good_st)) + " el " + std::to_string(number_of(u.element)) +
           " card " + std::to_string(u.card_no) + " hp " + std::to_string(u.hp) + " mp " +
           std::to_string(u.mp);
}

// One my.dat line as a token: printable ASCII as it is, every other byte (the Shift-JIS texts, a
// space) as \xHH, so that the tokens of a line group split on spaces and the transcript stays text.
std::string token(std::string_view line) {
    std::string t;
    for (const char c : line) {
        const auto b = static_cast<unsigned char>(c);
        if (b > 0x20 && b < 0x7f && b != '\\' && b != '*') {
            t += c;
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", b);
            t += buf;
        }
    }
    return t.empty() ? "\\e" : t;
}

// The my.dat lines in the order of the file, grouped as the record lays them out.
struct save_section {
    int first, last;  // 1-based my.dat lines
    std::string_view what;
};
constexpr std::array<save_section, 7> save_sections = {{
    {1, 13, "counters and texts"},
    {14, 23, "deck"},
    {24, 278, "cards 0-254"},
    {279, 280, "losses, checksum"},
    {281, 300, "spare block"},
    {301, 555, "icons 0-254"},
    {556, 557, "equipped icons"},
}};

// The bytes of a my.dat as text lines, one per section; a run of three or more equal lines is written
// once with "*" and its length (the collections are mostly zeros). Exact: the bytes follow back from
// the lines.
void add_save(std::vector<std::string>& out, const std::string& label, const std::string& bytes) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < bytes.size()) {
        const size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos) {
            break;
        }
        lines.push_back(token(std::string_view(bytes).substr(at, end - at)));
        at = end + 2;
    }
    out.push_back(label + " my.dat " + std::to_string(bytes.size()) + " bytes, " +
                  std::to_string(lines.size()) + " lines");
    auto group = [&](int first, int last, std::string_view what) {
        std::string s = label + " my.dat " + std::to_string(first) + "-" + std::to_string(last) + " (" +
                        std::string(what) + "):";
        for (int i = first; i <= last;) {
            int j = i;
            while (j + 1 <= last && lines[static_cast<size_t>(j)] == lines[static_cast<size_t>(i - 1)]) {
                ++j;
            }
            s += " " + lines[static_cast<size_t>(i - 1)];
            if (j - i + 1 >= 3) {
                s += "*" + std::to_string(j - i + 1);
            } else {
                j = i;
            }
            i = j + 1;
        }
        out.push_back(s);
    };
    const int count = static_cast<int>(lines.size());
    int next = 1;
    for (const save_section& sec : save_sections) {
        if (sec.first > count) {
            break;
        }
        group(sec.first, std::min(sec.last, count), sec.what);
        next = std::min(sec.last, count) + 1;
    }
    if (next <= count) {
        group(next, count, "beyond the record");
    }
    if (at < bytes.size()) {
        out.push_back(label + " my.dat unterminated: " + token(std::string_view(bytes).substr(at)));
    }
}

struct fields {
    duel_state a, b;
    bool seen = false;
};

// One program's view of the end: its field, the turn and how the duel ended for it.
void add_field(std::vector<std::string>& out, const std::string& label, const duel_state& st,
               const tmy& record, bool closed, bool checked) {
    std::string how;
    if (closed) {
        how = checked ? "closed, the field as last checked" : "closed before the duel began";
    } else {
        const bool own_wiped = side_wiped(st, 1);
        const bool enemy_wiped = side_wiped(st, 4);
        how = record.last_result == 1 ? "won" : "lost";
        how += own_wiped && enemy_wiped   ? " by the draw judgement"
               : own_wiped || enemy_wiped ? " by a wipe-out"
               : st.turn_no >= 9          ? " by the judgement"
                                          : " undecided";
    }
    out.push_back(label + " field: turn " + std::to_string(st.turn_no) + ", " + how);
    for (int k = 1; k <= 6; ++k) {
        out.push_back(field_line(label, k, st.units[static_cast<size_t>(k)]));
    }
}

struct golden_run {
    std::vector<std::string> lines;
    std::vector<std::string> screen_lines;  // "duel/phase side control: text"
    std::vector<size_t> duel_starts;        // index of each duel's first line
    lockstep_stats stats;
    std::string failure;
};

golden_run play_golden_duels() {
    golden_run run;
    lockstep_duels sim(golden_config());
    fields last;
    int duel_number = 0;
    sim.on_check = [&](int phase) {
        // Controls that only the copy, paste, settings and way-back buttons added are left out, so that
        // the same digest holds for the screens before those came.
        static const std::array<std::string_view, 16> added = {
            "num_copy_b",   "id_copy_b",   "bn_copy_b",   "num_paste_b", "id_paste_b", "bn_paste_b",
            "num_copied_l", "id_copied_l", "bn_copied_l", "auto_c",      "settings_b", "menu_b",
            "again_b",      "bn_menu_b",   "code_l",      "fix_b"};
        // So are the own last BATTLE NUMBER kept on screen and the record of the texts, which only
        // repeat texts the screens showed already.
        auto kept_or_recorded = [](std::string_view name) {
            return name.starts_with("sent_bn_") || name.starts_with("log_");
        };
        for (program* p : {&sim.proposer(), &sim.accepter()}) {
            const std::string where = std::to_string(duel_number) + "/" + std::to_string(phase) +
                                      (p == &sim.proposer() ? " A " : " B ");
            p->form2.screen.for_each_control([&](std::string_view name, std::string_view, control& c) {
                if (std::find(added.begin(), added.end(), name) == added.end() && !kept_or_recorded(name)) {
                    run.screen_lines.push_back(where + std::string(name) + ": " + c.text);
                }
            });
        }
        last.a = sim.proposer().form2.st;
        last.b = sim.accepter().form2.st;
        last.seen = true;
    };
    for (int i = 0; i < golden_duel_count; ++i) {
        const uint32_t seed = first_seed + static_cast<uint32_t>(i);
        duel_number = i + 1;
        last = fields{};
        const int64_t closed_before = sim.stats.closed;
        const auto failure = sim.play(seed);
        if (failure) {
            run.failure = "seed " + std::to_string(seed) + ": " + failure->what;
            break;
        }
        const bool closed = sim.stats.closed > closed_before;
        run.duel_starts.push_back(run.lines.size());
        run.lines.push_back("duel " + std::to_string(i + 1) + " seed " + std::to_string(seed));
        for (const std::string& text : sim.chat()) {
            run.lines.push_back(text);
        }
        // A close replaces both programs by new starts, so their fields are the ones last checked;
        // their records are the ones the new starts read from the disk.
        const duel_state none{};
        const duel_state& fa = closed ? (last.seen ? last.a : none) : sim.proposer().form2.st;
        const duel_state& fb = closed ? (last.seen ? last.b : none) : sim.accepter().form2.st;
        add_field(run.lines, "A", fa, sim.proposer().data.save_data, closed, last.seen);
        add_field(run.lines, "B", fb, sim.accepter().data.save_data, closed, last.seen);
        for (const auto& [label, prog] : {std::pair<std::string, program*>{"A", &sim.proposer()},
                                          std::pair<std::string, program*>{"B", &sim.accepter()}}) {
            tmy copy = prog->data.save_data;
            add_save(run.lines, label, save_file_bytes(copy));
        }
    }
    run.stats = sim.stats;
    return run;
}

std::optional<std::vector<std::string>> read_lines(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

bool write_lines(const std::filesystem::path& file, const std::vector<std::string>& lines) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines) {
        out << line << '\n';
    }
    out.close();
    return static_cast<bool>(out);
}

// Where the transcript first departs from the committed one: the duel, its line, both texts and the
// duel as it plays now.
std::string first_difference(const golden_run& now, const std::vector<std::string>& was) {
    size_t n = 0;
    while (n < now.lines.size() && n < was.size() && now.lines[n] == was[n]) {
        ++n;
    }
    if (n == now.lines.size() && n == was.size()) {
        return "the transcript equals " + golden_file.string() + " line for line";
    }
    const auto after = std::upper_bound(now.duel_starts.begin(), now.duel_starts.end(), n);
    const size_t duel =
        after == now.duel_starts.begin() ? 0 : static_cast<size_t>(after - now.duel_starts.begin()) - 1;
    const size_t start = now.duel_starts.empty() ? 0 : now.duel_starts[duel];
    const size_t end = duel + 1 < now.duel_starts.size() ? now.duel_starts[duel + 1] : now.lines.size();
    std::ostringstream s;
    s << "first difference in duel " << duel + 1 << " (\""
      << (start < now.lines.size() ? now.lines[start] : "") << "\"), line " << n - start + 1
      << " of the duel, line " << n + 1 << " of the transcript:\n"
      << "  committed: " << (n < was.size() ? was[n] : "(the committed transcript ends here)") << "\n"
      << "  now:       " << (n < now.lines.size() ? now.lines[n] : "(the transcript ends here)") << "\n"
      << "the duel as it plays now:\n";
    for (size_t i = start; i < end; ++i) {
        s << (i == n ? "> " : "  ") << now.lines[i] << "\n";
    }
    // Everything before line n is alike, so the committed duel begins where this one does.
    size_t was_end = std::min(start + 1, was.size());
    while (was_end < was.size() && !was[was_end].starts_with("duel ")) {
        ++was_end;
    }
    s << "its lines that differ from the committed duel (- committed, + now):\n";
    for (size_t k = n - start; start + k < std::max(end, was_end); ++k) {
        const std::string* w = start + k < was_end ? &was[start + k] : nullptr;
        const std::string* c = start + k < end ? &now.lines[start + k] : nullptr;
        if (w == nullptr || c == nullptr || *w != *c) {
            s << "  line " << k + 1 << "\n";
            s << "  - " << (w != nullptr ? *w : "(none)") << "\n";
            s << "  + " << (c != nullptr ? *c : "(none)") << "\n";
        }
    }
    return s.str();
}

// Played once for both tests.
const golden_run& golden_duels() {
    static const golden_run run = play_golden_duels();
    return run;
}

TEST(GoldenDuels, TheTranscriptOfEveryDuelIsTheCommittedOne) {
    const golden_run& run = golden_duels();
    ASSERT_TRUE(run.failure.empty()) << run.failure;
    ASSERT_EQ(run.duel_starts.size(), static_cast<size_t>(golden_duel_count));
    const uint64_t now = digest(run.lines);

    const char* write = std::getenv("LUMARE_GOLDEN_WRITE");
    if (write != nullptr && std::string_view(write) == "1") {
        ASSERT_TRUE(write_lines(golden_file, run.lines)) << "could not write " << golden_file;
        std::printf("golden_test: wrote %zu lines to %s; its digest is %s\n", run.lines.size(),
                    golden_file.c_str(), hex(now).c_str());
        EXPECT_EQ(now, golden_digest) << "set golden_digest in " << __FILE__ << " to " << hex(now);
        return;
    }
    if (now == golden_digest) {
        return;
    }
    const auto was = read_lines(golden_file);
    std::string where =
        was ? first_difference(run, *was) : "no committed transcript at " + golden_file.string();
    if (was && digest(*was) != golden_digest) {
        where +=
            "\n(" + golden_file.string() + " digests to " + hex(digest(*was)) + ", not to golden_digest)";
    }
    FAIL() << "the golden duels play differently: digest " << hex(now) << ", committed " << hex(golden_digest)
           << "\n"
           << where
           << "\nA rule change that is meant: LUMARE_GOLDEN_WRITE=1 golden_test rewrites the transcript and "
              "prints the new golden_digest.";
}

TEST(GoldenDuels, TheScreensShowTheCommittedTexts) {
    const golden_run& run = golden_duels();
    ASSERT_TRUE(run.failure.empty()) << run.failure;
    const uint64_t now = digest(run.screen_lines);
    if (now == golden_screen_digest) {
        return;
    }
    // Where the texts part from a committed copy cannot be told without one; the first line of each
    // duel names the duel, so a failure shows where to look.
    FAIL() << "the golden duels' screens show other texts: digest " << hex(now) << ", committed "
           << hex(golden_screen_digest) << " (" << run.screen_lines.size() << " texts; the first: "
           << (run.screen_lines.empty() ? std::string("none") : run.screen_lines.front()) << ")";
}

// The seeds are chosen so that these duels reach every rule the transcript is to pin down.
TEST(GoldenDuels, TheDuelsReachEveryTechniqueAbilityIconEffectAndEnding) {
    const golden_run& run = golden_duels();
    ASSERT_TRUE(run.failure.empty()) << run.failure;
    const lockstep_stats& s = run.stats;
    EXPECT_EQ(s.duels, golden_duel_count);
    for (int b = 1; b <= technique_count; ++b) {
        const technique_button& t = technique_buttons[b];
        EXPECT_GT(s.techniques[static_cast<size_t>(technique_code(t.waza_no, t.waza_sub))], 0) << t.caption;
    }
    EXPECT_GT(s.techniques[static_cast<size_t>(number_of(pass_code))], 0) << "a pass";
    for (const std::string_view a : every_ability) {
        const auto it = s.abilities.find(std::string(a));
        EXPECT_TRUE(it != s.abilities.end() && it->second > 0) << a;
    }
    // Nothing announced that the list above misses.
    for (const auto& [name, n] : s.abilities) {
        EXPECT_NE(std::find(every_ability.begin(), every_ability.end(), name), every_ability.end()) << name;
    }
    for (int32_t icon = 0; icon < icon_count; ++icon) {
        const bool listed =
            std::find(every_icon_effect.begin(), every_icon_effect.end(), icon) != every_icon_effect.end();
        const int64_t n = s.rule_events.icon_effects[static_cast<size_t>(icon)];
        if (listed) {
            EXPECT_GT(n, 0) << "icon " << icon;
        } else {
            EXPECT_EQ(n, 0) << "icon " << icon << " acts but is not among every_icon_effect";
        }
    }
    EXPECT_GT(s.closed, 0);
    EXPECT_GT(s.penalties, 0);
    EXPECT_GT(s.draws, 0);
    EXPECT_GT(s.judgements, 0);
    EXPECT_GT(s.wipe_outs, 0);
    EXPECT_GT(s.fusions, 0);
    EXPECT_GT(s.hundredth_losses, 0);
    EXPECT_GT(s.fresh_starts[0], 0);
    EXPECT_GT(s.fresh_starts[1], 0);
}

}  // namespace
}  // namespace lumare
