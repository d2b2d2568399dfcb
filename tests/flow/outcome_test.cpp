// Deaths, revivals, the wipe-outs, the draw judgement and the record changes of the end of a duel.

#include <gtest/gtest.h>

#include "tests/flow/flow_fixture.h"

namespace lumare::test {
namespace {

// Plays duels to their end and checks who died, who won, and what that did to the record, the
// screen and the save file. Most tests start the fixture's running duel, bring fighters down, note
// the old counters and call after_battle, which runs through the whole ending while the fixture
// clicks away each wait. Setting hp to 0 leaves the death for after_battle to announce; kill marks
// it as already done. The order of events is read from the recorded waits. The other tests call
// the rule functions directly, and a changed icon table needs work_out_facts before anything uses
// it.
int32_t first_named_icon(const game_data& data, int skip = 0) {
    for (int32_t t = 0; t < icon_count; ++t) {
        if (!data.defs->icon_table[t].name.empty() && skip-- == 0)
            return t;
    }
    ADD_FAILURE() << "no named icon";
    return 0;
}

TEST(Counters, SaturateAndFloor) {
    struct row {
        int32_t value, cap, inc;
    };
    // A value at or above the cap comes back as it is: 12000 is not pulled down to 9999. The
    // INT32_MAX row demands that the cap is tested before adding, since the addition would
    // overflow.
    for (row r : {row{0, 9999, 1}, row{9998, 9999, 9999}, row{9999, 9999, 9999}, row{12000, 9999, 12000},
                  row{98, 99, 99}, row{99, 99, 99}, row{INT32_MAX, INT32_MAX, INT32_MAX}}) {
        EXPECT_EQ(saturating_inc(r.value, r.cap), r.inc) << r.value;
    }
    // Anything that would end below zero becomes zero, so even -3 is lifted to 0 and not merely
    // left alone.
    for (auto [value, dec] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{5, 4}, std::pair{-3, 0}}) {
        EXPECT_EQ(floored_dec(value), dec);
    }
}

// With slots 1 and 3 free the first card goes to 3 and the second to 1. Once the deck is full the
// call returns false and leaves it untouched. This order is why the drawn cards end up in slots 9,
// 8 and 7 in the duel tests.
TEST(ReturnToDeck, HighestFreeSlotAndNeverOverwrites) {
    tmy save;
    save.deck = {1, -1, 2, -1, 3, 4, 5, 6, 7, 8};
    EXPECT_TRUE(return_to_deck(save, 50));
    EXPECT_EQ(save.deck[3], 50);
    EXPECT_TRUE(return_to_deck(save, 51));
    EXPECT_EQ(save.deck[1], 51);
    const auto full = save.deck;
    EXPECT_FALSE(return_to_deck(save, 52));
    EXPECT_EQ(save.deck, full);
}

TEST(Deaths, PromiseOfRevivalSavesTheSide) {
    duel_fixture f;
    f.running_duel();
    // All three own fighters are down, but slot 1 alone carries a blessing, and it is the one that
    // rises. One survivor is enough to prevent the wipe-out.
    f.put(1, f.cards[0], 0, 3, 5);
    f.put(2, f.cards[1], 0);
    f.put(3, f.cards[2], -2);
    const std::string name = f.unit(1).name;
    f.form.after_battle();
    EXPECT_TRUE(f.unit(1).alive());
    EXPECT_EQ(f.unit(1).hp, 1);
    // Rising clears both the ailment and the blessing, so the same promise cannot save the fighter
    // a second time.
    EXPECT_EQ(f.unit(1).bad_st, ailment_none);
    EXPECT_EQ(f.unit(1).good_st, blessing_none);
    EXPECT_EQ(f.form.screen.my_cg[1].picture, f.form.picture_of_card(f.cards[0]));
    EXPECT_EQ(f.form.screen.my_cg[2].picture, f.form.dead_picture());
    EXPECT_FALSE(f.unit(2).alive());
    EXPECT_FALSE(f.unit(3).alive());
    // The hp of -2 is raised to 0 when the death is handled.
    EXPECT_EQ(f.unit(3).hp, 0);
    EXPECT_EQ(f.unit(3).mp, f.data.defs->card_table[f.cards[2]].mp);  // mp survives death
    const int died = f.first_wait_with("あなたの" + name + "は息絶えた....");
    const int revived = f.first_wait_with("しかし復活を遂げた!!");
    ASSERT_GE(died, 0);
    // The revival text must be the very next wait after that fighter's death, before another
    // fighter's death is told.
    EXPECT_EQ(revived, died + 1);
    EXPECT_TRUE(f.heard(2, "live.wav"));
    EXPECT_FALSE(f.shown("あなたは全滅しました！！！"));
    EXPECT_EQ(f.form.st.duel_phase, phase_enemy_action);  // the duel goes on
}

// Both sides fall in the same action: no stake, no breakage, and the score goes down and up again.
TEST(Draw, MessageOrderAndScore) {
    struct row {
        int32_t score_before, score_after;
    };
    // The order of the two score steps shows in the first row: 0 stays 0 on the way down and then
    // rises to 1, whereas up before down would end at 0. The second row goes 5, 4, 5.
    for (row r : {row{0, 1}, row{5, 5}}) {
        duel_fixture f("s" + std::to_string(r.score_before));
        f.running_duel();
        f.data.defs.own().icon_table.fill(ticon{});  // the icon find must end with no icon named
        work_out_facts(f.data.defs.own());
        for (int s = 1; s <= 6; ++s) {
            f.unit(s).hp = 0;
        }
        f.my().score = r.score_before;
        f.my().equipped_icon = {1, 2};
        const auto owned = f.my().owned_cards;
        const int32_t wins = f.my().wins, losses = f.my().losses;
        // The expected winner is worked out with the same rule functions before after_battle
        // changes the fighters or the record. The test accepts either outcome and checks that
        // message, counters and last_result all agree with it.
        const bool won = own_wins_draw(draw_total(f.form.st, f.data.defs->card_table, 1),
                                       draw_total(f.form.st, f.data.defs->card_table, 4), f.my().duel_role);
        f.form.after_battle();

        const int a = f.first_wait_with("あなたは全滅しました！！！");
        const int b = f.first_wait_with("対戦相手は全滅しました！！！");
        const int c = f.first_wait_with("場の３枚のカードがデッキへ舞い戻った。");
        const int d = f.first_wait_with("相討ちに、総合判定により勝敗を決めます");
        ASSERT_GE(a, 6);  // after the six deaths
        // A message that never came has index -1. As the first index is at least 6 and each must
        // exceed the one before, a missing message fails this chain too.
        EXPECT_LT(a, b);
        EXPECT_LT(b, c);
        EXPECT_LT(c, d);
        EXPECT_FALSE(f.shown("のカードが奪われてしまった！"));
        EXPECT_TRUE(f.shown(won ? "＜あなたの勝ちです！＞" : "＜あなたの負けです！＞"));

        EXPECT_EQ(f.my().score, r.score_after);
        EXPECT_EQ(f.my().wins, wins + (won ? 1 : 0));
        EXPECT_EQ(f.my().losses, losses + (won ? 0 : 1));
        EXPECT_EQ(f.my().last_result, won ? 1 : 0);
        // Neither outcome of a draw moves a card between the players: the collection is unchanged
        // and all three drawn cards are back in the deck.
        EXPECT_EQ(f.my().owned_cards, owned);
        EXPECT_EQ(f.my().equipped_icon, (std::array<int32_t, 2>{1, 2}));
        EXPECT_EQ(f.my().deck[9], f.cards[0]);
        EXPECT_EQ(f.my().deck[8], f.cards[1]);
        EXPECT_EQ(f.my().deck[7], f.cards[2]);
        ASSERT_EQ(f.host.messages.size(), 1u);
        EXPECT_EQ(f.host.messages[0], "＜＜＜ゲームセット！＞＞＞");
        EXPECT_EQ(f.form.st.duel_phase, phase_set_id);
    }
}

TEST(Draw, SmallerPrintedTotalWinsAndTheAccepterTakesTies) {
    struct row {
        int32_t own, enemy, role;
        bool own_wins;
    };
    // The first two rows show that the smaller total wins whatever the role, the proposer with 10
    // against 11 included. The role counts only in the two rows with equal totals.
    for (row r : {row{10, 11, proposer_code, true}, row{11, 10, accepter_code, false},
                  row{10, 10, accepter_code, true}, row{10, 10, proposer_code, false}}) {
        EXPECT_EQ(own_wins_draw(r.own, r.enemy, r.role), r.own_wins);
    }
}

// Only a hundredth loss through the own wipe-out grants the card, by setting its count to 1.
TEST(Loss, HundredthLossOnlyThroughTheWipeOut) {
    struct row {
        bool draw;
        int32_t losses_before;
        int32_t role;
        int32_t owned_before, owned_after;
    };
    // Having 3 copies before tells setting from adding: the count must become 1, not 4. The next
    // two rows end on the 101st and the 99th loss and grant nothing, and the last reaches the
    // hundredth through a draw, which does not count.
    for (row r : {row{false, 99, accepter_code, 3, 1}, row{false, 100, accepter_code, 0, 0},
                  row{false, 98, accepter_code, 0, 0}, row{true, 99, proposer_code, 0, 0}}) {
        duel_fixture f("l" + std::to_string(r.losses_before) + (r.draw ? "d" : "w"));
        f.running_duel();
        f.data.defs.own().icon_table.fill(ticon{});
        work_out_facts(f.data.defs.own());
        f.my().losses = r.losses_before;
        f.my().owned_cards[101] = r.owned_before;
        f.my().duel_role = r.role;
        for (int s = 1; s <= 3; ++s) {
            f.unit(s).hp = 0;
        }
        if (r.draw) {
            // Mirrored cards: equal printed totals, so the proposer loses the draw.
            for (int s = 4; s <= 6; ++s) {
                f.put(s, f.cards[s - 4], 0);
            }
        }
        f.form.after_battle();
        EXPECT_EQ(f.my().losses, r.losses_before + 1);
        EXPECT_EQ(f.my().owned_cards[101], r.owned_after);
        EXPECT_EQ(f.shown("なんと【敗者】のカードを手に入れた！！"), r.owned_after == 1);
    }
}

// The stake is the card of the first fighter. It stays out of the deck, the other two return to
// slots 9 and 8, and slot 7 stays empty. A score of 0 is not taken below zero by the loss.
TEST(Loss, StakeLostRecordSavedAtOnce) {
    duel_fixture f;
    f.running_duel();
    f.my().score = 0;
    const int32_t losses = f.my().losses;
    for (int s = 1; s <= 3; ++s) {
        f.unit(s).hp = 0;
    }
    f.form.after_battle();
    EXPECT_EQ(f.my().score, 0);
    EXPECT_EQ(f.my().last_result, 0);
    EXPECT_EQ(f.my().losses, losses + 1);
    EXPECT_EQ(f.my().deck[9], f.cards[1]);
    EXPECT_EQ(f.my().deck[8], f.cards[2]);
    EXPECT_EQ(f.my().deck[7], -1);
    EXPECT_TRUE(f.shown("【" + f.data.defs->card_table[f.cards[0]].name + "】のカードが奪われてしまった！"));
    EXPECT_TRUE(f.shown("残りの２枚のカードがデッキへ舞い戻った。"));
    EXPECT_TRUE(f.heard(1, "over.wav"));
    EXPECT_TRUE(f.heard(3, "card.wav"));
    // Neither a close nor a reward has run yet, so what is on disk was written by after_battle
    // itself.
    const tmy saved = f.saved_record();
    EXPECT_EQ(saved.deck, f.my().deck);
    EXPECT_EQ(saved.losses, losses + 1);
    EXPECT_FALSE(f.rank_line.empty());  // the save refreshed the rank line
    EXPECT_FALSE(f.shown("対戦相手は全滅しました！！！"));
    EXPECT_EQ(f.form.st.duel_phase, phase_set_id);
}

TEST(Loss, FailedSaveIsShownAndTheDuelEndsAnyway) {
    duel_fixture f;
    f.running_duel();
    std::filesystem::remove(f.dir / "my.dat");
    std::filesystem::create_directory(f.dir / "my.dat");  // nothing can be renamed over it
    for (int s = 1; s <= 3; ++s) {
        f.unit(s).hp = 0;
    }
    f.form.after_battle();
    // The save error comes before the box that ends the game, and it stops nothing: the duel still
    // moves on to the set IDs.
    ASSERT_EQ(f.host.messages.size(), 2u);
    EXPECT_NE(f.host.messages[0].find("my.dat"), std::string::npos) << f.host.messages[0];
    EXPECT_EQ(f.host.messages[1], "＜＜＜ゲームセット！＞＞＞");
    EXPECT_EQ(f.form.st.duel_phase, phase_set_id);
}

// A folder where my.dat.bak belongs: the duel's result is saved all the same, and the player learns
// that no backup was kept.
TEST(Loss, AFolderAtTheBackupIsToldAndTheResultSaved) {
    duel_fixture f;
    f.running_duel();
    std::filesystem::create_directory(f.dir / "my.dat.bak");
    const int32_t losses = f.my().losses;
    for (int s = 1; s <= 3; ++s) {
        f.unit(s).hp = 0;
    }
    f.form.after_battle();
    // The notice gives the full path of the backup, which tells it apart from a failure of my.dat
    // itself. The folder in the way must be neither replaced nor removed.
    ASSERT_EQ(f.host.messages.size(), 2u);
    EXPECT_NE(f.host.messages[0].find((f.dir / "my.dat.bak").string()), std::string::npos)
        << f.host.messages[0];
    EXPECT_EQ(f.host.messages[1], "＜＜＜ゲームセット！＞＞＞");
    EXPECT_EQ(f.saved_record().losses, losses + 1);
    EXPECT_TRUE(std::filesystem::is_directory(f.dir / "my.dat.bak"));
}

// Each slot's breakage roll is drawn whether or not an icon is equipped there: the second slot
// breaks exactly when the second draw of the duel's generator is 0.
TEST(Loss, IconBreakageDrawsBothRolls) {
    // Counts the cases where the two rolls differ. If they always agreed, a skipped first roll
    // could go unnoticed and the test would prove nothing.
    int decisive = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        for (bool first_empty : {true, false}) {
            duel_fixture f("b" + std::to_string(seed) + (first_empty ? "e" : "f"), seed);
            f.running_duel();
            const int32_t i1 = first_named_icon(f.data, 0), i2 = first_named_icon(f.data, 1);
            f.my().equipped_icon = {first_empty ? -1 : i1, i2};
            for (int s = 1; s <= 3; ++s) {
                f.kill(s);  // no death messages: the rolls are the first draws
            }
            // A second generator with the duel's seed foretells both rolls, each breaking on 0 out
            // of 0 to 2. This holds only while nothing else draws before the breakage; a new draw
            // earlier in the ending would shift the results.
            rng reference(seed);
            const bool break1 = reference.below(3) == 0;
            const bool break2 = reference.below(3) == 0;
            decisive += break1 != break2 ? 1 : 0;
            f.form.after_battle();
            // An empty slot stays -1 whatever its roll. If its roll were skipped, the second slot
            // would be decided by the first draw and would differ from break2 for the decisive
            // seeds.
            EXPECT_EQ(f.my().equipped_icon[0], first_empty || break1 ? -1 : i1) << seed;
            EXPECT_EQ(f.my().equipped_icon[1], break2 ? -1 : i2) << seed;
            EXPECT_EQ(f.shown("アイコン【" + f.data.defs->icon_table[i2].name + "】が砕け散った!!"), break2);
            // A break of the first slot alone must not play this sound on channel 1.
            EXPECT_EQ(f.heard(1, "baki.wav"), break2);
            EXPECT_EQ(f.saved_record().equipped_icon, f.my().equipped_icon);
        }
    }
    EXPECT_GT(decisive, 0);  // some seeds tell a skipped roll from a drawn one
}

// The taken card: NEW CARD is decided from the collection and the deck before the gain, and the count
// shown is the one after it.
TEST(Win, TakenCardInTheEndingBox) {
    struct row {
        const char* tag;
        int32_t owned_before;
        bool in_deck, drawn_card;
        bool new_card;
    };
    // The last row takes a card that the player also has on the field. It still counts as new,
    // because the drawn cards go back to the deck only after the ENDING box.
    for (const row& r : {row{"new", 0, false, false, true}, row{"owned", 2, false, false, false},
                         row{"deck", 0, true, false, false}, row{"drawn", 0, false, true, true}}) {
        duel_fixture f(r.tag);
        f.running_duel();
        f.data.defs.own().icon_table.fill(ticon{});
        work_out_facts(f.data.defs.own());
        // cards[0] stands in slot 1 and cards[6] lies in the deck. cards[20] is in neither deck
        // nor collection, as running_duel collects only cards 13 to 15 by default.
        const int32_t t = r.drawn_card ? f.cards[0] : r.in_deck ? f.cards[6] : f.cards[20];
        // The card taken is that of slot 4, the first of the opponent's side. Its death is left to
        // after_battle, while the other two are already marked as fallen.
        f.put(4, t, 0);
        f.kill(5);
        f.kill(6);
        f.my().owned_cards[t] = r.owned_before;
        f.my().score = 4;
        const int32_t wins = f.my().wins;
        f.form.after_battle();

        // Keeps the last wait at which the box was visible, since the box is hidden again by the
        // time after_battle returns.
        int box = -1;
        for (std::size_t i = 0; i < f.waits.size(); ++i) {
            if (f.waits[i].end_box)
                box = static_cast<int>(i);
        }
        ASSERT_GE(box, 0) << r.tag;
        const tcard& c = f.data.defs->card_table[t];
        EXPECT_EQ(f.waits[box].new_card, r.new_card) << r.tag;
        EXPECT_EQ(f.waits[box].end_l2, "【" + c.name + "】を相手から奪った！！\r所持：" +
                                           std::to_string(r.owned_before + 1) + "枚");
        EXPECT_EQ(f.form.screen.end_l.text, "★" + c.name + std::string(element_label(t)) + "\rHP:" +
                                                std::to_string(c.hp) + "\rMP:" + std::to_string(c.mp));
        EXPECT_FALSE(f.form.screen.end_box.visible);
        EXPECT_EQ(f.my().owned_cards[t], r.owned_before + 1);
        EXPECT_EQ(f.my().wins, wins + 1);
        EXPECT_EQ(f.my().score, 5);
        EXPECT_EQ(f.my().last_result, 1);
        EXPECT_EQ(f.my().deck[9], f.cards[0]);
        EXPECT_EQ(f.my().deck[8], f.cards[1]);
        EXPECT_EQ(f.my().deck[7], f.cards[2]);
        EXPECT_LT(f.first_wait_with("対戦相手は全滅しました！！！"), box);
        EXPECT_GT(f.first_wait_with("場の３枚のカードがデッキへ舞い戻った。"), box);
        EXPECT_EQ(f.host.messages.back(), "＜＜＜ゲームセット！＞＞＞");
        EXPECT_TRUE(f.heard(2, "end.wav"));
        // Nothing is saved on a win until the reward's OK.
        EXPECT_EQ(f.saved_record().wins, wins);
    }
}

TEST(Win, CountersSaturate) {
    duel_fixture f;
    f.running_duel();
    f.data.defs.own().icon_table.fill(ticon{});
    work_out_facts(f.data.defs.own());
    // Starts at the cap, so the win must leave the counter where it is.
    f.my().wins = 9999;
    for (int s = 4; s <= 6; ++s) {
        f.unit(s).hp = 0;
    }
    f.form.after_battle();
    EXPECT_EQ(f.my().wins, 9999);
}

// The icon find: an icon whose weight leaves nothing to roll is always found; the count stops at 99.
TEST(Win, IconFindCountsUpToNinetyNine) {
    for (int32_t before : {5, 99}) {
        duel_fixture f("i" + std::to_string(before));
        f.running_duel();
        const int32_t icon = first_named_icon(f.data);
        tables& rows = f.data.defs.own();
        // The row is copied before the table is emptied, as the fill wipes it too. With a weight
        // of -1 the upper end 2v + 1 is itself -1, so no range is left to roll.
        ticon only = rows.icon_table[icon];
        only.value = -1;
        rows.icon_table.fill(ticon{});
        rows.icon_table[icon] = only;
        work_out_facts(rows);
        f.my().owned_icons[icon] = before;
        for (int s = 4; s <= 6; ++s) {
            f.unit(s).hp = 0;
        }
        f.form.after_battle();
        // At 99 the find is still announced and its sound played, with the count shown as 99.
        const int32_t after = before == 99 ? 99 : before + 1;
        EXPECT_EQ(f.my().owned_icons[icon], after);
        EXPECT_TRUE(f.shown("なんとアイコン【" + only.name + "】を手に入れた!!\r所持：" +
                            std::to_string(after) + "個"));
        EXPECT_TRUE(f.heard(2, "icon.wav"));
    }
}

TEST(IconFind, OddsOfTheRoll) {
    // A weight of v is found on 0 of 0 .. 2v + 1.
    rng random(7);
    int found = 0;
    // A weight of 1 rolls 0 to 3 and finds on 0, one time in four, so 4000 rolls should give about
    // 1000 finds. The bounds leave 200 to each side, and the fixed seed makes the result the same
    // on each run.
    const ticon icon{"x", "", 1};
    for (int i = 0; i < 4000; ++i) {
        found += icon_roll_finds(icon, random) ? 1 : 0;
    }
    EXPECT_GT(found, 800);
    EXPECT_LT(found, 1200);
    tables none;
    // Without a named icon the pick returns -1, which a caller must not use as an index. With just
    // one named row the pick must be that row, whatever is drawn.
    EXPECT_EQ(pick_named_icon(none, random), -1);
    none.icon_table[17].name = "only";
    work_out_facts(none);
    EXPECT_EQ(pick_named_icon(none, random), 17);
}

}  // namespace
}  // namespace lumare::test
