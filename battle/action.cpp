// Choosing an action on the own turn: the attacker, the target, the technique or the pass. The
// acting side's random draws (the random technique buttons, the pass's slots) happen here and only
// here; the other program learns their outcome from the BATTLE NUMBER.
#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string>

#include "rules/battle.h"
#include "duel/chat_texts.h"
#include "duel/tform2.h"

namespace lumare {

const std::array<technique_button, technique_count + 1> technique_buttons = {{
    {0, 0, "", "＞"},  // what "＞" and the empty caption make
    {1, 0, "でこぴん", "＞でこぴん"},
    {2, 0, "占星術", "＞占星術"},
    {3, 0, "シルヴィア剣", "＞シルヴィア剣"},
    {4, 0, "吸血", "＞吸血"},
    {5, 0, "赤い風", "＞赤い風"},
    {6, 0, "いたずら", "＞いたずら"},
    {7, 0, "Ｍ法", "＞Ｍ法"},
    {8, 0, "数珠", "＞数珠"},
    {9, 0, "タマネギ斬り", "＞タマネギ斬り"},
    {1, 1, "弓矢狼", "＞弓矢狼"},
    {2, 1, "ドッペルゲンガー", "＞ドッペルゲンガー"},
    {3, 1, "自爆", "＞自爆"},
    {4, 1, "ﾎﾟｲｽﾞﾝ･ﾊﾞﾀﾌﾗｲ", "＞ﾎﾟｲｽﾞﾝ･ﾊﾞﾀﾌﾗｲ"},
    {5, 1, "ユージュアル", "＞ユージュアル"},
    {6, 1, "人魚の歌", "＞人魚の歌"},
    {7, 1, "八ノ地経文", "＞八ノ地経文"},
    {8, 1, "癒しの風", "＞癒しの風"},
    {9, 1, "獣神イリューガー", "＞獣神イリューガー"},
    {1, 2, "妖精王ミディール", "＞妖精王ミディール"},
    {2, 2, "エリス", "＞エリス"},
    {3, 2, "パルテナ鏡", "＞パルテナ鏡"},
    {4, 2, "オールト雲", "＞オールト雲"},
    {5, 2, "龍言語魔法", "＞龍言語魔法"},
    {6, 2, "約束", "＞約束"},
    {8, 2, "ビンタ", "＞ビンタ"},
}};

int button_of_code(technique named) {
    const int32_t code = number_of(named);
    // A code is two digits; every announcement asks, so the buttons are turned around once, by code.
    constexpr int32_t code_count = 100;
    static const std::array<int, code_count> by_code = [] {
        std::array<int, code_count> table{};  // 0: no button
        // Backwards, so that the first button of a code is the one it keeps.
        for (int i = technique_count; i >= 1; --i) {
            const int32_t c =
                number_of(technique_code(technique_buttons[i].waza_no, technique_buttons[i].waza_sub));
            if (c >= 0 && c < code_count) {
                table[static_cast<std::size_t>(c)] = i;
            }
        }
        return table;
    }();
    return code >= 0 && code < code_count ? by_code[static_cast<std::size_t>(code)] : 0;
}

std::string_view technique_caption(technique code) {
    if (code == pass_code) {
        return pass_caption;
    }
    return technique_buttons[button_of_code(code)].caption;  // button 0's caption is empty
}

namespace {

// Which buttons each card offers. Cards 0..123 that no row names offer m1 alone; cards above 123
// offer none (such a fighter can only pass).
struct card_buttons {
    std::vector<int32_t> cards;
    std::vector<int> buttons;
};

const std::vector<card_buttons>& card_button_table() {
    static const std::vector<card_buttons> table = {
        {{10, 14}, {2}},
        {{32, 59}, {3}},
        {{24, 96, 100}, {4}},
        {{35, 99}, {5}},
        {{25, 104}, {6}},
        {{26, 53}, {7}},
        {{5, 13, 94, 116}, {8}},
        {{33, 61, 88}, {9}},
        {{7, 29, 98, 118}, {10}},
        {{15, 89, 93}, {11}},
        {{95, 108}, {12}},
        {{11, 55, 123}, {15}},
        {{9, 20}, {16}},
        {{58, 110}, {17}},
        {{22}, {18}},
        {{23}, {19}},
        {{12}, {23}},
        {{60}, {24}},
        {{27, 48}, {25}},
        {{4, 8, 19, 115, 119}, {1, 2}},
        {{87}, {1, 3}},
        {{37}, {1, 4}},
        {{63}, {1, 5}},
        {{16}, {1, 8}},
        {{30}, {1, 10}},
        {{45}, {1, 11}},
        {{40, 70, 103}, {1, 12}},
        {{6, 117}, {1, 13}},
        {{83}, {1, 15}},
        {{17}, {1, 18}},
        {{107}, {1, 20}},
        {{44}, {2, 4}},
        {{50}, {2, 5}},
        {{43}, {2, 21}},
        {{85}, {3, 12}},
        {{64}, {3, 22}},
        {{18}, {3, 23}},
        {{92}, {4, 6}},
        {{47}, {4, 12}},
        {{21}, {4, 13}},
        {{42}, {5, 10}},
        {{36}, {5, 21}},
        {{76}, {6, 8}},
        {{101}, {6, 19}},
        {{73}, {7, 8}},
        {{31}, {8, 14}},
        {{34}, {8, 20}},
        {{102}, {9, 18}},
        {{84}, {12, 24}},
        {{109}, {14, 23}},
        {{38}, {1, 2, 8}},
        {{46}, {1, 2, 9}},
        {{68}, {1, 3, 4}},
        {{71}, {1, 3, 7}},
        {{49}, {1, 3, 9}},
        {{39}, {1, 4, 16}},
        {{52}, {1, 12, 16}},
        {{67}, {1, 18, 19}},
        {{65}, {1, 21, 22}},
        {{51, 69}, {2, 4, 5}},
        {{54}, {2, 6, 9}},
        {{62}, {2, 14, 20}},
        {{41}, {3, 5, 8}},
        {{74}, {3, 7, 8}},
        {{66, 75}, {1, 2, 3, 5}},
        {{78}, {1, 2, 4, 8}},
        {{72}, {1, 2, 5, 8}},
        {{77}, {6, 9, 11, 12}},
        {{80, 81}, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    return table;
}

constexpr int32_t highest_listed_card = 123;

// The table turned around once: each card's buttons, found at once for every SELECT box. A card the
// table does not list offers the first button.
const std::array<std::span<const int>, highest_listed_card + 1>& buttons_by_card() {
    static const std::array<std::span<const int>, highest_listed_card + 1> by_card = [] {
        static constexpr int first_only[] = {1};
        std::array<std::span<const int>, highest_listed_card + 1> table;
        table.fill(first_only);
        const std::vector<card_buttons>& rows = card_button_table();
        // Backwards, so that the first row that names a card is the one it keeps.
        for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
            for (const int32_t card : row->cards) {
                if (card >= 0 && card <= highest_listed_card) {
                    table[static_cast<std::size_t>(card)] = row->buttons;
                }
            }
        }
        return table;
    }();
    return by_card;
}

}  // namespace

bool button_offer::offers(int button) const {
    if (button < 1 || button > technique_count) {
        return false;
    }
    return random || std::find(fixed.begin(), fixed.end(), button) != fixed.end();
}

button_offer buttons_of_card(int32_t card_no) {
    button_offer offer;
    if (std::find(random_button_cards.begin(), random_button_cards.end(), card_no) !=
        random_button_cards.end()) {
        offer.random = true;
        return offer;
    }
    if (card_no < 0 || card_no > highest_listed_card) {
        return offer;
    }
    offer.fixed = buttons_by_card()[static_cast<std::size_t>(card_no)];
    return offer;
}

act_refusal why_cannot_act(const tchar& u) {
    if (!u.alive()) {
        return act_refusal::dead;
    }
    if (u.bad_st == ailment_sleep) {
        return act_refusal::asleep;
    }
    if (u.bad_st == ailment_stone) {
        return act_refusal::stone;
    }
    return act_refusal::none;
}

void Tform2::my_cgMouseDown(int k) {
    if (k < 1 || k > 3) {
        return;
    }
    const tchar& u = st.units[k];
    // The refusals show in every phase, also while another operation waits.
    switch (why_cannot_act(u)) {
        case act_refusal::none:
            break;
        case act_refusal::dead:
            type_msg("そのキャラは倒れています。ほかのキャラを選択して下さい。");
            platform.play_sound(0, "no.wav");
            return;
        case act_refusal::asleep:
            type_msg("そのキャラは眠っています。選択できるキャラがいない時はパスを選択して下さい。");
            platform.play_sound(0, "no.wav");
            return;
        case act_refusal::stone:
            type_msg("そのキャラは石化しています。選択できるキャラがいない時はパスを選択して下さい。");
            platform.play_sound(0, "no.wav");
            return;
    }
    if (st.duel_phase != phase_pick_attacker || busy > 0) {
        return;
    }
    platform.play_sound(0, "ok.wav");
    mark_sel(k, 0);
    st.atk_slot = k;
    st.duel_phase = phase_pick_target;
    type_msg({"＜『", u.name, "』で攻撃＞"});
    type_line("\r誰を攻撃しますか？攻撃するキャラを相手キャラから選択して下さい");
}

void Tform2::e_cgMouseDown(int s) {
    if (s < 4 || s > 6) {
        return;
    }
    const tchar& u = st.units[s];
    if (!u.alive()) {
        type_msg("そのキャラは倒れています。ほかのキャラを選択して下さい。");
        platform.play_sound(0, "no.wav");
        return;
    }
    if (st.duel_phase == phase_pick_attacker && busy == 0) {
        // The target is chosen second: say so instead of ignoring the choice.
        type_msg("先に、攻撃するキャラを自分のキャラから選択して下さい。");
        platform.play_sound(0, "no.wav");
        return;
    }
    if (st.duel_phase != phase_pick_target || busy > 0) {
        return;
    }
    platform.play_sound(0, "ok.wav");
    mark_sel(st.atk_slot, s);
    st.tgt_slot = s;
    st.duel_phase = phase_own_action;
    type_msg({"＜『", u.name, "』をターゲット＞"});
    type_line("\r何で攻撃しますか？");
    show_techniques();
}

void Tform2::show_techniques() {
    screen.battle_num_l.visible = false;
    screen.battle_num_l2.visible = false;
    screen.battle_num_l.text.clear();
    screen.bn_copy_b.visible = false;
    screen.bn_paste_b.visible = false;
    // Written out in full by the compiler: a turn hides every button, a loop's own count costs more
    // than the stores.
#pragma GCC unroll 25
    for (int i = 1; i <= technique_count; ++i) {
        screen.m[i].visible = false;
    }
    const int32_t card_no = st.atk_slot >= 1 && st.atk_slot <= 6 ? st.units[st.atk_slot].card_no : -1;
    const button_offer offer = buttons_of_card(card_no);
    if (offer.random) {
        // Drawn anew every time; two equal draws give one button.
        for (int draw = 0; draw < 2; ++draw) {
            screen.m[random.below(technique_count) + 1].visible = true;
        }
    } else {
        for (int b : offer.fixed) {
            screen.m[b].visible = true;
        }
    }
    screen.waza_box.visible = true;
    screen.waza_box2.visible = true;
}

void Tform2::mClick(int button) {
    if (button < 1 || button > technique_count || busy > 0 || st.duel_phase != phase_own_action) {
        return;
    }
    // Only a button that the SELECT box shows can be chosen, and only once.
    if (!screen.waza_box.visible || !screen.waza_box2.visible || !screen.m[button].visible) {
        return;
    }
    platform.play_sound(0, "2.wav");
    st.waza_no = technique_buttons[button].waza_no;
    st.waza_sub = technique_buttons[button].waza_sub;
    show_battle_number();
}

void Tform2::pass_bClick() {
    if (!own_turn(st.duel_phase) || busy > 0 || !screen.pass_b.visible) {
        return;
    }
    platform.play_sound(0, "2.wav");
    st.waza_no = number_of(pass_code) / 10;  // technique_code(waza_no, waza_sub) == pass_code
    st.waza_sub = number_of(pass_code) % 10;
    // The slots only let the pass's BATTLE NUMBER through the other side's checks. A side without a
    // living fighter never reaches a turn start, so the draws end.
    do {
        st.atk_slot = random.below(3) + 1;
    } while (!st.units[st.atk_slot].alive());
    do {
        st.tgt_slot = random.below(3) + 4;
    } while (!st.units[st.tgt_slot].alive());
    st.duel_phase = phase_own_action;
    screen.battle_num_l.visible = false;
    screen.battle_num_l2.visible = false;
    screen.battle_num_l.text.clear();
    screen.bn_copy_b.visible = false;
    screen.bn_paste_b.visible = false;
    screen.waza_box.visible = true;
    screen.waza_box2.visible = true;
    show_battle_number();
}

void Tform2::show_battle_number() {
    screen.pass_b.visible = false;
    screen.pass_l.visible = false;
    screen.battle_num_l.visible = true;
    screen.battle_num_l2.visible = true;
    screen.waza_box2.visible = false;
    st.bn_rand = random.below(10);
    write_battle_number(screen.battle_num_l.text, st.turn_no, st.atk_slot, st.tgt_slot, st.waza_no,
                        st.bn_rand, st.waza_sub);
    // Written over the last one's storage, as the number itself is.
    write_coded_battle_number(sent_line, field_code, screen.battle_num_l.text);
    note_text(true, sent_line);
    sent_number_open = true;
    screen.battle_num_l.read_only = true;
    screen.bn_copy_b.visible = true;
    screen.bn_paste_b.visible = false;
    screen.bn_l.visible = true;
    screen.bn_l2.visible = true;
    screen.bn_l3.visible = false;
    screen.bn_l4.visible = false;
    type_msg("BATTLENUMBERを相手に教えてあげてください");
    type_line("\r※BATTLENUMBERの欄に表示されている数字をチャット文字入力部にコピー＆ペーストして下さい");
    wait_click();
    type_line("\r※相手に、BATTLENUMBERを教えたら、BATTLE PHASEボタンを押して進めてください");
    screen.ba_b.visible = true;
    ready_to_send(sent_line, screen.bn_copied_l);
}

}  // namespace lumare
