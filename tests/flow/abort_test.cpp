// Closing the duel window: the drawn cards, the penalty, closing in the middle of a wait, and the
// OPTION box's buttons.

#include <gtest/gtest.h>

#include "tests/flow/flow_fixture.h"

namespace lumare::test {
namespace {

// Closes a duel at different moments and checks what becomes of the player's cards, the save file
// and the message boxes. A test arranges the fixture's running duel, often takes it on with
// after_battle, notes the record and the number of boxes shown, then calls FormClose and compares.
// Values in memory come from the fixture's record, those on disk from reading the save again, so a
// change that was made but never saved shows up. The later tests press the music and chat buttons
// and ask close_confirmed, which puts the question without closing anything itself.
int32_t total_copies(const std::map<int32_t, int32_t>& copies) {
    int32_t n = 0;
    for (const auto& [card, count] : copies) n += count;
    return n;
}

// The card that lost a copy between two collections, -1 if none.
int32_t lost_card(const tmy& before, const tmy& after) {
    // Finds the first card whose count fell by exactly one. Cards going back to the deck do not
    // disturb the search, because only owned_cards is compared. A card with no copies before
    // cannot match unless its count went negative.
    for (int32_t t = 0; t < card_count; ++t) {
        if (after.owned_cards[t] == before.owned_cards[t] - 1)
            return t;
    }
    return -1;
}

// The caller must copy the record and note the number of boxes right before FormClose, since both
// are compared with the state after it. A failed ASSERT leaves only this helper, not the calling
// test, but it keeps the index -1 and missing messages from being read below.
void expect_penalty_messages(const duel_fixture& f, const tmy& before, std::size_t first_message) {
    const int32_t t = lost_card(before, f.data.save_data);
    ASSERT_NE(t, -1);
    ASSERT_EQ(f.host.messages.size(), first_message + 2);
    EXPECT_EQ(f.host.messages[first_message],
              "デュエル中断によりペナルティとしてカードを１枚ランダムに失います");
    EXPECT_EQ(f.host.messages[first_message + 1], "【" + f.data.defs->card_table[t].name +
                                                      "】のカードを１枚失いました！\r残り所持：" +
                                                      std::to_string(f.data.save_data.owned_cards[t]) + "枚");
}

TEST(FormClose, DuringTheOpponentsTurnWithTwelveKinds) {
    duel_fixture f;
    f.running_duel(12);
    // cards[13] is the first of the twelve collected kinds. Two more copies of it raise the copies
    // to 14 while the kinds stay at twelve.
    f.my().owned_cards[f.cards[13]] = 3;
    f.form.st.duel_phase = phase_own_action;
    f.form.after_battle();  // now the opponent's turn
    ASSERT_EQ(f.form.st.duel_phase, phase_enemy_action);
    const tmy before = f.my();
    // Drops the sounds of the turn change, so that the exact list below covers the close alone.
    f.host.sounds.clear();
    f.form.FormClose();
    // Cards return to the highest free slot first, and the deck starts with 7, 8 and 9 empty. The
    // first fighter's card therefore lands in 9 and the third one's in 7.
    EXPECT_EQ(f.my().deck[9], f.cards[0]);
    EXPECT_EQ(f.my().deck[8], f.cards[1]);
    EXPECT_EQ(f.my().deck[7], f.cards[2]);
    // 14 copies in the collection and a full deck of ten make 24, and the penalty takes one,
    // leaving 23.
    EXPECT_EQ(total_copies(f.card_copies()), 12 + 2 + 10 - 1);
    expect_penalty_messages(f, before, 0);
    const std::vector<std::pair<int, std::string>> sounds{{0, "no.wav"}, {1, "over.wav"}, {0, "1.wav"}};
    EXPECT_EQ(f.host.sounds, sounds);
    const tmy saved = f.saved_record();
    EXPECT_EQ(saved.deck, f.my().deck);
    EXPECT_EQ(saved.owned_cards, f.my().owned_cards);
    EXPECT_EQ(f.form.st.click_state, click_code::closed);
    EXPECT_TRUE(f.form.closed);
    EXPECT_TRUE(f.host.program_closed);
}

// Nine kinds are too few for the penalty, which the tests here expect from ten kinds on. The drawn
// cards still go back to the deck in memory, but the file stays byte for byte as it was.
TEST(FormClose, WithNineKindsNothingIsShownOrSaved) {
    duel_fixture f;
    f.running_duel(9);
    f.form.st.duel_phase = phase_own_action;
    f.form.after_battle();
    const std::string file = test_files::read_bytes(f.dir / "my.dat");
    const auto owned = f.my().owned_cards;
    f.form.FormClose();
    EXPECT_EQ(f.my().deck[9], f.cards[0]);
    EXPECT_EQ(f.my().deck[8], f.cards[1]);
    EXPECT_EQ(f.my().deck[7], f.cards[2]);
    EXPECT_EQ(f.my().owned_cards, owned);
    EXPECT_TRUE(f.host.messages.empty());
    EXPECT_EQ(test_files::read_bytes(f.dir / "my.dat"), file);
    EXPECT_TRUE(f.host.program_closed);
}

// The lost duel has already put two of the drawn cards back and kept the stake out, so slot 7 is
// the one hole in the deck. Closing puts the stake, cards[0], into that hole, and the penalty is
// then paid from the collection.
TEST(FormClose, AfterALostDuelTheStakeTakesTheOnlyFreeSlot) {
    duel_fixture f;
    f.running_duel(12);
    f.data.defs.own().icon_table.fill(ticon{});
    work_out_facts(f.data.defs.own());
    for (int s = 1; s <= 3; ++s) {
        f.unit(s).hp = 0;
    }
    f.form.after_battle();
    ASSERT_EQ(f.my().deck[7], -1);
    const auto deck = f.my().deck;
    const tmy before = f.my();
    // Counted after after_battle, which shows message boxes of its own at the end of a duel.
    // Counting from zero would take those for penalty messages.
    const std::size_t shown = f.host.messages.size();
    f.form.FormClose();
    EXPECT_EQ(f.my().deck[7], f.cards[0]);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(f.my().deck[i], deck[i]);
    EXPECT_EQ(f.my().deck[8], deck[8]);
    EXPECT_EQ(f.my().deck[9], deck[9]);
    expect_penalty_messages(f, before, shown);
    EXPECT_EQ(f.saved_record().deck, f.my().deck);
}

// After a win all three drawn cards are back and the deck is full, so the close has nothing to
// return. The win itself is not yet on disk at this point; the penalty's save writes the whole
// record and so carries it there.
TEST(FormClose, AfterAWonDuelNoCardMovesAndThePenaltyKeepsTheWin) {
    duel_fixture f;
    f.running_duel(12);
    f.data.defs.own().icon_table.fill(ticon{});
    work_out_facts(f.data.defs.own());
    for (int s = 4; s <= 6; ++s) {
        f.unit(s).hp = 0;
    }
    const int32_t wins = f.my().wins;
    f.form.after_battle();
    const auto deck = f.my().deck;
    const tmy before = f.my();
    const std::size_t shown = f.host.messages.size();
    f.form.FormClose();
    EXPECT_EQ(f.my().deck, deck);
    expect_penalty_messages(f, before, shown);
    const tmy saved = f.saved_record();
    EXPECT_EQ(saved.wins, wins + 1);
    EXPECT_EQ(saved.owned_cards, f.my().owned_cards);
}

// A second penalty would take another card and show two more boxes, so an unchanged collection and
// box count prove that the second call did nothing.
TEST(FormClose, RunsOnce) {
    duel_fixture f;
    f.running_duel(12);
    f.form.FormClose();
    const auto owned = f.my().owned_cards;
    const std::size_t shown = f.host.messages.size();
    f.form.FormClose();
    EXPECT_EQ(f.my().owned_cards, owned);
    EXPECT_EQ(f.host.messages.size(), shown);
}

// Closing at any wait of a lost or won duel: the rest runs without waiting and without any message
// box, the record changes are still made, no deck slot is overwritten and no card appears.
TEST(FormClose, AtEveryWaitOfTheEndOfADuel) {
    // Four combinations run: lost or won, each with three kinds, which cost no penalty, and with
    // twelve, which do.
    for (bool lost : {true, false}) {
        for (int kinds : {3, 12}) {
            int total_waits = 0;
            {
                // A first run with close_at_wait left at 0 plays the ending through and only
                // counts its waits. The same seed and setup make the runs below identical up to
                // the wait at which they close.
                duel_fixture f("count");
                f.running_duel(kinds);
                f.data.defs.own().icon_table.fill(ticon{});
                work_out_facts(f.data.defs.own());
                // Slots 1 to 3 are the player's fighters and 4 to 6 the opponent's, so this picks
                // which side is wiped out.
                for (int s = lost ? 1 : 4; s <= (lost ? 3 : 6); ++s) f.unit(s).hp = 0;
                f.form.after_battle();
                total_waits = static_cast<int>(f.waits.size());
                ASSERT_GT(total_waits, 5);
            }
            for (int n = 1; n <= total_waits; ++n) {
                duel_fixture f("w" + std::to_string(n) + (lost ? "l" : "w") + std::to_string(kinds));
                f.running_duel(kinds);
                f.data.defs.own().icon_table.fill(ticon{});
                work_out_facts(f.data.defs.own());
                for (int s = lost ? 1 : 4; s <= (lost ? 3 : 6); ++s) f.unit(s).hp = 0;
                const auto initial_deck = f.my().deck;
                // With twelve kinds this is 12 collected, 7 in the deck and 3 on the field, 22 in
                // all. A closed loss must then leave 21, the penalty being the only card gone, and
                // a closed win 22, as the taken card makes up for the penalty.
                const int32_t copies = total_copies(f.card_copies()) + 3;  // with the three drawn cards
                const int32_t losses = f.my().losses, wins = f.my().wins;
                f.close_at_wait = n;
                f.form.after_battle();
                SCOPED_TRACE(std::to_string(n) + (lost ? " lost " : " won ") + std::to_string(kinds));
                // A wait begun after the close would also be recorded, so a count of exactly n
                // shows that the rest of after_battle ran without waiting.
                EXPECT_EQ(static_cast<int>(f.waits.size()), n);
                // The fixture notes the number of boxes as soon as FormClose returns inside the
                // wait. Equality here means the remaining steps of after_battle added none.
                EXPECT_EQ(f.host.messages.size(), f.messages_at_close);
                EXPECT_TRUE(f.host.program_closed);
                for (int i = 0; i < 7; ++i) EXPECT_EQ(f.my().deck[i], initial_deck[i]);
                const int32_t now = total_copies(f.card_copies());
                const int32_t penalty = kinds >= 10 ? 1 : 0;
                if (lost) {
                    EXPECT_EQ(f.my().losses, losses + 1);
                    EXPECT_EQ(f.saved_record().losses, losses + 1);  // the loss's own save
                    // The close gives the stake back whenever it comes: into the free slot.
                    EXPECT_EQ(now, copies - penalty);
                } else {
                    EXPECT_EQ(f.my().wins, wins + 1);
                    EXPECT_EQ(now, copies + 1 - penalty);  // the taken card
                }
            }
        }
    }
}

// The caption names what the next press will do, so it reads the opposite of bgm_on. The tune
// number has to survive the stop, or the second press could not start 7.mid again.
TEST(MusicButton, TwicePressedStopsAndRestartsTheSameTune) {
    duel_fixture f;
    f.form.st.bgm_no = 7;
    f.form.st.bgm_on = 1;
    f.form.music_lClick();
    EXPECT_EQ(f.form.screen.music_l.text, "ＢＧＭ　on");
    EXPECT_EQ(f.form.st.bgm_on, 0);
    f.form.music_lClick();
    EXPECT_EQ(f.form.screen.music_l.text, "ＢＧＭ　off");
    EXPECT_EQ(f.form.st.bgm_on, 1);
    EXPECT_EQ(f.host.music, (std::vector<std::string>{"not", "7.mid"}));
    EXPECT_EQ(f.host.sounds, (std::vector<std::pair<int, std::string>>{{0, "3.wav"}, {0, "3.wav"}}));
}

TEST(ChatButton, OnlyWebAddressesReachTheBrowser) {
    struct row {
        std::string url;
        bool opened;
    };
    for (const row& r :
         {row{"https://example.org/chat", true}, row{"HTTP://example.org/", true}, row{"", false},
          row{"file:///etc/passwd", false}, row{"calc.exe", false}, row{"javascript:alert(1)", false},
          row{"https://", false}, row{" https://example.org", false}}) {
        duel_fixture f;
        f.form.link.chat_url = r.url;
        f.form.Button3Click();
        EXPECT_EQ(f.host.opened_urls.size(), r.opened ? 1u : 0u) << r.url;
        EXPECT_EQ(f.host.sounds.front(), (std::pair<int, std::string>{0, "3.wav"}));
        EXPECT_EQ(f.host.messages.size(), r.opened ? 0u : 1u) << r.url;
    }
}

// The address in the box is the one the fixture passes in its window link, so the player can still
// copy it down. The refusal sound must come last, after the sound of the click.
TEST(ChatButton, WithoutABrowserTheAddressIsShown) {
    duel_fixture f;
    f.host.has_browser = false;
    f.form.Button3Click();
    EXPECT_TRUE(f.host.opened_urls.empty());
    ASSERT_EQ(f.host.messages.size(), 1u);
    EXPECT_NE(f.host.messages[0].find("ブラウザー"), std::string::npos);
    EXPECT_NE(f.host.messages[0].find("https://example.org/chat"), std::string::npos);
    EXPECT_EQ(f.host.sounds.back(), (std::pair<int, std::string>{0, "no.wav"}));
}

// The close box asks first in the middle of a duel and says what closing costs; "no" changes
// nothing, "yes" leaves the rule of FormClose to the window.
TEST(CloseBox, AsksInTheMiddleOfADuelAndSaysWhatItCosts) {
    struct row {
        int kinds;
        bool answer;
    };
    for (const row& r : {row{12, false}, row{12, true}, row{9, false}, row{9, true}}) {
        duel_fixture f;
        f.running_duel(r.kinds);
        const tmy before = f.my();
        // One answer is queued per question. close_confirmed has to hand that answer back
        // unchanged, and the call to FormClose is left to its caller.
        f.host.confirm_answers = {r.answer};
        EXPECT_EQ(f.form.close_confirmed(), r.answer) << r.kinds;
        ASSERT_EQ(f.host.confirms.size(), 1u);
        const std::string& text = f.host.confirms[0].second;
        EXPECT_EQ(f.host.confirms[0].first, "確認");
        EXPECT_NE(text.find("３枚のカードはデッキに戻ります"), std::string::npos) << text;
        // Both sides are truth values: with 12 kinds the penalty sentence must be there, with 9 it
        // must be missing. The box thus follows the same limit of ten kinds as the close itself.
        EXPECT_EQ(text.find("１枚ランダムに失います") != std::string::npos, r.kinds >= 10) << text;
        // Asking changes nothing of the duel or the record.
        EXPECT_FALSE(f.form.closed);
        EXPECT_FALSE(f.host.program_closed);
        EXPECT_EQ(f.form.busy, 0);
        EXPECT_EQ(f.my().deck, before.deck);
        EXPECT_EQ(f.my().owned_cards, before.owned_cards);
        EXPECT_TRUE(f.host.messages.empty());
    }
}

// No running_duel here: with the window visible and the turn number still 0, the question is
// already asked.
TEST(CloseBox, AsksFromTheFirstWaitOfTheSetup) {
    duel_fixture f;
    f.close_at_wait = 0;
    f.form.st.turn_no = 0;
    f.host.confirm_answers = {false};
    EXPECT_FALSE(f.form.close_confirmed());
    EXPECT_EQ(f.host.confirms.size(), 1u);
}

// Once a side is wiped out the duel is decided, but closing still skips the set IDs and the reward and
// may cost the penalty card: the box still asks, and says only what is still true.
TEST(CloseBox, AfterAWipeOutItStillAsksAndSaysWhatClosingCosts) {
    for (int kinds : {3, 12}) {
        for (int wiped : {1, 4}) {
            duel_fixture f;
            f.running_duel(kinds);
            // kill marks the fighters as fallen without going through after_battle, so the box is
            // asked at the moment when the side is gone but nothing of the ending has run.
            for (int s = wiped; s < wiped + 3; ++s) {
                f.kill(s);
            }
            f.host.confirm_answers = {false};
            EXPECT_FALSE(f.form.close_confirmed()) << wiped;
            ASSERT_EQ(f.host.confirms.size(), 1u) << wiped;
            const std::string& text = f.host.confirms[0].second;
            EXPECT_NE(text.find("報酬はありません"), std::string::npos) << text;
            EXPECT_EQ(text.find("デュエルの途中です"), std::string::npos) << text;
            EXPECT_EQ(text.find("ペナルティ") != std::string::npos, kinds >= 10) << text;
            EXPECT_EQ(f.host.confirm_presets[0], host::preset::no);
        }
    }
}

// The two cases skip the question with opposite results. A hidden screen lets the close go ahead,
// even though a "no" is queued, while a closed one answers false so that nothing is closed twice.
TEST(CloseBox, AsksNothingOnceTheScreenIsHiddenOrClosed) {
    duel_fixture hidden;
    hidden.running_duel(12);
    hidden.form.screen.window.visible = false;
    hidden.host.confirm_answers = {false};
    EXPECT_TRUE(hidden.form.close_confirmed());
    EXPECT_TRUE(hidden.host.confirms.empty());
    // Once closed, the close box does nothing more.
    duel_fixture closed;
    closed.running_duel(3);
    closed.form.FormClose();
    EXPECT_FALSE(closed.form.close_confirmed());
    EXPECT_TRUE(closed.host.confirms.empty());
}

}  // namespace
}  // namespace lumare::test
