// The damage modifiers, criticals and misses, counter-attacks and blows that the techniques share.
// Both programs run them on the same digits and the same (mirrored) field, so they draw no random
// number: every chance is the chance digit bn_rand compared with fixed digits. Side-dependent rules
// read duel_phase (4 = the opponent acts), never the slot numbers alone.
#include "rules/battle.h"
#include "rules/faults.h"

namespace lumare {

// The relation is symmetric: light and dark, like fire and water, each have the advantage over the
// other, so neither side of such a pair gains more from it.
bool has_advantage(element_code a, element_code t) {
    return (a == element_light && t == element_dark) || (a == element_dark && t == element_light) ||
           (a == element_fire && t == element_water) || (a == element_water && t == element_fire);
}

// Two fighters of no element do not count as alike, so the reduction for a shared element passes
// them by.
bool same_element(element_code a, element_code t) {
    return a == t && a != element_none;
}

// The sum is returned without a floor and may be negative; each technique floors it at its own
// point. A strengthened attacker (+1) against a weakened (+1) but shielded (-2) target leaves d as
// it was.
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
    // Only magic is reduced by a target without an element; physical_modifiers has no such step.
    if (t.element == element_none) {
        p = minus(p, 1);
    }
    if (t.good_st == blessing_cloud) {
        p = minus(p, 2);
    }
    return p;
}

// With an unfloored amount the bonus first fills the deficit: -1 with n = 2 becomes 1.
void critical_on(duel_rules& r, int32_t d, int32_t n, int32_t& amount) {
    if (r.st.bn_rand == d) {
        amount = plus(amount, n);
        r.say_line(msg::critical);
    }
}

// The amount is overwritten, so a miss has to be tested after the additions it should cancel.
void miss_on(duel_rules& r, int32_t d, int32_t& amount) {
    if (r.st.bn_rand == d) {
        amount = 0;
        r.say_line(msg::miss);
    }
}

// c is the target's strength as the caller read it before the blow. Nothing here asks whether the
// target still has HP, so a felled target strikes back too.
void physical_counter(duel_rules& r, int a, int t, int32_t c, bool flick) {
    tchar& A = r.st.units[a];
    const tchar& T = r.st.units[t];
    r.flash(a, flash_colour::red);
    if (T.element == element_none) {
        c = plus(c, defender_icons(r, icon_plain_counter));
    }
    if (flick) {
        c = minus(c, attacker_icons(r, icon_flick_counter_cut));
        if (has_ability(r, A, ability::no_flick_counter)) {
            c = 0;
        }
        // A cut larger than the counter ends at 0: c = 1 with two cutting icons gives -1, then 0.
        c = floored(c);
    }
    A.hp = lowered(A.hp, c);
    r.sound(3, "punch.wav");
    r.say_line(msg::counter_damage, {c});
}

void hit(duel_rules& r, int t, int32_t d) {
    tchar& T = r.st.units[t];
    T.hp = lowered(T.hp, d);
    r.say_line(msg::damage_dealt, {d});
}

// c must be read before this call, since hit lowers the HP it is usually taken from.
void strike(duel_rules& r, int t, int32_t d, int32_t c) {
    hit(r, t, d);
    physical_counter(r, r.st.atk_slot, t, c);
}

// The counter is paid from MP first and the rest from HP: with 3 MP and c = 5, MP ends at 0 and 2
// HP are lost. The first message names the whole c, and the second is said even for 0.
void magic_counter(duel_rules& r, int a, int t, int32_t c, msg before_amount) {
    tchar& A = r.st.units[a];
    const tchar& T = r.st.units[t];
    r.flash(a, flash_colour::yellow);
    if (T.element == element_none) {
        c = plus(c, defender_icons(r, icon_plain_magic_counter));
    }
    A.mp = minus(A.mp, c);
    int32_t overflow = 0;
    if (A.mp < 0) {
        overflow = minus(0, A.mp);
        A.mp = 0;
    }
    r.sound(3, "magic.wav");
    r.say_line(msg::mp_cut, {before_amount, c});
    A.hp = lowered(A.hp, overflow);
    r.say_line(msg::damage_taken, {overflow});
}

// Only MP changes here; the caller must take the returned rest from HP. With 4 MP, p = 6 returns 2
// and p = 4 returns 0.
int32_t mp_overflow(tchar& t, int32_t p) {
    t.mp = minus(t.mp, p);
    if (t.mp < 0) {
        const int32_t overflow = minus(0, t.mp);
        t.mp = 0;
        return overflow;
    }
    return 0;
}

int32_t card_hp(const duel_rules& r, int32_t card_no) {
    return card_at(r.data.defs->card_table, card_no).hp;
}

duel_action action_in(const duel_state& st) {
    return {st.atk_slot, st.tgt_slot, st.waza_no, st.waza_sub, st.bn_rand};
}

// The action is written into the state first because the techniques and chance tests read it from
// there. duel_phase is not part of the action and must already be right.
void resolve_action(duel_rules& r, const duel_action& action) {
    duel_state& st = r.st;
    st.atk_slot = action.atk_slot;
    st.tgt_slot = action.tgt_slot;
    st.waza_no = action.waza_no;
    st.waza_sub = action.waza_sub;
    st.bn_rand = action.chance;
    const bool opponent = enemy_acting(st);
    r.sound(1, "battle.wav");
    r.say(opponent ? msg::enemy_battle_phase : msg::own_battle_phase);

    const technique code = technique_code(st.waza_no, st.waza_sub);
    // A pass ends before its slots are used as indices into the units.
    if (code == pass_code) {
        r.say(opponent ? msg::enemy_pass : msg::own_pass);
        return;
    }
    r.out->marks(st.atk_slot, st.tgt_slot);
    const tchar& a = st.units[st.atk_slot];
    const tchar& t = st.units[st.tgt_slot];
    r.sound(2, "at_st.wav");
    r.say(msg::attack, {side_word(st.atk_slot), a.name, side_word(st.tgt_slot), t.name});
    run_technique(r, code);
#ifdef LUMARE_FAULTS
    fault_battle_draw(r);
#endif
}

}  // namespace lumare
