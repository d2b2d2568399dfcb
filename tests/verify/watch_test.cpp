// Watching a logged duel again (verify/watch.h): the watched replay ends where lumare-verify's report
// of the same log ends, whichever side is watched and whatever the chat's format; stepping forward,
// back and to the start gives the same fields as playing straight through; and a tampered log stops
// at the action the verifier names.

#include "verify/watch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/sjis.h"
#include "duel/chat_texts.h"
#include "duel/tform2.h"
#include "menu/program.h"
#include "sim/headless_host.h"
#include "tests/verify/logged_duel.h"
#include "verify/chat_log.h"
#include "verify/replay.h"

namespace lumare {
namespace {

// "[12:01] <alice> text", LF, with a bystander greeting the two.
std::string irc_format(const logged_duel& d) {
    std::string s = "[12:00] <carol> こんばんは\n";
    int minute = 1;
    for (const chat_line& c : d.chat) {
        s += "[12:" + std::string(minute < 10 ? "0" : "") + std::to_string(minute) + "] <" +
             player_names[c.who] + "> " + c.text + "\n";
        minute = (minute + 1) % 60;
        if (minute == 5) {
            s += "[12:05] <carol> 12345\n";  // a bystander's number is no action
        }
    }
    return s;
}

// "alice> text" in UTF-8 with CR LF.
std::string angle_format(const logged_duel& d) {
    std::string s;
    for (const chat_line& c : d.chat) {
        s += std::string(player_names[c.who]) + "> " + c.text + "\r\n";
    }
    return s;
}

// The first duel from `seed` on that ends after at least four actions.
logged_duel ended_duel(uint32_t seed) {
    for (uint32_t s = seed; s < seed + 20; ++s) {
        logged_duel d = play_logged_duel(s);
        if (d.ended && d.proposer_after.size() >= 4) {
            return d;
        }
    }
    throw std::runtime_error("no duel of the kind needed from seed " + std::to_string(seed));
}

// Plays the watch to where it stops (no host: without a picture).
void play_out(duel_watch& w) {
    w.run();
    ASSERT_TRUE(w.at_stop());
}

TEST(Watch, AReplayEndsOnTheVerifiersFieldsOutcomeAndSetIdsInEveryFormatFromEitherSide) {
    int duels = 0;
    for (uint32_t seed : {1u, 2u, 4u, 5u}) {
        const logged_duel d = play_logged_duel(seed);
        if (!d.ended) {
            continue;
        }
        ++duels;
        for (const std::string& log : {irc_format(d), colon_format_sjis(d), angle_format(d)}) {
            const verify_report expected = verify_log(parse_chat_log(log), shipped_tables());
            ASSERT_TRUE(expected.agrees()) << report_text(expected);
            for (watch_side side : {watch_side::proposer, watch_side::accepter}) {
                SCOPED_TRACE("seed " + std::to_string(seed) + ", side " +
                             std::to_string(static_cast<int>(side)));
                duel_watch w(log, LUMARE_RUNTIME_DIR, side, nullptr);
                ASSERT_FALSE(w.problem()) << *w.problem();
                EXPECT_FALSE(w.disagrees());
                play_out(w);
                const duel_report& r = *w.followed();
                EXPECT_EQ(w.actions_played(), static_cast<int>(expected.actions.size()));
                ASSERT_EQ(r.actions.size(), expected.actions.size());
                for (size_t i = 0; i < r.actions.size(); ++i) {
                    EXPECT_EQ(r.actions[i].proposer, expected.actions[i].proposer) << "action " << i + 1;
                    EXPECT_EQ(r.actions[i].accepter, expected.actions[i].accepter) << "action " << i + 1;
                }
                EXPECT_TRUE(r.ended);
                EXPECT_EQ(r.winner, expected.winner);
                EXPECT_EQ(r.how, expected.how);
                EXPECT_EQ(r.proposer_set_id, expected.proposer_set_id);
                EXPECT_EQ(r.accepter_set_id, expected.accepter_set_id);
                // The watched screen itself shows the end: its fighters are the report's last ones, and
                // its set ID is its side's.
                const watch_fields f = w.fields();
                for (int k = 0; k < 3; ++k) {
                    EXPECT_EQ(f.proposer[k], expected.actions.back().proposer[k]);
                    EXPECT_EQ(f.accepter[k], expected.actions.back().accepter[k]);
                }
                // The watched program's own record says who won.
                const tmy& save = w.screen()->data.save_data;
                EXPECT_EQ(save.last_result == 1,
                          expected.winner == (side == watch_side::proposer ? "proposer" : "accepter"));
                EXPECT_EQ(
                    w.position_text().find("行動" + std::to_string(expected.actions.size()) + "／" +
                                           std::to_string(expected.actions.size())) != std::string::npos,
                    true)
                    << w.position_text();
            }
        }
    }
    EXPECT_GE(duels, 2);
}

TEST(Watch, NextPreviousAndBackToTheStartGiveTheFieldsOfAStraightReplay) {
    const logged_duel d = ended_duel(2);
    const std::string log = irc_format(d);
    for (watch_side side : {watch_side::proposer, watch_side::accepter}) {
        SCOPED_TRACE("side " + std::to_string(static_cast<int>(side)));
        // Straight through, one action at a time: the fields after each.
        duel_watch straight(log, LUMARE_RUNTIME_DIR, side, nullptr);
        straight.pause();
        straight.run();  // the first turn, paused
        std::vector<watch_fields> after{straight.fields()};
        while (straight.actions_played() < straight.total_actions()) {
            straight.next();
            straight.run();
            ASSERT_EQ(straight.actions_played(), static_cast<int>(after.size()));
            ASSERT_TRUE(straight.paused());
            after.push_back(straight.fields());
        }
        const int m = straight.total_actions();
        ASSERT_GE(m, 3);

        duel_watch w(log, LUMARE_RUNTIME_DIR, side, nullptr);
        // Reached by a jump.
        for (int k : {m / 2, 1, m, 0}) {
            w.seek(k);
            w.run();
            ASSERT_EQ(w.actions_played(), k);
            EXPECT_EQ(w.fields(), after[k]) << "after action " << k << ", reached by a jump";
        }
        // Reached by going back one.
        w.seek(m - 1);
        w.run();
        w.previous();
        w.run();
        ASSERT_EQ(w.actions_played(), m - 2);
        EXPECT_EQ(w.fields(), after[m - 2]) << "after action " << m - 2 << ", reached from the next one";
        // Then forward one again.
        w.next();
        w.run();
        ASSERT_EQ(w.actions_played(), m - 1);
        EXPECT_EQ(w.fields(), after[m - 1]);
        // Back to the start.
        w.to_start();
        w.run();
        EXPECT_EQ(w.actions_played(), 0);
        EXPECT_EQ(w.fields(), after[0]);
        EXPECT_EQ(w.position_text(), "ターン1・行動0／" + std::to_string(m));
        // And on to the end: the same end as the verifier's.
        w.go_on();
        w.run();
        EXPECT_TRUE(w.at_stop());
        EXPECT_EQ(w.followed()->proposer_set_id, w.report().proposer_set_id);
    }
}

TEST(Watch, ATamperedLogStopsAtTheActionTheVerifierNames) {
    int checked = 0;
    for (uint32_t seed = 1; seed <= 12 && checked < 2; ++seed) {
        const logged_duel d = play_logged_duel(seed);
        if (!d.ended || d.proposer_after.size() < 4) {
            continue;
        }
        SCOPED_TRACE("seed " + std::to_string(seed));
        // The third action's chance digit changed until the log no longer agrees.
        const size_t action = 2;
        const std::string original = d.chat[6 + action].text.substr(d.chat[6 + action].text.size() - 5);
        for (char c = '0'; c <= '9'; ++c) {
            std::string digits = original;
            if (c == digits[3]) {
                continue;
            }
            digits[3] = c;
            const std::string log = irc_format(with_battle_number(d, action, digits));
            duel_watch w(log, LUMARE_RUNTIME_DIR, watch_side::accepter, nullptr);
            ASSERT_FALSE(w.problem());
            if (!w.disagrees()) {
                continue;  // the battle comes out the same
            }
            // The action to blame is looked for once the replay runs.
            play_out(w);
            ASSERT_TRUE(w.report().first_part.has_value()) << w.disagreement_text();
            const int named = w.report().first_part->action;
            EXPECT_LE(named, static_cast<int>(action) + 1);
            EXPECT_EQ(w.actions_played(), named - 1) << w.disagreement_text();
            EXPECT_EQ(w.last_action(), named - 1);
            const std::string words = w.disagreement_text();
            EXPECT_NE(words.find("line " + std::to_string(w.report().first_part->line)), std::string::npos)
                << words;
            EXPECT_NE(words.find(w.report().change), std::string::npos) << words;
            // The fields are those of the honest duel before the named action.
            if (named >= 2) {
                for (int k = 0; k < 3; ++k) {
                    EXPECT_EQ(w.fields().proposer[k], w.report().actions[named - 2].proposer[k]);
                }
            }
            ++checked;
            break;
        }
    }
    EXPECT_EQ(checked, 2);
}

// The watched side's own actions: the program draws its own chance digit (and, for a pass, its own
// slots), but its screen shows, from the first picture on, the BATTLE NUMBER the log holds.
TEST(Watch, TheWatchedSidesScreenShowsTheLoggedBattleNumbers) {
    const logged_duel d = ended_duel(1);
    std::vector<std::string> logged;
    for (const chat_line& c : d.chat) {
        if (c.text.starts_with("ターン")) {
            logged.push_back(c.text);
        }
    }
    for (watch_side side : {watch_side::proposer, watch_side::accepter}) {
        SCOPED_TRACE("side " + std::to_string(static_cast<int>(side)));
        headless_host screen_host;  // stands in for the platform: its waits end with a click
        duel_watch w(irc_format(d), LUMARE_RUNTIME_DIR, side, &screen_host);
        w.auto_pause_ms = 0;
        w.on_new_screen = [&](Tform2& f) { screen_host.duel = &f; };
        std::vector<std::string> shown;
        w.platform().on_repaint = [&] {
            const Tform2* f = w.screen();
            if (f != nullptr && f->screen.battle_num_l.visible && f->st.duel_phase == phase_own_action &&
                (shown.empty() || shown.back() != f->screen.battle_num_l.text)) {
                shown.push_back(f->screen.battle_num_l.text);
            }
        };
        play_out(w);
        EXPECT_EQ(w.actions_played(), static_cast<int>(logged.size()));
        ASSERT_FALSE(shown.empty());
        for (const std::string& text : shown) {
            EXPECT_NE(std::find(logged.begin(), logged.end(), text), logged.end()) << text;
        }
    }
}

// A line the verifier reads as an action although it has the digits of the action before (see
// chat_habits_test): the replay reads it the same way and plays the duel to its end.
TEST(Watch, ALineReadEitherWayIsWatchedAsTheVerifierReadsIt) {
    const logged_duel d = play_logged_duel(281);
    ASSERT_TRUE(d.ended);
    for (watch_side side : {watch_side::proposer, watch_side::accepter}) {
        duel_watch w(colon_format_sjis(d), LUMARE_RUNTIME_DIR, side, nullptr);
        ASSERT_FALSE(w.problem());
        EXPECT_FALSE(w.disagrees()) << w.disagreement_text();
        play_out(w);
        EXPECT_EQ(w.actions_played(), static_cast<int>(d.proposer_after.size()));
        ASSERT_NE(w.followed(), nullptr);
        EXPECT_TRUE(w.followed()->ended);
    }
}

// A BATTLE NUMBER of a million digits: the window's words stay a screenful, the rest is in the report.
TEST(Watch, TheWordsOnADisagreementAreAScreenfulAtMost) {
    const logged_duel d = ended_duel(2);
    const std::string log = irc_format(with_battle_number(d, 0, "2" + std::string(1 << 20, '4')));
    duel_watch w(log, LUMARE_RUNTIME_DIR, watch_side::proposer, nullptr);
    ASSERT_FALSE(w.problem());
    ASSERT_TRUE(w.disagrees());
    play_out(w);
    const std::string words = w.disagreement_text();
    EXPECT_LE(words.size(), duel_watch::words_shown_at_most + 200);
    EXPECT_NE(words.find("lumare-verify"), std::string::npos) << words;
    EXPECT_NE(words.find("would refuse BATTLE NUMBER 2444"), std::string::npos) << words;
}

// Two duels in one log: the watch says how many, and plays the one picked.
TEST(Watch, ALogOfSeveralDuelsIsWatchedOneDuelAtATime) {
    const logged_duel one = ended_duel(1), two = ended_duel(2);
    const std::string log = irc_format(one) + irc_format(two);
    duel_watch w(log, LUMARE_RUNTIME_DIR, watch_side::proposer, nullptr);
    ASSERT_FALSE(w.problem());
    ASSERT_EQ(w.duel_count(), 2);
    EXPECT_EQ(w.duel_index(), 0);
    EXPECT_NE(w.duel_caption(1).find("対戦2"), std::string::npos);
    EXPECT_EQ(w.total_actions(), static_cast<int>(one.proposer_after.size()));
    play_out(w);
    EXPECT_EQ(w.actions_played(), static_cast<int>(one.proposer_after.size()));
    EXPECT_EQ(w.choose_duel(1), std::nullopt);
    EXPECT_EQ(w.duel_index(), 1);
    EXPECT_EQ(w.total_actions(), static_cast<int>(two.proposer_after.size()));
    w.go_on();
    play_out(w);
    EXPECT_EQ(w.actions_played(), static_cast<int>(two.proposer_after.size()));
    EXPECT_TRUE(w.followed()->ended);
    EXPECT_EQ(w.followed()->index, 2);
    EXPECT_TRUE(w.choose_duel(2).has_value());  // no third duel

    // A first duel that names a card no program holds cannot be watched: the next one is.
    const std::string broken =
        "<alice> 戦士No. 1 / 2 / 300 / -1 / -1\n<bob> 戦士No. 1 / 2 / 3 / -1 / -1\n"
        "<alice> ターン1／ＢＮ：14100\n";
    duel_watch after_broken(broken + irc_format(two), LUMARE_RUNTIME_DIR, watch_side::proposer, nullptr);
    ASSERT_FALSE(after_broken.problem()) << *after_broken.problem();
    EXPECT_EQ(after_broken.duel_count(), 2);
    EXPECT_EQ(after_broken.duel_index(), 1);
    EXPECT_TRUE(after_broken.choose_duel(0).has_value());
    EXPECT_EQ(after_broken.duel_index(), 1);
}

TEST(Watch, ALogWithoutADuelSaysWhy) {
    for (const std::string& log :
         {std::string(), std::string("alice: こんにちは\nbob: 戦士No. 1 / 2 / 3 / 4 / 5\n"),
          std::string("\xff\xfe\x00garbage", 10)}) {
        duel_watch w(log, LUMARE_RUNTIME_DIR, watch_side::proposer, nullptr);
        ASSERT_TRUE(w.problem().has_value());
        EXPECT_FALSE(w.problem()->empty());
        w.run();  // nothing to play, and nothing breaks
        EXPECT_EQ(w.screen(), nullptr);
    }
}

}  // namespace
}  // namespace lumare
