// Deaths, revivals and the end of a duel: the wipe-outs, the draw judgement, the record changes, the
// exchange of the stake and the hand-over to the set IDs. Each program changes only its own
// player's record; a duel won on one screen is lost on the other.
#include <string>
#include <vector>

#include "data/game_data.h"
#include "duel/faults.h"
#include "duel/tform2.h"
#include "flow/flow.h"

namespace lumare {

const tcard& card_at(const std::array<tcard, card_count>& card_table, int32_t card_no) {
    static const tcard none{};
    return card_no >= 0 && card_no < card_count ? card_table[card_no] : none;
}

const ticon& icon_at(const std::array<ticon, icon_count>& icon_table, int32_t icon_no) {
    static const ticon none{};
    return icon_no >= 0 && icon_no < icon_count ? icon_table[icon_no] : none;
}

bool return_to_deck(tmy& save, int32_t card_no) {
    for (int i = static_cast<int>(save.deck.size()) - 1; i >= 0; --i) {
        if (save.deck[i] == -1) {
            save.deck[i] = card_no;
            return true;
        }
    }
    return false;
}

int32_t pick_named_icon(const std::array<ticon, icon_count>& icon_table, rng& random) {
    // Drawing numbers until one is named is the same as drawing among the named ones, and this ends
    // even when no icon is named.
    std::vector<int32_t> named;
    for (int32_t t = 0; t < icon_count; ++t) {
        if (!icon_table[t].name.empty()) {
            named.push_back(t);
        }
    }
    if (named.empty()) {
        return -1;
    }
    return named[random.below(static_cast<int32_t>(named.size()))];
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
    const tcard& c = card_at(f.data.defs.card_table, t);
    tmy& my = f.data.save_data;
    bool in_deck = false;
    for (int32_t d : my.deck) {
        in_deck = in_deck || d == t;
    }
    const int32_t owned = t >= 0 && t < card_count ? my.owned_cards[t] : 0;
    f.screen.end_cg.picture = f.picture_of_card(t);
    f.screen.end_l.text = "★" + c.name + std::string(element_label(t)) + "\r" + "HP:" + std::to_string(c.hp) +
                          "\r" + "MP:" + std::to_string(c.mp);
    f.screen.end_l2.text = "【" + c.name + std::string(verb) + "\r" + "所持：" +
                           std::to_string(saturating_inc(owned, no_cap)) + "枚";
    f.screen.new_l.visible = owned <= 0 && !in_deck;
}

void save_and_report(Tform2& f) {
    if (!f.platform.keeps_records()) {
        return;
    }
    static std::string no_rank_line;
    std::string& rank_l = f.link.rank_l != nullptr ? *f.link.rank_l : no_rank_line;
    if (auto error = save_player(f.data, rank_l); error && !f.closed) {
        f.platform.message_box(*error);
    }
}

void Tform2::check_deaths() {
    tmy& my = data.save_data;
    const auto& cards = data.defs.card_table;

    // A. Deaths and revivals, in slot order.
    for (int s = 1; s <= 6; ++s) {
        tchar& u = st.units[s];
        const std::string prefix = s <= 3 ? "あなたの" : "相手の";
        if (u.hp <= 0 && u.alive() && u.good_st == 5) {
            screen.cg(s).picture = dead_picture();
            type_msg(prefix + u.name + "は息絶えた....");
            wait_click();
            screen.cg(s).picture = picture_of_card(u.card_no);
            flash_unit(s, flash_colour::blue);
            u.hp = 1;
            u.bad_st = 0;
            u.good_st = 0;
            platform.play_sound(2, "live.wav");
            type_line("しかし復活を遂げた!!");
            wait_click();
        }
        if (u.hp <= 0 && u.alive()) {
            platform.play_sound(2, "death.wav");
            type_msg(prefix + u.name + "は息絶えた....");
            u.name = dead_name;
            u.hp = 0;
            u.bad_st = 0;
            u.good_st = 0;
            screen.cg(s).picture = dead_picture();
            wait_click();
        }
    }

    bool drawn = false;

    // B. Own side wiped out.
    if (side_wiped(st, 1)) {
        platform.stop_music();
        platform.play_sound(1, "over.wav");
        my.score = floored_dec(my.score);
        my.last_result = 0;
        type_msg("あなたは全滅しました！！！");
        if (side_wiped(st, 4)) {
            wait_click();
            drawn = true;
        } else {
            my.losses = saturating_inc(my.losses, count_cap);
            // Slot 1's card is the lost stake and does not come back.
            return_to_deck(my, st.units[2].card_no);
            return_to_deck(my, st.units[3].card_no);
            // Both rolls are always drawn; an empty slot has nothing to break.
            int32_t broken[2] = {-1, -1};
            for (int i = 0; i < 2; ++i) {
                if (random.below(3) == 0 && my.equipped_icon[i] != -1) {
                    broken[i] = my.equipped_icon[i];
                    my.equipped_icon[i] = -1;
                }
            }
            // The loss is saved at once, so that closing the window cannot undo it.
            save_and_report(*this);
            wait_click();
            type_msg("【" + card_at(cards, st.units[1].card_no).name + "】のカードが奪われてしまった！");
            wait_click();
            platform.play_sound(3, "card.wav");
            type_line("残りの２枚のカードがデッキへ舞い戻った。");
            wait_click();
            for (int i = 0; i < 2; ++i) {
                if (broken[i] == -1) {
                    continue;
                }
                platform.play_sound(i == 0 ? 2 : 1, "baki.wav");
                type_line("アイコン【" + icon_at(data.defs.icon_table, broken[i]).name + "】が砕け散った!!");
                wait_click();
            }
            if (my.losses == 100) {
                // Set, not added: the hundredth loss grants the card once.
                my.owned_cards[101] = 1;
                platform.play_sound(2, "end.wav");
                type_line("なんと【敗者】のカードを手に入れた！！");
                wait_click();
            }
        }
    }

    // C. Enemy side wiped out; tested whatever B did.
    if (side_wiped(st, 4)) {
        platform.stop_music();
        platform.play_sound(1, "win.wav");
        my.last_result = 1;
        my.score = saturating_inc(my.score, no_cap);
        type_msg("対戦相手は全滅しました！！！");
        wait_click();
        if (side_wiped(st, 1)) {
            drawn = true;
        } else {
            // The stake: the opponent's first card, slot 4 on this screen.
            const int32_t t = st.units[4].card_no;
            my.wins = saturating_inc(my.wins, count_cap);
            platform.play_sound(2, "end.wav");
            fill_ending_box(*this, t, "】を相手から奪った！！");
            if (t >= 0 && t < card_count) {
                my.owned_cards[t] = saturating_inc(my.owned_cards[t], no_cap);
            }
#ifdef LUMARE_FAULTS
            fault_stake(*this, t);
#endif
            screen.end_b.visible = false;
            screen.end_box.visible = true;
            wait_click();
            screen.end_box.visible = false;
        }
        for (int s = 1; s <= 3; ++s) {
            return_to_deck(my, st.units[s].card_no);
        }
        platform.play_sound(3, "card.wav");
        type_line("場の３枚のカードがデッキへ舞い戻った。");
        wait_click();

        // The icon find.
        const int32_t t = pick_named_icon(data.defs.icon_table, random);
        if (t != -1 && icon_roll_finds(data.defs.icon_table[t], random)) {
            platform.play_sound(2, "icon.wav");
            my.owned_icons[t] = saturating_inc(my.owned_icons[t], icon_cap);
            type_msg("なんとアイコン【" + data.defs.icon_table[t].name + "】を手に入れた!!");
            type_line("所持：" + std::to_string(my.owned_icons[t]) + "個");
            wait_click();
        }
    }

    // D. The draw judgement: the smaller printed total wins; no card changes hands.
    if (drawn) {
        type_msg("相討ちに、総合判定により勝敗を決めます");
        wait_click();
        type_line(twenty_dots);
        wait_click();
        if (own_wins_draw(draw_total(st, cards, 1), draw_total(st, cards, 4), my.duel_role)) {
            my.wins = saturating_inc(my.wins, count_cap);
            my.last_result = 1;
            platform.play_sound(1, "win.wav");
            type_line("＜あなたの勝ちです！＞");
            wait_click();
        } else {
            my.losses = saturating_inc(my.losses, count_cap);
            my.last_result = 0;
            platform.play_sound(1, "over.wav");
            type_line("＜あなたの負けです！＞");
            wait_click();
        }
    }

    // E. Game set.
    if (side_wiped(st, 1) || side_wiped(st, 4)) {
        if (!closed) {
            platform.message_box("＜＜＜ゲームセット！＞＞＞");
        }
        platform.play_sound(0, "turn2.wav");
        set_id_exchange();
    }
}

}  // namespace lumare
