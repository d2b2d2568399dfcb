#pragma once
// Where the program's files live. Two roots: the data folder holds what ships with the program
// (dat/ and cg/, read only), the player's folder holds the player's own files (my.dat, my.dat.bak,
// 記録.txt, and lumare.ini in portable mode). Everything else asks game_data for a path.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lumare {

// The shipped default save in the data folder's dat/: the template of a first start's my.dat.
inline constexpr std::string_view default_save_file = "default.dat";
// A file of this name beside the executable switches portable mode on ...
inline constexpr std::string_view portable_marker = "portable";
// ... and keeps the player's files in this folder beside the executable.
inline constexpr std::string_view portable_home = "home";
// The settings file's name inside the player's folder in portable mode.
inline constexpr std::string_view portable_settings_file = "lumare.ini";
// The lock file in the player's folder that the program owning the folder holds while it runs.
inline constexpr std::string_view home_lock_file = "lumare.lock";

struct places {
    std::filesystem::path data_dir;  // holds dat/ and cg/
    std::filesystem::path home_dir;  // holds my.dat, my.dat.bak, 記録.txt
    bool portable = false;           // --home or the marker: the settings file is in home_dir too
    // The save of earlier versions, which kept it in dat/ beside the executable.
    std::filesystem::path old_save;
    // Set when no player's folder could be worked out (no usable HOME): the message to show.
    std::optional<std::string> problem;

    // lumare.ini in the player's folder in portable mode; nullopt: the user's configuration folder.
    std::optional<std::filesystem::path> settings_file() const;
};

// What the program start knows: the executable's folder, --home when given, and the environment.
struct place_inputs {
    std::filesystem::path exe_dir;
    std::optional<std::filesystem::path> home_option;  // --home DIR
    std::optional<std::string> xdg_data_home;          // $XDG_DATA_HOME
    std::optional<std::string> home;                   // $HOME
};

// The shipped data folder: the executable's own folder when dat/card.dat lies beside it (the build
// folder), else <exe_dir>/../share/lumare (an installed tree, wherever it was moved to).
std::filesystem::path find_data_dir(const std::filesystem::path& exe_dir);

// The user's data folder for the game: $XDG_DATA_HOME/lumare when that is set and absolute, else
// $HOME/.local/share/lumare; nullopt without a usable (absolute) home.
std::optional<std::filesystem::path> user_data_dir(const std::optional<std::string>& xdg_data_home,
                                                   const std::optional<std::string>& home);

// Both roots. --home wins over the portable marker, the marker over the user's data folder. A
// relative --home is taken from the current folder.
places find_places(const place_inputs& in);

// The inputs of this process: the folder of /proc/self/exe, the given --home, the environment.
place_inputs this_process(std::optional<std::filesystem::path> home_option);

// The player's folder held for this program alone. Two programs on one folder would each save the
// record they loaded over the other's, undoing a won or lost duel; so the program start takes this
// before anything of the folder is read, and a second start on the same folder is refused.
// The lock is the kernel's (flock on lumare.lock, which stays in the folder): it ends with the
// process however it ends, so the lock of a program that crashed or was killed is free at once, with
// no stale lock to break. The descriptor is close-on-exec: a browser the game starts must not keep
// the folder held after the game has ended.
class home_lock {
  public:
    home_lock() = default;
    explicit home_lock(int fd) : fd_(fd) {}
    home_lock(home_lock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    home_lock& operator=(home_lock&& other) noexcept;
    home_lock(const home_lock&) = delete;
    home_lock& operator=(const home_lock&) = delete;
    ~home_lock();
    bool held() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

struct home_claim {
    home_lock lock;
    // Why the program must not open the player's folder: another program holds it, or its lock file
    // cannot be made or locked. The message names the folder (or the file).
    std::optional<std::string> refusal;
};

// Makes the player's folder (as prepare_home does) and takes its lock. Without a player's folder
// (where.problem) there is nothing to hold: no lock and no refusal; prepare_home tells the problem.
home_claim claim_home(const places& where);

// What the first start did, to tell the player.
struct home_setup {
    std::optional<std::string> error;   // the player's folder or its my.dat could not be made
    std::optional<std::string> notice;  // an old save was copied here: said once
};

// Makes the player's folder (mode 0700, with the folders above it) and, when it holds no my.dat yet,
// puts one there: a byte-for-byte copy of the old save when there is one, together with its backup
// my.dat.bak when that is a file to read and the folder has none yet (the old files stay where they
// are), else the shipped default save. A folder that already has my.dat is left alone.
home_setup prepare_home(const places& where);

}  // namespace lumare
