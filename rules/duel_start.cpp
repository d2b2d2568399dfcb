// The duel's start once both fields stand: the tune is chosen, both sides' start icons and fusions
// change the field, and the side that moves first is decided. Both programs run these steps with own
// and opponent exchanged, so every rule here treats the two sides alike and draws nothing at random.

#include <algorithm>
#include <array>
#include <string>

#include "data/save.h"
#include "data/wrap.h"
#include "rules/duel_rules.h"
#include "rules/faults.h"

namespace lumare {
namespace {

constexpr int32_t god_card = 62;
constexpr int32_t hades_card = 52;

// Group A applies each code once, in this order, when either icon equals it: elements are set
// before the blessings that depend on them. 36, 37, 38 and 40 act in battle and cost 1 hp here.
constexpr std::array<icon_code, 14> group_a{
    icon_to_fire,       icon_to_water,    icon_to_light,          icon_to_dark,      icon_to_none,
    icon_fire_strength, icon_water_regen, icon_light_promise,     icon_dark_cloud,   icon_none_shield,
    icon_arrow_plus,    icon_flick_heal,  icon_flick_counter_cut, icon_dragon_double};

// Where each code stands in group_a, -1 for a code outside it: the two start icons look their places
// up instead of walking the group.
constexpr size_t group_a_codes = number_of(*std::max_element(group_a.begin(), group_a.end())) + 1;
constexpr std::array<int8_t, group_a_codes> group_a_place = [] {
    std::array<int8_t, group_a_codes> place{};
    place.fill(-1);
    for (size_t i = 0; i < group_a.size(); ++i) {
        place[number_of(group_a[i])] = static_cast<int8_t>(i);
    }
    return place;
}();

int group_a_place_of(icon_code icon) {
    const int32_t code = number_of(icon);
    return code >= 0 && code < static_cast<int32_t>(group_a_place.size()) ? group_a_place[code] : -1;
}

void apply_group_a(std::array<tchar, 7>& units, int first, icon_code code) {
    for (int k = first; k < first + 3; ++k) {
        tchar& u = units[k];
        switch (code) {
            case icon_to_fire:
                u.element = element_fire;
                break;
            case icon_to_water:
                u.element = element_water;
                break;
            case icon_to_light:
                u.element = element_light;
                break;
            case icon_to_dark:
                u.element = element_dark;
                break;
            case icon_to_none:
                u.element = element_none;
                break;
            case icon_fire_strength:
                if (u.element == element_fire)
                    u.good_st = blessing_strength;
                break;
            case icon_water_regen:
                if (u.element == element_water)
                    u.good_st = blessing_regen;
                break;
            case icon_light_promise:
                if (u.element == element_light) {
                    u.good_st = blessing_promise;
                    u.hp = wrap_add(u.hp, -1);
                    u.mp = wrap_add(u.mp, -1);
                }
                break;
            case icon_dark_cloud:
                if (u.element == element_dark) {
                    u.good_st = blessing_cloud;
                    u.mp = wrap_add(u.mp, -1);
                }
                break;
            case icon_none_shield:
                if (u.element == element_none) {
                    u.good_st = blessing_shield;
                    u.hp = wrap_add(u.hp, -1);
                }
                break;
            case icon_arrow_plus:
            case icon_flick_heal:
            case icon_flick_counter_cut:
            case icon_dragon_double:
                u.hp = wrap_add(u.hp, -1);
                break;
            default:
                break;
        }
    }
}

// Group B's element bonuses: icon `code` gives +up hit points (or magic points) to fighters of
// element `gain` and -down to fighters of element `lose` (`nobody`: nobody loses).
struct element_bonus_row {
    int32_t code;
    bool magic;  // mp, else hp
    element_code gain;
    int32_t up;
    element_code lose;
    int32_t down;
};
constexpr element_code nobody = static_cast<element_code>(-1);

constexpr std::array<element_bonus_row, 16> element_bonuses{{
    {0, false, element_fire, 1, nobody, 0},
    {1, false, element_water, 1, nobody, 0},
    {2, false, element_light, 1, nobody, 0},
    {3, false, element_dark, 1, nobody, 0},
    {6, true, element_fire, 1, nobody, 0},
    {7, true, element_water, 1, nobody, 0},
    {8, true, element_light, 1, nobody, 0},
    {9, true, element_dark, 1, nobody, 0},
    {11, false, element_fire, 2, element_water, 1},
    {12, false, element_water, 2, element_fire, 1},
    {13, false, element_light, 2, element_dark, 1},
    {14, false, element_dark, 2, element_light, 1},
    {15, true, element_fire, 2, element_water, 1},
    {16, true, element_water, 2, element_fire, 1},
    {17, true, element_light, 2, element_dark, 1},
    {18, true, element_dark, 2, element_light, 1},
}};

// The row of element_bonuses for each icon code below 19, -1 for a code without one: the two start
// icons of each side look their rows up instead of walking the table.
constexpr std::array<int8_t, 19> element_bonus_of = [] {
    std::array<int8_t, 19> of{};
    of.fill(-1);
    for (size_t i = 0; i < element_bonuses.size(); ++i) {
        of[element_bonuses[i].code] = static_cast<int8_t>(i);
    }
    return of;
}();

void element_bonus(tchar& u, const element_bonus_row& row) {
    int32_t& field = row.magic ? u.mp : u.hp;
    if (u.element == row.gain) {
        field = wrap_add(field, row.up);
    } else if (u.element == row.lose) {
        field = wrap_add(field, -row.down);
    }
}

void apply_group_b(std::array<tchar, 7>& units, const tables& defs, int first, icon_code icon) {
    const int32_t code = number_of(icon);
    if (code >= 0 && code < static_cast<int32_t>(element_bonus_of.size()) && element_bonus_of[code] >= 0) {
        const element_bonus_row& row = element_bonuses[element_bonus_of[code]];
        for (int k = first; k < first + 3; ++k) {
            element_bonus(units[k], row);
        }
        return;
    }
    const bool same_cards =
        units[first].card_no == units[first + 1].card_no && units[first].card_no == units[first + 2].card_no;
    for (int k = first; k < first + 3; ++k) {
        tchar& u = units[k];
        switch (icon) {
            case icon_none_bonus:
                if (u.element == element_none) {
                    u.hp = wrap_add(u.hp, 1);
                    u.mp = wrap_add(u.mp, 1);
                }
                break;
            case icon_kakatte_bonus:
                if (abilities_of(u, defs).has(ability::kakatte_bonus))
                    u.hp = wrap_add(u.hp, 3);
                break;
            case icon_same_cards_bonus:
                if (same_cards)
                    u.hp = wrap_add(u.hp, 1);
                break;
            default:
                break;
        }
    }
}

int32_t field_total(const std::array<tchar, 7>& units) {
    int32_t sum = 0;
    for (int k = 1; k <= 6; ++k) {
        sum = wrap_add(sum, wrap_add(units[k].hp, units[k].mp));
    }
    return sum;
}

}  // namespace

int32_t tune_of_field(const duel_state& st) {
    // The tune comes from the field as placed, before any icon changes it.
    const int32_t total = field_total(st.units);
    return ((total % 11) + 11) % 11;
}

void start_icons(duel_rules& r, int first_slot, icon_code x1, icon_code x2) {
    // Group A in its own order, a code worn twice applied once.
    const int first = std::min(group_a_place_of(x1), group_a_place_of(x2));
    const int second = std::max(group_a_place_of(x1), group_a_place_of(x2));
    if (first >= 0) {
        apply_group_a(r.st.units, first_slot, group_a[first]);
    }
    if (second >= 0 && second != first) {
        apply_group_a(r.st.units, first_slot, group_a[second]);
    }
    // An icon worn twice acts twice.
    apply_group_b(r.st.units, *r.data.defs, first_slot, x1);
    apply_group_b(r.st.units, *r.data.defs, first_slot, x2);
}

namespace {

void fusion(duel_rules& r, int first_slot, int32_t card_no) {
    auto& u = r.st.units;
    for (int k = first_slot; k < first_slot + 3; ++k) {
        if (u[k].card_no != card_no) {
            return;
        }
    }
    const bool god = card_no == god_card;
    r.say(msg::fusing, {u[first_slot].name});
    for (int k = first_slot; k < first_slot + 3; ++k) {
        r.flash(k, god ? flash_colour::white : flash_colour::black);
    }
    r.sound(0, "fusion.wav");

    tchar& lead = u[first_slot];
    lead.name = god ? "ゴッド" : "ハデス";
    lead.dead = false;
    lead.fused = true;
    lead.hp = god ? 4 : 20;
    lead.mp = god ? 20 : 8;
    r.out->picture(first_slot, god ? picture_change::god : picture_change::hades);
    for (int k = first_slot + 1; k < first_slot + 3; ++k) {
        mark_fallen(u[k]);
        u[k].hp = 0;
        r.out->picture(k, picture_change::dead);
    }
    r.say(msg::fused, {lead.name});
}

}  // namespace

void start_field(duel_rules& r) {
    duel_state& st = r.st;
#ifdef LUMARE_FAULTS
    fault_count_kept_status(r);
#endif
    const auto& icons = r.data.save_data.equipped_icon;
    start_icons(r, own_first_slot, icon_of(icons[0]), icon_of(icons[1]));
    start_icons(r, enemy_first_slot, st.enemy_icon1, st.enemy_icon2);

    for (int k = 1; k <= 6; ++k) {
        if (st.units[k].hp < 0)
            st.units[k].hp = 0;
        if (st.units[k].mp < 0)
            st.units[k].mp = 0;
    }

    fusion(r, own_first_slot, god_card);
    fusion(r, enemy_first_slot, god_card);
    fusion(r, own_first_slot, hades_card);
    fusion(r, enemy_first_slot, hades_card);
}

bool own_side_moves_first(const duel_rules& r) {
    auto count = [](icon_code a, icon_code b) {
        return (a == icon_first_move ? 1 : 0) + (b == icon_first_move ? 1 : 0);
    };
    const auto& icons = r.data.save_data.equipped_icon;
    const int own = count(icon_of(icons[0]), icon_of(icons[1]));
    const int opp = count(r.st.enemy_icon1, r.st.enemy_icon2);
    if (own != opp) {
        return own > opp;
    }
    // Even: the proposer's side moves first; odd: the accepter's.
    const int32_t mover = field_total(r.st.units) % 2 == 0 ? proposer_code : accepter_code;
    return r.data.save_data.duel_role == mover;
}

}  // namespace lumare
