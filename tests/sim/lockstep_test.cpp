// The lock-step driver of lumare-sim: whole duels pass every check, and a field or a record that one
// program changes behind the rules' back is reported at once, with the texts of that duel.

#include "sim/lockstep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "battle/battle.h"

namespace lumare {
namespace {

lockstep_config config() {
    lockstep_config c;
    c.runtime_dir = LUMARE_RUNTIME_DIR;
    c.work_dir = std::filesystem::temp_directory_path();
    c.close_percent = 5;
    c.save_percent = 5;
    return c;
}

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
    EXPECT_GT(s.techniques[pass_code], 0);
    EXPECT_GT(s.closed, 0);
    EXPECT_GT(s.penalties, 0);
    EXPECT_GT(s.draws, 0);
    EXPECT_GT(s.fusions, 0);
    EXPECT_FALSE(s.abilities.empty());
    EXPECT_GT(s.rule_events.icon_effects[4] + s.rule_events.icon_effects[37], 0);
}

TEST(Lockstep, AFieldChangedOnOneSideIsReportedAfterThatBattlePhase) {
    lockstep_config c = config();
    c.close_percent = 0;
    lockstep_duels sim(c);
    sim.on_check = [&](int phase) {
        if (phase == 1) {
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
            sim.proposer().data.save_data.owned_cards[3] += 1;
        }
    };
    const auto failure = sim.play(11);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->battle_phase, -1);
    EXPECT_NE(failure->what.find("A: collection differs"), std::string::npos) << failure->what;
    EXPECT_TRUE(has_line(*failure, "セットID："));
}

TEST(Lockstep, TwoDriversAtOnceKeepTheirProgramsApart) {
    lockstep_config c = config();
    c.close_percent = 0;
    lockstep_duels one(c), two(c);
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        EXPECT_FALSE(one.play(seed).has_value());
        EXPECT_FALSE(two.play(seed + 100).has_value());
    }
}

}  // namespace
}  // namespace lumare
