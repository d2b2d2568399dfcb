#pragma once
// Everything the program loads at start-up and keeps for the whole run: the tables and the save.
// One game_data per running program (a test may hold two).

#include <filesystem>
#include <optional>
#include <string>

#include "data/save.h"
#include "data/tables.h"

namespace lumare {

struct game_data {
    std::filesystem::path base_dir;  // the program's own folder: dat/ and cg/ are beside it
    tables defs;
    tmy save_data;

    std::filesystem::path dat_path(std::string_view file) const { return base_dir / "dat" / file; }
    std::filesystem::path cg_path(std::string_view file) const { return base_dir / "cg" / file; }
    std::filesystem::path record_path() const;  // 記録.txt in the program's folder
};

// Reads my.dat, name.dat, card.dat, icon.dat in this order, then writes the built-in rows. Stops at
// the first failing file: what was read stays, the rest stays empty, and the error message (naming
// the file and line) is returned for the caller to show. nullopt when everything loaded.
std::optional<std::string> load_tables(game_data& data);

// Rewrites my.dat (with a fresh checksum), then refreshes the rank line into `rank_l` and rewrites
// 記録.txt. Both writes are atomic. On failure returns the message to show: the file that failed is
// left as it was, save_data keeps its values, and after a failed my.dat the export is not written.
std::optional<std::string> save_player(game_data& data, std::string& rank_l);

// Check before a duel, in its order: the full deck, then the save's checksum, then the card table.
// Returns the refusal message, or nullopt when the duel may start.
std::optional<std::string> check_before_duel(const game_data& data);

}  // namespace lumare
