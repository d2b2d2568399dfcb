// The ways into the next duel through the real windows of both programs (their hosts headless, so
// that every wait and dialog is answered at once): メニューに戻る after IDs that do not agree, the
// deck screen the loser's OK opens at the empty slot, 次のデュエルへ on the winner's reward, and
// メニューに戻る after a BATTLE NUMBER refused.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "duel/chat_texts.h"
#include "rules/flow.h"
#include "sim/pair.h"
#include "sim/random_player.h"
#include "tests/ui/gui_fixture.h"

namespace lumare {
namespace {

// Both windows of one side's program.
struct side_windows {
    explicit side_windows(pair_side& s) : menu(s.menu()), duel(s.duel()) { sync(); }
    main_window menu;
    duel_window duel;
    void sync() {
        menu.sync_from_model();
        duel.sync_from_model();
    }
    // A click on a shown button of the duel window or the main window, as the player's.
    bool click(QWidget& window, const char* name) {
        sync();
        QWidget* w = &window == static_cast<QWidget*>(&duel) ? duel.widget_for(name) : menu.widget_for(name);
        if (w == nullptr || !w->isVisible()) {
            return false;
        }
        QTest::mouseClick(w, Qt::LeftButton);
        sync();
        return true;
    }
};

int first_hole(const tmy& save) {
    const auto at = std::find(save.deck.begin(), save.deck.end(), -1);
    return at == save.deck.end() ? -1 : static_cast<int>(at - save.deck.begin());
}

// Both programs of the pair in the build's runtime folder, with their folders on a fast disk.
pair_config config_of_seed(uint32_t seed) {
    pair_config cfg;
    cfg.seed = seed;
    cfg.runtime_dir = LUMARE_RUNTIME_DIR;
    cfg.work_dir = fast_work_dir();
    return cfg;
}

// A new duel from the invitations to both set IDs taken, the player choosing every action.
void play_to_the_set_ids(duel_pair& p, random_player& player) {
    p.take_records(true);
    ASSERT_FALSE(p.invite_and_start().has_value());
    p.enter_warrior_numbers();
    ASSERT_TRUE(p.exchange_verification_ids());
    for (int round = 0; round < 40 && p.acting_side() != nullptr; ++round) {
        pair_side& acting = *p.acting_side();
        const std::string shown = duel_pair::choose_action(acting, player);
        ASSERT_FALSE(p.resolve_action(acting, shown).has_value());
    }
    for (pair_side* s : {&p.a, &p.b}) {
        p.enter_id(*s, set_id_prefix, false);
        ASSERT_TRUE(duel_pair::set_id_taken(*s)) << s->label;
    }
}

TEST(WayBackWindows, BackToTheMenuThenTheDeckScreenAndTheNextInvitation) {
    application();
    const pair_config cfg = config_of_seed(1);
    duel_pair p(cfg);
    p.start_programs();
    p.take_records(true);
    side_windows wa(p.a), wb(p.b);
    ASSERT_FALSE(p.invite_and_start().has_value());
    p.enter_warrior_numbers();

    // Each types a number that is not the other's ID, presses OK, then メニューに戻る.
    for (const auto& side_and_windows : {std::pair{&p.a, &wa}, std::pair{&p.b, &wb}}) {
        auto* const s = side_and_windows.first;  // named, not bound: lambdas below capture them
        auto* const w = side_and_windows.second;
        SCOPED_TRACE(s->label);
        Tform2& f = s->duel();
        f.screen.kensyou_l2.text = std::to_string(f.st.aite_id ^ 1);
        ASSERT_TRUE(w->click(w->duel, "input_b"));
        ASSERT_TRUE(w->click(w->duel, "menu_b"));
        EXPECT_TRUE(wait_until([&] { return w->menu.isVisible() && !w->duel.isVisible(); }));
        EXPECT_FALSE(f.closed);
        EXPECT_FALSE(s->host.program_closed);
        EXPECT_TRUE(w->menu.widget_for("start_box")->isVisible());
    }

    // A new duel to its end.
    for (pair_side* s : {&p.a, &p.b}) {
        s->host.messages.clear();
    }
    random_player player(cfg.seed);
    play_to_the_set_ids(p, player);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    ASSERT_FALSE(p.opposite_outcomes().has_value());
    const bool a_lost = p.a.prog->data.save_data.last_result == 0;
    pair_side& loser = a_lost ? p.a : p.b;
    pair_side& winner = a_lost ? p.b : p.a;
    side_windows& lw = a_lost ? wa : wb;
    side_windows& ww = a_lost ? wb : wa;
    const int hole = first_hole(loser.prog->data.save_data);
    ASSERT_GE(hole, 0) << "this seed's duel ends with a stake lost";

    // The loser's OK: the deck screen with the empty slot chosen.
    ASSERT_TRUE(lw.click(lw.duel, "end_b"));
    EXPECT_TRUE(wait_until([&] { return lw.menu.widget_for("dekki_box2")->isVisible(); }));
    auto* deck_list = qobject_cast<QListWidget*>(lw.menu.widget_for("dekki_list"));
    ASSERT_NE(deck_list, nullptr);
    EXPECT_EQ(deck_list->currentRow(), hole);

    // The winner's 次のデュエルへ: the invitation of the same role, its phrase shown and copied.
    const int32_t role = winner.prog->data.save_data.duel_role;
    ASSERT_TRUE(ww.click(ww.duel, "again_b"));
    EXPECT_TRUE(wait_until([&] { return ww.menu.widget_for("duel_box1")->isVisible(); }));
    auto* phrase = qobject_cast<QLineEdit*>(ww.menu.widget_for("duel_text"));
    ASSERT_NE(phrase, nullptr);
    const std::string_view expected = role == proposer_code ? propose_phrase : accept_phrase;
    EXPECT_EQ(phrase->text().toStdString(), expected);
    ASSERT_TRUE(ww.click(ww.menu, "duel_copy_b"));
    EXPECT_EQ(*winner.host.clipboard, expected);
    EXPECT_EQ(winner.host.messages.back(), farewell_message);

    // The loser fills the slot; a third duel stops at a BATTLE NUMBER that does not come: each side
    // presses BATTLE PHASE with the field empty, then メニューに戻る.
    TForm1& lm = loser.menu();
    for (int32_t card = 0; card < 124 && first_hole(loser.prog->data.save_data) >= 0; ++card) {
        if (loser.prog->data.save_data.owned_cards[card] > 0 && named_card(*loser.prog->data.defs, card)) {
            lm.screen.card_list.selected = card;
            lm.Button8Click();
        }
    }
    lm.Button9Click();
    for (pair_side* s : {&p.a, &p.b}) {
        s->host.messages.clear();
    }
    ASSERT_FALSE(p.invite_and_start().has_value());
    p.enter_warrior_numbers();
    ASSERT_TRUE(p.exchange_verification_ids());
    pair_side& acting = *p.acting_side();
    duel_pair::choose_action(acting, player);
    side_windows& aw = &acting == &p.a ? wa : wb;
    ASSERT_TRUE(aw.click(aw.duel, "ba_b"));
    for (const auto& side_and_windows : {std::pair{&p.a, &wa}, std::pair{&p.b, &wb}}) {
        auto* const s = side_and_windows.first;  // named, not bound: lambdas below capture them
        auto* const w = side_and_windows.second;
        SCOPED_TRACE(s->label);
        ASSERT_EQ(s->duel().st.duel_phase, phase_enemy_action);
        s->duel().screen.battle_num_l.text.clear();
        w->sync();
        ASSERT_TRUE(w->click(w->duel, "ba_b"));
        ASSERT_TRUE(w->click(w->duel, "bn_menu_b"));
        EXPECT_TRUE(wait_until([&] { return w->menu.isVisible() && !w->duel.isVisible(); }));
        EXPECT_FALSE(s->duel().closed);
        EXPECT_FALSE(s->duel().screen.waza_box.visible);
    }
}

// Both players press 申しこむ and paste each other's ID line as the chat shows it: each screen says
// that both proposed, メニューに戻る leads back, and the next duel, with one of them accepting, is
// played to its end.
TEST(WayBackWindows, BothProposedArePointedToTheRolesAndTheNextDuelIsPlayedToItsEnd) {
    application();
    const pair_config cfg = config_of_seed(3);
    duel_pair p(cfg);
    p.start_programs();
    p.take_records(true);
    side_windows wa(p.a), wb(p.b);
    for (side_windows* w : {&wa, &wb}) {
        ASSERT_TRUE(w->click(w->menu, "Button1"));  // デュエルを申しこむ
    }
    for (side_windows* w : {&wa, &wb}) {
        ASSERT_TRUE(w->click(w->menu, "Button4"));  // スタート
    }
    p.enter_warrior_numbers();
    for (const auto& side_and_windows : {std::pair{&p.a, &wa}, std::pair{&p.b, &wb}}) {
        auto* const s = side_and_windows.first;  // named, not bound: lambdas below capture them
        auto* const w = side_and_windows.second;
        SCOPED_TRACE(s->label);
        *s->host.clipboard =
            "12:04 " + p.other(*s).label + ": " + p.other(*s).duel().screen.kensyou_l.text + "\r\n";
        ASSERT_TRUE(w->click(w->duel, "id_paste_b"));  // and OK
        const std::string shown = qobject_cast<QLabel*>(w->duel.widget_for("moji_l"))->text().toStdString();
        EXPECT_NE(shown.find("お二人とも「デュエルを申しこむ」を押したようです"), std::string::npos) << shown;
        ASSERT_TRUE(w->click(w->duel, "menu_b"));
        EXPECT_TRUE(wait_until([&] { return w->menu.isVisible() && !w->duel.isVisible(); }));
        EXPECT_FALSE(s->host.program_closed);
    }

    random_player player(cfg.seed);
    play_to_the_set_ids(p, player);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    EXPECT_FALSE(p.opposite_outcomes().has_value());
}

}  // namespace
}  // namespace lumare
