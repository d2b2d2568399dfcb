#pragma once
// One duel screen on a headless host over a small card and icon table, for the fuzz targets that type
// into its fields. Nothing is read from or written to disk (the program folder does not exist, so a
// save would fail with its message and change nothing).

#include <cstdint>
#include <string>

#include "data/game_data.h"
#include "sim/lone_duel.h"

namespace lumare::fuzz {

// Card n: "card<n>" with hp 1 + n % 9 and mp n % 6; numbers 200..254 and 150 have no card.
inline void fill_tables(tables& defs) {
    for (int n = 0; n < 200; ++n) {
        defs.card_table[n] = tcard{"card" + std::to_string(n), "", 1 + n % 9, n % 6, n % 13};
    }
    defs.card_table[150] = tcard{};
    for (int i = 0; i < 60; ++i) {
        defs.icon_table[i] = ticon{"icon" + std::to_string(i), "", 1};
    }
    work_out_facts(defs);
}

// Every variable of the duel alike (duel_state itself has no comparison).
inline bool same_state(const duel_state& a, const duel_state& b) {
    return a.units == b.units && a.duel_phase == b.duel_phase && a.turn_no == b.turn_no &&
           a.click_state == b.click_state && a.atk_slot == b.atk_slot && a.tgt_slot == b.tgt_slot &&
           a.waza_no == b.waza_no && a.waza_sub == b.waza_sub && a.bn_rand == b.bn_rand &&
           a.enemy_icon1 == b.enemy_icon1 && a.enemy_icon2 == b.enemy_icon2 && a.aite_id == b.aite_id &&
           a.bgm_no == b.bgm_no && a.bgm_on == b.bgm_on;
}

struct duel_harness : lone_duel {
    duel_harness() : lone_duel(11, "/nonexistent/lumare-fuzz") {
        fill_tables(data.defs.own());
        data.save_data = default_save();
        host.record_sounds = true;
        form.FormCreate();
    }
};

}  // namespace lumare::fuzz
