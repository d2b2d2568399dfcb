#pragma once
// The duel as each program holds it: six fighters and a few scalar variables. Both programs of a
// duel hold the same duel mirrored (own fighters in slots 1..3, the opponent's in 4..6); every rule
// that changes this state must give the same result in both once own and opponent are exchanged.
// Names: see docs/glossary.md

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace lumare {

inline constexpr std::string_view dead_name = "死亡";

struct tchar {
    std::string name;     // "死亡" = dead; compared by exact text with the ability names
    int32_t bad_st = 0;   // ailment: 0 none, 1 poison, 2 sleep, 3 curse, 4 weakened, 5 stone
    int32_t good_st = 0;  // blessing: 0 none, 1 regen, 2 strength, 3 shield, 4 cloud, 5 promise
    int32_t element = 0;  // 0 無, 1 光, 2 闇, 3 火, 4 水
    int32_t card_no = 0;
    int32_t hp = 0;
    int32_t mp = 0;

    bool alive() const { return name != dead_name; }
    bool operator==(const tchar&) const = default;
};

// Phases of the duel screen.
inline constexpr int32_t phase_idle = 0;
inline constexpr int32_t phase_pick_attacker = 1;
inline constexpr int32_t phase_pick_target = 2;
inline constexpr int32_t phase_own_action = 3;
inline constexpr int32_t phase_enemy_action = 4;
inline constexpr int32_t phase_set_id = 99;

struct duel_state {
    std::array<tchar, 7> units{};  // slots 1..6; index 0 unused
    int32_t duel_phase = 0;
    int32_t turn_no = 0;
    int32_t click_state = 1;  // -1 duel screen closed, 0 a click is awaited, 1 none awaited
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
