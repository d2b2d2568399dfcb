// The data layer's costs: the start-up loading (my.dat, name.dat, card.dat, icon.dat and the built-in
// rows) and save_player (my.dat and 記録.txt, each written to a temporary file, synced and renamed),
// on the disk that holds the system's temporary folder and on a memory file system, where the sync
// costs nothing; and the parts without any file: reading and writing the bytes of my.dat.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "data/game_data.h"
#include "data/save.h"
#include "data/text_file.h"

namespace {

namespace fs = std::filesystem;
using namespace lumare;

// A program folder with the shipped definition files and the default save, removed at the end.
class program_folder {
  public:
    explicit program_folder(const fs::path& parent) {
        std::string pattern = (parent / "lumare-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            return;
        path_ = pattern;
        fs::create_directories(path_ / "dat");
        for (const char* f : {"card.dat", "icon.dat", "name.dat"}) {
            fs::copy_file(fs::path(LUMARE_RUNTIME_DIR) / "dat" / f, path_ / "dat" / f,
                          fs::copy_options::overwrite_existing);
        }
        fs::copy_file(fs::path(LUMARE_RUNTIME_DIR) / "dat" / "default.dat", path_ / "my.dat",
                      fs::copy_options::overwrite_existing);
    }
    ~program_folder() {
        std::error_code ignored;
        if (!path_.empty())
            fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// 0: the temporary folder's disk; 1: /dev/shm (memory).
fs::path parent_of(int64_t where) {
    return where == 0 ? fs::temp_directory_path() : fs::path("/dev/shm");
}

void BM_load_tables(benchmark::State& state) {
    program_folder dir(parent_of(state.range(0)));
    for (auto _ : state) {
        game_data data;
        data.data_dir = dir.path();
        data.home_dir = dir.path();
        auto error = load_tables(data);
        benchmark::DoNotOptimize(error);
        if (error)
            state.SkipWithError(error->c_str());
    }
}
BENCHMARK(BM_load_tables)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_save_player(benchmark::State& state) {
    program_folder dir(parent_of(state.range(0)));
    game_data data;
    data.data_dir = dir.path();
    data.home_dir = dir.path();
    if (auto error = load_tables(data)) {
        state.SkipWithError(error->c_str());
        return;
    }
    std::string rank_l;
    for (auto _ : state) {
        data.save_data.wins = (data.save_data.wins + 1) % 9999;
        if (auto error = save_player(data, rank_l)) {
            state.SkipWithError(error->c_str());
            break;
        }
    }
}
BENCHMARK(BM_save_player)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_save_file_bytes(benchmark::State& state) {
    tmy s = default_save();
    for (auto _ : state) {
        std::string bytes = save_file_bytes(s);
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_save_file_bytes)->Unit(benchmark::kMicrosecond);

void BM_read_save(benchmark::State& state) {
    tmy s = default_save();
    const std::string bytes = save_file_bytes(s);
    for (auto _ : state) {
        tmy loaded;
        text_reader in(bytes, "my.dat");
        read_save(in, loaded);
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(BM_read_save)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
