#pragma once
// Everything the program loads at start-up and keeps for the whole run: the tables and the save.
// One game_data per running program (a test may hold two).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "data/save.h"
#include "data/tables.h"

namespace lumare {

struct game_data {
    std::filesystem::path data_dir;  // the shipped files, read only: dat/ and cg/ are in it
    std::filesystem::path home_dir;  // the player's files: my.dat, my.dat.bak, 記録.txt
    // The shipped tables: after a load that passed, the rows every program of the process shares
    // that loaded the same bytes.
    held_tables defs;
    tmy save_data;
    // Set when my.dat could not be read at start, or was read but is damaged (it fails its checksum
    // or ends early): the load's message. While it is set, save_player writes neither my.dat nor its
    // backup, so that what was made of the file never replaces it or the last good save, and no
    // duel starts.
    std::optional<std::string> unreadable_save;
    // unreadable_save is set for a file that was read but is damaged.
    bool damaged_save = false;
    // Set while a duel's result is to be saved and no save has got it into my.dat yet: after a
    // failed save it exists only in this program's memory (the other player's program has saved its
    // side). Every later save tries again; closing the program asks first.
    bool unsaved_result = false;

    std::filesystem::path dat_path(std::string_view file) const { return data_dir / "dat" / file; }
    std::filesystem::path cg_path(std::string_view file) const { return data_dir / "cg" / file; }
    // The card pictures' folder as text ending in "/": cg_folder() + file is cg_path(file).string().
    // Worked out once for each data_dir, so that a picture path is only two strings put together.
    // The check is inline: a duel asks for it at every picture, and data_dir seldom changes.
    const std::string& cg_folder() const {
        if (cg_folder_text.empty() || cg_folder_of != data_dir.native()) {
            work_out_cg_folder();
        }
        return cg_folder_text;
    }
    // my.dat and 記録.txt in the player's folder. Worked out once for each home_dir: every save and
    // every start needs them, and building a path costs more than most of what is written.
    const std::filesystem::path& save_path() const;
    const std::filesystem::path& record_path() const;
    // The previous save, kept beside the file that my.dat leads to (my.dat itself, or the end of its
    // symbolic links) under that name + ".bak".
    std::filesystem::path backup_path() const;

    // Set by a save that did not keep the previous save as my.dat.bak the usual way (a folder stands
    // there, or a link that leads nowhere was replaced): what to tell the player, once. The save
    // itself went on. `backup_told` is the last such message, told or not.
    std::optional<std::string> backup_notice;
    std::string backup_told;

    // The bytes of the my.dat this program wrote last (or loaded, when nothing was written since) and
    // the file they went to (came from), kept only when they read back as a record that passes its
    // checksum: the next save then knows the old file intact by comparing its bytes instead of reading
    // them as a save.
    std::string written_save;
    std::filesystem::path written_save_file;

    // What cg_folder() last worked out, and for which data_dir.
    mutable std::string cg_folder_of;
    mutable std::string cg_folder_text;
    void work_out_cg_folder() const;
    // What save_path() and record_path() last worked out, and for which home_dir.
    mutable std::string home_paths_of;
    mutable std::filesystem::path save_path_text;
    mutable std::filesystem::path record_path_text;
    void work_out_home_paths() const;
};

// Removes the temporary files that saves killed in the middle left beside my.dat, my.dat.bak and
// 記録.txt. The program start does it before loading, save_player after each save; load_tables
// itself only reads, so that a tool can load a running program's folder.
void remove_stale_save_files(const game_data& data);

// Reads my.dat, name.dat, card.dat, icon.dat in this order, then writes the built-in rows. Stops at
// the first failing file: what was read stays, the rest stays empty, and the error message (naming
// the file and line) is returned for the caller to show. nullopt when everything loaded: the rows
// are then the ones decoded once in the process from the same bytes of the three files, shared
// (rows of the program's own are read into in place). When my.dat fails, unreadable_save is set,
// and the message tells of my.dat.bak when there is one. A my.dat that is read but damaged does not
// stop the load: unreadable_save and damaged_save are set, and damaged_save_notice is what to tell
// the player.
std::optional<std::string> load_tables(game_data& data);

// For a my.dat that loaded damaged: what is wrong, that it is kept as it is, and where the backup
// is. nullopt otherwise.
std::optional<std::string> damaged_save_notice(const game_data& data);

// Keeps the my.dat being replaced as my.dat.bak, rewrites my.dat (with a fresh checksum), then
// refreshes the rank line into `rank_l` and rewrites 記録.txt. Every write is atomic. On failure
// returns the message to show: the file that failed is left as it was, save_data keeps its values,
// and after a failed my.dat the export is not written; while unsaved_result is set, the message
// also says that the duel's result is not saved. Once my.dat is written, unsaved_result is cleared.
// While unreadable_save is set nothing is written and the message says why and where the backup is.
// What stands at my.dat.bak's name never makes the save fail: see backup_notice.
std::optional<std::string> save_player(game_data& data, std::string& rank_l);

// Asked before the program closes while unsaved_result is set.
inline constexpr std::string_view unsaved_result_warning =
    "デュエルの結果がまだセーブできていません（相手のプログラムは自分の側をセーブしています）。"
    "いま閉じると、この結果は失われます。";

// Check before a duel, in its order: a my.dat that was unreadable or damaged at start, the full deck,
// then the save's checksum, then the card table. Returns the refusal message, or nullopt when the
// duel may start. A save refused for what it is is told of my.dat.bak when there is one.
std::optional<std::string> check_before_duel(const game_data& data);

}  // namespace lumare
