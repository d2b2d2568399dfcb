// Card abilities, by the fighter's card: a fighter gains or loses them with its card (a zombie, a
// vampire, its own card again after a revival) and has none while dead or fused. Which card has which
// ability the card table's names say (data/tables.cpp); the name a fighter shows decides nothing.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "rules/battle.h"
#include "rules/duel_rules.h"
#include "rules/duel_stats.h"

namespace lumare {
namespace {

// Linear search over anything std::begin and std::end accept. The order of the digits does not
// matter, and an empty list matches nothing.
template <typename List>
bool digit_in(int32_t bn_rand, const List& digits) {
    return std::find(std::begin(digits), std::end(digits), bn_rand) != std::end(digits);
}
// A braced list such as {5, 8, 6} cannot deduce List, so this overload takes it. The explicit
// template argument below sends the call to the template; without it the call would pick this
// overload again and never end.
bool digit_in(int32_t bn_rand, std::initializer_list<int32_t> digits) {
    return digit_in<std::initializer_list<int32_t>>(bn_rand, digits);
}

// A set of chance digits, one bit per digit, so that a row's test is one look.
constexpr uint16_t digit_set(std::initializer_list<int32_t> digits) {
    uint16_t set = 0;
    for (const int32_t d : digits) {
        // Each digit must be 0 to 9 to have its bit tested by digit_in_set. {6, 7} gives 64 | 128
        // = 192. The cast is needed because the shift and the or work in a wider type.
        set = static_cast<uint16_t>(set | (1u << d));
    }
    return set;
}
bool digit_in_set(int32_t bn_rand, uint16_t set) {
    // The range is tested before the shift, since shifting by a negative or too large count is
    // undefined. With the set 192, digit 7 shifts to 1 and matches, digit 5 shifts to 6 and does
    // not.
    return bn_rand >= 0 && bn_rand <= 9 && (set >> bn_rand & 1u) != 0;
}

// An ability names itself as the action begins; a simulator counts what the player read.
void announce_ability(duel_rules& r, msg announcement) {
    r.say(announcement);
    // Asked after the message, so an announcement that finds the duel closed is not counted.
    if (!r.closed()) {
        count_ability(r.stats, announcement);
    }
}

// A row applies when the attacker has `needs` and the drawn digit is in `digits`. Only
// ability_strike reads `message` and `bonus`; rows of another kind leave them empty and 0, because
// their functions bring their own text.
struct flick_row {
    ability needs;
    uint16_t digits;
    replacing kind;
    msg message;
    int32_t bonus;
};

// "でこぴん" tests its abilities in this order; the first that applies wins.
const std::vector<flick_row> flick_rows = {
    {ability::poison_blade, digit_set({3}), replacing::poison_blade, {}, 0},
    {ability::awakening, digit_set({6, 7}), replacing::awakening, {}, 0},
    {ability::malfunction, digit_set({1, 5}), replacing::malfunction, {}, 0},
    {ability::nunchaku, digit_set({4, 3, 1}), replacing::ability_strike, msg::nunchaku, 10},
    {ability::helmet_boomerang, digit_set({9, 8}), replacing::ability_strike, msg::helmet_boomerang, 2},
    {ability::kurukku, digit_set({9, 8}), replacing::ability_strike, msg::kurukku, 3},
    {ability::chewing_gum, digit_set({9, 8}), replacing::ability_strike, msg::chewing_gum, 3},
    {ability::death_flick, digit_set({6, 8}), replacing::ability_strike, msg::death_flick, 2},
    {ability::necromancy, digit_set({2, 1, 3, 4}), replacing::necromancy, {}, 0},
};

void poison_blade(duel_rules& r) {
    announce_ability(r, msg::poison_blade);
    for_each_living(r.st, defender_first(r.st), [&](int s, tchar& e) {
        r.flash(s, flash_colour::green);
        // Assigned, not added: poison replaces whatever value bad_st held.
        e.bad_st = ailment_poison;
        r.sound(3, "do.wav");
        r.say_line(msg::poisoned_one, {e.name});
    });
}

void awakening(duel_rules& r) {
    announce_ability(r, msg::awakening);
    tchar& a = r.st.units[r.st.atk_slot];
    // Set, not raised: a fighter at 3 climbs to 11, and one at 14 drops to 11.
    a.hp = 11;
    r.flash(r.st.atk_slot, flash_colour::white);
    r.say_line(msg::awakened, {a.name});
}

// Nothing but words and a flash: no hp, mp or ailment is touched here, yet replacing_ability
// returns true, so the flick counts as replaced.
void malfunction(duel_rules& r) {
    announce_ability(r, msg::malfunction);
    r.flash(r.st.atk_slot, flash_colour::white);
    r.say_line(msg::malfunctioned, {r.st.units[r.st.atk_slot].name});
}

// No critical, no miss and no damage immunity: the strike always lands as modified.
void ability_strike(duel_rules& r, msg message, int32_t bonus) {
    announce_ability(r, message);
    auto [a, t, A, T] = attack_of(r.st);
    r.flash(t, flash_colour::red);
    // The target's hp before the blow, handed to strike beside the damage.
    const int32_t c = T.hp;
    // The attacker's own hp is the base of the damage: 6 hp with the nunchaku's 10 makes 16 before
    // the modifiers. The floor comes after them, so that it holds for the final figure.
    int32_t d = plus(A.hp, bonus);
    r.sound(3, "punch.wav");
    d = floored(physical_modifiers(A, T, d));
    strike(r, t, d, c);
}

void necromancy(duel_rules& r) {
    announce_ability(r, msg::necromancy);
    const int t = r.st.tgt_slot;
    tchar& T = r.st.units[t];
    r.flash(t, flash_colour::black);
    r.sound(3, "blood.wav");
    // A copy, not a reference: the message names the fighter as it was before turn_into gave it
    // the new name.
    const std::string old_name = T.name;
    turn_into(T, zombie_card, "ゾンビ");
    // Set after turn_into, so the zombie ends with 1 hp and 1 mp whatever the change of card left.
    T.hp = 1;
    T.mp = 1;
    r.say_line(msg::made_zombie, {old_name});
}

void vampire_blood(duel_rules& r) {
    announce_ability(r, msg::vampire_blood);
    const int t = r.st.tgt_slot;
    tchar& T = r.st.units[t];
    r.flash(t, flash_colour::magenta);
    r.sound(3, "blood.wav");
    const std::string old_name = T.name;
    // Unlike necromancy, no fixed hp or mp follows; the bite takes 1 from the hp standing after
    // the change.
    turn_into(T, vampire_card, "ｳﾞｧﾝﾊﾟｲｱ");
    r.say_line(msg::made_vampire, {old_name});
    r.line(msg::bite);
    T.hp = minus(T.hp, 1);  // the bite is not floored
    r.wait();
}

void bewitching_wind(duel_rules& r) {
    announce_ability(r, msg::bewitching_wind);
    const int a = r.st.atk_slot;
    tchar& A = r.st.units[a];
    for_each_living(r.st, defender_first(r.st), [&](int s, tchar& e) {
        r.flash(s, flash_colour::magenta);
        // Read before the drain, or the counter would be halved from the reduced hp. With target
        // hp 10, attacker hp 8 and mp 6: c is 5 and d is 3, the target falls to 7, and the
        // attacker rises to 11, then drops to 6.
        const int32_t c = half(e.hp);
        const int32_t d = half(A.mp);
        r.sound(3, "blood.wav");
        e.hp = minus(e.hp, d);
        // The attacker gains the full d even if the target had less. Its hp carries over from one
        // target to the next, while its mp, and so d, stays the same.
        A.hp = plus(A.hp, d);
        e.hp = floored(e.hp);
        r.say_line(msg::hp_drained, {d});
        r.flash(a, flash_colour::red);
        A.hp = lowered(A.hp, c);
        r.sound(3, "punch.wav");
        r.say_line(msg::counter_damage, {c});
    });
}

void full_swap(duel_rules& r) {
    announce_ability(r, msg::full_swap);
    // A guarding icon turns the swap back into a plain prank. It has to run from here, since
    // replacing_ability reports the technique as replaced either way. The ability has been
    // announced and counted by then.
    if (defender_icons(r, icon_prank_guard) > 0) {
        r.say_line(msg::guarded);
        prank(r);
        return;
    }
    auto [a, t, A, T] = attack_of(r.st);
    r.flash(a, flash_colour::yellow);
    r.flash(t, flash_colour::yellow);
    r.sound(3, "talk.wav");
    // Only hp and mp change hands; card, name and ailment stay. An attacker at 3 hp and 8 mp
    // facing 12 and 2 ends with 12 and 2.
    std::swap(A.hp, T.hp);
    std::swap(A.mp, T.mp);
    // The same words on both programs, whichever side acts.
    r.say(msg::full_swapped, {T.name, A.name});
}

void halving(duel_rules& r) {
    announce_ability(r, msg::halving);
    for_each_living(r.st, defender_first(r.st), [&](int s, tchar& e) {
        r.flash(s, flash_colour::magenta);
        r.sound(3, "m.wav");
        e.hp = half(e.hp);
        e.mp = half(e.mp);
        r.say(msg::halved);
    });
}

void holy_prayer(duel_rules& r) {
    announce_ability(r, msg::holy_prayer);
    heal_attackers(r, 2, msg::holy_prayed);
}

void all_or_nothing(duel_rules& r) {
    announce_ability(r, msg::all_or_nothing);
    const int a = r.st.atk_slot;
    const int t = r.st.tgt_slot;
    r.flash(a, flash_colour::white);
    r.sound(3, "baku.wav");
    // find_replacing tests no digit for this ability, so the draw decides the outcome here: 0 to 4
    // fells the target, any other value fells the attacker.
    if (r.st.bn_rand >= 0 && r.st.bn_rand <= 4) {
        r.say_line(msg::millionaire);
        r.flash(t, flash_colour::red);
        r.sound(2, "punch.wav");
        tchar& T = r.st.units[t];
        // Kept before hp is cleared, so that the message can tell the damage: a target at 9
        // reports 9.
        const int32_t d = T.hp;
        T.hp = 0;
        r.say_line(msg::damage_dealt, {d});
    } else {
        r.sound(2, "no.wav");
        r.st.units[a].hp = 0;
        r.say_line(msg::penniless);
    }
}

void chain_of_stone(duel_rules& r) {
    announce_ability(r, msg::chain_of_stone);
    const int t = r.st.tgt_slot;
    r.flash(t, flash_colour::black);
    // Replaces any earlier ailment and leaves hp and mp alone.
    r.st.units[t].bad_st = ailment_stone;
    r.sound(3, "sleep.wav");
    r.say_line(msg::petrified);
}

}  // namespace

// Decides without acting: it reads only its arguments, so asking changes nothing in the duel.
// replacing_ability carries out the answer.
replacing_action find_replacing(ability_set attacker, technique code, int32_t bn_rand) {
    switch (code) {
        case technique::flick:
            // Row order settles shared digits: on a 1, an attacker with both malfunction and
            // nunchaku malfunctions. No row holds 0, so that digit leaves the flick as it is.
            for (const flick_row& row : flick_rows) {
                if (digit_in_set(bn_rand, row.digits) && attacker.has(row.needs)) {
                    return {row.kind, row.message, row.bonus};
                }
            }
            break;
        case technique::drain:
            if (attacker.has(ability::vampire_blood) && digit_in(bn_rand, {2, 1, 3, 5})) {
                return {replacing::vampire_blood, {}, 0};
            }
            break;
        case technique::red_wind:
            if (attacker.has(ability::bewitching_wind) && digit_in(bn_rand, {5, 8, 6})) {
                return {replacing::bewitching_wind, {}, 0};
            }
            break;
        case technique::prank:
            // No digit is asked: the ability replaces every prank of its owner. self_destruct and
            // mermaid_song below work the same way.
            if (attacker.has(ability::full_swap)) {
                return {replacing::full_swap, {}, 0};
            }
            break;
        case technique::m_method:
            if (attacker.has(ability::halving) && digit_in(bn_rand, {3, 7, 5})) {
                return {replacing::halving, {}, 0};
            }
            break;
        case technique::rosary:
            if (attacker.has(ability::holy_prayer) && digit_in(bn_rand, {3, 7, 8})) {
                return {replacing::holy_prayer, {}, 0};
            }
            break;
        case technique::self_destruct:
            if (attacker.has(ability::all_or_nothing)) {
                return {replacing::all_or_nothing, {}, 0};
            }
            break;
        case technique::mermaid_song:
            if (attacker.has(ability::chain_of_stone)) {
                return {replacing::chain_of_stone, {}, 0};
            }
            break;
        default:
            break;
    }
    // Reached when the technique has no ability, the attacker lacks it or the digit misses.
    return {};
}

bool has_ability(const duel_rules& r, const tchar& u, ability a) {
    // Worked out from the fighter at each call, so a change of card counts at once.
    return abilities_of(u, *r.data.defs).has(a);
}

// False means nothing was done and the technique is still to be carried out; true means an ability
// has taken its place. The choice is made once, before any effect. A new `replacing` value needs
// its case here, or the call returns true without doing anything.
bool replacing_ability(duel_rules& r, technique code) {
    const replacing_action found =
        find_replacing(abilities_of(r.st.units[r.st.atk_slot], *r.data.defs), code, r.st.bn_rand);
    switch (found.kind) {
        case replacing::none:
            return false;
        case replacing::poison_blade:
            poison_blade(r);
            break;
        case replacing::awakening:
            awakening(r);
            break;
        case replacing::malfunction:
            malfunction(r);
            break;
        case replacing::ability_strike:
            ability_strike(r, found.message, found.bonus);
            break;
        case replacing::necromancy:
            necromancy(r);
            break;
        case replacing::vampire_blood:
            vampire_blood(r);
            break;
        case replacing::bewitching_wind:
            bewitching_wind(r);
            break;
        case replacing::full_swap:
            full_swap(r);
            break;
        case replacing::halving:
            halving(r);
            break;
        case replacing::holy_prayer:
            holy_prayer(r);
            break;
        case replacing::all_or_nothing:
            all_or_nothing(r);
            break;
        case replacing::chain_of_stone:
            chain_of_stone(r);
            break;
    }
    return true;
}

// This ability adds to a technique instead of replacing it, so it is absent from find_replacing
// and changes the caller's damage in place: on a 6, damage 5 becomes 7. On other digits, or
// without the ability, d is left as it came.
void archer_bonus(duel_rules& r, int32_t& d) {
    if (r.st.bn_rand == 6 && has_ability(r, r.st.units[r.st.atk_slot], ability::magic_arrow)) {
        d = plus(d, 2);
        r.say_line(msg::magic_arrow);
        // Counted here under the same condition as in announce_ability, which is not used because
        // this message goes through say_line.
        if (!r.closed()) {
            count_ability(r.stats, msg::magic_arrow);
        }
    }
}

}  // namespace lumare
