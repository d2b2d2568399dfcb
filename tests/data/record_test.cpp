/*
 * Checks the rank title, the one-line record, the card count and the exported record, in UTF-8 and
 * in Shift-JIS. The title depends on the duel count less the losses, the rank line joins it to the
 * figures, and the export takes that line and the card count. The UTF-8 text is checked against a
 * written-out string; the Shift-JIS export is then compared with the converted text over many
 * saves.
 */
#include "data/record.h"

#include <gtest/gtest.h>

#include <climits>

#include "data/save.h"
#include "data/sjis.h"

namespace lumare {
namespace {

// Both ends belong to a range: 10 still has the first title and 11 the second. Below -9999 and
// above 9999 the title is empty.
TEST(Record, TitleRangesAreClosed) {
    const std::pair<int32_t, const char*> cases[] = {
        {-10000, ""},          {-9999, "≪ビギナー≫"},     {-1, "≪ビギナー≫"},       {10, "≪ビギナー≫"},
        {11, "≪ユーザー≫"},    {20, "≪ユーザー≫"},        {21, "≪ニューフェイス≫"}, {31, "≪ウィーク≫"},
        {41, "≪ノーマル≫"},    {51, "≪ストロンガー≫"},    {61, "≪フューチャー≫"},   {71, "≪リスペクト≫"},
        {81, "≪マニア≫"},      {90, "≪マニア≫"},          {91, "≪ルマーレ≫"},       {100, "≪ルマーレ≫"},
        {101, "≪ゴート≫"},     {111, "≪カードマスター≫"}, {121, "≪ロード≫"},        {131, "≪レイディ≫"},
        {141, "≪メンテナー≫"}, {150, "≪メンテナー≫"},     {151, "≪さよなら≫"},      {9999, "≪さよなら≫"},
        {10000, ""},           {INT32_MIN, ""},           {INT32_MAX, ""}};
    for (auto [d, title] : cases) EXPECT_EQ(rank_title(d), title) << d;
}

TEST(Record, RankLine) {
    struct line_case {
        int32_t duel_count, wins, losses, score;
        const char* expected;
    };
    // The title follows duel count less losses, not wins: 12 - 1 = 11 gives the second title. In
    // the last row 32-bit arithmetic would wrap to 1 and give the first title instead of none.
    const line_case cases[] = {
        {0, 0, 0, 0, "0戦0勝・≪ビギナー≫ 得点0点"},
        {12, 7, 1, 3, "12戦7勝・≪ユーザー≫ 得点3点"},
        {3, 0, 20, 0, "3戦0勝・≪ビギナー≫ 得点0点"},  // lost more duels than were completed
        {10000, 10000, 0, 5, "10000戦10000勝・ 得点5点"},
        {INT32_MIN, 0, INT32_MAX, 0, "-2147483648戦0勝・ 得点0点"},  // no overflow on a damaged save
    };
    for (const line_case& c : cases) {
        tmy s;
        s.duel_count = c.duel_count;
        s.wins = c.wins;
        s.losses = c.losses;
        s.score = c.score;
        EXPECT_EQ(rank_line(s), c.expected);
    }
    EXPECT_EQ(rank_line(default_save()), "0戦0勝・≪ビギナー≫ 得点0点");
}

TEST(Record, CollectionCount) {
    tmy s = default_save();
    EXPECT_EQ(collection_count(s), 12);
    // Five copies of card 0 become four and deck slot 0 goes from empty (-1) to card 0: 11 + 1 =
    // 12.
    s.owned_cards[0] -= 1;  // into the deck: the count stays
    s.deck[0] = 0;
    EXPECT_EQ(collection_count(s), 12);
    s.owned_cards[7] = -3;  // negative entries do not count
    s.owned_cards[255] = 2;
    s.equipped_icon[0] = 4;
    s.owned_icons[4] = 8;
    // 12 + 2 = 14: card entry 255 counts here, icons do not.
    EXPECT_EQ(collection_count(s), 14);
}

TEST(Record, ExportText) {
    EXPECT_EQ(record_export_text("0戦0勝・≪ビギナー≫ 得点0点", 12),
              "★ＬＵＭＡＲＥ3rdデータver1.0\r\n0戦0勝・≪ビギナー≫ 得点0点\r\nカード所持総数：12枚\r\n");
}

TEST(Record, ExportInShiftJisIsTheConvertedExportText) {
    struct save_case {
        int32_t duel_count, wins, losses, score, extra_copies;
    };
    const save_case cases[] = {
        {0, 0, 0, 0, 0},
        {12, 7, 1, 3, 4},
        {3, 0, 20, -5, 0},
        {25, 20, 0, 120, 9},
        {160, 150, 5, 999999, 300},  // every title from the first to the last comes up below too
        {10000, 10000, 0, 5, 0},
        {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MIN, 0},
        {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MAX},
    };
    auto check = [](const tmy& s) {
        EXPECT_EQ(record_export_sjis(s), utf8_to_sjis(record_export_text(rank_line(s), collection_count(s))))
            << rank_line(s);
    };
    for (const save_case& c : cases) {
        tmy s = default_save();
        s.duel_count = c.duel_count;
        s.wins = c.wins;
        s.losses = c.losses;
        s.score = c.score;
        s.owned_cards[9] = c.extra_copies;
        check(s);
    }
    for (int32_t standing = -20; standing <= 170; ++standing) {
        tmy s = default_save();
        s.duel_count = 200;
        // Makes duel count less losses equal to standing, so the loop crosses each boundary
        // between two titles.
        s.losses = 200 - standing;
        check(s);
    }
}

}  // namespace
}  // namespace lumare
