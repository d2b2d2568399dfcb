#pragma once
// What pressing a control of the duel screen does, for every front end alike: the handler of each
// control by its row, and whether it may run while an operation of the duel waits (it changes no
// step of the duel: copying, pasting, the オート switch, the record of the texts). A front end adds
// only what is its own (the settings dialog) and passes each press to the row's handler.

#include <array>
#include <functional>

#include "duel/duel_screen.h"

namespace lumare {

class Tform2;

struct duel_handler {
    std::function<void()> run;
    bool at_any_time = false;
};
using duel_handler_table = std::array<duel_handler, duel_control_count>;

duel_handler_table duel_handlers(Tform2& f);

}  // namespace lumare
