#include "data/tables.h"

#include <gtest/gtest.h>

#include <climits>

namespace lumare {
namespace {

TEST(Tables, ElementLabelsByNumberModFive) {
    const std::pair<int32_t, const char*> cases[] = {
        {0, "<無>"}, {1, "<光>"},  {2, "<闇>"},   {3, "<火>"},  {4, "<水>"},
        {5, "<無>"}, {10, "<無>"}, {254, "<水>"}, {-1, "<水>"}, {INT32_MIN, "<闇>"}};
    for (auto [n, label] : cases) EXPECT_EQ(element_label(n), label) << n;
}

TEST(Tables, CardAndIconLookupsAreBoundsChecked) {
    tables defs;
    defs.card_table[0] = tcard{"first", "", 3, 4, 5};
    defs.card_table[card_count - 1] = tcard{"last", "", 1, 1, 1};
    defs.icon_table[0] = ticon{"icon0", "", 2};
    defs.icon_table[icon_count - 1] = ticon{"iconlast", "", 1};
    const std::pair<int32_t, bool> cards[] = {
        {-1, false},         {0, true},          {1, false},        {card_count - 1, true},
        {card_count, false}, {INT32_MIN, false}, {INT32_MAX, false}};
    for (auto [n, named] : cards) {
        EXPECT_EQ(named_card(defs, n), named) << n;
        EXPECT_EQ(card_at(defs.card_table, n).name.empty(), !named) << n;
    }
    EXPECT_EQ(card_at(defs.card_table, 0).hp, 3);
    EXPECT_EQ(card_at(defs.card_table, -1).hp, 0);
    EXPECT_EQ(card_at(defs.card_table, card_count).rarity, 0);
    const std::pair<int32_t, bool> icons[] = {
        {-1, false}, {0, true}, {1, false}, {icon_count - 1, true}, {icon_count, false}, {INT32_MAX, false}};
    for (auto [n, named] : icons) {
        EXPECT_EQ(named_icon(defs, n), named) << n;
        EXPECT_EQ(icon_at(defs.icon_table, n).name.empty(), !named) << n;
    }
    EXPECT_EQ(icon_at(defs.icon_table, 0).value, 2);
    EXPECT_EQ(icon_at(defs.icon_table, -1).value, 0);
}

TEST(Tables, RarityLabels) {
    const char* labels[] = {"楽", "普", "中",         "上", "激", "極", "幻",
                            "神", "無", "ファントム", "？", "魔", "未"};
    for (int32_t r = 0; r <= 12; ++r) EXPECT_EQ(rarity_label(r), labels[r]) << r;
    for (int32_t r : {-1, 13, INT32_MIN, INT32_MAX}) EXPECT_EQ(rarity_label(r), "？") << r;
}

TEST(Tables, BuiltInRowsOverwriteWhateverWasThere) {
    std::array<tcard, card_count> cards{};
    for (tcard& c : cards) c = {"x", "note", 99, 99, 1};
    write_builtin_rows(cards);
    const std::tuple<int, const char*, int32_t, int32_t, int32_t> spot_checks[] = {
        {71, "黒き影", 15, 0, 10},      {84, "C･ｽﾃﾌ(猫型)", 2, 8, 7}, {93, "死神", 0, 0, 11},
        {100, "ｳﾞｧﾝﾊﾟｲｱ", 3, 4, 11},    {101, "敗者", 1, 0, 10},      {112, "ｴﾘｰﾄ訓練生2年", 4, 0, 12},
        {123, "ガニュメート", 2, 1, 12}};
    for (auto [n, name, hp, mp, rarity] : spot_checks) {
        EXPECT_EQ(cards[n].name, name) << n;
        EXPECT_EQ(cards[n].hp, hp) << n;
        EXPECT_EQ(cards[n].mp, mp) << n;
        EXPECT_EQ(cards[n].rarity, rarity) << n;
    }
    for (int n = 71; n <= 123; ++n) EXPECT_EQ(cards[n].note, "note") << n;
    EXPECT_EQ(cards[70].name, "x");
    EXPECT_EQ(cards[124].name, "x");

    // The whole block, hp + mp + rarity, as one figure.
    std::array<tcard, card_count> only_builtin{};
    write_builtin_rows(only_builtin);
    EXPECT_EQ(card_table_total(only_builtin), 917);
}

TEST(Tables, TotalWrapsAndIntactCompares) {
    std::array<tcard, card_count> cards{};
    EXPECT_EQ(card_table_total(cards), 0);
    cards[0].hp = INT32_MAX;
    cards[255].mp = 2;
    EXPECT_EQ(card_table_total(cards), INT32_MIN + 1);

    std::array<tcard, card_count> shipped_total{};
    shipped_total[3].rarity = expected_card_table_total;
    EXPECT_TRUE(card_table_is_intact(shipped_total));
    shipped_total[255].hp = 1;
    EXPECT_FALSE(card_table_is_intact(shipped_total));
}

}  // namespace
}  // namespace lumare
