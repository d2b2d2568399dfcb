#pragma once
// The duel as each program holds it: six fighters and a few scalar variables. Both programs of a
// duel hold the same duel mirrored (own fighters in slots 1..3, the opponent's in 4..6); every rule
// that changes this state must give the same result in both once own and opponent are exchanged.
// Names: see docs/glossary.md

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/tables.h"

namespace lumare {

inline constexpr std::string_view dead_name = "死亡";

// Ailment codes (tchar::bad_st).
inline constexpr int32_t ailment_none = 0;
inline constexpr int32_t ailment_poison = 1;
inline constexpr int32_t ailment_sleep = 2;  // cannot be chosen to act
inline constexpr int32_t ailment_curse = 3;
inline constexpr int32_t ailment_weakened = 4;  // takes more damage
inline constexpr int32_t ailment_stone = 5;     // cannot be chosen to act

// Blessing codes (tchar::good_st).
inline constexpr int32_t blessing_none = 0;
inline constexpr int32_t blessing_regen = 1;     // +1 hp at each of its side's turn starts
inline constexpr int32_t blessing_strength = 2;  // deals more damage
inline constexpr int32_t blessing_shield = 3;    // less damage from physical strikes
inline constexpr int32_t blessing_cloud = 4;     // less damage from magic strikes
inline constexpr int32_t blessing_promise = 5;   // revives once with 1 hp

// Element codes (tchar::element), the same codes as a card's element.
inline constexpr int32_t element_none = 0;  // 無
inline constexpr int32_t element_light = 1;
inline constexpr int32_t element_dark = 2;
inline constexpr int32_t element_fire = 3;
inline constexpr int32_t element_water = 4;
inline constexpr int32_t element_count = 5;

// A placed fighter's element follows from its card number.
constexpr int32_t element_of_card(int32_t card_no) {
    return card_no % element_count;
}

// Icon numbers whose effect the rules know (the others only have a name and a description).
// At the start of the duel:
inline constexpr int32_t icon_first_move = 24;  // decides who moves first
inline constexpr int32_t icon_to_fire = 19;     // 19..23 set the side's element
inline constexpr int32_t icon_to_water = 20;
inline constexpr int32_t icon_to_light = 21;
inline constexpr int32_t icon_to_dark = 22;
inline constexpr int32_t icon_to_none = 23;
inline constexpr int32_t icon_fire_strength = 28;  // 28..32 bless the fighters of one element
inline constexpr int32_t icon_water_regen = 29;
inline constexpr int32_t icon_light_promise = 30;
inline constexpr int32_t icon_dark_cloud = 31;
inline constexpr int32_t icon_none_shield = 32;
inline constexpr int32_t icon_none_bonus = 10;        // 無 fighters: +1 hp, +1 mp
inline constexpr int32_t icon_kakatte_bonus = 39;     // "ｶｶｯﾃｺﾝｶｲ": +3 hp
inline constexpr int32_t icon_same_cards_bonus = 41;  // three equal cards: +1 hp
// In battle (36, 37, 38 and 40 also cost each fighter 1 hp at the start):
inline constexpr int32_t icon_plain_counter = 4;        // defender: +1 physical counter on 無
inline constexpr int32_t icon_plain_magic_counter = 5;  // defender: +1 magic counter on 無
inline constexpr int32_t icon_butterfly_guard = 25;  // defender: "ﾎﾟｲｽﾞﾝ･ﾊﾞﾀﾌﾗｲ" misses
inline constexpr int32_t icon_song_guard = 26;       // defender: "人魚の歌" misses
inline constexpr int32_t icon_sutra_guard = 27;      // defender: "八ノ地経文" misses
inline constexpr int32_t icon_prank_guard = 33;      // defender: "いたずら" and the swap nullified
inline constexpr int32_t icon_drain_guard = 34;      // defender: "吸血" nullified
inline constexpr int32_t icon_m_divisor = 35;        // attacker: "Ｍ法" divides by one more
inline constexpr int32_t icon_arrow_plus = 36;       // attacker: +1 to each shot of "弓矢狼"
inline constexpr int32_t icon_flick_heal = 37;       // attacker: "でこぴん" heals 1
inline constexpr int32_t icon_flick_counter_cut = 38;  // attacker: -1 to the counter "でこぴん" provokes
inline constexpr int32_t icon_dragon_double = 40;      // attacker: "龍言語魔法" strikes twice
inline constexpr int32_t icon_eris_revive = 42;        // attacker: "エリス" revives with the own card

struct tchar {
    std::string name;                 // as the panels and the messages show it; no rule reads it
    int32_t bad_st = ailment_none;    // ailment: 0 none, 1 poison, 2 sleep, 3 curse, 4 weakened, 5 stone
    int32_t good_st = blessing_none;  // blessing: 0 none, 1 regen, 2 strength, 3 shield, 4 cloud, 5 promise
    int32_t element = element_none;   // 0 無, 1 光, 2 闇, 3 火, 4 水
    int32_t card_no = 0;
    int32_t hp = 0;
    int32_t mp = 0;
    bool dead = false;  // fallen, shown as "死亡" (mark_fallen)
    // The lead of a fusion, shown as ゴッド or ハデス: it keeps its card number, not its card's abilities.
    bool fused = false;

    bool alive() const { return !dead; }
    // The numbers first, the name last: two fighters that differ mostly differ in a number.
    bool operator==(const tchar& o) const {
        return hp == o.hp && mp == o.mp && card_no == o.card_no && bad_st == o.bad_st &&
               good_st == o.good_st && element == o.element && dead == o.dead && fused == o.fused &&
               name == o.name;
    }
};

// The fighter shows the name of its card (placed or revived). A card whose own name is the dead mark
// puts its fighter down dead, as it did when the shown name was the fighter's state; card.dat's rows
// are the player's to write.
inline void show_card_name(tchar& u, const tcard& card) {
    u.name = card.name;
    u.dead = card.name == dead_name;
    u.fused = false;
}

// The fighter falls (hp and statuses are the caller's).
inline void mark_fallen(tchar& u) {
    u.name = dead_name;
    u.dead = true;
    u.fused = false;
}

// The fighter becomes card `card_no` alive, shown as `shown` (a zombie, a vampire); element, hp, mp
// and statuses are the caller's.
inline void turn_into(tchar& u, int32_t card_no, std::string_view shown) {
    u.name = shown;
    u.card_no = card_no;
    u.dead = false;
    u.fused = false;
}

// The abilities the battle gives a fighter: its card's (data/tables.h). None while it is dead, and
// none for the lead of a fusion: when the shown name was what the battle compared, "死亡", "ゴッド"
// and "ハデス" were no ability's names.
inline ability_set abilities_of(const tchar& u, const tables& defs) {
    return u.dead || u.fused ? ability_set{} : card_abilities(defs, u.card_no);
}

// The one way a card is placed on a slot: the fighter takes the card's number, name, hp and mp and
// the element of its number; a number that names no card gives an empty fighter with that number.
// Ailment and blessing are left as they are.
inline void place_card(tchar& u, const tables& defs, int32_t card_no) {
    const tcard& card = card_at(defs.card_table, card_no);
    u.card_no = card_no;
    show_card_name(u, card);
    u.hp = card.hp;
    u.mp = card.mp;
    u.element = element_of_card(card_no);
}

// Phases of the duel screen, by the numbers the duel has always given them.
enum class phase_code : int32_t {
    idle = 0,
    pick_attacker = 1,
    pick_target = 2,
    own_action = 3,
    enemy_action = 4,
    set_id = 99,
};
inline constexpr phase_code phase_idle = phase_code::idle;
inline constexpr phase_code phase_pick_attacker = phase_code::pick_attacker;
inline constexpr phase_code phase_pick_target = phase_code::pick_target;
inline constexpr phase_code phase_own_action = phase_code::own_action;
inline constexpr phase_code phase_enemy_action = phase_code::enemy_action;
inline constexpr phase_code phase_set_id = phase_code::set_id;
// The number, for reports and traces.
constexpr int32_t number_of(phase_code p) {
    return static_cast<int32_t>(p);
}

// Whether the duel screen waits for a click to go on.
enum class click_code : int32_t {
    closed = -1,  // the duel screen is closed: every wait ends at once
    awaited = 0,  // a click is awaited
    none = 1,     // none is awaited
};

struct duel_state {
    std::array<tchar, 7> units{};  // slots 1..6; index 0 unused
    phase_code duel_phase = phase_idle;
    int32_t turn_no = 0;
    click_code click_state = click_code::none;
    int32_t atk_slot = 0;
    int32_t tgt_slot = 0;
    int32_t waza_no = 0;
    int32_t waza_sub = 0;
    int32_t bn_rand = 0;
    int32_t enemy_icon1 = -1;
    int32_t enemy_icon2 = -1;
    int32_t aite_id = 0;
    int32_t bgm_no = 0;
    uint8_t bgm_on = 1;
};

// Slot k of one program is slot k+3 of the other, and the other way round.
constexpr int mirror_slot(int slot) {
    return slot <= 3 ? slot + 3 : slot - 3;
}

}  // namespace lumare
