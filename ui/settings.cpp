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
    return s;
}

}  // namespace

int parse_volume(std::string_view text, int fallback) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return fallback;
    // Digit by digit, stopping the value at 101: past the clamp the exact size no longer matters, so
    // a number of any length can neither overflow nor wrap around to a small one.
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return fallback;
        if (value <= 100)
            value = value * 10 + (c - '0');
    }
    if (negative)
        return 0;
    return value > 100 ? 100 : value;
}

int parse_auto_pause(std::string_view text, int fallback) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return fallback;
    // Digit by digit, stopping past the highest pause, so that no length of number can overflow.
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return fallback;
        if (value <= highest_auto_pause_ms)
            value = value * 10 + (c - '0');
    }
    return value < lowest_auto_pause_ms ? lowest_auto_pause_ms
                                        : (value > highest_auto_pause_ms ? highest_auto_pause_ms : value);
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
        file.setValue(chat_key, QString::fromStdString(s.chat_url));
        file.setValue(sound_key, s.sound_volume);
        file.setValue(music_key, s.music_volume);
        file.setValue(auto_key, s.auto_advance);
        file.setValue(pause_key, s.auto_pause_ms);
        file.sync();
    }
    return s;
}

settings read_settings(const std::string& ini_path) {
    const QSettings file(QString::fromStdString(ini_path), QSettings::IniFormat);
    return read(file);
}

std::string settings_path() {
    return user_file().fileName().toStdString();
}

}  // namespace lumare
