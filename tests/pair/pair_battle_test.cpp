// Two programs playing whole duels through their screens: the acting program's random player picks
// an action, the other types the five digits of the BATTLE NUMBER its screen shows, both press
// BATTLE PHASE, and after every battle phase both fields must be equal with own and opponent
// exchanged. Over many seeds, with random decks and with decks of the cards whose names and
// buttons reach the rare rules, every technique and every card ability has to come up.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "duel/chat_texts.h"
#include "rules/battle.h"
#include "sim/pair.h"
#include "sim/random_player.h"
#include "tests/pair/pair_config.h"
#include "text/catalogue.h"

namespace lumare {
namespace {

// Ability holders, immune names and carriers of the rarer buttons.
const std::vector<int32_t> rule_cards = {
    3,  5,  6,  7,  9,  10,  11,  12,  15,  21,  22,  23,  24,  25,  26,  27,  28, 31,
    32, 33, 34, 35, 43, 47,  53,  56,  57,  58,  60,  61,  64,  69,  80,  82,  86, 91,
    94, 95, 97, 98, 99, 100, 102, 104, 105, 106, 107, 108, 117, 120, 122, 123,
};
// Icons that act in battle.
const std::vector<int32_t> battle_icons = {-1, 4, 5, 25, 26, 27, 33, 34, 35, 36, 37, 38, 40, 42};

struct coverage {
    std::map<int32_t, int> codes;
    std::map<std::string, int> abilities;
    std::map<int32_t, int> icons;
    int battles = 0;
    int duels = 0;
    int finished = 0;
};

std::string_view replacing_label(replacing kind) {
    switch (kind) {
        case replacing::poison_blade:
            return "poison blade";
        case replacing::awakening:
            return "awakening";
        case replacing::malfunction:
            return "malfunction";
        case replacing::necromancy:
            return "necromancy";
        case replacing::vampire_blood:
            return "vampire blood";
        case replacing::bewitching_wind:
            return "bewitching wind";
        case replacing::full_swap:
            return "full swap";
        case replacing::halving:
            return "halving";
        case replacing::holy_prayer:
            return "holy prayer";
        case replacing::all_or_nothing:
            return "all or nothing";
        case replacing::chain_of_stone:
            return "chain of stone";
        default:
            return "";
    }
}

// The card abilities and icons that the chosen action brings into play, seen on the acting side.
void count_rules(const Tform2& f, coverage& cov) {
    const duel_state& st = f.st;
    const technique named = technique_code(st.waza_no, st.waza_sub);
    const int32_t code = number_of(named);  // compared below with the codes of the tables
    cov.codes[static_cast<size_t>(code)] += 1;
    if (named == pass_code) {
        return;
    }
    const tchar& a = st.units[st.atk_slot];
    const tchar& t = st.units[st.tgt_slot];
    const replacing_action r = find_replacing(abilities_of(a, *f.data.defs), named, st.bn_rand);
    if (r.kind == replacing::ability_strike) {
        cov.abilities[std::string(message_pattern(r.message))] += 1;
        return;
    }
    if (r.kind != replacing::none) {
        cov.abilities[std::string(replacing_label(r.kind))] += 1;
        return;
    }
    auto any_defender = [&](ability which) {
        const int first = defender_first(st);
        for (int s = first; s < first + 3; ++s) {
            if (st.units[s].alive() && has_ability(f.rules, st.units[s], which)) {
                return true;
            }
        }
        return false;
    };
    if (code == 11 && has_ability(f.rules, a, ability::magic_arrow) && st.bn_rand == 6) {
        cov.abilities["archer bonus"] += 1;
    }
    if (code == 10 && has_ability(f.rules, a, ability::no_flick_counter)) {
        cov.abilities["counter exemption"] += 1;
    }
    if (((code == 10 || code == 90 || code == 11) && has_ability(f.rules, t, ability::damage_immune)) ||
        ((code == 30 || code == 82) && any_defender(ability::damage_immune))) {
        cov.abilities["damage immunity"] += 1;
    }
    if ((code == 20 && has_ability(f.rules, t, ability::magic_immune)) ||
        (code == 50 && any_defender(ability::magic_immune))) {
        cov.abilities["magic immunity"] += 1;
    }
    if (code == 40 && has_ability(f.rules, t, ability::drain_immune)) {
        cov.abilities["drain immunity"] += 1;
    }
    // Icons by the technique that reads them and the side whose icons it reads.
    struct icon_use {
        int32_t code, icon;
        bool attacker;
    };
    static const icon_use uses[] = {
        {10, 4, false},  {30, 4, false},  {40, 4, false},  {90, 4, false},  {11, 4, false},
        {82, 4, false},  {20, 5, false},  {50, 5, false},  {41, 25, false}, {61, 26, false},
        {71, 27, false}, {60, 33, false}, {40, 34, false}, {70, 35, true},  {11, 36, true},
        {10, 37, true},  {10, 38, true},  {52, 40, true},  {22, 42, true},
    };
    for (const icon_use& u : uses) {
        if (u.code == code && (u.attacker ? attacker_icons(f.rules, icon_of(u.icon))
                                          : defender_icons(f.rules, icon_of(u.icon))) > 0) {
            cov.icons[u.icon] += 1;
        }
    }
}

// Plays the duel from its first turn until neither program waits for an action.
void play_duel(duel_pair& p, random_player& player, coverage& cov) {
    for (int round = 0; round < 24; ++round) {
        duel_pair::side* acting = p.acting_side();
        if (acting == nullptr) {
            break;
        }
        Tform2& mine = acting->duel();
        Tform2& theirs = p.other(*acting).duel();
        ASSERT_EQ(theirs.st.duel_phase, phase_enemy_action) << "round " << round;

        const std::string shown = duel_pair::choose_action(*acting, player);
        ASSERT_EQ(mine.st.duel_phase, phase_own_action);
        ASSERT_TRUE(mine.screen.ba_b.visible);
        ASSERT_TRUE(mine.screen.battle_num_l.read_only);
        const battle_number_read read = parse_battle_number_text(shown);
        ASSERT_TRUE(read.ok()) << shown << ": " << refusal_text(read.refusal);
        ASSERT_EQ(read.turn_no, mine.st.turn_no) << shown;
        const std::string digits(read.digits);
        count_rules(mine, cov);
        // The other player's screen takes the number part as it is.
        ASSERT_EQ(parse_battle_number(digits, theirs.st).verdict, entry_verdict::accepted) << shown;

        const std::optional<std::string> refused = p.resolve_action(*acting, shown);
        ASSERT_FALSE(refused.has_value()) << *refused;
        ++cov.battles;
        // Once the duel is over each player's icons may break on their own; the fields must agree
        // with the icons as the duel began.
        const std::optional<std::string> why = p.mirror_difference();
        ASSERT_FALSE(why.has_value()) << "after " << shown << ": " << *why;
        EXPECT_EQ(mine.st.bn_rand, theirs.st.bn_rand);
        EXPECT_EQ(mine.busy, 0);
        EXPECT_EQ(theirs.busy, 0);

        // The turn passes by itself: the acting side now waits for the other's number.
        if (mine.st.duel_phase != phase_set_id) {
            ASSERT_EQ(mine.st.duel_phase, phase_enemy_action) << "after " << shown;
            ASSERT_EQ(theirs.st.duel_phase, phase_pick_attacker) << "after " << shown;
        }
    }
    if (p.a.duel().st.duel_phase == phase_set_id && p.b.duel().st.duel_phase == phase_set_id) {
        ++cov.finished;
    }
}

constexpr uint32_t seed_count = 1000;

TEST(PairBattle, BothProgramsReachTheSameFieldAfterEveryBattlePhase) {
    coverage cov;
    for (uint32_t seed = 1; seed <= seed_count; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        pair_config cfg = test::pair_config_for(seed);
        if (seed % 4 != 0) {
            // Three seeds in four play decks of the rule cards and battle icons.
            rng r(seed * 7919u);
            for (auto* deck : {&cfg.deck_a, &cfg.deck_b}) {
                std::array<int32_t, 10> d{};
                for (auto& card : d) {
                    card = rule_cards[static_cast<size_t>(r.below(static_cast<int32_t>(rule_cards.size())))];
                }
                *deck = d;
            }
            for (auto* icons : {&cfg.icons_a, &cfg.icons_b}) {
                const auto n = static_cast<int32_t>(battle_icons.size());
                *icons = std::array<int32_t, 2>{battle_icons[static_cast<size_t>(r.below(n))],
                                                battle_icons[static_cast<size_t>(r.below(n))]};
            }
        }
        duel_pair p(cfg);
        ASSERT_TRUE(p.play_to_first_turn());
        random_player player(seed);
        ++cov.duels;
        play_duel(p, player, cov);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
    }

    std::printf("[ pair ] %d duels (%d played to the set ID), %d battle phases checked\n", cov.duels,
                cov.finished, cov.battles);
    std::string codes;
    for (const auto& [code, n] : cov.codes) {
        codes += " " + std::to_string(code) + ":" + std::to_string(n);
    }
    std::printf("[ pair ] technique codes:%s\n", codes.c_str());
    std::string abilities;
    for (const auto& [name, n] : cov.abilities) {
        abilities += " " + name + ":" + std::to_string(n);
    }
    std::printf("[ pair ] abilities:%s\n", abilities.c_str());
    std::string icons;
    for (const auto& [icon, n] : cov.icons) {
        icons += " " + std::to_string(icon) + ":" + std::to_string(n);
    }
    std::printf("[ pair ] icons:%s\n", icons.c_str());

    for (int b = 1; b <= technique_count; ++b) {
        const int32_t code =
            number_of(technique_code(technique_buttons[b].waza_no, technique_buttons[b].waza_sub));
        EXPECT_GT(cov.codes[code], 0) << "technique " << code << " never chosen";
    }
    EXPECT_GT(cov.codes[static_cast<size_t>(number_of(pass_code))], 0);
    const std::vector<std::string> every_ability = {
        "poison blade",
        "awakening",
        "malfunction",
        "＞ヌンチャク!!",
        "＞ヘルメットブーメラン",
        "＞くるっく～",
        "＞チューインガム",
        "＞死のでこぴん",
        "necromancy",
        "vampire blood",
        "bewitching wind",
        "full swap",
        "halving",
        "holy prayer",
        "all or nothing",
        "chain of stone",
        "archer bonus",
        "counter exemption",
        "damage immunity",
        "magic immunity",
        "drain immunity",
    };
    for (const std::string& name : every_ability) {
        EXPECT_GT(cov.abilities[name], 0) << name << " never came up";
    }
    for (int32_t icon : {4, 5, 25, 26, 27, 33, 34, 35, 36, 37, 38, 40, 42}) {
        EXPECT_GT(cov.icons[icon], 0) << "icon " << icon << " never came up";
    }
    EXPECT_GT(cov.finished, 0);
}

}  // namespace
}  // namespace lumare
