#pragma once
// What a long run can tell that no single duel can: that a rule drawing one card at random among
// several really reaches each of them (the penalty of a close takes one of the owned kinds, each
// alike; a reward card is one of the named cards of its rarity, each alike), and that the tables a
// program holds are the shipped files whole, cards no player would ever reach included.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "data/tables.h"

namespace lumare {

// Over a run: how often each card was due to be taken by a fair draw, and how often it was.
class take_tally {
  public:
    // A card due this often and never taken is reported: a fair draw misses it with a chance below
    // e^-24, one in 26 billion.
    static constexpr double judged_after = 24.0;

    // One draw that took `taken` among `among`, each of which it should take alike.
    void drawn(std::span<const int32_t> among, int32_t taken);

    int64_t draws() const { return draws_; }
    // Draws that took a card outside what they drew among.
    int64_t strays() const { return strays_; }
    // Cards due often enough to be judged.
    int judged() const;
    // The judged cards never taken, in number order.
    std::vector<int32_t> never_taken() const;

  private:
    std::array<double, card_count> due_{};
    std::array<int64_t, card_count> taken_{};
    int64_t draws_ = 0;
    int64_t strays_ = 0;
};

// The cards a close's penalty draws among: every kind of 0..254 owned.
std::vector<int32_t> penalty_candidates(const std::array<int32_t, card_count>& owned);
// The cards a reward of card `given` drew among: the named cards of 0..254 of its rarity.
std::vector<int32_t> reward_candidates(const tables& defs, int32_t given);

// The tables written out again as card.dat, icon.dat and name.dat are, byte for byte, those files in
// `dat_dir`; else what first differs (the file and the row).
std::optional<std::string> tables_read_back_whole(const tables& defs, const std::filesystem::path& dat_dir);

// tables_read_back_whole over the many program starts of a run, each on a copy of the same files: a
// start whose files are those of the last start that passed, and whose rows are those rows (the very
// rows the process shares, or equal ones), passes without writing its rows out again.
class tables_check {
  public:
    std::optional<std::string> check(const held_tables& defs, const std::filesystem::path& dat_dir);

    // reward_candidates of the rows that passed last, worked out once per rarity: every program of a
    // run holds those rows (or the run has already failed on them), and a run gives thousands of
    // rewards. Before any start has passed, those of `defs`.
    std::span<const int32_t> reward_candidates(const tables& defs, int32_t given);

  private:
    bool passed_ = false;
    std::array<std::string, 3> files_;  // card.dat, icon.dat, name.dat of the start that passed
    held_tables rows_;
    std::array<std::optional<std::vector<int32_t>>, class_count> candidates_;  // by rarity, of rows_
    std::vector<int32_t> unchecked_;                                           // before any start has passed
};

}  // namespace lumare
