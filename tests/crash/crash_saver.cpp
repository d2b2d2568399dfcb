// Saves the player again and again, alternating between two records, and writes one byte to its
// standard output after every finished save. The crash test kills it at random moments.
//   lumare_crash_saver <program folder>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "data/game_data.h"
#include "tests/crash/alternating_saves.h"

int main(int argc, char** argv) {
    using namespace lumare;
    if (argc != 2) {
        std::fprintf(stderr, "usage: lumare_crash_saver <program folder>\n");
        return 2;
    }
    game_data data;
    data.data_dir = argv[1];
    data.home_dir = argv[1];
    const tmy a = crash::save_a(), b = crash::save_b();
    data.save_data = crash::after(b, a);  // my.dat holds a now: b comes next
    std::string rank_l;
    for (unsigned long i = 0;; ++i) {
        if (auto error = save_player(data, rank_l)) {
            std::fprintf(stderr, "%s\n", error->c_str());
            return 1;
        }
        const char done = 's';
        if (::write(1, &done, 1) != 1)
            return 1;
        const int32_t checksum = data.save_data.checksum;
        data.save_data = i % 2 == 0 ? a : b;
        data.save_data.checksum = checksum;
    }
}
