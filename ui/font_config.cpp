#include "ui/font_config.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <system_error>

namespace lumare {

#ifdef LUMARE_FONT_DIR
const char* const program_font_dir = LUMARE_FONT_DIR;
#else
const char* const program_font_dir = "";
#endif

namespace {

// A folder name as XML text.
std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

std::string font_config_text(const std::filesystem::path& font_dir) {
    // The caches the desktop's configuration names, so that the fonts are not scanned at every start.
    return "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>" + escaped(font_dir.string()) +
           "</dir>\n  <cachedir>/var/cache/fontconfig</cachedir>\n"
           "  <cachedir prefix=\"xdg\">fontconfig</cachedir>\n</fontconfig>\n";
}

bool use_program_fonts(const std::filesystem::path& font_dir) {
    if (const char* set = std::getenv("FONTCONFIG_FILE"); set != nullptr && *set != '\0') {
        return false;
    }
    std::error_code ec;
    // A configuration without a font would find no font at all.
    if (font_dir.empty() || !std::filesystem::is_directory(font_dir, ec) ||
        std::filesystem::is_empty(font_dir, ec) || ec) {
        return false;
    }
    FcConfig* config = FcConfigCreate();
    if (config == nullptr) {
        return false;
    }
    const std::string text = font_config_text(font_dir);
    const bool made = FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(text.c_str()),
                                                     FcTrue) == FcTrue &&
                      FcConfigBuildFonts(config) == FcTrue;
    FcFontSet* fonts = made ? FcConfigGetFonts(config, FcSetSystem) : nullptr;
    if (fonts == nullptr || fonts->nfont == 0 || FcConfigSetCurrent(config) != FcTrue) {
        FcConfigDestroy(config);
        return false;
    }
    FcConfigDestroy(config);  // fontconfig holds its own reference to the current configuration
    return true;
}

}  // namespace lumare
