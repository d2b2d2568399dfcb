// What a duel waiting for a click costs while nothing happens, against a minimal Qt window in the
// same run: each program runs as its own process, says when it is in the state to be measured (the
// minimal window once its first picture is drawn; the game's duel once its wait has drawn every look
// of the click prompt, and with its tune loaded and playing, or, silent, once the quiet time has
// closed its audio device), and is then watched for N seconds from outside through /proc: its
// processor time (every thread's, from schedstat) and its wake-ups (every thread's voluntary and
// involuntary context switches). The game's cases: no sound module, the sound module open with
// nothing playing, and a tune playing (the audio thread, which mixes and synthesizes, is also shown
// on its own).
//   idle_bench [seconds]          (default 10; offscreen platform, SDL's dummy audio driver)
//   idle_bench --wait none|quiet|music    (one waiting program, as the measurement starts it)
#include <dirent.h>
#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/windowed_program.h"
#include "menu/program.h"
#include "sound/sound_device.h"
#include "ui/duel_window.h"
#include "ui/main_window.h"
#include "ui/qt_host.h"

extern char** environ;

namespace {

using namespace lumare;
namespace fs = std::filesystem;

// --- the waiting program --------------------------------------------------------------------------

// Whether SDL's audio thread runs in process `pid` (it goes when the audio device closes).
bool has_audio_thread(pid_t pid) {
    const std::string task = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = ::opendir(task.c_str());
    if (dir == nullptr)
        return false;
    bool found = false;
    while (dirent* e = ::readdir(dir)) {
        std::string name;
        std::ifstream(task + "/" + e->d_name + "/comm") >> name;
        found = found || name.rfind("SDLAudio", 0) == 0;
    }
    ::closedir(dir);
    return found;
}

// Watches the waiting program's events until it is in the state to be measured, then prints "ready"
// once the event that got it there has been handled, and watches no more.
class ready_watch : public QObject {
  public:
    ready_watch(QWidget* prompt, std::function<bool()> settled)
        : prompt_(prompt), settled_(std::move(settled)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Paint && watched == prompt_) {
            // Drawn at a size smaller than one drawn before: the pulse has turned back.
            const int size = prompt_->font().pointSize();
            turned_ = turned_ || (largest_ > 0 && size < largest_);
            largest_ = std::max(largest_, size);
        }
        if (e->type() == QEvent::Timer && turned_ && settled_()) {
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, [] {
                std::printf("ready\n");
                std::fflush(stdout);
            });
        }
        return false;
    }

  private:
    QWidget* prompt_;
    std::function<bool()> settled_;
    int largest_ = 0;
    bool turned_ = false;
};

int wait_in_duel(int argc, char** argv, const std::string& mode) {
    QApplication app(argc, argv);
    install_font_substitutes();
    const fs::path home = bench::fresh_home("lumare_idle_bench_");
    qt_host platform(nullptr, QStringLiteral("LUMARE"));
    bench::windowed_program windows(platform, home);
    program& prog = windows.prog;
    std::unique_ptr<sound_device> sound;
    if (mode != "none") {
        const std::string file = (fs::path(LUMARE_RUNTIME_DIR) / sound_module_file).string();
        void* module = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        auto open = module == nullptr
                        ? nullptr
                        : reinterpret_cast<open_sound_device_fn>(::dlsym(module, open_sound_device_symbol));
        if (open == nullptr) {
            std::fprintf(stderr, "idle_bench: no sound module %s\n", file.c_str());
            return 1;
        }
        sound.reset(open((fs::path(LUMARE_RUNTIME_DIR) / "dat").c_str()));
        sound->set_volumes(100, 100);
        platform.attach_sound(sound.get());
    }
    // The menu asked for its tune at the start; in the quiet case nothing plays.
    if (mode == "music")
        platform.play_music("lorpe.mid");
    else
        platform.stop_music();
    const int pumps_before = platform.sound_pumps();
    prog.form1.screen.window.visible = false;
    prog.form2.screen.window.visible = true;
    // A wait shows a message above its prompt, as the duel's first wait does.
    prog.form2.screen.moji_l.text =
        "対戦相手に、戦士ナンバーを教えて下さい。\r※NUMBERの欄に表示されている数字をチャット文字入力部に"
        "コピー＆ペーストして下さい";
    platform.repaint();
    QCoreApplication::processEvents();
    fs::remove_all(home);
    // Ready once in the state to be measured, which the wait itself reaches: its prompt's pulse has
    // turned back (each of its looks drawn once, so its font sizes are set up); with a tune, the
    // tune has loaded and the pump it woke has started it; silent, the quiet time has closed the
    // audio device (SDL's audio thread is gone). Looked at on the wait's own events, until ready.
    ready_watch watch(windows.duel.widget_for("click_l"), [&] {
        if (mode == "music")
            return platform.sound_pumps() > pumps_before;
        if (mode == "quiet")
            return !has_audio_thread(::getpid());
        return true;
    });
    qApp->installEventFilter(&watch);
    prog.form2.presenter.wait_click();  // never clicked: the measurement ends the process
    return 0;
}

// --- the measurement ------------------------------------------------------------------------------

struct thread_sample {
    std::string name;
    double cpu_ms = 0;
    long switches = 0;
};

std::vector<std::pair<long, thread_sample>> sample(pid_t pid) {
    std::vector<std::pair<long, thread_sample>> threads;
    const std::string task = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = ::opendir(task.c_str());
    if (dir == nullptr)
        return threads;
    while (dirent* e = ::readdir(dir)) {
        if (e->d_name[0] == '.')
            continue;
        const std::string base = task + "/" + e->d_name;
        thread_sample t;
        std::ifstream(base + "/comm") >> t.name;
        double ns = 0;
        std::ifstream(base + "/schedstat") >> ns;
        t.cpu_ms = ns / 1e6;
        std::ifstream status(base + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.find("ctxt_switches:") != std::string::npos)
                t.switches += std::atol(line.c_str() + line.find(':') + 1);
        threads.emplace_back(std::atol(e->d_name), t);
    }
    ::closedir(dir);
    return threads;
}

struct result {
    double cpu_percent = 0, wakeups = 0;
    double audio_cpu_percent = 0, audio_wakeups = 0;  // SDL's audio threads alone
};

result watch(std::vector<std::string> args, int seconds) {
    std::vector<std::string> env_strings = {"QT_QPA_PLATFORM=offscreen", "SDL_AUDIODRIVER=dummy",
                                            "LUMARE_SAY_WHEN_SHOWN=1"};
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0 && std::strncmp(*e, "SDL_AUDIODRIVER=", 16) != 0 &&
            std::strncmp(*e, "LUMARE_EXIT_WHEN_SHOWN=", 23) != 0)
            env_strings.emplace_back(*e);
    std::vector<char*> env, argv;
    for (auto& s : env_strings) env.push_back(s.data());
    env.push_back(nullptr);
    for (auto& s : args) argv.push_back(s.data());
    argv.push_back(nullptr);
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0)
        return {};
    // Each program says when it is in the state to be measured (the minimal window once drawn).
    char c = 0;
    std::string line;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') line += c;
    if (line != "ready") {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        ::close(fds[0]);
        return {};
    }
    // The measured span itself: the program is watched for this long, unless it ends before (it
    // writes nothing more, so the pipe only wakes this if it closes).
    const auto before = sample(pid);
    const auto t0 = std::chrono::steady_clock::now();
    pollfd end{fds[0], POLLIN, 0};
    if (::poll(&end, 1, seconds * 1000) != 0) {
        std::fprintf(stderr, "idle_bench: %s ended while watched\n", args[0].c_str());
        ::waitpid(pid, nullptr, 0);
        ::close(fds[0]);
        return {};
    }
    const auto after = sample(pid);
    const double wall_ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ::close(fds[0]);
    result r;
    for (const auto& [tid, t] : after) {
        thread_sample was;  // a thread born during the watch started from nothing
        for (const auto& [old_tid, old] : before)
            if (old_tid == tid)
                was = old;
        const double cpu = 100.0 * (t.cpu_ms - was.cpu_ms) / wall_ms;
        const double wakes = (t.switches - was.switches) * 1000.0 / wall_ms;
        r.cpu_percent += cpu;
        r.wakeups += wakes;
        if (t.name.rfind("SDLAudio", 0) == 0) {
            r.audio_cpu_percent += cpu;
            r.audio_wakeups += wakes;
        }
    }
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::strcmp(argv[1], "--wait") == 0)
        return wait_in_duel(argc, argv, argv[2]);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const std::string self = fs::canonical("/proc/self/exe").string();
    std::printf(
        "each program watched for %d s from when it says it is ready (its first picture drawn; the duel "
        "waiting, its prompt drawn in each of its looks, with its tune playing, or, silent, after the %u s "
        "of quiet that close the audio device)\n",
        seconds, sound_idle_close_ms / 1000);
    auto show = [](const char* what, const result& r, bool audio) {
        std::printf("%-36s %6.2f %% of a core, %6.1f wake-ups/s", what, r.cpu_percent, r.wakeups);
        if (audio)
            std::printf("  (audio thread %.2f %%, %.1f/s; the rest %.2f %%, %.1f/s)", r.audio_cpu_percent,
                        r.audio_wakeups, r.cpu_percent - r.audio_cpu_percent, r.wakeups - r.audio_wakeups);
        std::printf("\n");
    };
    show("minimal Qt window", watch({LUMARE_MINIMAL_QT}, seconds), false);
    show("duel waiting, no sound module", watch({self, "--wait", "none"}, seconds), false);
    show("duel waiting, sound open, silent", watch({self, "--wait", "quiet"}, seconds), true);
    show("duel waiting, a tune playing", watch({self, "--wait", "music"}, seconds), true);
    return 0;
}
