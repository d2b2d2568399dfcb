#include "data/game_data.h"

#include <gtest/gtest.h>

#include <functional>

#include "data/record.h"
#include "data/sjis.h"
#include "data/text_file.h"
#include "tests/data/temp_folder.h"

namespace lumare {
namespace {

using test_files::leftover_temp_files;
using test_files::read_bytes;
using test_files::write_bytes;

// A program folder with dat/ holding the files a test asks for.
struct program_folder {
    test_files::temp_folder dir;
    game_data data;

    program_folder() {
        data.base_dir = dir.path();
        std::filesystem::create_directories(dir.path() / "dat");
    }
    void put(std::string_view file, std::string_view bytes) { write_bytes(data.dat_path(file), bytes); }
};

std::string lines(std::initializer_list<std::string_view> values) {
    text_writer out;
    for (std::string_view v : values) out.add_text(utf8_to_sjis(v));
    return out.bytes();
}

std::string my_dat_with_wins(int32_t wins) {
    tmy s = default_save();
    s.wins = wins;
    s.spare_text[0] = "\x82\xa0";
    return save_file_bytes(s);
}

TEST(LoadTables, ReadsEveryFileThenTheBuiltInRows) {
    program_folder f;
    f.put("my.dat", my_dat_with_wins(4));
    f.put("name.dat", lines({"ルマ", "二番"}));
    f.put("card.dat", lines({"訓練生", "3", "2", "1", "", "", "4", "5", "6", "二枚目", "5", "-1", "12"}));
    f.put("icon.dat", lines({"お守り", "身を守る", "7"}));
    EXPECT_EQ(load_tables(f.data), std::nullopt);

    EXPECT_EQ(f.data.save_data.wins, 4);
    EXPECT_EQ(f.data.save_data.spare_text[0], "\x82\xa0") << "spare texts stay Shift-JIS";
    EXPECT_EQ(f.data.defs.name_list[0], "ルマ");
    EXPECT_EQ(f.data.defs.name_list[225], "");
    const tcard& first = f.data.defs.card_table[0];
    EXPECT_EQ(first.name, "訓練生");
    EXPECT_EQ(std::tie(first.hp, first.mp, first.rarity), std::make_tuple(3, 2, 1));
    EXPECT_EQ(f.data.defs.card_table[1].name, "") << "an empty name line";
    EXPECT_EQ(f.data.defs.card_table[1].hp, 4) << "an empty line before a number is skipped";
    EXPECT_EQ(f.data.defs.card_table[1].rarity, 6);
    EXPECT_EQ(f.data.defs.card_table[2].name, "二枚目");
    EXPECT_EQ(f.data.defs.card_table[2].mp, -1);
    EXPECT_EQ(f.data.defs.card_table[3].name, "");
    EXPECT_EQ(f.data.defs.card_table[71].name, "黒き影");
    EXPECT_EQ(f.data.defs.card_table[255].name, "");
    EXPECT_EQ(f.data.defs.icon_table[0].name, "お守り");
    EXPECT_EQ(f.data.defs.icon_table[0].description, "身を守る");
    EXPECT_EQ(f.data.defs.icon_table[0].value, 7);
}

TEST(LoadTables, StopsAtAMissingCardFile) {
    program_folder f;
    f.put("my.dat", my_dat_with_wins(9));
    f.put("name.dat", lines({"ルマ"}));
    f.put("icon.dat", lines({"お守り", "身を守る", "7"}));
    const auto error = load_tables(f.data);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find(f.data.dat_path("card.dat").string()), std::string::npos) << *error;
    EXPECT_EQ(f.data.save_data.wins, 9);
    EXPECT_EQ(f.data.defs.name_list[0], "ルマ");
    EXPECT_EQ(f.data.defs.card_table[71].name, "") << "built-in rows come after every file";
    EXPECT_EQ(f.data.defs.icon_table[0].name, "") << "icon.dat comes after card.dat";
}

TEST(LoadTables, BadNumberKeepsWhatWasRead) {
    program_folder f;
    f.put("my.dat", my_dat_with_wins(2));
    f.put("name.dat", "");
    f.put("card.dat", lines({"訓練生", "3", "2", "1", "次", "5", "五", "1"}));
    const auto error = load_tables(f.data);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("card.dat の 7 行目"), std::string::npos) << *error;
    EXPECT_EQ(f.data.defs.card_table[0].name, "訓練生");
    EXPECT_EQ(f.data.defs.card_table[1].hp, 5);
    EXPECT_EQ(f.data.defs.card_table[72].name, "");
}

TEST(LoadTables, MissingSaveLoadsNothingElse) {
    program_folder f;
    f.put("name.dat", lines({"ルマ"}));
    const auto error = load_tables(f.data);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("my.dat"), std::string::npos) << *error;
    EXPECT_EQ(f.data.defs.name_list[0], "");
}

// Save data that differs from the default, so that an unwanted change shows.
void played_a_little(game_data& data) {
    data.save_data = default_save();
    data.save_data.wins = 3;
    data.save_data.duel_count = 12;
    data.save_data.losses = 1;
    data.save_data.score = 3;
    data.save_data.checksum = 55;  // what the previous save wrote
}

TEST(SavePlayer, WritesTheSaveThenTheRecord) {
    program_folder f;
    played_a_little(f.data);
    f.put("my.dat", "old");
    std::string rank_l = "typed by the player";
    EXPECT_EQ(save_player(f.data, rank_l), std::nullopt);

    tmy expected = f.data.save_data;
    expected.checksum = 55;
    EXPECT_EQ(read_bytes(f.data.dat_path("my.dat")), save_file_bytes(expected));
    EXPECT_EQ(f.data.save_data.checksum, compute_checksum(f.data.save_data));
    EXPECT_EQ(rank_l, "12戦3勝・≪ユーザー≫ 得点3点");
    EXPECT_EQ(read_bytes(f.data.record_path()),
              utf8_to_sjis("★ＬＵＭＡＲＥ3rdデータver1.0\r\n12戦3勝・≪ユーザー≫ 得点3点\r\n"
                           "カード所持総数：12枚\r\n"));
    EXPECT_EQ(f.data.record_path().filename().string(), "記録.txt");
    EXPECT_EQ(leftover_temp_files(f.data.base_dir / "dat"), 0);
    EXPECT_EQ(leftover_temp_files(f.data.base_dir), 0);

    // Saved again without changes: line 3 now equals line 280.
    const std::string first = read_bytes(f.data.dat_path("my.dat"));
    EXPECT_EQ(save_player(f.data, rank_l), std::nullopt);
    tmy same = f.data.save_data;
    EXPECT_EQ(read_bytes(f.data.dat_path("my.dat")), save_file_bytes(same));
    EXPECT_NE(read_bytes(f.data.dat_path("my.dat")), first);
}

TEST(SavePlayer, FailedSaveKeepsEverything) {
    struct failure {
        const char* what;
        std::function<void(program_folder&)> break_it;
        const char* named;
    };
    // Root may write anywhere, so the failures come from the shape of the paths.
    const failure failures[] = {
        {"dat is a file",
         [](program_folder& f) {
             std::filesystem::remove_all(f.dir.path() / "dat");
             write_bytes(f.dir.path() / "dat", "not a folder");
         },
         "my.dat"},
        {"my.dat is a folder",
         [](program_folder& f) {
             std::filesystem::create_directories(f.data.dat_path("my.dat"));
             write_bytes(f.data.dat_path("my.dat") / "inside", "not a folder");
         },
         "my.dat"},
    };
    for (const failure& c : failures) {
        SCOPED_TRACE(c.what);
        program_folder f;
        played_a_little(f.data);
        c.break_it(f);
        write_bytes(f.data.record_path(), "old record");
        const tmy before = f.data.save_data;
        std::string rank_l = "typed by the player";

        const auto error = save_player(f.data, rank_l);
        ASSERT_TRUE(error);
        EXPECT_NE(error->find(c.named), std::string::npos) << *error;
        EXPECT_EQ(f.data.save_data.checksum, before.checksum);
        tmy after = f.data.save_data, copy = before;
        EXPECT_EQ(save_file_bytes(after), save_file_bytes(copy));
        EXPECT_EQ(rank_l, "typed by the player") << "the record is not refreshed";
        EXPECT_EQ(read_bytes(f.data.record_path()), "old record");
        EXPECT_EQ(leftover_temp_files(f.dir.path()), 0);
        if (std::filesystem::is_directory(f.dir.path() / "dat")) {
            EXPECT_EQ(leftover_temp_files(f.dir.path() / "dat"), 0);
            EXPECT_EQ(read_bytes(f.data.dat_path("my.dat") / "inside"), "not a folder");
        } else {
            EXPECT_EQ(read_bytes(f.dir.path() / "dat"), "not a folder");
        }
    }
}

TEST(SavePlayer, FailedRecordAfterASavedFile) {
    program_folder f;
    played_a_little(f.data);
    std::filesystem::create_directories(f.data.record_path());
    std::string rank_l;
    const auto error = save_player(f.data, rank_l);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("記録.txt"), std::string::npos) << *error;
    tmy saved = f.data.save_data;
    saved.checksum = 55;
    EXPECT_EQ(read_bytes(f.data.dat_path("my.dat")), save_file_bytes(saved)) << "my.dat was written first";
    EXPECT_TRUE(save_is_intact(f.data.save_data));
    EXPECT_EQ(rank_l, "12戦3勝・≪ユーザー≫ 得点3点");
    EXPECT_EQ(leftover_temp_files(f.dir.path()), 0);
}

TEST(CheckBeforeDuel, RefusalsInOrder) {
    struct check_case {
        bool full_deck, intact_save, intact_cards;
        std::optional<std::string> expected;
    };
    const std::string short_deck = "デッキが10枚に足りていません";
    const std::string damaged = "データが破壊されています";
    const check_case cases[] = {
        {true, true, true, std::nullopt}, {false, true, true, short_deck}, {false, false, false, short_deck},
        {true, false, true, damaged},     {true, true, false, damaged},    {true, false, false, damaged},
    };
    for (const check_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.full_deck << c.intact_save << c.intact_cards);
        game_data data;
        data.save_data = default_save();
        for (int i = 0; i < 10; ++i) data.save_data.deck[i] = c.full_deck || i < 9 ? 0 : -1;
        data.save_data.checksum = compute_checksum(data.save_data) + (c.intact_save ? 0 : 1);
        data.defs.card_table[0].hp = expected_card_table_total + (c.intact_cards ? 0 : 1);
        EXPECT_EQ(check_before_duel(data), c.expected);
    }
}

}  // namespace
}  // namespace lumare
