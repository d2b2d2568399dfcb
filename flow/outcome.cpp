// Deaths, revivals and the end of a duel: the wipe-outs, the draw judgement, the record changes, the
// exchange of the stake and the hand-over to the set IDs. Each program changes only its own
// player's record; a duel won on one screen is lost on the other.
#include <array>
#include <string>

#include "rules/battle.h"
#include "battle/message.h"
#include "data/game_data.h"
#include "rules/faults.h"
#include "duel/tform2.h"
#include "flow/flow.h"

namespace lumare {

bool return_to_deck(tmy& save, int32_t card_no) {
    for (int i = static_cast<int>(save.deck.size()) - 1; i >= 0; --i) {
        if (save.deck[i] == -1) {
            save.deck[i] = card_no;
            return true;
        }
    }
    return false;
}

int32_t pick_named_icon(const tables& defs, rng& random) {
    // Drawing numbers until one is named is the same as drawing among the named ones, listed when the
    // tables were loaded; this ends even when no icon is named.
    const table_facts& facts = defs.facts;
    if (facts.named_icon_count == 0) {
        return -1;
    }
    return facts.named_icons[random.below(facts.named_icon_count)];
}

bool icon_roll_finds(const ticon& icon, rng& random) {
    // 0 .. 2 × value + 1; a weight that leaves nothing to roll always finds.
    const int64_t n = 2 * static_cast<int64_t>(icon.value) + 2;
    if (n <= 1) {
        return true;
    }
    return random.below(n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n)) == 0;
}

void fill_ending_box(Tform2& f, int32_t t, std::string_view verb) {
    const tcard& c = card_at(f.data.defs->card_table, t);
    tmy& my = f.data.save_data;
    bool in_deck = false;
    for (int32_t d : my.deck) {
        in_deck = in_deck || d == t;
    }
    const int32_t owned = t >= 0 && t < card_count ? my.owned_cards[t] : 0;
    f.show_card(f.screen.end_cg.picture, t);
    f.screen.end_cg.accessible_name = c.name;
    compose(f.screen.end_l.text,
            {"★", c.name, element_label(t), "\rHP:", number_text(c.hp), "\rMP:", number_text(c.mp)});
    compose(f.screen.end_l2.text,
            {"【", c.name, verb, "\r所持：", number_text(saturating_inc(owned, no_cap)), "枚"});
    f.screen.new_l.visible = owned <= 0 && !in_deck;
}

void save_and_report(Tform2& f) {
    if (!f.platform.keeps_records()) {
        f.saved_record = f.data.save_data;  // memory is all there is
        return;
    }
    static std::string no_rank_line;
    std::string& rank_l = f.link.rank_l != nullptr ? *f.link.rank_l : no_rank_line;
    // Until a save gets it into my.dat, the result is only in memory: later saves try again.
    f.data.unsaved_result = true;
    const auto error = save_player(f.data, rank_l);
    if (!error) {
        f.saved_record = f.data.save_data;
    }
    if (error && !f.closed) {
        f.platform.message_box(*error);
    } else if (!error && f.data.backup_notice && !f.closed) {
        f.platform.message_box(*f.data.backup_notice);  // saved, but my.dat.bak could not be kept as usual
    }
}

namespace {

// A fighter with the revival status comes back with 1 HP instead of dying.
void revive(Tform2& f, int s) {
    tchar& u = f.st.units[s];
    const std::string_view prefix = side_word(s);
    f.show_dead(f.screen.cg(s).picture);
    f.type_msg({prefix, u.name, "は息絶えた...."});
    f.wait_click();
    f.show_card(f.screen.cg(s).picture, u.card_no);
    f.flash_unit(s, flash_colour::blue);
    u.hp = 1;
    u.bad_st = ailment_none;
    u.good_st = blessing_none;
    f.platform.play_sound(2, "live.wav");
    f.type_line("しかし復活を遂げた!!");
    f.wait_click();
}

void die(Tform2& f, int s) {
    tchar& u = f.st.units[s];
    const std::string_view prefix = side_word(s);
    f.platform.play_sound(2, "death.wav");
    f.type_msg({prefix, u.name, "は息絶えた...."});
    mark_fallen(u);
    u.hp = 0;
    u.bad_st = ailment_none;
    u.good_st = blessing_none;
    f.show_dead(f.screen.cg(s).picture);
    f.wait_click();
}

// A. Deaths and revivals, in slot order.
void deaths_and_revivals(Tform2& f) {
    for (int s = 1; s <= 6; ++s) {
        const tchar& u = f.st.units[s];
        if (u.hp > 0 || !u.alive()) {
            continue;
        }
        // A revival leaves the fighter at 1 hp, so it does not die in the same look.
        if (u.good_st == blessing_promise) {
            revive(f, s);
        } else {
            die(f, s);
        }
    }
}

// Both rolls are always drawn; an empty slot has nothing to break. The icons broken, by slot.
std::array<int32_t, 2> break_icons(Tform2& f) {
    tmy& my = f.data.save_data;
    std::array<int32_t, 2> broken = {-1, -1};
    for (int i = 0; i < 2; ++i) {
        if (f.random.below(3) == 0 && my.equipped_icon[i] != -1) {
            broken[i] = my.equipped_icon[i];
            my.equipped_icon[i] = -1;
        }
    }
    return broken;
}

void tell_losses(Tform2& f, const std::array<int32_t, 2>& broken) {
    f.type_msg({"【", card_at(f.data.defs->card_table, f.st.units[1].card_no).name,
                "】のカードが奪われてしまった！"});
    f.wait_click();
    f.platform.play_sound(3, "card.wav");
    f.type_line("残りの２枚のカードがデッキへ舞い戻った。");
    f.wait_click();
    for (int i = 0; i < 2; ++i) {
        if (broken[i] == -1) {
            continue;
        }
        f.platform.play_sound(i == 0 ? 2 : 1, "baki.wav");
        f.type_line({"アイコン【", icon_at(f.data.defs->icon_table, broken[i]).name, "】が砕け散った!!"});
        f.wait_click();
    }
}

void hundredth_loss(Tform2& f) {
    tmy& my = f.data.save_data;
    if (my.losses == 100) {
        // Set, not added: the hundredth loss grants the card once.
        my.owned_cards[101] = 1;
        f.platform.play_sound(2, "end.wav");
        f.type_line("なんと【敗者】のカードを手に入れた！！");
        f.wait_click();
    }
}

// The duel is lost: the stake goes, the other two cards come back, icons may break.
void lose_the_duel(Tform2& f) {
    tmy& my = f.data.save_data;
    my.losses = saturating_inc(my.losses, count_cap);
    // Slot 1's card is the lost stake and does not come back.
    return_to_deck(my, f.st.units[2].card_no);
    return_to_deck(my, f.st.units[3].card_no);
    const std::array<int32_t, 2> broken = break_icons(f);
    // The loss is saved at once, so that closing the window cannot undo it.
    save_and_report(f);
    f.wait_click();
    tell_losses(f, broken);
    hundredth_loss(f);
}

// B. Own side wiped out. Whether the enemy side is wiped out too (a draw).
bool own_side_wiped(Tform2& f) {
    tmy& my = f.data.save_data;
    f.platform.stop_music();
    f.platform.play_sound(1, "over.wav");
    my.score = floored_dec(my.score);
    my.last_result = 0;
    f.type_msg("あなたは全滅しました！！！");
    if (side_wiped(f.st, 4)) {
        f.wait_click();
        return true;
    }
    lose_the_duel(f);
    return false;
}

// The stake: the opponent's first card, slot 4 on this screen.
void take_stake(Tform2& f) {
    tmy& my = f.data.save_data;
    const int32_t t = f.st.units[4].card_no;
    my.wins = saturating_inc(my.wins, count_cap);
    f.platform.play_sound(2, "end.wav");
    fill_ending_box(f, t, "】を相手から奪った！！");
    if (t >= 0 && t < card_count) {
        my.owned_cards[t] = saturating_inc(my.owned_cards[t], no_cap);
    }
#ifdef LUMARE_FAULTS
    fault_stake(f, t);
#endif
    f.screen.end_b.visible = false;
    f.screen.end_box.visible = true;
    f.wait_click();
    f.screen.end_box.visible = false;
}

void return_field_cards(Tform2& f) {
    for (int s = 1; s <= 3; ++s) {
        return_to_deck(f.data.save_data, f.st.units[s].card_no);
    }
    f.platform.play_sound(3, "card.wav");
    f.type_line("場の３枚のカードがデッキへ舞い戻った。");
    f.wait_click();
}

void find_icon(Tform2& f) {
    tmy& my = f.data.save_data;
    const int32_t t = pick_named_icon(*f.data.defs, f.random);
    if (t != -1 && icon_roll_finds(icon_at(f.data.defs->icon_table, t), f.random)) {
        f.platform.play_sound(2, "icon.wav");
        my.owned_icons[t] = saturating_inc(my.owned_icons[t], icon_cap);
        f.type_msg({"なんとアイコン【", icon_at(f.data.defs->icon_table, t).name, "】を手に入れた!!"});
        f.type_line({"所持：", number_text(my.owned_icons[t]), "個"});
        f.wait_click();
    }
}

// C. Enemy side wiped out. Whether the own side is wiped out too (a draw).
bool enemy_side_wiped(Tform2& f) {
    tmy& my = f.data.save_data;
    f.platform.stop_music();
    f.platform.play_sound(1, "win.wav");
    my.last_result = 1;
    my.score = saturating_inc(my.score, no_cap);
    f.type_msg("対戦相手は全滅しました！！！");
    f.wait_click();
    bool both = false;
    if (side_wiped(f.st, 1)) {
        both = true;
    } else {
        take_stake(f);
    }
    return_field_cards(f);
    find_icon(f);
    return both;
}

// D. The draw judgement: the smaller printed total wins; no card changes hands.
void draw_judgement(Tform2& f) {
    tmy& my = f.data.save_data;
    const auto& cards = f.data.defs->card_table;
    f.type_msg("相討ちに、総合判定により勝敗を決めます");
    f.wait_click();
    f.type_line(twenty_dots);
    f.wait_click();
    if (own_wins_draw(draw_total(f.st, cards, 1), draw_total(f.st, cards, 4), my.duel_role)) {
        my.wins = saturating_inc(my.wins, count_cap);
        my.last_result = 1;
        f.platform.play_sound(1, "win.wav");
        f.type_line("＜あなたの勝ちです！＞");
        f.wait_click();
    } else {
        my.losses = saturating_inc(my.losses, count_cap);
        my.last_result = 0;
        f.platform.play_sound(1, "over.wav");
        f.type_line("＜あなたの負けです！＞");
        f.wait_click();
    }
}

// E. Game set.
void game_set(Tform2& f) {
    if (!f.closed) {
        f.platform.passing_message_box("＜＜＜ゲームセット！＞＞＞");
    }
    f.platform.play_sound(0, "turn2.wav");
    f.set_id_exchange();
}

}  // namespace

void Tform2::check_deaths() {
    deaths_and_revivals(*this);
    bool drawn = false;
    if (side_wiped(st, 1)) {
        drawn = own_side_wiped(*this);
    }
    // Tested whatever the own side's wipe-out did.
    if (side_wiped(st, 4) && enemy_side_wiped(*this)) {
        drawn = true;
    }
    if (drawn) {
        draw_judgement(*this);
    }
    if (side_wiped(st, 1) || side_wiped(st, 4)) {
        game_set(*this);
    }
}

}  // namespace lumare
