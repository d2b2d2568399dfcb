// Deaths, revivals and the end of a duel: the wipe-outs, the draw judgement, the record changes and
// the exchange of the stake. Each program changes only its own player's record; a duel won on one
// screen is lost on the other.
#include "rules/outcome.h"

#include <array>

#include "data/game_data.h"
#include "rules/battle.h"
#include "rules/faults.h"
#include "rules/flow.h"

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

namespace {

// A fighter with the revival status comes back with 1 HP instead of dying.
void revive(duel_rules& r, int s) {
    tchar& u = r.st.units[s];
    r.out->picture(s, picture_change::dead);
    r.say(msg::fallen, {side_word(s), u.name});
    r.out->picture(s, picture_change::card);
    r.flash(s, flash_colour::blue);
    u.hp = 1;
    u.bad_st = ailment_none;
    u.good_st = blessing_none;
    r.sound(2, "live.wav");
    r.say_line(msg::rose_again);
}

void die(duel_rules& r, int s) {
    tchar& u = r.st.units[s];
    r.sound(2, "death.wav");
    r.message(msg::fallen, {side_word(s), u.name});
    mark_fallen(u);
    u.hp = 0;
    u.bad_st = ailment_none;
    u.good_st = blessing_none;
    r.out->picture(s, picture_change::dead);
    r.wait();
}

// A. Deaths and revivals, in slot order.
void deaths_and_revivals(duel_rules& r) {
    for (int s = 1; s <= 6; ++s) {
        const tchar& u = r.st.units[s];
        if (u.hp > 0 || !u.alive()) {
            continue;
        }
        // A revival leaves the fighter at 1 hp, so it does not die in the same look.
        if (u.good_st == blessing_promise) {
            revive(r, s);
        } else {
            die(r, s);
        }
    }
}

// Both rolls are always drawn; an empty slot has nothing to break. The icons broken, by slot.
std::array<int32_t, 2> break_icons(duel_rules& r) {
    tmy& my = r.data.save_data;
    std::array<int32_t, 2> broken = {-1, -1};
    for (int i = 0; i < 2; ++i) {
        if (r.random.below(3) == 0 && my.equipped_icon[i] != -1) {
            broken[i] = my.equipped_icon[i];
            my.equipped_icon[i] = -1;
        }
    }
    return broken;
}

void tell_losses(duel_rules& r, const std::array<int32_t, 2>& broken) {
    const tables& defs = *r.data.defs;
    r.say(msg::card_taken, {card_at(defs.card_table, r.st.units[own_stake_slot].card_no).name});
    r.sound(3, "card.wav");
    r.say_line(msg::two_back);
    for (int i = 0; i < 2; ++i) {
        if (broken[i] == -1) {
            continue;
        }
        r.sound(i == 0 ? 2 : 1, "baki.wav");
        r.say_line(msg::icon_broken, {icon_at(defs.icon_table, broken[i]).name});
    }
}

void hundredth_loss(duel_rules& r) {
    tmy& my = r.data.save_data;
    if (my.losses == 100) {
        // Set, not added: the hundredth loss grants the card once.
        my.owned_cards[101] = 1;
        r.sound(2, "end.wav");
        r.say_line(msg::loser_card);
    }
}

// The duel is lost: the stake goes, the other two cards come back, icons may break.
void lose_the_duel(duel_rules& r) {
    tmy& my = r.data.save_data;
    my.losses = saturating_inc(my.losses, count_cap);
    // Slot 1's card is the lost stake and does not come back.
    return_to_deck(my, r.st.units[2].card_no);
    return_to_deck(my, r.st.units[3].card_no);
    const std::array<int32_t, 2> broken = break_icons(r);
    // The loss is saved at once, so that closing the window cannot undo it.
    r.out->save();
    r.wait();
    tell_losses(r, broken);
    hundredth_loss(r);
}

// B. Own side wiped out. Whether the enemy side is wiped out too (a draw).
bool own_side_wiped(duel_rules& r) {
    tmy& my = r.data.save_data;
    r.out->stop_music();
    r.sound(1, "over.wav");
    my.score = floored_dec(my.score);
    my.last_result = 0;
    r.message(msg::own_wiped);
    if (side_wiped(r.st, enemy_first_slot)) {
        r.wait();
        return true;
    }
    lose_the_duel(r);
    return false;
}

// The stake: the opponent's first card, slot 4 on this screen.
void take_stake(duel_rules& r) {
    tmy& my = r.data.save_data;
    const int32_t t = r.st.units[enemy_stake_slot].card_no;
    my.wins = saturating_inc(my.wins, count_cap);
    r.sound(2, "end.wav");
    // Shown with the collection as it stands before the gain.
    r.out->stake_shown(t);
    if (t >= 0 && t < card_count) {
        my.owned_cards[t] = saturating_inc(my.owned_cards[t], no_cap);
    }
#ifdef LUMARE_FAULTS
    fault_stake(r, t);
#endif
    r.wait();
    r.out->stake_hidden();
}

void return_field_cards(duel_rules& r) {
    for (int s = own_first_slot; s < own_first_slot + 3; ++s) {
        return_to_deck(r.data.save_data, r.st.units[s].card_no);
    }
    r.sound(3, "card.wav");
    r.say_line(msg::field_back);
}

void find_icon(duel_rules& r) {
    tmy& my = r.data.save_data;
    const tables& defs = *r.data.defs;
    const int32_t t = pick_named_icon(defs, r.random);
    if (t != -1 && icon_roll_finds(icon_at(defs.icon_table, t), r.random)) {
        r.sound(2, "icon.wav");
        my.owned_icons[t] = saturating_inc(my.owned_icons[t], icon_cap);
        r.message(msg::icon_found, {icon_at(defs.icon_table, t).name});
        r.line(msg::icons_owned, {my.owned_icons[t]});
        r.wait();
    }
}

// C. Enemy side wiped out. Whether the own side is wiped out too (a draw).
bool enemy_side_wiped(duel_rules& r) {
    tmy& my = r.data.save_data;
    r.out->stop_music();
    r.sound(1, "win.wav");
    my.last_result = 1;
    my.score = saturating_inc(my.score, no_cap);
    r.say(msg::enemy_wiped);
    bool both = false;
    if (side_wiped(r.st, own_first_slot)) {
        both = true;
    } else {
        take_stake(r);
    }
    return_field_cards(r);
    find_icon(r);
    return both;
}

// D. The draw judgement: the smaller printed total wins; no card changes hands.
void draw_judgement(duel_rules& r) {
    tmy& my = r.data.save_data;
    const auto& cards = r.data.defs->card_table;
    r.say(msg::draw_judgement);
    r.say_line(msg::dots);
    if (own_wins_draw(draw_total(r.st, cards, 1), draw_total(r.st, cards, 4), my.duel_role)) {
        my.wins = saturating_inc(my.wins, count_cap);
        my.last_result = 1;
        r.sound(1, "win.wav");
        r.say_line(msg::own_win);
    } else {
        my.losses = saturating_inc(my.losses, count_cap);
        my.last_result = 0;
        r.sound(1, "over.wav");
        r.say_line(msg::own_loss);
    }
}

}  // namespace

bool check_deaths(duel_rules& r) {
    deaths_and_revivals(r);
    bool drawn = false;
    if (side_wiped(r.st, own_first_slot)) {
        drawn = own_side_wiped(r);
    }
    // Tested whatever the own side's wipe-out did.
    if (side_wiped(r.st, enemy_first_slot) && enemy_side_wiped(r)) {
        drawn = true;
    }
    if (drawn) {
        draw_judgement(r);
    }
    return side_wiped(r.st, own_first_slot) || side_wiped(r.st, enemy_first_slot);
}

}  // namespace lumare
