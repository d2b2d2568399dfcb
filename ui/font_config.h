#pragma once
// The fonts the windows use, told to fontconfig before the application starts: the data folder's
// dat/fonts.conf (made by the build) names only their folders, so fontconfig does not read and
// sort every installed font for fallbacks. Without that file, or when a folder it names is gone
// (the fonts were removed or moved), the system's configuration is used as before.

#include <filesystem>
#include <optional>

namespace lumare {

inline constexpr const char* font_config_file = "fonts.conf";

// The configuration to use from `dat_dir`, or nullopt for the system's.
std::optional<std::filesystem::path> own_font_config(const std::filesystem::path& dat_dir);

// Sets FONTCONFIG_FILE to own_font_config(dat_dir), unless the player has set it; true when set.
bool use_own_font_config(const std::filesystem::path& dat_dir);

}  // namespace lumare
