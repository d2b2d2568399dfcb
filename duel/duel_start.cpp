// Between the accepted verification ID and the first turn: the opponent's fighters appear, the tune
// is chosen, both sides' start icons and fusions change the field, and the side that moves first is
// decided. Both programs run these steps with own and opponent exchanged, so every rule here treats
// the two sides alike and draws nothing at random.

#include <array>
#include <string>

#include "data/save.h"
#include "data/wrap.h"
#include "duel/faults.h"
#include "duel/tform2.h"

namespace lumare {
namespace {

constexpr int32_t god_card = 62;
constexpr int32_t hades_card = 52;
constexpr int32_t first_move_icon = 24;

// Group A applies each code once, in this order, when either icon equals it: elements are set
// before the blessings that depend on them.
constexpr std::array<int32_t, 14> group_a{19, 20, 21, 22, 23, 28, 29, 30, 31, 32, 36, 37, 38, 40};

void apply_group_a(std::array<tchar, 7>& units, int first, int32_t code) {
    for (int k = first; k < first + 3; ++k) {
        tchar& u = units[k];
        switch (code) {
            case 19:
                u.element = 3;
                break;
            case 20:
                u.element = 4;
                break;
            case 21:
                u.element = 1;
                break;
            case 22:
                u.element = 2;
                break;
            case 23:
                u.element = 0;
                break;
            case 28:
                if (u.element == 3)
                    u.good_st = 2;
                break;
            case 29:
                if (u.element == 4)
                    u.good_st = 1;
                break;
            case 30:
                if (u.element == 1) {
                    u.good_st = 5;
                    u.hp = wrap_add(u.hp, -1);
                    u.mp = wrap_add(u.mp, -1);
                }
                break;
            case 31:
                if (u.element == 2) {
                    u.good_st = 4;
                    u.mp = wrap_add(u.mp, -1);
                }
                break;
            case 32:
                if (u.element == 0) {
                    u.good_st = 3;
                    u.hp = wrap_add(u.hp, -1);
                }
                break;
            case 36:
            case 37:
            case 38:
            case 40:
                u.hp = wrap_add(u.hp, -1);
                break;
            default:
                break;
        }
    }
}

// Hit points or magic points: +up for fighters of element `gain`, -down for element `lose`.
void element_bonus(tchar& u, int32_t& field, int32_t gain, int32_t up, int32_t lose, int32_t down) {
    if (u.element == gain) {
        field = wrap_add(field, up);
    } else if (u.element == lose) {
        field = wrap_add(field, -down);
    }
}

void apply_group_b(std::array<tchar, 7>& units, int first, int32_t code) {
    const bool same_cards =
        units[first].card_no == units[first + 1].card_no && units[first].card_no == units[first + 2].card_no;
    for (int k = first; k < first + 3; ++k) {
        tchar& u = units[k];
        switch (code) {
            case 0:
                element_bonus(u, u.hp, 3, 1, -1, 0);
                break;
            case 1:
                element_bonus(u, u.hp, 4, 1, -1, 0);
                break;
            case 2:
                element_bonus(u, u.hp, 1, 1, -1, 0);
                break;
            case 3:
                element_bonus(u, u.hp, 2, 1, -1, 0);
                break;
            case 6:
                element_bonus(u, u.mp, 3, 1, -1, 0);
                break;
            case 7:
                element_bonus(u, u.mp, 4, 1, -1, 0);
                break;
            case 8:
                element_bonus(u, u.mp, 1, 1, -1, 0);
                break;
            case 9:
                element_bonus(u, u.mp, 2, 1, -1, 0);
                break;
            case 10:
                if (u.element == 0) {
                    u.hp = wrap_add(u.hp, 1);
                    u.mp = wrap_add(u.mp, 1);
                }
                break;
            case 11:
                element_bonus(u, u.hp, 3, 2, 4, 1);
                break;
            case 12:
                element_bonus(u, u.hp, 4, 2, 3, 1);
                break;
            case 13:
                element_bonus(u, u.hp, 1, 2, 2, 1);
                break;
            case 14:
                element_bonus(u, u.hp, 2, 2, 1, 1);
                break;
            case 15:
                element_bonus(u, u.mp, 3, 2, 4, 1);
                break;
            case 16:
                element_bonus(u, u.mp, 4, 2, 3, 1);
                break;
            case 17:
                element_bonus(u, u.mp, 1, 2, 2, 1);
                break;
            case 18:
                element_bonus(u, u.mp, 2, 2, 1, 1);
                break;
            case 39:
                if (u.name == "ｶｶｯﾃｺﾝｶｲ")
                    u.hp = wrap_add(u.hp, 3);
                break;
            case 41:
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

void Tform2::duel_start() {
    duel_screen& s = screen;
    for (int k = 4; k <= 6; ++k) {
        s.cg(k).picture = picture_of_card(st.units[k].card_no);
    }
    wait_click();

    s.enemy_box.visible = true;
    platform.play_sound(1, "card.wav");
    type_msg("それではデュエルスタートです！！！！！");
    wait_click();

    s.icon_l1.visible = true;
    s.icon_l2.visible = true;
    s.icon_l3.visible = true;
    s.icon_l4.visible = true;

    // The tune comes from the field as placed, before any icon changes it.
    const int32_t total = field_total(st.units);
    st.bgm_no = ((total % 11) + 11) % 11;
    if (st.bgm_on == 1) {
        platform.play_music(std::to_string(st.bgm_no) + ".mid");
    }

#ifdef LUMARE_FAULTS
    fault_count_kept_status(*this);
#endif
    const auto& icons = data.save_data.equipped_icon;
    start_icons(1, icons[0], icons[1]);
    start_icons(4, st.enemy_icon1, st.enemy_icon2);

    for (int k = 1; k <= 6; ++k) {
        if (st.units[k].hp < 0)
            st.units[k].hp = 0;
        if (st.units[k].mp < 0)
            st.units[k].mp = 0;
    }

    fusion(1, god_card);
    fusion(4, god_card);
    fusion(1, hades_card);
    fusion(4, hades_card);

    st.duel_phase = phase_idle;
    first_turn();
}

void Tform2::start_icons(int first_slot, int32_t x1, int32_t x2) {
    for (int32_t code : group_a) {
        if (x1 == code || x2 == code) {
            apply_group_a(st.units, first_slot, code);
        }
    }
    // An icon worn twice acts twice.
    apply_group_b(st.units, first_slot, x1);
    apply_group_b(st.units, first_slot, x2);
}

void Tform2::fusion(int first_slot, int32_t card_no) {
    auto& u = st.units;
    for (int k = first_slot; k < first_slot + 3; ++k) {
        if (u[k].card_no != card_no) {
            return;
        }
    }
    const bool god = card_no == god_card;
    type_msg(u[first_slot].name + "達が融合する....");
    wait_click();
    for (int k = first_slot; k < first_slot + 3; ++k) {
        flash_unit(k, god ? flash_colour::white : flash_colour::black);
    }
    platform.play_sound(0, "fusion.wav");

    tchar& lead = u[first_slot];
    lead.name = god ? "ゴッド" : "ハデス";
    lead.hp = god ? 4 : 20;
    lead.mp = god ? 20 : 8;
    screen.cg(first_slot).picture = data.cg_path(god ? "god.bmp" : "hades.bmp").string();
    for (int k = first_slot + 1; k < first_slot + 3; ++k) {
        u[k].name = std::string(dead_name);
        u[k].hp = 0;
        screen.cg(k).picture = dead_picture();
    }
    type_msg(lead.name + "が現れた....!!");
    wait_click();
}

void Tform2::first_turn() {
    auto count = [](int32_t a, int32_t b) {
        return (a == first_move_icon ? 1 : 0) + (b == first_move_icon ? 1 : 0);
    };
    const auto& icons = data.save_data.equipped_icon;
    const int own = count(icons[0], icons[1]);
    const int opp = count(st.enemy_icon1, st.enemy_icon2);
    if (own > opp) {
        my_turn_start();
        return;
    }
    if (own < opp) {
        enemy_turn_start();
        return;
    }
    // Even: the proposer's side moves first; odd: the accepter's.
    const int32_t mover = field_total(st.units) % 2 == 0 ? proposer_code : accepter_code;
    if (data.save_data.duel_role == mover) {
        my_turn_start();
    } else {
        enemy_turn_start();
    }
}

}  // namespace lumare
