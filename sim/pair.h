#pragma once
// Two complete programs in one process playing duels against each other through their screen
// models, the way two players do through their chat: each reads what the other's screen shows (the
// warrior number in num_l2, the ID in kensyou_l, the BATTLE NUMBER in battle_num_l) and types it into
// its own fields, then presses its own buttons through the handlers. Program A proposes, B accepts.
// Each has its own program folder with copies of the shipped tables and a new player's save, its own
// seeded random generator, and a headless host that answers every wait with a click, or closes the
// duel window at a planned wait.
//
// The steps below are a duel's road from the menu to the reward's OK; the pair tests, the simulator
// (sim/lockstep.h) and the verifier's replay drive their programs through them, and check them with
// sim/pair_checks.h.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "menu/program.h"
#include "sim/headless_host.h"
#include "sim/pair_checks.h"
#include "sim/random_player.h"

namespace lumare {

class pair_side;

// The headless host, told whether records go to the disk (the simulator keeps them in memory in the
// duels that do not check them there), whose waits its side answers (unless `on_wait` is set).
struct pair_host : headless_host {
    bool keep = true;
    bool keeps_records() const override { return keep; }
    pair_side* side = nullptr;

  protected:
    void answer_wait() override;
};

// tmpfs where there is one, else the temp folder: every duel saves, and a disk that really
// synchronises would measure the disk rather than the rules.
std::filesystem::path fast_work_dir();

// One program of a duel, in a program folder of its own made with mkdtemp under a work folder (the
// temp folder when none is given) and removed with the side.
class pair_side {
  public:
    // Makes the folder with the shipped tables of `runtime_dir`/dat and a new player's my.dat; the
    // program is not started yet (open()). Throws when the folder cannot be made or filled.
    pair_side(std::string label, const std::filesystem::path& runtime_dir,
              const std::filesystem::path& work_dir = {});
    ~pair_side();
    pair_side(const pair_side&) = delete;
    pair_side& operator=(const pair_side&) = delete;

    const std::string label;  // "A" or "B"
    std::filesystem::path dir;
    pair_host host;
    std::unique_ptr<program> prog;
    uint32_t seed = 1;        // what the menu's seed source gives the program at each duel start
    random_player player{1};  // chooses this side's actions where the driver has one player a side
    record_before before;     // what the side held when the duel began
    int id_mismatches = 0;    // verification IDs refused by this side
    int waits = 0;            // waits answered since the close was planned
    int close_at_wait = 0;    // the wait at which the player closes the duel window; 0: never
    std::array<int32_t, 4> cards_at_close{};  // the fighters' cards in slots 1..3 at the close
    // The collection when the window closed, and the card the close took as its penalty (-1: none).
    std::array<int32_t, card_count> owned_at_close{};
    int32_t penalty_card = -1;
    // Sees the duel screen at each wait before it is answered with a click.
    std::function<void(pair_side&)> on_click;

    // A program start on the folder, replacing the program there was (as a player who launches the
    // game again); throws when it cannot load its data.
    void open();
    // The player closes the duel window.
    void close();
    // Plans a close at the `at_wait`th wait from now (0: none).
    void plan_close(int at_wait);

    Tform2& duel() { return prog->form2; }
    TForm1& menu() { return prog->form1; }
    const Tform2& duel() const { return prog->form2; }
    // The duel has started: its first turn began.
    bool started() const;
    // The window closed while the reward card was shown.
    bool closed_with_reward() const;

  private:
    friend struct pair_host;
    void answer_wait();
};

struct pair_config {
    uint32_t seed = 1;                  // everything random in the pair follows from this
    std::filesystem::path runtime_dir;  // the build folder holding the shipped dat/
    std::filesystem::path work_dir;     // where the program folders are made; empty: the temp folder
    // Unset: a random full deck of named cards 0..199 (now and then one that fuses), and random
    // icons (-1 among them).
    std::optional<std::array<int32_t, 10>> deck_a, deck_b;
    std::optional<std::array<int32_t, 2>> icons_a, icons_b;
    // The accepter first mistypes one of the proposer's card numbers; the IDs must catch it.
    bool mistype_warrior_number = false;
    // Paste the IDs with their displayed prefix instead of the bare number.
    bool paste_with_prefix = false;
};

class duel_pair {
  public:
    using side = pair_side;

    explicit duel_pair(const pair_config& config);
    duel_pair(const duel_pair&) = delete;
    duel_pair& operator=(const duel_pair&) = delete;

    const pair_config config;
    side a, b;
    side& other(const side& s) { return &s == &a ? b : a; }
    const side& other(const side& s) const { return &s == &a ? b : a; }

    // Every text one player copies from the other's screen, with the side that showed it.
    std::function<void(const side& from, const std::string& text)> on_say;

    // --- the road to the first turn ---------------------------------------------------------
    // Program start of both, then each builds its deck and equips its icons through the deck and
    // icon screens from the default collection plus the copies they need, and saves.
    void start_programs();
    // The records the two sides begin the duel with (and the icons each must see on the other);
    // `to_disk` saves them first, so that a close is judged by what reached the disk.
    void take_records(bool to_disk);
    // A proposes and B accepts in the menu, then both press Start: the duel setups run. Returns a
    // menu's refusal.
    std::optional<std::string> invite_and_start();
    // `s` types the other's warrior number into its five fields and presses "入力完了"; returns why
    // it could not.
    std::optional<std::string> enter_warrior_number(side& s);
    // `s` types the ID the other shows (verification or set ID, by `prefix`), with the prefix or
    // only its number, and presses OK; returns what it typed.
    std::string enter_id(side& s, std::string_view prefix, bool with_prefix);
    // Both sides' warrior numbers (throws when one shows none).
    void enter_warrior_numbers();
    // Each types the other's verification ID and presses OK, until both have matched: a side that
    // is sent back re-enters the other's warrior number correctly. Returns false when the two never
    // agree within a few rounds.
    bool exchange_verification_ids();
    // All of the above but take_records.
    bool play_to_first_turn();

    // --- the battles ------------------------------------------------------------------------
    // The side choosing its action, or none.
    side* acting_side();
    // The acting side chooses its action through its screen; returns the BATTLE NUMBER it shows
    // (its screen's text, until the screen changes).
    static const std::string& choose_action(side& actor, random_player& player);
    // The actor presses BATTLE PHASE, the other types the five digits of `shown` and presses it too;
    // stops early when a duel window closes. Returns why the two could not resolve it.
    std::optional<std::string> resolve_action(side& actor, const std::string& shown);

    // --- the game set -----------------------------------------------------------------------
    // The set ID was taken: the reward card is shown.
    static bool set_id_taken(const side& s);
    // One side counts the duel as won, the other as lost.
    std::optional<std::string> opposite_outcomes() const;
    // `s` confirms the reward card and is back at the menu with the farewell.
    static std::optional<std::string> confirm_reward(side& s);
    // After the duel: the record balanced against the one taken before it (record_balance) and,
    // when `saved`, read back from my.dat as held.
    static std::optional<std::string> settled(const side& s, bool saved);
    // After a close: the record on disk as a close may leave it.
    static std::optional<std::string> closed_cleanly(const side& s);
    bool any_closed() const { return a.duel().closed || b.duel().closed; }

    // The two fields mirrored (mirror_difference, with the icons as taken by take_records or
    // invite_and_start).
    std::optional<std::string> mirror_difference() const;

    // --- reading one screen and typing into the other ---------------------------------------
    static std::optional<std::array<int32_t, 5>> read_warrior_number(const std::string& text);
    static void type_number(Tform2& form, int field, int32_t value);
    // What a player types for a shown ID: the whole text, or only its number.
    static std::string typed_id(const std::string& shown, std::string_view prefix, bool with_prefix);

  private:
    void say(const side& from, const std::string& text) {
        if (on_say) {
            on_say(from, text);
        }
    }
    std::array<int32_t, 10> random_deck(rng& r, const game_data& data);
    std::array<int32_t, 2> random_icons(rng& r, const game_data& data);
    void build_deck(side& s, const std::array<int32_t, 10>& deck, const std::array<int32_t, 2>& icons);
    std::array<int32_t, 2> icons_a_{}, icons_b_{};  // equipped when the duel began
    bool mistake_pending_ = false;
};

}  // namespace lumare
