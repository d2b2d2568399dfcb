#pragma once
// A seeded player for the own turn: on a duel screen whose duel_phase is 1 it chooses among what
// the screen offers (a fighter that the pictures accept, a living target, a technique button that
// is shown, or the pass) by calling the same handlers the window calls, and returns the BATTLE
// NUMBER the screen then shows. Its choices come from its own generator, so the program's own
// random draws (the chance digit, the pass's slots, the random buttons) stay the program's.

#include <cstdint>
#include <string>

#include "data/rng.h"

namespace lumare {

class Tform2;

class random_player {
  public:
    explicit random_player(uint32_t seed) : choices(seed) {}

    // The whole own turn up to the BATTLE NUMBER, as the screen shows it (until it changes); empty
    // when the screen was not waiting for a choice (duel_phase not 1).
    const std::string& play_turn(Tform2& form);

    // How often the player passes at each chance it gets, in percent.
    int pass_percent = 6;

    // What the last turn did, for the caller's counts.
    bool passed = false;
    int button = 0;  // the technique button pressed, 0 for a pass

    rng choices;
};

}  // namespace lumare
