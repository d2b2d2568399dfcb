// Whole headless duels between two programs (sim/lockstep.h): A proposes, B accepts, random players
// choose every action, each side types the other's warrior number, IDs, BATTLE NUMBERs and set ID,
// and the lock-step checks run after every battle phase. The typing is not animated (the headless
// host shows each text at once). The programs' folders are on a memory file system where there is
// one (fast_work_dir), so that the saves of a duel (each synced to disk) cost what the program does,
// not what the disk does; the disk's share is in data_bench's BM_save_player. `shows` 1: the
// duel screens play the rules' events (typed messages, flashes, sounds), as the tests that look at
// the screens run them; 0: nobody looks, as lumare-sim runs them.
#include <benchmark/benchmark.h>

#include <string>

#include "sim/lockstep.h"

namespace {

using namespace lumare;

void BM_headless_duel(benchmark::State& state) {
    lockstep_config config;
    config.runtime_dir = LUMARE_RUNTIME_DIR;
    config.work_dir = fast_work_dir();
    config.close_percent = static_cast<int>(state.range(0));
    config.shows_duels = state.range(1) != 0;
    lockstep_duels duels(config);
    uint32_t seed = 1;
    for (auto _ : state) {
        if (auto failure = duels.play(seed++)) {
            state.SkipWithError(("the programs parted: " + failure->what).c_str());
            break;
        }
    }
    state.counters["duels_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["battle_phases_per_duel"] = benchmark::Counter(
        static_cast<double>(duels.stats.battle_phases) / static_cast<double>(duels.stats.duels));
}
BENCHMARK(BM_headless_duel)
    ->ArgsProduct({{0, 2}, {1, 0}})
    ->ArgNames({"close_percent", "shows"})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
