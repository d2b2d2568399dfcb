#pragma once
// The pair of programs these tests play: seeded, over the build's shipped tables, in the fastest work
// folder, with the random decks and icons unless a test sets its own.

#include <cstdint>

#include "sim/pair.h"

namespace lumare::test {

inline pair_config pair_config_for(uint32_t seed) {
    pair_config cfg;
    cfg.seed = seed;
    cfg.runtime_dir = LUMARE_RUNTIME_DIR;
    cfg.work_dir = fast_work_dir();
    return cfg;
}

}  // namespace lumare::test
