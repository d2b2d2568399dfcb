// The program start: the application, its fonts, the settings, the sound, the host, the one program object,
// the main window and then the duel screen, and the event loop. The shipped dat/ and cg/ come from the
// data folder, the player's my.dat and 記録.txt from the player's folder (data/places.h).

#include <dlfcn.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCommandLineParser>
#include <QEvent>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "data/places.h"
#include "data/sjis.h"
#include "data/text_file.h"
#include "menu/program.h"
#include "sound/sound_device.h"
#include "ui/duel_window.h"
#include "ui/font_config.h"
#include "ui/main_window.h"
#include "ui/menu_art.h"
#include "ui/qt_host.h"
#include "ui/replay_window.h"
#include "ui/settings.h"
#include "ui/settings_dialog.h"
#include "ui/startup_probe.h"
#include "ui/window_places.h"
#include "verify/watch.h"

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

// What the command line asks for besides the game itself.
struct start_request {
    std::optional<std::filesystem::path> home;    // --home
    std::optional<std::filesystem::path> replay;  // --replay: watch this chat log, and nothing else
    lumare::watch_side side = lumare::watch_side::proposer;
};

// The command line, read before any window can open: --help and --version print and end, and so
// does an unknown option (with status 1). nullopt: go on, with `request` set by --home, --replay
// and --side.
std::optional<int> read_command_line(int argc, char** argv, start_request& request) {
    std::optional<std::filesystem::path>& home = request.home;
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "LUMARE: a card battle for two players who meet in a chat.\n"
        "ＬＵＭＡＲＥ：チャットで出会った２人で対戦するカードバトルです。\n"
        "\n"
        "Without --home the save (my.dat) and 記録.txt are kept in $XDG_DATA_HOME/lumare\n"
        "(~/.local/share/lumare), or in home/ beside the program when a file named \"portable\" is there.\n"
        "--home がなければ、セーブ（my.dat）と 記録.txt は $XDG_DATA_HOME/lumare\n"
        "（~/.local/share/lumare）に置かれます。プログラムの横に portable というファイルがあれば、\n"
        "その横の home/ に置かれます。"));
    const QCommandLineOption help_option(
        {QStringLiteral("h"), QStringLiteral("help")},
        QStringLiteral("Show this help and end. / この説明を表示して終了します。"));
    const QCommandLineOption version_option(
        {QStringLiteral("v"), QStringLiteral("version")},
        QStringLiteral("Show the version and end. / バージョンを表示して終了します。"));
    const QCommandLineOption home_option(
        QStringLiteral("home"),
        QStringLiteral("Keep the save, its backup, 記録.txt and lumare.ini in DIR (portable mode; "
                       "made if missing). / セーブとその控え、記録.txt、lumare.ini を DIR に置きます"
                       "（ポータブルモード。なければ作ります）。"),
        QStringLiteral("DIR"));
    const QCommandLineOption replay_option(
        QStringLiteral("replay"),
        QStringLiteral("Watch the duel of the chat log LOG again (any chat format, UTF-8 or Shift-JIS), "
                       "played by the program's own rules; nothing of yours is read or written. / "
                       "チャットログ LOG の対戦をもう一度見ます（どのチャットの形式でも、UTF-8 でも "
                       "Shift-JIS でも）。ルールどおりに再生し、あなたのファイルには触れません。"),
        QStringLiteral("LOG"));
    const QCommandLineOption side_option(
        QStringLiteral("side"),
        QStringLiteral("With --replay: watch from the side of the player who proposed (proposer, the "
                       "default) or who accepted (accepter). / --replay で、申しこんだ側（proposer、"
                       "既定）と受けた側（accepter）のどちらの画面で見るか。"),
        QStringLiteral("proposer|accepter"));
    parser.addOption(help_option);
    parser.addOption(version_option);
    parser.addOption(home_option);
    parser.addOption(replay_option);
    parser.addOption(side_option);
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "lumare: %s\n", qPrintable(parser.errorText()));
        std::fprintf(stderr, "Try \"lumare --help\". / 使い方は lumare --help で表示されます。\n");
        return 1;
    }
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "lumare: unknown argument \"%s\" / 知らない引数です\n",
                     qPrintable(parser.positionalArguments().constFirst()));
        return 1;
    }
    if (parser.isSet(help_option)) {
        // Read before the application exists, the parser does not know the program's name yet.
        QString text = parser.helpText();
        text.replace(QStringLiteral("<executable_name>"), QStringLiteral("lumare"));
        std::fputs(qPrintable(text), stdout);
        return 0;
    }
    if (parser.isSet(version_option)) {
        std::printf("lumare %s\n", LUMARE_VERSION);
        return 0;
    }
    if (parser.isSet(home_option)) {
        const QString dir = parser.value(home_option);
        if (dir.isEmpty()) {
            std::fprintf(stderr, "lumare: --home needs a folder / --home にはフォルダーを指定してください\n");
            return 1;
        }
        home = std::filesystem::path(QFile::encodeName(dir).toStdString());
    }
    if (parser.isSet(replay_option)) {
        const QString log = parser.value(replay_option);
        if (log.isEmpty()) {
            std::fprintf(stderr,
                         "lumare: --replay needs a chat log / --replay にはチャットログを指定してください\n");
            return 1;
        }
        request.replay = std::filesystem::path(QFile::encodeName(log).toStdString());
    }
    if (parser.isSet(side_option)) {
        const QString side = parser.value(side_option);
        if (side == QStringLiteral("proposer")) {
            request.side = lumare::watch_side::proposer;
        } else if (side == QStringLiteral("accepter")) {
            request.side = lumare::watch_side::accepter;
        } else {
            std::fprintf(stderr,
                         "lumare: --side is proposer or accepter, not \"%s\" / --side は proposer か "
                         "accepter です\n",
                         qPrintable(side));
            return 1;
        }
        if (!request.replay) {
            std::fprintf(stderr, "lumare: --side goes with --replay / --side は --replay と使います\n");
            return 1;
        }
    }
    return std::nullopt;
}

// The watch of a chat log, or why there is none (the file cannot be read, or it holds no duel).
std::unique_ptr<lumare::duel_watch> open_watch(const std::filesystem::path& file,
                                               const std::filesystem::path& data_dir, lumare::watch_side side,
                                               lumare::host& platform, std::string& why) {
    std::string bytes;
    try {
        bytes = lumare::read_regular_file(file, lumare::chat_log_limit);
    } catch (const lumare::io_error& e) {
        why = std::string("The chat log cannot be read / チャットログを読めません: ") + e.what();
        return nullptr;
    }
    auto watch = std::make_unique<lumare::duel_watch>(bytes, data_dir, side, &platform);
    if (watch->problem()) {
        why = "The chat log holds no duel to replay / チャットログに再生できる対戦がありません: " +
              file.string() + ": " + *watch->problem();
        return nullptr;
    }
    return watch;
}

// A replay window of `watch`, shown; it deletes itself when closed. The test and screenshot hooks:
// LUMARE_REPLAY_TO=k starts at action k (without a picture; "end": at the end or the first
// disagreement), LUMARE_REPLAY_CLOSE_AFTER=k closes the window once action k has been played, and
// LUMARE_SCREENSHOT=<file.png> saves a picture of the window when the replay stops, then quits.
lumare::replay_window* show_replay(std::unique_ptr<lumare::duel_watch> watch,
                                   const std::filesystem::path& file, std::function<void()> on_closed) {
    if (const char* to = std::getenv("LUMARE_REPLAY_TO"); to != nullptr && *to != '\0') {
        if (std::string(to) == "end") {
            watch->to_disagreement();
        } else {
            watch->seek(std::atoi(to));
            watch->go_on();
        }
    }
    auto* window =
        new lumare::replay_window(std::move(watch), QString::fromStdString(file.filename().string()));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    // A replay opened from the menu (a dropped log) keeps the player's own windows out of reach while
    // it is open: a duel started beside it would nest its waits inside the replay's.
    if (!on_closed) {
        window->setWindowModality(Qt::ApplicationModal);
    }
    window->on_closed = std::move(on_closed);
    if (const char* shot = std::getenv("LUMARE_SCREENSHOT"); shot != nullptr && *shot != '\0') {
        const QString picture = QFile::decodeName(shot);
        window->on_stop = [window, picture] {
            window->repaint();
            QCoreApplication::exit(window->grab().save(picture, "PNG") ? 0 : 1);
        };
    }
    if (const char* after = std::getenv("LUMARE_REPLAY_CLOSE_AFTER"); after != nullptr && *after != '\0') {
        const int k = std::atoi(after);
        auto* check = new QTimer(window);
        QObject::connect(check, &QTimer::timeout, window, [window, k] {
            if (window->watch().actions_played() >= k) {
                window->close();
            }
        });
        check->start(20);
    }
    window->show();
    return window;
}

// `lumare --replay LOG`: the replay window alone. No save is loaded, no first start prepared, no
// settings, record or backup written; the player's folder is not even made.
int run_replay(const start_request& request, const QString& title) {
    lumare::place_inputs inputs = lumare::this_process(request.home);
    inputs.exe_dir =
        std::filesystem::path(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
    const lumare::places where = lumare::find_places(inputs);
    std::unique_ptr<lumare::sound_device> sound;  // outlives the host, which lets it go first
    lumare::qt_host platform(nullptr, title);
    std::string why;
    std::unique_ptr<lumare::duel_watch> watch =
        open_watch(*request.replay, where.data_dir, request.side, platform, why);
    if (!watch) {
        // Told in a window as well: a replay started from a file manager has no terminal. With
        // LUMARE_SCREENSHOT the window's picture is saved and the program ends at once.
        std::fprintf(stderr, "lumare: %s\n", why.c_str());
        QMessageBox box(QMessageBox::Warning, title, QString::fromStdString(why), QMessageBox::Ok);
        box.setTextFormat(Qt::PlainText);
        if (const char* shot = std::getenv("LUMARE_SCREENSHOT"); shot != nullptr && *shot != '\0') {
            const QString picture = QFile::decodeName(shot);
            QTimer::singleShot(0, &box, [&box, picture] {
                box.grab().save(picture, "PNG");
                box.done(0);
            });
        }
        box.exec();
        return 1;
    }
    const QPointer<lumare::replay_window> window =
        show_replay(std::move(watch), *request.replay, [] { QCoreApplication::exit(0); });
    QTimer::singleShot(0, [&] {
        sound = open_sound_module(
            std::filesystem::path(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString()),
            where.data_dir / "dat");
        if (sound != nullptr) {
            platform.attach_sound(sound.get());
        }
    });
    const int status = QApplication::exec();
    // A window the program ends without closing (the screenshot hook) goes now, and with it the
    // watch's programs and their folder.
    delete window.data();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    start_request request;
    if (const auto status = read_command_line(argc, argv, request)) {
        return *status;
    }
    const std::optional<std::filesystem::path>& home_option = request.home;
    // Before the application starts: fontconfig in this process is told which fonts the windows use
    // (the system's configuration when they are missing); the environment, which the programs the
    // game starts inherit, stays as it was.
    lumare::use_program_fonts(lumare::program_font_dir);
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
    if (request.replay) {
        return run_replay(request, title);
    }

    const std::filesystem::path exe_dir(
        QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
    lumare::place_inputs inputs = lumare::this_process(home_option);
    inputs.exe_dir = exe_dir;
    const lumare::places where = lumare::find_places(inputs);
    // The player's folder is this program's alone until it ends, from before anything in it is read:
    // a second copy on the same folder says so and opens nothing that could save over the first.
    const lumare::home_claim home = lumare::claim_home(where);
    if (home.refusal) {
        std::fprintf(stderr, "lumare: %s\n", home.refusal->c_str());
        QMessageBox box(QMessageBox::Warning, title, QString::fromStdString(*home.refusal));
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return 1;
    }
    // A first start puts my.dat into the player's folder; when that fails the load below fails too,
    // and the program opens without saving anything.
    const lumare::home_setup first_start = lumare::prepare_home(where);
    std::optional<std::string> settings_file;
    if (const auto file = where.settings_file()) {
        settings_file = file->string();
    }
    std::string settings_problem;  // told once the windows can show it
    lumare::settings options = lumare::load_settings(settings_file, &settings_problem);
    // The window places; a second copy of the game on this desktop finds the first one's lock beside
    // the settings file (where the places are kept, whatever the player's folder; not the
    // "<file>.lock" that QSettings takes while it writes) and opens its
    // windows a little apart.
    lumare::window_places places(
        options,
        QString::fromStdString(settings_file.value_or(lumare::settings_path())) + QStringLiteral(".running"));

    // The sound opens once the menu's first picture is on screen; the menu tune asked for at start-up
    // waits in the host until then (a few milliseconds).
    std::unique_ptr<lumare::sound_device> sound;
    lumare::qt_host platform(nullptr, title);
    lumare::program prog(platform, where.data_dir, where.home_dir, options.chat_url);

    // The main window first, so that it is the application's main window. The duel screen's rules are
    // created with the program (its FormCreate runs in program::start); its widgets, hidden until
    // Start, are built after the menu's first picture, like the sound.
    lumare::main_window menu(prog.form1);
    std::unique_ptr<lumare::duel_window> duel;
    platform.set_windows(&menu, nullptr);
    platform.set_volumes(lumare::heard_volume(options, options.sound_volume),
                         lumare::heard_volume(options, options.music_volume));
    platform.set_passing(options.pass_dialogs);
    platform.set_watching_clipboard(options.watch_clipboard);

    menu.set_show_place([&] { return places.menu_place(menu); });
    // Every change of the settings dialog applies at once and is saved.
    const auto apply_settings = [&](const lumare::settings& changed) {
        return lumare::apply_settings(options, changed, platform,
                                      {prog.form2.link.chat_url, prog.form2.auto_pause_ms}, settings_file);
    };
    const auto open_settings = [&](QWidget* over) {
        lumare::settings_dialog dialog(options, apply_settings, over);
        dialog.exec();
    };
    menu.open_settings = [&] { open_settings(&menu); };
    // A chat log dropped on the main window opens its replay beside the game; a log that cannot be
    // watched is told in a box, and nothing else happens.
    menu.on_file_dropped = [&](const std::filesystem::path& file) {
        std::string why;
        std::unique_ptr<lumare::duel_watch> watch =
            open_watch(file, where.data_dir, lumare::watch_side::proposer, platform, why);
        if (!watch) {
            platform.message_box(why);
            return;
        }
        watch->auto_pause_ms = options.auto_pause_ms;
        show_replay(std::move(watch), file, nullptr);
    };

    if (first_start.error) {
        platform.message_box(*first_start.error);
    }
    // A settings file or its companion that is no file: named, and the program goes on without it.
    if (!settings_problem.empty()) {
        platform.message_box(settings_problem);
    }
    if (places.problem()) {
        platform.message_box(*places.problem());
    }
    prog.start();
    // The duel screen's オート switch as the settings remember it, and remembered when it changes.
    prog.form2.auto_pause_ms = options.auto_pause_ms;
    prog.form2.set_auto_advance(options.auto_advance);
    // The dialog saves every setting, so the one it holds must follow the switch too.
    prog.form2.remember_auto = [&options, settings_file](bool on) {
        options.auto_advance = on;
        lumare::remember_auto_advance(on, settings_file);
    };
    menu.sync_from_model();  // shows the main window as its model says
    after_first_picture(menu, [&] {
        duel = std::make_unique<lumare::duel_window>(prog.form2);
        platform.set_windows(&menu, duel.get());
        duel->open_settings = [&] { open_settings(duel.get()); };
        duel->set_show_place([&] { return places.duel_place(*duel, menu); });
        sound = open_sound_module(exe_dir, where.data_dir / "dat");
        if (sound != nullptr) {
            platform.attach_sound(sound.get());  // at the volumes set above (none while muted)
        }
        // Told once: the next start finds my.dat in its new place and says nothing.
        if (first_start.notice) {
            platform.message_box(*first_start.notice);
        }
        // LUMARE_CLICKS="Button6 Button9": press these buttons of the main window in turn, each as
        // a player's click would, then quit (the check of an installed tree drives it this way); with
        // LUMARE_SCREENSHOT as well, the picture is taken of the screen the clicks lead to.
        if (const char* clicks = std::getenv("LUMARE_CLICKS"); clicks != nullptr && *clicks != '\0') {
            const QStringList names = QString::fromUtf8(clicks).split(u' ', Qt::SkipEmptyParts);
            QTimer::singleShot(0, &menu, [&menu, names] {
                for (const QString& name : names) {
                    auto* button = menu.findChild<QAbstractButton*>(name);
                    if (button == nullptr || !button->isVisible()) {
                        std::fprintf(stderr, "lumare: LUMARE_CLICKS: no button %s shown\n", qPrintable(name));
                        QCoreApplication::exit(2);
                        return;
                    }
                    button->click();
                }
                if (const char* shot = std::getenv("LUMARE_SCREENSHOT"); shot != nullptr && *shot != '\0') {
                    menu.repaint();
                    QCoreApplication::exit(menu.grab().save(QFile::decodeName(shot), "PNG") ? 0 : 1);
                    return;
                }
                QCoreApplication::exit(0);
            });
        }
    });

    // LUMARE_SCREENSHOT=<file.png>: save a picture of the main window once it is shown, then quit.
    const char* clicks = std::getenv("LUMARE_CLICKS");
    if (const char* shot = std::getenv("LUMARE_SCREENSHOT");
        shot != nullptr && *shot != '\0' && (clicks == nullptr || *clicks == '\0')) {
        const QString file = QFile::decodeName(shot);
        QTimer::singleShot(300, &menu,
                           [&menu, file] { QCoreApplication::exit(menu.grab().save(file, "PNG") ? 0 : 1); });
    }
    // LUMARE_EXIT_WHEN_SHOWN=1: print the monotonic time once the main window is shown, then quit
    // (the start-up benchmark).
    lumare::exit_when_shown(menu);
    const int status = app.exec();
    // The places of the windows for the next start, kept by the first copy only.
    if (places.remember(menu, duel.get())) {
        lumare::save_settings(options, settings_file);
    }
    return status;
}
