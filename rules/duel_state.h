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

// The fighters' slots as each program sees the field: its own side in 1..3, the opponent's in 4..6,
// and a side named by its first slot. Each side's first fighter is its stake: the card a lost duel
// gives up and a won duel takes.
inline constexpr int own_first_slot = 1;
inline constexpr int enemy_first_slot = 4;
inline constexpr int own_stake_slot = own_first_slot;
inline constexpr int enemy_stake_slot = enemy_first_slot;
// The first slot of the side that slot `slot` belongs to.
constexpr int side_of(int slot) {
    return slot < enemy_first_slot ? own_first_slot : enemy_first_slot;
}

// The techniques, one button each m1..m25 in the SELECT box.
inline constexpr int technique_count = 25;

inline constexpr std::string_view dead_name = "死亡";

// Ailments (tchar::bad_st), by the numbers the duel has always given them.
enum class ailment_code : int32_t { none = 0, poison = 1, sleep = 2, curse = 3, weakened = 4, stone = 5 };
inline constexpr ailment_code ailment_none = ailment_code::none;
inline constexpr ailment_code ailment_poison = ailment_code::poison;
inline constexpr ailment_code ailment_sleep = ailment_code::sleep;  // cannot be chosen to act
inline constexpr ailment_code ailment_curse = ailment_code::curse;
inline constexpr ailment_code ailment_weakened = ailment_code::weakened;  // takes more damage
inline constexpr ailment_code ailment_stone = ailment_code::stone;        // cannot be chosen to act

// Blessings (tchar::good_st).
enum class blessing_code : int32_t { none = 0, regen = 1, strength = 2, shield = 3, cloud = 4, promise = 5 };
inline constexpr blessing_code blessing_none = blessing_code::none;
inline constexpr blessing_code blessing_regen =
    blessing_code::regen;  // +1 hp at each of its side's turn starts
inline constexpr blessing_code blessing_strength = blessing_code::strength;  // deals more damage
inline constexpr blessing_code blessing_shield = blessing_code::shield;  // less damage from physical strikes
inline constexpr blessing_code blessing_cloud = blessing_code::cloud;    // less damage from magic strikes
inline constexpr blessing_code blessing_promise = blessing_code::promise;  // revives once with 1 hp

// Elements (tchar::element), the same codes as a card's element.
enum class element_code : int32_t { none = 0, light = 1, dark = 2, fire = 3, water = 4 };
inline constexpr element_code element_none = element_code::none;  // 無
inline constexpr element_code element_light = element_code::light;
inline constexpr element_code element_dark = element_code::dark;
inline constexpr element_code element_fire = element_code::fire;
inline constexpr element_code element_water = element_code::water;
inline constexpr int32_t element_count = 5;

// The number of a code, for the fields' sums, the screens' tables and reports.
template <typename Code>
constexpr int32_t number_of(Code c) {
    return static_cast<int32_t>(c);
}

// A placed fighter's element follows from its card number.
constexpr element_code element_of_card(int32_t card_no) {
    return static_cast<element_code>(card_no % element_count);
}

// An icon by its number in icon.dat, -1 for an empty slot. The numbers whose effect the rules know
// have names (the others only have a name and a description); any other number is an icon too.
enum class icon_code : int32_t {
    none = -1,
    first_move = 24,  // decides who moves first
    to_fire = 19,     // 19..23 set the side's element
    to_water = 20,
    to_light = 21,
    to_dark = 22,
    to_none = 23,
    fire_strength = 28,  // 28..32 bless the fighters of one element
    water_regen = 29,
    light_promise = 30,
    dark_cloud = 31,
    none_shield = 32,
    none_bonus = 10,          // 無 fighters: +1 hp, +1 mp
    kakatte_bonus = 39,       // "ｶｶｯﾃｺﾝｶｲ": +3 hp
    same_cards_bonus = 41,    // three equal cards: +1 hp
    plain_counter = 4,        // defender: +1 physical counter on 無
    plain_magic_counter = 5,  // defender: +1 magic counter on 無
    butterfly_guard = 25,     // defender: "ﾎﾟｲｽﾞﾝ･ﾊﾞﾀﾌﾗｲ" misses
    song_guard = 26,          // defender: "人魚の歌" misses
    sutra_guard = 27,         // defender: "八ノ地経文" misses
    prank_guard = 33,         // defender: "いたずら" and the swap nullified
    drain_guard = 34,         // defender: "吸血" nullified
    m_divisor = 35,           // attacker: "Ｍ法" divides by one more
    arrow_plus = 36,          // attacker: +1 to each shot of "弓矢狼"
    flick_heal = 37,          // attacker: "でこぴん" heals 1
    flick_counter_cut = 38,   // attacker: -1 to the counter "でこぴん" provokes
    dragon_double = 40,       // attacker: "龍言語魔法" strikes twice
    eris_revive = 42,         // attacker: "エリス" revives with the own card
};
// The icon of a number as a save or a warrior number holds it.
constexpr icon_code icon_of(int32_t number) {
    return static_cast<icon_code>(number);
}
// At the start of the duel and in battle (36, 37, 38 and 40 also cost each fighter 1 hp at the start):
inline constexpr icon_code icon_first_move = icon_code::first_move;
inline constexpr icon_code icon_to_fire = icon_code::to_fire;
inline constexpr icon_code icon_to_water = icon_code::to_water;
inline constexpr icon_code icon_to_light = icon_code::to_light;
inline constexpr icon_code icon_to_dark = icon_code::to_dark;
inline constexpr icon_code icon_to_none = icon_code::to_none;
inline constexpr icon_code icon_fire_strength = icon_code::fire_strength;
inline constexpr icon_code icon_water_regen = icon_code::water_regen;
inline constexpr icon_code icon_light_promise = icon_code::light_promise;
inline constexpr icon_code icon_dark_cloud = icon_code::dark_cloud;
inline constexpr icon_code icon_none_shield = icon_code::none_shield;
inline constexpr icon_code icon_none_bonus = icon_code::none_bonus;
inline constexpr icon_code icon_kakatte_bonus = icon_code::kakatte_bonus;
inline constexpr icon_code icon_same_cards_bonus = icon_code::same_cards_bonus;
inline constexpr icon_code icon_plain_counter = icon_code::plain_counter;
inline constexpr icon_code icon_plain_magic_counter = icon_code::plain_magic_counter;
inline constexpr icon_code icon_butterfly_guard = icon_code::butterfly_guard;
inline constexpr icon_code icon_song_guard = icon_code::song_guard;
inline constexpr icon_code icon_sutra_guard = icon_code::sutra_guard;
inline constexpr icon_code icon_prank_guard = icon_code::prank_guard;
inline constexpr icon_code icon_drain_guard = icon_code::drain_guard;
inline constexpr icon_code icon_m_divisor = icon_code::m_divisor;
inline constexpr icon_code icon_arrow_plus = icon_code::arrow_plus;
inline constexpr icon_code icon_flick_heal = icon_code::flick_heal;
inline constexpr icon_code icon_flick_counter_cut = icon_code::flick_counter_cut;
inline constexpr icon_code icon_dragon_double = icon_code::dragon_double;
inline constexpr icon_code icon_eris_revive = icon_code::eris_revive;

struct tchar {
    std::string name;  // as the panels and the messages show it; no rule reads it
    ailment_code bad_st = ailment_none;
    blessing_code good_st = blessing_none;
    element_code element = element_none;  // 無, 光, 闇, 火, 水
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
    icon_code enemy_icon1 = icon_code::none;
    icon_code enemy_icon2 = icon_code::none;
    int32_t aite_id = 0;
    int32_t bgm_no = 0;
    uint8_t bgm_on = 1;
};

// Slot k of one program is slot k+3 of the other, and the other way round.
constexpr int mirror_slot(int slot) {
    return slot <= 3 ? slot + 3 : slot - 3;
}

}  // namespace lumare
