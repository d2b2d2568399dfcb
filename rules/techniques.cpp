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
#include "rules/duel_rules.h"

namespace lumare {
namespace {

int slot_at(int first, int position) {
    return first + position - 1;
}

void announce(duel_rules& r, technique code) {
    r.say(msg::announce, {technique_buttons[button_of_code(code)].caption});
}

// One blow of a sword over the defender's side: the fighter (slot e) loses d hp, the sound comes
// with the text, which starts the message afresh, and the fighter strikes back with c.
void sword_blow(duel_rules& r, int e, int32_t d, int32_t c) {
    tchar& E = r.st.units[e];
    E.hp = lowered(E.hp, d);
    r.sound(3, "ken.wav");
    r.say(msg::damage_dealt, {d});
    physical_counter(r, r.st.atk_slot, e, c);
}

// A spell of p on the target (slot t) before its modifiers: nothing on a target immune to magic,
// never less than 0. It takes p of the target's MP, what the target cannot pay from its HP, and the
// target drains c of the attacker's MP back (magic_counter, its text beginning `counter_text`).
void spell(duel_rules& r, int t, int32_t p, int32_t c, msg counter_text) {
    const tchar& A = r.st.units[r.st.atk_slot];
    tchar& T = r.st.units[t];
    p = has_ability(r, T, ability::magic_immune) ? 0 : floored(magic_modifiers(A, T, p));
    const int32_t o = mp_overflow(T, p);
    r.sound(3, "magic.wav");
    r.say(msg::mp_taken, {p});
    T.hp = lowered(T.hp, o);
    r.say_line(msg::damage_dealt, {o});
    magic_counter(r, r.st.atk_slot, t, c, counter_text);
}

// "でこぴん"
void flick(duel_rules& r) {
    auto [a, t, A, T] = attack_of(r.st);
    announce(r, technique::flick);
    r.flash(t, flash_colour::red);
    const int32_t c = T.hp;
    int32_t d = A.hp;
    r.sound(3, "punch.wav");
    d = floored(physical_modifiers(A, T, d));
    critical_on(r, 3, 2, d);
    miss_on(r, 4, d);
    if (has_ability(r, T, ability::damage_immune)) {
        d = 0;  // no floor here: it sat before the critical
    }
    hit(r, t, d);
    if (attacker_icons(r, icon_flick_heal) > 0) {
        A.hp = plus(A.hp, 1);
        r.say_line(msg::flick_heal);
    }
    physical_counter(r, a, t, c, true);
}

// "占星術"
void astrology(duel_rules& r) {
    auto [a, t, A, T] = attack_of(r.st);
    announce(r, technique::astrology);
    r.flash(t, flash_colour::yellow);
    const int32_t c = T.mp;
    spell(r, t, A.mp, c, msg::magic_counter_mp);
}

// "シルヴィア剣"
void sylvia_sword(duel_rules& r) {
    const tchar& A = r.st.units[r.st.atk_slot];
    announce(r, technique::sylvia_sword);
    for_each_living(r.st, defender_first(r.st), [&](int e, tchar& E) {
        r.flash(e, flash_colour::red);
        const int32_t c = half(E.hp);
        int32_t d = landed(r, E, physical_modifiers(A, E, half(A.hp)));
        miss_on(r, 5, d);
        sword_blow(r, e, d, c);
    });
}

// "吸血"
void drain(duel_rules& r) {
    if (replacing_ability(r, technique::drain)) {
        return;
    }
    auto [a, t, A, T] = attack_of(r.st);
    announce(r, technique::drain);
    if (defender_icons(r, icon_drain_guard) > 0) {
        r.say_line(msg::guarded);
        return;
    }
    r.flash(t, flash_colour::red);
    r.sound(3, "blood.wav");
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
    if (has_ability(r, T, ability::drain_immune)) {
        r.say_line(msg::guarded);
        d = 0;
    }
    T.hp = lowered(T.hp, d);
    A.hp = plus(A.hp, d);  // the whole amount, even when T had less
    r.say_line(msg::drained, {c, d});
    physical_counter(r, a, t, h);
}

// "赤い風"
void red_wind(duel_rules& r) {
    if (replacing_ability(r, technique::red_wind)) {
        return;
    }
    const tchar& A = r.st.units[r.st.atk_slot];
    announce(r, technique::red_wind);
    for_each_living(r.st, defender_first(r.st), [&](int e, tchar& E) {
        r.flash(e, flash_colour::yellow);
        const int32_t c = E.mp;
        // A's MP as the previous counter-attack left it
        spell(r, e, plus(half(A.mp), 1), c, msg::magic_counter_mp_wide);
    });
}

// "Ｍ法"
void m_method(duel_rules& r) {
    if (replacing_ability(r, technique::m_method)) {
        return;
    }
    const int t = r.st.tgt_slot;
    tchar& T = r.st.units[t];
    announce(r, technique::m_method);
    r.flash(t, flash_colour::magenta);
    r.sound(3, "m.wav");
    const int32_t n = 2 + attacker_icons(r, icon_m_divisor);
    T.hp = T.hp / n;
    T.mp = T.mp / n;
    r.say(msg::m_method, {n});
}

// "数珠"
void rosary(duel_rules& r) {
    if (replacing_ability(r, technique::rosary)) {
        return;
    }
    announce(r, technique::rosary);
    heal_attackers(r, 1, msg::rosary);
}

// "タマネギ斬り"
void onion_cut(duel_rules& r) {
    auto [a, t, A, T] = attack_of(r.st);
    announce(r, technique::onion_cut);
    r.flash(t, flash_colour::red);
    const int32_t c = T.hp;
    int32_t d = r.st.bn_rand + 1;
    r.sound(3, "ken.wav");
    d = physical_modifiers(A, T, d);
    critical_on(r, 5, 2, d);
    miss_on(r, 6, d);
    strike(r, t, landed(r, T, d), c);
}

// One shot of "弓矢狼" at slot t; the first shot may carry the archer bonus.
void wolf_shot(duel_rules& r, int t, bool first_shot, int32_t critical_digit, int32_t miss_digit) {
    const int a = r.st.atk_slot;
    tchar& A = r.st.units[a];
    tchar& T = r.st.units[t];
    r.flash(t, flash_colour::red);
    const int32_t c = plus(half(T.hp), 1);
    int32_t d = plus(half(A.hp), 1);
    r.sound(3, "lazer.wav");
    d = plus(d, attacker_icons(r, icon_arrow_plus));
    if (first_shot) {
        archer_bonus(r, d);
    }
    d = physical_modifiers(A, T, d);
    critical_on(r, critical_digit, 2, d);
    miss_on(r, miss_digit, d);
    strike(r, t, landed(r, T, d), c);
}

// "弓矢狼"
void wolf_arrows(duel_rules& r) {
    const int t = r.st.tgt_slot;
    announce(r, technique::wolf_arrows);
    wolf_shot(r, t, true, 7, 8);
    // The second arrow flies to the next slot of the target's side, round the ring.
    const int side_first = side_of(t);
    const int j = side_first + (t - side_first + 1) % 3;
    if (!r.st.units[j].alive()) {
        r.say_line(msg::second_arrow_missed);
        return;
    }
    wolf_shot(r, j, false, 9, 2);
}

// "ドッペルゲンガー"
void doppelganger(duel_rules& r) {
    auto [a, t, A, T] = attack_of(r.st);
    announce(r, technique::doppelganger);
    r.flash(a, flash_colour::white);
    r.flash(t, flash_colour::white);
    r.sound(3, "do.wav");
    T.hp = A.hp;
    r.say_line(msg::hp_mirrored);
    if (A.bad_st != ailment_none) {
        T.bad_st = A.bad_st;
        A.bad_st = ailment_none;
        r.say_line(msg::ailment_passed);
    }
}

// "自爆"
void self_destruct(duel_rules& r) {
    if (replacing_ability(r, technique::self_destruct)) {
        return;
    }
    auto [a, t, A, T] = attack_of(r.st);
    announce(r, technique::self_destruct);
    r.flash(a, flash_colour::white);
    r.sound(3, "baku.wav");
    A.hp = 0;
    r.say(msg::blown_up);
    int32_t d = T.hp;
    if (T.element == element_light) {
        d = minus(d, 1);
    }
    if (T.good_st == blessing_shield) {
        d = minus(d, 2);
    }
    d = floored(d);
    miss_on(r, 4, d);
    r.flash(t, flash_colour::red);
    r.sound(2, "punch.wav");
    T.hp = lowered(T.hp, d);
    r.say(msg::damage_dealt, {d});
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
    msg message;
};

void apply_side_status(duel_rules& r, const side_status& s) {
    const int first = s.defenders ? defender_first(r.st) : attacker_first(r.st);
    for_each_living(r.st, first, [&](int e, tchar& E) {
        const int k = e - first + 1;  // the position
        if (s.all_miss || digit_among(r.st.bn_rand, s.miss_digits[static_cast<size_t>(k)])) {
            r.say_line(msg::miss);
            return;
        }
        r.flash(e, s.colour);
        if (const blessing_code* b = std::get_if<blessing_code>(&s.status)) {
            E.good_st = *b;
        } else {
            E.bad_st = std::get<ailment_code>(s.status);
        }
        r.sound(3, s.sound);
        r.say_line(s.message);
    });
}

// "ユージュアル"
void usual(duel_rules& r) {
    announce(r, technique::usual);
    for_each_living(r.st, attacker_first(r.st), [&](int s, tchar& e) {
        r.flash(s, flash_colour::blue);
        e.bad_st = ailment_none;
    });
    r.sound(3, "kaifuku.wav");
    r.say(msg::cured);
}

// An ailment on the target that misses on two chance digits or when a defender's icon guards.
struct target_ailment {
    technique code;
    std::array<int32_t, 2> miss_digits;
    icon_code guard_icon;
    flash_colour colour;
    ailment_code ailment;
    const char* sound;
    msg message;
};

// "人魚の歌" and "八ノ地経文"
constexpr target_ailment mermaid_song{technique::mermaid_song, {9, 7},        icon_song_guard,
                                      flash_colour::white,     ailment_sleep, "sleep.wav",
                                      msg::put_to_sleep};
constexpr target_ailment curse_sutra{
    technique::curse_sutra, {8, 6},      icon_sutra_guard, flash_colour::black,
    ailment_curse,          "noroi.wav", msg::cursed};

void apply_target_ailment(duel_rules& r, const target_ailment& s) {
    const int t = r.st.tgt_slot;
    announce(r, s.code);
    if (r.st.bn_rand == s.miss_digits[0] || r.st.bn_rand == s.miss_digits[1] ||
        defender_icons(r, s.guard_icon) > 0) {
        r.say_line(msg::miss);
        return;
    }
    r.flash(t, s.colour);
    r.st.units[t].bad_st = s.ailment;
    r.sound(3, s.sound);
    r.say_line(s.message);
}

// "エリス": the dead of the attacker's side rise, as themselves with icon 42, else as zombies.
void eris(duel_rules& r) {
    announce(r, technique::eris);
    const int first = attacker_first(r.st);
    constexpr std::array<std::string_view, 4> miss_digits = {"", "65", "74", "38"};
    bool any_dead = false;
    for (int k = 1; k <= 3; ++k) {
        const int e = slot_at(first, k);
        tchar& E = r.st.units[e];
        if (E.alive()) {
            continue;
        }
        any_dead = true;
        if (digit_among(r.st.bn_rand, miss_digits[static_cast<size_t>(k)])) {
            r.say_line(msg::miss);
            continue;
        }
        r.flash(e, flash_colour::white);
        E.good_st = blessing_none;
        E.bad_st = ailment_none;
        r.sound(3, "live.wav");
        show_card_name(E, card_at(r.data.defs->card_table, E.card_no));
        if (attacker_icons(r, icon_eris_revive) > 0) {
            E.hp = 1;
            E.mp = 1;
            reload_picture(r, e);
            r.say_line(msg::revived_whole, {E.name});
        } else {
            E.hp = 1;
            E.mp = 1;
            E.card_no = zombie_card;
            E.element = element_of_card(zombie_card);
            reload_picture(r, e);
            r.say_line(msg::revived_zombie, {E.name});
            turn_into(E, zombie_card, "ゾンビ");
        }
    }
    if (!any_dead) {
        r.say_line(msg::no_effect);
    }
}

// "パルテナ鏡" and "オールト雲": a blessing on the attacker itself.
void own_blessing(duel_rules& r, technique code, blessing_code blessing, msg message) {
    const int a = r.st.atk_slot;
    announce(r, code);
    r.flash(a, flash_colour::white);
    r.sound(3, "baria.wav");
    r.st.units[a].good_st = blessing;
    r.say_line(message);
}

// "龍言語魔法": the HP the attacker has lost, with no modifier, immunity or counter-attack.
void dragon_words(duel_rules& r) {
    auto [a, t, A, T] = attack_of(r.st);
    announce(r, technique::dragon_words);
    r.flash(a, flash_colour::white);
    r.flash(t, flash_colour::white);
    r.sound(3, "ryu.wav");
    const int32_t d = floored(minus(card_hp(r, A.card_no), A.hp));
    T.hp = lowered(T.hp, d);
    r.say_line(msg::dragon_damage, {A.name, d});
    if (attacker_icons(r, icon_dragon_double) > 0) {
        r.flash(a, flash_colour::white);
        T.hp = lowered(T.hp, d);
        r.say_line(msg::dragon_double, {d});
    }
}

// "ビンタ": four slaps over the defender's positions in an order fixed by the chance digit.
void slaps(duel_rules& r) {
    const int a = r.st.atk_slot;
    tchar& A = r.st.units[a];
    announce(r, technique::slaps);
    static constexpr int orders[3][4] = {{1, 2, 3, 1}, {2, 2, 1, 3}, {3, 2, 1, 3}};
    const int first = defender_first(r.st);
    const int row = ((r.st.bn_rand % 3) + 3) % 3;
    for (int blow = 0; blow < 4; ++blow) {
        const int e = slot_at(first, orders[row][blow]);
        tchar& E = r.st.units[e];
        if (!E.alive()) {
            r.say_line(msg::miss);
            continue;
        }
        r.flash(e, flash_colour::red);
        const int32_t c = plus(half(E.hp), 1);
        int32_t d = physical_modifiers(A, E, half(A.hp));
        critical_on(r, 4, 1, d);
        miss_on(r, 3, d);
        d = landed(r, E, d);
        miss_on(r, 5, d);
        sword_blow(r, e, d, c);
    }
}

}  // namespace

void heal_attackers(duel_rules& r, int32_t amount, msg closing) {
    const int first = attacker_first(r.st);
    for (int s = first; s < first + 3; ++s) {
        r.flash(s, flash_colour::blue);
    }
    r.sound(3, "kaifuku.wav");
    for_each_living(r.st, first, [&](int, tchar& e) {
        e.hp = plus(e.hp, amount);
        e.mp = plus(e.mp, amount);
    });
    r.say(closing);
}

void prank(duel_rules& r) {
    const int t = r.st.tgt_slot;
    tchar& T = r.st.units[t];
    announce(r, technique::prank);
    if (defender_icons(r, icon_prank_guard) > 0) {
        r.say_line(msg::guarded);
        return;
    }
    r.flash(t, flash_colour::yellow);
    r.sound(3, "talk.wav");
    std::swap(T.hp, T.mp);
    r.say(msg::pranked);
}

void run_technique(duel_rules& r, technique code) {
    switch (code) {
        case technique::flick:
            if (!replacing_ability(r, technique::flick)) {
                flick(r);
            }
            break;
        case technique::astrology:
            astrology(r);
            break;
        case technique::sylvia_sword:
            sylvia_sword(r);
            break;
        case technique::drain:
            drain(r);
            break;
        case technique::red_wind:
            red_wind(r);
            break;
        case technique::prank:
            if (!replacing_ability(r, technique::prank)) {
                prank(r);
            }
            break;
        case technique::m_method:
            m_method(r);
            break;
        case technique::rosary:
            rosary(r);
            break;
        case technique::onion_cut:
            onion_cut(r);
            break;
        case technique::wolf_arrows:
            wolf_arrows(r);
            break;
        case technique::doppelganger:
            doppelganger(r);
            break;
        case technique::self_destruct:
            self_destruct(r);
            break;
        case technique::poison_butterfly:
            apply_side_status(r, {true,
                                  {"", "1", "2", "3"},
                                  defender_icons(r, icon_butterfly_guard) > 0,
                                  flash_colour::green,
                                  ailment_poison,
                                  "awa.wav",
                                  msg::poisoned});
            break;
        case technique::usual:
            usual(r);
            break;
        case technique::mermaid_song:
            if (!replacing_ability(r, mermaid_song.code)) {
                apply_target_ailment(r, mermaid_song);
            }
            break;
        case technique::curse_sutra:
            apply_target_ailment(r, curse_sutra);
            break;
        case technique::healing:
            apply_side_status(r, {false,
                                  {"", "4", "5", "6"},
                                  false,
                                  flash_colour::blue,
                                  blessing_regen,
                                  "iyasi.wav",
                                  msg::regenerating});
            break;
        case technique::beast_god:
            apply_side_status(r, {false,
                                  {"", "5", "6", "7"},
                                  false,
                                  flash_colour::white,
                                  blessing_strength,
                                  "up.wav",
                                  msg::beast_god});
            break;
        case technique::fairies_leave:
            apply_side_status(r, {true,
                                  {"", "6", "7", "8"},
                                  false,
                                  flash_colour::white,
                                  ailment_weakened,
                                  "down.wav",
                                  msg::weakened});
            break;
        case technique::eris:
            eris(r);
            break;
        case technique::light_wall:
            own_blessing(r, technique::light_wall, blessing_shield, msg::light_wall);
            break;
        case technique::black_mist:
            own_blessing(r, technique::black_mist, blessing_cloud, msg::black_mist);
            break;
        case technique::dragon_words:
            dragon_words(r);
            break;
        case technique::promise:
            apply_side_status(r, {false,
                                  {"", "564", "789", "312"},
                                  false,
                                  flash_colour::white,
                                  blessing_promise,
                                  "yakusoku.wav",
                                  msg::promised});
            break;
        case technique::slaps:
            slaps(r);
            break;
        default:
            break;  // a code that names no technique (92): the announcement was all
    }
}

}  // namespace lumare
