// The checks only a whole run can make: a close's penalty and a reward reach every card they may
// take, and a program holds its tables as the files have them. Each is shown to pass the rules as
// they are and to catch a rule that never reaches one card.

#include "sim/takes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/game_data.h"
#include "data/rng.h"
#include "data/save.h"
#include "rules/flow.h"

namespace lumare {
namespace {

namespace fs = std::filesystem;

// The shipped tables as a program start loads them: the rows the process shares.
held_tables shipped_rows() {
    const fs::path home = fs::temp_directory_path() / ("lumare_takes_" + std::to_string(::getpid()));
    fs::create_directories(home);
    tmy fresh = default_save();
    std::ofstream(home / "my.dat", std::ios::binary) << save_file_bytes(fresh);
    game_data data;
    data.data_dir = LUMARE_RUNTIME_DIR;
    data.home_dir = home;
    const auto error = load_tables(data);
    fs::remove_all(home);
    EXPECT_FALSE(error.has_value()) << error.value_or("");
    return data.defs;
}

tables shipped_tables() {
    return *shipped_rows();
}

// A collection of 10 to 30 named kinds, as a close that costs a card finds it.
std::array<int32_t, card_count> random_collection(const tables& defs, rng& r) {
    std::array<int32_t, card_count> owned{};
    for (int kinds = 10 + r.below(21); kinds > 0;) {
        const int32_t t = r.below(card_count - 1);
        if (named_card(defs, t) && owned[static_cast<size_t>(t)] == 0) {
            owned[static_cast<size_t>(t)] = 1 + r.below(3);
            --kinds;
        }
    }
    return owned;
}

constexpr int draws = 8000;

TEST(Takes, PenaltiesReachEveryOwnedKindAndACloseThatNeverTakesCardZeroIsCaught) {
    const tables defs = shipped_tables();
    for (const bool skips_card_zero : {false, true}) {
        SCOPED_TRACE(skips_card_zero ? "never takes card 0" : "the rule");
        rng r(5);
        take_tally tally;
        for (int i = 0; i < draws; ++i) {
            tmy save;
            save.owned_cards = random_collection(defs, r);
            save.owned_cards[0] = r.below(4) == 0 ? 1 : save.owned_cards[0];
            tmy seen = save;
            if (skips_card_zero) {
                seen.owned_cards[0] = 0;  // as a reader of the collection that starts at card 1
            }
            tally.drawn(penalty_candidates(save.owned_cards), pick_penalty_card(seen, r));
        }
        EXPECT_GT(tally.judged(), 60);
        EXPECT_EQ(tally.strays(), 0);
        EXPECT_EQ(tally.never_taken(), skips_card_zero ? std::vector<int32_t>{0} : std::vector<int32_t>{});
    }
}

TEST(Takes, RewardsReachEveryCardOfTheirRarityAndARewardThatNeverGivesOneIsCaught) {
    const tables defs = shipped_tables();
    constexpr int32_t left_out = 30;
    ASSERT_TRUE(named_card(defs, left_out));
    tables short_one = defs;
    short_one.card_table[left_out].name.clear();
    work_out_facts(short_one);
    for (const bool never_gives : {false, true}) {
        SCOPED_TRACE(never_gives ? "never gives card 30" : "the rule");
        rng r(9);
        take_tally tally;
        for (int i = 0; i < draws; ++i) {
            const int32_t cls = roll_reward_class(1 + r.below(55), r);
            const int32_t t = pick_reward_card(never_gives ? short_one : defs, cls, r);
            tally.drawn(reward_candidates(defs, t), t);
        }
        EXPECT_GT(tally.judged(), 40);
        EXPECT_EQ(tally.strays(), 0);
        EXPECT_EQ(tally.never_taken(), never_gives ? std::vector<int32_t>{left_out} : std::vector<int32_t>{});
    }
}

TEST(Takes, ACardTakenOutsideWhatADrawMayTakeIsCounted) {
    take_tally tally;
    const std::vector<int32_t> among = {3, 4, 5};
    tally.drawn(among, 4);
    tally.drawn(among, 9);
    EXPECT_EQ(tally.draws(), 2);
    EXPECT_EQ(tally.strays(), 1);
}

// A row changed in memory, as a reader that drops or misreads it would leave it, is named; a card
// no player can reach any more (its name gone) as well as the rest.
TEST(Takes, TablesThatDoNotHoldTheirFilesWholeAreNamed) {
    const tables whole = shipped_tables();
    const fs::path dat = fs::path(LUMARE_RUNTIME_DIR) / "dat";
    EXPECT_EQ(tables_read_back_whole(whole, dat), std::nullopt);

    struct change {
        const char* what;
        void (*apply)(tables&);
        const char* named;
    };
    const change changes[] = {
        {"a card dropped", [](tables& t) { t.card_table[0].name.clear(); }, "card.dat: card 0 "},
        {"the last card dropped", [](tables& t) { t.card_table[123] = tcard{}; }, "card.dat: card 123 "},
        {"a rarity misread", [](tables& t) { t.card_table[40].rarity += 1; }, "card.dat: card 40 "},
        {"an icon's text cut", [](tables& t) { t.icon_table[42].description.pop_back(); },
         "icon.dat: icon 42 "},
        {"a name dropped", [](tables& t) { t.name_list[225].clear(); }, "name.dat: name 225 "},
    };
    for (const change& c : changes) {
        SCOPED_TRACE(c.what);
        tables t = whole;
        c.apply(t);
        const auto why = tables_read_back_whole(t, dat);
        ASSERT_TRUE(why.has_value());
        EXPECT_NE(why->find(c.named), std::string::npos) << *why;
    }
}

// A later start passes on the very rows the process shares as well as on equal rows of its own.
TEST(Takes, TheRunsCheckPassesRepeatedStartsAndCatchesALaterOneThatIsShort) {
    const held_tables whole = shipped_rows();
    const fs::path dat = fs::path(LUMARE_RUNTIME_DIR) / "dat";
    tables_check check;
    EXPECT_EQ(check.check(whole, dat), std::nullopt);
    EXPECT_EQ(check.check(shipped_rows(), dat), std::nullopt);
    held_tables own_copy = whole;
    own_copy.own();
    EXPECT_EQ(check.check(own_copy, dat), std::nullopt);
    held_tables short_one = whole;
    short_one.own().card_table[62].name.clear();
    const auto why = check.check(short_one, dat);
    ASSERT_TRUE(why.has_value());
    EXPECT_NE(why->find("card 62 "), std::string::npos) << *why;
    EXPECT_EQ(check.check(whole, dat), std::nullopt);
}

// The run's check remembers each rarity's reward cards: the same as working them out afresh, before
// and after a start has passed, and again after the rows that passed have changed.
TEST(Takes, TheRunsRewardCardsAreThoseOfTheRowsThatPassed) {
    const held_tables whole = shipped_rows();
    held_tables fewer = whole;
    fewer.own().card_table[62].name.clear();  // a start whose reader dropped card 62
    const fs::path dat = fs::path(LUMARE_RUNTIME_DIR) / "dat";
    tables_check check;
    const auto same_for_every_card = [&](const tables& rows) {
        for (int32_t t = -1; t <= card_count; ++t) {
            const std::vector<int32_t> afresh = reward_candidates(rows, t);
            const std::span<const int32_t> kept = check.reward_candidates(rows, t);
            ASSERT_TRUE(std::equal(afresh.begin(), afresh.end(), kept.begin(), kept.end())) << t;
        }
    };
    same_for_every_card(*whole);
    ASSERT_EQ(check.check(whole, dat), std::nullopt);
    same_for_every_card(*whole);
    same_for_every_card(*whole);
    ASSERT_TRUE(check.check(fewer, dat).has_value());
    same_for_every_card(*whole);  // a start that failed changes nothing
}

}  // namespace
}  // namespace lumare
