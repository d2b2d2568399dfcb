// The record balance after a completed duel (sim/pair_checks.h): a table of records that one
// program could have left behind, each with the report it must give (or none), so that a faster
// way of comparing the collections reports exactly what the card-by-card comparison did.

#include "sim/pair_checks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace lumare {
namespace {

// Compares the text from record_balance with a table of expected ones. For each case duel_end
// builds the record before the duel, a balancing record after it and the final board; the case's
// change then touches only the later record. The table pins down the rules: exactly one reward
// card is due, a win may bring one icon, and a loss may break an equipped icon. Cases at entries
// 15, 16, 254 and 255 guard the edges of the comparison.
enum class ending { judged_win, wiped_loss };

struct balance_case {
    const char* name;
    ending end;
    std::function<void(tmy& now)> change;  // what the program did beyond the rules
    std::string report;                    // empty: the record balances
};

// A duel in which the fighters carry cards 10, 11, 12 to the end; A either wins at the turn limit
// or is wiped out and loses card 10 as the stake. The record after it balances, with card 50 as
// the reward.
struct duel_end {
    record_before before;
    tmy now;
    duel_state st;

    explicit duel_end(ending end) {
        // A reference, so the lines below fill before.record itself.
        tmy& was = before.record;
        for (int i = 0; i < 10; ++i) {
            // Gives cards 10 to 19: deck[0] is card 10, the stake of the lost duel, and deck[4] is
            // card 14, which one case swaps for 90.
            was.deck[static_cast<size_t>(i)] = 10 + i;
        }
        was.owned_cards[3] = 2;
        was.owned_icons[7] = 2;
        was.owned_icons[9] = 1;
        was.equipped_icon = {7, 9};
        was.wins = 40;
        was.losses = 30;
        was.score = 5;
        was.duel_count = 70;
        // Entry 0 is a filler, so that entries 1 to 3 line up with units 1 to 3.
        before.drawn = {0, 10, 11, 12};
        for (int k = 1; k <= 6; ++k) {
            tchar& u = st.units[static_cast<size_t>(k)];
            u.name = "剣士";
            // Units 1 to 3 carry cards 10, 11 and 12, matching drawn; the opposing units 4 to 6
            // carry 24, 25 and 26.
            u.card_no = k <= 3 ? 9 + k : 20 + k;
            u.hp = 30;
        }
        // Copied only once the earlier record is complete; otherwise a value set later would show
        // up as a difference.
        now = was;
        now.duel_count += 1;
        now.owned_cards[50] += 1;
        if (end == ending::judged_win) {
            now.wins += 1;
            now.score += 1;
            now.last_result = 1;
        } else {
            for (int k = 1; k <= 3; ++k) {
                // A's three fighters fall while units 4 to 6 keep their 30 hp, which makes the
                // stake due.
                st.units[static_cast<size_t>(k)].hp = 0;
            }
            now.losses += 1;
            now.score -= 1;
            now.last_result = 0;
            // -1 marks an empty slot. Card 10 leaves the deck without entering the collection.
            now.deck[0] = -1;
        }
    }
};

const balance_case balance_cases[] = {
    {"a win with its reward", ending::judged_win, [](tmy&) {}, ""},
    {"a loss with its reward and the stake", ending::wiped_loss, [](tmy&) {}, ""},
    {"no reward", ending::judged_win, [](tmy& now) { now.owned_cards[50] -= 1; },
     "A: collection differs by none beyond one reward card"},
    {"two rewards", ending::judged_win, [](tmy& now) { now.owned_cards[60] += 1; },
     "A: collection differs by +1×card 50 +1×card 60 beyond one reward card"},
    {"the reward twice", ending::judged_win, [](tmy& now) { now.owned_cards[50] += 1; },
     "A: collection differs by +2×card 50 beyond one reward card"},
    {"a card lost besides the reward", ending::judged_win, [](tmy& now) { now.owned_cards[3] -= 1; },
     "A: collection differs by -1×card 3 +1×card 50 beyond one reward card"},
    {"rewards on both sides of a block's edge", ending::judged_win,
     [](tmy& now) {
         // Takes the usual reward back, so the gains are just cards 15 and 16, on either side of a
         // multiple of 16.
         now.owned_cards[50] -= 1;
         now.owned_cards[15] += 1;
         now.owned_cards[16] += 1;
     },
     "A: collection differs by +1×card 15 +1×card 16 beyond one reward card"},
    {"the last entry of the collection", ending::judged_win, [](tmy& now) { now.owned_cards[255] += 1; },
     "A: collection differs by +1×card 50 +1×card 255 beyond one reward card"},
    {"a reward in the last entry", ending::judged_win,
     [](tmy& now) {
         // Moves the single reward from card 50 to the last index; one card gained still balances.
         now.owned_cards[50] -= 1;
         now.owned_cards[255] += 1;
     },
     ""},
    {"an icon found by a win", ending::judged_win, [](tmy& now) { now.owned_icons[7] += 1; }, ""},
    {"two icons found", ending::judged_win,
     [](tmy& now) {
         now.owned_icons[15] += 1;
         now.owned_icons[16] += 1;
     },
     "A: 2 icons found"},
    {"the first and the last icon found", ending::judged_win,
     [](tmy& now) {
         now.owned_icons[0] += 1;
         // Entry 254 is the last that counts as an icon; together with entry 0 it makes two finds,
         // one more than a win allows.
         now.owned_icons[254] += 1;
     },
     "A: 2 icons found"},
    {"entry 255 of the icons is no icon", ending::judged_win, [](tmy& now) { now.owned_icons[255] += 3; },
     ""},
    {"an icon lost by a win", ending::judged_win, [](tmy& now) { now.owned_icons[7] -= 1; },
     "A: owned icon 7 2 -> 1"},
    {"an icon found twice", ending::judged_win, [](tmy& now) { now.owned_icons[7] += 2; },
     "A: owned icon 7 2 -> 4"},
    {"an icon found by a loss", ending::wiped_loss, [](tmy& now) { now.owned_icons[7] += 1; },
     "A: owned icon 7 2 -> 3"},
    {"an equipped icon broken by a loss", ending::wiped_loss, [](tmy& now) { now.equipped_icon[0] = -1; },
     ""},
    {"a collected icon lost by a loss", ending::wiped_loss, [](tmy& now) { now.owned_icons[7] -= 1; },
     "A: owned icon 7 2 -> 1"},
    {"the first wrong icon is named", ending::judged_win,
     [](tmy& now) {
         // One find is allowed after a win, so icon 3 passes. Icon 7 is the first wrong one, at 2
         // -> 1, and icon 9 goes unreported.
         now.owned_icons[3] += 1;
         now.owned_icons[7] -= 1;
         now.owned_icons[9] -= 1;
     },
     "A: owned icon 7 2 -> 1"},
    {"a wrong icon before two found", ending::judged_win,
     [](tmy& now) {
         now.owned_icons[9] -= 1;
         // Two finds have a report of their own, but the loss of icon 9 is reported instead of
         // their count.
         now.owned_icons[20] += 1;
         now.owned_icons[40] += 1;
     },
     "A: owned icon 9 1 -> 0"},
    {"an equipped icon changed by a win", ending::judged_win, [](tmy& now) { now.equipped_icon[1] = -1; },
     "A: equipped icon 2 9 -> -1"},
    {"a deck card changed", ending::judged_win, [](tmy& now) { now.deck[4] = 90; },
     "A: deck differs by -1×card 14 +1×card 90 with 0 empty slots"},
};

TEST(RecordBalance, ReportsTheFirstThingThatDoesNotBalance) {
    for (const balance_case& c : balance_cases) {
        // Built anew for each case, so that one change cannot carry over into the next.
        duel_end d(c.end);
        c.change(d.now);
        const std::optional<std::string> report = record_balance("A", d.before, d.now, d.st);
        // A balancing record may give an empty optional, which value_or turns into the table's
        // empty text. EXPECT lets the remaining cases run after a mismatch.
        EXPECT_EQ(report.value_or(""), c.report) << c.name;
    }
}

}  // namespace
}  // namespace lumare
