// The twenty-five techniques, each a fixed script run after the announcement of the attack. The
// order of the steps is part of the rules: a counter-attack uses the target's values from before the
// strike, a side-wide technique uses the attacker's values as the previous target left them, and
// the floors sit exactly where each script puts them ("でこぴん" floors before its critical,
// "弓矢狼" after it).
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "rules/battle.h"
#include "battle/message.h"
#include "duel/tform2.h"

namespace lumare {
namespace {

int slot_at(int first, int position) {
    return first + position - 1;
}

void announce(Tform2& f, technique code) {
    say(f, technique_buttons[button_of_code(code)].announcement);
}

// One blow of a sword over the defender's side: the fighter (slot e) loses d hp, the sound comes
// with the text, which starts the message afresh, and the fighter strikes back with c.
void sword_blow(Tform2& f, int e, int32_t d, int32_t c) {
    tchar& E = f.st.units[e];
    E.hp = lowered(E.hp, d);
    f.platform.play_sound(3, "ken.wav");
    say(f, {number_text(d), "ダメージ与えた！"});
    physical_counter(f, f.st.atk_slot, e, c);
}

// A spell of p on the target (slot t) before its modifiers: nothing on a target immune to magic,
// never less than 0. It takes p of the target's MP, what the target cannot pay from its HP, and the
// target drains c of the attacker's MP back (magic_counter, its text beginning `counter_text`).
void spell(Tform2& f, int t, int32_t p, int32_t c, std::string_view counter_text) {
    const tchar& A = f.st.units[f.st.atk_slot];
    tchar& T = f.st.units[t];
    p = has_ability(f, T, ability::magic_immune) ? 0 : floored(magic_modifiers(A, T, p));
    const int32_t o = mp_overflow(T, p);
    f.platform.play_sound(3, "magic.wav");
    say(f, {"MPを", number_text(p), "削った！"});
    T.hp = lowered(T.hp, o);
    say_line(f, {number_text(o), "ダメージ与えた！"});
    magic_counter(f, f.st.atk_slot, t, c, counter_text);
}

// "でこぴん"
void flick(Tform2& f) {
    auto [a, t, A, T] = attack_of(f.st);
    announce(f, technique::flick);
    f.flash_unit(t, flash_colour::red);
    const int32_t c = T.hp;
    int32_t d = A.hp;
    f.platform.play_sound(3, "punch.wav");
    d = floored(physical_modifiers(A, T, d));
    critical_on(f, 3, 2, d);
    miss_on(f, 4, d);
    if (has_ability(f, T, ability::damage_immune)) {
        d = 0;  // no floor here: it sat before the critical
    }
    hit(f, t, d);
    if (attacker_icons(f, icon_flick_heal) > 0) {
        A.hp = plus(A.hp, 1);
        say_line(f, "HPが 1回復した！");
    }
    physical_counter(f, a, t, c, true);
}

// "占星術"
void astrology(Tform2& f) {
    auto [a, t, A, T] = attack_of(f.st);
    announce(f, technique::astrology);
    f.flash_unit(t, flash_colour::yellow);
    const int32_t c = T.mp;
    spell(f, t, A.mp, c, "反撃＞MPを");
}

// "シルヴィア剣"
void sylvia_sword(Tform2& f) {
    const tchar& A = f.st.units[f.st.atk_slot];
    announce(f, technique::sylvia_sword);
    for_each_living(f.st, defender_first(f.st), [&](int e, tchar& E) {
        f.flash_unit(e, flash_colour::red);
        const int32_t c = half(E.hp);
        int32_t d = landed(f, E, physical_modifiers(A, E, half(A.hp)));
        miss_on(f, 5, d);
        sword_blow(f, e, d, c);
    });
}

// "吸血"
void drain(Tform2& f) {
    if (replacing_ability(f, technique::drain)) {
        return;
    }
    auto [a, t, A, T] = attack_of(f.st);
    announce(f, technique::drain);
    if (defender_icons(f, icon_drain_guard) > 0) {
        say_line(f, "無効化した....");
        return;
    }
    f.flash_unit(t, flash_colour::red);
    f.platform.play_sound(3, "blood.wav");
    const int32_t c = A.mp;
    int32_t d = A.mp;
    A.mp = 0;
    const int32_t h = T.hp;
    if (has_advantage(A.element, T.element)) {
        d = plus(d, 1);
    }
    if (same_element(A.element, T.element)) {
        d = minus(d, 1);
    }
    d = floored(d);
    if (has_ability(f, T, ability::drain_immune)) {
        say_line(f, "無効化した....");
        d = 0;
    }
    T.hp = lowered(T.hp, d);
    A.hp = plus(A.hp, d);  // the whole amount, even when T had less
    say_line(f, {"MPを", number_text(c), "使って、HPを", number_text(d), "吸い取った！"});
    physical_counter(f, a, t, h);
}

// "赤い風"
void red_wind(Tform2& f) {
    if (replacing_ability(f, technique::red_wind)) {
        return;
    }
    const tchar& A = f.st.units[f.st.atk_slot];
    announce(f, technique::red_wind);
    for_each_living(f.st, defender_first(f.st), [&](int e, tchar& E) {
        f.flash_unit(e, flash_colour::yellow);
        const int32_t c = E.mp;
        // A's MP as the previous counter-attack left it
        spell(f, e, plus(half(A.mp), 1), c, "反撃＞ MPを");
    });
}

// "Ｍ法"
void m_method(Tform2& f) {
    if (replacing_ability(f, technique::m_method)) {
        return;
    }
    const int t = f.st.tgt_slot;
    tchar& T = f.st.units[t];
    announce(f, technique::m_method);
    f.flash_unit(t, flash_colour::magenta);
    f.platform.play_sound(3, "m.wav");
    const int32_t n = 2 + attacker_icons(f, icon_m_divisor);
    T.hp = T.hp / n;
    T.mp = T.mp / n;
    say(f, {"敵のHPとMPを 1/", number_text(n), " にさせた！"});
}

// "数珠"
void rosary(Tform2& f) {
    if (replacing_ability(f, technique::rosary)) {
        return;
    }
    announce(f, technique::rosary);
    heal_attackers(f, 1, "全員のHPとMPを 1ずつ回復した！");
}

// "タマネギ斬り"
void onion_cut(Tform2& f) {
    auto [a, t, A, T] = attack_of(f.st);
    announce(f, technique::onion_cut);
    f.flash_unit(t, flash_colour::red);
    const int32_t c = T.hp;
    int32_t d = f.st.bn_rand + 1;
    f.platform.play_sound(3, "ken.wav");
    d = physical_modifiers(A, T, d);
    critical_on(f, 5, 2, d);
    miss_on(f, 6, d);
    strike(f, t, landed(f, T, d), c);
}

// One shot of "弓矢狼" at slot t; the first shot may carry the archer bonus.
void wolf_shot(Tform2& f, int t, bool first_shot, int32_t critical_digit, int32_t miss_digit) {
    const int a = f.st.atk_slot;
    tchar& A = f.st.units[a];
    tchar& T = f.st.units[t];
    f.flash_unit(t, flash_colour::red);
    const int32_t c = plus(half(T.hp), 1);
    int32_t d = plus(half(A.hp), 1);
    f.platform.play_sound(3, "lazer.wav");
    d = plus(d, attacker_icons(f, icon_arrow_plus));
    if (first_shot) {
        archer_bonus(f, d);
    }
    d = physical_modifiers(A, T, d);
    critical_on(f, critical_digit, 2, d);
    miss_on(f, miss_digit, d);
    strike(f, t, landed(f, T, d), c);
}

// "弓矢狼"
void wolf_arrows(Tform2& f) {
    const int t = f.st.tgt_slot;
    announce(f, technique::wolf_arrows);
    wolf_shot(f, t, true, 7, 8);
    // The second arrow flies to the next slot of the target's side, round the ring.
    const int side_first = t <= 3 ? 1 : 4;
    const int j = side_first + (t - side_first + 1) % 3;
    if (!f.st.units[j].alive()) {
        say_line(f, "２発目は外れた....");
        return;
    }
    wolf_shot(f, j, false, 9, 2);
}

// "ドッペルゲンガー"
void doppelganger(Tform2& f) {
    auto [a, t, A, T] = attack_of(f.st);
    announce(f, technique::doppelganger);
    f.flash_unit(a, flash_colour::white);
    f.flash_unit(t, flash_colour::white);
    f.platform.play_sound(3, "do.wav");
    T.hp = A.hp;
    say_line(f, "HPをわが身と同じ値に変化させた!!");
    if (A.bad_st != ailment_none) {
        T.bad_st = A.bad_st;
        A.bad_st = ailment_none;
        say_line(f, "ステータス異状を相手に転換させた!!");
    }
}

// "自爆"
void self_destruct(Tform2& f) {
    if (replacing_ability(f, technique::self_destruct)) {
        return;
    }
    auto [a, t, A, T] = attack_of(f.st);
    announce(f, technique::self_destruct);
    f.flash_unit(a, flash_colour::white);
    f.platform.play_sound(3, "baku.wav");
    A.hp = 0;
    say(f, "吹き飛んだ！");
    int32_t d = T.hp;
    if (T.element == element_light) {
        d = minus(d, 1);
    }
    if (T.good_st == blessing_shield) {
        d = minus(d, 2);
    }
    d = floored(d);
    miss_on(f, 4, d);
    f.flash_unit(t, flash_colour::red);
    f.platform.play_sound(2, "punch.wav");
    T.hp = lowered(T.hp, d);
    say(f, {number_text(d), "ダメージ与えた！"});
}

// Whether the chance digit is one of `digits`, written out as characters ("564").
bool digit_among(int32_t bn_rand, std::string_view digits) {
    return bn_rand >= 0 && bn_rand <= 9 &&
           digits.find(static_cast<char>('0' + bn_rand)) != std::string_view::npos;
}

// A side-wide change of ailment or blessing: position k misses when the chance digit is one of
// its digits (or when `all_miss`), else the fighter gets the code.
struct side_status {
    bool defenders;                               // the defender's side, else the attacker's
    std::array<std::string_view, 4> miss_digits;  // by position 1..3, as digit_among reads them
    bool all_miss;
    flash_colour colour;
    std::variant<ailment_code, blessing_code> status;  // into bad_st or good_st
    const char* sound;
    sjis_text message;
};

void apply_side_status(Tform2& f, const side_status& s) {
    const int first = s.defenders ? defender_first(f.st) : attacker_first(f.st);
    for_each_living(f.st, first, [&](int e, tchar& E) {
        const int k = e - first + 1;  // the position
        if (s.all_miss || digit_among(f.st.bn_rand, s.miss_digits[static_cast<size_t>(k)])) {
            say_line(f, "Miss....");
            return;
        }
        f.flash_unit(e, s.colour);
        if (const blessing_code* b = std::get_if<blessing_code>(&s.status)) {
            E.good_st = *b;
        } else {
            E.bad_st = std::get<ailment_code>(s.status);
        }
        f.platform.play_sound(3, s.sound);
        say_line(f, s.message);
    });
}

// "ユージュアル"
void usual(Tform2& f) {
    announce(f, technique::usual);
    for_each_living(f.st, attacker_first(f.st), [&](int s, tchar& e) {
        f.flash_unit(s, flash_colour::blue);
        e.bad_st = ailment_none;
    });
    f.platform.play_sound(3, "kaifuku.wav");
    say(f, "全員のステータス異状を解除した！");
}

// An ailment on the target that misses on two chance digits or when a defender's icon guards.
struct target_ailment {
    technique code;
    std::array<int32_t, 2> miss_digits;
    int32_t guard_icon;
    flash_colour colour;
    ailment_code ailment;
    const char* sound;
    sjis_text message;
};

// "人魚の歌" and "八ノ地経文"
constexpr target_ailment mermaid_song{
    technique::mermaid_song, {9, 7},      icon_song_guard, flash_colour::white,
    ailment_sleep,           "sleep.wav", "眠らせた！"};
constexpr target_ailment curse_sutra{
    technique::curse_sutra, {8, 6},      icon_sutra_guard, flash_colour::black,
    ailment_curse,          "noroi.wav", "呪われた！"};

void apply_target_ailment(Tform2& f, const target_ailment& s) {
    const int t = f.st.tgt_slot;
    announce(f, s.code);
    if (f.st.bn_rand == s.miss_digits[0] || f.st.bn_rand == s.miss_digits[1] ||
        defender_icons(f, s.guard_icon) > 0) {
        say_line(f, "Miss....");
        return;
    }
    f.flash_unit(t, s.colour);
    f.st.units[t].bad_st = s.ailment;
    f.platform.play_sound(3, s.sound);
    say_line(f, s.message);
}

// "エリス": the dead of the attacker's side rise, as themselves with icon 42, else as zombies.
void eris(Tform2& f) {
    announce(f, technique::eris);
    const int first = attacker_first(f.st);
    constexpr std::array<std::string_view, 4> miss_digits = {"", "65", "74", "38"};
    bool any_dead = false;
    for (int k = 1; k <= 3; ++k) {
        const int e = slot_at(first, k);
        tchar& E = f.st.units[e];
        if (E.alive()) {
            continue;
        }
        any_dead = true;
        if (digit_among(f.st.bn_rand, miss_digits[static_cast<size_t>(k)])) {
            say_line(f, "Miss....");
            continue;
        }
        f.flash_unit(e, flash_colour::white);
        E.good_st = blessing_none;
        E.bad_st = ailment_none;
        f.platform.play_sound(3, "live.wav");
        show_card_name(E, card_at(f.data.defs->card_table, E.card_no));
        if (attacker_icons(f, icon_eris_revive) > 0) {
            E.hp = 1;
            E.mp = 1;
            reload_picture(f, e);
            say_line(f, {E.name, "は無事、蘇った!!"});
        } else {
            E.hp = 1;
            E.mp = 1;
            E.card_no = zombie_card;
            E.element = element_of_card(zombie_card);
            reload_picture(f, e);
            say_line(f, {E.name, "はゾンビとなって蘇った!!"});
            turn_into(E, zombie_card, "ゾンビ");
        }
    }
    if (!any_dead) {
        say_line(f, "効果が無かった....");
    }
}

// "パルテナ鏡" and "オールト雲": a blessing on the attacker itself.
void own_blessing(Tform2& f, technique code, blessing_code blessing, sjis_text message) {
    const int a = f.st.atk_slot;
    announce(f, code);
    f.flash_unit(a, flash_colour::white);
    f.platform.play_sound(3, "baria.wav");
    f.st.units[a].good_st = blessing;
    say_line(f, message);
}

// "龍言語魔法": the HP the attacker has lost, with no modifier, immunity or counter-attack.
void dragon_words(Tform2& f) {
    auto [a, t, A, T] = attack_of(f.st);
    announce(f, technique::dragon_words);
    f.flash_unit(a, flash_colour::white);
    f.flash_unit(t, flash_colour::white);
    f.platform.play_sound(3, "ryu.wav");
    const int32_t d = floored(minus(card_hp(f, A.card_no), A.hp));
    T.hp = lowered(T.hp, d);
    say_line(f, {A.name, "のダメージ分", number_text(d), "を与えた！"});
    if (attacker_icons(f, icon_dragon_double) > 0) {
        f.flash_unit(a, flash_colour::white);
        T.hp = lowered(T.hp, d);
        say_line(f, {"追加ダメージ ", number_text(d), "を与えた！"});
    }
}

// "ビンタ": four slaps over the defender's positions in an order fixed by the chance digit.
void slaps(Tform2& f) {
    const int a = f.st.atk_slot;
    tchar& A = f.st.units[a];
    announce(f, technique::slaps);
    static constexpr int orders[3][4] = {{1, 2, 3, 1}, {2, 2, 1, 3}, {3, 2, 1, 3}};
    const int first = defender_first(f.st);
    const int row = ((f.st.bn_rand % 3) + 3) % 3;
    for (int r = 0; r < 4; ++r) {
        const int e = slot_at(first, orders[row][r]);
        tchar& E = f.st.units[e];
        if (!E.alive()) {
            say_line(f, "Miss....");
            continue;
        }
        f.flash_unit(e, flash_colour::red);
        const int32_t c = plus(half(E.hp), 1);
        int32_t d = physical_modifiers(A, E, half(A.hp));
        critical_on(f, 4, 1, d);
        miss_on(f, 3, d);
        d = landed(f, E, d);
        miss_on(f, 5, d);
        sword_blow(f, e, d, c);
    }
}

}  // namespace

void heal_attackers(Tform2& f, int32_t amount, sjis_text closing) {
    const int first = attacker_first(f.st);
    for (int s = first; s < first + 3; ++s) {
        f.flash_unit(s, flash_colour::blue);
    }
    f.platform.play_sound(3, "kaifuku.wav");
    for_each_living(f.st, first, [&](int, tchar& e) {
        e.hp = plus(e.hp, amount);
        e.mp = plus(e.mp, amount);
    });
    say(f, closing);
}

void prank(Tform2& f) {
    const int t = f.st.tgt_slot;
    tchar& T = f.st.units[t];
    announce(f, technique::prank);
    if (defender_icons(f, icon_prank_guard) > 0) {
        say_line(f, "無効化した....");
        return;
    }
    f.flash_unit(t, flash_colour::yellow);
    f.platform.play_sound(3, "talk.wav");
    std::swap(T.hp, T.mp);
    say(f, "HPとMPを入れ替えちゃった！！");
}

void run_technique(Tform2& f, technique code) {
    switch (code) {
        case technique::flick:
            if (!replacing_ability(f, technique::flick)) {
                flick(f);
            }
            break;
        case technique::astrology:
            astrology(f);
            break;
        case technique::sylvia_sword:
            sylvia_sword(f);
            break;
        case technique::drain:
            drain(f);
            break;
        case technique::red_wind:
            red_wind(f);
            break;
        case technique::prank:
            if (!replacing_ability(f, technique::prank)) {
                prank(f);
            }
            break;
        case technique::m_method:
            m_method(f);
            break;
        case technique::rosary:
            rosary(f);
            break;
        case technique::onion_cut:
            onion_cut(f);
            break;
        case technique::wolf_arrows:
            wolf_arrows(f);
            break;
        case technique::doppelganger:
            doppelganger(f);
            break;
        case technique::self_destruct:
            self_destruct(f);
            break;
        case technique::poison_butterfly:
            apply_side_status(f, {true,
                                  {"", "1", "2", "3"},
                                  defender_icons(f, icon_butterfly_guard) > 0,
                                  flash_colour::green,
                                  ailment_poison,
                                  "awa.wav",
                                  "毒化した！"});
            break;
        case technique::usual:
            usual(f);
            break;
        case technique::mermaid_song:
            if (!replacing_ability(f, mermaid_song.code)) {
                apply_target_ailment(f, mermaid_song);
            }
            break;
        case technique::curse_sutra:
            apply_target_ailment(f, curse_sutra);
            break;
        case technique::healing:
            apply_side_status(f, {false,
                                  {"", "4", "5", "6"},
                                  false,
                                  flash_colour::blue,
                                  blessing_regen,
                                  "iyasi.wav",
                                  "癒された！"});
            break;
        case technique::beast_god:
            apply_side_status(f, {false,
                                  {"", "5", "6", "7"},
                                  false,
                                  flash_colour::white,
                                  blessing_strength,
                                  "up.wav",
                                  "獣神が宿った！"});
            break;
        case technique::fairies_leave:
            apply_side_status(f, {true,
                                  {"", "6", "7", "8"},
                                  false,
                                  flash_colour::white,
                                  ailment_weakened,
                                  "down.wav",
                                  "妖精達に見放された！"});
            break;
        case technique::eris:
            eris(f);
            break;
        case technique::light_wall:
            own_blessing(f, technique::light_wall, blessing_shield, "光の壁に包まれた！");
            break;
        case technique::black_mist:
            own_blessing(f, technique::black_mist, blessing_cloud, "黒い霧に包まれた！");
            break;
        case technique::dragon_words:
            dragon_words(f);
            break;
        case technique::promise:
            apply_side_status(f, {false,
                                  {"", "564", "789", "312"},
                                  false,
                                  flash_colour::white,
                                  blessing_promise,
                                  "yakusoku.wav",
                                  "復活が約束された！"});
            break;
        case technique::slaps:
            slaps(f);
            break;
        default:
            break;  // a code that names no technique (92): the announcement was all
    }
}

}  // namespace lumare
