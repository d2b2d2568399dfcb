#pragma once
// What the window benchmarks share: a fresh player's folder, and one program in its two windows on
// the Qt host.

#include <unistd.h>

#include <filesystem>
#include <string>

#include "menu/program.h"
#include "ui/duel_window.h"
#include "ui/main_window.h"
#include "ui/qt_host.h"

namespace lumare::bench {

// A fresh player's folder in the temporary folder (named `name` and the process id) holding the new
// player's save, so that a benchmark never touches a real one.
inline std::filesystem::path fresh_home(const std::string& name) {
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / (name + std::to_string(::getpid()));
    std::filesystem::create_directories(home);
    std::filesystem::copy_file(std::filesystem::path(LUMARE_RUNTIME_DIR) / "dat" / "default.dat",
                               home / "my.dat", std::filesystem::copy_options::overwrite_existing);
    return home;
}

// One program on `platform` in its two windows, started, with the menu drawn from its model.
struct windowed_program {
    program prog;
    main_window menu;
    duel_window duel;

    windowed_program(qt_host& platform, const std::filesystem::path& home)
        : prog(platform, LUMARE_RUNTIME_DIR, home), menu(prog.form1), duel(prog.form2) {
        platform.set_windows(&menu, &duel);
        prog.start();
        menu.sync_from_model();
    }
};

}  // namespace lumare::bench
