// Card abilities, by the fighter's card: a fighter gains or loses them with its card (a zombie, a
// vampire, its own card again after a revival) and has none while dead or fused. Which card has which
// ability the card table's names say (data/tables.cpp); the name a fighter shows decides nothing.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "rules/battle.h"
#include "battle/message.h"
#include "duel/tform2.h"

namespace lumare {
namespace {

template <typename List>
bool digit_in(int32_t bn_rand, const List& digits) {
    return std::find(std::begin(digits), std::end(digits), bn_rand) != std::end(digits);
}
bool digit_in(int32_t bn_rand, std::initializer_list<int32_t> digits) {
    return digit_in<std::initializer_list<int32_t>>(bn_rand, digits);
}

// A set of chance digits, one bit per digit, so that a row's test is one look.
constexpr uint16_t digit_set(std::initializer_list<int32_t> digits) {
    uint16_t set = 0;
    for (const int32_t d : digits) {
        set = static_cast<uint16_t>(set | (1u << d));
    }
    return set;
}
bool digit_in_set(int32_t bn_rand, uint16_t set) {
    return bn_rand >= 0 && bn_rand <= 9 && (set >> bn_rand & 1u) != 0;
}

struct flick_row {
    ability needs;
    uint16_t digits;
    replacing kind;
    sjis_text message;
    int32_t bonus;
};

// "でこぴん" tests its abilities in this order; the first that applies wins.
const std::vector<flick_row> flick_rows = {
    {ability::poison_blade, digit_set({3}), replacing::poison_blade, {}, 0},
    {ability::awakening, digit_set({6, 7}), replacing::awakening, {}, 0},
    {ability::malfunction, digit_set({1, 5}), replacing::malfunction, {}, 0},
    {ability::nunchaku, digit_set({4, 3, 1}), replacing::ability_strike, "＞ヌンチャク!!", 10},
    {ability::helmet_boomerang, digit_set({9, 8}), replacing::ability_strike, "＞ヘルメットブーメラン", 2},
    {ability::kurukku, digit_set({9, 8}), replacing::ability_strike, "＞くるっく～", 3},
    {ability::chewing_gum, digit_set({9, 8}), replacing::ability_strike, "＞チューインガム", 3},
    {ability::death_flick, digit_set({6, 8}), replacing::ability_strike, "＞死のでこぴん", 2},
    {ability::necromancy, digit_set({2, 1, 3, 4}), replacing::necromancy, {}, 0},
};

void poison_blade(Tform2& f) {
    say(f, "＞毒刃");
    for_each_living(f.st, defender_first(f.st), [&](int s, tchar& e) {
        f.flash_unit(s, flash_colour::green);
        e.bad_st = ailment_poison;
        f.platform.play_sound(3, "do.wav");
        say_line(f, {e.name, "を毒化させた!!"});
    });
}

void awakening(Tform2& f) {
    say(f, "＞覚醒");
    tchar& a = f.st.units[f.st.atk_slot];
    a.hp = 11;
    f.flash_unit(f.st.atk_slot, flash_colour::white);
    say_line(f, {a.name, "はHPが11になった....!!"});
}

void malfunction(Tform2& f) {
    say(f, "＞バグ");
    f.flash_unit(f.st.atk_slot, flash_colour::white);
    say_line(f, {f.st.units[f.st.atk_slot].name, "は動作しなかった...."});
}

// No critical, no miss and no damage immunity: the strike always lands as modified.
void ability_strike(Tform2& f, sjis_text message, int32_t bonus) {
    say(f, message);
    auto [a, t, A, T] = attack_of(f.st);
    f.flash_unit(t, flash_colour::red);
    const int32_t c = T.hp;
    int32_t d = plus(A.hp, bonus);
    f.platform.play_sound(3, "punch.wav");
    d = floored(physical_modifiers(A, T, d));
    strike(f, t, d, c);
}

void necromancy(Tform2& f) {
    say(f, "＞ネクロマンス");
    const int t = f.st.tgt_slot;
    tchar& T = f.st.units[t];
    f.flash_unit(t, flash_colour::black);
    f.platform.play_sound(3, "blood.wav");
    const std::string old_name = T.name;
    turn_into(T, zombie_card, "ゾンビ");
    T.hp = 1;
    T.mp = 1;
    say_line(f, {"なんと、", old_name, "をゾンビにしてしまった!!"});
}

void vampire_blood(Tform2& f) {
    say(f, "＞ヴァンパイアブロッド");
    const int t = f.st.tgt_slot;
    tchar& T = f.st.units[t];
    f.flash_unit(t, flash_colour::magenta);
    f.platform.play_sound(3, "blood.wav");
    const std::string old_name = T.name;
    turn_into(T, vampire_card, "ｳﾞｧﾝﾊﾟｲｱ");
    say_line(f, {"なんと、", old_name, "をｳﾞｧﾝﾊﾟｲｱにしてしまった!!"});
    f.type_line("1ダメージ与えた!!");
    T.hp = minus(T.hp, 1);  // the bite is not floored
    f.wait_click();
}

void bewitching_wind(Tform2& f) {
    say(f, "＞妖艶な風");
    const int a = f.st.atk_slot;
    tchar& A = f.st.units[a];
    for_each_living(f.st, defender_first(f.st), [&](int s, tchar& e) {
        f.flash_unit(s, flash_colour::magenta);
        const int32_t c = half(e.hp);
        const int32_t d = half(A.mp);
        f.platform.play_sound(3, "blood.wav");
        e.hp = minus(e.hp, d);
        A.hp = plus(A.hp, d);
        e.hp = floored(e.hp);
        say_line(f, {"HPを", number_text(d), "吸い取った！"});
        f.flash_unit(a, flash_colour::red);
        A.hp = lowered(A.hp, c);
        f.platform.play_sound(3, "punch.wav");
        say_line(f, {"反撃＞ ", number_text(c), "ダメージ食らった！"});
    });
}

void full_swap(Tform2& f) {
    say(f, "＞いたずらﾁｬﾝ");
    if (defender_icons(f, icon_prank_guard) > 0) {
        say_line(f, "無効化した....");
        prank(f);
        return;
    }
    auto [a, t, A, T] = attack_of(f.st);
    f.flash_unit(a, flash_colour::yellow);
    f.flash_unit(t, flash_colour::yellow);
    f.platform.play_sound(3, "talk.wav");
    std::swap(A.hp, T.hp);
    std::swap(A.mp, T.mp);
    // The same words on both programs, whichever side acts.
    say(f, {"相手の", T.name, "と、あなたの", A.name, "のHPとMPを入れ替えちゃった！！"});
}

void halving(Tform2& f) {
    say(f, "＞マクベス");
    for_each_living(f.st, defender_first(f.st), [&](int s, tchar& e) {
        f.flash_unit(s, flash_colour::magenta);
        f.platform.play_sound(3, "m.wav");
        e.hp = half(e.hp);
        e.mp = half(e.mp);
        say(f, "敵のHPとMPを半減させた！");
    });
}

void holy_prayer(Tform2& f) {
    say(f, "＞聖なる祈り");
    heal_attackers(f, 2, "全員のHPとMPを 2ずつ回復した！");
}

void all_or_nothing(Tform2& f) {
    say(f, "＞ALLorNothing!!");
    const int a = f.st.atk_slot;
    const int t = f.st.tgt_slot;
    f.flash_unit(a, flash_colour::white);
    f.platform.play_sound(3, "baku.wav");
    if (f.st.bn_rand >= 0 && f.st.bn_rand <= 4) {
        say_line(f, "億万長者！");
        f.flash_unit(t, flash_colour::red);
        f.platform.play_sound(2, "punch.wav");
        tchar& T = f.st.units[t];
        const int32_t d = T.hp;
        T.hp = 0;
        say_line(f, {number_text(d), "ダメージ与えた！"});
    } else {
        f.platform.play_sound(2, "no.wav");
        f.st.units[a].hp = 0;
        say_line(f, "無一文！");
    }
}

void chain_of_stone(Tform2& f) {
    say(f, "＞ガニュメートの鎖");
    const int t = f.st.tgt_slot;
    f.flash_unit(t, flash_colour::black);
    f.st.units[t].bad_st = ailment_stone;
    f.platform.play_sound(3, "sleep.wav");
    say_line(f, "石化させた！");
}

}  // namespace

replacing_action find_replacing(ability_set attacker, technique code, int32_t bn_rand) {
    switch (code) {
        case technique::flick:
            for (const flick_row& row : flick_rows) {
                if (digit_in_set(bn_rand, row.digits) && attacker.has(row.needs)) {
                    return {row.kind, row.message, row.bonus};
                }
            }
            break;
        case technique::drain:
            if (attacker.has(ability::vampire_blood) && digit_in(bn_rand, {2, 1, 3, 5})) {
                return {replacing::vampire_blood, {}, 0};
            }
            break;
        case technique::red_wind:
            if (attacker.has(ability::bewitching_wind) && digit_in(bn_rand, {5, 8, 6})) {
                return {replacing::bewitching_wind, {}, 0};
            }
            break;
        case technique::prank:
            if (attacker.has(ability::full_swap)) {
                return {replacing::full_swap, {}, 0};
            }
            break;
        case technique::m_method:
            if (attacker.has(ability::halving) && digit_in(bn_rand, {3, 7, 5})) {
                return {replacing::halving, {}, 0};
            }
            break;
        case technique::rosary:
            if (attacker.has(ability::holy_prayer) && digit_in(bn_rand, {3, 7, 8})) {
                return {replacing::holy_prayer, {}, 0};
            }
            break;
        case technique::self_destruct:
            if (attacker.has(ability::all_or_nothing)) {
                return {replacing::all_or_nothing, {}, 0};
            }
            break;
        case technique::mermaid_song:
            if (attacker.has(ability::chain_of_stone)) {
                return {replacing::chain_of_stone, {}, 0};
            }
            break;
        default:
            break;
    }
    return {};
}

bool has_ability(const Tform2& f, const tchar& u, ability a) {
    return abilities_of(u, *f.data.defs).has(a);
}

bool replacing_ability(Tform2& f, technique code) {
    const replacing_action r =
        find_replacing(abilities_of(f.st.units[f.st.atk_slot], *f.data.defs), code, f.st.bn_rand);
    switch (r.kind) {
        case replacing::none:
            return false;
        case replacing::poison_blade:
            poison_blade(f);
            break;
        case replacing::awakening:
            awakening(f);
            break;
        case replacing::malfunction:
            malfunction(f);
            break;
        case replacing::ability_strike:
            ability_strike(f, r.message, r.bonus);
            break;
        case replacing::necromancy:
            necromancy(f);
            break;
        case replacing::vampire_blood:
            vampire_blood(f);
            break;
        case replacing::bewitching_wind:
            bewitching_wind(f);
            break;
        case replacing::full_swap:
            full_swap(f);
            break;
        case replacing::halving:
            halving(f);
            break;
        case replacing::holy_prayer:
            holy_prayer(f);
            break;
        case replacing::all_or_nothing:
            all_or_nothing(f);
            break;
        case replacing::chain_of_stone:
            chain_of_stone(f);
            break;
    }
    return true;
}

void archer_bonus(Tform2& f, int32_t& d) {
    if (f.st.bn_rand == 6 && has_ability(f, f.st.units[f.st.atk_slot], ability::magic_arrow)) {
        d = plus(d, 2);
        say_line(f, "魔気が弓矢に宿った!!");
    }
}

}  // namespace lumare
