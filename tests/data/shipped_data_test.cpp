// The definition data that ships beside the program (dat/card.dat, icon.dat, name.dat and the new
// player's my.dat), loaded the way the program loads it at start-up.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/game_data.h"
#include "data/save.h"
#include "data/tables.h"
#include "tests/data/temp_folder.h"

namespace lumare {
namespace {

namespace fs = std::filesystem;

// Constants in one file are initialised in the order they stand, so shipped_dat has to stay above
// shipped_save, which is built from it.
const fs::path shipped_dat = fs::path(LUMARE_RUNTIME_DIR) / "dat";
// The new player's save as shipped: the template that a first start copies into the player's folder.
const fs::path shipped_save = shipped_dat / "default.dat";

// Cards 0..70 whose technique buttons include "でこぴん" (m1): those not listed in the button table
// show m1 alone, plus the listed pairs and triples that hold m1.
const std::set<int> flick_cards = {0,  1,  2,  3,  4,  6,  8,  16, 17, 19, 28, 30, 37, 38,
                                   39, 40, 45, 46, 49, 52, 56, 57, 63, 65, 66, 67, 68, 70};

// Counts CR LF pairs, so a last line without its line end is not counted: "a\r\nb" gives 1,
// "a\r\nb\r\n" gives 2.
int count_lines(const std::string& bytes) {
    int lines = 0;
    // Written as i + 1 < size() because size() - 1 would wrap round to a huge number for an empty
    // text.
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        if (bytes[i] == '\r' && bytes[i + 1] == '\n')
            ++lines;
    }
    return lines;
}

// Each test gets a new fixture, and so a folder and a load of its own. SetUp only stores the
// result of the load: a load that fails is reported by LoadsWithoutError, while the other tests
// still run on whatever data holds.
struct shipped : ::testing::Test {
    test_files::temp_folder folder;
    game_data data;
    std::optional<std::string> error;

    void SetUp() override {
        // A fatal failure here ends SetUp and keeps the test body from running. With an empty path
        // the copies below would go to a "dat" folder under the working directory.
        ASSERT_FALSE(folder.path().empty());
        // copy_file does not create folders, so "dat" has to exist before the first copy.
        fs::create_directories(folder.path() / "dat");
        for (const char* file : {"card.dat", "icon.dat", "name.dat"})
            fs::copy_file(shipped_dat / file, folder.path() / "dat" / file);
        // The save changes both name and place: dat/default.dat becomes my.dat beside the "dat"
        // folder, not inside it.
        fs::copy_file(shipped_save, folder.path() / "my.dat");
        data.data_dir = folder.path();
        data.home_dir = folder.path();
        error = load_tables(data);
    }

    const std::array<tcard, card_count>& cards() const { return data.defs->card_table; }
};

TEST_F(shipped, LoadsWithoutError) {
    EXPECT_EQ(error, std::nullopt) << error.value_or("");
}

TEST_F(shipped, FilesHaveTheirLineCountsAndCrLf) {
    struct file_lines {
        const char* file;
        int lines;
    };
    // Four lines a card and three an icon, for 255 of each: 1020 and 765 lines.
    for (const file_lines& f : {file_lines{"card.dat", 4 * 255}, file_lines{"icon.dat", 3 * 255},
                                file_lines{"name.dat", name_count}}) {
        const std::string bytes = test_files::read_bytes(shipped_dat / f.file);
        EXPECT_EQ(count_lines(bytes), f.lines) << f.file;
        // Every CR LF pair holds one LF, so equal counts of both mean that no LF stands without
        // its CR. Text after the last line end would change neither count, which is why the ending
        // is checked as well.
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), f.lines) << f.file << ": a bare LF";
        EXPECT_TRUE(bytes.ends_with("\r\n")) << f.file;
    }
}

TEST_F(shipped, OwnCardsAreNamedAndTheRestIsEmpty) {
    // Rows 71..123 are left out of both loops: they are the block that write_builtin_rows fills,
    // and their rarities go beyond 9.
    for (int i = 0; i <= 70; ++i) {
        EXPECT_FALSE(cards()[i].name.empty()) << "card " << i;
        EXPECT_GE(cards()[i].hp, 0) << "card " << i;
        EXPECT_GE(cards()[i].mp, 0) << "card " << i;
        EXPECT_GE(cards()[i].rarity, 0) << "card " << i;
        EXPECT_LE(cards()[i].rarity, 9) << "card " << i;
    }
    for (int i = 124; i < card_count; ++i) {
        const tcard& card = cards()[i];
        EXPECT_TRUE(card.name.empty() && card.hp == 0 && card.mp == 0 && card.rarity == 0) << "card " << i;
    }
}

// A name of our own that repeats another card's name would take over that card's abilities.
TEST_F(shipped, CardNamesAreDistinct) {
    std::set<std::string> seen;
    // The built-in rows up to 123 take part too. insert() gives false for a name already seen, so
    // the later card of a pair is the one reported.
    for (int i = 0; i <= 123; ++i) EXPECT_TRUE(seen.insert(cards()[i].name).second) << "card " << i;
}

TEST_F(shipped, AbilityNamesSitOnCardsThatCanUseThem) {
    std::set<int> any_card;
    for (int i = 0; i <= 70; ++i) any_card.insert(i);
    struct ability {
        const char* name;
        std::set<int> cards;
    };
    const std::vector<ability> abilities = {
        {"毒使い", flick_cards},   {"ロボット", flick_cards},  {"ｶｶｯﾃｺﾝｶｲ", flick_cards},
        {"ゴート兵", flick_cards}, {"ガムっ子", flick_cards},  {"Ｍ法継承者", {26, 53}},
        {"ｻｲﾚﾝﾄ･ｱｻｼﾝ", any_card},  {"ﾌﾞﾗｯﾃﾞｨｰ･ｽﾀｰ", any_card}, {"悪魔", any_card},
    };
    for (const ability& a : abilities) {
        std::vector<int> holders;
        // The search covers the whole table although the allowed sets end at 70, so an ability
        // name on a later card fails too. The check for no holders is needed because the loop over
        // an empty list would pass.
        for (int i = 0; i < card_count; ++i) {
            if (cards()[i].name == a.name)
                holders.push_back(i);
        }
        EXPECT_FALSE(holders.empty()) << a.name << " is on no card";
        for (int i : holders) EXPECT_TRUE(a.cards.contains(i)) << a.name << " on card " << i;
    }
}

TEST_F(shipped, StartingCollectionHoldsTheHelpPageWarriors) {
    for (const char* name : {"訓練生", "挌闘家"}) {
        bool found = false;
        for (int i = 0; i <= 4; ++i) found = found || cards()[i].name == name;
        EXPECT_TRUE(found) << name;
    }
}

// The reward after a duel draws a class 0..9 and then searches for a named card of it.
TEST_F(shipped, EveryRewardClassHasACard) {
    for (int rarity = 0; rarity <= 9; ++rarity) {
        int count = 0;
        // The name has to be tested as well: the empty rows from 124 on have rarity 0 and would
        // otherwise count as cards of class 0.
        for (const tcard& card : cards()) count += !card.name.empty() && card.rarity == rarity;
        EXPECT_GT(count, 0) << "rarity " << rarity;
    }
}

TEST_F(shipped, IconsZeroToFortyTwoAreNamedAndTheRestIsEmpty) {
    for (int i = 0; i < icon_count; ++i) {
        const ticon& icon = data.defs->icon_table[i];
        if (i <= 42) {
            EXPECT_FALSE(icon.name.empty()) << "icon " << i;
            EXPECT_FALSE(icon.description.empty()) << "icon " << i;
            EXPECT_GE(icon.value, 0) << "icon " << i;
        } else {
            EXPECT_TRUE(icon.name.empty() && icon.description.empty() && icon.value == 0) << "icon " << i;
        }
    }
}

TEST_F(shipped, NamesAreAllThere) {
    for (int i = 0; i < name_count; ++i) EXPECT_FALSE(data.defs->name_list[i].empty()) << "name " << i;
}

TEST_F(shipped, CardTableMatchesTheExpectedTotal) {
    EXPECT_TRUE(card_table_is_intact(cards()));
    EXPECT_EQ(card_table_total(cards()), expected_card_table_total);
    // The load keeps its own total in the facts, and it has to agree with the one summed afresh
    // from the rows.
    EXPECT_EQ(data.defs->facts.card_total, expected_card_table_total);  // worked out by the load
}

TEST_F(shipped, NewPlayersSaveIsTheDefaultSave) {
    tmy fresh = default_save();
    const std::string bytes = test_files::read_bytes(shipped_save);
    // Compared byte for byte, so a change to default_save() or to the way a save is written needs
    // a new default.dat with it.
    EXPECT_EQ(bytes, save_file_bytes(fresh));
    EXPECT_EQ(count_lines(bytes), save_line_count);
    // This is the save as the load read it from the copied my.dat, not the one built above. It is
    // intact, yet its deck is still short of the 10 cards a duel asks for.
    EXPECT_TRUE(save_is_intact(data.save_data));
    EXPECT_EQ(check_before_duel(data), "デッキが10枚に足りていません");
}

}  // namespace
}  // namespace lumare
