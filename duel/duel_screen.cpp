/*
 * Runs a visitor over one screen's controls, driven by the control table.
 */
#include "duel/duel_screen.h"

#include "duel/duel_controls.h"

namespace lumare {

void duel_screen::for_each_control(
    const std::function<void(std::string_view name, std::string_view parent, control& c)>& visit) {
    // Visitors get mutable references, so their changes stay in this screen.
    walk_rows(duel_controls, *this, visit);
}

}  // namespace lumare
