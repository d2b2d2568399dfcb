#include "ui/settings.h"

#include <QFileInfo>
#include <QSettings>
#include <string_view>

#include "data/web_address.h"

namespace lumare {

namespace {

constexpr const char* chat_key = "chat/url";
constexpr const char* sound_key = "sound/volume";
constexpr const char* music_key = "music/volume";
constexpr const char* auto_key = "duel/auto";
constexpr const char* pause_key = "duel/auto_pause_ms";
constexpr const char* mute_key = "sound/mute";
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

void remember_auto_advance(bool on, const std::optional<std::string>& portable_file) {
    QSettings file = open_file(portable_file);
    file.setValue(auto_key, on);
    file.sync();
}

settings load_settings(const std::optional<std::string>& portable_file) {
    QSettings file = open_file(portable_file);
    const settings s = read(file);
    if (!QFileInfo::exists(file.fileName())) {
        write(file, s);
        file.sync();
    }
    return s;
}

bool save_settings(const settings& s, const std::optional<std::string>& portable_file) {
    QSettings file = open_file(portable_file);
    write(file, s);
    file.sync();
    return file.status() == QSettings::NoError;
}

bool write_settings(const settings& s, const std::string& ini_path) {
    QSettings file(QString::fromStdString(ini_path), QSettings::IniFormat);
    write(file, s);
    file.sync();
    return file.status() == QSettings::NoError;
}

settings read_settings(const std::string& ini_path) {
    const QSettings file(QString::fromStdString(ini_path), QSettings::IniFormat);
    return read(file);
}

std::string settings_path() {
    return user_file().fileName().toStdString();
}

}  // namespace lumare
