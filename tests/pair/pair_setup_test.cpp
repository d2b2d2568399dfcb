// Two programs from the menu's Start to the first turn, through the warrior numbers and the
// verification IDs as two players copy them through their chat.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "data/save.h"
#include "duel/ids.h"
#include "sim/pair.h"
#include "tests/pair/pair_config.h"

namespace lumare {
namespace {

// Every third seed mistypes a warrior number, every second pastes the IDs with their prefix.
pair_config config_for(uint32_t seed) {
    pair_config c = test::pair_config_for(seed);
    c.mistype_warrior_number = seed % 3 == 0;
    c.paste_with_prefix = seed % 2 == 0;
    return c;
}

constexpr uint32_t seed_count = 500;

TEST(PairSetup, ReachesTheFirstTurnWithMirroredFieldsOverManySeeds) {
    int fusions = 0, first_move_icon = 0, caught = 0;
    for (uint32_t seed = 1; seed <= seed_count; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const pair_config cfg = config_for(seed);
        duel_pair p(cfg);
        ASSERT_TRUE(p.play_to_first_turn());
        const std::optional<std::string> why = p.mirror_difference();
        EXPECT_FALSE(why.has_value()) << why.value_or("");

        const Tform2& a = p.a.duel();
        const Tform2& b = p.b.duel();
        // Exactly one of the two takes the first turn; the other waits for its BATTLE NUMBER.
        const bool a_first = a.st.duel_phase == phase_pick_attacker;
        const bool b_first = b.st.duel_phase == phase_pick_attacker;
        EXPECT_NE(a_first, b_first);
        EXPECT_EQ(a_first ? b.st.duel_phase : a.st.duel_phase, phase_enemy_action);
        EXPECT_EQ(a.st.turn_no, 1);
        EXPECT_EQ(p.a.prog->data.save_data.duel_role, proposer_code);
        EXPECT_EQ(p.b.prog->data.save_data.duel_role, accepter_code);

        // Three cards left each deck; the screen shows the duel, not the setup.
        for (const duel_pair::side* s : {&p.a, &p.b}) {
            const auto& deck = s->prog->data.save_data.deck;
            EXPECT_EQ(std::count(deck.begin(), deck.end(), -1), 3) << s->label;
            EXPECT_FALSE(s->duel().screen.INPUT_box.visible) << s->label;
            EXPECT_TRUE(s->duel().screen.enemy_box.visible) << s->label;
            EXPECT_FALSE(s->prog->form1.screen.window.visible) << s->label;
        }
        if (cfg.mistype_warrior_number) {
            EXPECT_GE(p.a.id_mismatches + p.b.id_mismatches, 1);
            caught += p.b.id_mismatches >= 1;
        } else {
            EXPECT_EQ(p.a.id_mismatches + p.b.id_mismatches, 0);
        }
        for (int first : {1, 4}) {
            const std::string& lead = a.st.units[first].name;
            fusions += lead == "ゴッド" || lead == "ハデス";
        }
        const auto& ia = p.a.prog->data.save_data.equipped_icon;
        const auto& ib = p.b.prog->data.save_data.equipped_icon;
        first_move_icon += (ia[0] == 24 || ia[1] == 24 || ib[0] == 24 || ib[1] == 24);
    }
    // The random decks and icons reach the rare rules too.
    EXPECT_GT(fusions, 0);
    EXPECT_GT(first_move_icon, 0);
    EXPECT_GT(caught, 0);
}

TEST(PairSetup, MistypedWarriorNumberIsCaughtOnBothSidesAndCorrected) {
    pair_config cfg = config_for(11);
    cfg.mistype_warrior_number = true;
    cfg.deck_a = std::array<int32_t, 10>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    cfg.deck_b = std::array<int32_t, 10>{20, 21, 22, 23, 24, 25, 26, 27, 28, 29};
    cfg.icons_a = std::array<int32_t, 2>{-1, -1};
    cfg.icons_b = std::array<int32_t, 2>{-1, -1};
    duel_pair p(cfg);
    p.start_programs();
    ASSERT_FALSE(p.invite_and_start().has_value());
    p.enter_warrior_numbers();
    // B's field holds a wrong card in slot 4: the two IDs differ on both sides.
    EXPECT_NE(p.b.duel().st.units[4].card_no, p.a.duel().st.units[1].card_no);
    ASSERT_TRUE(p.exchange_verification_ids());
    EXPECT_EQ(p.a.id_mismatches, 1);
    EXPECT_EQ(p.b.id_mismatches, 1);
    EXPECT_FALSE(p.mirror_difference().has_value());
}

TEST(PairSetup, SameRolesNeverAgree) {
    pair_config cfg = config_for(5);
    duel_pair p(cfg);
    p.start_programs();
    p.a.menu().Button1Click();
    p.b.menu().Button1Click();  // both propose
    p.a.menu().Button4Click();
    p.b.menu().Button4Click();
    p.enter_warrior_numbers();
    EXPECT_FALSE(p.exchange_verification_ids());
    EXPECT_FALSE(p.a.started());
    EXPECT_FALSE(p.b.started());
}

// A seed deals the same decks and icons with every compiler: the digests and the replays of the
// chat logs rest on them. The rows are what the programs have always been dealt.
TEST(PairSetup, ASeedDealsTheSameDecksAndIconsWithEveryCompiler) {
    struct dealt {
        uint32_t seed;
        std::array<int32_t, 10> deck_a, deck_b;
        std::array<int32_t, 2> icons_a, icons_b;
    };
    const dealt rows[] = {
        {2,
         {13, 41, 67, 78, 96, 30, 80, 42, 103, 48},
         {38, 113, 73, 42, 32, 0, 107, 75, 21, 10},
         {16, -1},
         {7, -1}},
        {3,
         {89, 12, 28, 122, 48, 31, 59, 110, 109, 122},
         {62, 62, 62, 62, 62, 62, 62, 62, 62, 62},
         {24, -1},
         {19, 12}},
        {4,
         {105, 25, 75, 12, 108, 83, 9, 39, 31, 23},
         {45, 70, 31, 61, 121, 51, 84, 63, 21, 92},
         {6, 24},
         {24, -1}},
    };
    for (const dealt& row : rows) {
        SCOPED_TRACE("seed " + std::to_string(row.seed));
        duel_pair p(config_for(row.seed));
        p.start_programs();
        const tmy& a = p.a.prog->data.save_data;
        const tmy& b = p.b.prog->data.save_data;
        EXPECT_EQ(a.deck, row.deck_a);
        EXPECT_EQ(b.deck, row.deck_b);
        EXPECT_EQ(a.equipped_icon, row.icons_a);
        EXPECT_EQ(b.equipped_icon, row.icons_b);
    }
}

TEST(PairSetup, ReadsTheWarriorNumberOffTheScreen) {
    const auto n = duel_pair::read_warrior_number("戦士No. 12 / 40 / 7 / 3 / -1");
    ASSERT_TRUE(n);
    EXPECT_EQ(*n, (std::array<int32_t, 5>{12, 40, 7, 3, -1}));
    EXPECT_FALSE(duel_pair::read_warrior_number("戦士No. 12 / 40 / 7 / 3"));
    EXPECT_FALSE(duel_pair::read_warrior_number("12 / 40 / 7 / 3 / -1"));
    EXPECT_FALSE(duel_pair::read_warrior_number("戦士No. 12 / 40 / 7 / 3 / -1 "));
}

}  // namespace
}  // namespace lumare
