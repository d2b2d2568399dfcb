// Where the program's files live: the shipped data folder found from the executable's folder, the
// player's folder from --home, the portable marker or the user's data folder, and the first start that
// fills the player's folder.

#include "data/places.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/data/temp_folder.h"

namespace lumare {
namespace {

namespace fs = std::filesystem;
using test_files::read_bytes;
using test_files::temp_folder;
using test_files::write_bytes;

// An executable's folder: the build folder (dat/card.dat beside it) or <prefix>/bin of an install.
enum class layout { build, installed };

// One row of the table below: the first members build the folder tree and the inputs, and the last
// three (data_dir, home_dir, portable) are what find_places must answer for them.
struct places_case {
    const char* what;
    layout tree;
    bool marker;  // a `portable` file beside the executable
    std::optional<std::string>
        home_opt;                     // --home, relative to the test's folder when it does not start with /
    std::optional<std::string> xdg;   // $XDG_DATA_HOME; "@" stands for the test's folder
    std::optional<std::string> home;  // $HOME; "@" stands for the test's folder
    std::string data_dir;             // expected, relative to the test's folder
    std::string home_dir;             // expected, relative to the test's folder; empty: no folder
    bool portable;
};

// Turns "@/xdg" into "/tmp/t/xdg" when root is "/tmp/t". Unset, empty and relative values come
// back unchanged, so the rows can tell these three kinds of input apart.
std::optional<std::string> in_folder(const std::optional<std::string>& value, const fs::path& root) {
    // The order matters: front() on an empty string is undefined, so emptiness is tested first.
    if (!value || value->empty() || value->front() != '@')
        return value;
    return root.string() + value->substr(1);
}

TEST(places, each_way_of_starting_finds_both_folders) {
    const places_case cases[] = {
        {"build folder, XDG_DATA_HOME set",
         layout::build,
         false,
         {},
         "@/xdg",
         "@/user",
         "build",
         "xdg/lumare",
         false},
        {"build folder, XDG_DATA_HOME unset",
         layout::build,
         false,
         {},
         {},
         "@/user",
         "build",
         "user/.local/share/lumare",
         false},
        {"XDG_DATA_HOME relative: ignored",
         layout::build,
         false,
         {},
         "xdg",
         "@/user",
         "build",
         "user/.local/share/lumare",
         false},
        {"XDG_DATA_HOME empty: ignored",
         layout::build,
         false,
         {},
         "",
         "@/user",
         "build",
         "user/.local/share/lumare",
         false},
        {"installed, found from the executable",
         layout::installed,
         false,
         {},
         {},
         "@/user",
         "opt/share/lumare",
         "user/.local/share/lumare",
         false},
        {"portable marker", layout::build, true, {}, "@/xdg", "@/user", "build", "build/home", true},
        {"portable marker, installed",
         layout::installed,
         true,
         {},
         {},
         "@/user",
         "opt/share/lumare",
         "opt/bin/home",
         true},
        {"--home", layout::build, false, "@/second", "@/xdg", "@/user", "build", "second", true},
        {"--home wins over the marker",
         layout::installed,
         true,
         "@/second",
         {},
         "@/user",
         "opt/share/lumare",
         "second",
         true},
        {"no home at all", layout::build, false, {}, {}, {}, "build", "", false},
        {"a relative HOME is no home", layout::build, false, {}, {}, "user", "build", "", false},
    };
    for (const places_case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder for every row, so a marker or a data folder made for one row cannot
        // change the answer of the next.
        temp_folder root;
        const fs::path top = root.path();
        fs::path exe_dir;
        if (c.tree == layout::build) {
            exe_dir = top / "build";
            fs::create_directories(exe_dir / "dat");
            write_bytes(exe_dir / "dat" / "card.dat", "cards");
        } else {
            exe_dir = top / "opt" / "bin";
            fs::create_directories(exe_dir);
            // No card.dat is put beside the executable here, so the build folder rule cannot match
            // and the answer has to come from the share folder next to bin.
            fs::create_directories(top / "opt" / "share" / "lumare" / "dat");
        }
        // The marker is an empty file: its presence alone counts, not its content.
        if (c.marker)
            write_bytes(exe_dir / "portable", "");
        place_inputs in;
        in.exe_dir = exe_dir;
        // home_option stays unset when the row has no --home. The dereference holds because
        // in_folder returns an empty optional only for an empty input.
        if (c.home_opt)
            in.home_option = fs::path(*in_folder(c.home_opt, top));
        in.xdg_data_home = in_folder(c.xdg, top);
        in.home = in_folder(c.home, top);

        const places where = find_places(in);

        EXPECT_EQ(where.data_dir, top / c.data_dir);
        // The old save is expected beside the executable in both layouts, even where data_dir lies
        // under share.
        EXPECT_EQ(where.old_save, exe_dir / "dat" / "my.dat");
        EXPECT_EQ(where.portable, c.portable);
        // Without a home folder the row expects a problem that mentions --home, the way out for
        // the player. The checks after it concern a folder that does not exist here, so the loop
        // goes on to the next row.
        if (c.home_dir.empty()) {
            ASSERT_TRUE(where.problem.has_value());
            EXPECT_NE(where.problem->find("--home"), std::string::npos) << *where.problem;
            continue;
        }
        // The streamed text is evaluated only when the expectation fails, that is when problem
        // holds a value, so the dereference never meets an empty optional. The same pattern is
        // used for error, notice and refusal below.
        EXPECT_FALSE(where.problem.has_value()) << *where.problem;
        EXPECT_EQ(where.home_dir, top / c.home_dir);
        // A settings file is expected just for a portable start, which both the marker and --home
        // bring about. For "--home" that is second/lumare.ini in the test's folder.
        if (c.portable) {
            ASSERT_TRUE(where.settings_file().has_value());
            EXPECT_EQ(*where.settings_file(), top / c.home_dir / "lumare.ini");
        } else {
            EXPECT_FALSE(where.settings_file().has_value());
        }
    }
}

// A moved install still finds its data: the rule looks beside the executable, never at a fixed prefix.
TEST(places, an_installed_tree_can_be_moved) {
    temp_folder root;
    for (const char* prefix : {"usr", "moved/somewhere/else"}) {
        const fs::path bin = root.path() / prefix / "bin";
        // Only bin is created, not share/lumare, so find_data_dir has to derive its answer from
        // the path without the data folder existing.
        fs::create_directories(bin);
        EXPECT_EQ(find_data_dir(bin), root.path() / prefix / "share" / "lumare");
    }
}

TEST(places, a_relative_home_option_is_taken_from_the_current_folder) {
    place_inputs in;
    // This folder does not exist, so no marker or data beside the executable can take part in the
    // answer.
    in.exe_dir = "/nonexistent/lumare/bin";
    in.home_option = fs::path("player2");
    const places where = find_places(in);
    EXPECT_EQ(where.home_dir, fs::current_path() / "player2");
    EXPECT_TRUE(where.home_dir.is_absolute());
}

// A data folder holding the shipped default save, and the player's folder that the first start makes.
struct first_start : ::testing::Test {
    temp_folder root;
    places where;
    // The \r\n makes a copy that translates line ends show up as a difference.
    const std::string default_bytes = "the shipped new player's save\r\n";

    // Builds the build layout and computes the places, but leaves the player's folder,
    // share/lumare, unmade. Tests that need it beforehand create it themselves.
    void SetUp() override {
        const fs::path exe_dir = root.path() / "build";
        fs::create_directories(exe_dir / "dat");
        write_bytes(exe_dir / "dat" / "card.dat", "cards");
        write_bytes(exe_dir / "dat" / "default.dat", default_bytes);
        place_inputs in;
        in.exe_dir = exe_dir;
        // It has to be absolute, since a relative XDG_DATA_HOME is ignored. HOME stays unset, so
        // home_dir depends on this value alone.
        in.xdg_data_home = (root.path() / "share").string();
        where = find_places(in);
    }
    fs::path my_dat() const { return where.home_dir / "my.dat"; }
};

TEST_F(first_start, makes_the_players_folder_and_my_dat_from_the_default_save) {
    // Guards the premise: if the folder were already there, the checks of its creation and mode
    // below would prove nothing.
    ASSERT_FALSE(fs::exists(where.home_dir));
    const home_setup done = prepare_home(where);
    EXPECT_FALSE(done.error.has_value()) << *done.error;
    EXPECT_FALSE(done.notice.has_value());
    EXPECT_EQ(read_bytes(my_dat()), default_bytes);
    struct stat st {};
    ASSERT_EQ(::stat(where.home_dir.c_str(), &st), 0);
    // The mask drops the file type bits that stat also returns. What remains must be 0700: access
    // for the owner and nobody else.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_FALSE(fs::exists(where.old_save)) << "nothing is written beside the executable";
    EXPECT_EQ(test_files::leftover_temp_files(where.home_dir), 0);
}

TEST_F(first_start, copies_the_old_save_byte_for_byte_and_says_so_once) {
    // The explicit length 17 counts 11 letters and spaces, \r\n, two bytes outside ASCII and \r\n.
    // With the zero byte and "end" the save has 21 bytes, so a copy that stops at a zero or
    // converts text would differ.
    const std::string old = std::string("an old save\r\n\x82\xa0\r\n", 17) + std::string(1, '\0') + "end";
    write_bytes(where.old_save, old);

    const home_setup first = prepare_home(where);
    EXPECT_FALSE(first.error.has_value()) << *first.error;
    EXPECT_EQ(read_bytes(my_dat()), old);
    EXPECT_EQ(read_bytes(where.old_save), old) << "the old save stays where it was";
    ASSERT_TRUE(first.notice.has_value());
    EXPECT_NE(first.notice->find(my_dat().string()), std::string::npos) << *first.notice;
    EXPECT_NE(first.notice->find(where.old_save.string()), std::string::npos) << *first.notice;

    // The second start finds my.dat in place, so it copies nothing and has nothing to tell,
    // although the old save is still there.
    const home_setup second = prepare_home(where);
    EXPECT_FALSE(second.error.has_value());
    EXPECT_FALSE(second.notice.has_value()) << "said once";
    EXPECT_EQ(read_bytes(my_dat()), old);
}

TEST_F(first_start, a_players_folder_with_my_dat_is_left_alone) {
    fs::create_directories(where.home_dir);
    write_bytes(my_dat(), "the player's own");
    // An old save is offered as well, to show that an existing my.dat wins over it and no notice
    // is given.
    write_bytes(where.old_save, "an old save");
    const home_setup done = prepare_home(where);
    EXPECT_FALSE(done.error.has_value());
    EXPECT_FALSE(done.notice.has_value());
    EXPECT_EQ(read_bytes(my_dat()), "the player's own");
}

TEST_F(first_start, a_folder_that_cannot_be_made_is_named) {
    // The file takes the name of home_dir's parent, so share/lumare cannot be created below it.
    write_bytes(root.path() / "share", "a file where the folder should be");
    const home_setup done = prepare_home(where);
    ASSERT_TRUE(done.error.has_value());
    EXPECT_NE(done.error->find((root.path() / "share").string()), std::string::npos) << *done.error;
    EXPECT_FALSE(done.notice.has_value());
}

TEST_F(first_start, a_missing_default_save_is_named) {
    // There is no old save either, so the default save is the one source left for my.dat. Its
    // absence must give an error and no my.dat at all.
    fs::remove(where.data_dir / "dat" / "default.dat");
    const home_setup done = prepare_home(where);
    ASSERT_TRUE(done.error.has_value());
    EXPECT_NE(done.error->find("default.dat"), std::string::npos) << *done.error;
    EXPECT_FALSE(fs::exists(my_dat()));
}

// The problem is set by hand while home_dir keeps its valid path. This shows that prepare_home
// stops at the problem, passes its text on as the error and does not touch the folder.
TEST_F(first_start, no_home_is_told_and_nothing_is_made) {
    where.problem = "no home";
    const home_setup done = prepare_home(where);
    EXPECT_EQ(done.error, std::optional<std::string>("no home"));
    EXPECT_FALSE(fs::exists(where.home_dir));
}

TEST_F(first_start, copies_the_good_backup_of_a_damaged_old_save_with_it) {
    const std::string damaged = "a save that fails its checksum\r\n";
    const std::string good = "the good save before it\r\n";
    write_bytes(where.old_save, damaged);
    write_bytes(fs::path(where.old_save.string() + ".bak"), good);
    const home_setup done = prepare_home(where);
    EXPECT_FALSE(done.error.has_value()) << *done.error;
    // The damaged save is copied as it is: prepare_home neither repairs it nor puts the backup in
    // its place. Both files arrive under matching names, my.dat and my.dat.bak.
    EXPECT_EQ(read_bytes(my_dat()), damaged);
    EXPECT_EQ(read_bytes(where.home_dir / "my.dat.bak"), good);
    EXPECT_EQ(read_bytes(fs::path(where.old_save.string() + ".bak")), good) << "the old backup stays";
    ASSERT_TRUE(done.notice.has_value());
    EXPECT_NE(done.notice->find((where.home_dir / "my.dat.bak").string()), std::string::npos) << *done.notice;
}

TEST_F(first_start, a_backup_already_in_the_players_folder_is_kept) {
    write_bytes(where.old_save, "an old save");
    write_bytes(fs::path(where.old_save.string() + ".bak"), "the old backup");
    // The folder exists and holds a backup but no my.dat, so the old save is still copied, while
    // the old backup must not overwrite the player's own.
    fs::create_directories(where.home_dir);
    write_bytes(where.home_dir / "my.dat.bak", "the player's own backup");
    const home_setup done = prepare_home(where);
    EXPECT_FALSE(done.error.has_value()) << *done.error;
    EXPECT_EQ(read_bytes(my_dat()), "an old save");
    EXPECT_EQ(read_bytes(where.home_dir / "my.dat.bak"), "the player's own backup");
}

// One program at a time on a player's folder: a second claim is refused and names the folder, until
// the first lets go.
TEST_F(first_start, a_second_claim_on_the_folder_is_refused_while_the_first_holds_it) {
    LUMARE_NATIVE_ONLY("file locks");
    // Held in an optional so that reset() below can end the claim in the middle of the test.
    std::optional<home_claim> first(claim_home(where));
    ASSERT_FALSE(first->refusal.has_value()) << *first->refusal;
    EXPECT_TRUE(first->lock.held());
    // Both claims come from the same process, so the lock has to conflict there too. Classic fcntl
    // record locks belong to the process and would let this second claim through.
    const home_claim second = claim_home(where);
    ASSERT_TRUE(second.refusal.has_value());
    EXPECT_FALSE(second.lock.held());
    EXPECT_NE(second.refusal->find(where.home_dir.string()), std::string::npos) << *second.refusal;
    first.reset();
    const home_claim third = claim_home(where);
    EXPECT_FALSE(third.refusal.has_value()) << *third.refusal;
    EXPECT_TRUE(third.lock.held());
}

// Reads one byte from `fd`, waiting for it as long as it takes (the writer's end closing ends it too).
bool read_byte(int fd) {
    char c = 0;
    ssize_t n = 0;
    // A signal can interrupt the read with EINTR before a byte arrives, so it is tried again. At
    // the end of the pipe read returns 0, the loop stops and the result is false.
    while ((n = ::read(fd, &c, 1)) < 0 && errno == EINTR) {
    }
    return n == 1;
}

// A program killed while it holds the folder leaves no lock behind: the next start takes it.
TEST_F(first_start, the_lock_of_a_killed_program_is_free_at_once) {
    LUMARE_NATIVE_ONLY("other processes");
    // The child reports over ready that it has tried its claim. Nothing is ever written to hold:
    // it just keeps the child waiting, and each side closes the ends it does not use so that a
    // closed pipe is noticed.
    int ready[2];
    int hold[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(hold), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        ::close(hold[1]);
        // The claim is made after the fork, so the lock belongs to the child and not to a
        // descriptor shared with the parent.
        const home_claim claim = claim_home(where);
        const char c = claim.lock.held() ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        read_byte(hold[0]);  // until killed
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(hold[0]);
    char c = 0;
    // Waits for the child's report, so the claim below cannot come before the child's. Should the
    // child die early, read returns 0 and the test fails instead of hanging.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, 'y');
    EXPECT_TRUE(claim_home(where).refusal.has_value()) << "held by the other process";
    ::kill(child, SIGKILL);
    int status = 0;
    // kill only sends the signal. Waiting for the child makes sure that it has ended and its
    // descriptors are closed before the folder is claimed again.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const home_claim after = claim_home(where);
    EXPECT_FALSE(after.refusal.has_value()) << *after.refusal;
    EXPECT_TRUE(after.lock.held());
    ::close(ready[0]);
    ::close(hold[1]);
}

// A program the game starts (a browser for the chat) does not inherit the lock: once the game has
// let go, the folder is free although that program still runs.
TEST_F(first_start, a_program_started_meanwhile_does_not_keep_the_folder_held) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the web build starts no other program";
#else
    std::optional<home_claim> game(claim_home(where));
    ASSERT_TRUE(game->lock.held());
    int input[2];
    // With O_CLOEXEC the started program does not inherit these two descriptors. If cat kept a
    // copy of the write end, it would never see the end of its input and the wait below would
    // hang.
    ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy made as descriptor 0 does not carry the close-on-exec flag, so cat still has the
    // pipe as its standard input.
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    char cat[] = "cat";
    char* argv[] = {cat, nullptr};
    char* envp[] = {nullptr};
    pid_t started = 0;
    ASSERT_EQ(::posix_spawnp(&started, "cat", &actions, nullptr, argv, envp), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    // cat is still running here, blocked on its input because input[1] is open. A lock descriptor
    // inherited by it could keep the folder held past this point.
    game.reset();
    const home_claim next = claim_home(where);
    EXPECT_FALSE(next.refusal.has_value()) << *next.refusal;
    ::close(input[1]);  // cat reads the end and ends
    int status = 0;
    ::waitpid(started, &status, 0);
#endif
}

// A lock file that is no plain file cannot be held: the start is refused and the file named, at once.
TEST_F(first_start, a_lock_file_that_is_no_file_is_named) {
    LUMARE_NATIVE_ONLY("file locks");
    fs::create_directories(where.home_dir);
    const fs::path lock = where.home_dir / std::string(home_lock_file);
    // The target of the link case exists and is a plain file, so the refusal there is due to the
    // link itself and not to a missing target.
    write_bytes(where.home_dir / "elsewhere", "");
    const struct {
        const char* what;
        void (*make)(const fs::path&);
    } cases[] = {
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"a link", [](const fs::path& p) { fs::create_symlink("elsewhere", p); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case made. It removes a link and not its target, so "elsewhere"
        // stays, and it is no error that nothing is there in the first round.
        fs::remove_all(lock);
        c.make(lock);
        const home_claim claim = claim_home(where);
        ASSERT_TRUE(claim.refusal.has_value());
        EXPECT_FALSE(claim.lock.held());
        EXPECT_NE(claim.refusal->find(lock.string()), std::string::npos) << *claim.refusal;
    }
}

}  // namespace
}  // namespace lumare
