// The verifier against duels that two programs really played: logs written from pair duels in two
// chat formats must agree with the rules action by action, with the outcome and with every ID; a
// log with one changed BATTLE NUMBER must be caught at that action; logs that cannot be followed
// must say which line and why.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "data/sjis.h"
#include "duel/chat_texts.h"
#include "rules/battle.h"
#include "tests/verify/logged_duel.h"
#include "verify/chat_log.h"
#include "verify/replay.h"

namespace lumare {
namespace {

// "[12:01] <alice> text", LF.
std::string irc_format(const logged_duel& d) {
    std::string s = "[12:00] * bob has joined\n[12:00] <bob> こんにちは、デュエルしませんか\n";
    int minute = 1;
    for (const chat_line& c : d.chat) {
        s += "[12:" + std::string(minute < 10 ? "0" : "") + std::to_string(minute) + "] <" +
             player_names[c.who] + "> " + c.text + "\n";
        minute = (minute + 1) % 60;
    }
    s += "[12:59] <alice> ありがとうございました\n";
    return s;
}

fighter_view view(const tchar& u) {
    return {u.name, u.card_no, u.hp, u.mp, number_of(u.element), number_of(u.bad_st), number_of(u.good_st)};
}

void expect_same_duel(const verify_report& r, const logged_duel& d) {
    ASSERT_TRUE(r.errors.empty()) << report_text(r);
    EXPECT_TRUE(r.conflicts.empty()) << report_text(r);
    EXPECT_TRUE(r.agrees()) << report_text(r);
    EXPECT_FALSE(r.first_part.has_value());
    EXPECT_EQ(r.proposer_speaker, "alice");
    EXPECT_EQ(r.accepter_speaker, "bob");
    ASSERT_EQ(r.actions.size(), d.proposer_after.size());
    for (size_t i = 0; i < r.actions.size(); ++i) {
        EXPECT_EQ(r.actions[i].actor, d.action_who[i] == 0 ? "proposer" : "accepter") << "action " << i + 1;
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(r.actions[i].proposer[k], view(d.proposer_after[i][k])) << "action " << i + 1;
            EXPECT_EQ(r.actions[i].accepter[k], view(d.accepter_after[i][k])) << "action " << i + 1;
        }
    }
    ASSERT_TRUE(r.ended);
    EXPECT_EQ(r.ended_after_action, static_cast<int>(r.actions.size()));
    EXPECT_EQ(r.winner, d.proposer_last_result == 1 ? "proposer" : "accepter");
    EXPECT_EQ(std::string(set_id_prefix) + std::to_string(r.proposer_set_id), d.set_ids[0]);
    EXPECT_EQ(std::string(set_id_prefix) + std::to_string(r.accepter_set_id), d.set_ids[1]);
    EXPECT_TRUE(r.ids_ok);
    EXPECT_EQ(r.ids.size(), 4u);  // two verification IDs, two set IDs
}

constexpr uint32_t first_seed = 1;
constexpr uint32_t seed_count = 12;

TEST(Verify, PairDuelsLoggedInTwoChatFormatsAgreeWithTheRules) {
    int ended = 0;
    for (uint32_t seed = first_seed; seed < first_seed + seed_count; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const logged_duel d = play_logged_duel(seed);
        if (!d.ended) {
            continue;  // a duel the random players did not finish within their rounds
        }
        ++ended;
        const parsed_log irc = parse_chat_log(irc_format(d));
        EXPECT_EQ(irc.encoding, "UTF-8");
        expect_same_duel(verify_log(irc, shipped_tables()), d);
        const parsed_log sjis = parse_chat_log(colon_format_sjis(d, "bob: よろしくお願いします 3\r\n"));
        EXPECT_EQ(sjis.encoding, "Shift-JIS");
        expect_same_duel(verify_log(sjis, shipped_tables()), d);
    }
    EXPECT_GE(ended, static_cast<int>(seed_count) / 2);
}

// The log as bare lines with no speaker and no phrases: the verification IDs tell who proposed.
TEST(Verify, RolesFollowFromTheVerificationIdsWhenTheLogNamesNobody) {
    const logged_duel d = play_logged_duel(3);
    ASSERT_TRUE(d.ended);
    std::string s;
    for (size_t i = 2; i < d.chat.size(); ++i) {
        s += d.chat[i].text + "\n";
    }
    const verify_report r = verify_log(parse_chat_log(s), shipped_tables());
    EXPECT_TRUE(r.agrees()) << report_text(r);
    EXPECT_EQ(r.roles_from, "the verification IDs");
    EXPECT_EQ(r.winner, d.proposer_last_result == 1 ? "proposer" : "accepter");
}

// One BATTLE NUMBER changed to another that the receiving side still accepts and that changes the
// rest of the log: the verifier must find the action where log and rules part.
TEST(Verify, ATamperedBattleNumberIsFoundAtItsAction) {
    int checked = 0;
    int exact = 0;
    for (uint32_t seed = 1; seed <= 12 && checked < 3; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const logged_duel d = play_logged_duel(seed);
        if (!d.ended || d.proposer_after.size() < 3) {
            continue;
        }
        const verify_report honest = verify_log(parse_chat_log(irc_format(d)), shipped_tables());
        ASSERT_TRUE(honest.agrees()) << report_text(honest);
        // The second action, its chance digit or its target changed until the log no longer agrees.
        const size_t action = 1;
        const std::string original = honest.actions[action].digits;
        bool found = false;
        for (int pos : {3, 1}) {
            for (char c = '0'; c <= '9' && !found; ++c) {
                std::string digits = original;
                if (c == digits[pos] || (pos == 1 && (c < '4' || c > '6'))) {
                    continue;
                }
                digits[pos] = c;
                verify_options quick = shipped_tables();
                quick.locate = false;
                const verify_report probe =
                    verify_log(parse_chat_log(irc_format(with_battle_number(d, action, digits))), quick);
                if (probe.actions.size() <= action) {
                    continue;  // refused at once: not the case this test is about
                }
                if (probe.agrees()) {
                    continue;  // the battle comes out the same: an honest log of another duel
                }
                found = true;
                const verify_report r = verify_log(
                    parse_chat_log(irc_format(with_battle_number(d, action, digits))), shipped_tables());
                EXPECT_FALSE(r.agrees());
                ASSERT_TRUE(r.first_part.has_value()) << report_text(r);
                // The altered action is among the single changes that make the log agree; another,
                // earlier one can agree too by coincidence, and then it is named first.
                bool listed = false;
                for (const auto& c : r.changes) {
                    if (c.action == static_cast<int>(action) + 1) {
                        listed = true;
                        EXPECT_EQ(c.logged, digits);
                        EXPECT_EQ(c.line, honest.actions[action].line);
                        EXPECT_NE(std::find(c.replacements.begin(), c.replacements.end(), original),
                                  c.replacements.end());
                    }
                }
                EXPECT_TRUE(listed) << report_text(r);
                ASSERT_FALSE(r.changes.empty());
                EXPECT_EQ(r.first_part->action, r.changes.front().action);
                EXPECT_LE(r.first_part->action, static_cast<int>(action) + 1);
                exact += r.changes.size() == 1 ? 1 : 0;
            }
        }
        if (found) {
            ++checked;
        }
    }
    EXPECT_EQ(checked, 3);
    EXPECT_GE(exact, 1);  // at least one log names the altered action alone
}

TEST(Verify, ARefusedBattleNumberNamesItsLineAndWhy) {
    const logged_duel d = play_logged_duel(2);
    ASSERT_TRUE(d.ended);
    const std::string log = irc_format(with_battle_number(d, 0, "74100"));
    const verify_report r = verify_log(parse_chat_log(log), shipped_tables());
    ASSERT_FALSE(r.errors.empty());
    const int line = 2 + 7;  // two lines before the chat, and the first BATTLE NUMBER is its 7th line
    EXPECT_EQ(r.errors.front().line, line) << report_text(r);
    EXPECT_NE(r.errors.front().message.find("would refuse BATTLE NUMBER 74100"), std::string::npos);
    EXPECT_NE(r.errors.front().message.find("first digit"), std::string::npos);
    ASSERT_TRUE(r.first_part.has_value());
    EXPECT_EQ(r.first_part->action, 1);
}

// Each refusal of the receiving side in the report's words.
TEST(Verify, RefusedBattleNumbersSayWhichCheckFails) {
    const logged_duel d = play_logged_duel(2);
    ASSERT_TRUE(d.ended);
    const std::vector<std::pair<std::string, std::string>> table = {
        {"74100", "its first digit must be 1, 2 or 3"},
        {"27100", "its second digit must be 4, 5 or 6"},
        {"24000", "its third digit must be 1 to 9"},
        {"24103", "its fifth digit must be 0, 1 or 2"},
        {"241000", "it is not five digits"},
        {"024100", "it is not five digits"},
    };
    for (const auto& [digits, reason] : table) {
        SCOPED_TRACE(digits);
        const verify_report r =
            verify_log(parse_chat_log(irc_format(with_battle_number(d, 0, digits))), shipped_tables());
        ASSERT_FALSE(r.errors.empty());
        const std::string& message = r.errors.front().message;
        EXPECT_NE(message.find("(receiving side) would refuse BATTLE NUMBER " + digits + ": " + reason),
                  std::string::npos)
            << message;
        EXPECT_TRUE(message.ends_with(reason)) << message;
    }
}

// The acting side's screen offers only its card's buttons: a number the receiving side takes, but
// with a technique the attacker's card has not, is a conflict that names the button.
TEST(Verify, AButtonTheCardDoesNotOfferIsAConflict) {
    const logged_duel d = play_logged_duel(2);
    ASSERT_TRUE(d.ended);
    std::string first;
    for (const chat_line& c : d.chat) {
        if (c.text.starts_with("ターン")) {
            first = c.text.substr(c.text.size() - 5);
            break;
        }
    }
    ASSERT_EQ(first.size(), 5u);
    // The acting side's own fighters at the first action are those of its warrior number.
    const int who = d.action_who.front();
    const warrior_number_read w = parse_warrior_number(d.chat[2 + who].text);
    ASSERT_TRUE(w.ok());
    const int32_t card = w.numbers[first[0] - '1'];
    const button_offer offer = buttons_of_card(card);
    ASSERT_FALSE(offer.random);
    int button = 1;
    while (offer.offers(button)) {
        ++button;
    }
    ASSERT_LE(button, technique_count);
    std::string digits = first;
    digits[2] = static_cast<char>('0' + technique_buttons[button].waza_no);
    digits[4] = static_cast<char>('0' + technique_buttons[button].waza_sub);
    const verify_report r =
        verify_log(parse_chat_log(irc_format(with_battle_number(d, 0, digits))), shipped_tables());
    ASSERT_FALSE(r.conflicts.empty()) << report_text(r);
    const std::string expected = "(card " + std::to_string(card) + ") has no button \"" +
                                 std::string(technique_buttons[button].caption) + "\"";
    EXPECT_NE(r.conflicts.front().why.find(expected), std::string::npos) << r.conflicts.front().why;
    EXPECT_EQ(r.conflicts.front().action, 1);
}

TEST(Verify, LogsThatCannotBeFollowedSayWhy) {
    const logged_duel d = play_logged_duel(2);
    ASSERT_TRUE(d.ended);
    // Cut after the first action: the duel does not reach its end.
    {
        logged_duel t = d;
        t.chat.resize(7);
        const verify_report r = verify_log(parse_chat_log(irc_format(t)), shipped_tables());
        ASSERT_FALSE(r.errors.empty());
        EXPECT_NE(r.errors.front().message.find("does not reach its end"), std::string::npos)
            << report_text(r);
        EXPECT_EQ(r.errors.front().line, 9);
    }
    // The accepter's warrior number missing.
    {
        logged_duel t = d;
        t.chat.erase(t.chat.begin() + 3);
        const verify_report r = verify_log(parse_chat_log(irc_format(t)), shipped_tables());
        ASSERT_EQ(r.errors.size(), 1u);
        EXPECT_NE(r.errors.front().message.find("only one warrior number"), std::string::npos);
        EXPECT_EQ(r.errors.front().line, 5);
    }
    // No warrior number at all.
    {
        const verify_report r = verify_log(parse_chat_log("<alice> あたしのちかい\n"), shipped_tables());
        ASSERT_EQ(r.errors.size(), 1u);
        EXPECT_NE(r.errors.front().message.find("no warrior number"), std::string::npos);
    }
    // A card number no program can hold.
    {
        const verify_report r =
            verify_log(parse_chat_log("<a> 戦士No. 1 / 2 / 300 / -1 / -1\n<b> 戦士No. 1 / 2 / 3 / -1 / -1\n"),
                       shipped_tables());
        ASSERT_EQ(r.errors.size(), 1u);
        EXPECT_EQ(r.errors.front().line, 1);
        EXPECT_NE(r.errors.front().message.find("card 300"), std::string::npos);
    }
}

TEST(Verify, AWrongVerificationIdIsReportedAtTheSetup) {
    const logged_duel d = play_logged_duel(4);
    ASSERT_TRUE(d.ended);
    logged_duel t = d;
    t.chat[5].text += "1";  // the accepter's verification ID with one digit more
    const verify_report r = verify_log(parse_chat_log(irc_format(t)), shipped_tables());
    EXPECT_FALSE(r.ids_ok);
    ASSERT_TRUE(r.first_part.has_value());
    EXPECT_EQ(r.first_part->action, 0);
    EXPECT_EQ(r.first_part->line, 2 + 6);
    EXPECT_NE(r.first_part->why.find("would refuse"), std::string::npos);
    // The duel itself is still followed to its end.
    EXPECT_TRUE(r.ended);
    EXPECT_EQ(r.actions.size(), d.proposer_after.size());
}

// One duel's report as the report of a log of that duel alone.
verify_report alone(const duel_report& d) {
    verify_report r;
    static_cast<duel_report&>(r) = d;
    r.duels = {d};
    r.duel_count = 1;
    return r;
}

// A check plays every duel of a log on the same two programs, put back before each replay to how
// they stood once started: each duel, also after duels that stopped halfway and the search for an
// altered action (which leaves the programs wherever a trial stopped), is reported as it is when
// its replays are the first ones on programs just started, and as the programs of the pair played it.
TEST(Verify, EachDuelOfALogIsCheckedAsOnProgramsJustStarted) {
    std::vector<logged_duel> honest;
    for (uint32_t seed = 1; honest.size() < 3 && seed < 20; ++seed) {
        const logged_duel d = play_logged_duel(seed);
        if (d.ended && d.proposer_after.size() >= 3) {
            honest.push_back(d);
        }
    }
    ASSERT_EQ(honest.size(), 3u);
    std::string chance = honest[0].chat[6].text.substr(honest[0].chat[6].text.size() - 5);
    chance[3] = static_cast<char>('0' + (chance[3] - '0' + 5) % 10);
    const logged_duel changed = with_battle_number(honest[0], 1, chance);
    const logged_duel refused = with_battle_number(honest[1], 0, "74100");
    const logged_duel* order[] = {&changed, &honest[0], &refused, &honest[1], &changed, &honest[2]};
    std::string log;
    for (const logged_duel* d : order) {
        log += irc_format(*d);
    }
    const parsed_log parsed = parse_chat_log(log);
    const verify_report whole = verify_log(parsed, shipped_tables());
    ASSERT_EQ(whole.duels.size(), std::size(order)) << report_text(whole);
    for (size_t k = 0; k < std::size(order); ++k) {
        SCOPED_TRACE("duel " + std::to_string(k + 1));
        const duel_report& d = whole.duels[k];
        EXPECT_EQ(report_json(alone(d)),
                  report_json(alone(verify_duel(parsed, shipped_tables(), static_cast<int>(k)))));
        duel_follower followed(parsed, shipped_tables(), -1, nullptr, static_cast<int>(k), &d);
        if (followed.start()) {
            while (followed.next_action()) {
            }
        }
        EXPECT_EQ(followed.report().actions.size(), d.actions.size());
        EXPECT_EQ(followed.report().conflicts.size(), d.conflicts.size());
        EXPECT_EQ(followed.report().proposer_set_id, d.proposer_set_id);
        EXPECT_EQ(followed.report().accepter_set_id, d.accepter_set_id);
        if (order[k] != &changed && order[k] != &refused) {
            expect_same_duel(alone(d), *order[k]);
        }
    }
    EXPECT_FALSE(whole.duels[2].agrees());
    EXPECT_FALSE(whole.duels[2].errors.empty());
}

TEST(Verify, JsonReportCarriesTheVerdict) {
    const logged_duel d = play_logged_duel(1);
    ASSERT_TRUE(d.ended);
    const std::string json = report_json(verify_log(parse_chat_log(irc_format(d)), shipped_tables()));
    EXPECT_NE(json.find("\"agrees\":true"), std::string::npos) << json;
    EXPECT_NE(json.find("\"first_part\":null"), std::string::npos);
    EXPECT_NE(json.find("\"actions\":[{\"index\":1"), std::string::npos);
}

}  // namespace
}  // namespace lumare
