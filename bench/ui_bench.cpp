// The duel screen on Qt's offscreen platform, against the floors the game promises:
//  - type_msg of a known text takes at least 1 ms per Shift-JIS byte; how close it stays to that;
//  - a program waiting in wait_click for 5 s uses (almost) no CPU;
//  - the time from process start to the main window shown, against a minimal Qt Widgets program.
// A timing program rather than a Google Benchmark: each figure is one long real-time measurement.
//   ui_bench [--quick]
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/windowed_program.h"
#include "data/sjis.h"
#include "menu/program.h"
#include "ui/duel_window.h"
#include "ui/main_window.h"
#include "ui/qt_host.h"

extern char** environ;

namespace {

using namespace lumare;
using clock_type = std::chrono::steady_clock;

double ms_since(clock_type::time_point start) {
    return std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
}

double cpu_ms() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

int64_t monotonic_ns() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Runs `exe` with LUMARE_EXIT_WHEN_SHOWN=1 and returns milliseconds from the spawn to the moment it
// reports its window shown; negative when it did not report.
double time_to_shown(const std::string& exe) {
    std::vector<std::string> env_strings = {"LUMARE_EXIT_WHEN_SHOWN=1", "QT_QPA_PLATFORM=offscreen",
                                            "SDL_AUDIODRIVER=dummy"};
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string s = *e;
        if (s.rfind("LUMARE_EXIT_WHEN_SHOWN=", 0) != 0 && s.rfind("QT_QPA_PLATFORM=", 0) != 0 &&
            s.rfind("SDL_AUDIODRIVER=", 0) != 0)
            env_strings.push_back(s);
    }
    std::vector<char*> env;
    for (auto& s : env_strings) env.push_back(s.data());
    env.push_back(nullptr);

    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::string path = exe;
    char* argv[] = {path.data(), nullptr};
    pid_t pid = 0;
    const int64_t start = monotonic_ns();
    const int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        return -1;
    }
    std::string out;
    char buffer[512];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const std::size_t at = out.find("shown ");
    if (at == std::string::npos)
        return -1;
    return (std::strtoll(out.c_str() + at + 6, nullptr, 10) - start) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    install_font_substitutes();

    // One program on the Qt host, without sound, its duel screen shown as in a duel.
    qt_host platform(nullptr, QStringLiteral("LUMARE"));
    // The player's folder: a fresh one with the new player's save, so the bench never touches a real one.
    const std::filesystem::path home = bench::fresh_home("lumare_ui_bench_");
    struct remove_at_end {
        std::filesystem::path folder;
        ~remove_at_end() {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    } cleanup{home};
    bench::windowed_program windows(platform, home);
    program& prog = windows.prog;
    prog.form1.screen.window.visible = false;
    prog.form2.screen.window.visible = true;
    platform.repaint();
    QCoreApplication::processEvents();

    // --- type_msg against its floor -------------------------------------------------------------
    const std::string text =
        "対戦相手に、戦士ナンバーを教えて下さい。あなたの「ルマ」は、相手の「黒き影」に攻撃！";
    const std::size_t bytes = sjis_length(text) + (sjis_length(text) % 2);
    std::vector<double> typing;
    for (int run = 0; run < (quick ? 3 : 9); ++run) {
        prog.form2.screen.moji_l.text.clear();
        const auto start = clock_type::now();
        prog.form2.presenter.type_msg(text);
        typing.push_back(ms_since(start));
    }
    const double type_ms = median(typing);
    std::printf("type_msg: %zu Shift-JIS bytes in %.1f ms (median of %zu), floor %zu ms, ratio %.3f\n", bytes,
                type_ms, typing.size(), bytes, type_ms / static_cast<double>(bytes));

    // --- waiting for a click ----------------------------------------------------------------------
    const int wait_ms = quick ? 2000 : 5000;
    QTimer::singleShot(wait_ms, Qt::PreciseTimer, &windows.duel, [&] { prog.form2.click(); });
    const double cpu_before = cpu_ms();
    const auto wait_start = clock_type::now();
    prog.form2.presenter.wait_click();
    const double waited = ms_since(wait_start);
    const double cpu = cpu_ms() - cpu_before;
    std::printf("wait_click: %.0f ms waited, %.1f ms CPU, %.2f %% of a core\n", waited, cpu,
                100.0 * cpu / waited);

    // --- start-up against a minimal Qt program ---------------------------------------------------
    const std::string game = (std::filesystem::path(LUMARE_RUNTIME_DIR) / "lumare").string();
    std::vector<double> game_runs, minimal_runs;
    const int runs = quick ? 3 : 9;
    time_to_shown(game);  // the first start also warms the file cache
    time_to_shown(LUMARE_MINIMAL_QT);
    for (int run = 0; run < runs; ++run) {
        game_runs.push_back(time_to_shown(game));
        minimal_runs.push_back(time_to_shown(LUMARE_MINIMAL_QT));
    }
    const double g = median(game_runs), m = median(minimal_runs);
    if (g < 0 || m < 0) {
        std::printf("start-up: a program did not report its window (lumare %.1f, minimal %.1f)\n", g, m);
        return 1;
    }
    std::printf("start-up: lumare %.1f ms, minimal Qt program %.1f ms (medians of %d), ratio %.2f\n", g, m,
                runs, g / m);
    return 0;
}
