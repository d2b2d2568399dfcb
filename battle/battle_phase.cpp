// The battle phase: resolving one action from its five digits. Both programs run it on the same
// digits and the same (mirrored) field, so it draws no random number: every chance is the chance
// digit bn_rand compared with fixed digits. Side-dependent rules read duel_phase (4 = the opponent
// acts), never the slot numbers alone.
#include <string>

#include "rules/battle.h"
#include "battle/message.h"
#include "rules/faults.h"
#include "duel/tform2.h"

namespace lumare {

bool has_advantage(element_code a, element_code t) {
    return (a == element_light && t == element_dark) || (a == element_dark && t == element_light) ||
           (a == element_fire && t == element_water) || (a == element_water && t == element_fire);
}

bool same_element(element_code a, element_code t) {
    return a == t && a != element_none;
}

int32_t physical_modifiers(const tchar& a, const tchar& t, int32_t d) {
    if (a.good_st == blessing_strength) {
        d = plus(d, 1);
    }
    if (t.bad_st == ailment_weakened) {
        d = plus(d, 1);
    }
    if (has_advantage(a.element, t.element)) {
        d = plus(d, 1);
    }
    if (same_element(a.element, t.element)) {
        d = minus(d, 1);
    }
    if (t.good_st == blessing_shield) {
        d = minus(d, 2);
    }
    return d;
}

int32_t magic_modifiers(const tchar& a, const tchar& t, int32_t p) {
    if (a.good_st == blessing_strength) {
        p = plus(p, 1);
    }
    if (t.bad_st == ailment_weakened) {
        p = plus(p, 1);
    }
    if (has_advantage(a.element, t.element)) {
        p = plus(p, 1);
    }
    if (same_element(a.element, t.element)) {
        p = minus(p, 1);
    }
    if (t.element == element_none) {
        p = minus(p, 1);
    }
    if (t.good_st == blessing_cloud) {
        p = minus(p, 2);
    }
    return p;
}

void say(Tform2& f, sjis_text text) {
    f.type_msg(text);
    f.wait_click();
}

void say_line(Tform2& f, sjis_text text) {
    f.type_line(text);
    f.wait_click();
}

// The pieces go straight into the message area: the message is written once.
void say(Tform2& f, std::initializer_list<std::string_view> pieces) {
    f.type_msg(pieces);
    f.wait_click();
}

void say_line(Tform2& f, std::initializer_list<std::string_view> pieces) {
    f.type_line(pieces);
    f.wait_click();
}

void critical_on(Tform2& f, int32_t d, int32_t n, int32_t& amount) {
    if (f.st.bn_rand == d) {
        amount = plus(amount, n);
        say_line(f, "クリティカル!!");
    }
}

void miss_on(Tform2& f, int32_t d, int32_t& amount) {
    if (f.st.bn_rand == d) {
        amount = 0;
        say_line(f, "Miss....");
    }
}

void physical_counter(Tform2& f, int a, int t, int32_t c, bool flick) {
    tchar& A = f.st.units[a];
    const tchar& T = f.st.units[t];
    f.flash_unit(a, flash_colour::red);
    if (T.element == element_none) {
        c = plus(c, defender_icons(f, icon_plain_counter));
    }
    if (flick) {
        c = minus(c, attacker_icons(f, icon_flick_counter_cut));
        if (has_ability(f, A, ability::no_flick_counter)) {
            c = 0;
        }
        c = floored(c);
    }
    A.hp = lowered(A.hp, c);
    f.platform.play_sound(3, "punch.wav");
    say_line(f, {"反撃＞ ", number_text(c), "ダメージ食らった！"});
}

void hit(Tform2& f, int t, int32_t d) {
    tchar& T = f.st.units[t];
    T.hp = lowered(T.hp, d);
    say_line(f, {number_text(d), "ダメージ与えた！"});
}

void strike(Tform2& f, int t, int32_t d, int32_t c) {
    hit(f, t, d);
    physical_counter(f, f.st.atk_slot, t, c);
}

void magic_counter(Tform2& f, int a, int t, int32_t c, std::string_view before_amount) {
    tchar& A = f.st.units[a];
    const tchar& T = f.st.units[t];
    f.flash_unit(a, flash_colour::yellow);
    if (T.element == element_none) {
        c = plus(c, defender_icons(f, icon_plain_magic_counter));
    }
    A.mp = minus(A.mp, c);
    int32_t overflow = 0;
    if (A.mp < 0) {
        overflow = minus(0, A.mp);
        A.mp = 0;
    }
    f.platform.play_sound(3, "magic.wav");
    say_line(f, {before_amount, number_text(c), "削られた！"});
    A.hp = lowered(A.hp, overflow);
    say_line(f, {number_text(overflow), "ダメージ食らった！"});
}

int32_t mp_overflow(tchar& t, int32_t p) {
    t.mp = minus(t.mp, p);
    if (t.mp < 0) {
        const int32_t overflow = minus(0, t.mp);
        t.mp = 0;
        return overflow;
    }
    return 0;
}

void reload_picture(Tform2& f, int slot) {
    f.show_card(f.screen.cg(slot).picture, f.st.units[slot].card_no);
}

int32_t card_hp(const Tform2& f, int32_t card_no) {
    return card_at(f.data.defs->card_table, card_no).hp;
}

void Tform2::ba_bClick() {
    if (busy > 0 || (st.duel_phase != phase_own_action && st.duel_phase != phase_enemy_action)) {
        return;
    }
    // The own action is resolved only once its BATTLE NUMBER is shown (ba_b appears with it).
    if (st.duel_phase == phase_own_action && !screen.ba_b.visible) {
        return;
    }
    if (st.duel_phase == phase_enemy_action && !read_battle_number()) {
        // Two programs that no longer agree cannot go on: the way back is offered.
        screen.bn_menu_b.visible = true;
        return;
    }
    screen.bn_menu_b.visible = false;
    screen.fix_b.visible = false;
    screen.bn_l.visible = false;
    screen.bn_l2.visible = false;
    screen.ba_b.visible = false;
    const bool opponent = enemy_acting(st);
    if (opponent) {
        screen.waza_box.visible = false;
        screen.waza_box2.visible = true;  // it shows again with waza_box at the next own choice
    } else {
        // The own number stays in sight to copy: the opponent may not have it yet. The opponent's
        // turn keeps it below its entry, and the set IDs in the INPUT box.
        screen.waza_box2.visible = false;
    }
    platform.play_sound(1, "battle.wav");
    say(*this, opponent ? sjis_text("＜相手のBATTLE PHASE＞") : sjis_text("＜あなたのBATTLE PHASE＞"));

    const technique code = technique_code(st.waza_no, st.waza_sub);
    if (code == pass_code) {
        say(*this, opponent ? sjis_text("相手はパスしました") : sjis_text("あなたはパスしました"));
        after_battle();
        return;
    }
    mark_sel(st.atk_slot, st.tgt_slot);
    const tchar& a = st.units[st.atk_slot];
    const tchar& t = st.units[st.tgt_slot];
    platform.play_sound(2, "at_st.wav");
    say(*this,
        {side_word(st.atk_slot), "「", a.name, "」は、", side_word(st.tgt_slot), "「", t.name, "」に攻撃！"});
    run_technique(*this, code);
#ifdef LUMARE_FAULTS
    fault_battle_draw(*this);
#endif
    after_battle();
}

}  // namespace lumare
