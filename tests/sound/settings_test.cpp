// The settings file: defaults without it, its values when usable, defaults for what is not.

#include "ui/settings.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "data/text_file.h"

namespace lumare {
namespace {

struct settings_case {
    const char* ini;  // nullptr: no file
    std::string chat_url;
    int sound, music;
};

const std::string standard = "https://web.libera.chat/#lumare";

const settings_case cases[] = {
    {nullptr, standard, 100, 100},
    {"", standard, 100, 100},
    {"[chat]\nurl=https://example.org/room#duel\n[sound]\nvolume=40\n[music]\nvolume=0\n",
     "https://example.org/room#duel", 40, 0},
    {"[chat]\nurl=\"http://chat.example.net/lumare\"\n", "http://chat.example.net/lumare", 100, 100},
    {"[sound]\nvolume=250\n[music]\nvolume=-5\n", standard, 100, 0},
    {"[sound]\nvolume=loud\n[music]\nvolume=\n", standard, 100, 100},
    {"[chat]\nurl=file:///etc/passwd\n", standard, 100, 100},
    {"[chat]\nurl=javascript:alert(1)\n", standard, 100, 100},
    {"[chat]\nurl=https://\n", standard, 100, 100},
    {"[chat]\nurl=\"https://a.example/x y\"\n", standard, 100, 100},
    {"this is not an ini file at all\n\x01\x02", standard, 100, 100},
    // Numbers past the int range clamp like any other out-of-range number, never wrapping to a mute.
    {"[sound]\nvolume=999999999999\n[music]\nvolume=-999999999999\n", standard, 100, 0},
    {"[sound]\nvolume=4294967346\n[music]\nvolume=\" 7 \"\n", standard, 100, 7},
    {"[sound]\nvolume=1e3\n[music]\nvolume=50.5\n", standard, 100, 100},
    // The scheme is read without regard to case, as the chat button reads it.
    {"[chat]\nurl=HTTPS://Example.org/Room\n", "HTTPS://Example.org/Room", 100, 100},
    {"[chat]\nurl=Http://chat.example.net/\n", "Http://chat.example.net/", 100, 100},
    {"[chat]\nurl=HTTPS://\n", standard, 100, 100},
    {"[chat]\nurl=\"https://a.example/\xe3\x80\x80x\"\n", standard, 100, 100},  // an ideographic space
};

TEST(settings, values_with_defaults) {
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini ? c.ini : "(no file)");
        // A file of its own per case: QSettings keeps what it read of a path, and may take a rewritten
        // file of the same size and time for the one it knows.
        const auto ini =
            std::filesystem::temp_directory_path() /
            ("lumare_settings_test_" + std::to_string(::getpid()) + "_" + std::to_string(n++) + ".ini");
        std::filesystem::remove(ini);
        if (c.ini)
            std::ofstream(ini, std::ios::binary) << c.ini;
        const settings s = read_settings(ini.string());
        EXPECT_EQ(s.chat_url, c.chat_url);
        EXPECT_EQ(s.sound_volume, c.sound);
        EXPECT_EQ(s.music_volume, c.music);
        std::filesystem::remove(ini);
    }
}

struct volume_case {
    const char* text;
    int volume;  // with 63 as the default
};

const volume_case volume_cases[] = {
    {"999999999999", 100},
    {"-999999999999", 0},
    {"-5", 0},
    {"101", 100},
    {"100", 100},
    {"50", 50},
    {"0", 0},
    {"-0", 0},
    {"+40", 40},
    {"007", 7},
    {" 7 ", 7},
    {"\t12\r\n", 12},
    {"abc", 63},
    {"", 63},
    {" ", 63},
    {"1e3", 63},
    {"50.5", 63},
    {"4 0", 63},
    {"-", 63},
    {"+", 63},
    {"0x10", 63},
    {"１２", 63},
    {"99999999999999999999999999999999999999", 100},
};

TEST(settings, volumes_clamp_numbers_and_ignore_the_rest) {
    for (const volume_case& c : volume_cases) {
        EXPECT_EQ(parse_volume(c.text, 63), c.volume) << '"' << c.text << '"';
    }
}

TEST(settings, the_user_file_lives_in_the_configuration_folder) {
    const std::string path = settings_path();
    // Worked out without opening the file: where QSettings keeps a user's INI file.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string folder =
        config != nullptr && config[0] == '/'
            ? std::string(config)
            : std::string(std::getenv("HOME") != nullptr ? std::getenv("HOME") : "") + "/.config";
    EXPECT_EQ(path, folder + "/lumare/lumare.ini");
    EXPECT_NE(path.find("lumare"), std::string::npos);
    EXPECT_EQ(path.substr(path.size() - 4), ".ini");
}

// Portable mode: the settings file named by the program start, written with the defaults when new,
// read back as it stands.
TEST(settings, a_portable_file_is_used_instead_of_the_users_one) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("lumare_settings_portable_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string ini = (dir / "lumare.ini").string();
    const settings fresh = load_settings(ini);
    EXPECT_EQ(fresh.chat_url, standard);
    ASSERT_TRUE(std::filesystem::exists(ini)) << "the defaults are written for the player to change";
    {
        std::ofstream out(ini, std::ios::trunc);
        out << "[sound]\nvolume=7\n";
    }
    EXPECT_EQ(load_settings(ini).sound_volume, 7);
    EXPECT_NE(settings_path(), ini);
    std::filesystem::remove_all(dir);
}

struct auto_case {
    const char* ini;
    bool on;
    int pause_ms;
};

const auto_case auto_cases[] = {
    {"", false, 1000},
    {"[duel]\nauto=true\nauto_pause_ms=1500\n", true, 1500},
    {"[duel]\nauto=1\n", true, 1000},
    {"[duel]\nauto=false\nauto_pause_ms=50\n", false, lowest_auto_pause_ms},
    {"[duel]\nauto=yes please\nauto_pause_ms=99999999999999\n", false, highest_auto_pause_ms},
    {"[duel]\nauto=\nauto_pause_ms=fast\n", false, 1000},
    {"[duel]\nauto_pause_ms=-300\n", false, 1000},
    {"[duel]\nauto_pause_ms=\" 2500 \"\n", false, 2500},
};

TEST(settings, the_auto_switch_and_its_pause) {
    int n = 0;
    for (const auto& c : auto_cases) {
        SCOPED_TRACE(c.ini);
        const auto ini =
            std::filesystem::temp_directory_path() /
            ("lumare_settings_auto_" + std::to_string(::getpid()) + "_" + std::to_string(n++) + ".ini");
        std::ofstream(ini, std::ios::binary) << c.ini;
        const settings s = read_settings(ini.string());
        EXPECT_EQ(s.auto_advance, c.on);
        EXPECT_EQ(s.auto_pause_ms, c.pause_ms);
        std::filesystem::remove(ini);
    }
    EXPECT_EQ(parse_auto_pause("+800", 1), 800);
    EXPECT_EQ(parse_auto_pause("8 00", 1), 1);
}

// The switch as the duel screen leaves it is what the next start reads; the other settings stay.
TEST(settings, the_auto_switch_is_remembered) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("lumare_settings_remember_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string ini = (dir / "lumare.ini").string();
    std::ofstream(ini, std::ios::binary) << "[sound]\nvolume=7\n[duel]\nauto_pause_ms=700\n";
    remember_auto_advance(true, ini);
    settings s = read_settings(ini);
    EXPECT_TRUE(s.auto_advance);
    EXPECT_EQ(s.sound_volume, 7);
    EXPECT_EQ(s.auto_pause_ms, 700);
    remember_auto_advance(false, ini);
    EXPECT_FALSE(read_settings(ini).auto_advance);
    std::filesystem::remove_all(dir);
}

// A FIFO that a blocking open or read would wait at. Past a generous deadline the watch lets every
// such wait end (it opens the FIFO for writing and closes it again, as often as someone waits there),
// so that a hang fails the test instead of holding up the run.
class fifo_watch {
  public:
    explicit fifo_watch(const std::filesystem::path& fifo) : fifo_(fifo) {
        made_ = ::mkfifo(fifo.c_str(), 0600) == 0;
        watcher_ = std::thread([this] {
            std::unique_lock<std::mutex> hold(mutex_);
            if (done_changed_.wait_for(hold, std::chrono::seconds(60), [this] { return done_; }))
                return;
            waited_ = true;
            // Between the openings the watch waits for the test to finish, a little at a time.
            while (!done_changed_.wait_for(hold, std::chrono::milliseconds(10), [this] { return done_; })) {
                const int writer = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (writer >= 0)
                    ::close(writer);
            }
        });
    }
    ~fifo_watch() { finish(); }
    bool made() const { return made_; }
    // Whether anything waited at the FIFO until the deadline.
    bool finish() {
        {
            const std::lock_guard<std::mutex> hold(mutex_);
            done_ = true;
        }
        done_changed_.notify_all();
        if (watcher_.joinable())
            watcher_.join();
        return waited_;
    }

  private:
    std::filesystem::path fifo_;
    bool made_ = false;
    std::mutex mutex_;
    std::condition_variable done_changed_;
    bool done_ = false;
    bool waited_ = false;
    std::thread watcher_;
};

// The settings file, or the lock QSettings takes beside it, as something that is no file: the start
// never waits at it, the defaults are used, the file is named, and nothing is written to it.
TEST(settings, a_settings_file_that_is_no_file_is_named_and_never_waited_on) {
    namespace fs = std::filesystem;
    const struct {
        const char* what;
        const char* bad;  // the name made into something else
        bool fifo;        // a FIFO, else a folder
    } cases[] = {
        {"lumare.ini as a FIFO", "lumare.ini", true},
        {"its lock as a FIFO", "lumare.ini.lock", true},
        {"lumare.ini as a folder", "lumare.ini", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path dir =
            fs::temp_directory_path() /
            ("lumare_settings_odd_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
        fs::remove_all(dir);
        fs::create_directories(dir);
        const std::string ini = (dir / "lumare.ini").string();
        if (!c.fifo)
            fs::create_directory(dir / c.bad);
        fifo_watch watch(c.fifo ? dir / c.bad : dir / "unused");
        if (c.fifo) {
            ASSERT_TRUE(watch.made());
        }
        std::string problem;
        const settings s = load_settings(ini, &problem);
        EXPECT_EQ(s.chat_url, standard);
        EXPECT_EQ(s.sound_volume, 100);
        EXPECT_NE(problem.find((dir / c.bad).string()), std::string::npos) << problem;
        settings changed;
        changed.sound_volume = 5;
        EXPECT_FALSE(save_settings(changed, ini));
        remember_auto_advance(true, ini);
        EXPECT_FALSE(write_settings(changed, ini));
        EXPECT_EQ(read_settings(ini).sound_volume, 100);
        EXPECT_FALSE(watch.finish()) << "waited at the FIFO";
        EXPECT_EQ(c.fifo ? fs::is_fifo(dir / c.bad) : fs::is_directory(dir / c.bad), true);
        fs::remove_all(dir);
    }
}

// A write of the settings killed in the middle leaves "lumare.ini.XXXXXX" beside the file: the next
// start removes such a file once it is some minutes old (and no write holds the settings' lock:
// tests/ui/second_copy_test.cpp). Names a person would give a copy, young files, links and folders
// stay.
TEST(settings, temporary_files_of_killed_writes_go_at_the_start) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("lumare_settings_stale_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string ini = (dir / "lumare.ini").string();
    std::ofstream(ini, std::ios::binary) << "[sound]\nvolume=7\n";
    auto age = [](const fs::path& file, long seconds) {
        const timespec then{::time(nullptr) - seconds, 0};
        const timespec times[2] = {then, then};
        return ::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
    };
    const long long_ago = stale_temp_seconds + 60;
    const struct {
        const char* name;
        long age;
        bool removed;
    } files[] = {
        {"lumare.ini.vevxJv", long_ago, true},  {"lumare.ini.QwErTy", 0, false},
        {"lumare.ini.backup", long_ago, false}, {"lumare.ini.Backup", long_ago, false},
        {"lumare.ini.OLDONE", long_ago, false}, {"lumare.ini.AbC123", long_ago, false},
        {"lumare.ini.vevxJ", long_ago, false},  {"other.ini.vevxJv", long_ago, false},
    };
    auto plant = [&] {
        for (const auto& f : files) {
            std::ofstream(dir / f.name, std::ios::binary) << "[sound]\nvolume=1\n";
            ASSERT_TRUE(age(dir / f.name, f.age));
        }
        fs::create_symlink("lumare.ini", dir / "lumare.ini.LiNked");
        fs::create_directory(dir / "lumare.ini.FoLder");
        ASSERT_TRUE(age(dir / "lumare.ini.LiNked", long_ago));
        ASSERT_TRUE(age(dir / "lumare.ini.FoLder", long_ago));
    };
    plant();
    EXPECT_EQ(load_settings(ini).sound_volume, 7);
    for (const auto& f : files) EXPECT_EQ(fs::exists(dir / f.name), !f.removed) << f.name;
    EXPECT_TRUE(fs::is_symlink(dir / "lumare.ini.LiNked"));
    EXPECT_TRUE(fs::is_directory(dir / "lumare.ini.FoLder"));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace lumare
