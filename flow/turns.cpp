// Turn starts, the ailment ticks after every battle phase, the turn limit and its judgement. Both
// programs run these steps on the same field, so they reach the same state and the same winner;
// nothing here is sent between them and nothing here draws a random number.
#include <string>

#include "rules/battle.h"
#include "battle/message.h"
#include "data/wrap.h"
#include "rules/faults.h"
#include "duel/tform2.h"
#include "flow/flow.h"

namespace lumare {

namespace {

// Turn starts that bring the counter to this are replaced by the judgement: four turns a side.
constexpr int32_t turn_limit = 9;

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

// Regeneration of one side at its turn start: +1 hp for every living fighter with the blessing.
static void regenerate(Tform2& f, int first_slot) {
    for_each_living(f.st, first_slot, [&](int s, tchar& u) {
        if (u.good_st != blessing_regen) {
            return;
        }
        f.flash_unit(s, flash_colour::blue);
        u.hp = saturating_inc(u.hp, no_cap);
        f.type_line({u.name, "は 1回復した"});
        f.wait_click();
    });
}

// What both sides' turn starts do first: count the turn, clear the message area, regenerate the side
// that begins at slot `first_slot` and sound the turn. False when the count reached the limit and
// the judgement has run instead.
static bool begin_turn(Tform2& f, int first_slot) {
    f.st.turn_no += 1;
    if (f.st.turn_no >= turn_limit) {
        f.judge_mode();
        return false;
    }
    f.screen.moji_l.text.clear();
    regenerate(f, first_slot);
    f.show_field_code();
    f.platform.play_sound(2, "turn2.wav");
    return true;
}

void Tform2::my_turn_start() {
    if (!begin_turn(*this, 1)) {
        return;
    }
    type_msg("あなたのターンです");
    screen.side_l.visible = true;
    screen.side_l2.visible = false;
    screen.pass_b.visible = true;
    screen.pass_l.visible = true;
    type_line("誰で攻撃しますか？自分のキャラの中から選択して下さい");
    // Set last, after the last wait: the picture and button handlers read it to accept a choice.
    st.duel_phase = phase_pick_attacker;
    screen.fix_b.visible = can_correct;
}

void Tform2::enemy_turn_start() {
    if (!begin_turn(*this, 4)) {
        return;
    }
    if (sent_number_open) {
        screen.sent_bn_l.text = screen.battle_num_l.text;
        show_sent_number(screen.waza_box, 8, 206, false);
    }
    screen.battle_num_l.text.clear();
    type_msg("相手のターンです");
    show_entry_controls();
    type_line("対戦相手から、BATTLENUMBERを教えてもらい、BATTLENUMBER欄にコピー＆ペーストして下さい。");
    type_line("(例：【ターン1／ＢＮ：24100】→24100を入力)");
    type_line("\r入力が終了したら、BATTLE PHASEボタンを押し、進めてください");
    st.duel_phase = phase_enemy_action;
    screen.waza_box2.visible = false;
    screen.waza_box.visible = true;
    screen.ba_b.visible = true;
    screen.fix_b.visible = can_correct;
}

void Tform2::after_battle() {
    screen.mark_l.visible = false;
    screen.mark_l2.visible = false;
    screen.squea_l.visible = false;
    screen.squea_l2.visible = false;
    if (st.click_state == click_code::closed) {
        return;
    }
    check_deaths();
    if (side_wiped(st, 4) || side_wiped(st, 1)) {
        return;  // the game set has already been run
    }
    screen.moji_l.text.clear();

    // The side that has just acted ticks; duel_phase still tells which one it was.
    const bool own_acted = st.duel_phase == phase_own_action;
    const int first = own_acted ? 1 : 4;
    const std::string_view prefix = side_word(first);
    // Whether a tick took hp; only then can the field hold a new death.
    bool damaged = false;
    for_each_living(st, first, [&](int s, tchar& u) {
#ifdef LUMARE_FAULTS
        if (fault_skips_tick(*this, u)) {
            return;
        }
#endif
        switch (u.bad_st) {
            case ailment_poison:
                flash_unit(s, flash_colour::green);
                u.hp = hp_after_damage(u.hp, 1);
                damaged = true;
                type_line({u.name, "は毒ダメージ 1を受けた"});
                wait_click();
                break;
            case ailment_sleep:
                u.bad_st = ailment_none;
                type_line({prefix, u.name, "は目を覚ました!!"});
                wait_click();
                break;
            case ailment_curse: {
                flash_unit(s, flash_colour::black);
                const int32_t d = curse_damage(u.hp);
                u.hp = hp_after_damage(u.hp, d);
                damaged = true;
                type_line({u.name, "は呪いダメージ ", number_text(d), "を受けた"});
                wait_click();
                break;
            }
            case ailment_stone:  // turns into sleep
                u.bad_st = ailment_sleep;
                type_line({prefix, u.name, "は、石化から解け、眠りについた。"});
                wait_click();
                break;
            default:
                break;
        }
    });
    // The first look left every fighter dead or above 0 hp and neither side wiped out, so without a
    // loss of hp a second look would find nothing.
    if (damaged) {
        check_deaths();
    }
    // A window closed during the ticks ends the duel here: the turn does not pass.
    if (st.click_state == click_code::closed || side_wiped(st, 4) || side_wiped(st, 1)) {
        return;
    }
    if (own_acted) {
        enemy_turn_start();
    } else {
        my_turn_start();
    }
}

void Tform2::judge_mode() {
    platform.stop_music();
    platform.play_sound(1, "turn2.wav");
    for (int s = 1; s <= 6; ++s) {
        st.units[s].bad_st = ailment_none;
        st.units[s].good_st = blessing_none;
    }
    type_msg("決着がつかないため、判定モードにはいります");
    wait_click();
    type_line(twenty_dots);
    wait_click();
    const int32_t own_total = judge_total(st, 1);
    const int32_t enemy_total = judge_total(st, 4);
    // Both programs see the same totals from opposite sides; exactly one branch applies.
    if (own_wins_judgement(own_total, enemy_total, data.save_data.duel_role)) {
        platform.play_sound(1, "win.wav");
        type_line("＜あなたの勝ちです！＞");
        wait_click();
        for (int s = 4; s <= 6; ++s) {
            st.units[s].hp = 0;
        }
    } else {
        platform.play_sound(1, "over.wav");
        type_line("＜あなたの負けです！＞");
        wait_click();
        for (int s = 1; s <= 3; ++s) {
            st.units[s].hp = 0;
        }
    }
    after_battle();
}

}  // namespace lumare
