// The program's own fonts: fontconfig in the game's process names only IPA P Gothic's folder, while
// the environment stays as the game found it, so that a program it starts (the browser) sees the
// desktop's fonts; the desktop's configuration when the folder is gone or the player chose one.
#include "ui/font_config.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace lumare {
namespace {

namespace fs = std::filesystem;

// How many fonts a program started now from this process finds.
int fonts_a_started_program_sees() {
    FILE* out = ::popen("fc-list | wc -l", "r");
    if (out == nullptr) {
        return -1;
    }
    int count = -1;
    if (std::fscanf(out, "%d", &count) != 1) {
        count = -1;
    }
    ::pclose(out);
    return count;
}

// The families fontconfig in this process knows.
int fonts_this_process_sees() {
    FcPattern* any = FcPatternCreate();
    FcObjectSet* family = FcObjectSetBuild(FC_FAMILY, FC_FILE, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, any, family);
    const int count = fonts != nullptr ? fonts->nfont : -1;
    if (fonts != nullptr) {
        FcFontSetDestroy(fonts);
    }
    FcObjectSetDestroy(family);
    FcPatternDestroy(any);
    return count;
}

struct font_config : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("lumare_font_config_" + std::to_string(::getpid()));
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
        ::unsetenv("FONTCONFIG_FILE");
    }
    void TearDown() override {
        ::unsetenv("FONTCONFIG_FILE");
        fs::remove_all(dir);
    }
};

// The order matters only within this test: once the program's fonts are this process's own, they
// stay so.
TEST_F(font_config, OnlyTheProgramsFontsInItsProcessAndTheDesktopsForWhatItStarts) {
    ASSERT_NE(std::string(program_font_dir), "") << "IPA P Gothic was not found when this was built";
    const int desktop = fonts_a_started_program_sees();
    ASSERT_GT(desktop, 0);

    // Missing or empty folders, and the player's own choice, leave the desktop's fonts in place.
    fs::create_directories(dir / "empty");
    for (const fs::path& missing : {dir / "gone", dir / "empty", fs::path()}) {
        SCOPED_TRACE(missing.string());
        FcConfig* before = FcConfigGetCurrent();
        EXPECT_FALSE(use_program_fonts(missing));
        EXPECT_EQ(FcConfigGetCurrent(), before);
    }
    ::setenv("FONTCONFIG_FILE", "/home/player/fonts.conf", 1);
    EXPECT_FALSE(use_program_fonts(program_font_dir));
    EXPECT_EQ(std::string(std::getenv("FONTCONFIG_FILE")), "/home/player/fonts.conf");
    ::unsetenv("FONTCONFIG_FILE");

    ASSERT_TRUE(use_program_fonts(program_font_dir));
    EXPECT_LT(fonts_this_process_sees(), desktop) << "only the folder of IPA P Gothic";
    EXPECT_GT(fonts_this_process_sees(), 0);
    EXPECT_EQ(std::getenv("FONTCONFIG_FILE"), nullptr);
    EXPECT_EQ(std::getenv("FONTCONFIG_PATH"), nullptr);
    EXPECT_EQ(fonts_a_started_program_sees(), desktop)
        << "a program the game starts sees the desktop's fonts";
}

// A folder's name is XML text in the configuration, whatever it holds.
TEST_F(font_config, AFoldersNameIsWrittenAsText) {
    const std::string text = font_config_text("/fonts/a&b <c>");
    EXPECT_NE(text.find("<dir>/fonts/a&amp;b &lt;c&gt;</dir>"), std::string::npos) << text;
}

}  // namespace
}  // namespace lumare
