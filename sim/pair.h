#pragma once
// Two complete programs in one process playing one duel against each other through their screen
// models, the way two players do through their chat: each reads what the other's screen shows (the
// warrior number in num_l2, the ID in kensyou_l, the BATTLE NUMBER in battle_num_l) and types it into
// its own fields, then presses its own buttons through the handlers. Program A proposes, B accepts.
// Each has its own program folder with copies of the shipped dat files, its own save and its own
// seeded random generator; both run on headless hosts that answer every wait with a click.
//
// The steps below are the road from the menu to the first turn; later steps (battles, whole duels)
// drive the same two `side`s.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "menu/program.h"
#include "sim/headless_host.h"

namespace lumare {

struct pair_config {
    uint32_t seed = 1;                  // everything random in the pair follows from this
    std::filesystem::path runtime_dir;  // the build folder holding the shipped dat/
    std::string tag = "pair";           // names the temporary program folders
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
    struct side {
        std::string label;  // "A" or "B"
        std::filesystem::path dir;
        headless_host host;
        std::unique_ptr<program> prog;
        uint32_t seed = 0;
        int id_mismatches = 0;  // verification IDs refused by this side

        Tform2& duel() { return prog->form2; }
        TForm1& menu() { return prog->form1; }
        const Tform2& duel() const { return prog->form2; }
    };

    explicit duel_pair(const pair_config& config);
    ~duel_pair();
    duel_pair(const duel_pair&) = delete;
    duel_pair& operator=(const duel_pair&) = delete;

    side a, b;
    side& other(side& s) { return &s == &a ? b : a; }

    // --- steps ------------------------------------------------------------------------------
    // Program start of both, then each builds its deck and equips its icons through the deck and
    // icon screens from the default collection plus the copies they need, and saves.
    void start_programs();
    // A proposes and B accepts in the menu, then both press Start: the duel setups run.
    void invite_and_start();
    // Each types the other's warrior number into its five fields and presses "入力完了".
    void enter_warrior_numbers();
    // Each types the other's verification ID and presses OK, until both have matched: a side that
    // is sent back re-enters the other's warrior number correctly. Returns false when the two never
    // agree within a few rounds.
    bool exchange_verification_ids();
    // All of the above.
    bool play_to_first_turn();

    // --- reading one screen and typing into the other ---------------------------------------
    static std::optional<std::array<int32_t, 5>> read_warrior_number(const std::string& text);
    static void type_number(Tform2& form, int field, int32_t value);
    // Whether a side's duel has started (its first turn began).
    static bool started(const side& s);
    // The two fields equal with own and opponent exchanged; otherwise a description of the first
    // difference in `why`.
    bool mirrored(std::string* why = nullptr) const;

    const pair_config config;

  private:
    std::array<int32_t, 10> random_deck(rng& r, const game_data& data);
    std::array<int32_t, 2> random_icons(rng& r, const game_data& data);
    void build_deck(side& s, const std::array<int32_t, 10>& deck, const std::array<int32_t, 2>& icons);
    bool mistake_pending_ = false;
};

}  // namespace lumare
