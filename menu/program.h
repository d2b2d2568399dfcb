#pragma once
// One running program: its data, its random generator and its two windows' logic. A test can hold
// two programs in one process and play a duel between them.

#include <filesystem>

#include "data/game_data.h"
#include "data/rng.h"
#include "duel/tform2.h"
#include "menu/tform1.h"
#include "screen/host.h"

namespace lumare {

struct program {
    // `data_dir` holds the shipped dat/ and cg/, `home_dir` the player's my.dat and 記録.txt (a test may
    // give the same folder for both).
    program(host& platform, std::filesystem::path data_dir, std::filesystem::path home_dir,
            std::string chat_url = {});

    game_data data;
    rng random;
    TForm1 form1;
    Tform2 form2;

    // The program start: the main window's FormCreate, then the duel screen's.
    void start();
};

}  // namespace lumare
