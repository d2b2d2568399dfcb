// Turn starts, the ailment ticks after a battle phase, the turn limit and the judgement.

#include <gtest/gtest.h>

#include "tests/flow/flow_fixture.h"

namespace lumare::test {
namespace {

// Puts fighters into a running duel, sets the phase, calls one step of the form and reads back hit
// points, ailments, messages, waits and the turn number. after_battle ticks the side whose phase
// is set, checks for deaths and then passes the turn, while my_turn_start and enemy_turn_start
// heal their own side and open its turn. The ninth turn start becomes the judgement instead, which
// rests on judge_total and own_wins_judgement, both also checked alone. Slots 1 to 3 are the own
// side and 4 to 6 the opponent's, and the cases count on running_duel starting at turn 3.
TEST(CurseDamage, HalfTheHpAtLeastOne) {
    struct row {
        int32_t hp, damage;
    };
    // The half is rounded down and then raised to 1: 5 gives 2, 3 gives 1, and 0 or -4 still gives
    // 1.
    for (row r : {row{1, 1}, row{2, 1}, row{3, 1}, row{5, 2}, row{10, 5}, row{0, 1}, row{-4, 1}}) {
        EXPECT_EQ(curse_damage(r.hp), r.damage) << r.hp;
    }
}

// The curse ticks at the end of its side's turn and leaves hp - damage, not below 0.
TEST(AfterBattle, CurseTicksOnTheActingSide) {
    struct row {
        int32_t hp, damage, left;
    };
    // Damage comes from the hp before the tick: 5 loses 2 and keeps 3, while 1 loses its last
    // point and the fighter dies.
    for (row r : {row{1, 1, 0}, row{2, 1, 1}, row{5, 2, 3}, row{10, 5, 5}}) {
        duel_fixture f;
        f.running_duel();
        // The third argument is the hp and the fourth the ailment code, here 3 for the curse.
        f.put(2, f.cards[1], r.hp, 3);
        const std::string name = f.unit(2).name;
        f.form.after_battle();
        EXPECT_EQ(f.unit(2).hp, r.left) << r.hp;
        EXPECT_TRUE(f.shown(name + "は呪いダメージ " + std::to_string(r.damage) + "を受けた")) << r.hp;
        // A fighter brought to 0 dies in the second death check of the same call.
        EXPECT_EQ(f.unit(2).alive(), r.left > 0);
        // The turn passes to the opponent.
        EXPECT_EQ(f.form.st.duel_phase, phase_enemy_action);
        // running_duel starts at turn 3, so one passed turn makes 4.
        EXPECT_EQ(f.form.st.turn_no, 4);
    }
}

TEST(AfterBattle, OnlyTheActingSideTicks) {
    duel_fixture f;
    f.running_duel();
    // With 5 hp, a tick on the wrong side would show at once as 4 after the first call.
    f.put(5, f.cards[4], 5, 1);  // poisoned opponent; the own side has just acted
    f.form.after_battle();
    EXPECT_EQ(f.unit(5).hp, 5);
    EXPECT_EQ(f.unit(5).bad_st, ailment_poison);
    // The phase picks the side that ticks, so this makes the second call the end of the opponent's
    // turn: poison now takes 1 and leaves 4.
    f.form.st.duel_phase = phase_enemy_action;
    const std::string name = f.unit(5).name;
    f.form.after_battle();
    EXPECT_EQ(f.unit(5).hp, 4);
    EXPECT_TRUE(f.shown(name + "は毒ダメージ 1を受けた"));
    EXPECT_EQ(f.form.st.duel_phase, phase_pick_attacker);
}

TEST(AfterBattle, PoisonOnTheLastFighterEndsTheDuel) {
    duel_fixture f;
    f.running_duel();
    f.kill(1);
    f.kill(2);
    // The other two are already dead, so the one point of poison brings the last fighter to 0 and
    // the death check that follows the ticks finds the whole side gone.
    f.put(3, f.cards[2], 1, 1);
    f.form.after_battle();
    EXPECT_FALSE(f.unit(3).alive());
    EXPECT_TRUE(f.shown("あなたは全滅しました！！！"));
    EXPECT_EQ(f.form.st.turn_no, 3);  // no turn starts after the game set
    EXPECT_EQ(f.form.st.duel_phase, phase_set_id);
}

// Stone becomes sleep after its side's next turn, and sleep wakes after the one after, with the
// side's prefix; the other side's turns leave it alone. Ailment 4 survives every tick.
TEST(AfterBattle, StoneThenSleepThenAwake) {
    struct row {
        int slot;
        phase_code acting_phase, other_phase;
        std::string prefix;
    };
    // The same steps run for both sides, with slot 1 acting in the own phase and slot 6 in the
    // opponent's, because the message prefix depends on the side.
    for (const row& r : {row{1, phase_own_action, phase_enemy_action, "あなたの"},
                         row{6, phase_enemy_action, phase_own_action, "相手の"}}) {
        duel_fixture f;
        f.running_duel();
        f.put(r.slot, f.cards[r.slot - 1], 5, 5);
        // The fighter with ailment 4 stands on the same side as the stone one, so it goes through
        // the same two ticks of that side.
        f.put(r.slot == 1 ? 2 : 5, f.cards[7], 5, 4);
        const std::string name = f.unit(r.slot).name;

        // The phase is set by hand before each call, as a turn start leaves the own side in
        // phase_pick_attacker and not in phase_own_action. Three calls take the turn number from 3
        // to 6, short of turn 9, where the judgement would clear the ailments.
        f.form.st.duel_phase = r.acting_phase;
        f.form.after_battle();
        EXPECT_EQ(f.unit(r.slot).bad_st, ailment_sleep);
        EXPECT_TRUE(f.shown(r.prefix + name + "は、石化から解け、眠りについた。"));

        f.form.st.duel_phase = r.other_phase;
        f.form.after_battle();
        EXPECT_EQ(f.unit(r.slot).bad_st, ailment_sleep);

        f.form.st.duel_phase = r.acting_phase;
        f.form.after_battle();
        EXPECT_EQ(f.unit(r.slot).bad_st, ailment_none);
        EXPECT_TRUE(f.shown(r.prefix + name + "は目を覚ました!!"));
        EXPECT_EQ(f.unit(r.slot == 1 ? 2 : 5).bad_st, ailment_weakened);
    }
}

TEST(AfterBattle, DeadFightersDoNotTick) {
    duel_fixture f;
    f.running_duel();
    f.put(2, f.cards[1], 5, 5);
    f.kill(2);
    f.form.after_battle();
    // A tick would have turned the stone into sleep, so an unchanged ailment shows that the dead
    // fighter was passed over.
    EXPECT_EQ(f.unit(2).bad_st, ailment_stone);
    EXPECT_EQ(f.unit(2).hp, 0);
}

TEST(AfterBattle, ClosedWindowOnlyHidesTheMarks) {
    duel_fixture f;
    f.running_duel();
    // A fighter with 0 hp that is not yet marked dead: a death check would change alive(), so it
    // shows whether one ran.
    f.put(1, f.cards[0], 0);
    // The marks are shown first, so that finding them hidden afterwards means after_battle hid
    // them.
    f.form.presenter.mark_sel(1, 4);
    f.form.st.click_state = click_code::closed;
    f.form.after_battle();
    EXPECT_FALSE(f.form.screen.mark_l2.visible);
    EXPECT_FALSE(f.form.screen.squea_l.visible);
    EXPECT_TRUE(f.unit(1).alive());  // no death check
    EXPECT_EQ(f.form.st.turn_no, 3);
}

TEST(AfterBattle, ClosingDuringATickStopsTheTurnFromPassing) {
    duel_fixture f;
    f.running_duel(3);
    f.put(1, f.cards[0], 5, 1);
    f.put(2, f.cards[1], 5, 1);
    // The window closes during the first wait, which belongs to the first poisoned fighter. The
    // second one still drops from 5 to 4 but adds no further wait, and neither the turn number nor
    // the phase moves on.
    f.close_at_wait = 1;
    f.form.after_battle();
    EXPECT_EQ(f.waits.size(), 1u);
    EXPECT_EQ(f.unit(1).hp, 4);
    EXPECT_EQ(f.unit(2).hp, 4);  // the remaining tick still runs
    EXPECT_EQ(f.form.st.turn_no, 3);
    EXPECT_EQ(f.form.st.duel_phase, phase_own_action);
    EXPECT_TRUE(f.host.program_closed);
}

TEST(TurnStart, RegenerationOnTheOwnSideOnly) {
    duel_fixture f;
    f.running_duel();
    const int32_t card_hp = f.data.defs->card_table[f.cards[0]].hp;
    // Starting at the card's full hp shows that the healing is not capped there: the fighter ends
    // one point above it. The last argument, 1, is the blessing that regenerates.
    f.put(1, f.cards[0], card_hp, 0, 1);
    f.put(2, f.cards[1], 3, 0, 1);
    // A dead fighter with the same blessing must stay at 0, or healing would bring hit points back
    // to it.
    f.kill(2);
    f.put(4, f.cards[3], 3, 0, 1);
    const std::string name = f.unit(1).name;
    f.form.my_turn_start();
    EXPECT_EQ(f.unit(1).hp, card_hp + 1);
    EXPECT_EQ(f.unit(2).hp, 0);
    EXPECT_EQ(f.unit(4).hp, 3);
    // One fighter healed, so there was one wait: the dead one and the opponent's one cost no
    // pause.
    EXPECT_EQ(f.waits.size(), 1u);
    EXPECT_TRUE(f.shown(name + "は 1回復した"));
    EXPECT_EQ(f.form.st.turn_no, 4);
    EXPECT_EQ(f.form.st.duel_phase, phase_pick_attacker);
    EXPECT_TRUE(f.form.screen.side_l.visible);
    EXPECT_FALSE(f.form.screen.side_l2.visible);
    EXPECT_TRUE(f.form.screen.pass_b.visible);
    EXPECT_TRUE(f.heard(2, "turn2.wav"));
    EXPECT_NE(f.form.screen.moji_l.text.find("あなたのターンです"), std::string::npos);

    // Now the opponent's side heals, from 3 to 4, and the own fighter keeps the single point it
    // gained before.
    f.form.enemy_turn_start();
    EXPECT_EQ(f.unit(4).hp, 4);
    EXPECT_EQ(f.unit(1).hp, card_hp + 1);
}

TEST(TurnStart, OpponentsTurnOffersTheNumberEntry) {
    duel_fixture f;
    f.running_duel();
    // Leftovers from an earlier turn: an old number, a locked field and an open box. The
    // opponent's turn start has to clear each of them, or the player could not enter the new
    // number.
    f.form.screen.battle_num_l.text = "12345";
    f.form.screen.battle_num_l.read_only = true;
    f.form.screen.waza_box2.visible = true;
    f.form.enemy_turn_start();
    const duel_screen& s = f.form.screen;
    EXPECT_EQ(f.form.st.duel_phase, phase_enemy_action);
    EXPECT_EQ(s.battle_num_l.text, "");
    EXPECT_FALSE(s.battle_num_l.read_only);
    EXPECT_TRUE(s.side_l2.visible && !s.side_l.visible);
    EXPECT_FALSE(s.pass_b.visible || s.pass_l.visible);
    EXPECT_TRUE(s.bn_l3.visible && s.bn_l4.visible);
    EXPECT_FALSE(s.bn_l.visible || s.bn_l2.visible);
    EXPECT_FALSE(s.waza_box2.visible);
    EXPECT_TRUE(s.waza_box.visible && s.ba_b.visible);
    EXPECT_EQ(s.moji_l.text,
              "相手のターンです\r"
              "対戦相手から、BATTLENUMBERを教えてもらい、BATTLENUMBER欄にコピー＆ペーストして下さい。\r"
              "(例：【ターン1／ＢＮ：24100】→24100を入力) \r"  // odd byte lengths are padded
              "\r入力が終了したら、BATTLE PHASEボタンを押し、進めてください ");
}

// Totals at the turn limit: hp + mp + 1 for a living fighter, mp alone for a dead one.
TEST(Judgement, TotalsAndTheTieBreak) {
    struct row {
        int32_t own_hp[3], own_mp[3];
        bool own_dead[3];
        int32_t enemy_hp[3], enemy_mp[3];
        int32_t own_total, enemy_total;
    };
    // In the first row the own side has 3 + 2 + 2 = 7 and the opponent 2 + 2 + 2 = 6. In the
    // second the dead fighter adds just its 3 mp, giving 3 + 5 + 2 = 10 against 12. In the third,
    // 1 + 1 + 1 and 2 + 0 + 1 both make 3 a fighter, a tie at 9.
    const row rows[] = {
        {{2, 1, 1}, {0, 0, 0}, {false, false, false}, {1, 1, 1}, {0, 0, 0}, 7, 6},
        {{0, 4, 1}, {3, 0, 0}, {true, false, false}, {4, 1, 1}, {1, 1, 1}, 3 + 5 + 2, 6 + 3 + 3},
        {{1, 1, 1}, {1, 1, 1}, {false, false, false}, {2, 2, 2}, {0, 0, 0}, 9, 9},
    };
    for (const row& r : rows) {
        duel_state st;
        for (int k = 0; k < 3; ++k) {
            st.units[1 + k] = tchar{"A", ailment_none, blessing_none, element_none,
                                    0,   r.own_hp[k],  r.own_mp[k],   r.own_dead[k]};
            // The dead flag is left at its default, and the expected totals count the extra 1 of a
            // living fighter.
            st.units[4 + k] =
                tchar{"B", ailment_none, blessing_none, element_none, 0, r.enemy_hp[k], r.enemy_mp[k]};
        }
        EXPECT_EQ(judge_total(st, 1), r.own_total);
        EXPECT_EQ(judge_total(st, 4), r.enemy_total);
    }
    struct verdict {
        int32_t own, enemy, role;
        bool own_wins;
    };
    // The role matters on a tie alone: 7 to 6 wins for a proposer and 6 to 7 loses for an
    // accepter, while 9 to 9 goes to the accepter. Each program passes its own role, so the two
    // reach opposite answers and agree on the winner.
    for (verdict v : {verdict{7, 6, proposer_code, true}, verdict{6, 7, accepter_code, false},
                      verdict{9, 9, accepter_code, true}, verdict{9, 9, proposer_code, false}}) {
        EXPECT_EQ(own_wins_judgement(v.own, v.enemy, v.role), v.own_wins) << v.own << " " << v.enemy;
    }
}

// The ninth turn start is the judgement; on a tie both programs name the accepter, and the loser's
// side is wiped out through the usual end of the duel.
TEST(Judgement, BothProgramsNameTheAccepterOnATie) {
    for (int32_t role : {accepter_code, proposer_code}) {
        duel_fixture f("r" + std::to_string(role));
        f.running_duel();
        f.data.defs.own().icon_table.fill(ticon{});  // no icon find: the end of the duel is fixed
        // The facts are worked out from the tables, so they have to be redone after the rows
        // change.
        work_out_facts(f.data.defs.own());
        for (int s = 1; s <= 6; ++s) {
            // Slots 4 to 6 reuse the cards of slots 1 to 3 with the same hp, so the totals tie.
            // The ailment and blessing are there so that the judgement has something to clear.
            f.put(s, f.cards[s <= 3 ? s - 1 : s - 4], 4, 3, 2);  // mirrored equal sides
        }
        f.my().duel_role = role;
        // The turn start adds one, which makes this the ninth.
        f.form.st.turn_no = 8;
        f.form.st.duel_phase = phase_own_action;
        f.form.my_turn_start();
        EXPECT_EQ(f.form.st.turn_no, 9);
        for (int s = 1; s <= 6; ++s) {
            EXPECT_EQ(f.unit(s).bad_st, ailment_none);
        }
        const bool won = role == accepter_code;
        EXPECT_TRUE(f.shown("決着がつかないため、判定モードにはいります"));
        EXPECT_TRUE(f.shown("・・・・・・・・・・・・・・・・・・・・"));
        EXPECT_TRUE(f.shown(won ? "＜あなたの勝ちです！＞" : "＜あなたの負けです！＞"));
        EXPECT_TRUE(f.heard(1, won ? "win.wav" : "over.wav"));
        for (int s = 1; s <= 6; ++s) {
            // The winner's three fighters all live and the loser's are all dead, whichever role
            // this program has.
            EXPECT_EQ(f.unit(s).alive(), won == (s <= 3)) << s;
        }
        EXPECT_EQ(f.my().last_result, won ? 1 : 0);
        EXPECT_EQ(f.form.st.duel_phase, phase_set_id);
        ASSERT_FALSE(f.host.music.empty());
        EXPECT_EQ(f.host.music.front(), "not");
    }
}

TEST(Judgement, LargerCurrentTotalWins) {
    duel_fixture f;
    f.running_duel();
    f.data.defs.own().icon_table.fill(ticon{});
    work_out_facts(f.data.defs.own());
    // An accepter would win a tie, so the loss expected below can come only from the larger total
    // of the opponent.
    f.my().duel_role = accepter_code;
    f.put(4, f.cards[3], 9);  // the opponent is ahead
    f.form.st.turn_no = 8;
    const int32_t losses = f.my().losses;
    // The judgement starts from the opponent's turn start as well as from the own one.
    f.form.enemy_turn_start();
    EXPECT_TRUE(f.shown("＜あなたの負けです！＞"));
    EXPECT_EQ(f.my().losses, losses + 1);
    // The loss is read back from the save on disk, not just from memory.
    EXPECT_EQ(f.saved_record().losses, losses + 1);
    for (int s = 1; s <= 3; ++s) {
        EXPECT_FALSE(f.unit(s).alive());
    }
    for (int s = 4; s <= 6; ++s) {
        EXPECT_TRUE(f.unit(s).alive());
    }
}

}  // namespace
}  // namespace lumare::test
