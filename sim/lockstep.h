#pragma once
// Many whole duels in a row between the same two headless programs, A proposing and B accepting,
// driven through their screen models exactly as two players copy the warrior numbers, IDs, BATTLE
// NUMBERs and set IDs through their chat. The two programs live on from duel to duel (as a player's
// program does), so a field that one duel leaves behind reaches the next.
//
// What must hold, checked as the duel goes:
//   - after the duel start and after every battle phase: both fields equal with own and opponent
//     exchanged, the same turn, the same tune, each side's icons as the other entered them, and
//     exactly one side choosing while the other waits for its BATTLE NUMBER;
//   - every BATTLE NUMBER and ID that one side shows is accepted by the other;
//   - at the end: opposite outcomes, and each record balanced: every card that left the deck is back
//     in it, in the winner's collection or lost as the stake; besides that only the reward card
//     appears, icons only break on a loss and are only found on a win or a draw.
// Over the whole run (run_findings): every card that a close's penalty or a reward may take and
// that was due often enough was taken, and every program start held its tables as the files have
// them, whether or not any player can reach a card.
// A duel may instead end with a closed duel window at a random wait; then both programs close and
// their records must show only what a close may do (cards back in the deck, at most the penalty).
// In a share of the duels one of the two programs starts afresh before the duel, as a player who
// just launched the game, while the other keeps its history: a field that both programs carry over
// alike shows only against a program without one.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "menu/program.h"
#include "rules/duel_stats.h"
#include "sim/pair.h"
#include "sim/takes.h"

namespace lumare {

struct lockstep_config {
    std::filesystem::path runtime_dir;  // the build folder holding the shipped dat/
    std::filesystem::path work_dir;     // where the two program folders are made (empty: the temp folder)
    int close_percent = 2;              // duels in which one player closes the duel window
    int pass_percent = 6;               // the random players' passes
    // Duels whose records are saved (and read back from my.dat) besides those with a close, which
    // are always judged by what reached the disk. 100: every duel saves, as the program does.
    int save_percent = 3;
    // Duels before which one program, A or B as the duel's seed decides, is replaced by a new start
    // that reads its record from the disk.
    int fresh_percent = 4;
    // Whether the duel screens play the rules' events (typed messages, flashes, sounds, pictures):
    // only a run that looks at the screens needs them; the duels are the same either way.
    bool shows_duels = true;
};

// Everything counted over the duels played.
struct lockstep_stats {
    int64_t duels = 0;
    int64_t battle_phases = 0;
    int64_t a_wins = 0, b_wins = 0;
    int64_t wipe_outs = 0;   // a side wiped out by the battle or the ticks
    int64_t judgements = 0;  // decided at the turn limit
    int64_t draws = 0;       // both sides wiped out at once, decided by the draw judgement
    int64_t closed = 0;      // ended by a closed duel window
    int64_t penalties = 0;   // closes that cost a card
    int64_t fusions = 0;
    int64_t hundredth_losses = 0;
    std::array<int64_t, 2> fresh_starts{};  // duels begun by a newly started A, B
    std::array<int64_t, 10> final_turn{};   // turn counter when the duel ended (9: the judgement)
    std::array<int64_t, 100> techniques{};  // resolved technique codes (72 the pass)
    std::map<std::string, int64_t, std::less<>> abilities;  // card abilities announced during battle phases
    duel_stats rule_events;                                 // icon effects, counted in program A
    // Over the run: the cards the closes' penalties took, the reward cards given, and the tables of
    // every program start against the files it read them from.
    take_tally penalty_takes, reward_takes;
    int64_t table_reads = 0;
    int64_t tables_short = 0;
    std::string first_tables_short;  // the first start whose tables were not the files whole
};

// What only the run as a whole shows (the penalties' and rewards' reach, the tables), one line
// each, and whether it holds.
struct run_finding {
    std::string line;
    bool holds = true;
};
std::vector<run_finding> run_findings(const lockstep_stats& s, const tables& defs);

// Where and why the two programs stopped agreeing, with the texts exchanged in that duel.
struct lockstep_failure {
    uint32_t seed = 0;
    int battle_phase = 0;  // 0: before the first battle phase; -1: at the end of the duel
    std::string what;
    std::vector<std::string> chat;   // "A→B ..." and "B→A ...", in the order they were typed
    std::vector<std::string> setup;  // the records both players started the duel with
};

class lockstep_duels {
  public:
    explicit lockstep_duels(lockstep_config config);
    ~lockstep_duels();
    lockstep_duels(const lockstep_duels&) = delete;
    lockstep_duels& operator=(const lockstep_duels&) = delete;

    // Plays one whole duel: the records, decks, icons and the plan (closes, pasted prefixes, a fresh
    // start) follow from the seed; the programs' draws and the players' choices run on from the
    // duels before, seeded by the first duel after each program start. Returns the failure when a
    // check does not hold; the two programs are then left as they stood.
    std::optional<lockstep_failure> play(uint32_t seed);

    lockstep_stats stats;

    // Called by play() after the duel start and after every battle phase (battle phase count as
    // argument), e.g. to see when a deliberately injected fault first changed anything.
    std::function<void(int)> on_check;

    // The texts exchanged in the duel play() last played, in the order they were typed ("A→B ..."
    // and "B→A ..."), as a failure reports them; e.g. for a transcript of every duel.
    std::vector<std::string> chat() const;

    // Program A's tables, for naming cards and icons in reports.
    const tables& defs() const { return *a_.prog->data.defs; }
    // The proposer's and the accepter's program as they stand (a program closed in a duel is
    // replaced by a new start).
    program& proposer() { return *a_.prog; }
    program& accepter() { return *b_.prog; }

  private:
    using side = pair_side;

    void open(side& s);
    void prepare(side& s, uint32_t seed, uint32_t salt);
    void seed_generators(side& s, uint32_t seed, uint32_t salt);
    std::optional<std::string> start_afresh(side& s, uint32_t seed, uint32_t salt);
    void fold_abilities();
    std::optional<lockstep_failure> play_steps(uint32_t seed);
    void count_reward(const side& s);
    void say(const side& from, const std::string& text);

    // The steps of play(), in the order a duel runs.
    struct duel_run;
    duel_run plan_duel(uint32_t seed);
    std::optional<lockstep_failure> maybe_start_afresh(duel_run& run);
    std::optional<lockstep_failure> start_from_menu(duel_run& run);
    std::optional<lockstep_failure> exchange_warrior_numbers(duel_run& run);
    std::optional<lockstep_failure> exchange_verification_ids(duel_run& run);
    std::optional<lockstep_failure> fight_battle_phases(duel_run& run);
    std::optional<lockstep_failure> play_battle_phase(duel_run& run);
    std::optional<lockstep_failure> exchange_set_ids(duel_run& run);
    std::optional<lockstep_failure> confirm_rewards(duel_run& run);
    void count_result(const duel_run& run);
    std::optional<lockstep_failure> finish_closed(duel_run& run);
    std::optional<lockstep_failure> failure(const duel_run& run, std::string what) const;

    lockstep_config config_;
    duel_pair pair_;
    side& a_;
    side& b_;
    std::array<bool, 2> seeded_{};  // A's, B's generators seeded since its program started
    int phase_count_ = 0;
    // The duel's chat, one line after another in one text that keeps its room from duel to duel,
    // and where each line ends in it.
    std::string chat_log_;
    std::vector<size_t> chat_ends_;
    // A's, B's card and icon numbers that have a name, as the tables of its program folder give them
    // (the shipped tables, which no program start changes).
    struct named_numbers {
        std::array<bool, card_count> cards{};
        std::array<bool, icon_count> icons{};
    };
    std::array<named_numbers, 2> named_;
    tables_check tables_;
};

}  // namespace lumare
