// The technique table, which buttons each card offers and which fighter may act: what the own
// choices draw from and what the other program checks a BATTLE NUMBER against.
#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "rules/battle.h"
#include "rules/choices.h"

namespace lumare {

const std::array<technique_button, technique_count + 1> technique_buttons = {{
    {0, 0, ""},  // what "＞" and the empty caption make
    {1, 0, "でこぴん"},
    {2, 0, "占星術"},
    {3, 0, "シルヴィア剣"},
    {4, 0, "吸血"},
    {5, 0, "赤い風"},
    {6, 0, "いたずら"},
    {7, 0, "Ｍ法"},
    {8, 0, "数珠"},
    {9, 0, "タマネギ斬り"},
    {1, 1, "弓矢狼"},
    {2, 1, "ドッペルゲンガー"},
    {3, 1, "自爆"},
    {4, 1, "ﾎﾟｲｽﾞﾝ･ﾊﾞﾀﾌﾗｲ"},
    {5, 1, "ユージュアル"},
    {6, 1, "人魚の歌"},
    {7, 1, "八ノ地経文"},
    {8, 1, "癒しの風"},
    {9, 1, "獣神イリューガー"},
    {1, 2, "妖精王ミディール"},
    {2, 2, "エリス"},
    {3, 2, "パルテナ鏡"},
    {4, 2, "オールト雲"},
    {5, 2, "龍言語魔法"},
    {6, 2, "約束"},
    {8, 2, "ビンタ"},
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

}  // namespace lumare
