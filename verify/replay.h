#pragma once
// Following a chat log with the program's own rules: two headless programs, one for the player who
// proposed and one for the player who accepted, are given the logged warrior numbers and then every
// logged BATTLE NUMBER, each through its own screen exactly as a player types it. Their decks are
// unknown, so each program's own three fighters are placed from its warrior number after its draw,
// and the acting side's chance digit is set to the logged one after the program has drawn its own.
// Everything else (the IDs, each turn's side, the fighters after every action, the outcome) is what
// the programs themselves then show.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "verify/chat_log.h"

namespace lumare {

// The player's folder that every program of a check starts on: a new player's my.dat alone, in a
// folder made with mkdtemp (on tmpfs where there is one) and removed with this object. The programs
// read the shipped tables where they lie and only ever read this folder: they keep their records in
// memory (host::keeps_records), so that no replay writes, let alone synchronises, a file.
class replay_home {
  public:
    replay_home();
    ~replay_home();
    replay_home(const replay_home&) = delete;
    replay_home& operator=(const replay_home&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    // Why the folder could not be made; nullopt: it was.
    const std::optional<std::string>& problem() const { return problem_; }

  private:
    std::filesystem::path dir_;
    std::optional<std::string> problem_;
};

struct verify_options {
    std::filesystem::path runtime_dir;  // the folder that holds the program's dat/
    // The folder the programs start on; unset: each check makes its own.
    std::shared_ptr<const replay_home> home;
    // When the end of the log disagrees with the rules, look for the one action whose change would
    // make the whole log agree (replays the duel once for every other digit of every action).
    bool locate = true;
};

struct fighter_view {
    std::string name;
    int32_t card_no = 0, hp = 0, mp = 0, element = 0, bad_st = 0, good_st = 0;
    bool operator==(const fighter_view&) const = default;
};

// One action of the duel: the logged BATTLE NUMBER and both players' fighters after it.
struct action_report {
    int index = 0;  // 1-based
    int line = 0;
    std::string digits;  // the five digits as logged
    std::string actor;   // "proposer" or "accepter"
    int32_t turn = 0;    // the turn by the rules
    int32_t logged_turn = -1;
    std::string technique;             // caption, "パス", or "" for a code that names none
    int32_t attacker = 0, target = 0;  // slots on the acting side's screen
    std::array<fighter_view, 3> proposer{}, accepter{};  // each player's own slots 1..3, after the action
    bool mirrored = true;                                // both programs hold the same field
};

// One ID of the log, against the one the rules give.
struct id_report {
    std::string kind;  // "verification" or "set"
    int line = 0;
    std::string speaker;
    std::string logged;               // as written
    std::string side;                 // whose ID it is: "proposer", "accepter", or "" when it is neither's
    std::optional<int32_t> expected;  // the speaker's side's ID by the rules, when the side is known
    bool ok = false;
};

// Where the log and the rules part, and why.
struct part_point {
    int action = 0;  // 1-based; 0 for the setup (warrior numbers, verification IDs)
    int line = 0;
    std::string why;
};

struct log_problem {
    int line = 0;  // 0 when no line is to blame
    std::string message;
};

// A speaker of the log who is neither player of a duel: the texts are listed, never followed.
struct bystander_report {
    std::string speaker;
    int first_line = 0;
    int texts = 0;  // the program's texts (numbers, phrases) this speaker wrote during the duel
};

// A BATTLE NUMBER that is a copy of the action just played, not an action of its own: the same line
// again from its sender ("repeat"), or the other player sending the digits back ("echo").
struct copy_report {
    std::string kind;  // "repeat" or "echo"
    int line = 0;
    std::string speaker;
    std::string digits;
    int action = 0;  // the action it copies
    int of_line = 0;
};

// A line that can be read both as a copy of the action just played (an echo or a repeat) and as an
// action of its own: the reading taken is the one under which the whole duel agrees with the rules,
// the copy first when both or neither do.
struct reading_report {
    int line = 0;
    std::string speaker;
    std::string digits;
    int same_as_action = 0;  // the action whose digits it repeats
    std::string read_as;     // "action", "echo" or "repeat"
    // Read against the first reading: with the first the duel did not agree, with this one it does.
    bool turned = false;
};

// One duel of the log, checked on its own.
struct duel_report {
    int index = 1;                      // 1-based, in log order
    int first_line = 0, last_line = 0;  // the lines of the log the duel spans

    // Who proposed and who accepted, and how that was found.
    std::string proposer_speaker, accepter_speaker;
    std::string roles_from;
    std::array<int32_t, 5> proposer_number{}, accepter_number{};
    int proposer_number_line = 0, accepter_number_line = 0;
    int32_t proposer_verification_id = 0, accepter_verification_id = 0;

    std::vector<action_report> actions;

    bool ended = false;          // the duel reached its end by the rules
    int ended_after_action = 0;  // 0 when it did not end
    std::string winner;          // "proposer", "accepter", or "" when it did not end
    std::string how;             // "wipe-out", "both wiped out: draw judgement", "turn limit judgement"
    int32_t proposer_set_id = 0, accepter_set_id = 0;

    std::vector<id_report> ids;
    bool ids_ok = true;  // every ID in the log is the one the rules give

    std::vector<part_point> conflicts;  // every place where the log is not what the rules give
    // The first action where log and rules part: the earliest action whose change would make the
    // whole log agree, when one exists; otherwise the first conflict.
    std::optional<part_point> first_part;
    // Every single BATTLE NUMBER whose change makes the whole log agree, earliest first. More than
    // one means the log alone cannot tell which action was altered.
    struct candidate_change {
        int action = 0;
        int line = 0;
        std::string logged;
        std::vector<std::string> replacements;
    };
    std::vector<candidate_change> changes;
    std::string change;  // the changes in one line: "line 9: 24130 -> 24100 (or 24110)"

    std::vector<bystander_report> bystanders;
    std::vector<copy_report> copies;       // repeated and echoed BATTLE NUMBERs, not played
    std::vector<reading_report> readings;  // the lines that could be read either way
    // The positions (among the duel's tokens) read against the first reading; the replay window
    // follows the duel with the same.
    std::vector<size_t> other_readings;

    std::vector<log_problem> errors;  // why the log cannot be followed (to its end)
    std::vector<std::string> notes;
    // Entries beyond the report's bounds (ids, conflicts, copies, bystanders, notes) that are
    // counted, not listed; a note says how many.
    int left_off = 0;

    // The duel was followed to its end and agrees with the rules everywhere.
    bool agrees() const { return errors.empty() && conflicts.empty() && ids_ok && ended; }
};

// The whole log. Its own fields are the first duel's, so that a reader of a one-duel log finds
// everything at the top; `duels` holds every duel, the first included.
struct verify_report : duel_report {
    std::string encoding;
    int lines = 0;
    // Every duel is checked; the report lists the first ones in full and, beyond them, only those
    // that do not agree. The others are counted.
    std::vector<duel_report> duels;
    int duel_count = 0;               // every duel of the log
    int duels_agreeing_unlisted = 0;  // duels beyond the listed ones that agree with the rules
    int duels_unlisted = 0;           // all duels beyond the listed ones (agreeing or not)

    // Every duel of the log was checked, followed to its end, and agrees with the rules.
    bool agrees() const {
        if (duels.empty()) {
            return false;
        }
        for (const duel_report& d : duels) {
            if (!d.agrees()) {
                return false;
            }
        }
        return duels_unlisted == duels_agreeing_unlisted;
    }
};

verify_report verify_log(const parsed_log& log, const verify_options& options);

// Where each duel of a log stands: its tokens [begin, end) and its first and last line. Talk after
// the last duel belongs to it.
struct duel_span {
    size_t begin = 0, end = 0;
    int first_line = 0, last_line = 0;
};
std::vector<duel_span> find_duels(const parsed_log& log);

// One duel of the log (0-based, as find_duels gives them) checked as verify_log checks it.
duel_report verify_duel(const parsed_log& log, const verify_options& options, int index);

struct program;
class watch_host;

// One duel of a log (0-based, as find_duels gives them) followed step by step, as verify_log
// follows it (the same replay, with the readings `checked` took, when given; its report is what
// verify_duel gives for that duel before it looks for the action to blame). One side may be watched:
// its program then runs on `shown` (verify/watch.h), the other stays headless. Both programs start on
// the options' home (one of their own when unset) and write nothing.
class duel_follower {
  public:
    duel_follower(const parsed_log& log, const verify_options& options, int watched_role = -1,
                  watch_host* shown = nullptr, int duel_index = 0, const duel_report* checked = nullptr);
    ~duel_follower();
    duel_follower(const duel_follower&) = delete;
    duel_follower& operator=(const duel_follower&) = delete;

    // Both programs to the first turn; false when the log cannot be followed (see report().errors).
    bool start();
    // Plays the log up to and including its next action; at the end of the log, the close of the
    // duel (both take the set IDs). False when no action was left.
    bool next_action();
    bool finished() const;
    int actions_played() const;
    const duel_report& report() const;
    // The program of a side (0 proposer, 1 accepter), once started; null before.
    program* program_of(int role);

  private:
    struct impl;
    std::unique_ptr<impl> impl_;
};

std::string report_text(const verify_report& report);
std::string report_json(const verify_report& report);

}  // namespace lumare
