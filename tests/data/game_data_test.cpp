#include "data/game_data.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "data/record.h"
#include "data/sjis.h"
#include "data/text_file.h"
#include "tests/data/temp_folder.h"

namespace lumare {
namespace {

using test_files::age_by;
using test_files::leftover_temp_files;
using test_files::read_bytes;
using test_files::write_bytes;

// A program folder with dat/ holding the files a test asks for.
struct program_folder {
    test_files::temp_folder dir;
    game_data data;

    // Both roots are the same folder, so the player's files sit at its top and the tables one
    // level down. Tests can therefore look for leftovers in each place separately.
    program_folder() {
        data.data_dir = dir.path();
        data.home_dir = dir.path();
        std::filesystem::create_directories(dir.path() / "dat");
    }
    // my.dat and its backup in the player's folder, the tables in dat/.
    std::filesystem::path path_of(std::string_view file) const {
        // The prefix also catches my.dat.bak. The path is worked out at each call, so a test that
        // changes home_dir also moves where put writes and where it looks for the backup.
        return file.starts_with("my.dat") ? data.home_dir / file : data.dat_path(file);
    }
    void put(std::string_view file, std::string_view bytes) { write_bytes(path_of(file), bytes); }
};

// Takes UTF-8 as written in this source and gives Shift-JIS, one line for each value. An empty
// value is still a line of its own, which the card table test depends on.
std::string lines(std::initializer_list<std::string_view> values) {
    text_writer out;
    for (std::string_view v : values) out.add_text(utf8_to_sjis(v));
    return out.bytes();
}

// The checksum is not set here, yet a file made this way passes its check when loaded, because
// save_file_bytes works it out. The spare text is given as raw Shift-JIS bytes, so a load that
// converted it to UTF-8 would show.
std::string my_dat_with_wins(int32_t wins) {
    tmy s = default_save();
    s.wins = wins;
    s.spare_text[0] = "\x82\xa0";
    return save_file_bytes(s);
}

TEST(GameData, PlayerFilesFollowTheHomeFolder) {
    game_data data;
    data.home_dir = "/first/home";
    EXPECT_EQ(data.save_path(), std::filesystem::path("/first/home/my.dat"));
    EXPECT_EQ(data.record_path(), std::filesystem::path("/first/home") / std::filesystem::path(u8"記録.txt"));
    // One game_data is used for all the folders, so a path remembered from an earlier home_dir
    // would fail here.
    data.home_dir = "relative";
    EXPECT_EQ(data.save_path().native(), "relative/my.dat");
    EXPECT_EQ(data.record_path().native(), "relative/記録.txt");
    data.home_dir = "";
    EXPECT_EQ(data.save_path().native(), "my.dat");
    EXPECT_EQ(data.record_path().native(), "記録.txt");
    data.home_dir = "/first/home/";
    // Compared as text on purpose: path equality goes element by element and would accept a
    // doubled slash after the folder.
    EXPECT_EQ(data.save_path().native(), "/first/home/my.dat");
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
    EXPECT_EQ(f.data.defs->name_list[0], "ルマ");
    EXPECT_EQ(f.data.defs->name_list[225], "");
    const tcard& first = f.data.defs->card_table[0];
    EXPECT_EQ(first.name, "訓練生");
    EXPECT_EQ(std::tie(first.hp, first.mp, first.rarity), std::make_tuple(3, 2, 1));
    EXPECT_EQ(f.data.defs->card_table[1].name, "") << "an empty name line";
    EXPECT_EQ(f.data.defs->card_table[1].hp, 4) << "an empty line before a number is skipped";
    EXPECT_EQ(f.data.defs->card_table[1].rarity, 6);
    EXPECT_EQ(f.data.defs->card_table[2].name, "二枚目");
    EXPECT_EQ(f.data.defs->card_table[2].mp, -1);
    EXPECT_EQ(f.data.defs->card_table[3].name, "");
    EXPECT_EQ(f.data.defs->card_table[71].name, "黒き影");
    EXPECT_EQ(f.data.defs->card_table[255].name, "");
    EXPECT_EQ(f.data.defs->icon_table[0].name, "お守り");
    EXPECT_EQ(f.data.defs->icon_table[0].description, "身を守る");
    EXPECT_EQ(f.data.defs->icon_table[0].value, 7);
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
    EXPECT_EQ(f.data.defs->name_list[0], "ルマ");
    EXPECT_EQ(f.data.defs->card_table[71].name, "") << "built-in rows come after every file";
    EXPECT_EQ(f.data.defs->icon_table[0].name, "") << "icon.dat comes after card.dat";
}

TEST(LoadTables, BadNumberKeepsWhatWasRead) {
    program_folder f;
    f.put("my.dat", my_dat_with_wins(2));
    f.put("name.dat", "");
    f.put("card.dat", lines({"訓練生", "3", "2", "1", "次", "5", "五", "1"}));
    const auto error = load_tables(f.data);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("card.dat の 7 行目"), std::string::npos) << *error;
    EXPECT_EQ(f.data.defs->card_table[0].name, "訓練生");
    EXPECT_EQ(f.data.defs->card_table[1].hp, 5);
    EXPECT_EQ(f.data.defs->card_table[72].name, "");
}

// A program starting afresh in the same process reads the tables as the first did: the same rows
// from the same bytes (the very rows, decoded once and shared), other rows from changed bytes (also
// when only a number changed) while the first program keeps its own, and the same failure from a
// damaged file after a good one was read, keeping what that file gave up to it.
TEST(LoadTables, ReadsTheFilesAgainAtEveryStart) {
    program_folder f;
    f.put("my.dat", my_dat_with_wins(4));
    f.put("name.dat", lines({"ルマ", "二番"}));
    f.put("card.dat", lines({"訓練生", "3", "2", "1", "二枚目", "5", "-1", "12"}));
    f.put("icon.dat", lines({"お守り", "身を守る", "7"}));
    ASSERT_EQ(load_tables(f.data), std::nullopt);

    game_data again;
    again.data_dir = f.data.data_dir;
    again.home_dir = f.data.home_dir;
    ASSERT_EQ(load_tables(again), std::nullopt);
    EXPECT_TRUE(again.defs.same_rows_as(f.data.defs));
    EXPECT_EQ(again.defs->name_list, f.data.defs->name_list);
    for (int i = 0; i < card_count; ++i) {
        SCOPED_TRACE(i);
        const tcard& a = again.defs->card_table[i];
        const tcard& b = f.data.defs->card_table[i];
        EXPECT_EQ(std::tie(a.name, a.hp, a.mp, a.rarity), std::tie(b.name, b.hp, b.mp, b.rarity));
    }
    EXPECT_EQ(again.defs->icon_table[0].description, "身を守る");

    f.put("name.dat", lines({"ルマ", "三番"}));
    f.put("card.dat", lines({"訓練生", "3", "2", "1", "二枚目", "5", "-1", "11"}));
    f.put("icon.dat", lines({"お守り", "身を守る", "8"}));
    game_data changed;
    changed.data_dir = f.data.data_dir;
    changed.home_dir = f.data.home_dir;
    ASSERT_EQ(load_tables(changed), std::nullopt);
    EXPECT_FALSE(changed.defs.same_rows_as(f.data.defs));
    EXPECT_EQ(changed.defs->name_list[1], "三番");
    EXPECT_EQ(changed.defs->card_table[1].rarity, 11);
    EXPECT_EQ(changed.defs->icon_table[0].value, 8);
    EXPECT_EQ(f.data.defs->name_list[1], "二番");
    EXPECT_EQ(f.data.defs->icon_table[0].value, 7);

    f.put("card.dat", lines({"訓練生", "3", "2", "1", "次", "5", "五", "1"}));
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        game_data damaged;
        damaged.data_dir = f.data.data_dir;
        damaged.home_dir = f.data.home_dir;
        const auto error = load_tables(damaged);
        ASSERT_TRUE(error);
        EXPECT_NE(error->find("card.dat の 7 行目"), std::string::npos) << *error;
        EXPECT_EQ(damaged.defs->name_list[1], "三番");
        EXPECT_EQ(damaged.defs->card_table[1].hp, 5);
        EXPECT_EQ(damaged.defs->card_table[1].rarity, 0);
        EXPECT_EQ(damaged.defs->icon_table[0].name, "");
    }
    EXPECT_EQ(changed.defs->card_table[1].hp, 5);
    EXPECT_EQ(changed.defs->card_table[1].rarity, 11);
}

// The rows are shared by the files' bytes, wherever they lie: a folder holding the same bytes shares
// them, one whose files differ in one byte has rows of its own. A program that changes its rows (as
// a test does) changes a copy of its own; the other programs and the later starts keep the rows as
// the files give them, and a load into rows of a program's own reads the files into them again.
TEST(LoadTables, TheSameBytesShareOneDecodeThatNoProgramChanges) {
    const std::string names = lines({"ルマ", "二番"});
    const std::string cards = lines({"訓練生", "3", "2", "1"});
    const std::string icons = lines({"お守り", "身を守る", "7"});
    auto folder_with = [&](std::string_view icon_bytes) {
        auto f = std::make_unique<program_folder>();
        f->put("my.dat", my_dat_with_wins(1));
        f->put("name.dat", names);
        f->put("card.dat", cards);
        f->put("icon.dat", icon_bytes);
        return f;
    };
    const auto first = folder_with(icons);
    const auto same = folder_with(icons);
    const auto other = folder_with(lines({"お守り", "身を守る", "8"}));
    for (program_folder* f : {first.get(), same.get(), other.get()}) {
        ASSERT_EQ(load_tables(f->data), std::nullopt);
    }
    EXPECT_TRUE(same->data.defs.same_rows_as(first->data.defs));
    EXPECT_FALSE(other->data.defs.same_rows_as(first->data.defs));
    EXPECT_EQ(other->data.defs->icon_table[0].value, 8);
    EXPECT_EQ(first->data.defs->icon_table[0].value, 7);

    tables& changed = same->data.defs.own();
    changed.card_table[0].name = "書き換え";
    changed.icon_table[0].value = 99;
    work_out_facts(changed);
    EXPECT_EQ(first->data.defs->card_table[0].name, "訓練生");
    EXPECT_EQ(first->data.defs->icon_table[0].value, 7);
    game_data later;
    later.data_dir = first->data.data_dir;
    later.home_dir = first->data.home_dir;
    ASSERT_EQ(load_tables(later), std::nullopt);
    EXPECT_TRUE(later.defs.same_rows_as(first->data.defs));
    EXPECT_EQ(later.defs->card_table[0].name, "訓練生");

    ASSERT_EQ(load_tables(same->data), std::nullopt);
    EXPECT_FALSE(same->data.defs.shared());
    EXPECT_EQ(same->data.defs->card_table[0].name, "訓練生");
    EXPECT_EQ(same->data.defs->icon_table[0].value, 7);
    EXPECT_EQ(same->data.defs->facts.card_total, first->data.defs->facts.card_total);
}

// Programs starting on several threads at once, on two sets of files, end up with one set of rows
// for each set of bytes.
TEST(LoadTables, StartsOnSeveralThreadsShareOneDecodePerSetOfBytes) {
    LUMARE_NATIVE_ONLY("threads");
    program_folder a, b;
    for (program_folder* f : {&a, &b}) {
        f->put("my.dat", my_dat_with_wins(1));
        f->put("name.dat", lines({"ルマ"}));
        f->put("card.dat", lines({"訓練生", "3", "2", f == &a ? "1" : "2"}));
        f->put("icon.dat", lines({"お守り", "身を守る", "7"}));
    }
    std::vector<game_data> started(8);
    std::vector<std::optional<std::string>> errors(started.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < started.size(); ++i) {
        const program_folder& f = i % 2 == 0 ? a : b;
        started[i].data_dir = f.data.data_dir;
        started[i].home_dir = f.data.home_dir;
        threads.emplace_back([&, i] { errors[i] = load_tables(started[i]); });
    }
    for (std::thread& t : threads) t.join();
    for (size_t i = 0; i < started.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(errors[i], std::nullopt);
        EXPECT_TRUE(started[i].defs.same_rows_as(started[i % 2].defs));
        EXPECT_EQ(started[i].defs->card_table[0].rarity, i % 2 == 0 ? 1 : 2);
    }
    EXPECT_FALSE(started[0].defs.same_rows_as(started[1].defs));
}

TEST(LoadTables, MissingSaveLoadsNothingElse) {
    program_folder f;
    f.put("name.dat", lines({"ルマ"}));
    const auto error = load_tables(f.data);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("my.dat"), std::string::npos) << *error;
    EXPECT_EQ(f.data.defs->name_list[0], "");
}

// Save data that differs from the default, so that an unwanted change shows.
void played_a_little(game_data& data) {
    // The checksum further down is set by hand and not computed, so tests can tell the value
    // carried over from the last save from the one the next save works out.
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
    // Filled beforehand so that the test sees save_player replace the text, where an empty string
    // would only show that something was added.
    std::string rank_l = "typed by the player";
    EXPECT_EQ(save_player(f.data, rank_l), std::nullopt);

    // By now save_player has put the new checksum into save_data, but the file was built while it
    // still held 55. Putting 55 back into a copy gives the bytes to expect.
    tmy expected = f.data.save_data;
    expected.checksum = 55;
    EXPECT_EQ(read_bytes(f.data.save_path()), save_file_bytes(expected));
    EXPECT_EQ(f.data.save_data.checksum, compute_checksum(f.data.save_data));
    EXPECT_EQ(rank_l, "12戦3勝・≪ユーザー≫ 得点3点");
    // The record is Shift-JIS with CRLF line ends, and its second line is the same text that
    // rank_l received.
    EXPECT_EQ(read_bytes(f.data.record_path()),
              utf8_to_sjis("★ＬＵＭＡＲＥ3rdデータver1.0\r\n12戦3勝・≪ユーザー≫ 得点3点\r\n"
                           "カード所持総数：12枚\r\n"));
    EXPECT_EQ(f.data.record_path().filename().string(), "記録.txt");
    EXPECT_EQ(leftover_temp_files(f.data.home_dir / "dat"), 0);
    EXPECT_EQ(leftover_temp_files(f.data.home_dir), 0);

    // Saved again without changes: line 3 now equals line 280.
    const std::string first = read_bytes(f.data.save_path());
    EXPECT_EQ(save_player(f.data, rank_l), std::nullopt);
    tmy same = f.data.save_data;
    EXPECT_EQ(read_bytes(f.data.save_path()), save_file_bytes(same));
    EXPECT_NE(read_bytes(f.data.save_path()), first);
}

// A save that fails must leave no trace: the checksum, rank_l, the record and whatever stood at
// my.dat all stay as they were, and no temporary file remains.
TEST(SavePlayer, FailedSaveKeepsEverything) {
    struct failure {
        const char* what;
        std::function<void(program_folder&)> break_it;
        const char* named;
    };
    // Root may write anywhere, so the failures come from the shape of the paths.
    const failure failures[] = {
        {"my.dat leads into a file",
         [](program_folder& f) {
             write_bytes(f.dir.path() / "blocker", "not a folder");
             // The link's target is relative to the link's own folder, and blocker is a plain file
             // there. Nothing can be opened or created beneath a file, whatever rights the user
             // has.
             std::filesystem::create_symlink("blocker/my.dat", f.data.save_path());
         },
         "my.dat"},
        {"my.dat is a folder",
         [](program_folder& f) {
             // A file cannot be renamed over a folder, so the new save has nowhere to go. The file
             // inside lets the test see that the folder was not cleared away to make room.
             std::filesystem::create_directories(f.data.save_path());
             write_bytes(f.data.save_path() / "inside", "not a folder");
         },
         "my.dat"},
    };
    for (const failure& c : failures) {
        SCOPED_TRACE(c.what);
        program_folder f;
        played_a_little(f.data);
        c.break_it(f);
        // Written after the failure is set up and before the save, so a record refreshed in spite
        // of the failed save would be noticed.
        write_bytes(f.data.record_path(), "old record");
        const tmy before = f.data.save_data;
        std::string rank_l = "typed by the player";

        const auto error = save_player(f.data, rank_l);
        ASSERT_TRUE(error);
        EXPECT_NE(error->find(c.named), std::string::npos) << *error;
        // The checksum must not move on when nothing was written, because the next save writes it
        // into the file as the value of the save before.
        EXPECT_EQ(f.data.save_data.checksum, before.checksum);
        tmy after = f.data.save_data, copy = before;
        EXPECT_EQ(save_file_bytes(after), save_file_bytes(copy));
        EXPECT_EQ(rank_l, "typed by the player") << "the record is not refreshed";
        EXPECT_EQ(read_bytes(f.data.record_path()), "old record");
        EXPECT_EQ(leftover_temp_files(f.dir.path()), 0);
        EXPECT_EQ(leftover_temp_files(f.dir.path() / "dat"), 0);
        // In the link case the path runs through a plain file, so this is false and the else
        // branch checks that blocker still has its content.
        if (std::filesystem::is_directory(f.data.save_path())) {
            EXPECT_EQ(read_bytes(f.data.save_path() / "inside"), "not a folder");
        } else {
            EXPECT_EQ(read_bytes(f.dir.path() / "blocker"), "not a folder");
        }
    }
}

// A folder in place of the record makes only the second write fail. The save already counts as
// done by then: the checksum is renewed and rank_l refreshed, although an error is returned.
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
    EXPECT_EQ(read_bytes(f.data.save_path()), save_file_bytes(saved)) << "my.dat was written first";
    EXPECT_TRUE(save_is_intact(f.data.save_data));
    EXPECT_EQ(rank_l, "12戦3勝・≪ユーザー≫ 得点3点");
    EXPECT_EQ(leftover_temp_files(f.dir.path()), 0);
}

// The default save with the shipped-looking tables beside it, each file whole.
void put_loadable_files(program_folder& f, const std::string& my_dat) {
    // The save's bytes are passed in so that a test can damage them. With all four files good, a
    // test replaces one and knows that any error comes from that one.
    f.put("my.dat", my_dat);
    f.put("name.dat", lines({"ルマ"}));
    f.put("card.dat", lines({"訓練生", "3", "2", "1"}));
    f.put("icon.dat", lines({"お守り", "身を守る", "7"}));
}

std::string with_line(const std::string& bytes, int number, std::string_view value) {
    std::string out;
    std::size_t pos = 0;
    for (int line = 1; pos < bytes.size(); ++line) {
        const std::size_t end = bytes.find("\r\n", pos);
        const std::size_t next = end == std::string::npos ? bytes.size() : end + 2;
        out += line == number ? std::string(value) + "\r\n" : bytes.substr(pos, next - pos);
        pos = next;
    }
    return out;
}

TEST(LoadTables, WhatIsNotASmallPlainFileIsRefusedWithoutWaiting) {
    LUMARE_NATIVE_ONLY("FIFOs");
    namespace fs = std::filesystem;
    struct odd_file {
        const char* what;
        const char* file;
        std::function<void(const fs::path&)> make;
    };
    const odd_file cases[] = {
        {"my.dat is a FIFO", "my.dat", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"card.dat is a FIFO", "card.dat",
         [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"my.dat leads to /dev/zero", "my.dat",
         [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
        {"icon.dat leads to /dev/zero", "icon.dat",
         [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
        {"a sparse card.dat above the limit", "card.dat",
         [](const fs::path& p) {
             write_bytes(p, "");
             fs::resize_file(p, data_file_limit + 1);
         }},
        {"a sparse my.dat of 1 GiB", "my.dat",
         [](const fs::path& p) {
             write_bytes(p, "");
             fs::resize_file(p, std::uintmax_t{1} << 30);
         }},
        {"name.dat is a folder", "name.dat", [](const fs::path& p) { fs::create_directory(p); }},
    };
    for (const odd_file& c : cases) {
        SCOPED_TRACE(c.what);
        program_folder f;
        put_loadable_files(f, my_dat_with_wins(1));
        fs::remove(f.path_of(c.file));
        c.make(f.path_of(c.file));
        const auto error = load_tables(f.data);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->rfind("入出力エラー: " + f.path_of(c.file).string() + " を読み込めません（", 0), 0u)
            << *error;
        EXPECT_EQ(f.data.unreadable_save.has_value(), std::string(c.file) == "my.dat");
    }
}

TEST(LoadTables, AnUnreadableSaveTellsOfTheBackup) {
    program_folder f;
    const std::string good = my_dat_with_wins(6);
    put_loadable_files(f, with_line(good, 100, "3x"));
    const std::string first_line =
        "入出力エラー: " + f.data.save_path().string() + " の 100 行目が数値ではありません";
    {
        // A separate object with a scope of its own, so that the load without a backup leaves
        // nothing in f.data for the second part.
        game_data data;
        data.data_dir = f.data.home_dir;
        data.home_dir = f.data.home_dir;
        EXPECT_EQ(load_tables(data), first_line) << "without a backup, the message alone";
    }
    // The backup is good, yet the load still fails: it is only pointed out, and copying it back is
    // left to the player.
    f.put("my.dat.bak", good);
    const auto error = load_tables(f.data);
    ASSERT_TRUE(error);
    const std::string backup = f.path_of("my.dat.bak").string();
    EXPECT_EQ(*error, first_line + "\nひとつ前のセーブの控えがあります: " + backup +
                          "\n元に戻すには、このプログラムを閉じてから、そのフォルダーの my.dat.bak を my.dat "
                          "という名前でコピーしてください（今の my.dat は置き換わります）。");
}

// A my.dat that cannot be read, or is read but damaged, is kept as it is: no save writes it or the
// backup (what was made of a damaged record would pass its checksum, and a save later replace the
// last good backup), and the refusal says why and where the backup is.
TEST(SavePlayer, WritesNothingOverASaveUnreadableOrDamagedAtStart) {
    struct damage {
        const char* what;
        std::function<std::string(const std::string&)> apply;
        bool readable;  // read to its end, but not a record that may be saved
        const char* why;
    };
    const damage damages[] = {
        {"not a number on line 100", [](const std::string& b) { return with_line(b, 100, "3x"); }, false,
         "の 100 行目が数値ではありません"},
        {"a number over 2^31 on line 300",
         [](const std::string& b) { return with_line(b, 300, "2147483648"); }, false,
         "の 300 行目が数値ではありません"},
        {"a wrong checksum", [](const std::string& b) { return with_line(b, 280, "12345"); }, true,
         "のチェックサムが合いません"},
        {"cut at half its length", [](const std::string& b) { return b.substr(0, b.size() / 2); }, true,
         "は途中で切れています（557 行に足りません）"},
        // Every line reads as 0, which passes the checksum: only the missing lines tell.
        {"empty", [](const std::string&) { return std::string(); }, true,
         "は途中で切れています（557 行に足りません）"},
    };
    for (const damage& d : damages) {
        SCOPED_TRACE(d.what);
        program_folder f;
        tmy rich = default_save();
        for (int i = 0; i < 124; ++i) rich.owned_cards[i] = 3;
        for (int i = 0; i < 43; ++i) rich.owned_icons[i] = 2;
        rich.equipped_icon = {4, 5};
        rich.losses = 40;
        const std::string damaged = d.apply(save_file_bytes(rich));
        put_loadable_files(f, damaged);
        f.put("my.dat.bak", "the backup");
        const std::string path = f.data.save_path().string();
        const std::string why = path + " " + d.why;
        const std::string backup_place =
            "\nひとつ前のセーブの控えがあります: " + f.path_of("my.dat.bak").string();
        const auto loaded = load_tables(f.data);
        ASSERT_EQ(loaded.has_value(), !d.readable) << "a damaged record still lets the program open";
        ASSERT_TRUE(f.data.unreadable_save);
        if (d.readable) {
            const auto notice = damaged_save_notice(f.data);
            ASSERT_TRUE(notice);
            EXPECT_EQ(notice->rfind("データが破壊されています: " + why + "\n", 0), 0u) << *notice;
            EXPECT_NE(notice->find(backup_place), std::string::npos) << *notice;
        } else {
            EXPECT_EQ(damaged_save_notice(f.data), std::nullopt);
        }

        f.data.save_data.deck[0] = 0;
        std::string rank_l = "typed by the player";
        const auto error = save_player(f.data, rank_l);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->rfind("セーブしていません: " + path +
                                   (d.readable ? " は起動時に壊れていた" : " は起動時に読み込めなかった") +
                                   "ので、上書きせずに元のまま残しています。\n",
                               0),
                  0u)
            << *error;
        EXPECT_NE(error->find(why), std::string::npos) << "and why: " << *error;
        EXPECT_NE(error->find(backup_place), std::string::npos) << "and where the backup is: " << *error;
        EXPECT_EQ(read_bytes(f.data.save_path()), damaged);
        EXPECT_EQ(read_bytes(f.path_of("my.dat.bak")), "the backup");
        EXPECT_FALSE(std::filesystem::exists(f.data.record_path()));
        EXPECT_EQ(rank_l, "typed by the player");
        EXPECT_EQ(leftover_temp_files(f.data.home_dir / "dat"), 0);

        // No duel either, and the refusal is about the save, whatever the deck.
        const auto refusal = check_before_duel(f.data);
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->find("デッキ"), std::string::npos) << *refusal;
        EXPECT_NE(refusal->find(backup_place), std::string::npos) << *refusal;
        if (!d.readable) {
            EXPECT_NE(refusal->find(why), std::string::npos) << *refusal;
        }

        // Mended on disk and loaded again: saving works again.
        f.put("my.dat", save_file_bytes(rich));
        ASSERT_EQ(load_tables(f.data), std::nullopt);
        EXPECT_FALSE(f.data.unreadable_save);
        EXPECT_EQ(save_player(f.data, rank_l), std::nullopt);
    }
}

// A duel's result that a save could not write is said to be in memory alone, at every save that
// fails, until one succeeds.
TEST(SavePlayer, AResultNotSavedIsSaidSoUntilASaveSucceeds) {
    program_folder f;
    played_a_little(f.data);
    std::filesystem::create_directories(f.data.save_path() / "inside");  // my.dat cannot be replaced
    const std::string note =
        "結果はいまこのプログラムの中にだけあります（相手のプログラムは自分の側をセーブしています）";
    std::string rank_l;
    auto error = save_player(f.data, rank_l);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->find(note), std::string::npos) << "no duel's result waits: " << *error;

    f.data.unsaved_result = true;
    for (int attempt = 0; attempt < 2; ++attempt) {
        error = save_player(f.data, rank_l);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->rfind("入出力エラー: ", 0), 0u) << "the error first: " << *error;
        EXPECT_NE(error->find(note), std::string::npos) << *error;
        EXPECT_TRUE(f.data.unsaved_result);
    }

    // Room again: the next save writes the result. A record that then fails is no loss of it.
    std::filesystem::remove_all(f.data.save_path());
    std::filesystem::create_directories(f.data.record_path());
    error = save_player(f.data, rank_l);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->find(note), std::string::npos) << *error;
    EXPECT_FALSE(f.data.unsaved_result);
    EXPECT_TRUE(std::filesystem::is_regular_file(f.data.save_path()));
}

TEST(SavePlayer, KeepsTheReplacedSaveAsBackup) {
    program_folder f;
    played_a_little(f.data);
    std::string rank_l;
    ASSERT_EQ(save_player(f.data, rank_l), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(f.path_of("my.dat.bak"))) << "a first save has nothing to keep";
    EXPECT_EQ(f.data.backup_path(), f.path_of("my.dat.bak"));

    std::string previous = read_bytes(f.data.save_path());
    // The backup is always one save behind. The first save holds 3 wins; round 0 writes 4 and
    // keeps the file with 3, and round 2 writes 6 and keeps the one with 5.
    for (int round = 0; round < 3; ++round) {
        f.data.save_data.wins += 1;
        ASSERT_EQ(save_player(f.data, rank_l), std::nullopt);
        EXPECT_EQ(read_bytes(f.path_of("my.dat.bak")), previous) << "round " << round;
        EXPECT_NE(read_bytes(f.data.save_path()), previous);
        previous = read_bytes(f.data.save_path());
    }
    EXPECT_EQ(leftover_temp_files(f.data.home_dir / "dat"), 0);
}

// Whatever stands at my.dat.bak's name, the save replaces my.dat and says what became of the backup,
// once. A folder is the player's and stays as it is; a link that leads to no file, or a FIFO, holds
// nothing and gives way to the backup; a link to a file not made yet gets it made there.
TEST(SavePlayer, ABackupThatIsNoFileNeverStopsTheSave) {
    LUMARE_NATIVE_ONLY("FIFOs and links");
    namespace fs = std::filesystem;
    enum class outcome { skipped, replaced, through_link };
    struct backup_case {
        const char* what;
        void (*make)(const fs::path& backup);
        outcome expected;
    };
    const backup_case cases[] = {
        {"a folder",
         [](const fs::path& b) {
             fs::create_directory(b);
             write_bytes(b / "the player's", "kept");
         },
         outcome::skipped},
        {"a link to a folder",
         [](const fs::path& b) {
             fs::create_directory(b.parent_path() / "somewhere");
             fs::create_symlink("somewhere", b);
         },
         outcome::skipped},
        {"a loop of links",
         [](const fs::path& b) {
             fs::create_symlink("loop", b);
             fs::create_symlink(b.filename(), b.parent_path() / "loop");
         },
         outcome::replaced},
        {"a link into a missing folder", [](const fs::path& b) { fs::create_symlink("gone/away.bak", b); },
         outcome::replaced},
        {"a FIFO", [](const fs::path& b) { ASSERT_EQ(::mkfifo(b.c_str(), 0600), 0); }, outcome::replaced},
        {"a link to a file not made yet", [](const fs::path& b) { fs::create_symlink("later.bak", b); },
         outcome::through_link},
    };
    for (const backup_case& c : cases) {
        SCOPED_TRACE(c.what);
        program_folder f;
        played_a_little(f.data);
        const std::string previous = my_dat_with_wins(2);
        f.put("my.dat", previous);
        const fs::path backup = f.path_of("my.dat.bak");
        c.make(backup);
        std::string rank_l;
        ASSERT_EQ(save_player(f.data, rank_l), std::nullopt);
        EXPECT_NE(read_bytes(f.data.save_path()), previous) << "my.dat replaced";
        EXPECT_EQ(leftover_temp_files(f.data.home_dir), 0);
        switch (c.expected) {
            case outcome::skipped:
                EXPECT_TRUE(fs::is_directory(backup));
                break;
            case outcome::replaced:
                EXPECT_FALSE(fs::is_symlink(backup));
                EXPECT_TRUE(fs::is_regular_file(backup));
                EXPECT_EQ(read_bytes(backup), previous);
                break;
            case outcome::through_link:
                EXPECT_TRUE(fs::is_symlink(backup));
                EXPECT_EQ(read_bytes(f.data.home_dir / "later.bak"), previous);
                break;
        }
        if (c.expected == outcome::through_link) {
            EXPECT_FALSE(f.data.backup_notice.has_value()) << *f.data.backup_notice;
            continue;
        }
        ASSERT_TRUE(f.data.backup_notice.has_value());
        EXPECT_NE(f.data.backup_notice->find(backup.string()), std::string::npos) << *f.data.backup_notice;
        // The next save: a folder still stands there, but the player was told already.
        f.data.save_data.wins += 1;
        ASSERT_EQ(save_player(f.data, rank_l), std::nullopt);
        EXPECT_FALSE(f.data.backup_notice.has_value()) << *f.data.backup_notice;
    }
}

// An intact my.dat becomes the backup when it is replaced. A damaged one does so only if the
// backup already there is not a good save itself.
TEST(SavePlayer, AGoodBackupIsNotReplacedByADamagedSave) {
    program_folder f;
    played_a_little(f.data);
    tmy good = f.data.save_data;
    good.checksum = compute_checksum(good);
    const std::string good_bytes = save_file_bytes(good);
    std::string damaged = with_line(good_bytes, 1, "8");  // wins edited, line 280 left alone
    f.put("my.dat", damaged);
    f.put("my.dat.bak", good_bytes);
    std::string rank_l;
    ASSERT_EQ(save_player(f.data, rank_l), std::nullopt);
    EXPECT_EQ(read_bytes(f.path_of("my.dat.bak")), good_bytes);

    // With no good backup to keep, the damaged file itself is kept rather than lost.
    f.put("my.dat", damaged);
    f.put("my.dat.bak", "no save at all");
    ASSERT_EQ(save_player(f.data, rank_l), std::nullopt);
    EXPECT_EQ(read_bytes(f.path_of("my.dat.bak")), damaged);
}

// The next save knows the program's own my.dat intact by its bytes; a file edited since is read as a
// save again, and a record whose text would not read back is never taken as known.
TEST(SavePlayer, KnowsItsOwnSaveByItsBytesAndReadsAnEditedOneAgain) {
    program_folder f;
    played_a_little(f.data);
    std::string rank_l;
    ASSERT_EQ(save_player(f.data, rank_l), std::nullopt);
    f.data.save_data.wins += 1;
    ASSERT_EQ(save_player(f.data, rank_l), std::nullopt);
    // This backup holds 3 wins, from the first save; my.dat now holds 4. The edited file below
    // must not take its place.
    const std::string good_backup = read_bytes(f.path_of("my.dat.bak"));
    EXPECT_EQ(f.data.written_save, read_bytes(f.data.save_path()));
    EXPECT_EQ(f.data.written_save_file, f.data.save_path());

    // Edited on disk: not the bytes written, so it is read, fails its checksum and the good backup stays.
    f.put("my.dat", with_line(f.data.written_save, 1, "99"));
    f.data.save_data.wins += 1;
    ASSERT_EQ(save_player(f.data, rank_l), std::nullopt);
    EXPECT_EQ(read_bytes(f.path_of("my.dat.bak")), good_backup);

    // A spare text holding a CR reads back as two lines: such bytes are not taken as known, and the
    // next save reads them as a save.
    const std::string before_cr = read_bytes(f.data.save_path());
    f.data.save_data.spare_text[0] = "a\rb";
    ASSERT_EQ(save_player(f.data, rank_l), std::nullopt);
    // Empty means that no bytes are known. The save itself succeeded, and the file it replaced,
    // with 5 wins and known by its bytes, became the backup.
    EXPECT_TRUE(f.data.written_save.empty());
    EXPECT_EQ(read_bytes(f.path_of("my.dat.bak")), before_cr);
}

// A loaded my.dat that passes its checksum is known by its bytes too, so that the first save need not
// read it as a save again; a damaged one is not.
TEST(LoadTables, AnIntactSaveIsKnownByItsBytes) {
    program_folder f;
    for (const char* table : {"name.dat", "card.dat", "icon.dat"}) f.put(table, "");
    const std::string intact = my_dat_with_wins(4);
    f.put("my.dat", intact);
    ASSERT_EQ(load_tables(f.data), std::nullopt);
    EXPECT_EQ(f.data.written_save, intact);
    EXPECT_EQ(f.data.written_save_file, f.data.save_path());

    const std::string damaged = with_line(intact, 1, "8");  // wins edited, line 280 left alone
    f.put("my.dat", damaged);
    ASSERT_EQ(load_tables(f.data), std::nullopt);
    EXPECT_TRUE(f.data.written_save.empty());
    // The damaged file is kept as it is, and so is the good backup.
    f.put("my.dat.bak", intact);
    std::string rank_l;
    ASSERT_TRUE(save_player(f.data, rank_l));
    EXPECT_EQ(read_bytes(f.data.save_path()), damaged);
    EXPECT_EQ(read_bytes(f.path_of("my.dat.bak")), intact);
}

TEST(SavePlayer, ThroughALinkTheLinkStaysAndTheBackupSitsBesideTheTarget) {
    namespace fs = std::filesystem;
    program_folder f;
    f.data.home_dir = f.dir.path() / "dat";  // the link climbs out of the player's folder
    fs::create_directories(f.dir.path() / "elsewhere");
    const fs::path real = f.dir.path() / "elsewhere" / "lumare-save.dat";
    write_bytes(real, my_dat_with_wins(1));
    // A relative target is followed from the link's own folder, here dat/, so it leads to
    // elsewhere/ beside it and not to a place below the working folder.
    fs::create_symlink("../elsewhere/lumare-save.dat", f.data.save_path());
    played_a_little(f.data);
    std::string rank_l;
    ASSERT_EQ(save_player(f.data, rank_l), std::nullopt);

    // A rename onto my.dat itself would put a plain file in place of the link and leave the target
    // with the old save. The new bytes have to go to the target.
    EXPECT_TRUE(fs::is_symlink(f.data.save_path()));
    EXPECT_EQ(fs::read_symlink(f.data.save_path()), "../elsewhere/lumare-save.dat");
    tmy expected = f.data.save_data;
    expected.checksum = 55;
    EXPECT_EQ(read_bytes(real), save_file_bytes(expected));
    // The backup takes the folder and name of the target, not those of the link, so nothing named
    // my.dat.bak may appear in the player's folder.
    EXPECT_EQ(f.data.backup_path(), f.dir.path() / "elsewhere" / "lumare-save.dat.bak");
    EXPECT_EQ(read_bytes(f.data.backup_path()), my_dat_with_wins(1));
    EXPECT_FALSE(fs::exists(f.path_of("my.dat.bak")));
    EXPECT_EQ(leftover_temp_files(f.dir.path() / "elsewhere"), 0);
}

TEST(SavePlayer, StaleTemporaryFilesGoBeforeLoadingAndAfterASave) {
    LUMARE_NATIVE_ONLY("file locks and ages");
    namespace fs = std::filesystem;
    program_folder f;
    put_loadable_files(f, my_dat_with_wins(2));
    const fs::path dat = f.dir.path() / "dat";
    const fs::path home = f.data.home_dir;
    auto plant = [&] {
        for (const char* name : {"my.dat.tmp-Ab3xYz", "my.dat.bak.tmp-000aaa", "記録.txt.tmp-Q9q9Q9"}) {
            write_bytes(home / name, "half");
            ASSERT_TRUE(age_by(home / name, stale_temp_seconds + 60));
        }
    };
    const char* kept_home[] = {"my.dat.tmp-abc", "my.dat.tmp-abcdefg", "記録.txt.tmp-ab"};
    const char* kept_dat[] = {"card.dat.tmp-abcdef", "my.dat.tmp-abcdef", "notes.txt"};
    for (const char* name : kept_home) write_bytes(home / name, "keep");
    for (const char* name : kept_dat) write_bytes(dat / name, "keep");

    std::set<std::string> expected_dat, expected_base;
    for (const auto& e : fs::directory_iterator(dat)) expected_dat.insert(e.path().filename());
    for (const auto& e : fs::directory_iterator(home)) expected_base.insert(e.path().filename());
    auto names = [](const fs::path& folder) {
        std::set<std::string> found;
        for (const auto& e : fs::directory_iterator(folder)) found.insert(e.path().filename());
        return found;
    };

    plant();
    remove_stale_save_files(f.data);
    EXPECT_EQ(names(dat), expected_dat) << "at start";
    EXPECT_EQ(names(home), expected_base) << "at start";

    plant();
    std::string rank_l;
    ASSERT_EQ(load_tables(f.data), std::nullopt);
    ASSERT_EQ(save_player(f.data, rank_l), std::nullopt);
    expected_base.insert("my.dat.bak");
    expected_base.insert("記録.txt");
    EXPECT_EQ(names(dat), expected_dat) << "after a save";
    EXPECT_EQ(names(home), expected_base) << "after a save";
    for (const char* name : kept_home) EXPECT_EQ(read_bytes(home / name), "keep");
    for (const char* name : kept_dat) EXPECT_EQ(read_bytes(dat / name), "keep");
}

TEST(CheckBeforeDuel, ADamagedSaveTellsOfTheBackup) {
    program_folder f;
    f.data.save_data = default_save();
    f.data.save_data.deck.fill(0);
    f.data.save_data.checksum = compute_checksum(f.data.save_data) + 1;
    EXPECT_EQ(check_before_duel(f.data), "データが破壊されています");
    f.put("my.dat.bak", "a backup");
    const std::string backup = f.path_of("my.dat.bak").string();
    EXPECT_EQ(check_before_duel(f.data),
              "データが破壊されています\nひとつ前のセーブの控えがあります: " + backup +
                  "\n元に戻すには、このプログラムを閉じてから、そのフォルダーの my.dat.bak を my.dat "
                  "という名前でコピーしてください（今の my.dat は置き換わります）。");
    // A wrong card table is no fault of the save: no word of the backup.
    f.data.save_data.checksum = compute_checksum(f.data.save_data);
    f.data.defs.own().card_table[0].hp = expected_card_table_total + 1;
    work_out_facts(f.data.defs.own());
    EXPECT_EQ(check_before_duel(f.data), "データが破壊されています");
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
        data.defs.own().card_table[0].hp = expected_card_table_total + (c.intact_cards ? 0 : 1);
        work_out_facts(data.defs.own());
        EXPECT_EQ(check_before_duel(data), c.expected);
    }
}

}  // namespace
}  // namespace lumare

namespace lumare {
namespace {

// A picture's path is the folder worked out once plus the file's name, the same text the path
// operations give, and it follows the data folder when that changes.
TEST(CgFolder, SpellsThePicturePathsAsThePathOperationsDo) {
    game_data data;
    // The folders come with and without a closing slash, empty, as the root, and with a space and
    // Japanese letters. A slash must be added only where the path operations would add one. All go
    // through the same object, so a folder kept from the round before would give wrong paths.
    for (const char* dir : {"/usr/share/lumare", "/usr/share/lumare/", "build", "", "/", "/a b/日本語"}) {
        SCOPED_TRACE(dir);
        data.data_dir = dir;
        for (std::string_view file : {"unit12.bmp", "char-1.bmp", "god.bmp"}) {
            EXPECT_EQ(data.cg_folder() + std::string(file), data.cg_path(file).string());
        }
    }
}

}  // namespace
}  // namespace lumare
