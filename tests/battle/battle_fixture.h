#pragma once
// One duel screen on a headless host with a field of six fighters written one line each. Waits are
// answered without the click handler (whose sound channel is a random draw), so any draw from the
// random generator during a battle shows. Every wait records what the message area showed.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "data/game_data.h"
#include "rules/battle.h"
#include "sim/lone_duel.h"

namespace lumare::test {

// A code in a table of fighters: by its name, or by the number the duel gives it.
template <typename Code>
struct code_of {
    Code value;
    constexpr code_of(Code c) : value(c) {}  // NOLINT: converts as the tables are written
    constexpr code_of(int32_t n) : value(static_cast<Code>(n)) {}  // NOLINT
};

// One fighter line: name, hp, mp, element, bad_st, good_st, card_no.
inline tchar F(std::string name, int32_t hp, int32_t mp, code_of<element_code> element,
               code_of<ailment_code> bad_st = ailment_none, code_of<blessing_code> good_st = blessing_none,
               int32_t card_no = 0) {
    return tchar{std::move(name), bad_st.value, good_st.value, element.value, card_no, hp, mp};
}
// A fallen fighter of card card_no, as the deaths leave it.
inline tchar dead(int32_t card_no = 0, code_of<ailment_code> bad_st = ailment_none,
                  code_of<blessing_code> good_st = blessing_none) {
    tchar u = F("", 0, 0, element_of_card(card_no), bad_st, good_st, card_no);
    mark_fallen(u);
    return u;
}
// The same fighter under another shown name, as a translation would show it.
inline tchar shown_as(tchar u, std::string name) {
    u.name = std::move(name);
    return u;
}

using field = std::array<tchar, 7>;  // slots 1..6

// The message area without the blank that typing adds to a line of odd byte length.
inline std::string plain(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool pad = text[i] == ' ' && (i + 1 == text.size() || text[i + 1] == '\r');
        if (!pad) {
            out += text[i];
        }
    }
    return out;
}

// The four icons of a duel: the own two, then the opponent's two.
struct icon_set {
    int32_t own1 = -1, own2 = -1, enemy1 = -1, enemy2 = -1;
};

// The base field: own 甲 乙 丙 (光, 火, 無), opponent 丁 戊 己 (闇, 水, 無).
inline field base_field() {
    field f{};
    f[1] = F("甲", 6, 4, 1, 0, 0, 1);
    f[2] = F("乙", 5, 3, 3, 0, 0, 3);
    f[3] = F("丙", 4, 2, 0, 0, 0, 0);
    f[4] = F("丁", 9, 5, 2, 0, 0, 2);
    f[5] = F("戊", 8, 2, 4, 0, 0, 4);
    f[6] = F("己", 7, 6, 0, 0, 0, 5);
    return f;
}

// The same field seen from the other program: own and opponent exchanged.
inline field mirrored(const field& f) {
    field m{};
    for (int s = 1; s <= 6; ++s) {
        m[mirror_slot(s)] = f[s];
    }
    return m;
}
inline icon_set mirrored(const icon_set& i) {
    return icon_set{i.enemy1, i.enemy2, i.own1, i.own2};
}

struct battle_fixture : lone_duel {
    std::vector<std::string> shown;     // the message area at every wait
    std::function<void()> during_wait;  // what else the player does while a wait is pending

    battle_fixture() : lone_duel(11, "/lumare_test") {
        tables& rows = data.defs.own();
        write_builtin_rows(rows.card_table);
        const char* names[] = {"丙", "甲", "丁", "乙", "戊", "己"};
        const int32_t hps[] = {4, 8, 9, 5, 8, 7};
        for (int n = 0; n < 6; ++n) {
            rows.card_table[n] = tcard{names[n], "", hps[n], 2, 0};
        }
        // The cards of card.dat whose abilities the tests ask for, by their shipped numbers but
        // ガムっ子's, which is 3 there (乙 here).
        rows.card_table[6] = tcard{"毒使い", "", 3, 3, 3};
        rows.card_table[8] = tcard{"ガムっ子", "", 2, 2, 1};
        rows.card_table[28] = tcard{"ロボット", "", 7, 0, 3};
        rows.card_table[47] = tcard{"悪魔", "", 5, 6, 7};
        rows.card_table[53] = tcard{"Ｍ法継承者", "", 3, 6, 8};
        rows.card_table[56] = tcard{"ゴート兵", "", 5, 0, 2};
        rows.card_table[57] = tcard{"ｶｶｯﾃｺﾝｶｲ", "", 4, 0, 5};
        work_out_facts(rows);
        host.on_wait = [this] {
            shown.push_back(plain(form.screen.moji_l.text));
            if (during_wait) {
                during_wait();
            }
            form.st.click_state = click_code::none;
        };
        form.FormCreate();
    }

    void set(const field& f, const icon_set& icons) {
        for (int s = 1; s <= 6; ++s) {
            form.st.units[s] = f[s];
        }
        data.save_data.equipped_icon = {icons.own1, icons.own2};
        form.st.enemy_icon1 = icon_of(icons.enemy1);
        form.st.enemy_icon2 = icon_of(icons.enemy2);
    }

    field get() const {
        field f{};
        for (int s = 1; s <= 6; ++s) {
            f[s] = form.st.units[s];
        }
        return f;
    }

    // The base field with the fighter of `dead_slot` dead (0: none), waiting for the opponent's
    // BATTLE NUMBER; returns the field.
    field await_battle_number(int dead_slot = 0) {
        field f = base_field();
        if (dead_slot != 0) {
            f[dead_slot] = dead(dead_slot);
        }
        set(f, {});
        form.st.duel_phase = phase_enemy_action;
        return f;
    }

    // The base field with card `card_no` on own slot 2, the fighter that acts.
    void attack_with_card(int32_t card_no) {
        field f = base_field();
        f[2].card_no = card_no;
        set(f, {});
        form.st.atk_slot = 2;
    }

    // Runs one technique as the battle phase does after its announcement.
    void act(phase_code phase, int atk, int tgt, int32_t code, int32_t digit) {
        form.st.duel_phase = phase;
        form.st.atk_slot = atk;
        form.st.tgt_slot = tgt;
        form.st.waza_no = code / 10;
        form.st.waza_sub = code % 10;
        form.st.bn_rand = digit;
        run_technique(form.rules, static_cast<technique>(code));
    }

    // How many waits showed a message area ending in `text`.
    int waits_ending_in(std::string_view text) const {
        int n = 0;
        for (const std::string& s : shown) {
            std::string_view v = s;
            if (v.size() >= text.size() && v.substr(v.size() - text.size()) == text) {
                ++n;
            }
        }
        return n;
    }
};

// What the rules hold of a fighter, its shown name aside.
inline std::string describe_rules(const tchar& u) {
    return "hp" + std::to_string(u.hp) + " mp" + std::to_string(u.mp) + " el" +
           std::to_string(number_of(u.element)) + " bad" + std::to_string(number_of(u.bad_st)) + " good" +
           std::to_string(number_of(u.good_st)) + " card" + std::to_string(u.card_no) +
           (u.dead ? " dead" : "") + (u.fused ? " fused" : "");
}
inline std::string describe(const tchar& u) {
    return u.name + " " + describe_rules(u);
}

}  // namespace lumare::test
