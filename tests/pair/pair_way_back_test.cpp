// The ways from the end of one duel into the next without starting the program again: back to the
// menu from a duel whose IDs or BATTLE NUMBER did not agree (costing what closing the window costs at
// that moment),
// the deck screen opened at the empty slot a lost stake leaves, and "次のデュエルへ" on the reward.
// Each next duel is played to its end with both programs agreeing.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "data/save.h"
#include "duel/chat_texts.h"
#include "rules/flow.h"
#include "sim/pair.h"
#include "sim/random_player.h"
#include "tests/pair/pair_config.h"

namespace lumare {
namespace {

std::string file_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int first_hole(const tmy& save) {
    const auto at = std::find(save.deck.begin(), save.deck.end(), -1);
    return at == save.deck.end() ? -1 : static_cast<int>(at - save.deck.begin());
}

// The battles until a side is wiped out or the turns run out; then both sides at the set ID.
void fight(duel_pair& p, uint32_t seed) {
    random_player player(seed);
    for (int round = 0; round < 40; ++round) {
        duel_pair::side* acting = p.acting_side();
        if (acting == nullptr) {
            break;
        }
        const std::string shown = duel_pair::choose_action(*acting, player);
        const std::optional<std::string> refused = p.resolve_action(*acting, shown);
        ASSERT_FALSE(refused.has_value()) << "round " << round << ": " << *refused;
    }
    ASSERT_EQ(p.a.duel().st.duel_phase, phase_set_id);
    ASSERT_EQ(p.b.duel().st.duel_phase, phase_set_id);
}

// From the set IDs to the rewards: both agree on the outcome.
void enter_set_ids(duel_pair& p) {
    for (duel_pair::side* s : {&p.a, &p.b}) {
        p.enter_id(*s, set_id_prefix, false);
        ASSERT_TRUE(duel_pair::set_id_taken(*s)) << s->label;
    }
    const std::optional<std::string> why = p.opposite_outcomes();
    ASSERT_FALSE(why.has_value()) << *why;
}

// A duel from the invitations already open (or opened now) to both set IDs taken, the outcomes
// opposite, the records kept as my.dat holds them.
void play_to_the_set_ids(duel_pair& p, uint32_t seed) {
    p.take_records(true);
    const std::optional<std::string> refused = p.invite_and_start();
    ASSERT_FALSE(refused.has_value()) << *refused;
    p.enter_warrior_numbers();
    ASSERT_TRUE(p.exchange_verification_ids());
    fight(p, seed);
    if (::testing::Test::HasFatalFailure()) {
        return;
    }
    enter_set_ids(p);
}

// The same to both rewards confirmed, each record balanced and as my.dat holds it.
void play_duel_to_its_end(duel_pair& p, uint32_t seed) {
    for (duel_pair::side* s : {&p.a, &p.b}) {
        s->host.messages.clear();
        s->host.confirm_answers.clear();
    }
    play_to_the_set_ids(p, seed);
    if (::testing::Test::HasFatalFailure()) {
        return;
    }
    for (duel_pair::side* s : {&p.a, &p.b}) {
        s->host.confirm_answers = {false};  // the offer of the deck screen, if any, is declined
        const std::optional<std::string> why = duel_pair::confirm_reward(*s);
        EXPECT_FALSE(why.has_value()) << *why;
        s->host.confirm_answers.clear();
        const std::optional<std::string> unbalanced = duel_pair::settled(*s, true);
        EXPECT_FALSE(unbalanced.has_value()) << *unbalanced;
    }
}

// The player fills every empty slot with owned cards on the deck screen and presses BACK.
void fill_deck(pair_side& s) {
    TForm1& menu = s.menu();
    ASSERT_TRUE(menu.screen.dekki_box2.visible) << s.label;
    tmy& save = s.prog->data.save_data;
    while (first_hole(save) >= 0) {
        int32_t card = 0;
        while (card < 124 && (save.owned_cards[card] < 1 || !named_card(*s.prog->data.defs, card))) {
            ++card;
        }
        ASSERT_LT(card, 124) << s.label << " owns no card to fill the deck with";
        menu.screen.card_list.selected = card;
        menu.card_listMouseDown();
        menu.Button8Click();
    }
    menu.Button9Click();
    EXPECT_TRUE(menu.screen.start_box.visible) << s.label;
}

enum class stop { verification, same_role, battle_number, set_id };

struct way_back_case {
    const char* what;
    stop at;
    bool penalty;  // ten kinds or more: going back costs a card
};

const way_back_case way_back_cases[] = {
    {"verification", stop::verification, false},
    {"verification with the penalty", stop::verification, true},
    {"both proposed, the IDs pasted as chat lines", stop::same_role, false},
    {"BATTLE NUMBER", stop::battle_number, false},
    {"BATTLE NUMBER with the penalty", stop::battle_number, true},
    {"set ID", stop::set_id, false},
    {"set ID with the penalty", stop::set_id, true},
};

// Both programs from the start to where they stop: IDs that did not agree at the verification or at
// the set IDs, or a BATTLE NUMBER refused.
void reach_the_stop(duel_pair& p, const way_back_case& c, uint32_t seed) {
    p.start_programs();
    if (c.penalty) {
        for (duel_pair::side* s : {&p.a, &p.b}) {
            tmy& my = s->prog->data.save_data;
            for (int k = 0; k < 12; ++k) my.owned_cards[k * 7] += 1;
            my.checksum = compute_checksum(my);
        }
    }
    p.take_records(true);
    if (c.at == stop::same_role) {
        // Both press 申しこむ: the warrior numbers agree, and each ID pasted as the chat shows it is
        // named for what it is.
        for (duel_pair::side* s : {&p.a, &p.b}) {
            s->menu().Button1Click();
        }
        for (duel_pair::side* s : {&p.a, &p.b}) {
            s->menu().Button4Click();
        }
        p.enter_warrior_numbers();
        for (duel_pair::side* s : {&p.a, &p.b}) {
            Tform2& f = s->duel();
            f.screen.kensyou_l2.text =
                "12:01 " + p.other(*s).label + ": " + p.other(*s).duel().screen.kensyou_l.text + "\r\n";
            f.input_bClick();
            EXPECT_NE(f.screen.moji_l.text.find("お二人とも「デュエルを申しこむ」を押したようです"),
                      std::string::npos)
                << s->label << ": " << f.screen.moji_l.text;
            ASSERT_TRUE(f.screen.menu_b.visible) << s->label;
        }
        return;
    }
    ASSERT_FALSE(p.invite_and_start().has_value());
    p.enter_warrior_numbers();
    if (c.at == stop::battle_number) {
        // The first action's BATTLE NUMBER does not reach the waiting side, which presses BATTLE PHASE
        // all the same; the acting side goes on to wait for a number that never comes.
        ASSERT_TRUE(p.exchange_verification_ids());
        duel_pair::side* acting = p.acting_side();
        ASSERT_NE(acting, nullptr);
        random_player player(seed);
        duel_pair::choose_action(*acting, player);
        acting->duel().ba_bClick();
        for (duel_pair::side* s : {acting, &p.other(*acting)}) {
            Tform2& f = s->duel();
            ASSERT_EQ(f.st.duel_phase, phase_enemy_action) << s->label;
            f.screen.battle_num_l.text.clear();
            f.ba_bClick();
            ASSERT_TRUE(f.screen.bn_menu_b.visible) << s->label;
            ASSERT_EQ(f.st.duel_phase, phase_enemy_action) << s->label;
        }
        return;
    }
    if (c.at == stop::set_id) {
        ASSERT_TRUE(p.exchange_verification_ids());
        fight(p, seed);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
    }
    for (duel_pair::side* s : {&p.a, &p.b}) {
        // Both type a number that is not the other's ID.
        Tform2& f = s->duel();
        f.screen.kensyou_l2.text = std::to_string(f.st.aite_id ^ 1);
        f.input_bClick();
        ASSERT_TRUE(f.screen.menu_b.visible) << s->label;
        ASSERT_TRUE(f.screen.window.visible) << s->label;
    }
}

TEST(PairWayBack, AStoppedDuelLeadsBackToTheMenuAsTheCloseBoxWouldAndANewDuelIsPlayedToItsEnd) {
    uint32_t seed = 11;
    for (const way_back_case& c : way_back_cases) {
        SCOPED_TRACE(c.what);
        ++seed;
        // The same duel once more, left by the close box: my.dat must come out byte for byte the same.
        duel_pair closing(test::pair_config_for(seed));
        reach_the_stop(closing, c, seed);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
        for (duel_pair::side* s : {&closing.a, &closing.b}) {
            s->close();
            ASSERT_TRUE(s->host.program_closed);
        }
        duel_pair p(test::pair_config_for(seed));
        reach_the_stop(p, c, seed);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
        for (duel_pair::side* s : {&p.a, &p.b}) {
            Tform2& f = s->duel();
            for (int k = 1; k <= 3; ++k) {
                s->cards_at_close[k] = f.st.units[k].card_no;
            }
            s->host.confirm_answers = {true, true};  // go back; take the deck screen if offered
            f.menu_bClick();
            s->host.confirm_answers.clear();
            EXPECT_FALSE(f.closed) << s->label;
            EXPECT_FALSE(s->host.program_closed) << s->label;
            EXPECT_FALSE(f.screen.window.visible) << s->label;
            EXPECT_TRUE(s->menu().screen.window.visible) << s->label;
            const duel_pair::side& closed = s == &p.a ? closing.a : closing.b;
            EXPECT_EQ(file_bytes(s->prog->data.save_path()), file_bytes(closed.prog->data.save_path()))
                << s->label;
            // my.dat as the close box leaves it, and the program goes on with that record.
            const std::optional<std::string> why = duel_pair::closed_cleanly(*s);
            EXPECT_FALSE(why.has_value()) << *why;
            const std::optional<std::string> held =
                saved_as_held(s->label, s->prog->data.save_path(), s->prog->data.save_data);
            EXPECT_FALSE(held.has_value()) << *held;
            const bool penalty =
                std::count(s->host.messages.begin(), s->host.messages.end(), penalty_message);
            EXPECT_EQ(penalty, c.penalty) << s->label;
            const int hole = first_hole(s->prog->data.save_data);
            if (hole >= 0) {
                // A stake lost and saved before the set IDs: the deck screen at the empty slot.
                EXPECT_EQ(s->menu().screen.dekki_list.selected, hole) << s->label;
                fill_deck(*s);
            } else {
                EXPECT_TRUE(s->menu().screen.start_box.visible) << s->label;
            }
        }
        play_duel_to_its_end(p, seed);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
    }
}

TEST(PairWayBack, AfterALostDuelTheDeckIsFilledAndTheWinnerInvitesAgain) {
    // The first seed whose duel a side loses by a wipe-out, its stake gone.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        duel_pair p(test::pair_config_for(seed));
        p.start_programs();
        play_to_the_set_ids(p, seed);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
        duel_pair::side* loser = p.a.prog->data.save_data.last_result == 0 ? &p.a : &p.b;
        duel_pair::side& winner = p.other(*loser);
        if (first_hole(loser->prog->data.save_data) < 0) {
            continue;  // a draw, or a judgement: no card changed hands
        }
        SCOPED_TRACE("seed " + std::to_string(seed));
        const int hole = first_hole(loser->prog->data.save_data);

        // The loser's OK: the farewell, then the offer, then the deck screen at the hole.
        loser->host.confirms.clear();
        const std::optional<std::string> farewell = duel_pair::confirm_reward(*loser);
        ASSERT_FALSE(farewell.has_value()) << *farewell;
        ASSERT_EQ(loser->host.confirms.size(), 1u);
        EXPECT_TRUE(loser->menu().screen.dekki_box2.visible);
        EXPECT_FALSE(loser->menu().screen.start_box.visible);
        EXPECT_EQ(loser->menu().screen.dekki_list.selected, hole);
        fill_deck(*loser);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }

        // The winner's "次のデュエルへ": saved and thanked as by OK, then the invitation of the same
        // role with its phrase, which copies as the menu's would.
        const int32_t role = winner.prog->data.save_data.duel_role;
        Tform2& w = winner.duel();
        ASSERT_TRUE(w.screen.again_b.visible);
        w.again_bClick();
        EXPECT_EQ(winner.host.messages.back(), farewell_message);
        const std::optional<std::string> held =
            saved_as_held(winner.label, winner.prog->data.save_path(), winner.prog->data.save_data);
        EXPECT_FALSE(held.has_value()) << *held;
        const main_screen& m = winner.menu().screen;
        EXPECT_TRUE(m.window.visible);
        EXPECT_TRUE(m.duel_box1.visible);
        EXPECT_FALSE(m.start_box.visible);
        EXPECT_EQ(winner.prog->data.save_data.duel_role, role);
        EXPECT_EQ(m.duel_text.text, role == proposer_code ? propose_phrase : accept_phrase);
        winner.menu().duel_copy_bClick();
        EXPECT_EQ(*winner.host.clipboard, m.duel_text.text);

        play_duel_to_its_end(p, seed + 1000);
        return;
    }
    FAIL() << "no seed lost a stake";
}

}  // namespace
}  // namespace lumare
