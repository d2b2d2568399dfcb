/*
 * Works out which folders hold the shipped files and the player's files, makes the player's folder
 * usable, and holds it for one running program. this_process gathers the executable's folder and
 * the environment, find_places turns them into a places without creating anything, and claim_home
 * and prepare_home act on that result. Failures come back as text in the results rather than as
 * exceptions for I/O errors. prepare_home does not check for the lock, so its look-then-write on
 * my.dat is exclusive only while the caller keeps a lock got from claim_home.
 */
#include "data/places.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "data/text_file.h"

namespace lumare {

namespace {

constexpr std::string_view save_file = "my.dat";

// Follows links: a link to a regular file counts, a link that leads nowhere does not.
bool is_file(const std::filesystem::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Looks at the name itself, so even a link that leads nowhere counts as something there.
bool something_at(const std::filesystem::path& file) {
    struct stat st {};
    return ::lstat(file.c_str(), &st) == 0;
}

// Copies the text at once, so the result outlives later changes to the environment or to
// getpwuid's static record.
std::optional<std::string> nonempty(const char* value) {
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    return std::string(value);
}

// mkdir -p: every missing folder on the way is made private to the player. Throws io_error naming
// the folder that could not be made.
void make_folders(const std::filesystem::path& folder) {
    std::filesystem::path so_far;
    // For /a/b the rounds try "/", "/a" and "/a/b"; folders that exist already keep their mode.
    for (const std::filesystem::path& part : folder) {
        so_far /= part;
        if (::mkdir(so_far.c_str(), 0700) == 0)
            continue;
        // Saved first because the stat below may overwrite errno.
        const int error = errno;
        // A folder that is there already is all that was asked, whatever mkdir said of it: some
        // systems answer EINVAL or ENOENT for "/" rather than EEXIST.
        struct stat st {};
        if (::stat(so_far.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            continue;
        throw io_error(
            "入出力エラー: フォルダー " + so_far.string() + " を作れません（" +
            (error == EEXIST ? std::string("同じ名前のファイルがあります") : std::strerror(error)) + "）");
    }
}

// The backup this program keeps of a save: beside the file the save leads to, with ".bak".
std::filesystem::path backup_of_save(const std::filesystem::path& save) {
    // If my.dat is a link to /x/real.dat, the result is /x/real.dat.bak.
    std::filesystem::path backup = save;
    try {
        backup = final_target(save);
    } catch (const io_error&) {
        // a loop of links: the name itself
    }
    backup += ".bak";
    return backup;
}

}  // namespace

// Closes the descriptor held so far, which gives up its lock, then leaves -1 in `other` so that
// only one object closes the new one. Without the self check, a self-move would close the
// descriptor and lose the lock.
home_lock& home_lock::operator=(home_lock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

home_lock::~home_lock() {
    if (fd_ >= 0)
        ::close(fd_);  // and with it the lock
}

// Ends with a lock, with a refusal, or with neither when `where.problem` is set; prepare_home
// reports that last case.
home_claim claim_home(const places& where) {
    home_claim claim;
    if (where.problem)
        return claim;
    const std::filesystem::path file = where.home_dir / home_lock_file;
    // Moves `claim` out, so a call has to be the function's last act: return its result directly.
    auto refuse = [&](const std::string& why) {
        claim.refusal = "入出力エラー: プレイヤーのフォルダーを使えません。" + file.string() +
                        " でフォルダーを確保できません（" + why +
                        "）。\nこのファイルを取り除いてから、もう一度起動してください。\n"
                        "The player's folder cannot be held through " +
                        file.string() + ": " + why + ".";
        return std::move(claim);
    };
    try {
        make_folders(where.home_dir);
    } catch (const io_error& e) {
        claim.refusal = e.what();
        return claim;
    }
    // Never through a link, never blocking on a FIFO; a folder that cannot be written still holds a
    // lock file made earlier, and a read-only descriptor locks it as well.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    // This second open has no O_CREAT, so it helps only when the lock file exists already;
    // otherwise its own error is the one reported.
    if (fd < 0 && (errno == EACCES || errno == EROFS))
        fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        return refuse(error == ELOOP ? std::string("リンクです / a symbolic link") : std::strerror(error));
    }
    // From here `lock` owns the descriptor, and every early return closes it.
    home_lock lock(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return refuse(std::strerror(errno));
    // Checked on the open descriptor, so the answer is about the very file that gets locked,
    // whatever happens to the name meanwhile.
    if (!S_ISREG(st.st_mode))
        return refuse("通常のファイルではありません / not a regular file");
    int locked = 0;
    while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
        const int error = errno;
        // A held lock needs its own message: refuse advises removing the file, and a second
        // program could then lock a new file while the first still holds the old one.
        if (error != EWOULDBLOCK)
            return refuse(std::strerror(error));
        claim.refusal =
            "このプレイヤーのフォルダーは、もう一つの LUMARE が使っています:\n" + where.home_dir.string() +
            "\n同じフォルダーを二つの LUMARE で同時に使うと、あとでセーブしたほうが、もう片方の対戦の結果を"
            "消してしまいます。そのため、この LUMARE は開きません。先に開いている LUMARE を使ってください"
            "（別のプレイヤーとして遊ぶときは、--home で別のフォルダーを指定します）。\n\n"
            "Another LUMARE is using this player's folder: " +
            where.home_dir.string() +
            "\nTwo copies on one folder would save over each other's duels, so this one does not open. Use the "
            "one already open (or --home with another folder for another player).";
        return claim;
    }
    // The move leaves -1 in the local `lock`, so its destructor does not release what the claim
    // now holds.
    claim.lock = std::move(lock);
    return claim;
}

// find_places sets `portable` for --home as well as for the marker, so both get a settings file in
// the home folder.
std::optional<std::filesystem::path> places::settings_file() const {
    if (!portable)
        return std::nullopt;
    return home_dir / portable_settings_file;
}

// An executable in /usr/bin without dat/card.dat beside it gives /usr/share/lumare. That folder is
// not checked for existence here.
std::filesystem::path find_data_dir(const std::filesystem::path& exe_dir) {
    if (is_file(exe_dir / "dat" / "card.dat"))
        return exe_dir;
    return (exe_dir.parent_path() / "share" / "lumare").lexically_normal();
}

// "/d" as XDG_DATA_HOME gives /d/lumare; otherwise "/h" as HOME gives /h/.local/share/lumare. A
// relative HOME is refused too, and find_places turns the nullopt into `problem`.
std::optional<std::filesystem::path> user_data_dir(const std::optional<std::string>& xdg_data_home,
                                                   const std::optional<std::string>& home) {
    // A relative XDG_DATA_HOME is to be ignored, as if it were unset.
    if (xdg_data_home && !xdg_data_home->empty() && xdg_data_home->front() == '/')
        return std::filesystem::path(*xdg_data_home) / "lumare";
    if (home && !home->empty() && home->front() == '/')
        return std::filesystem::path(*home) / ".local" / "share" / "lumare";
    return std::nullopt;
}

// The first match wins: --home, then the marker beside the executable, then the user's data
// folder.
places find_places(const place_inputs& in) {
    places where;
    where.data_dir = find_data_dir(in.exe_dir);
    where.old_save = in.exe_dir / "dat" / save_file;
    if (in.home_option) {
        where.portable = true;
        // Made absolute so that a later change of working directory cannot move the home folder.
        // On an error `absolute` is empty and the path is used as given.
        std::error_code ignored;
        const std::filesystem::path absolute = std::filesystem::absolute(*in.home_option, ignored);
        where.home_dir = (absolute.empty() ? *in.home_option : absolute).lexically_normal();
    } else if (something_at(in.exe_dir / portable_marker)) {
        where.portable = true;
        where.home_dir = in.exe_dir / portable_home;
    } else if (auto user = user_data_dir(in.xdg_data_home, in.home)) {
        where.home_dir = *user;
    } else {
        where.problem =
            "ホームフォルダーが分からないので、セーブデータの置き場所が決まりません。"
            "--home でフォルダーを指定してください。";
    }
    return where;
}

place_inputs this_process(std::optional<std::filesystem::path> home_option) {
    place_inputs in;
    std::error_code error;
    // The link names the running executable itself, however it was started; if it cannot be read,
    // the current folder stands in.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    in.exe_dir = error ? std::filesystem::current_path(error) : exe.parent_path();
    in.home_option = std::move(home_option);
    in.xdg_data_home = nonempty(std::getenv("XDG_DATA_HOME"));
    in.home = nonempty(std::getenv("HOME"));
    // The password database is asked only when HOME is unset or empty; a relative HOME stays and
    // is turned down in user_data_dir.
    if (!in.home) {
        if (const passwd* user = ::getpwuid(::getuid()); user != nullptr)
            in.home = nonempty(user->pw_dir);
    }
    return in;
}

// Sees to it that something stands at my.dat: what is there stays, else the old save is copied,
// else the shipped default.
home_setup prepare_home(const places& where) {
    home_setup done;
    if (where.problem) {
        done.error = *where.problem;
        return done;
    }
    const std::filesystem::path save = where.home_dir / save_file;
    try {
        make_folders(where.home_dir);
        // With is_file here, a link whose target is missing for now would be taken for a missing
        // save.
        if (something_at(save))
            return done;
        if (where.old_save != save && is_file(where.old_save)) {
            // The backup too: a damaged old save may have only its backup left to go back to. It goes
            // first, so that a start stopped in between finds my.dat still missing and copies it then.
            std::string backup_told;
            // The old backup is sought beside the file the old save leads to; the new one goes
            // straight into the home folder, where my.dat does not exist yet and so cannot be a
            // link.
            const std::filesystem::path old_backup = backup_of_save(where.old_save);
            const std::filesystem::path backup = where.home_dir / (std::string(save_file) + ".bak");
            if (is_file(old_backup) && !something_at(backup)) {
                // Caught here so that an unreadable backup ends up as a line in the notice and
                // does not stop the copy of the save.
                try {
                    write_file_atomically(backup, read_regular_file(old_backup, data_file_limit));
                    backup_told = "\nその控えも写しました: " + backup.string();
                } catch (const io_error& e) {
                    backup_told = "\nその控え " + old_backup.string() +
                                  " は写せませんでした（元の場所に残っています）: " + e.what();
                }
            }
            write_file_atomically(save, read_regular_file(where.old_save, data_file_limit));
            // Set only after my.dat is written; if that write throws, `error` is set and the
            // notice stays empty.
            done.notice = "セーブデータの置き場所が変わりました。これからは次のファイルに記録します:\n" +
                          save.string() + backup_told +
                          "\n\nこれまでのファイルはそのまま残してあります（もう使われません）:\n" +
                          where.old_save.string();
            return done;
        }
        write_file_atomically(save,
                              read_regular_file(where.data_dir / "dat" / default_save_file, data_file_limit));
    } catch (const io_error& e) {
        done.error = e.what();
    } catch (const std::exception& e) {
        // For exceptions other than io_error, whose text may not say which file was being made.
        done.error = "入出力エラー: " + save.string() + " を作れません（" + e.what() + "）";
    }
    return done;
}

}  // namespace lumare
