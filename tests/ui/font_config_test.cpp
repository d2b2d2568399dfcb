// The program's own fontconfig configuration: used when the fonts it names are there, the system's
// otherwise, and never over the player's own FONTCONFIG_FILE.
#include "ui/font_config.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace lumare {
namespace {

namespace fs = std::filesystem;

// Builds a throwaway folder with one dummy font and, where a test writes it, a configuration
// naming a font folder, then runs both lookups on it. own_font_config yields the path or nothing;
// use_own_font_config tells whether it put that path into FONTCONFIG_FILE. That variable belongs
// to the whole process, so it is cleared before and after each test.
struct font_config : ::testing::Test {
    // The process ID keeps parallel runs apart; tests within one process reuse the path, so SetUp
    // empties it first.
    fs::path dir = fs::temp_directory_path() / ("lumare_font_config_" + std::to_string(::getpid()));
    fs::path fonts = dir / "fonts";
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(fonts);
        std::ofstream(fonts / "face.ttf") << "font";
        ::unsetenv("FONTCONFIG_FILE");
    }
    void TearDown() override {
        ::unsetenv("FONTCONFIG_FILE");
        fs::remove_all(dir);
    }
    void write_conf(const std::string& font_dir) {
        std::ofstream(dir / font_config_file)
            << "<fontconfig>\n  <dir>" << font_dir
            << "</dir>\n  <cachedir>/var/cache/fontconfig</cachedir>\n</fontconfig>\n";
    }
};

TEST_F(font_config, used_when_its_fonts_are_there) {
    write_conf(fonts.string());
    EXPECT_EQ(own_font_config(dir), dir / font_config_file);
    EXPECT_TRUE(use_own_font_config(dir));
    // Stops the test on null, since building a std::string from a null pointer is undefined.
    ASSERT_NE(std::getenv("FONTCONFIG_FILE"), nullptr);
    EXPECT_EQ(std::string(std::getenv("FONTCONFIG_FILE")), (dir / font_config_file).string());
}

TEST_F(font_config, the_systems_when_the_fonts_or_the_file_are_missing) {
    const struct {
        const char* what;
        std::string font_dir;
        bool remove_font;
    } cases[] = {
        {"folder gone", (dir / "gone").string(), false},
        {"folder empty", fonts.string(), true},
        {"no folder named", "", false},
    };
    // The cases share one folder and run in order: face.ttf, once removed by the second, stays
    // gone for the third.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.remove_font)
            fs::remove(fonts / "face.ttf");
        // An empty font_dir means no dir element at all, not an empty one.
        if (c.font_dir.empty())
            std::ofstream(dir / font_config_file) << "<fontconfig></fontconfig>\n";
        else
            write_conf(c.font_dir);
        EXPECT_FALSE(own_font_config(dir).has_value());
        EXPECT_FALSE(use_own_font_config(dir));
        EXPECT_EQ(std::getenv("FONTCONFIG_FILE"), nullptr);
    }
    fs::remove(dir / font_config_file);
    EXPECT_FALSE(use_own_font_config(dir));
}

TEST_F(font_config, the_players_own_setting_stays) {
    // With the file and its font both present, only the variable already set can cause the
    // refusal.
    write_conf(fonts.string());
    ::setenv("FONTCONFIG_FILE", "/home/player/fonts.conf", 1);
    EXPECT_FALSE(use_own_font_config(dir));
    EXPECT_EQ(std::string(std::getenv("FONTCONFIG_FILE")), "/home/player/fonts.conf");
}

}  // namespace
}  // namespace lumare
