// Saves that survive what can happen to a saving program: killed at any moment, a full disk, a file
// limit, a my.dat that cannot be replaced. Each time the file on disk is the old save or the new one,
// whole, with a valid checksum, and a failure reaches the player as a message.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "data/game_data.h"
#include "data/record.h"
#include "data/sjis.h"
#include "data/text_file.h"
#include "menu/program.h"
#include "sim/headless_host.h"
#include "tests/crash/alternating_saves.h"
#include "tests/data/temp_folder.h"

namespace lumare {
namespace {

namespace fs = std::filesystem;
using test_files::leftover_temp_files;
using test_files::read_bytes;
using test_files::temp_folder;
using test_files::write_bytes;

std::string file_of(tmy s) {
    return save_file_bytes(s);
}

std::string record_of(const tmy& s) {
    return utf8_to_sjis(record_export_text(rank_line(s), collection_count(s)));
}

// A program folder with dat/ holding the shipped definition files and `save` as my.dat.
void make_program_folder(const fs::path& dir, const tmy& save) {
    fs::create_directories(dir / "dat");
    for (const char* f : {"card.dat", "icon.dat", "name.dat"}) {
        fs::copy_file(fs::path(LUMARE_RUNTIME_DIR) / "dat" / f, dir / "dat" / f);
    }
    game_data data;
    data.data_dir = dir;
    data.home_dir = dir;
    data.save_data = save;
    std::string rank_l;
    ASSERT_EQ(save_player(data, rank_l), std::nullopt);
}

// The loaded my.dat is one of the given files and its checksum is intact.
void expect_whole(const fs::path& my_dat, const std::set<std::string>& allowed, const std::string& when) {
    const std::string bytes = read_bytes(my_dat);
    EXPECT_TRUE(allowed.count(bytes) == 1)
        << when << ": my.dat is neither save (" << bytes.size() << " bytes)";
    tmy loaded;
    text_reader in(my_dat);
    read_save(in, loaded);
    EXPECT_TRUE(save_is_intact(loaded)) << when;
}

// Starts the saving process with its standard output on a pipe; returns its pid and the pipe.
pid_t spawn_saver(const fs::path& dir, int& out) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::execl(LUMARE_CRASH_SAVER, LUMARE_CRASH_SAVER, dir.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    out = fds[0];
    return pid;
}

// Reads the bytes the saver wrote so far, waiting up to `timeout_ms` for the first one.
int finished_saves(int fd, int timeout_ms) {
    int total = 0;
    pollfd p{fd, POLLIN, 0};
    while (::poll(&p, 1, total == 0 ? timeout_ms : 0) > 0) {
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        total += static_cast<int>(n);
    }
    return total;
}

TEST(CrashSave, KilledWhileSavingLeavesTheOldOrTheNewSave) {
    const tmy a = crash::save_a(), b = crash::save_b();
    const std::set<std::string> saves = {file_of(crash::after(a, b)), file_of(crash::after(b, a))};
    const std::set<std::string> records = {record_of(a), record_of(b)};
    ASSERT_EQ(saves.size(), 2u);

    temp_folder tmp;
    const fs::path dir = tmp.path() / "program";
    make_program_folder(dir, crash::after(a, b));
    const fs::path my_dat = dir / "my.dat";

    std::mt19937 random(20240601);
    constexpr int trials = 150;
    int total_saves = 0;
    for (int trial = 0; trial < trials; ++trial) {
        int out = -1;
        const pid_t pid = spawn_saver(dir, out);
        ASSERT_GT(pid, 0);
        // Now and then before the first save has finished; mostly somewhere in a later one (a save takes
        // some milliseconds: two files written and synced).
        if (trial % 5 != 0) {
            const int first = finished_saves(out, 10000);
            ASSERT_GT(first, 0) << "the saver never finished a save";
            total_saves += first;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 25000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        total_saves += finished_saves(out, 0);
        ::close(out);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped by itself, status " << status;

        const std::string when = "trial " + std::to_string(trial);
        expect_whole(my_dat, saves, when);
        const std::string record = read_bytes(dir / u8"記録.txt");
        EXPECT_TRUE(records.count(record) == 1) << when << ": 記録.txt is neither record";
        // The backup is a whole earlier save, or not there yet when no save has finished.
        if (fs::exists(dir / "my.dat.bak") || total_saves > 0)
            expect_whole(dir / "my.dat.bak", saves, when + ", my.dat.bak");
        if (HasFailure())
            break;
    }
    // Four trials in five waited for a finished save before the kill: those kills came between saves
    // (or in a later one), not only before the first. How many more saves fit into the random pause
    // depends on the disk and the machine's load, so it is not asserted.
    EXPECT_GE(total_saves, trials - trials / 5)
        << "the saver must have been killed between saves, not only before";
    // A kill can leave a temporary file behind; the next save is not disturbed by it, and clears it
    // once it is old enough not to be another program's just made (here: made to look so).
    RecordProperty("saves", total_saves);
    RecordProperty("leftover_temp_files", leftover_temp_files(dir / "dat") + leftover_temp_files(dir));
    for (const fs::path& folder : {dir, dir / "dat"}) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().filename().string().find(".tmp-") != std::string::npos) {
                ASSERT_TRUE(test_files::age_by(entry.path(), stale_temp_seconds + 60));
            }
        }
    }
    const std::string last = read_bytes(my_dat);
    game_data data;
    data.data_dir = dir;
    data.home_dir = dir;
    data.save_data = b;
    std::string rank_l;
    EXPECT_EQ(save_player(data, rank_l), std::nullopt);
    expect_whole(my_dat, {file_of(b)}, "a save after the kills");
    EXPECT_EQ(read_bytes(dir / "my.dat.bak"), last) << "the save it replaced";
    EXPECT_EQ(leftover_temp_files(dir / "dat"), 0);
    EXPECT_EQ(leftover_temp_files(dir), 0);
}

// Runs `body` in a child process and returns what it wrote to the pipe (the child's message).
template <class Body>
std::string in_child(Body body, int& exit_code) {
    int fds[2];
    if (::pipe(fds) != 0)
        return "pipe failed";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const std::string message = body();
        // A message that did not get through ends the child with a status the test sees.
        const bool sent =
            ::write(fds[1], message.data(), message.size()) == static_cast<ssize_t>(message.size());
        ::_exit(sent ? 0 : 1);
    }
    ::close(fds[1]);
    std::string message;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return message;
}

// A file size limit makes every write beyond it fail (EFBIG), as a full disk does.
void limit_file_size(rlim_t bytes) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, bytes};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

TEST(CrashSave, FileLimitLeavesTheOldSaveAndSaysSo) {
    temp_folder tmp;
    const fs::path dir = tmp.path() / "program";
    const tmy a = crash::save_a();
    make_program_folder(dir, a);
    const fs::path my_dat = dir / "my.dat";
    const std::string before = read_bytes(my_dat);
    const std::string record_before = read_bytes(dir / u8"記録.txt");

    // Through the program: the deck screen's BACK saves, and a failed save is a message box.
    int code = -1;
    const std::string shown = in_child(
        [&] {
            headless_host host;
            program prog(host, dir, dir);
            host.duel = &prog.form2;
            prog.start();
            prog.form1.Button6Click();
            prog.data.save_data.spare_text[2] = std::string(200000, 'c');  // the new save is large
            limit_file_size(4096);
            prog.form1.Button9Click();
            if (host.messages.empty())
                return std::string("no message");
            return host.messages.back();
        },
        code);
    EXPECT_EQ(code, 0);
    EXPECT_NE(shown.find("my.dat"), std::string::npos) << shown;
    EXPECT_NE(shown.find("書き込めません"), std::string::npos) << shown;
    EXPECT_EQ(read_bytes(my_dat), before);
    EXPECT_EQ(read_bytes(dir / u8"記録.txt"), record_before)
        << "after a failed my.dat nothing else is written";
    EXPECT_EQ(leftover_temp_files(dir / "dat"), 0);
}

TEST(CrashSave, FullDiskLeavesTheOldSaveAndSaysSo) {
    temp_folder tmp;
    const fs::path mount_point = tmp.path() / "small-disk";
    fs::create_directories(mount_point);
    if (::mount("tmpfs", mount_point.c_str(), "tmpfs", 0, "size=256k") != 0) {
        GTEST_SKIP() << "no permission to mount a small file system here";
    }
    struct unmount {
        fs::path at;
        ~unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount_later{mount_point};

    const fs::path dir = mount_point / "program";
    const tmy a = crash::save_a();
    make_program_folder(dir, a);
    const fs::path my_dat = dir / "my.dat";
    const std::string before = read_bytes(my_dat);
    // Fill the rest of the disk.
    {
        const int fd = ::open((mount_point / "filler").c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'x');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        ::close(fd);
    }
    game_data data;
    data.data_dir = dir;
    data.home_dir = dir;
    data.save_data = crash::save_b();
    std::string rank_l = "old rank line";
    const auto error = save_player(data, rank_l);
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("my.dat"), std::string::npos) << *error;
    EXPECT_EQ(read_bytes(my_dat), before);
    EXPECT_EQ(leftover_temp_files(dir / "dat"), 0);
    EXPECT_EQ(data.save_data.checksum, crash::save_b().checksum) << "the record in memory keeps its values";
    EXPECT_EQ(rank_l, "old rank line");
}

TEST(CrashSave, SaveThatCannotBeRenamedLeavesEverythingAndSaysSo) {
    struct blocked {
        const char* what;
        fs::path (*in)(const fs::path& dir);
        bool my_dat_saved;
    };
    const blocked cases[] = {
        {"my.dat is a folder with a file in it", [](const fs::path& d) { return d / "my.dat"; }, false},
        {"記録.txt is a folder with a file in it",
         [](const fs::path& d) { return d / fs::path(u8"記録.txt"); }, true},
    };
    for (const blocked& c : cases) {
        temp_folder tmp;
        const fs::path dir = tmp.path() / "program";
        make_program_folder(dir, crash::save_a());
        const fs::path my_dat = dir / "my.dat";
        const fs::path target = c.in(dir);
        fs::remove(target);
        fs::create_directories(target);
        write_bytes(target / "keep.txt", "kept");
        const std::string save_before = c.my_dat_saved ? read_bytes(my_dat) : std::string();

        game_data data;
        data.data_dir = dir;
        data.home_dir = dir;
        data.save_data = crash::save_b();
        std::string rank_l;
        const auto error = save_player(data, rank_l);
        ASSERT_TRUE(error.has_value()) << c.what;
        EXPECT_NE(error->find(target.filename().string()), std::string::npos) << c.what << ": " << *error;
        EXPECT_TRUE(fs::is_directory(target)) << c.what;
        EXPECT_EQ(read_bytes(target / "keep.txt"), "kept") << c.what;
        EXPECT_EQ(leftover_temp_files(dir / "dat"), 0) << c.what;
        EXPECT_EQ(leftover_temp_files(dir), 0) << c.what;
        if (c.my_dat_saved) {
            EXPECT_NE(read_bytes(my_dat), save_before) << c.what;
            expect_whole(my_dat, {file_of(crash::save_b())}, c.what);
        }
    }
}

// GCC names the address sanitizer with a macro, clang as a feature.
#if defined(__SANITIZE_ADDRESS__)
#define LUMARE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMARE_ADDRESS_SANITIZER 1
#endif
#endif

// Under a memory limit a large save is a message, not an abort, and nothing is written over it.
TEST(CrashSave, OutOfMemoryIsAMessageAndLeavesTheSave) {
#if defined(LUMARE_ADDRESS_SANITIZER)
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#else
    temp_folder tmp;
    const fs::path dir = tmp.path() / "program";
    tmy big = crash::save_a();
    big.spare_text[2] = std::string(data_file_limit - (1u << 20), 'm');  // under the size limit
    make_program_folder(dir, big);
    const fs::path my_dat = dir / "my.dat";
    const std::string before = read_bytes(my_dat);
    fs::remove(dir / u8"記録.txt");

    int code = -1;
    const std::string shown = in_child(
        [&] {
            headless_host host;
            program prog(host, dir, dir);
            host.duel = &prog.form2;
            // Room for the file once, not for the copies that reading it makes.
            long pages = 0, resident = 0;
            if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
                if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
                    pages = 0;
                std::fclose(statm);
            }
            if (pages == 0)
                return std::string("no statm");
            const rlim_t room =
                static_cast<rlim_t>(pages) * ::sysconf(_SC_PAGESIZE) + data_file_limit + (4u << 20);
            const rlimit limit{room, room};
            ::setrlimit(RLIMIT_AS, &limit);
            prog.start();
            prog.form1.Button6Click();
            prog.form1.Button9Click();
            std::string all;
            for (const std::string& m : host.messages) all += m + "\n---\n";
            return all;
        },
        code);
    // Whether the load or the save runs out first depends on the allocator; either way the program
    // goes on, says so naming my.dat, and leaves the save as it was.
    EXPECT_EQ(code, 0) << shown;
    EXPECT_NE(shown.find(my_dat.string()), std::string::npos) << shown;
    EXPECT_NE(shown.find("（メモリが足りません）"), std::string::npos) << shown;
    EXPECT_EQ(read_bytes(my_dat), before);
    EXPECT_FALSE(fs::exists(dir / u8"記録.txt"));
#endif
}

// Records of many shapes: written by save_player, loaded by load_tables with the shipped files,
// saved again and again: every later file is the first one with line 3 moved on to the checksum.
TEST(CrashSave, SaveLoadSaveGivesTheSameBytes) {
    std::mt19937 random(77);
    std::vector<tmy> records = {default_save(), crash::save_a(), crash::save_b()};
    for (int i = 0; i < 12; ++i) {
        tmy s = default_save();
        for (auto& v : s.deck) v = static_cast<int32_t>(random() % 256) - 1;
        for (auto& v : s.owned_cards) v = static_cast<int32_t>(random());
        for (auto& v : s.owned_icons) v = static_cast<int32_t>(random() % 100);
        for (auto& v : s.spare_value) v = static_cast<int32_t>(random());
        for (auto& v : s.spare_block) v = static_cast<int32_t>(random());
        for (auto& t : s.spare_text) {
            t.clear();
            for (int n = static_cast<int>(random() % 40); n > 0; --n) {
                char c = static_cast<char>(random() % 256);
                t += c == '\r' ? '\n' : c;  // a CR would end the line: never in a text
            }
        }
        s.owned_cards[255] = 0;
        s.owned_icons[255] = 0;
        s.wins = static_cast<int32_t>(random() % 10000);
        s.losses = static_cast<int32_t>(random() % 10000);
        s.score = static_cast<int32_t>(random() % 10000);
        s.duel_count = static_cast<int32_t>(random());
        s.last_result = static_cast<int32_t>(random() % 2);
        s.equipped_icon = {static_cast<int32_t>(random() % 256) - 1, -1};
        s.checksum = i % 2 == 0 ? compute_checksum(s) : static_cast<int32_t>(random());
        records.push_back(s);
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::string what = "record " + std::to_string(i);
        temp_folder tmp;
        const fs::path dir = tmp.path() / "program";
        make_program_folder(dir, records[i]);
        const fs::path my_dat = dir / "my.dat";
        EXPECT_EQ(read_bytes(my_dat), file_of(records[i])) << what;
        tmy fresh = records[i];
        fresh.checksum = compute_checksum(fresh);
        const std::string expected = file_of(fresh);

        for (int round = 1; round <= 2; ++round) {
            game_data data;
            data.data_dir = dir;
            data.home_dir = dir;
            ASSERT_EQ(load_tables(data), std::nullopt) << what;
            std::string rank_l;
            ASSERT_EQ(save_player(data, rank_l), std::nullopt) << what;
            EXPECT_EQ(read_bytes(my_dat), expected) << what << ", round " << round;
        }
    }
}

}  // namespace
}  // namespace lumare
