// lumare-sim: plays N seeded whole duels between two headless programs and checks after every
// battle phase and at every end that both still hold the same duel. Stops at the first divergence
// with the seed and the texts the two players exchanged, and exits 1; prints a summary otherwise.
//
//   lumare-sim [--duels N] [--seed S] [--close-percent P] [--pass-percent P] [--save-percent P]
//              [--fresh-percent P] [--quiet] [--data DIR] [--work DIR] [--fault NAME | --list-faults]

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "data/sjis.h"
#include "rules/battle.h"
#include "rules/faults.h"
#include "sim/lockstep.h"

namespace {

using namespace lumare;
using clock_type = std::chrono::steady_clock;

// The defaults stand for whatever the command line leaves out. parse() fills this in, main()
// copies most of it into the lockstep_config, and print_failure() writes the seed, the percentages
// and the fault back out as a replay command.
struct options {
    int64_t duels = 1000;
    uint32_t seed = 1;
    int close_percent = 2;
    int pass_percent = 6;
    int save_percent = 3;
    // Taken from lockstep_config itself, so that the tool and the simulation cannot drift apart;
    // the number in the usage text has to be kept in step by hand.
    int fresh_percent = lockstep_config{}.fresh_percent;
    bool quiet = false;
    std::filesystem::path data_dir = LUMARE_RUNTIME_DIR;
    // Left empty, it makes main() ask fast_work_dir() for a place.
    std::filesystem::path work_dir;
    std::string fault;
    bool list_faults = false;
};

#ifdef LUMARE_FAULTS
bool fault_alike = false;  // the chosen fault acts alike in both programs
#endif

constexpr std::string_view usage =
    "usage: lumare-sim [--duels N] [--seed S] [--close-percent P] [--pass-percent P] [--save-percent P]\n"
    "                  [--fresh-percent P] [--quiet] [--data DIR] [--work DIR]\n"
    "                  [--fault NAME | --list-faults]\n"
    "  --duels N          duels to play (default 1000)\n"
    "  --seed S           seed of the first duel; duel i plays seed S+i-1 (default 1)\n"
    "  --close-percent P  duels in which a player closes the duel window (default 2)\n"
    "  --pass-percent P   how often the random players pass when they may (default 6)\n"
    "  --save-percent P   duels that save both records and read them back (default 3; duels with a\n"
    "                     close always save; 100 saves every duel as the program does)\n"
    "  --fresh-percent P  duels before which one of the two programs starts afresh from its saved\n"
    "                     record while the other keeps its history (default 4)\n"
    "  --quiet            no progress bar\n"
    "  --data DIR         folder holding the shipped dat/ (default: the build folder)\n"
    "  --work DIR         where the two programs' folders are made (default /dev/shm or the temp folder)\n"
    "  --fault NAME       switch on a deliberately wrong rule (builds with LUMARE_FAULTS only)\n"
    "  --list-faults      name the faults of this build\n";

// Only `out` decides T. The type_identity_t around the limits keeps them out of deduction, so a
// call may pass plain int literals for an int64_t or uint32_t option without the types
// conflicting.
template <typename T>
bool number(std::string_view text, T& out, std::type_identity_t<T> low, std::type_identity_t<T> high) {
    T v{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be used up, so "12x" is refused as well as an empty text, and so is a
    // number outside low..high. On refusal `out` keeps its old value.
    if (ec != std::errc{} || end != text.data() + text.size() || v < low || v > high) {
        return false;
    }
    out = v;
    return true;
}

std::optional<options> parse(int argc, char** argv) {
    options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Steps i past the value it returns, so the loop does not read that value again as an
        // argument. It takes the next word whatever it looks like: in "--seed --quiet" the word
        // "--quiet" becomes the seed's value and is then refused as a number.
        auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= argc) {
                std::cerr << "lumare-sim: " << arg << " needs a value\n";
                return std::nullopt;
            }
            return std::string_view(argv[++i]);
        };
        // The value as a whole number from low to high, into `out`; false (and said why) when it is
        // missing or no such number.
        auto number_value = [&](auto& out, auto low, auto high) {
            const auto v = value();
            // A missing value has already been reported by value(), so only a present but unusable
            // one gets a message here.
            if (v && !number(*v, out, low, high)) {
                std::cerr << "lumare-sim: " << arg << ": \"" << *v << "\" is not a valid value\n";
                return false;
            }
            return v.has_value();
        };
        // The value as a text, into `out`; false when it is missing.
        auto text_value = [&](auto& out) {
            const auto v = value();
            if (v) {
                out = std::string(*v);
            }
            return v.has_value();
        };
        bool ok = true;
        if (arg == "--duels") {
            ok = number_value(o.duels, 1, 1'000'000'000);
        } else if (arg == "--seed") {
            ok = number_value(o.seed, 0, UINT32_MAX);
        } else if (arg == "--close-percent") {
            ok = number_value(o.close_percent, 0, 100);
        } else if (arg == "--pass-percent") {
            ok = number_value(o.pass_percent, 0, 100);
        } else if (arg == "--save-percent") {
            ok = number_value(o.save_percent, 0, 100);
        } else if (arg == "--fresh-percent") {
            ok = number_value(o.fresh_percent, 0, 100);
        } else if (arg == "--data") {
            ok = text_value(o.data_dir);
        } else if (arg == "--work") {
            ok = text_value(o.work_dir);
        } else if (arg == "--fault") {
            ok = text_value(o.fault);
        } else if (arg == "--list-faults") {
            o.list_faults = true;
        } else if (arg == "--quiet") {
            o.quiet = true;
        } else if (arg == "--help" || arg == "-h") {
            std::cout << usage;
            // Leaves at once, so arguments after --help are not looked at.
            std::exit(0);
        } else {
            std::cerr << "lumare-sim: unknown argument \"" << arg << "\"\n" << usage;
            return std::nullopt;
        }
        // The reason is already on standard error, so main() only has to turn the empty result
        // into exit status 2.
        if (!ok) {
            return std::nullopt;
        }
    }
    return o;
}

// The progress bar on a terminal: one line, redrawn at most every 100 ms.
class progress {
  public:
    progress(int64_t total, bool shown) : total_(total), shown_(shown), start_(clock_type::now()) {}
    void update(int64_t done) {
        // The count is tested before the clock is read, so most duels cost next to nothing here.
        // The last duel passes both this test and the time limit below, so the bar can reach 100%.
        if (!shown_ || (done % 16 != 0 && done != total_)) {
            return;
        }
        const auto now = clock_type::now();
        if (now - last_ < std::chrono::milliseconds(100) && done != total_) {
            return;
        }
        last_ = now;
        const double secs = std::chrono::duration<double>(now - start_).count();
        constexpr int width = 40;
        // Multiplying before dividing keeps the fraction: 250 of 1000 duels gives 40 * 250 / 1000
        // = 10 marks. The product is 64-bit because done is, and total_ must not be zero, which
        // parse() ensures by asking for at least one duel.
        const int filled = static_cast<int>(width * done / total_);
        std::string bar(static_cast<size_t>(filled), '#');
        bar.resize(width, '.');
        // The carriage return goes back to the start of the line, so each drawing overwrites the
        // last. Standard error keeps the bar out of a redirected report.
        std::fprintf(stderr, "\r[%s] %3d%% %lld/%lld duels  %.0f duels/s", bar.c_str(),
                     static_cast<int>(100 * done / total_), static_cast<long long>(done),
                     static_cast<long long>(total_), secs > 0 ? done / secs : 0.0);
        std::fflush(stderr);
    }
    // Wipes the bar's line. Call it before printing a result, or the text would start behind the
    // bar on a terminal.
    void clear() {
        if (shown_) {
            std::fprintf(stderr, "\r\033[K");
            std::fflush(stderr);
        }
    }

  private:
    int64_t total_;
    bool shown_;
    clock_type::time_point start_;
    clock_type::time_point last_{};
};

void print_counts(std::string_view title, const std::vector<std::pair<std::string, int64_t>>& rows) {
    std::cout << title << ":";
    if (rows.empty()) {
        std::cout << " none";
    }
    int column = 0;
    for (const auto& [name, n] : rows) {
        // Starts a new line before entries 0, 4, 8 and so on, which gives four to a row.
        if (column++ % 4 == 0) {
            std::cout << "\n ";
        }
        std::cout << "  " << name << " " << n;
    }
    std::cout << "\n";
}

// Expects the statistics of a finished run with at least one duel; secs covers the playing alone,
// without the time spent building the simulation.
void print_summary(const lockstep_duels& sim, const options& o, double secs) {
    const lockstep_stats& s = sim.stats;
    std::cout << "lumare-sim: " << s.duels << " duels (seeds " << o.seed << ".." << o.seed + s.duels - 1
              << "), " << s.battle_phases << " battle phases in " << secs << " s: " << s.duels / secs
              << " duels/s\n";
    std::cout << "outcomes: A (proposer) won " << s.a_wins << ", B (accepter) won " << s.b_wins
              << "; wiped out " << s.wipe_outs << ", judged at the turn limit " << s.judgements << ", drawn "
              << s.draws << ", closed windows " << s.closed << " (penalty cards " << s.penalties
              << "); fresh starts A " << s.fresh_starts[0] << ", B " << s.fresh_starts[1] << "; fusions "
              << s.fusions << ", hundredth losses " << s.hundredth_losses << "\n";
    std::cout << "turns at the end:";
    // The slots are used by turn number, from 1 to 9, with the judgement counted in the ninth, so
    // slot 0 is not shown.
    for (int t = 1; t <= 9; ++t) {
        std::cout << " " << t << ":" << s.final_turn[static_cast<size_t>(t)];
    }
    std::cout << "  (9 = the judgement)\n";

    std::vector<std::pair<std::string, int64_t>> rows;
    // The buttons are read from 1 up to and including technique_count. Each button's pair of
    // numbers becomes a technique code, and number_of() turns that into the index of its counter.
    for (int b = 1; b <= technique_count; ++b) {
        const technique_button& t = technique_buttons[b];
        rows.emplace_back(
            std::string(t.caption),
            s.techniques[static_cast<size_t>(number_of(technique_code(t.waza_no, t.waza_sub)))]);
    }
    // Passing has a code of its own and is not reached through the button loop, so its row is
    // added separately.
    rows.emplace_back("パス", s.techniques[static_cast<size_t>(number_of(pass_code))]);
    print_counts("techniques", rows);

    rows.clear();
    for (const auto& [name, n] : s.abilities) {
        rows.emplace_back(name, n);
    }
    // The most announced first; equal counts by name, so that every C++ library's sort prints them alike.
    std::sort(rows.begin(), rows.end(), [](const auto& x, const auto& y) {
        return x.second != y.second ? x.second > y.second : x.first < y.first;
    });
    print_counts("abilities", rows);

    rows.clear();
    for (int i = 0; i < icon_count; ++i) {
        const int64_t n = s.rule_events.icon_effects[static_cast<size_t>(i)];
        // Icons whose effect never came up are left out; with no rows at all, print_counts()
        // writes "none".
        if (n > 0) {
            rows.emplace_back(std::to_string(i) + " " + sim.defs().icon_table[static_cast<size_t>(i)].name,
                              n);
        }
    }
    print_counts("icon effects", rows);
}

// A battle_phase of 0 stands for the duel start and a negative one for its end. The replay line
// gives the run's first seed, not the failing one: with --seed 1 and a divergence in duel 40 it
// reads --seed 1 --duels 40, and all four percentages go with it because they shape the duels
// before it too.
void print_failure(const lockstep_failure& f, int64_t index, const options& o) {
    std::cout << "lumare-sim: DIVERGENCE in duel " << index << " (seed " << f.seed << "), ";
    if (f.battle_phase == 0) {
        std::cout << "at the duel start";
    } else if (f.battle_phase < 0) {
        std::cout << "at the end of the duel";
    } else {
        std::cout << "after battle phase " << f.battle_phase;
    }
    std::cout << ":\n  " << f.what << "\n";
    std::cout << "records at the start of the duel:\n";
    for (const std::string& line : f.setup) {
        std::cout << "  " << line << "\n";
    }
    std::cout << "texts exchanged in this duel:\n";
    for (const std::string& line : f.chat) {
        std::cout << "  " << line << "\n";
    }
    // The two programs live on from duel to duel, so the run replays from its first duel.
    std::cout << "replay: lumare-sim --seed " << o.seed << " --duels " << index << " --close-percent "
              << o.close_percent << " --pass-percent " << o.pass_percent << " --save-percent "
              << o.save_percent << " --fresh-percent " << o.fresh_percent;
    if (!o.fault.empty()) {
        std::cout << " --fault " << o.fault;
    }
    std::cout << "\n";
}

}  // namespace

// Exit status 0 means the run held, 1 a divergence, an exception during a duel or a finding that
// failed, 2 that the tool could not start, and 3 that a chosen fault was not caught. The
// arguments, the fault and the data folder are dealt with before any duel is played.
int main(int argc, char** argv) {
    // Both programs of the simulation would misread the texts alike, hiding what a real pair
    // would disagree on.
    if (const auto problem = sjis_converter_problem()) {
        std::cerr << "lumare-sim: " << *problem << "\n";
        return 2;
    }
    std::optional<options> parsed = parse(argc, argv);
    if (!parsed) {
        return 2;
    }
    options& o = *parsed;

#ifdef LUMARE_FAULTS
    // Answered before the data folder is checked, so the list can be had without one.
    if (o.list_faults) {
        for (const fault_name& f : fault_names) {
            std::cout << f.name << "\t" << f.what << "\t" << (f.alike ? "alike" : "apart") << "\n";
        }
        return 0;
    }
    if (!o.fault.empty()) {
        const auto it = std::find_if(fault_names.begin(), fault_names.end(),
                                     [&](const fault_name& f) { return f.name == o.fault; });
        if (it == fault_names.end()) {
            std::cerr << "lumare-sim: no fault named \"" << o.fault << "\" (see --list-faults)\n";
            return 2;
        }
        // Set before the simulation is built further down, so the wrong rule is in force from the
        // first duel.
        active_fault = it->value;
        fault_alike = it->alike;
    }
#else
    // Without the fault code a requested fault could not act, and the run would look like a pass,
    // so the request is refused.
    if (o.list_faults || !o.fault.empty()) {
        std::cerr << "lumare-sim: this build has no faults; configure with -DLUMARE_FAULTS=ON\n";
        return 2;
    }
#endif

    if (!std::filesystem::is_directory(o.data_dir / "dat")) {
        std::cerr << "lumare-sim: no dat folder in " << o.data_dir << " (use --data)\n";
        return 2;
    }
    lockstep_config config;
    config.runtime_dir = o.data_dir;
    config.work_dir = o.work_dir.empty() ? fast_work_dir() : o.work_dir;
    config.close_percent = o.close_percent;
    config.pass_percent = o.pass_percent;
    config.save_percent = o.save_percent;
    config.fresh_percent = o.fresh_percent;
    // Nobody looks at the screens of the simulated duels.
    config.shows_duels = false;

    // An optional lets the construction sit inside the try block while the object lives on for the
    // rest of main().
    std::optional<lockstep_duels> sim;
    try {
        sim.emplace(config);
    } catch (const std::exception& e) {
        std::cerr << "lumare-sim: " << e.what() << "\n";
        return 2;
    }

#ifdef LUMARE_FAULTS
    // When the fault first made a program do what the rules would not: the duel it must be caught
    // in. A fault that changes both programs alike can only show in a duel begun by a fresh start,
    // so for it the first such duel that it changed counts as well.
    struct first_effect {
        // Duels count from 1, so 0 means that no effect has been noted yet.
        int64_t duel = 0;
        int phase = 0;
    };
    first_effect any, afresh;
    int64_t current = 0;
    int64_t effects_before = 0;
    int64_t fresh_before = 0;
    auto effects = [] { return fault_effects[0] + fault_effects[1]; };
    auto fresh_starts = [&] { return sim->stats.fresh_starts[0] + sim->stats.fresh_starts[1]; };
    // Each record is written once and then kept. `any` needs only a first effect, while `afresh`
    // needs a fresh start and a new effect within the current duel: if the effects go from 12 to
    // 15 and the fresh starts from 3 to 4, this duel qualifies.
    auto note = [&](int phase) {
        if (any.duel == 0 && effects() > 0) {
            any = {current, phase};
        }
        if (afresh.duel == 0 && fresh_starts() > fresh_before && effects() > effects_before) {
            afresh = {current, phase};
        }
    };
    // Lets the simulation report its checks while a duel is running, so an effect is tied to a
    // phase and not just to the duel.
    sim->on_check = note;
    auto when = [](const first_effect& e) {
        return e.phase < 0    ? std::string("at its end")
               : e.phase == 0 ? std::string("by its start")
                              : "in battle phase " + std::to_string(e.phase);
    };
    auto report_effect = [&] {
        if (active_fault == fault::none) {
            return;
        }
        if (any.duel == 0) {
            std::cout << "fault " << o.fault << ": it never changed a duel\n";
            return;
        }
        std::cout << "fault " << o.fault << ": first changed duel " << any.duel << " (" << when(any) << ")\n";
        // A fault that acts alike gets the second line, as its first effect alone does not tell
        // which duel should have exposed it.
        if (fault_alike) {
            std::cout << "fault " << o.fault << ": acts alike in both programs; ";
            if (afresh.duel == 0) {
                std::cout << "it never changed a duel begun afresh\n";
            } else {
                std::cout << "first changed a duel begun afresh: duel " << afresh.duel << " (" << when(afresh)
                          << ")\n";
            }
        }
    };
#endif

    // The bar is left out when standard error is not a terminal, where the redrawing codes would
    // only clutter a log.
    progress bar(o.duels, !o.quiet && ::isatty(STDERR_FILENO));
    const auto start = clock_type::now();
    for (int64_t i = 1; i <= o.duels; ++i) {
        std::optional<lockstep_failure> failure;
#ifdef LUMARE_FAULTS
        // note() compares against these, so they must be taken before play() lets the counters
        // move.
        current = i;
        effects_before = effects();
        fresh_before = fresh_starts();
#endif
        try {
            // Duel 1 plays the given seed itself and each later one the next number. The sum is
            // unsigned, so it wraps to 0 after the largest seed.
            failure = sim->play(o.seed + static_cast<uint32_t>(i - 1));
        } catch (const std::exception& e) {
            bar.clear();
            std::cout << "lumare-sim: duel " << i << " (seed " << o.seed + static_cast<uint32_t>(i - 1)
                      << ") stopped: " << e.what() << "\n";
            // An exception ends the run like a divergence, but there is no failure record to
            // print, only the duel, its seed and the message.
            return 1;
        }
#ifdef LUMARE_FAULTS
        // Picks up effects that came after the last check inside play(). They are put down to the
        // failing phase, or to the end of the duel when it went through; an effect already noted
        // stays as it was.
        note(failure ? failure->battle_phase : -1);
#endif
        if (failure) {
            bar.clear();
            print_failure(*failure, i, o);
#ifdef LUMARE_FAULTS
            report_effect();
#endif
            return 1;
        }
        bar.update(i);
    }
    // Measured before anything is printed, so the rate counts only the duels.
    const double secs = std::chrono::duration<double>(clock_type::now() - start).count();
    bar.clear();
    print_summary(*sim, o, secs);
    // What only the whole run shows; a finding that does not hold fails the run.
    bool all_hold = true;
    for (const run_finding& f : run_findings(sim->stats, sim->defs())) {
        std::cout << f.line << "\n";
        // The loop goes on after a finding that fails, so the report shows them all.
        all_hold = all_hold && f.holds;
    }
#ifdef LUMARE_FAULTS
    report_effect();
#endif
    // Comes before the check for an unnoticed fault, so a fault that only the findings of the
    // whole run bring to light ends with 1 and counts as caught.
    if (!all_hold) {
        std::cout << "lumare-sim: the run as a whole does not hold (above)\n";
        return 1;
    }
#ifdef LUMARE_FAULTS
    // Reached only when no duel diverged and the findings held, which for a run with a fault
    // switched on means that nothing detected it. The separate status lets a script tell this from
    // a divergence.
    if (active_fault != fault::none) {
        std::cout << "lumare-sim: the fault " << o.fault << " went unnoticed\n";
        return 3;
    }
#endif
    return 0;
}
