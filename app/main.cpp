// The program start: the application, its fonts, the settings, the sound, the host, the one program object,
// the main window and then the duel screen, and the event loop. Everything is found beside the executable:
// dat/ and cg/ in its folder, 記録.txt in the folder itself.

#include <time.h>

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "menu/program.h"
#include "sound/sound_system.h"
#include "ui/duel_window.h"
#include "ui/main_window.h"
#include "ui/qt_host.h"
#include "ui/settings.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lumare"));
    const QString title = QStringLiteral("LUMARE");
    lumare::install_font_substitutes();

    const std::filesystem::path base_dir(
        QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
    const lumare::settings options = lumare::load_settings();

    lumare::sound_system sound(base_dir / "dat");
    sound.set_volumes(options.sound_volume, options.music_volume);
    lumare::qt_host platform(&sound, title);
    lumare::program prog(platform, base_dir, options.chat_url);

    // The main window first, so that it is the application's main window; then the duel screen.
    lumare::main_window menu(prog.form1);
    lumare::duel_window duel(prog.form2);
    platform.set_windows(&menu, &duel);

    prog.start();
    menu.sync_from_model();  // shows the main window as its model says

    // LUMARE_SCREENSHOT=<file.png>: save a picture of the main window once it is shown, then quit.
    if (const char* shot = std::getenv("LUMARE_SCREENSHOT"); shot != nullptr && *shot != '\0') {
        const QString file = QFile::decodeName(shot);
        QTimer::singleShot(300, &menu,
                           [&menu, file] { QCoreApplication::exit(menu.grab().save(file, "PNG") ? 0 : 1); });
    }
    // LUMARE_EXIT_WHEN_SHOWN=1: print the monotonic time once the main window is shown, then quit
    // (the start-up benchmark).
    if (const char* flag = std::getenv("LUMARE_EXIT_WHEN_SHOWN"); flag != nullptr && flag[0] == '1') {
        QTimer::singleShot(0, &menu, [&menu] {
            menu.repaint();  // the first picture of the window is drawn by now
            timespec now{};
            ::clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("shown %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    }
    return app.exec();
}
