// The settings file: defaults without it, its values when usable, defaults for what is not.

#include "ui/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace lumare {
namespace {

struct settings_case {
    const char* ini;  // nullptr: no file
    std::string chat_url;
    int sound, music;
};

const std::string standard = "https://web.libera.chat/#lumare";

const settings_case cases[] = {
    {nullptr, standard, 100, 100},
    {"", standard, 100, 100},
    {"[chat]\nurl=https://example.org/room#duel\n[sound]\nvolume=40\n[music]\nvolume=0\n",
     "https://example.org/room#duel", 40, 0},
    {"[chat]\nurl=\"http://chat.example.net/lumare\"\n", "http://chat.example.net/lumare", 100, 100},
    {"[sound]\nvolume=250\n[music]\nvolume=-5\n", standard, 100, 0},
    {"[sound]\nvolume=loud\n[music]\nvolume=\n", standard, 100, 100},
    {"[chat]\nurl=file:///etc/passwd\n", standard, 100, 100},
    {"[chat]\nurl=javascript:alert(1)\n", standard, 100, 100},
    {"[chat]\nurl=https://\n", standard, 100, 100},
    {"[chat]\nurl=\"https://a.example/x y\"\n", standard, 100, 100},
    {"this is not an ini file at all\n\x01\x02", standard, 100, 100},
};

TEST(settings, values_with_defaults) {
    const auto ini = std::filesystem::temp_directory_path() / "lumare_settings_test.ini";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini ? c.ini : "(no file)");
        std::filesystem::remove(ini);
        if (c.ini)
            std::ofstream(ini, std::ios::binary) << c.ini;
        const settings s = load_settings(ini.string());
        EXPECT_EQ(s.chat_url, c.chat_url);
        EXPECT_EQ(s.sound_volume, c.sound);
        EXPECT_EQ(s.music_volume, c.music);
    }
    std::filesystem::remove(ini);
}

TEST(settings, the_user_file_lives_in_the_configuration_folder) {
    const std::string path = settings_path();
    EXPECT_NE(path.find("lumare"), std::string::npos);
    EXPECT_EQ(path.substr(path.size() - 4), ".ini");
}

}  // namespace
}  // namespace lumare
