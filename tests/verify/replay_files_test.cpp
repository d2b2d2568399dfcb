// `lumare --replay LOG` against the player's files: a replay played to its end, one closed in the
// middle, one of a tampered log watched from the other side, and logs that cannot be watched all
// leave the player's folder (and the settings' and data folders of the desktop) byte for byte as
// they were. The game itself is run, on Qt's offscreen platform.

#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/data/temp_folder.h"
#include "tests/verify/logged_duel.h"

extern char** environ;

namespace lumare {
namespace {

namespace fs = std::filesystem;

struct sandbox {
    fs::path root;
    sandbox() {
        std::string pattern = (fs::temp_directory_path() / "lumare-replay-files-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp");
        }
        root = pattern;
        for (const char* d : {"player", "home", "config", "data", "out"}) {
            fs::create_directories(root / d);
        }
        // A player's folder as a player has it: the save, its backup, the record and the settings.
        const std::string save = test_files::read_bytes(fs::path(LUMARE_RUNTIME_DIR) / "dat" / "default.dat");
        test_files::write_bytes(root / "player" / "my.dat", save);
        test_files::write_bytes(root / "player" / "my.dat.bak", save);
        test_files::write_bytes(root / "player" / "記録.txt", "2024/05/01 勝ち\r\n");
        test_files::write_bytes(root / "player" / "lumare.ini", "[General]\nauto_advance=false\n");
        test_files::write_bytes(root / "home" / "note", "x");
    }
    ~sandbox() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    // Everything but the folder where the logs and pictures go.
    std::map<std::string, std::string> state() const {
        std::map<std::string, std::string> all;
        for (const char* d : {"player", "home", "config", "data"}) {
            for (auto& [k, v] : test_files::folder_snapshot(root / d)) {
                all[std::string(d) + "/" + k] = v;
            }
        }
        return all;
    }
};

// Runs the game with `args` and the extra environment; its exit status.
int run_game(const sandbox& box, const std::vector<std::string>& args, const std::vector<std::string>& env) {
    std::vector<std::string> all_env = {
        "HOME=" + (box.root / "home").string(),
        "XDG_CONFIG_HOME=" + (box.root / "config").string(),
        "XDG_DATA_HOME=" + (box.root / "data").string(),
        "QT_QPA_PLATFORM=offscreen",
        "SDL_AUDIODRIVER=dummy",
    };
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string s = *e;
        if (s.rfind("PATH=", 0) == 0 || s.rfind("LD_", 0) == 0 || s.rfind("ASAN_", 0) == 0 ||
            s.rfind("UBSAN_", 0) == 0 || s.rfind("LSAN_", 0) == 0) {
            all_env.push_back(s);
        }
    }
    all_env.insert(all_env.end(), env.begin(), env.end());
    std::vector<std::string> argv_s = {LUMARE_GAME_EXE};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    std::vector<char*> argv, envp;
    for (auto& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : all_env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, LUMARE_GAME_EXE, nullptr, nullptr, argv.data(), envp.data()) != 0) {
        return -1;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string irc_format(const logged_duel& d) {
    static const char* const names[2] = {"alice", "bob"};
    std::string s;
    for (const chat_line& c : d.chat) {
        s += "<" + std::string(names[c.who]) + "> " + c.text + "\n";
    }
    return s;
}

logged_duel some_duel() {
    for (uint32_t seed = 1; seed < 30; ++seed) {
        logged_duel d = play_logged_duel(seed);
        if (d.ended && d.proposer_after.size() >= 3) {
            return d;
        }
    }
    throw std::runtime_error("no duel");
}

TEST(ReplayFiles, APlayersFolderIsTheSameByteForByteAfterAnyReplay) {
    const logged_duel d = some_duel();
    sandbox box;
    const fs::path log = box.root / "out" / "chat.log";
    test_files::write_bytes(log, irc_format(d));
    // The third BATTLE NUMBER's chance digit changed: a log that parts from the rules.
    logged_duel t = d;
    std::string& bn = t.chat[8].text;
    bn.back() = bn.back() == '0' ? '1' : '0';
    bn[bn.size() - 2] = bn[bn.size() - 2] == '0' ? '1' : '0';
    const fs::path tampered = box.root / "out" / "tampered.log";
    test_files::write_bytes(tampered, irc_format(t));
    const fs::path picture = box.root / "out" / "shot.png";
    const fs::path unreadable = box.root / "out" / "talk.log";
    test_files::write_bytes(unreadable, "alice: こんにちは\nbob: 戦士No. 1 / 2 / 3 / 4 / 5\n");
    const auto before = box.state();
    ASSERT_FALSE(before.empty());

    struct run {
        std::vector<std::string> args, env;
        int status;
    };
    const std::string home = (box.root / "player").string();
    const std::vector<run> runs = {
        // To the end, then a picture of the window.
        {{"--home", home, "--replay", log.string()},
         {"LUMARE_REPLAY_TO=end", "LUMARE_SCREENSHOT=" + picture.string()},
         0},
        // Closed in the middle of an action shown with its pictures.
        {{"--home", home, "--replay", log.string(), "--side", "accepter"},
         {"LUMARE_REPLAY_TO=1", "LUMARE_REPLAY_CLOSE_AFTER=2"},
         0},
        // Without --home: the desktop's folders.
        {{"--replay", log.string()}, {"LUMARE_REPLAY_TO=1", "LUMARE_REPLAY_CLOSE_AFTER=1"}, 0},
        // A tampered log, to its first disagreement.
        {{"--home", home, "--replay", tampered.string(), "--side", "accepter"},
         {"LUMARE_REPLAY_TO=end", "LUMARE_SCREENSHOT=" + picture.string()},
         0},
        // Logs that cannot be watched say why in a window (its picture taken), then the game ends.
        {{"--home", home, "--replay", (box.root / "out" / "missing.log").string()},
         {"LUMARE_SCREENSHOT=" + picture.string()},
         1},
        {{"--home", home, "--replay", (box.root / "out").string()},
         {"LUMARE_SCREENSHOT=" + picture.string()},
         1},
        {{"--home", home, "--replay", unreadable.string()}, {"LUMARE_SCREENSHOT=" + picture.string()}, 1},
        {{"--home", home, "--side", "accepter"}, {}, 1},
        {{"--home", home, "--replay", log.string(), "--side", "both"}, {}, 1},
    };
    for (const run& r : runs) {
        std::string what;
        for (const auto& a : r.args) what += a + " ";
        SCOPED_TRACE(what);
        std::error_code ignored;
        fs::remove(picture, ignored);
        EXPECT_EQ(run_game(box, r.args, r.env), r.status);
        if (!r.env.empty() && r.env.back().rfind("LUMARE_SCREENSHOT=", 0) == 0) {
            EXPECT_TRUE(fs::exists(picture));
        }
        const auto after = box.state();
        EXPECT_EQ(after.size(), before.size());
        for (const auto& [file, bytes] : before) {
            auto it = after.find(file);
            ASSERT_NE(it, after.end()) << file << " is gone";
            EXPECT_TRUE(it->second == bytes) << file << " changed";
        }
        for (const auto& [file, bytes] : after) {
            EXPECT_TRUE(before.count(file)) << file << " was made";
        }
    }
}

}  // namespace
}  // namespace lumare
