// The choices as pure answers over the duel state (rules/choices.h): why the receiving side refuses
// a BATTLE NUMBER, which fighter may act, which buttons a card offers, whose turn it is. The click
// handlers must decide as these functions say, so each answer is also checked on the screen.

#include "rules/choices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "duel/chat_texts.h"
#include "tests/battle/battle_fixture.h"
#include "text/catalogue.h"

namespace lumare::test {
namespace {

// --- the receiving side's reasons ---------------------------------------------------------------

struct reason_case {
    const char* text;
    entry_reason reason;
    entry_verdict verdict;
    int dead_slot = 0;  // a fighter of the receiving side's field that is dead
};

const std::vector<reason_case> reasons = {
    {"24100", entry_reason::none, entry_verdict::accepted},
    {"35782", entry_reason::none, entry_verdict::accepted},  // a pass
    {"", entry_reason::empty, entry_verdict::empty},
    {"2410a", entry_reason::not_digits, entry_verdict::not_digits},
    {"+24100", entry_reason::not_digits, entry_verdict::not_digits},
    {"ターン1／ＢＮ：24100", entry_reason::not_digits, entry_verdict::not_digits},
    {"241000", entry_reason::out_of_range, entry_verdict::wrong},
    {"04100", entry_reason::out_of_range, entry_verdict::wrong},
    {"-24100", entry_reason::out_of_range, entry_verdict::wrong},
    {"024100", entry_reason::out_of_range, entry_verdict::wrong},  // in range, but six characters
    {"27100", entry_reason::target_not_own, entry_verdict::wrong},
    {"21100", entry_reason::target_not_own, entry_verdict::wrong},
    {"26100", entry_reason::target_dead, entry_verdict::wrong, 3},
    {"44100", entry_reason::attacker_not_opponent, entry_verdict::wrong},
    {"34100", entry_reason::attacker_dead, entry_verdict::wrong, 6},
    {"24000", entry_reason::no_technique, entry_verdict::wrong},
    {"24103", entry_reason::page_too_high, entry_verdict::wrong},
    // The checks run in order: the target before the attacker, the fighters before the digits.
    {"77000", entry_reason::target_not_own, entry_verdict::wrong},
    {"36003", entry_reason::target_dead, entry_verdict::wrong, 3},
    {"44003", entry_reason::attacker_not_opponent, entry_verdict::wrong},
    {"24003", entry_reason::no_technique, entry_verdict::wrong},
};

TEST(BattleNumberReason, EachRefusalHasItsReason) {
    for (const reason_case& c : reasons) {
        SCOPED_TRACE(std::string("entry \"") + c.text + "\"");
        battle_fixture fx;
        fx.await_battle_number(c.dead_slot);
        const read_entry r = parse_battle_number(c.text, fx.form.st);
        EXPECT_EQ(r.reason, c.reason);
        EXPECT_EQ(r.verdict, c.verdict);
        // The BATTLE NUMBER field decides as the reason says.
        fx.form.screen.battle_num_l.text = c.text;
        EXPECT_EQ(fx.form.read_battle_number(), c.reason == entry_reason::none);
    }
}

TEST(BattleNumberReason, NamesTheSlotsItRefuses) {
    battle_fixture fx;
    field f = base_field();
    f[2] = dead(2);
    f[5] = dead(5);
    fx.set(f, {});
    const read_entry target = parse_battle_number("15100", fx.form.st);
    EXPECT_EQ(target.reason, entry_reason::target_dead);
    EXPECT_EQ(target.tgt_slot, 2);
    const read_entry attacker = parse_battle_number("24100", fx.form.st);
    EXPECT_EQ(attacker.reason, entry_reason::attacker_dead);
    EXPECT_EQ(attacker.atk_slot, 5);
}

// --- which fighter may act ----------------------------------------------------------------------

struct act_case {
    tchar fighter;
    act_refusal refusal;
    const char* message;  // what the picture click types, empty for none
};

TEST(MayAct, SleepingStoneAndDeadFightersCannotBeChosen) {
    const std::vector<act_case> table = {
        {F("甲", 6, 4, 1), act_refusal::none, ""},
        {F("甲", 6, 4, 1, ailment_poison), act_refusal::none, ""},
        {F("甲", 6, 4, 1, ailment_curse), act_refusal::none, ""},
        {F("甲", 6, 4, 1, ailment_weakened, blessing_promise), act_refusal::none, ""},
        {F("甲", 6, 4, 1, ailment_sleep), act_refusal::asleep,
         "そのキャラは眠っています。選択できるキャラがいない時はパスを選択して下さい。"},
        {F("甲", 6, 4, 1, ailment_stone), act_refusal::stone,
         "そのキャラは石化しています。選択できるキャラがいない時はパスを選択して下さい。"},
        {dead(1), act_refusal::dead, ""},
        {dead(0, ailment_sleep), act_refusal::dead, ""},  // dead first
        // Death is the fighter's state, not the name it shows.
        {F("死亡", 6, 4, 1), act_refusal::none, ""},
        {shown_as(dead(1), "甲"), act_refusal::dead,
         "そのキャラは倒れています。ほかのキャラを選択して下さい。"},
    };
    for (const act_case& c : table) {
        SCOPED_TRACE(c.fighter.name + " ailment " + std::to_string(number_of(c.fighter.bad_st)));
        EXPECT_EQ(why_cannot_act(c.fighter), c.refusal);
        EXPECT_EQ(may_act(c.fighter), c.refusal == act_refusal::none);
        // The picture click chooses exactly the fighters that may act.
        battle_fixture fx;
        field f = base_field();
        f[1] = c.fighter;
        fx.set(f, {});
        fx.form.st.duel_phase = phase_pick_attacker;
        fx.form.my_cgMouseDown(1);
        EXPECT_EQ(fx.form.st.duel_phase == phase_pick_target, may_act(c.fighter));
        if (*c.message != '\0') {
            EXPECT_EQ(plain(fx.form.screen.moji_l.text), c.message);
        }
    }
}

// --- which buttons a card offers ----------------------------------------------------------------

TEST(ButtonsOfCard, FixedAndRandom) {
    struct card_case {
        int32_t card;
        bool random;
        std::vector<int> fixed;
    };
    const std::vector<card_case> table = {
        {0, false, {1}},  {10, false, {2}}, {38, false, {1, 2, 8}}, {77, false, {6, 9, 11, 12}},
        {124, false, {}}, {-1, false, {}},  {82, true, {}},         {90, true, {}},
        {91, true, {}},   {105, true, {}},
    };
    for (const card_case& c : table) {
        SCOPED_TRACE("card " + std::to_string(c.card));
        const button_offer offer = buttons_of_card(c.card);
        EXPECT_EQ(offer.random, c.random);
        EXPECT_EQ(std::vector<int>(offer.fixed.begin(), offer.fixed.end()), c.fixed);
        for (int b = 0; b <= technique_count + 1; ++b) {
            const bool in_range = b >= 1 && b <= technique_count;
            const bool listed = std::find(c.fixed.begin(), c.fixed.end(), b) != c.fixed.end();
            EXPECT_EQ(offer.offers(b), in_range && (c.random || listed)) << "button " << b;
        }
    }
}

TEST(ButtonsOfCard, TheSelectBoxShowsWhatTheCardOffers) {
    for (int32_t card = 0; card <= 130; ++card) {
        SCOPED_TRACE("card " + std::to_string(card));
        battle_fixture fx;
        fx.attack_with_card(card);
        fx.form.show_techniques();
        const button_offer offer = buttons_of_card(card);
        int shown = 0;
        for (int b = 1; b <= technique_count; ++b) {
            if (fx.form.screen.m[b].visible) {
                ++shown;
                EXPECT_TRUE(offer.offers(b)) << "button " << b;
            }
        }
        if (offer.random) {
            EXPECT_GE(shown, 1);
            EXPECT_LE(shown, 2);
        } else {
            EXPECT_EQ(shown, static_cast<int>(offer.fixed.size()));
        }
    }
}

// --- whose turn, and the captions of codes ------------------------------------------------------

TEST(OwnTurn, ThePhasesOfTheOwnChoice) {
    for (phase_code p : {phase_pick_attacker, phase_pick_target, phase_own_action}) {
        EXPECT_TRUE(own_turn(p)) << number_of(p);
    }
    for (phase_code p : {phase_idle, phase_enemy_action, phase_set_id, static_cast<phase_code>(-1),
                         static_cast<phase_code>(5)}) {
        EXPECT_FALSE(own_turn(p)) << number_of(p);
    }
}

TEST(TechniqueCaption, ButtonsPassAndNothing) {
    EXPECT_EQ(technique_caption(technique::flick), "でこぴん");
    EXPECT_EQ(technique_caption(technique::slaps), "ビンタ");
    EXPECT_EQ(technique_caption(pass_code), "パス");
    EXPECT_EQ(technique_caption(static_cast<technique>(92)), "");
    EXPECT_EQ(technique_caption(static_cast<technique>(0)), "");
    battle_fixture fx;
    EXPECT_EQ(fx.form.screen.pass_b.text, technique_caption(pass_code));
}

// --- the button of a code ------------------------------------------------------------------------

// Every code, and codes no BATTLE NUMBER can carry, name the button that the list of buttons gives
// first for them, and 0 when none does.
TEST(ButtonOfCode, AgreesWithTheListOfButtons) {
    std::vector<int32_t> codes = {
        -1, -10, 100, 101, 999, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
    for (int32_t c = 0; c < 100; ++c) {
        codes.push_back(c);
    }
    for (const int32_t code : codes) {
        int expected = 0;
        for (int i = 1; i <= technique_count && expected == 0; ++i) {
            if (number_of(technique_code(technique_buttons[i].waza_no, technique_buttons[i].waza_sub)) ==
                code) {
                expected = i;
            }
        }
        EXPECT_EQ(button_of_code(static_cast<technique>(code)), expected) << code;
    }
    EXPECT_EQ(button_of_code(technique::flick), 1);
    EXPECT_EQ(button_of_code(technique::slaps), technique_count);
    EXPECT_EQ(button_of_code(pass_code), 0);
    EXPECT_EQ(button_of_code(static_cast<technique>(92)), 0);
}

// The announcement of each button is "＞" and its caption (button 0's too: "＞").
TEST(TechniqueAnnouncement, IsTheMarkAndTheCaption) {
    std::string shown;
    for (int i = 0; i <= technique_count; ++i) {
        compose_message(shown, msg::announce, {technique_buttons[i].caption});
        EXPECT_EQ(shown, "＞" + std::string(technique_buttons[i].caption)) << i;
    }
}

// An entry of ASCII digits alone is read as it stands, without looking for a pasted chat line in it:
// no chat text can stand in such an entry, so the reading is the same either way.
TEST(OnlyAsciiDigits, DigitsAloneHoldNoPastedText) {
    struct entry_case {
        std::string_view entry;
        bool digits_only;
    };
    const entry_case cases[] = {
        {"", true},
        {"24100", true},
        {"024100", true},
        {"0", true},
        {"99999999999999999999", true},
        {"2410a", false},
        {" 24100", false},
        {"-24100", false},
        {"２４１００", false},
        {"ＢＮ：24100", false},
        {"ターン3／ＢＮ：24100", false},
        {"BN:24100", false},
    };
    for (const entry_case& c : cases) {
        SCOPED_TRACE(std::string(c.entry));
        EXPECT_EQ(only_ascii_digits(c.entry), c.digits_only);
        if (c.digits_only) {
            EXPECT_FALSE(read_pasted_battle_number(c.entry).has_value());
        }
    }
    // Every five-digit number: none is taken for a pasted line.
    for (int n = 0; n <= 99999; n += 7) {
        char digits[6];
        std::snprintf(digits, sizeof digits, "%05d", n);
        ASSERT_TRUE(only_ascii_digits(digits));
        ASSERT_FALSE(read_pasted_battle_number(digits).has_value()) << digits;
    }
}

}  // namespace
}  // namespace lumare::test
