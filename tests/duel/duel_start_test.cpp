// The duel start: start icons, floors, fusions, the duel tune and the first turn.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "data/save.h"
#include "tests/duel/duel_fixture.h"

namespace lumare::test {
namespace {

// Expected values of one fighter after start_icons, with element and good_st as code numbers. The
// ailment has no field because the loop expects ailment_none for each fighter.
struct fighter_after {
    int32_t element, good_st, hp, mp;
};

// after follows the slots first, first + 1 and first + 2, so one row serves slots 1 to 3 and again
// slots 4 to 6.
struct icon_case {
    int32_t x1, x2;
    std::array<fighter_after, 3> after;
};

// The side holds cards 3 (fire, 13 hp, 3 mp), 4 (water, 14 hp, 4 mp) and 5 (none, 15 hp, 0 mp).
TEST(PlaceCard, TakesTheCardAndKeepsAilmentAndBlessing) {
    // Placed on a fallen fighter, or on the lead of a fusion, the card stands as itself; a card named
    // as the dead mark in card.dat is placed fallen, as it always was.
    tables defs;
    // The rows are set by hand instead of by fill_test_tables, so card 9 keeps a default row: no
    // name, 0 hp and 0 mp.
    defs.card_table[8] = tcard{"eight", "", 11, 7, 2};
    defs.card_table[10] = tcard{"死亡", "", 2, 1, 0};
    struct place_case {
        int32_t card_no;
        const char* name;
        element_code element;
        int32_t hp, mp;
        bool dead;
    };
    // card_count and -1 lie just past either end of the card numbers. They give an empty fighter,
    // yet its element still follows from the number.
    const place_case cases[] = {{8, "eight", element_fire, 11, 7, false},
                                {9, "", element_water, 0, 0, false},
                                {10, "死亡", element_none, 2, 1, true},
                                {card_count, "", element_of_card(card_count), 0, 0, false},
                                {-1, "", element_of_card(-1), 0, 0, false}};
    for (const auto& c : cases) {
        for (bool was_dead : {false, true}) {
            // The old fighter is either dead or fused. The expected one gives no value for its
            // last field, so fused must come out at its default in both cases.
            tchar u{"old", ailment_curse, blessing_cloud, element_light, 3, 5, 5, was_dead, !was_dead};
            place_card(u, defs, c.card_no);
            EXPECT_EQ(
                u, (tchar{c.name, ailment_curse, blessing_cloud, c.element, c.card_no, c.hp, c.mp, c.dead}))
                << c.card_no;
        }
    }
}

TEST(StartIcons, EffectsOnEitherSide) {
    // 19 with 20 ends at element 4 in either order, so the group's order decides and not the slot.
    // 19 with 28 gives good_st 2 to all three, because the elements turn before 28 looks at them.
    // Two 36 take 1 hp, 36 with 37 takes 2. Nothing is floored yet: 0 mp becomes -1 in the row 21,
    // 30.
    const std::vector<icon_case> cases = {
        {-1, -1, {{{3, 0, 13, 3}, {4, 0, 14, 4}, {0, 0, 15, 0}}}},
        {24, 25, {{{3, 0, 13, 3}, {4, 0, 14, 4}, {0, 0, 15, 0}}}},
        {19, 20, {{{4, 0, 13, 3}, {4, 0, 14, 4}, {4, 0, 15, 0}}}},
        {20, 19, {{{4, 0, 13, 3}, {4, 0, 14, 4}, {4, 0, 15, 0}}}},
        {19, 28, {{{3, 2, 13, 3}, {3, 2, 14, 4}, {3, 2, 15, 0}}}},
        {28, 19, {{{3, 2, 13, 3}, {3, 2, 14, 4}, {3, 2, 15, 0}}}},
        {0, 0, {{{3, 0, 15, 3}, {4, 0, 14, 4}, {0, 0, 15, 0}}}},
        {36, 36, {{{3, 0, 12, 3}, {4, 0, 13, 4}, {0, 0, 14, 0}}}},
        {36, 37, {{{3, 0, 11, 3}, {4, 0, 12, 4}, {0, 0, 13, 0}}}},
        {38, 40, {{{3, 0, 11, 3}, {4, 0, 12, 4}, {0, 0, 13, 0}}}},
        {11, -1, {{{3, 0, 15, 3}, {4, 0, 13, 4}, {0, 0, 15, 0}}}},
        {12, 12, {{{3, 0, 11, 3}, {4, 0, 18, 4}, {0, 0, 15, 0}}}},
        {16, 16, {{{3, 0, 13, 1}, {4, 0, 14, 8}, {0, 0, 15, 0}}}},
        {15, 6, {{{3, 0, 13, 6}, {4, 0, 14, 3}, {0, 0, 15, 0}}}},
        {21, 30, {{{1, 5, 12, 2}, {1, 5, 13, 3}, {1, 5, 14, -1}}}},
        {22, 31, {{{2, 4, 13, 2}, {2, 4, 14, 3}, {2, 4, 15, -1}}}},
        {32, 10, {{{3, 0, 13, 3}, {4, 0, 14, 4}, {0, 3, 15, 1}}}},
        {23, 10, {{{0, 0, 14, 4}, {0, 0, 15, 5}, {0, 0, 16, 1}}}},
        {29, 1, {{{3, 0, 13, 3}, {4, 1, 15, 4}, {0, 0, 15, 0}}}},
        {13, 14, {{{3, 0, 13, 3}, {4, 0, 14, 4}, {0, 0, 15, 0}}}},
        {21, 13, {{{1, 0, 15, 3}, {1, 0, 16, 4}, {1, 0, 17, 0}}}},
        {22, 17, {{{2, 0, 13, 2}, {2, 0, 14, 3}, {2, 0, 15, -1}}}},
        {41, 39, {{{3, 0, 13, 3}, {4, 0, 14, 4}, {0, 0, 15, 0}}}},
        {21, 2, {{{1, 0, 14, 3}, {1, 0, 15, 4}, {1, 0, 16, 0}}}},
        {22, 3, {{{2, 0, 14, 3}, {2, 0, 15, 4}, {2, 0, 16, 0}}}},
        {7, 8, {{{3, 0, 13, 3}, {4, 0, 14, 5}, {0, 0, 15, 0}}}},
        {21, 8, {{{1, 0, 13, 4}, {1, 0, 14, 5}, {1, 0, 15, 1}}}},
        {22, 9, {{{2, 0, 13, 4}, {2, 0, 14, 5}, {2, 0, 15, 1}}}},
        {22, 18, {{{2, 0, 13, 5}, {2, 0, 14, 6}, {2, 0, 15, 2}}}},
        {21, 18, {{{1, 0, 13, 2}, {1, 0, 14, 3}, {1, 0, 15, -1}}}},
        {19, 14, {{{3, 0, 13, 3}, {3, 0, 14, 4}, {3, 0, 15, 0}}}},
        {199, 254, {{{3, 0, 13, 3}, {4, 0, 14, 4}, {0, 0, 15, 0}}}},
    };
    for (const auto& c : cases) {
        for (int first : {1, 4}) {
            duel_fixture f;
            f.put(first, 3);
            f.put(first + 1, 4);
            f.put(first + 2, 5);
            const int other = first == 1 ? 4 : 1;
            f.put(other, 3);
            const tchar untouched = f.form.st.units[other];
            start_icons(f.form.rules, first, icon_of(c.x1), icon_of(c.x2));
            for (int i = 0; i < 3; ++i) {
                const tchar& u = f.form.st.units[first + i];
                const auto& e = c.after[i];
                const std::string where =
                    std::to_string(c.x1) + "," + std::to_string(c.x2) + " slot " + std::to_string(first + i);
                EXPECT_EQ(number_of(u.element), e.element) << where;
                EXPECT_EQ(number_of(u.good_st), e.good_st) << where;
                EXPECT_EQ(u.hp, e.hp) << where;
                EXPECT_EQ(u.mp, e.mp) << where;
                EXPECT_EQ(u.bad_st, ailment_none) << where;
            }
            EXPECT_EQ(f.form.st.units[other], untouched);
        }
    }
}

TEST(StartIcons, NamedFighterAndThreeEqualCards) {
    duel_fixture f;
    tables& rows = f.data.defs.own();
    rows.card_table[8].name = "ｶｶｯﾃｺﾝｶｲ";  // the card's name gives the bonus
    // The fixture's constructor worked the facts out from the old name, so this has to run again
    // after the change.
    work_out_facts(rows);
    f.put(4, 7);
    f.put(5, 7);
    f.put(6, 8);
    start_icons(f.form.rules, 4, icon_of(39), icon_of(41));  // 41 needs three equal cards: not here
    // Card 7 has 10 + 7 % 7 = 10 hp and keeps it, as it lacks the name and the side is 7, 7, 8.
    // Card 8 has 10 + 8 % 7 = 11 and gains 3.
    EXPECT_EQ(f.form.st.units[4].hp, 10);
    EXPECT_EQ(f.form.st.units[6].hp, 11 + 3);

    f.put(1, 9);
    f.put(2, 9);
    f.put(3, 9);
    start_icons(f.form.rules, 1, icon_of(41), icon_of(41));
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(f.form.st.units[k].hp, 12 + 2);
}

// Group A acts once for each of its codes that either icon is, in the group's order; any pair of
// icons, group A or not, gives what walking the group code by code gives.
TEST(StartIcons, EveryPairOfIconsActsAsTheGroupWalkedInOrder) {
    // The order of this list matters: the walk applies the codes one by one, and a later element
    // change overrides an earlier one, as 20 does over 19 in the table above.
    const icon_code group_a_icons[] = {
        icon_to_fire,       icon_to_water,    icon_to_light,          icon_to_dark,      icon_to_none,
        icon_fire_strength, icon_water_regen, icon_light_promise,     icon_dark_cloud,   icon_none_shield,
        icon_arrow_plus,    icon_flick_heal,  icon_flick_counter_cut, icon_dragon_double};
    std::vector<int32_t> group_a;
    for (const icon_code i : group_a_icons) group_a.push_back(number_of(i));
    // These six and 0 to 45 make 52 codes, so 52 * 52 = 2704 pairs. The ends of int32_t make a
    // lookup by code meet numbers far outside the icons.
    std::vector<int32_t> icons{INT32_MIN, -2, -1, 254, 255, INT32_MAX};
    for (int32_t x = 0; x <= 45; ++x) icons.push_back(x);
    auto group_a_code = [&](int32_t x) {
        return std::find(std::begin(group_a), std::end(group_a), x) != std::end(group_a);
    };
    const int32_t none = -1;  // no icon: acts in neither group
    for (int32_t x1 : icons) {
        for (int32_t x2 : icons) {
            // Both duels are new for each pair, since start_icons changes the fighters and effects
            // would add up. looked_up gets the pair in one call, walked one code per call.
            duel_fixture walked, looked_up;
            for (duel_fixture* f : {&walked, &looked_up}) {
                f->put(1, 9);
                f->put(2, 3);
                f->put(3, 9);
            }
            start_icons(looked_up.form.rules, 1, icon_of(x1), icon_of(x2));
            for (int32_t code : group_a) {
                // The "or" lets a group A code carried by both icons act once, as two 36 take 1 hp
                // and not 2.
                if (x1 == code || x2 == code)
                    start_icons(walked.form.rules, 1, icon_of(code), icon_of(none));
            }
            // Group B after group A, each icon once; a group A code is no group B code.
            if (!group_a_code(x1))
                start_icons(walked.form.rules, 1, icon_of(x1), icon_of(none));
            // The second icon is walked even when it equals the first, so two equal group B icons
            // act twice.
            if (!group_a_code(x2))
                start_icons(walked.form.rules, 1, icon_of(x2), icon_of(none));
            for (int k = 1; k <= 3; ++k) {
                ASSERT_EQ(looked_up.form.st.units[k], walked.form.st.units[k])
                    << x1 << "," << x2 << " slot " << k;
            }
        }
    }
}

// A complete start on a prepared field: own cards and icons, the opponent's, and the own role.
struct start_fixture : duel_fixture {
    // Own icons and role go into save_data, the opponent's icons into the duel state. Change
    // single fighters after this call, because put sets each slot from its card.
    void field(std::array<int32_t, 6> cards, std::array<int32_t, 2> own_icons, int32_t e1, int32_t e2,
               int32_t role) {
        for (int k = 1; k <= 6; ++k) put(k, cards[k - 1]);
        data.save_data.equipped_icon = own_icons;
        form.st.enemy_icon1 = icon_of(e1);
        form.st.enemy_icon2 = icon_of(e2);
        data.save_data.duel_role = role;
    }
    // Has a meaning after duel_start, when picking an attacker is the sign that the own side has
    // the first turn.
    bool moved_first() const { return form.st.duel_phase == phase_pick_attacker; }
};

TEST(DuelStart, TuneFromTheFieldAsPlacedAndFloorsAfterTheIcons) {
    start_fixture f;
    f.field({3, 4, 5, 6, 7, 8}, {36, 36}, -1, -1, proposer_code);
    f.form.st.units[1].hp = 1;
    f.form.st.units[2].mp = 0;
    // Here hp is 1 + 14 + 15 + 16 + 10 + 11 = 67 and mp 3 + 0 + 0 + 1 + 2 + 3 = 9, so 76 % 11 =
    // 10. Icon 36 then takes 3 hp, and 73 % 11 = 7 would be another tune, which tells the two
    // moments apart.
    int32_t total = 0;
    for (int k = 1; k <= 6; ++k) total += f.form.st.units[k].hp + f.form.st.units[k].mp;
    f.form.duel_start();
    EXPECT_EQ(f.form.st.bgm_no, total % 11);
    EXPECT_EQ(f.host.music.front(), std::to_string(total % 11) + ".mid");
    EXPECT_EQ(f.form.st.units[1].hp, 0);  // 1 hp under icon 36: 0, and still on the field
    EXPECT_EQ(f.form.st.units[1].name, "card3");
    // Cards 6, 7 and 8 stand in slots 4, 5 and 6, so the picture number is the slot plus 2.
    for (int k = 4; k <= 6; ++k) {
        EXPECT_EQ(
            f.form.screen.cg(k).picture,
            (picture_file{"/lumare_test/cg/unit" + std::to_string(k + 2) + ".bmp", std::to_string(k + 2)}));
    }
    EXPECT_TRUE(f.form.screen.enemy_box.visible);
    EXPECT_TRUE(f.form.screen.icon_l4.visible);
}

TEST(DuelStart, NoMusicWhenSwitchedOff) {
    start_fixture f;
    f.field({3, 4, 5, 6, 7, 8}, {-1, -1}, -1, -1, proposer_code);
    f.form.st.bgm_on = 0;
    f.form.duel_start();
    // A name needs at least four characters, or the unsigned subtraction wraps round and substr
    // throws.
    for (const auto& m : f.host.music) EXPECT_NE(m.substr(m.size() - 4), ".mid");
}

// start_icons can leave a value below zero, such as -1 mp for card 5 in the row 22, 31. duel_start
// has to raise it to 0 before the duel goes on.
TEST(DuelStart, NegativeHpAndMpAreFloored) {
    start_fixture f;
    f.field({5, 10, 15, 6, 7, 8}, {32, 31}, 22, 31, accepter_code);  // card 5,10,15: element 0, mp 0
    f.form.duel_start();
    for (int k = 1; k <= 6; ++k) {
        EXPECT_GE(f.form.st.units[k].hp, 0);
        EXPECT_GE(f.form.st.units[k].mp, 0);
    }
    EXPECT_EQ(f.form.st.units[4].mp, 0);  // card 6 turned dark by icon 22 pays 1 mp for icon 31
}

// flashes counts pauses of 160 ms, three for each fusion, so six when both sides fuse.
struct fusion_case {
    std::array<int32_t, 6> cards;
    const char* own_lead;  // name of slot 1 afterwards
    const char* enemy_lead;
    int flashes;
};

TEST(DuelStart, FusionsOnEitherSide) {
    // In the last row each side has two equal pieces and the third stands on the other side, so
    // nothing fuses.
    const std::vector<fusion_case> cases = {
        {{62, 62, 62, 3, 4, 5}, "ゴッド", "card3", 3},
        {{3, 4, 5, 62, 62, 62}, "card3", "ゴッド", 3},
        {{52, 52, 52, 3, 4, 5}, "ハデス", "card3", 3},
        {{3, 4, 5, 52, 52, 52}, "card3", "ハデス", 3},
        {{62, 62, 62, 52, 52, 52}, "ゴッド", "ハデス", 6},
        {{52, 52, 52, 62, 62, 62}, "ハデス", "ゴッド", 6},
        {{62, 62, 52, 52, 52, 62}, "神の欠片", "冥府の欠片", 0},
    };
    for (const auto& c : cases) {
        start_fixture f;
        // Icon 41 adds hp to three equal cards, so it would show in the lead's hp if the fusion
        // kept the old figure.
        f.field(c.cards, {41, -1}, 41, 41, proposer_code);
        std::vector<std::string> told;
        // At each wait the message is noted first, then a click lets the start go on. By the end
        // moji_l alone would hold just the latest text.
        f.host.on_wait = [&] {
            told.push_back(f.form.screen.moji_l.text);
            f.form.click();
        };
        f.form.duel_start();
        auto& u = f.form.st.units;
        EXPECT_EQ(u[1].name, c.own_lead);
        EXPECT_EQ(u[4].name, c.enemy_lead);
        EXPECT_EQ(f.host.paused_ms, c.flashes * 160);  // nothing else pauses without animation
        for (int first : {1, 4}) {
            const std::string& lead = u[first].name;
            EXPECT_EQ(u[first].fused, lead == "ゴッド" || lead == "ハデス");
            if (!u[first].fused)
                continue;
            const bool god = lead == "ゴッド";
            EXPECT_TRUE(u[first].alive());
            // Fixed figures replace the card's own, which before the icons are 10 + 62 % 7 = 16 hp
            // for card 62 and 10 + 52 % 7 = 13 hp for card 52.
            EXPECT_EQ(u[first].hp, god ? 4 : 20);  // icon 41's extra hp is overwritten
            EXPECT_EQ(u[first].mp, god ? 20 : 8);
            EXPECT_EQ(u[first].card_no, god ? 62 : 52);
            EXPECT_EQ(f.form.screen.cg(first).picture,
                      (god ? picture_file{"/lumare_test/cg/god.bmp", "god"}
                           : picture_file{"/lumare_test/cg/hades.bmp", "hades"}));
            // The two slots behind the lead become fallen fighters: name, picture and hp change,
            // card number and mp stay.
            for (int k = first + 1; k < first + 3; ++k) {
                EXPECT_EQ(u[k].name, "死亡");
                EXPECT_TRUE(u[k].dead);
                EXPECT_EQ(u[k].hp, 0);
                EXPECT_EQ(u[k].mp, 2);  // cards 62 and 52 keep their mp
                EXPECT_EQ(u[k].card_no, god ? 62 : 52);
                EXPECT_EQ(f.form.screen.cg(k).picture,
                          (picture_file{"/lumare_test/cg/char-1.bmp", "char-1"}));
            }
            const std::string piece = god ? "神の欠片" : "冥府の欠片";
            EXPECT_NE(std::find(told.begin(), told.end(), piece + "達が融合する...."), told.end());
            EXPECT_NE(std::find(told.begin(), told.end(), lead + "が現れた....!!"), told.end());
        }
        int fusion_sounds = 0;
        for (const auto& s : f.host.sounds)
            fusion_sounds += s == std::pair<int, std::string>{0, "fusion.wav"};
        EXPECT_EQ(fusion_sounds, c.flashes / 3);
    }
}

struct first_turn_case {
    std::array<int32_t, 2> own;
    int32_t e1, e2;
    int32_t role;
    bool even_field;  // the field's total after the start is even
    bool own_first;
};

TEST(DuelStart, FirstTurn) {
    // The side with more icons 24 starts, so two beat one. With equal counts the field's total
    // decides: the proposer starts on an even total, the accepter on an odd one. Thus 24 against
    // 24 with the own side as accepter and an even field gives the opponent the turn.
    const std::vector<first_turn_case> cases = {
        {{24, -1}, -1, -1, proposer_code, true, true},  {{24, -1}, -1, -1, accepter_code, false, true},
        {{-1, -1}, 24, -1, proposer_code, true, false}, {{-1, -1}, -1, 24, accepter_code, false, false},
        {{24, -1}, 24, -1, proposer_code, true, true},  {{24, -1}, -1, 24, proposer_code, false, false},
        {{24, -1}, 24, -1, accepter_code, true, false}, {{24, 4}, 5, 24, accepter_code, false, true},
        {{24, 24}, 24, -1, accepter_code, true, true},  {{-1, 24}, 24, 24, proposer_code, true, false},
        {{-1, -1}, -1, -1, proposer_code, true, true},  {{-1, -1}, -1, -1, proposer_code, false, false},
        {{-1, -1}, -1, -1, accepter_code, true, false}, {{-1, -1}, -1, -1, accepter_code, false, true},
    };
    for (const auto& c : cases) {
        start_fixture f;
        // Cards 0, 1, 2, 7, 14, 21 total 73; one more mp on slot 6 makes the field even. None of the
        // icons of the table changes hp or mp at the start.
        const std::array<int32_t, 6> cards = {0, 1, 2, 7, 14, 21};
        f.field(cards, c.own, c.e1, c.e2, c.role);
        if (c.even_field)
            f.form.st.units[6].mp += 1;
        int32_t total = 0;
        for (int k = 1; k <= 6; ++k) total += f.form.st.units[k].hp + f.form.st.units[k].mp;
        // Guards the table itself: with other card values the parity column would no longer fit
        // the field.
        ASSERT_EQ(total % 2 == 0, c.even_field);
        f.form.duel_start();
        EXPECT_EQ(f.moved_first(), c.own_first)
            << c.own[0] << "," << c.own[1] << " vs " << c.e1 << "," << c.e2;
        EXPECT_EQ(f.form.st.turn_no, 1);
    }
}

}  // namespace
}  // namespace lumare::test
