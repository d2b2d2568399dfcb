// Two programs playing whole duels, from the menu's Start to the reward's OK, or until one of them
// closes its window at a chosen moment (between battles, in the middle of a wait, or after the
// reward instead of OK). Each program saves in its own folder. Over many seeds and random decks: the
// set IDs match, the outcomes are opposite (a draw is judged the same from both sides), and the
// cards balance: every card that left a deck is back in it, in the winner's collection or lost as
// the stake; besides that only the reward card appears and only the abort penalty disappears.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "data/game_data.h"
#include "data/save.h"
#include "duel/ids.h"
#include "flow/flow.h"
#include "sim/pair.h"
#include "sim/random_player.h"

namespace lumare {
namespace {

using copies = std::map<int32_t, int32_t>;

copies card_copies(const tmy& my) {
    copies c;
    for (int32_t t = 0; t < card_count; ++t) {
        if (my.owned_cards[t] != 0)
            c[t] += my.owned_cards[t];
    }
    for (int32_t t : my.deck) {
        if (t >= 0)
            c[t] += 1;
    }
    return c;
}

int32_t icon_total(const tmy& my) {
    int32_t n = 0;
    for (int32_t k : my.owned_icons) n += k;
    for (int32_t i : my.equipped_icon) n += i >= 0 ? 1 : 0;
    return n;
}

// Copies beyond `expected` and copies missing from it.
std::pair<int32_t, int32_t> surplus_and_deficit(const copies& actual, const copies& expected) {
    int32_t surplus = 0, deficit = 0;
    copies all = actual;
    for (const auto& [t, n] : expected) all[t] += 0;
    for (const auto& [t, n] : all) {
        const int32_t want = expected.count(t) ? expected.at(t) : 0;
        const int32_t have = actual.count(t) ? actual.at(t) : 0;
        surplus += have > want ? have - want : 0;
        deficit += want > have ? want - have : 0;
    }
    return {surplus, deficit};
}

enum class close_moment { never, between_battles, during_wait, after_reward };

struct before_duel {
    tmy record;
    copies cards;
    std::array<int32_t, 4> drawn{};     // the three cards drawn for the duel, by slot
    std::array<int32_t, 4> returned{};  // the cards the fighters stood for when they went back
};

bool took_penalty(const headless_host& h) {
    for (const std::string& m : h.messages) {
        if (m == "デュエル中断によりペナルティとしてカードを１枚ランダムに失います")
            return true;
    }
    return false;
}

struct tally {
    int finished = 0, draws = 0, closed = 0, judged = 0, transformed = 0;
};

pair_config config_for(uint32_t seed) {
    pair_config cfg;
    cfg.seed = seed;
    cfg.runtime_dir = LUMARE_RUNTIME_DIR;
    cfg.tag = "pair_duel";
    return cfg;
}

// How one side's duel ended, as its cards are checked.
struct side_result {
    const tmy& r;
    const before_duel& b;
    const duel_state& st;
    bool closed;
    std::array<int32_t, 4> back;  // the cards the fighters went back to the deck as
    bool both_wiped, won, lost;
    int32_t rewarded, penalty;
};

// One duel of the two programs, from the records before it to the checks after it; a step that
// fails an ASSERT ends the duel there.
class one_duel {
  public:
    explicit one_duel(uint32_t seed) : seed_(seed), p_(config_for(seed)), plan_(seed * 40503u + 17u) {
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
        check_outcome(counts);
        for (duel_pair::side* s : {&p_.a, &p_.b}) {
            check_cards(*s, counts);
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }

  private:
    void save_records() {
        p_.start_programs();
        for (duel_pair::side* s : {&p_.a, &p_.b}) {
            game_data& data = s->prog->data;
            // A collection of at least ten kinds now and then, so that some closes take the penalty.
            if (plan_.below(2) == 0) {
                for (int k = 0; k < 12; ++k) data.save_data.owned_cards[k * 7] += 1;
                data.save_data.checksum = compute_checksum(data.save_data);
            }
            // The record as it stands before the duel is on disk, as a player's would be.
            ASSERT_FALSE(save_player(data, s->menu().screen.rank_l.text).has_value());
            before_[s] = {data.save_data, card_copies(data.save_data)};
        }
    }

    void start_duel() {
        p_.invite_and_start();
        p_.enter_warrior_numbers();
        ASSERT_TRUE(p_.exchange_verification_ids());
        for (duel_pair::side* s : {&p_.a, &p_.b}) {
            for (int k = 1; k <= 3; ++k) before_[s].drawn[k] = s->duel().st.units[k].card_no;
        }
    }

    // Closing gives back the cards the fighters stand for at that moment; a battle still running
    // may change one of them afterwards.
    void close(duel_pair::side& s) {
        for (int k = 1; k <= 3; ++k) before_[&s].returned[k] = s.duel().st.units[k].card_no;
        s.duel().FormClose();
    }

    void arrange_close() {
        if (moment_ == close_moment::during_wait) {
            closer_->host.on_wait = [this] {
                if (++closer_waits_ == close_at_wait_) {
                    close(*closer_);
                } else {
                    closer_->duel().click();
                }
            };
        }
    }

    duel_pair::side* acting_side() {
        duel_pair::side* acting = nullptr;
        for (duel_pair::side* s : {&p_.a, &p_.b}) {
            if (s->duel().st.duel_phase == phase_pick_attacker)
                acting = s;
        }
        return acting;
    }

    // The acting side chooses and shows its BATTLE NUMBER, the other enters it, both resolve it.
    void play_battle(duel_pair::side& acting, random_player& player, int round) {
        Tform2& mine = acting.duel();
        Tform2& theirs = p_.other(acting).duel();
        ASSERT_EQ(theirs.st.duel_phase, phase_enemy_action) << "round " << round;
        const std::string shown = player.play_turn(mine);
        ASSERT_GE(shown.size(), 5u);
        theirs.screen.battle_num_l.text = shown.substr(shown.size() - 5);
        mine.ba_bClick();
        theirs.ba_bClick();
    }

    void fight() {
        random_player player(seed_);
        for (int round = 0; round < 24; ++round) {
            if (p_.a.duel().closed || p_.b.duel().closed)
                break;
            if (moment_ == close_moment::between_battles && round == close_after_battles_) {
                close(*closer_);
                break;
            }
            duel_pair::side* acting = acting_side();
            if (acting == nullptr)
                break;
            play_battle(*acting, player, round);
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }

    void enter_set_ids() {
        ASSERT_EQ(p_.a.duel().st.duel_phase, phase_set_id);
        ASSERT_EQ(p_.b.duel().st.duel_phase, phase_set_id);
        for (duel_pair::side* s : {&p_.a, &p_.b}) {
            std::string id = p_.other(*s).duel().screen.kensyou_l.text;
            ASSERT_EQ(id.rfind(set_id_prefix, 0), 0u) << id;
            if (seed_ % 2 == 0)
                id = id.substr(set_id_prefix.size());
            s->duel().screen.kensyou_l2.text = id;
            s->duel().input_bClick();
            if (s->duel().closed)
                break;  // closed during the wait after CLEAR
            // The set IDs match: the reward card is shown.
            EXPECT_EQ(s->duel().st.duel_phase, phase_idle) << s->label;
            EXPECT_TRUE(s->duel().screen.end_box.visible && s->duel().screen.end_b.visible) << s->label;
        }
    }

    void confirm_rewards() {
        for (duel_pair::side* s : {&p_.a, &p_.b}) {
            if (s->duel().closed)
                continue;
            if (moment_ == close_moment::after_reward && s == closer_) {
                close(*s);
            } else if (s->duel().screen.end_box.visible) {
                s->duel().end_bClick();
                EXPECT_EQ(s->host.messages.back(), "おつかれさまでした、デュエル終了です★");
                EXPECT_TRUE(s->prog->form1.screen.window.visible);
            }
        }
    }

    void end_duel() {
        interrupted_ = p_.a.duel().closed || p_.b.duel().closed;
        if (!interrupted_) {
            enter_set_ids();
            if (::testing::Test::HasFatalFailure())
                return;
            confirm_rewards();
        }
        // A player whose opponent left closes the window too, unless the duel is complete.
        for (duel_pair::side* s : {&p_.a, &p_.b}) {
            if (!s->duel().closed && s->duel().screen.window.visible)
                close(*s);
        }
    }

    // Outcomes: every duel that reached its end is won on one side and lost on the other.
    void check_outcome(tally& counts) {
        const tmy& ra = p_.a.prog->data.save_data;
        const tmy& rb = p_.b.prog->data.save_data;
        const auto decided = [&](const duel_pair::side& s) {
            const tmy& r = s.prog->data.save_data;
            const tmy& b = before_.at(&s).record;
            return r.wins - b.wins + r.losses - b.losses;
        };
        const duel_state& sa = p_.a.duel().st;
        const bool draw = side_wiped(sa, 1) && side_wiped(sa, 4);
        if (decided(p_.a) == 1 && decided(p_.b) == 1) {
            EXPECT_NE(ra.last_result, rb.last_result);
            EXPECT_EQ(ra.wins - before_.at(&p_.a).record.wins, rb.losses - before_.at(&p_.b).record.losses);
            ++counts.judged;
            counts.draws += draw ? 1 : 0;
        }
        if (!interrupted_) {
            ++counts.finished;
            EXPECT_EQ(decided(p_.a), 1);
            EXPECT_EQ(decided(p_.b), 1);
        } else {
            ++counts.closed;
        }
    }

    side_result result_of(const duel_pair::side& s) const {
        const tmy& r = s.prog->data.save_data;
        const before_duel& b = before_.at(&s);
        const duel_state& st = s.duel().st;
        const bool closed = s.duel().closed;
        const std::array<int32_t, 4> back =
            closed ? b.returned
                   : std::array<int32_t, 4>{0, st.units[1].card_no, st.units[2].card_no, st.units[3].card_no};
        const bool both_wiped = side_wiped(st, 1) && side_wiped(st, 4);
        const bool won = r.wins == b.record.wins + 1 && !both_wiped;
        const bool lost = r.losses == b.record.losses + 1 && !both_wiped;
        const int32_t rewarded = r.duel_count - b.record.duel_count;
        const int32_t penalty = took_penalty(s.host) ? 1 : 0;
        return {r, b, st, closed, back, both_wiped, won, lost, rewarded, penalty};
    }

    // The cards the side should hold, apart from the reward and the penalty.
    static copies expected_cards(const side_result& x, tally& counts) {
        copies expected = x.b.cards;
        // A fighter turned into another card goes back to the deck as that card.
        for (int k = 1; k <= 3; ++k) {
            if (x.back[k] != x.b.drawn[k]) {
                expected[x.b.drawn[k]] -= 1;
                expected[x.back[k]] += 1;
                ++counts.transformed;
            }
        }
        if (x.won) {
            expected[x.st.units[4].card_no] += 1;  // the opponent's stake
        }
        if (x.lost && !x.closed) {
            expected[x.st.units[1].card_no] -= 1;  // a close gives it back
        }
        return expected;
    }

    // What happened to the side's cards, for a failure's message.
    static std::string card_story(const side_result& x, const copies& expected) {
        std::string story = std::string(x.won    ? "won"
                                        : x.lost ? "lost"
                                                 : "no loss") +
                            (x.closed ? ", closed" : "") + (x.both_wiped ? ", draw" : "") + "; drawn/final:";
        for (int k = 1; k <= 6; ++k) {
            story += " " + (k <= 3 ? std::to_string(x.b.drawn[k]) + "/" : std::string()) +
                     std::to_string(x.st.units[k].card_no);
        }
        for (const auto& [t, n] : card_copies(x.r)) {
            const int32_t want = expected.count(t) ? expected.at(t) : 0;
            if (n != want)
                story +=
                    "; card " + std::to_string(t) + " " + std::to_string(want) + "->" + std::to_string(n);
        }
        for (const auto& [t, n] : expected) {
            if (n != 0 && card_copies(x.r).count(t) == 0)
                story += "; card " + std::to_string(t) + " " + std::to_string(n) + "->0";
        }
        return story;
    }

    // Icons: a loss may break the equipped ones, a win or a draw may find one.
    static void check_icons(const side_result& x) {
        const int32_t icons = icon_total(x.r) - icon_total(x.b.record);
        if (x.lost) {
            EXPECT_LE(icons, 0);
            EXPECT_GE(icons, -2);
        } else {
            EXPECT_GE(icons, 0);
            EXPECT_LE(icons, 1);
        }
    }

    // The save file of each program, in its own folder.
    static void check_save_file(const duel_pair::side& s, const side_result& x) {
        game_data reread;
        reread.data_dir = s.dir;
        reread.home_dir = s.dir;
        ASSERT_FALSE(load_tables(reread).has_value());
        const tmy& f = reread.save_data;
        const tmy& r = x.r;
        EXPECT_TRUE(save_is_intact(f));
        if (!x.closed) {
            EXPECT_EQ(f.deck, r.deck);
            EXPECT_EQ(f.owned_cards, r.owned_cards);
            EXPECT_EQ(f.owned_icons, r.owned_icons);
            EXPECT_EQ(f.wins, r.wins);
            EXPECT_EQ(f.losses, r.losses);
            EXPECT_EQ(f.score, r.score);
            EXPECT_EQ(f.duel_count, r.duel_count);
        } else {
            // Whatever was saved last: before the duel, the loss, or the penalty.
            copies saved_bound = x.b.cards;
            int changed = 0;
            if (x.won) {
                saved_bound[x.st.units[4].card_no] += 1;
            }
            for (int k = 1; k <= 3; ++k) {
                if (x.st.units[k].card_no != x.b.drawn[k]) {
                    saved_bound[x.st.units[k].card_no] += 1;
                    ++changed;
                }
            }
            const auto [more, fewer] = surplus_and_deficit(card_copies(f), saved_bound);
            EXPECT_LE(more, x.rewarded);    // the reward reaches the file only through the penalty's save
            EXPECT_LE(fewer, 2 + changed);  // the stake, the penalty card, the changed fighters
            if (x.lost) {
                EXPECT_EQ(f.losses, r.losses);  // the loss is saved at once
            }
        }
    }

    // The cards balance in each program.
    void check_cards(duel_pair::side& s, tally& counts) {
        SCOPED_TRACE(s.label);
        const side_result x = result_of(s);
        EXPECT_TRUE(x.rewarded == 0 || x.rewarded == 1);
        EXPECT_TRUE(x.penalty == 0 || x.closed);

        const copies expected = expected_cards(x, counts);
        const auto [surplus, deficit] = surplus_and_deficit(card_copies(x.r), expected);
        SCOPED_TRACE(card_story(x, expected));
        // The penalty may take the reward card itself.
        EXPECT_EQ(surplus - deficit, x.rewarded - x.penalty);
        EXPECT_LE(surplus, x.rewarded);
        EXPECT_LE(deficit, x.penalty);
        if (!x.closed) {
            const auto free_slots = std::count(x.r.deck.begin(), x.r.deck.end(), -1);
            EXPECT_EQ(free_slots, x.lost ? 1 : 0);
        }
        check_icons(x);
        check_save_file(s, x);
        if (::testing::Test::HasFatalFailure())
            return;
        EXPECT_TRUE(s.host.program_closed == x.closed);
    }

    uint32_t seed_;
    duel_pair p_;
    rng plan_;
    close_moment moment_ = close_moment::never;
    duel_pair::side* closer_ = nullptr;
    int close_after_battles_ = 0;
    int close_at_wait_ = 0;
    int closer_waits_ = 0;
    bool interrupted_ = false;
    std::map<const duel_pair::side*, before_duel> before_;
};

void play_one(uint32_t seed, tally& counts) {
    one_duel duel(seed);
    duel.play(counts);
}

constexpr uint32_t seed_count = 300;

TEST(PairDuel, WholeDuelsBalanceOverManySeeds) {
    tally counts;
    for (uint32_t seed = 1; seed <= seed_count; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        play_one(seed, counts);
        if (::testing::Test::HasFatalFailure())
            return;
    }
    std::printf(
        "[ pair ] %d duels finished, %d closed early, %d decided (%d draws), %d fighters changed card\n",
        counts.finished, counts.closed, counts.judged, counts.draws, counts.transformed);
    EXPECT_GT(counts.finished, static_cast<int>(seed_count) / 2);
    EXPECT_GT(counts.closed, 0);
}

}  // namespace
}  // namespace lumare
