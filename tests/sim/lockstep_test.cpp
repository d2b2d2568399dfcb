// The lock-step driver of lumare-sim: whole duels pass every check, and a field or a record that one
// program changes behind the rules' back is reported at once, with the texts of that duel.

#include "sim/lockstep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "rules/battle.h"
#include "sim/pair_checks.h"

namespace lumare {
namespace {

// Plays seeded duels between two programs, the proposer (A) and the accepter (B), through play(),
// which returns nothing for a duel that passes and a failure with its phase and texts for one that
// does not. The tests take config() and may override its percentages before building a driver. A
// driver keeps both programs and its running stats from seed to seed. Two tests use the on_check
// hook to alter one program during a duel and then read the failure.
lockstep_config config() {
    lockstep_config c;
    c.runtime_dir = LUMARE_RUNTIME_DIR;
    c.work_dir = std::filesystem::temp_directory_path();
    c.close_percent = 5;
    c.save_percent = 5;
    return c;
}

// Matches within a single chat line, so a text split over two lines is not found; an empty chat
// gives false.
bool has_line(const lockstep_failure& f, std::string_view part) {
    return std::any_of(f.chat.begin(), f.chat.end(),
                       [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

TEST(Lockstep, WholeDuelsPassEveryCheckAndReachEveryTechnique) {
    lockstep_duels sim(config());
    for (uint32_t seed = 1; seed <= 1500; ++seed) {
        const auto failure = sim.play(seed);
        ASSERT_FALSE(failure.has_value()) << "seed " << seed << ": " << failure->what;
    }
    const lockstep_stats& s = sim.stats;
    EXPECT_EQ(s.duels, 1500);
    EXPECT_EQ(s.a_wins + s.b_wins + s.closed, s.duels);
    EXPECT_EQ(s.wipe_outs + s.judgements + s.draws + s.closed, s.duels);
    for (int b = 1; b <= technique_count; ++b) {
        const technique_button& t = technique_buttons[b];
        EXPECT_GT(s.techniques[static_cast<size_t>(technique_code(t.waza_no, t.waza_sub))], 0) << t.caption;
    }
    EXPECT_GT(s.techniques[static_cast<size_t>(number_of(pass_code))], 0);
    EXPECT_GT(s.closed, 0);
    EXPECT_GT(s.penalties, 0);
    EXPECT_GT(s.draws, 0);
    EXPECT_GT(s.fusions, 0);
    EXPECT_FALSE(s.abilities.empty());
    EXPECT_GT(s.rule_events.icon_effects[4] + s.rule_events.icon_effects[37], 0);
    // In a share of the duels one program starts afresh, on either side.
    EXPECT_GT(s.fresh_starts[0], 0);
    EXPECT_GT(s.fresh_starts[1], 0);
    EXPECT_LT(s.fresh_starts[0] + s.fresh_starts[1], s.duels / 5);
    // The run as a whole: every penalty and every reward card seen and judged, every program
    // start's tables read.
    EXPECT_EQ(s.penalty_takes.draws(), s.penalties);
    EXPECT_GE(s.reward_takes.draws(), 2 * (s.duels - s.closed));
    EXPECT_GT(s.reward_takes.judged(), 0);
    EXPECT_EQ(s.table_reads, 2 + 2 * s.closed + s.fresh_starts[0] + s.fresh_starts[1]);
    for (const run_finding& f : run_findings(s, sim.defs())) {
        EXPECT_TRUE(f.holds) << f.line;
    }
}

TEST(Lockstep, AFreshStartReplacesOneProgramWhileTheOtherKeepsItsHistory) {
    lockstep_config c = config();
    c.close_percent = 0;
    c.fresh_percent = 50;
    lockstep_duels sim(c);
    constexpr int marked = 77;  // a value no duel sets, and a new start clears
    int both_kept = 0;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        // Set again before each duel, because a fresh start in the previous one left -1 on that
        // side.
        sim.proposer().form1.selected_card = marked;
        sim.accepter().form1.selected_card = marked;
        // A copy, since play() raises the counters in sim.stats; the difference shows which side
        // started afresh in this duel.
        const auto before = sim.stats.fresh_starts;
        const auto failure = sim.play(seed);
        ASSERT_FALSE(failure.has_value()) << "seed " << seed << ": " << failure->what;
        const bool a_fresh = sim.stats.fresh_starts[0] > before[0];
        const bool b_fresh = sim.stats.fresh_starts[1] > before[1];
        EXPECT_FALSE(a_fresh && b_fresh) << "seed " << seed;
        EXPECT_EQ(sim.proposer().form1.selected_card, a_fresh ? -1 : marked) << "seed " << seed;
        EXPECT_EQ(sim.accepter().form1.selected_card, b_fresh ? -1 : marked) << "seed " << seed;
        both_kept += !a_fresh && !b_fresh;
    }
    EXPECT_GT(sim.stats.fresh_starts[0], 0);
    EXPECT_GT(sim.stats.fresh_starts[1], 0);
    EXPECT_GT(both_kept, 0);
    EXPECT_EQ(sim.stats.duels, 60);
}

TEST(Lockstep, ARunWithFreshStartsPlaysAgainAlikeFromItsSeeds) {
    lockstep_config c = config();
    c.fresh_percent = 30;
    lockstep_duels one(c), two(c);
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        ASSERT_FALSE(one.play(seed).has_value()) << "seed " << seed;
        ASSERT_FALSE(two.play(seed).has_value()) << "seed " << seed;
    }
    // Without a single fresh start the comparisons below would prove nothing about them.
    EXPECT_GT(one.stats.fresh_starts[0] + one.stats.fresh_starts[1], 0);
    EXPECT_EQ(one.stats.fresh_starts, two.stats.fresh_starts);
    EXPECT_EQ(one.stats.battle_phases, two.stats.battle_phases);
    EXPECT_EQ(one.stats.a_wins, two.stats.a_wins);
    EXPECT_EQ(one.stats.final_turn, two.stats.final_turn);
    EXPECT_EQ(one.stats.techniques, two.stats.techniques);
}

// Without a screen that plays the rules' events, the duels are the same: the same draws (a wait
// is answered as a click would), the same closes at the same waits, the same records.
TEST(Lockstep, TheDuelsAreTheSameWhetherTheScreensPlayTheRulesEventsOrNot) {
    lockstep_config c = config();
    c.close_percent = 30;
    c.fresh_percent = 20;
    c.save_percent = 50;
    lockstep_config quiet = c;
    quiet.shows_duels = false;
    lockstep_duels shown(c), unseen(quiet);
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        ASSERT_FALSE(shown.play(seed).has_value()) << "seed " << seed;
        ASSERT_FALSE(unseen.play(seed).has_value()) << "seed " << seed;
        ASSERT_TRUE(same_figures(shown.proposer().data.save_data, unseen.proposer().data.save_data)) << seed;
        ASSERT_TRUE(same_figures(shown.accepter().data.save_data, unseen.accepter().data.save_data)) << seed;
    }
    const lockstep_stats &s = shown.stats, &u = unseen.stats;
    EXPECT_GT(s.closed, 0);
    EXPECT_EQ(s.battle_phases, u.battle_phases);
    EXPECT_EQ(s.a_wins, u.a_wins);
    EXPECT_EQ(s.closed, u.closed);
    EXPECT_EQ(s.penalties, u.penalties);
    EXPECT_EQ(s.final_turn, u.final_turn);
    EXPECT_EQ(s.techniques, u.techniques);
    EXPECT_EQ(s.abilities, u.abilities);
    EXPECT_EQ(s.rule_events.icon_effects, u.rule_events.icon_effects);
}

TEST(Lockstep, AFieldChangedOnOneSideIsReportedAfterThatBattlePhase) {
    lockstep_config c = config();
    c.close_percent = 0;
    lockstep_duels sim(c);
    sim.on_check = [&](int phase) {
        if (phase == 1) {
            // Each program numbers its own fighters first, so the accepter's unit 1 is slot 4 as A
            // sees it, the slot named in the report.
            sim.accepter().form2.st.units[1].mp += 1;
        }
    };
    const auto failure = sim.play(7);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->seed, 7u);
    EXPECT_EQ(failure->battle_phase, 1);
    EXPECT_NE(failure->what.find("A slot 4"), std::string::npos) << failure->what;
    EXPECT_TRUE(has_line(*failure, "戦士No. "));
    EXPECT_TRUE(has_line(*failure, "検証ＩＤ："));
    EXPECT_TRUE(has_line(*failure, "／ＢＮ："));
    EXPECT_EQ(failure->setup.size(), 2u);
}

TEST(Lockstep, ACardAppearingInARecordIsReportedAtTheEnd) {
    lockstep_config c = config();
    c.close_percent = 0;
    lockstep_duels sim(c);
    sim.on_check = [&](int phase) {
        if (phase == 0) {
            // Changed in phase 0 but found only when the records are compared after the duel,
            // hence battle_phase -1 below. The one reward card allowed does not cover it, as this
            // copy comes on top.
            sim.proposer().data.save_data.owned_cards[3] += 1;
        }
    };
    const auto failure = sim.play(11);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->battle_phase, -1);
    EXPECT_NE(failure->what.find("A: collection differs"), std::string::npos) << failure->what;
    EXPECT_TRUE(has_line(*failure, "セットID："));
}

// What the rules hold of both programs' fighters, their shown names aside.
std::string rule_state(lockstep_duels& sim) {
    std::string s;
    for (program* p : {&sim.proposer(), &sim.accepter()}) {
        for (int k = 1; k <= 6; ++k) {
            const tchar& u = p->form2.st.units[k];
            for (int32_t v :
                 {u.card_no, u.hp, u.mp, number_of(u.element), number_of(u.bad_st), number_of(u.good_st)}) {
                s += std::to_string(v) + ' ';
            }
            s += u.dead ? "dead " : "";
            s += u.fused ? "fused " : "";
        }
    }
    return s;
}

// A translation of the shown names changes no rule: with every fighter of both programs shown under
// another name after the duel start and after every battle phase (the living too under the dead
// mark, others under a name that carries abilities), the duels play exactly as untranslated: the
// same texts exchanged, the same fields but for the names, the same deaths, outcomes and abilities.
TEST(Lockstep, TranslatedNamesChangeNoRule) {
    // By position on its side, so that the two fields still mirror each other.
    constexpr std::string_view translated[] = {"死亡", "ｵｸﾀﾋﾞｱﾝ妃", "Zombie"};
    struct run {
        std::vector<std::string> seen;  // the fields at every check, then the texts of every duel
        lockstep_stats stats;
    };
    auto play = [&](bool translate) {
        run r;
        lockstep_duels sim(config());
        sim.on_check = [&](int) {
            r.seen.push_back(rule_state(sim));
            if (!translate) {
                return;
            }
            for (program* p : {&sim.proposer(), &sim.accepter()}) {
                for (int k = 1; k <= 6; ++k) {
                    p->form2.st.units[k].name = translated[(k - 1) % 3];
                }
            }
        };
        for (uint32_t seed = 1; seed <= 300; ++seed) {
            const auto failure = sim.play(seed);
            if (failure) {
                ADD_FAILURE() << (translate ? "translated" : "as shipped") << ", seed " << seed << ": "
                              << failure->what;
                break;
            }
            const std::vector<std::string> chat = sim.chat();
            r.seen.insert(r.seen.end(), chat.begin(), chat.end());
        }
        r.stats = sim.stats;
        return r;
    };
    const run shipped = play(false);
    const run translation = play(true);
    ASSERT_EQ(translation.seen.size(), shipped.seen.size());
    for (size_t i = 0; i < shipped.seen.size(); ++i) {
        ASSERT_EQ(translation.seen[i], shipped.seen[i]) << "check " << i;
    }
    const lockstep_stats &a = shipped.stats, &b = translation.stats;
    EXPECT_EQ(b.a_wins, a.a_wins);
    EXPECT_EQ(b.wipe_outs, a.wipe_outs);
    EXPECT_EQ(b.draws, a.draws);
    EXPECT_EQ(b.fusions, a.fusions);
    EXPECT_EQ(b.final_turn, a.final_turn);
    EXPECT_EQ(b.techniques, a.techniques);
    EXPECT_EQ(b.abilities, a.abilities);
    // The run reaches what the names once decided.
    EXPECT_GT(a.wipe_outs, 0);
    EXPECT_GT(a.fusions, 0);
    EXPECT_GT(a.abilities.size(), 10u);
}

TEST(Lockstep, TwoDriversAtOnceKeepTheirProgramsApart) {
    lockstep_config c = config();
    c.close_percent = 0;
    // Both drivers get the same work_dir and take turns, one on seeds 1 to 20 and the other on 101
    // to 120, so anything they shared could upset a duel.
    lockstep_duels one(c), two(c);
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        EXPECT_FALSE(one.play(seed).has_value());
        EXPECT_FALSE(two.play(seed + 100).has_value());
    }
}

}  // namespace
}  // namespace lumare
