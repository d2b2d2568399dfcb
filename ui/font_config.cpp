/*
 * Scans the configuration's text for folder names and puts its path in the environment only when
 * each named folder still exists and is not empty.
 */
#include "ui/font_config.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace lumare {

std::optional<std::filesystem::path> own_font_config(const std::filesystem::path& dat_dir) {
    const std::filesystem::path file = dat_dir / font_config_file;
    std::ifstream in(file);
    if (!in) {
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    const std::string conf = text.str();
    // Every <dir> must hold fonts still; a configuration without one would find no font at all.
    int dirs = 0;
    for (std::size_t at = conf.find("<dir>"); at != std::string::npos; at = conf.find("<dir>", at)) {
        // Steps over the 5 characters of the tag: found at 10, its folder name starts at 15, and
        // the next search moves on from there.
        at += 5;
        const std::size_t end = conf.find("</dir>", at);
        if (end == std::string::npos) {
            return std::nullopt;
        }
        std::error_code ec;
        const std::filesystem::path dir = conf.substr(at, end - at);
        // With `ec`, a missing folder gives false instead of throwing.
        if (!std::filesystem::is_directory(dir, ec) || std::filesystem::is_empty(dir, ec)) {
            return std::nullopt;
        }
        ++dirs;
    }
    if (dirs == 0) {
        return std::nullopt;
    }
    return file;
}

bool use_own_font_config(const std::filesystem::path& dat_dir) {
    if (const char* set = std::getenv("FONTCONFIG_FILE"); set != nullptr && *set != '\0') {
        return false;
    }
    const auto file = own_font_config(dat_dir);
    if (!file) {
        return false;
    }
    // The 1 lets this replace a variable that is set but empty, which the check above treats as
    // unset.
    return ::setenv("FONTCONFIG_FILE", file->c_str(), 1) == 0;
}

}  // namespace lumare
