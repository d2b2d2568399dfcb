#pragma once
// One duel screen alone on a headless host, for the tests and fuzz targets that drive its handlers
// directly: no opponent and no main window, and a program folder that is never there (a save fails
// with its message and changes nothing).

#include <cstdint>
#include <filesystem>

#include "data/game_data.h"
#include "duel/tform2.h"
#include "sim/headless_host.h"

namespace lumare {

struct lone_duel {
    game_data data;
    rng random;
    headless_host host;
    Tform2 form;

    // Made, not yet created: the one who makes it fills the tables (and whatever else the duel screen
    // reads as it starts), then calls form.FormCreate().
    lone_duel(uint32_t seed, const std::filesystem::path& folder)
        : random(seed), form(data, random, host, main_window_link{}) {
        data.data_dir = folder;
        data.home_dir = folder;
        host.duel = &form;
    }
    lone_duel(const lone_duel&) = delete;
    lone_duel& operator=(const lone_duel&) = delete;

    // Places card `card_no` in `slot` as the rules do (name, hp, mp and element from the table).
    void put(int slot, int32_t card_no) {
        tchar& u = form.st.units[slot];
        u = tchar{};
        place_card(u, *data.defs, card_no);
    }
};

}  // namespace lumare
