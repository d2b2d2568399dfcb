// Two programs playing whole duels, from the deck screen and the menu's Start to the reward's OK, or
// until one of them closes its window at a chosen moment (between battles, in the middle of a wait,
// or after the reward instead of OK). Each program saves in its own folder at every step a player's
// would. The simulator (sim/lockstep.h) plays the same steps with records set in memory and saves
// only now and then; here every duel starts from a record built through the deck and icon screens
// and saved, and ends with each record checked as it reached my.dat and reads back: balanced after a
// finished duel (sim/pair_checks.h), or as a close may leave it.

#include <gtest/gtest.h>

#include <algorithm>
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

enum class close_moment { never, between_battles, during_wait, after_reward };

struct tally {
    int finished = 0, draws = 0, closed = 0;
};

// One duel of the two programs, in named steps from the records before it to the checks after it;
// a step that fails an ASSERT ends the duel there.
class one_duel {
  public:
    explicit one_duel(uint32_t seed)
        : seed_(seed), p_(test::pair_config_for(seed)), plan_(seed * 40503u + 17u) {
        moment_ = seed % 4 != 0 ? close_moment::never : static_cast<close_moment>(1 + plan_.below(3));
        closer_ = plan_.below(2) == 0 ? &p_.a : &p_.b;
        close_after_battles_ = plan_.below(6);
        close_at_wait_ = 1 + plan_.below(40);
    }

    void play(tally& counts) {
        for (void (one_duel::*step)() : {&one_duel::save_records, &one_duel::start_duel,
                                         &one_duel::arrange_close, &one_duel::fight, &one_duel::end_duel}) {
            (this->*step)();
            if (::testing::Test::HasFatalFailure())
                return;
        }
        check_records(counts);
    }

  private:
    // Decks and icons built through the screens; the records as they stand are on disk.
    void save_records() {
        p_.start_programs();
        for (duel_pair::side* s : {&p_.a, &p_.b}) {
            tmy& my = s->prog->data.save_data;
            // A collection of at least ten kinds now and then, so that some closes take the penalty.
            if (plan_.below(2) == 0) {
                for (int k = 0; k < 12; ++k) my.owned_cards[k * 7] += 1;
                my.checksum = compute_checksum(my);
            }
        }
        p_.take_records(true);
        for (const duel_pair::side* s : {&p_.a, &p_.b}) {
            ASSERT_TRUE(s->before.on_disk) << s->label;
        }
    }

    void start_duel() {
        const std::optional<std::string> refused = p_.invite_and_start();
        ASSERT_FALSE(refused.has_value()) << *refused;
        p_.enter_warrior_numbers();
        ASSERT_TRUE(p_.exchange_verification_ids());
    }

    void arrange_close() {
        if (moment_ == close_moment::during_wait) {
            closer_->plan_close(close_at_wait_);
        }
    }

    void fight() {
        random_player player(seed_);
        for (int round = 0; round < 24 && !p_.any_closed(); ++round) {
            if (moment_ == close_moment::between_battles && round == close_after_battles_) {
                closer_->close();
                return;
            }
            duel_pair::side* acting = p_.acting_side();
            if (acting == nullptr)
                return;
            const std::string shown = duel_pair::choose_action(*acting, player);
            if (p_.any_closed())
                return;
            const std::optional<std::string> refused = p_.resolve_action(*acting, shown);
            ASSERT_FALSE(refused.has_value()) << "round " << round << ": " << *refused;
        }
    }

    void enter_set_ids() {
        ASSERT_EQ(p_.a.duel().st.duel_phase, phase_set_id);
        ASSERT_EQ(p_.b.duel().st.duel_phase, phase_set_id);
        for (duel_pair::side* s : {&p_.a, &p_.b}) {
            const std::string& shown = p_.other(*s).duel().screen.kensyou_l.text;
            ASSERT_EQ(shown.rfind(set_id_prefix, 0), 0u) << shown;
            const std::string entry = p_.enter_id(*s, set_id_prefix, seed_ % 2 != 0);
            if (p_.any_closed())
                return;  // closed during the wait after CLEAR
            EXPECT_TRUE(duel_pair::set_id_taken(*s)) << s->label << " refused " << entry;
        }
    }

    void confirm_rewards() {
        for (duel_pair::side* s : {&p_.a, &p_.b}) {
            if (s->duel().closed)
                continue;
            if (moment_ == close_moment::after_reward && s == closer_) {
                s->close();
            } else if (s->duel().screen.end_box.visible) {
                const std::optional<std::string> why = duel_pair::confirm_reward(*s);
                EXPECT_FALSE(why.has_value()) << *why;
            }
        }
    }

    void end_duel() {
        interrupted_ = p_.any_closed();
        if (!interrupted_) {
            enter_set_ids();
            if (::testing::Test::HasFatalFailure())
                return;
            confirm_rewards();
        }
        // A player whose opponent left closes the window too, unless the duel is complete.
        for (duel_pair::side* s : {&p_.a, &p_.b}) {
            if (!s->duel().closed && s->duel().screen.window.visible)
                s->close();
        }
    }

    // Each record as my.dat holds it: balanced after a finished duel, as a close may leave it after
    // a closed window; the penalty only ever taken by a close.
    void check_records(tally& counts) {
        if (!interrupted_) {
            const std::optional<std::string> why = p_.opposite_outcomes();
            EXPECT_FALSE(why.has_value()) << *why;
            const duel_state& st = p_.a.duel().st;
            ++counts.finished;
            counts.draws += side_wiped(st, 1) && side_wiped(st, 4);
        } else {
            ++counts.closed;
        }
        for (const duel_pair::side* s : {&p_.a, &p_.b}) {
            const bool closed = s->duel().closed;
            const std::optional<std::string> why =
                closed ? duel_pair::closed_cleanly(*s) : duel_pair::settled(*s, true);
            EXPECT_FALSE(why.has_value()) << *why;
            EXPECT_EQ(s->host.program_closed, closed) << s->label;
            const bool penalty =
                std::count(s->host.messages.begin(), s->host.messages.end(), penalty_message) > 0;
            EXPECT_TRUE(closed || !penalty) << s->label;
            // A duel played to its reward asked the dialogs that decide nothing, and only those,
            // as passing ones: the ID questions (when the IDs agreed), ゲームセット, the farewell.
            if (!interrupted_ && !closed && s->host.confirms.size() == 2) {
                const std::string question = s->host.confirms.front().second;
                EXPECT_EQ(s->host.passing,
                          (std::vector<std::string>{question, "＜＜＜ゲームセット！＞＞＞", question,
                                                    std::string(farewell_message)}))
                    << s->label;
            }
        }
    }

    uint32_t seed_;
    duel_pair p_;
    rng plan_;
    close_moment moment_ = close_moment::never;
    duel_pair::side* closer_ = nullptr;
    int close_after_battles_ = 0;
    int close_at_wait_ = 0;
    bool interrupted_ = false;
};

constexpr uint32_t seed_count = 300;

TEST(PairDuel, WholeDuelsBalanceOverManySeeds) {
    tally counts;
    for (uint32_t seed = 1; seed <= seed_count; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        one_duel duel(seed);
        duel.play(counts);
        if (::testing::Test::HasFatalFailure())
            return;
    }
    std::printf("[ pair ] %d duels finished (%d draws), %d closed early\n", counts.finished, counts.draws,
                counts.closed);
    EXPECT_GT(counts.finished, static_cast<int>(seed_count) / 2);
    EXPECT_GT(counts.closed, 0);
}

}  // namespace
}  // namespace lumare
