#pragma once
// The player's few settings, read from lumare/lumare.ini in the user's configuration folder
// (QSettings, INI format, plain keys only). Every value has a default, so the game runs without the file; a
// value that is missing or unusable falls back to its default.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace lumare {

struct settings {
    // The web chat in which the players meet (opened by the duel screen's chat button).
    std::string chat_url = "https://web.libera.chat/#lumare";
    // 0..100; 0 mutes.
    int sound_volume = 100;
    int music_volume = 100;
    // The duel screen's オート switch: each wait at "▽" ends by itself after a pause that grows
    // with the message just typed; `auto_pause_ms` is that pause for an empty message.
    bool auto_advance = false;
    int auto_pause_ms = 1000;
    // Silences effects and music without forgetting their volumes.
    bool mute = false;
    // The dialogs of a duel that decide nothing (the ID questions when the IDs agree, ゲームセット,
    // the farewell) close by themselves after a short pause, and the reward card goes once the
    // player looks away from it.
    bool pass_dialogs = false;
    // While the duel waits for the opponent's text, a chat line holding exactly that text, copied
    // anywhere on the desktop, is taken as if pasted.
    bool watch_clipboard = false;
    // Where each window was last: the top left corner of its inside (below the title bar) on the
    // desktop; unknown at first.
    std::optional<std::pair<int, int>> menu_position;
    std::optional<std::pair<int, int>> duel_position;
};

// Reads the user's file; when there is none yet, writes one with the defaults, so that the player
// finds every setting there to change (a failure to write is harmless).
// With `portable_file` (portable mode), that file instead of the user's configuration folder.
// A file that is no settings file (see settings_file_problem) gives the defaults, and `problem`
// (when given) is set to the message to show. Temporary files that killed writes left beside the
// file are removed.
settings load_settings(const std::optional<std::string>& portable_file = std::nullopt,
                       std::string* problem = nullptr);
// Why `file` cannot be used as the settings file: it, or the lock QSettings takes beside it, is
// there but no regular file of a sane size (a FIFO, a folder, a loop of links). The message names
// it. While there is one, every function here leaves the file alone (reads give the defaults,
// writes give false), so the program never blocks on it.
std::optional<std::string> settings_file_problem(const std::string& file);
// Reads the given INI file (for tests and tools); writes nothing.
settings read_settings(const std::string& ini_path);
// A volume as the file writes it: a whole number (spaces around it and a sign allowed) clamped to
// 0..100, however many digits it has; anything else gives `fallback`.
int parse_volume(std::string_view text, int fallback);
// The auto pause as the file writes it: whole milliseconds, clamped to
// lowest_auto_pause_ms..highest_auto_pause_ms; anything else gives `fallback`.
inline constexpr int lowest_auto_pause_ms = 200;
inline constexpr int highest_auto_pause_ms = 10000;
int parse_auto_pause(std::string_view text, int fallback);
// Remembers the オート switch in the settings file (the same file load_settings reads); a failure
// to write is harmless.
void remember_auto_advance(bool on, const std::optional<std::string>& portable_file = std::nullopt);
// Writes every setting into the file load_settings() reads (`portable_file` as there), keeping
// what else it holds. QSettings writes through a temporary file that replaces the old one, so the
// file is never left half-written. False when it could not be written.
bool save_settings(const settings& s, const std::optional<std::string>& portable_file = std::nullopt);
// The same into the given INI file (for tests and tools).
bool write_settings(const settings& s, const std::string& ini_path);
// Where load_settings() looks without a portable file.
std::string settings_path();

}  // namespace lumare
