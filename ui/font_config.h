#pragma once
// The fonts the windows use, told to fontconfig in this process before the application starts: a
// configuration made here that holds only the folder of IPA P Gothic (found when the program was
// built), so that fontconfig does not read and sort every installed font for fallbacks. Nothing is
// written and the environment stays as the program found it: a program the game starts (the
// browser, for the chat) gets the desktop's own fonts. When the folder is gone (the fonts were
// removed or moved), or the player chose a configuration of their own (FONTCONFIG_FILE), the
// desktop's configuration is used as before.

#include <filesystem>
#include <string>

namespace lumare {

// The folder of IPA P Gothic found at build time; empty when none was found.
extern const char* const program_font_dir;

// The configuration that names only `font_dir` (and the usual font caches), for fontconfig.
std::string font_config_text(const std::filesystem::path& font_dir);

// Makes the configuration of `font_dir` this process's own, unless the player has set
// FONTCONFIG_FILE or the folder holds no fonts; true when it did. Call before the application.
bool use_program_fonts(const std::filesystem::path& font_dir);

}  // namespace lumare
