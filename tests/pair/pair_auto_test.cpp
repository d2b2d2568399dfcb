// Two programs playing whole duels with オート on and no click at all: every wait at "▽" ends by
// itself, the duel still stops for every entry and choice of the players, and the two programs say
// and compute exactly what the same duel played with clicks says and computes.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/save.h"
#include "duel/chat_texts.h"
#include "sim/pair.h"
#include "tests/pair/pair_config.h"

namespace lumare {
namespace {

// What a duel left behind: every text the players copied, the records, and how it went.
struct duel_trace {
    std::vector<std::string> said;
    std::vector<std::string> records;  // as my.dat holds them
    int waits_ended_by_auto = 0;
};

// A pair whose players never click when `automatic`: the waits end by オート alone. The steps stop
// where the players must enter or choose, and there the duel must have stopped too.
duel_trace play(uint32_t seed, bool automatic) {
    duel_trace trace;
    duel_pair p(test::pair_config_for(seed));
    p.on_say = [&](const duel_pair::side&, const std::string& text) { trace.said.push_back(text); };
    p.start_programs();
    for (duel_pair::side* s : {&p.a, &p.b}) {
        if (automatic) {
            s->duel().set_auto_advance(true);
            // No click: were a wait not to end by itself, the player would click after all, far
            // later than any pause, and the test would fail instead of hanging.
            s->host.on_wait = [s, &trace] {
                if (++trace.waits_ended_by_auto > 1000000) {
                    ADD_FAILURE() << "a wait did not end by itself";
                    s->duel().click();
                }
            };
        }
    }
    EXPECT_FALSE(p.invite_and_start().has_value());
    for (duel_pair::side* s : {&p.a, &p.b}) {
        // Waiting for the opponent's warrior number: nothing is drawn for the opponent yet.
        EXPECT_TRUE(s->duel().screen.number_box.visible) << s->label;
        EXPECT_EQ(s->duel().st.units[4].card_no, 0) << s->label;
        EXPECT_EQ(s->duel().st.duel_phase, phase_idle) << s->label;
    }
    p.enter_warrior_numbers();
    for (duel_pair::side* s : {&p.a, &p.b}) {
        // Waiting for the opponent's verification ID.
        EXPECT_TRUE(s->duel().screen.kensyou_l2.visible) << s->label;
        EXPECT_TRUE(s->duel().screen.input_b.visible) << s->label;
        EXPECT_FALSE(s->started()) << s->label;
    }
    if (!p.exchange_verification_ids()) {
        ADD_FAILURE() << "the IDs never agreed";
        return trace;
    }
    random_player player(seed);
    for (int round = 0; round < 24; ++round) {
        duel_pair::side* acting = p.acting_side();
        if (acting == nullptr) {
            break;
        }
        // The one to act chooses; the other waits for the BATTLE NUMBER.
        EXPECT_EQ(p.other(*acting).duel().st.duel_phase, phase_enemy_action);
        const std::string shown = duel_pair::choose_action(*acting, player);
        // Shown and waiting for BATTLE PHASE; the other still waits for the number.
        EXPECT_TRUE(acting->duel().screen.ba_b.visible);
        EXPECT_EQ(p.other(*acting).duel().st.duel_phase, phase_enemy_action);
        const std::optional<std::string> refused = p.resolve_action(*acting, shown);
        EXPECT_FALSE(refused.has_value()) << *refused;
    }
    for (duel_pair::side* s : {&p.a, &p.b}) {
        EXPECT_EQ(s->duel().st.duel_phase, phase_set_id) << s->label;
    }
    for (duel_pair::side* s : {&p.a, &p.b}) {
        // The set ID is entered: the reward card waits for its OK.
        p.enter_id(*s, set_id_prefix, false);
        EXPECT_TRUE(duel_pair::set_id_taken(*s)) << s->label;
        EXPECT_TRUE(s->duel().screen.end_b.visible) << s->label;
    }
    for (duel_pair::side* s : {&p.a, &p.b}) {
        EXPECT_FALSE(duel_pair::confirm_reward(*s).has_value()) << s->label;
        trace.records.push_back(save_file_bytes(s->prog->data.save_data));
    }
    return trace;
}

TEST(PairAuto, WholeDuelsWithoutAClickSayAndComputeWhatTheClickedOnesDo) {
    int waits = 0;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const duel_trace clicked = play(seed, false);
        const duel_trace automatic = play(seed, true);
        if (::testing::Test::HasFailure()) {
            return;
        }
        EXPECT_EQ(clicked.waits_ended_by_auto, 0);
        EXPECT_GT(automatic.waits_ended_by_auto, 0);
        EXPECT_EQ(clicked.said, automatic.said);
        ASSERT_EQ(clicked.records.size(), 2u);
        ASSERT_EQ(automatic.records.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(clicked.records[i], automatic.records[i]) << i;
        }
        waits += automatic.waits_ended_by_auto;
    }
    std::printf("[ auto ] %d event waits passed until the pauses ran out\n", waits);
}

}  // namespace
}  // namespace lumare
