// The reward card: the roll limit, the class, the card search and the way back to the menu.

#include <gtest/gtest.h>

#include <set>

#include "tests/flow/flow_fixture.h"

namespace lumare::test {
namespace {

TEST(RewardLimit, WorkedExamples) {
    struct row {
        int32_t rarity, last_result;
        std::array<int32_t, 2> icons;
        int32_t limit;
    };
    const row rows[] = {
        {0, 1, {-1, -1}, 7},                        // won, rarity 0, both slots empty: 14 - 5 - 2
        {9, 0, {3, 4}, 55},                         // lost, rarity 9, two icons
        {10, 0, {3, 4}, 30},                        // rarity 10 ("敗者") counts as 2
        {12, 0, {3, 4}, 30}, {9, 0, {-1, -1}, 53},  // clamped at 55, then the empty slots
        {9, 0, {-1, 4}, 54}, {-1, 0, {3, 4}, 8},   {-3, 1, {-1, -1}, 1},
        {5, 1, {3, -1}, 41}, {1, 0, {3, 4}, 22},
    };
    for (const row& r : rows) {
        EXPECT_EQ(reward_limit(r.rarity, r.last_result, r.icons), r.limit) << r.rarity;
    }
}

TEST(RewardClass, Boundaries) {
    const std::pair<int32_t, int32_t> rows[] = {
        {0, 0},  {9, 0},  {10, 1}, {18, 1}, {19, 2}, {26, 2}, {27, 3}, {33, 3}, {34, 4}, {39, 4},
        {40, 5}, {44, 5}, {45, 6}, {48, 6}, {49, 7}, {51, 7}, {52, 8}, {53, 8}, {54, 9},
    };
    for (auto [x, cls] : rows) {
        EXPECT_EQ(reward_class(x), cls) << x;
    }
}

// A small limit gives class 0 apart from the special rolls; a limit of 53 never gives class 9; the
// special rolls come up about 1 in 160 and 1 in 500.
TEST(RewardClass, RollsStayBelowTheLimit) {
    rng random(11);
    std::map<int32_t, int> seen7, seen53;
    for (int i = 0; i < 20000; ++i) {
        ++seen7[roll_reward_class(7, random)];
        ++seen53[roll_reward_class(53, random)];
    }
    for (const auto& [cls, n] : seen7) {
        EXPECT_TRUE(cls == 0 || cls == 11 || cls == 12) << cls;
    }
    EXPECT_EQ(seen53.count(9), 0u);
    EXPECT_EQ(seen53.count(10), 0u);
    EXPECT_GT(seen53[8], 0);
    EXPECT_GT(seen7[11], 60);
    EXPECT_LT(seen7[11], 200);
    EXPECT_GT(seen7[12], 15);
    EXPECT_LT(seen7[12], 70);
    const int32_t none = roll_reward_class(0, random);  // nothing to roll: class 0, or a special roll
    EXPECT_TRUE(none == 0 || none == 11 || none == 12) << none;
}

// Tables holding these card rows, their facts worked out as a load does.
tables with_cards(const std::array<tcard, card_count>& cards) {
    tables defs;
    defs.card_table = cards;
    work_out_facts(defs);
    return defs;
}

TEST(RewardCard, SearchFallsBackWhenAClassHasNoCard) {
    std::array<tcard, card_count> table{};
    table[3] = tcard{"zero", "", 1, 1, 0};
    table[40] = tcard{"two", "", 1, 1, 2};
    table[41] = tcard{"two-b", "", 1, 1, 2};
    table[90] = tcard{"", "", 1, 1, 5};  // unnamed rows never come up
    table[200] = tcard{"eleven", "", 1, 1, 11};
    rng random(3);
    struct row {
        int32_t cls;
        std::set<int32_t> allowed;
    };
    for (const row& r : {row{0, {3}}, row{2, {40, 41}}, row{5, {40, 41}}, row{9, {40, 41}}, row{11, {200}},
                         row{12, {200}}}) {
        for (int i = 0; i < 50; ++i) {
            EXPECT_EQ(r.allowed.count(pick_reward_card(with_cards(table), r.cls, random)), 1u) << r.cls;
        }
    }
    std::array<tcard, card_count> only_high{};
    only_high[70] = tcard{"nine", "", 1, 1, 9};
    EXPECT_EQ(pick_reward_card(with_cards(only_high), 0, random), 70);  // nothing lower: the nearest higher
    std::array<tcard, card_count> empty{};
    EXPECT_EQ(pick_reward_card(with_cards(empty), 3, random), -1);
}

// The search as it was written before the cards of the class were listed in one pass: the class
// found the same way, then the named cards of it counted, one drawn, and the table walked to it.
int32_t pick_by_counting_twice(const std::array<tcard, card_count>& table, int32_t cls, rng& random) {
    auto has = [&](int32_t c) {
        for (int t = 0; t < card_count - 1; ++t) {
            if (!table[t].name.empty() && table[t].rarity == c) {
                return true;
            }
        }
        return false;
    };
    int32_t use = -1;
    for (int32_t c = cls; c >= 0 && use == -1; --c) {
        use = has(c) ? c : -1;
    }
    for (int32_t c = cls + 1; c <= 12 && use == -1; ++c) {
        use = has(c) ? c : -1;
    }
    if (use == -1) {
        return -1;
    }
    auto of_class = [&](int32_t t) { return !table[t].name.empty() && table[t].rarity == use; };
    int32_t count = 0;
    for (int32_t t = 0; t < card_count - 1; ++t) {
        count += of_class(t) ? 1 : 0;
    }
    int32_t k = random.below(count);
    for (int32_t t = 0; t < card_count - 1; ++t) {
        if (of_class(t) && k-- == 0) {
            return t;
        }
    }
    return -1;
}

TEST(RewardCard, SearchDrawsAsTheCountingSearchDid) {
    // Tables of every density, rarities outside 0..12 and unnamed rows among them, row 255 too.
    rng maker(11);
    for (int table_no = 0; table_no < 60; ++table_no) {
        std::array<tcard, card_count> table{};
        const int32_t named_in_100 = table_no % 10 * 11;
        for (int t = 0; t < card_count; ++t) {
            const bool named = maker.below(100) < named_in_100;
            table[t] = tcard{named ? "c" + std::to_string(t) : "", "", 1, 1, maker.below(17) - 2};
        }
        const tables defs = with_cards(table);
        for (int32_t cls = -3; cls <= 15; ++cls) {
            rng a(static_cast<uint32_t>(table_no * 100 + cls + 3));
            rng b(static_cast<uint32_t>(table_no * 100 + cls + 3));
            for (int i = 0; i < 4; ++i) {
                ASSERT_EQ(pick_reward_card(defs, cls, a), pick_by_counting_twice(table, cls, b))
                    << table_no << " " << cls;
            }
            EXPECT_EQ(a.below(1000000), b.below(1000000));  // the same number of draws taken
        }
    }
}

TEST(RewardCard, EveryClassOfTheShippedTableHasACard) {
    duel_fixture f;
    rng random(5);
    for (int32_t cls : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12}) {
        const int32_t t = pick_reward_card(*f.data.defs, cls, random);
        ASSERT_NE(t, -1);
        EXPECT_EQ(f.data.defs->card_table[t].rarity, cls);
    }
}

TEST(DuelReward, GrantsOneCardAndWaitsForOk) {
    for (bool in_deck : {false, true}) {
        duel_fixture f(in_deck ? "deck" : "free");
        f.running_duel();
        f.form.st.duel_phase = phase_set_id;
        const int32_t count = f.my().duel_count;
        const auto before = f.my().owned_cards;
        // With an empty collection the reward is new unless the deck holds it.
        if (in_deck) {
            for (int32_t t = 0; t < card_count - 1; ++t) f.my().owned_cards[t] = 0;
        }
        f.form.duel_reward();
        int32_t t = -1;
        for (int32_t c = 0; c < card_count; ++c) {
            if (f.my().owned_cards[c] != (in_deck ? 0 : before[c]))
                t = c;
        }
        ASSERT_NE(t, -1);
        const tcard& card = f.data.defs->card_table[t];
        EXPECT_EQ(f.my().duel_count, count + 1);
        EXPECT_EQ(f.form.screen.end_l2.text, "【" + card.name + "】を手に入れた！！\r所持：" +
                                                 std::to_string(f.my().owned_cards[t]) + "枚");
        EXPECT_EQ(f.form.screen.end_cg.picture, f.form.picture_of_card(t));
        bool deck_holds = false;
        for (int32_t d : f.my().deck) deck_holds = deck_holds || d == t;
        EXPECT_EQ(f.form.screen.new_l.visible, f.my().owned_cards[t] == 1 && !deck_holds);
        EXPECT_TRUE(f.form.screen.end_box.visible);
        EXPECT_TRUE(f.form.screen.end_b.visible);
        EXPECT_EQ(f.form.st.duel_phase, phase_idle);
        EXPECT_TRUE(f.heard(2, "end.wav"));
        EXPECT_TRUE(f.waits.empty());

        f.form.end_bClick();
        EXPECT_FALSE(f.form.screen.end_box.visible);
        EXPECT_FALSE(f.form.screen.window.visible);
        EXPECT_EQ(f.menus_shown, 1);
        ASSERT_EQ(f.host.messages.size(), 1u);
        EXPECT_EQ(f.host.messages[0], "おつかれさまでした、デュエル終了です★");
        const tmy saved = f.saved_record();
        EXPECT_EQ(saved.duel_count, count + 1);
        EXPECT_EQ(saved.owned_cards, f.my().owned_cards);
        EXPECT_EQ(f.host.sounds.back(), (std::pair<int, std::string>{0, "3.wav"}));
    }
}

TEST(DuelReward, NewCardWhenNoCopyIsOwnedAnywhere) {
    duel_fixture f;
    f.running_duel();
    f.my().owned_cards.fill(0);
    f.my().deck.fill(-1);
    f.form.duel_reward();
    EXPECT_TRUE(f.form.screen.new_l.visible);
    EXPECT_NE(f.form.screen.end_l2.text.find("所持：1枚"), std::string::npos);
}

TEST(EndButton, DoesNothingWithoutTheRewardOrAfterTheClose) {
    duel_fixture f;
    f.running_duel();
    f.form.end_bClick();  // the ENDING box is hidden
    EXPECT_EQ(f.menus_shown, 0);
    f.form.duel_reward();
    f.form.FormClose();
    f.form.end_bClick();
    EXPECT_EQ(f.menus_shown, 0);
    EXPECT_TRUE(f.host.messages.empty());
}

// A result that cannot be saved when the duel ends is said to be in this program's memory alone,
// before the farewell, and the duel's close box says closing loses it.
TEST(EndButton, AResultThatCannotBeSavedIsSaidToBeOnlyInMemory) {
    duel_fixture f;
    f.running_duel();
    std::filesystem::remove(f.dir / "my.dat");
    std::filesystem::create_directories(f.dir / "my.dat" / "inside");  // no file can replace it
    f.form.duel_reward();
    f.form.end_bClick();
    ASSERT_EQ(f.host.messages.size(), 2u);
    const std::string& told = f.host.messages[0];
    EXPECT_EQ(told.rfind("入出力エラー: " + (f.dir / "my.dat").string(), 0), 0u) << told;
    EXPECT_NE(
        told.find(
            "結果はいまこのプログラムの中にだけあります（相手のプログラムは自分の側をセーブしています）"),
        std::string::npos)
        << told;
    EXPECT_NE(told.find("セーブのたびに書き込みを試みます"), std::string::npos) << told;
    EXPECT_EQ(f.host.messages[1], "おつかれさまでした、デュエル終了です★");
    EXPECT_TRUE(f.data.unsaved_result);

    // The next duel's close box tells what closing now costs.
    f.running_duel();
    f.form.screen.window.visible = true;
    f.host.confirm_answers = {false};
    EXPECT_FALSE(f.form.close_confirmed());
    ASSERT_EQ(f.host.confirms.size(), 1u);
    EXPECT_NE(f.host.confirms[0].second.find(unsaved_result_warning), std::string::npos)
        << f.host.confirms[0].second;
}

}  // namespace
}  // namespace lumare::test
