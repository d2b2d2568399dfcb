#pragma once
// The player's few settings, read from lumare/lumare.ini in the user's configuration folder
// (QSettings, INI format). Every value has a default, so the game runs without the file; a value
// that is missing or unusable falls back to its default.

#include <optional>
#include <string>
#include <string_view>

namespace lumare {

struct settings {
    // The web chat in which the players meet (opened by the duel screen's chat button).
    std::string chat_url = "https://web.libera.chat/#lumare";
    // 0..100; 0 mutes.
    int sound_volume = 100;
    int music_volume = 100;
};

// Reads the user's file; when there is none yet, writes one with the defaults, so that the player
// finds every setting there to change (a failure to write is harmless).
// With `portable_file` (portable mode), that file instead of the user's configuration folder.
settings load_settings(const std::optional<std::string>& portable_file = std::nullopt);
// Reads the given INI file (for tests and tools); writes nothing.
settings read_settings(const std::string& ini_path);
// A volume as the file writes it: a whole number (spaces around it and a sign allowed) clamped to
// 0..100, however many digits it has; anything else gives `fallback`.
int parse_volume(std::string_view text, int fallback);
// Where load_settings() looks without a portable file.
std::string settings_path();

}  // namespace lumare
