// The program start: the application, its fonts, the settings, the sound, the host, the one program object,
// the main window and then the duel screen, and the event loop. Everything is found beside the executable:
// dat/ and cg/ in its folder, 記録.txt in the folder itself.

#include <dlfcn.h>
#include <time.h>

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "data/sjis.h"
#include "menu/program.h"
#include "sound/sound_device.h"
#include "ui/duel_window.h"
#include "ui/main_window.h"
#include "ui/menu_art.h"
#include "ui/qt_host.h"
#include "ui/settings.h"

namespace {

// Runs `then` once, in the event loop's next turn after `window` has first been painted.
void after_first_picture(QWidget& window, std::function<void()> then) {
    struct first_paint : QObject {
        std::function<void()> then;
        bool eventFilter(QObject* watched, QEvent* e) override {
            if (e->type() == QEvent::Paint && then) {
                QTimer::singleShot(0, watched, std::move(then));
                then = nullptr;
                deleteLater();
            }
            return false;
        }
    };
    auto* filter = new first_paint;
    filter->then = std::move(then);
    window.installEventFilter(filter);
}

// The sound system from its module (never unloaded: the device it made is freed at the end of main,
// when the main window has closed): beside the executable in the build folder, else in the installed
// tree's private library folder, found from the executable's own folder so that a moved tree works.
// Without the module the game plays silently and says so once.
std::unique_ptr<lumare::sound_device> open_sound_module(const std::filesystem::path& exe_dir,
                                                        const std::filesystem::path& dat_dir) {
    void* module = nullptr;
    for (const auto& dir : {exe_dir, exe_dir / LUMARE_MODULE_DIR}) {
        const std::string file = (dir / lumare::sound_module_file).lexically_normal().string();
        module = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module != nullptr) {
            break;
        }
    }
    auto open = module == nullptr ? nullptr
                                  : reinterpret_cast<lumare::open_sound_device_fn>(
                                        ::dlsym(module, lumare::open_sound_device_symbol));
    if (open == nullptr) {
        std::fprintf(stderr, "lumare: no sound: %s not found in %s or %s\n", lumare::sound_module_file,
                     exe_dir.c_str(), (exe_dir / LUMARE_MODULE_DIR).lexically_normal().c_str());
        return nullptr;
    }
    return std::unique_ptr<lumare::sound_device>(open(dat_dir.string().c_str()));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lumare"));
    QApplication::setWindowIcon(lumare::app_icon());
    QGuiApplication::setDesktopFileName(QStringLiteral("lumare"));  // lumare.desktop
    const QString title = QStringLiteral("LUMARE");
    lumare::install_font_substitutes();

    // Without the CP932 converter the texts would be read differently from the other player's
    // program, and the two would compute different duels: no window opens, the player is told why.
    if (const auto problem = lumare::sjis_converter_problem()) {
        QMessageBox box(QMessageBox::Critical, title, QString::fromStdString(*problem));
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return 1;
    }

    const std::filesystem::path base_dir(
        QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
    const lumare::settings options = lumare::load_settings();

    // The sound opens once the menu's first picture is on screen; the menu tune asked for at start-up
    // waits in the host until then (a few milliseconds).
    std::unique_ptr<lumare::sound_device> sound;
    lumare::qt_host platform(nullptr, title);
    lumare::program prog(platform, base_dir, options.chat_url);

    // The main window first, so that it is the application's main window. The duel screen's rules are
    // created with the program (its FormCreate runs in program::start); its widgets, hidden until
    // Start, are built after the menu's first picture, like the sound.
    lumare::main_window menu(prog.form1);
    std::unique_ptr<lumare::duel_window> duel;
    platform.set_windows(&menu, nullptr);

    prog.start();
    menu.sync_from_model();  // shows the main window as its model says
    after_first_picture(menu, [&] {
        duel = std::make_unique<lumare::duel_window>(prog.form2);
        platform.set_windows(&menu, duel.get());
        sound = open_sound_module(base_dir, base_dir / "dat");
        if (sound != nullptr) {
            sound->set_volumes(options.sound_volume, options.music_volume);
            platform.attach_sound(sound.get());
        }
    });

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
