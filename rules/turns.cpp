// Turn starts, the ailment ticks after every battle phase, the turn limit and its judgement. Both
// programs run these steps on the same field, so they reach the same state and the same winner;
// nothing here is sent between them and nothing here draws a random number.
#include "data/wrap.h"
#include "rules/battle.h"
#include "rules/faults.h"
#include "rules/flow.h"
#include "rules/outcome.h"

namespace lumare {

namespace {

// Turn starts that bring the counter to this are replaced by the judgement: four turns a side.
constexpr int32_t turn_limit = 9;

// Regeneration of one side at its turn start: +1 hp for every living fighter with the blessing.
void regenerate(duel_rules& r, int first_slot) {
    for_each_living(r.st, first_slot, [&](int s, tchar& u) {
        if (u.good_st != blessing_regen) {
            return;
        }
        r.flash(s, flash_colour::blue);
        u.hp = saturating_inc(u.hp, no_cap);
        r.say_line(msg::regenerated, {u.name});
    });
}

// The acting side's ailment ticks. Whether a tick took hp; only then can the field hold a new death.
bool tick_ailments(duel_rules& r, int first) {
    const msg side = side_word(first);
    bool damaged = false;
    for_each_living(r.st, first, [&](int s, tchar& u) {
#ifdef LUMARE_FAULTS
        if (fault_skips_tick(r, u)) {
            return;
        }
#endif
        switch (u.bad_st) {
            case ailment_poison:
                r.flash(s, flash_colour::green);
                u.hp = hp_after_damage(u.hp, 1);
                damaged = true;
                r.say_line(msg::poison_tick, {u.name});
                break;
            case ailment_sleep:
                u.bad_st = ailment_none;
                r.say_line(msg::woke_up, {side, u.name});
                break;
            case ailment_curse: {
                r.flash(s, flash_colour::black);
                const int32_t d = curse_damage(u.hp);
                u.hp = hp_after_damage(u.hp, d);
                damaged = true;
                r.say_line(msg::curse_tick, {u.name, d});
                break;
            }
            case ailment_stone:  // turns into sleep
                u.bad_st = ailment_sleep;
                r.say_line(msg::stone_to_sleep, {side, u.name});
                break;
            default:
                break;
        }
    });
    return damaged;
}

bool a_side_wiped(const duel_state& st) {
    return side_wiped(st, enemy_first_slot) || side_wiped(st, own_first_slot);
}

}  // namespace

int32_t judge_total(const duel_state& st, int first_slot) {
    int32_t sum = 0;
    for (int s = first_slot; s < first_slot + 3; ++s) {
        const tchar& u = st.units[s];
        sum = wrap_add(sum, wrap_add(wrap_add(u.hp, u.mp), u.alive() ? 1 : 0));
    }
    return sum;
}

int32_t draw_total(const duel_state& st, const std::array<tcard, card_count>& card_table, int first_slot) {
    int32_t sum = 0;
    for (int s = first_slot; s < first_slot + 3; ++s) {
        const tcard& c = card_at(card_table, st.units[s].card_no);
        sum = wrap_add(sum, wrap_add(c.hp, c.mp));
    }
    return sum;
}

bool own_wins_judgement(int32_t own_total, int32_t enemy_total, int32_t duel_role) {
    return enemy_total < own_total || (enemy_total == own_total && duel_role == accepter_code);
}

bool own_wins_draw(int32_t own_total, int32_t enemy_total, int32_t duel_role) {
    return own_total < enemy_total || (own_total == enemy_total && duel_role == accepter_code);
}

step_end begin_turn(duel_rules& r, int first_slot) {
    r.st.turn_no += 1;
    if (r.st.turn_no >= turn_limit) {
        return judge(r);
    }
    r.out->clear_messages();
    regenerate(r, first_slot);
    r.sound(2, "turn2.wav");
    return step_end::goes_on;
}

step_end end_battle_phase(duel_rules& r) {
    duel_state& st = r.st;
    r.out->marks_cleared();
    if (r.closed()) {
        return step_end::window_closed;
    }
    if (check_deaths(r)) {
        return step_end::over;
    }
    r.out->clear_messages();
    // The side that has just acted ticks; duel_phase still tells which one it was.
    const int first = st.duel_phase == phase_own_action ? own_first_slot : enemy_first_slot;
    // The first look left every fighter dead or above 0 hp and neither side wiped out, so without a
    // loss of hp a second look would find nothing.
    if (tick_ailments(r, first) && check_deaths(r)) {
        return step_end::over;
    }
    // A window closed during the ticks ends the duel here: the turn does not pass.
    if (r.closed() || a_side_wiped(st)) {
        return step_end::window_closed;
    }
    return step_end::goes_on;
}

step_end judge(duel_rules& r) {
    duel_state& st = r.st;
    r.out->stop_music();
    r.sound(1, "turn2.wav");
    for (int s = 1; s <= 6; ++s) {
        st.units[s].bad_st = ailment_none;
        st.units[s].good_st = blessing_none;
    }
    r.say(msg::judgement);
    r.say_line(msg::dots);
    const int32_t own_total = judge_total(st, own_first_slot);
    const int32_t enemy_total = judge_total(st, enemy_first_slot);
    // Both programs see the same totals from opposite sides; exactly one branch applies.
    if (own_wins_judgement(own_total, enemy_total, r.data.save_data.duel_role)) {
        r.sound(1, "win.wav");
        r.say_line(msg::own_win);
        for (int s = enemy_first_slot; s < enemy_first_slot + 3; ++s) {
            st.units[s].hp = 0;
        }
    } else {
        r.sound(1, "over.wav");
        r.say_line(msg::own_loss);
        for (int s = own_first_slot; s < own_first_slot + 3; ++s) {
            st.units[s].hp = 0;
        }
    }
    return end_battle_phase(r);
}

}  // namespace lumare
