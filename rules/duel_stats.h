#pragma once
// Counts of rule events that a simulator reads for its summary. A program's rules count into one
// only when `duel_rules::stats` is set; the program itself never sets it.

#include <array>
#include <cstdint>

#include "data/tables.h"
#include "rules/duel_state.h"
#include "rules/messages.h"

namespace lumare {

struct duel_stats {
    // How often a battle rule found an icon of this number on the side it asked about.
    std::array<int64_t, icon_count> icon_effects{};
    // How often an ability announced itself (or the archer's bonus showed) and the player read it:
    // by the announcement's message, counted once its wait ended with a click.
    std::array<int64_t, msg_count> abilities{};
};

// Called by the icon tests of the battle with the count they found (0, 1 or 2).
inline void count_icon_effect(duel_stats* stats, icon_code found_icon, int found) {
    const int32_t icon = number_of(found_icon);
    if (stats != nullptr && found > 0 && icon >= 0 && icon < icon_count) {
        ++stats->icon_effects[static_cast<size_t>(icon)];
    }
}

inline void count_ability(duel_stats* stats, msg announcement) {
    if (stats != nullptr) {
        ++stats->abilities[static_cast<size_t>(announcement)];
    }
}

}  // namespace lumare
