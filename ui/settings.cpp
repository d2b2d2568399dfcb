#include "ui/settings.h"

#include <QFileInfo>
#include <QSettings>

namespace lumare {

namespace {

constexpr const char* chat_key = "chat/url";
constexpr const char* sound_key = "sound/volume";
constexpr const char* music_key = "music/volume";

QSettings user_file() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, "lumare", "lumare");
}

// Only an http or https address without spaces or control characters is ever handed to a browser.
bool usable_address(const QString& url) {
    if (!url.startsWith("http://") && !url.startsWith("https://"))
        return false;
    for (QChar c : url)
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return false;
    return url.size() > 8;
}

int volume(const QSettings& file, const char* key, int fallback) {
    bool ok = false;
    const int v = file.value(key).toInt(&ok);
    if (!ok)
        return fallback;
    return v < 0 ? 0 : v > 100 ? 100 : v;
}

settings read(const QSettings& file) {
    settings s;
    const QString url = file.value(chat_key).toString().trimmed();
    if (usable_address(url))
        s.chat_url = url.toStdString();
    s.sound_volume = volume(file, sound_key, s.sound_volume);
    s.music_volume = volume(file, music_key, s.music_volume);
    return s;
}

}  // namespace

settings load_settings() {
    QSettings file = user_file();
    const settings s = read(file);
    if (!QFileInfo::exists(file.fileName())) {
        file.setValue(chat_key, QString::fromStdString(s.chat_url));
        file.setValue(sound_key, s.sound_volume);
        file.setValue(music_key, s.music_volume);
        file.sync();
    }
    return s;
}

settings load_settings(const std::string& ini_path) {
    const QSettings file(QString::fromStdString(ini_path), QSettings::IniFormat);
    return read(file);
}

std::string settings_path() {
    return user_file().fileName().toStdString();
}

}  // namespace lumare
