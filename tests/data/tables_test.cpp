/*
 * Checks the card and icon tables on rows built in memory, with no data file read: lookups by
 * number, the built-in card rows, the total, the facts worked out from the rows, and the sharing
 * of tables between holders. Facts do not follow a change to the rows by themselves, so the tests
 * change rows first, then call work_out_facts, and compare the result with a plain recount in
 * expect_facts_of_rows. The held_tables test starts from one shared set of rows and follows which
 * holders still point to it after copies, changes, moves and assignments.
 */
#include "data/tables.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/rng.h"

namespace lumare {
namespace {

// The remainder has to be brought into 0..4 for negative numbers, where C++'s % gives a negative
// result: -1 % 5 is -1 and must become 4, and INT32_MIN % 5 is -3 and must become 2.
TEST(Tables, ElementLabelsByNumberModFive) {
    const std::pair<int32_t, const char*> cases[] = {
        {0, "<無>"}, {1, "<光>"},  {2, "<闇>"},   {3, "<火>"},  {4, "<水>"},
        {5, "<無>"}, {10, "<無>"}, {254, "<水>"}, {-1, "<水>"}, {INT32_MIN, "<闇>"}};
    for (auto [n, label] : cases) EXPECT_EQ(element_label(n), label) << n;
}

// Only the first and last rows are filled, so the cases cover both edges, the numbers just outside
// them, and row 1, which is in range but has no name. A number out of range reads as an empty row
// with zero values, the same as an unnamed one.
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
        // Ties the two lookups together: named_card is true exactly where card_at gives a row with
        // a name.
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
    // Numbers outside 0..12 share the label "？" with rarity 10, so the label alone does not tell
    // them apart.
    for (int32_t r : {-1, 13, INT32_MIN, INT32_MAX}) EXPECT_EQ(rarity_label(r), "？") << r;
}

TEST(Tables, BuiltInRowsOverwriteWhateverWasThere) {
    std::array<tcard, card_count> cards{};
    // Every row starts with values that differ from the built-in ones checked below, so a field
    // that is not written shows up.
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
    // The note is the one field the built-in rows leave as it was, in all of 71..123.
    for (int n = 71; n <= 123; ++n) EXPECT_EQ(cards[n].note, "note") << n;
    // The neighbours on either side, 70 and 124, show that the block does not run over its ends.
    EXPECT_EQ(cards[70].name, "x");
    EXPECT_EQ(cards[124].name, "x");

    // The whole block, hp + mp + rarity, as one figure.
    std::array<tcard, card_count> only_builtin{};
    // Starts from zeroed rows, so the total is made up of the built-in block alone.
    write_builtin_rows(only_builtin);
    EXPECT_EQ(card_table_total(only_builtin), 917);
}

TEST(Tables, TotalWrapsAndIntactCompares) {
    std::array<tcard, card_count> cards{};
    EXPECT_EQ(card_table_total(cards), 0);
    cards[0].hp = INT32_MAX;
    cards[255].mp = 2;
    // INT32_MAX + 2 comes round to INT32_MIN + 1. The sum has to wrap by rule, since overflow in
    // plain signed addition is undefined. It also shows that row 255 is counted.
    EXPECT_EQ(card_table_total(cards), INT32_MIN + 1);

    std::array<tcard, card_count> shipped_total{};
    // Only the sum is compared, so a single rarity carrying the whole expected figure passes, and
    // 1 more in any row, here the last, fails.
    shipped_total[3].rarity = expected_card_table_total;
    EXPECT_TRUE(card_table_is_intact(shipped_total));
    shipped_total[255].hp = 1;
    EXPECT_FALSE(card_table_is_intact(shipped_total));
}

// The facts as the rows give them, walked out one by one.
void expect_facts_of_rows(const tables& defs) {
    EXPECT_EQ(defs.facts.card_total, card_table_total(defs.card_table));
    for (int32_t c = 0; c < class_count; ++c) {
        std::vector<int32_t> walked;
        // The last row is left out of the class lists, though its numbers still count in the total
        // above. A rarity outside 0..class_count - 1 puts a card in no list.
        for (int t = 0; t < card_count - 1; ++t) {
            if (!defs.card_table[t].name.empty() && defs.card_table[t].rarity == c)
                walked.push_back(t);
        }
        const auto& f = defs.facts;
        // All classes lie one after another in class_cards, and class_start[c] to class_start[c +
        // 1] marks off class c. With starts 3 and 5 a class owns entries 3 and 4. class_start
        // therefore needs one entry more than there are classes, and the numbers within a class go
        // upwards.
        const std::vector<int32_t> listed(f.class_cards.begin() + f.class_start[c],
                                          f.class_cards.begin() + f.class_start[c + 1]);
        EXPECT_EQ(listed, walked) << "class " << c;
    }
    std::vector<int32_t> walked_icons;
    for (int t = 0; t < icon_count; ++t) {
        if (!defs.icon_table[t].name.empty())
            walked_icons.push_back(t);
    }
    // Only the first named_icon_count entries mean anything. Unlike the cards, the icons are
    // listed up to and including the last row.
    const std::vector<int32_t> listed_icons(defs.facts.named_icons.begin(),
                                            defs.facts.named_icons.begin() + defs.facts.named_icon_count);
    EXPECT_EQ(listed_icons, walked_icons);
}

TEST(TableFacts, EmptyTablesHaveTheFactsOfEmptyRows) {
    // work_out_facts is not called here: a newly made tables must already carry the right facts, a
    // total of 0 and empty lists.
    expect_facts_of_rows(tables{});
}

TEST(TableFacts, WorkedOutFactsAreThoseOfTheRows) {
    // Every density, rarities outside 0..12, unnamed rows and row 255 among them.
    rng maker(5);
    for (int table_no = 0; table_no < 40; ++table_no) {
        SCOPED_TRACE(table_no);
        tables defs;
        // Runs through 0, 10, ... 100 and starts again: table 0 has no named row, table 10 has
        // only named ones, table 13 is back at 20.
        const int32_t named_in_100 = table_no % 11 * 10;
        for (int t = 0; t < card_count; ++t) {
            const bool named = maker.below(100) < named_in_100;
            // Rarities run from -2 to 14. Unnamed rows get numbers too, so they count in the total
            // but must stay out of the class lists. The values in braces are drawn from left to
            // right, which keeps the tables the same on every run.
            defs.card_table[t] = tcard{named ? "c" + std::to_string(t) : "", "", maker.below(50) - 10,
                                       maker.below(50), maker.below(17) - 2};
        }
        for (int t = 0; t < icon_count; ++t) {
            defs.icon_table[t].name = maker.below(100) < named_in_100 ? "i" : "";
        }
        work_out_facts(defs);
        expect_facts_of_rows(defs);
        // Rows changed again: worked out anew, nothing of the old facts stays.
        defs.card_table[7] = tcard{"late", "", 1, 2, 3};
        defs.icon_table[9].name.clear();
        // Row 7 now belongs to class 3 and icon 9 has no name, so entries left over from the first
        // call would show up in the comparison.
        work_out_facts(defs);
        expect_facts_of_rows(defs);
    }
}

// Shared rows are never written through a holder: its change goes to a copy of its own, made at
// the first change, and a copy of a holder with rows of its own copies them. Holders of the shared
// rows, copies and assignments included, hold the very same rows.
TEST(HeldTables, AChangeGoesToACopyOfTheHoldersOwn) {
    tables five;
    five.card_table[5] = tcard{"five", "", 1, 2, 3};
    work_out_facts(five);
    // make_shared copies five, so five stays a separate set of rows and is used again at the end.
    const auto shared = std::make_shared<const tables>(five);
    const held_tables first(shared);
    held_tables second = first;
    EXPECT_TRUE(second.shared());
    EXPECT_TRUE(second.same_rows_as(first));
    EXPECT_EQ(&*second, shared.get());

    // own() is the step that parts the holders: second gets its copy here, while first and shared
    // keep the old rows.
    second.own().card_table[5].name = "changed";
    EXPECT_FALSE(second.shared());
    EXPECT_FALSE(second.same_rows_as(first));
    EXPECT_EQ(shared->card_table[5].name, "five");
    EXPECT_EQ(second->card_table[5].name, "changed");
    EXPECT_EQ(second->card_table[5].hp, 1) << "the copy holds the rows it was made of";
    // The facts are copied along with the rows. A changed name does not touch the total, so both
    // still agree.
    EXPECT_EQ(second->facts.card_total, shared->facts.card_total);

    held_tables third = second;
    third.own().card_table[5].hp = 9;
    EXPECT_FALSE(third.same_rows_as(second));
    EXPECT_EQ(second->card_table[5].hp, 1);
    // The move hands over third's rows with their change. third can still be assigned to
    // afterwards, and goes back to sharing first's rows.
    const held_tables moved = std::move(third);
    EXPECT_EQ(moved->card_table[5].hp, 9);
    third = first;
    EXPECT_TRUE(third.same_rows_as(first));

    held_tables none;
    EXPECT_TRUE(none.shared());
    EXPECT_TRUE(none->card_table[5].name.empty());
    // Holders made without rows all point to one shared empty set, not to an empty set each.
    EXPECT_TRUE(none.same_rows_as(held_tables()));
    // Assigning a plain tables gives the holder rows of its own, so it no longer counts as shared.
    none = five;
    EXPECT_FALSE(none.shared());
    EXPECT_EQ(none->card_table[5].name, "five");
}

}  // namespace
}  // namespace lumare
