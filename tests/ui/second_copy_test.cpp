// The game started on a player's folder that another program holds: it says which folder is in use,
// opens no window that could save, and leaves the folder as it was. A replay still opens there, since
// it saves nothing. The game itself is run, on Qt's offscreen platform; the test holds the folder the
// way a first copy of the game does. And the two locks beside the settings file: the window places'
// "<file>.running" that is no file, and QSettings' own lock held by a write under way.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QLockFile>
#include <QString>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "data/places.h"
#include "data/text_file.h"
#include "tests/data/temp_folder.h"
#include "ui/settings.h"
#include "ui/window_places.h"

extern char** environ;

namespace lumare {
namespace {

namespace fs = std::filesystem;

struct game_run {
    int status = -1;
    std::string errors;  // what it wrote to stdout and stderr
};

// Runs the game with `args` until it ends, or, once its output holds `until`, ends it (it waits in a
// message box then). The deadline only ends a game that never says it.
game_run run_game(const fs::path& root, const std::vector<std::string>& args, const std::string& until,
                  std::vector<std::string> env = {}) {
    env.insert(env.end(), {
                              "HOME=" + (root / "home").string(),
                              "XDG_CONFIG_HOME=" + (root / "config").string(),
                              "XDG_DATA_HOME=" + (root / "data").string(),
                              "QT_QPA_PLATFORM=offscreen",
                              "SDL_AUDIODRIVER=dummy",
                              // A game that opens its menu after all ends at once instead of running on.
                              "LUMARE_EXIT_WHEN_SHOWN=1",
                          });
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string s = *e;
        if (s.rfind("PATH=", 0) == 0 || s.rfind("LD_", 0) == 0 || s.rfind("ASAN_", 0) == 0 ||
            s.rfind("UBSAN_", 0) == 0 || s.rfind("LSAN_", 0) == 0) {
            env.push_back(s);
        }
    }
    std::vector<std::string> argv_s = {LUMARE_GAME_EXE};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    std::vector<char*> argv, envp;
    for (auto& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    int err[2];
    game_run run;
    if (::pipe2(err, O_CLOEXEC) != 0) {
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, err[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, LUMARE_GAME_EXE, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(err[1]);
    if (spawned != 0) {
        ::close(err[0]);
        return run;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    bool told = false;
    while (!told && std::chrono::steady_clock::now() < deadline) {
        pollfd p{err[0], POLLIN, 0};
        if (::poll(&p, 1, 1000) <= 0) {
            continue;
        }
        char buffer[4096];
        const ssize_t n = ::read(err[0], buffer, sizeof buffer);
        if (n <= 0) {
            break;  // the game ended
        }
        run.errors.append(buffer, static_cast<std::size_t>(n));
        told = !until.empty() && run.errors.find(until) != std::string::npos;
    }
    if (told || std::chrono::steady_clock::now() >= deadline) {
        ::kill(pid, SIGKILL);
    }
    ::close(err[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

TEST(SecondCopy, IsRefusedWithTheFolderNamedAndSavesNothing) {
    std::string pattern = (fs::temp_directory_path() / "lumare-second-copy-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    for (const char* d : {"player", "home", "config", "data"}) fs::create_directories(root / d);
    const fs::path player = root / "player";
    const std::string save = test_files::read_bytes(fs::path(LUMARE_RUNTIME_DIR) / "dat" / "default.dat");
    std::ofstream(player / "my.dat", std::ios::binary) << save;
    std::ofstream(player / "my.dat.bak", std::ios::binary) << save;
    std::ofstream(player / "lumare.ini", std::ios::binary) << "[sound]\nvolume=40\n";

    places where;
    where.home_dir = player;
    const home_claim first = claim_home(where);
    ASSERT_TRUE(first.lock.held()) << first.refusal.value_or("");
    const auto before = test_files::folder_snapshot(root);

    const game_run second = run_game(root, {"--home", player.string()}, player.string());
    EXPECT_NE(second.errors.find(player.string()), std::string::npos) << second.errors;
    EXPECT_EQ(second.errors.find("shown"), std::string::npos) << "no menu opened";
    EXPECT_EQ(test_files::folder_snapshot(root), before) << second.errors;

    // A replay reads nothing of the player's and holds nothing: it goes its own way (here: to the
    // message that the log is missing).
    const fs::path missing = root / "missing.log";
    // Its message box is photographed and closed at once (outside the folders compared).
    const fs::path shot = root.string() + ".png";
    const game_run replay = run_game(root, {"--home", player.string(), "--replay", missing.string()}, "",
                                     {"LUMARE_SCREENSHOT=" + shot.string()});
    fs::remove(shot);
    EXPECT_EQ(replay.status, 1);
    EXPECT_NE(replay.errors.find(missing.string()), std::string::npos) << replay.errors;
    EXPECT_EQ(test_files::folder_snapshot(root), before);
    fs::remove_all(root);
}

fs::path fresh_folder(const char* what) {
    std::string pattern = (fs::temp_directory_path() / (std::string("lumare-") + what + "-XXXXXX")).string();
    return ::mkdtemp(pattern.data()) != nullptr ? fs::path(pattern) : fs::path();
}

// Something that is no file where the window places' lock belongs: QLockFile would wait at a FIFO
// for ever. The places work as for a first copy, and the message names it. (A FIFO that is waited at
// fails the test only through the test's time limit.)
TEST(SecondCopy, AWindowPlacesLockThatIsNoFileIsNamedAndNeverWaitedOn) {
    const fs::path dir = fresh_folder("places-lock");
    ASSERT_FALSE(dir.empty());
    const fs::path lock = dir / "lumare.ini.running";
    for (const bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "a FIFO" : "a folder");
        fs::remove_all(lock);
        if (fifo) {
            ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0);
        } else {
            fs::create_directory(lock);
        }
        settings options;
        window_places places(options, QString::fromStdString(lock.string()));
        EXPECT_TRUE(places.first_copy());
        ASSERT_TRUE(places.problem().has_value());
        EXPECT_NE(places.problem()->find(lock.string()), std::string::npos) << *places.problem();
    }
    fs::remove_all(dir);
}

// While a write of the settings holds QSettings' lock, no temporary file beside them is taken for a
// killed write's, however old.
TEST(SecondCopy, AWriteOfTheSettingsUnderWayKeepsItsTemporaryFile) {
    const fs::path dir = fresh_folder("settings-write");
    ASSERT_FALSE(dir.empty());
    const std::string ini = (dir / "lumare.ini").string();
    std::ofstream(ini, std::ios::binary) << "[sound]\nvolume=7\n";
    const fs::path temp = dir / "lumare.ini.vevxJv";
    std::ofstream(temp, std::ios::binary) << "[sound]\nvolume=1\n";
    const timespec then{::time(nullptr) - stale_temp_seconds - 60, 0};
    const timespec times[2] = {then, then};
    ASSERT_EQ(::utimensat(AT_FDCWD, temp.c_str(), times, 0), 0);
    {
        QLockFile writing(QString::fromStdString(ini + ".lock"));
        ASSERT_TRUE(writing.tryLock(0));
        EXPECT_EQ(load_settings(ini).sound_volume, 7);
        EXPECT_TRUE(fs::exists(temp));
    }
    EXPECT_EQ(load_settings(ini).sound_volume, 7);
    EXPECT_FALSE(fs::exists(temp)) << "once no write holds the lock";
    fs::remove_all(dir);
}

}  // namespace
}  // namespace lumare
