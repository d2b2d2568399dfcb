#include "ui/settings.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>
#include <ctime>
#include <string_view>

#include "data/text_file.h"
#include "data/web_address.h"

namespace lumare {

namespace {

constexpr const char* chat_key = "chat/url";
constexpr const char* sound_key = "sound/volume";
constexpr const char* music_key = "music/volume";
constexpr const char* auto_key = "duel/auto";
constexpr const char* pause_key = "duel/auto_pause_ms";
constexpr const char* mute_key = "sound/mute";
constexpr const char* pass_key = "duel/pass_dialogs";
constexpr const char* watch_key = "duel/watch_clipboard";
constexpr const char* menu_x_key = "windows/menu_x";
constexpr const char* menu_y_key = "windows/menu_y";
constexpr const char* duel_x_key = "windows/duel_x";
constexpr const char* duel_y_key = "windows/duel_y";

// A window's remembered corner: two whole numbers within a sane range, else none.
std::optional<std::pair<int, int>> position(const QSettings& file, const char* x_key, const char* y_key) {
    bool x_ok = false;
    bool y_ok = false;
    const int x = file.value(x_key).toString().trimmed().toInt(&x_ok);
    const int y = file.value(y_key).toString().trimmed().toInt(&y_ok);
    constexpr int limit = 100000;
    if (!x_ok || !y_ok || x < -limit || x > limit || y < -limit || y > limit)
        return std::nullopt;
    return std::pair{x, y};
}

void write_position(QSettings& file, const std::optional<std::pair<int, int>>& p, const char* x_key,
                    const char* y_key) {
    if (p) {
        file.setValue(x_key, p->first);
        file.setValue(y_key, p->second);
    } else {
        file.remove(x_key);
        file.remove(y_key);
    }
}

void write(QSettings& file, const settings& s) {
    file.setValue(chat_key, QString::fromStdString(s.chat_url));
    file.setValue(sound_key, s.sound_volume);
    file.setValue(music_key, s.music_volume);
    file.setValue(mute_key, s.mute ? 1 : 0);
    file.setValue(pass_key, s.pass_dialogs ? 1 : 0);
    file.setValue(watch_key, s.watch_clipboard ? 1 : 0);
    file.setValue(auto_key, s.auto_advance);
    file.setValue(pause_key, s.auto_pause_ms);
    write_position(file, s.menu_position, menu_x_key, menu_y_key);
    write_position(file, s.duel_position, duel_x_key, duel_y_key);
}

QSettings user_file() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, "lumare", "lumare");
}

QSettings open_file(const std::optional<std::string>& portable_file) {
    if (portable_file)
        return QSettings(QString::fromStdString(*portable_file), QSettings::IniFormat);
    return user_file();
}

std::string file_name(const std::optional<std::string>& portable_file) {
    return portable_file ? *portable_file : settings_path();
}

// Far above any settings file the program writes; a larger one is no settings file.
constexpr std::size_t settings_file_limit = std::size_t{1} << 20;

// Whether `text` may be the six random letters QSaveFile puts into a temporary file's name (A-Z and
// a-z, nothing else) and is no word a person would name a copy with: all in one case, or a capital
// and then small letters ("backup", "OLDONE", "Before"). A few of QSaveFile's names are missed so;
// no copy of the player's is taken for one.
bool random_letters(std::string_view text) {
    int upper = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool is_upper = c >= 'A' && c <= 'Z';
        if (!is_upper && !(c >= 'a' && c <= 'z'))
            return false;
        upper += is_upper ? 1 : 0;
    }
    const bool one_case = upper == 0 || upper == static_cast<int>(text.size());
    const bool capitalised = upper == 1 && text[0] >= 'A' && text[0] <= 'Z';
    return !one_case && !capitalised;
}

// QSettings writes the file through a temporary "<file>.XXXXXX" beside it, renamed over it, and
// holds "<file>.lock" all the while; a program killed in between leaves the temporary file for good.
// With that lock taken here no write is under way, so such files are a killed write's; like the
// save's, only one left some minutes ago goes.
void remove_stale_temp_files_of(const std::string& file) {
    QLockFile lock(QString::fromStdString(file) + QStringLiteral(".lock"));
    if (!lock.tryLock(0))
        return;
    const std::size_t slash = file.rfind('/');
    const std::string prefix = slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
    const std::string name = file.substr(prefix.size());
    DIR* dir = ::opendir(prefix.empty() ? "." : prefix.c_str());
    if (dir == nullptr)
        return;
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view candidate(entry->d_name);
        constexpr std::size_t suffix = 6;  // the XXXXXX that QSaveFile fills in
        if (candidate.size() != name.size() + 1 + suffix || candidate.substr(0, name.size()) != name ||
            candidate[name.size()] != '.')
            continue;
        if (!random_letters(candidate.substr(name.size() + 1)))
            continue;
        const std::string path = prefix + entry->d_name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_mtime <= now - stale_temp_seconds)
            ::unlink(path.c_str());
    }
    ::closedir(dir);
}

// A volume from the file: a whole number, clamped to 0..100 however large; anything else (a word, a
// fraction, nothing at all) is no setting and leaves the default.
int volume(const QSettings& file, const char* key, int fallback) {
    return parse_volume(file.value(key).toString().toStdString(), fallback);
}

settings read(const QSettings& file) {
    settings s;
    const QString url = file.value(chat_key).toString().trimmed();
    if (is_web_address(url.toStdString()))
        s.chat_url = url.toStdString();
    s.sound_volume = volume(file, sound_key, s.sound_volume);
    s.music_volume = volume(file, music_key, s.music_volume);
    // The switch: only the words the file itself writes turn it on.
    const QString on = file.value(auto_key).toString().trimmed().toLower();
    s.auto_advance = on == QStringLiteral("true") || on == QStringLiteral("1");
    s.auto_pause_ms = parse_auto_pause(file.value(pause_key).toString().toStdString(), s.auto_pause_ms);
    const QString mute = file.value(mute_key).toString().trimmed().toLower();
    s.mute = mute == "1" || mute == "true" || mute == "yes" || mute == "on";
    const auto switched_on = [&file](const char* key) {
        const QString v = file.value(key).toString().trimmed().toLower();
        return v == "1" || v == "true" || v == "yes" || v == "on";
    };
    s.pass_dialogs = switched_on(pass_key);
    s.watch_clipboard = switched_on(watch_key);
    s.menu_position = position(file, menu_x_key, menu_y_key);
    s.duel_position = position(file, duel_x_key, duel_y_key);
    return s;
}

}  // namespace

namespace {

// A whole number as the file writes it (spaces around it and a plus sign allowed; a minus sign where
// `minus_gives_lowest`, giving `lowest`), clamped to lowest..highest however many digits it has;
// anything else gives `fallback`.
int parse_clamped(std::string_view text, int fallback, int lowest, int highest, bool minus_gives_lowest) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || (minus_gives_lowest && text.front() == '-'))) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return fallback;
    // Digit by digit, stopping past the highest value: beyond the clamp the exact size no longer
    // matters, so a number of any length can neither overflow nor wrap around to a small one.
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return fallback;
        if (value <= highest)
            value = value * 10 + (c - '0');
    }
    if (negative)
        return lowest;
    return value < lowest ? lowest : (value > highest ? highest : value);
}

}  // namespace

int parse_volume(std::string_view text, int fallback) {
    return parse_clamped(text, fallback, 0, 100, true);
}

int parse_auto_pause(std::string_view text, int fallback) {
    return parse_clamped(text, fallback, lowest_auto_pause_ms, highest_auto_pause_ms, false);
}

std::optional<std::string> settings_file_problem(const std::string& file) {
    // QSettings opens both with a blocking open and reads them whole: a FIFO there would hang the
    // program before its first window.
    for (const std::string& companion : {file, file + ".lock"}) {
        if (const auto why = regular_file_problem(companion, settings_file_limit)) {
            return *why +
                   "\nこのままでは設定ファイルを使えないので、設定は既定の値で始め、このファイルには"
                   "書き込みません。\nThe settings file cannot be used as it is: the settings start at "
                   "their defaults and nothing is written to it.";
        }
    }
    return std::nullopt;
}

void remember_auto_advance(bool on, const std::optional<std::string>& portable_file) {
    if (settings_file_problem(file_name(portable_file)))
        return;
    QSettings file = open_file(portable_file);
    file.setValue(auto_key, on);
    file.sync();
}

settings load_settings(const std::optional<std::string>& portable_file, std::string* problem) {
    if (auto why = settings_file_problem(file_name(portable_file))) {
        if (problem != nullptr)
            *problem = std::move(*why);
        return settings{};
    }
    remove_stale_temp_files_of(file_name(portable_file));
    QSettings file = open_file(portable_file);
    const settings s = read(file);
    if (!QFileInfo::exists(file.fileName())) {
        write(file, s);
        file.sync();
    }
    return s;
}

bool save_settings(const settings& s, const std::optional<std::string>& portable_file) {
    if (settings_file_problem(file_name(portable_file)))
        return false;
    QSettings file = open_file(portable_file);
    write(file, s);
    file.sync();
    return file.status() == QSettings::NoError;
}

bool write_settings(const settings& s, const std::string& ini_path) {
    if (settings_file_problem(ini_path))
        return false;
    QSettings file(QString::fromStdString(ini_path), QSettings::IniFormat);
    write(file, s);
    file.sync();
    return file.status() == QSettings::NoError;
}

settings read_settings(const std::string& ini_path) {
    if (settings_file_problem(ini_path))
        return settings{};
    const QSettings file(QString::fromStdString(ini_path), QSettings::IniFormat);
    return read(file);
}

std::string settings_path() {
    // Where QSettings puts the user's INI file, worked out without opening it.
    return (QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
            QStringLiteral("/lumare/lumare.ini"))
        .toStdString();
}

}  // namespace lumare
