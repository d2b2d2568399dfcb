#pragma once
// What the window tests share: the one QApplication (offscreen, with the font substitutes), program
// folders of their own (made with mkdtemp, holding copies of the shipped dat/ and cg/ and a new
// player's my.dat), and one program with both windows whose every awaited click is given.

#include <stdlib.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/save.h"
#include "menu/program.h"
#include "ui/duel_window.h"
#include "ui/main_window.h"
#include "ui/qt_host.h"

namespace lumare {

inline QApplication& application() {
    static int argc = 1;
    static char name[] = "lumare_ui_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        auto* a = new QApplication(argc, argv);
        install_font_substitutes();
        return a;
    }();
    return *app;
}

// The deadline of every wait for the desktop: success comes within milliseconds, and a sanitized build
// beside every core busy has been seen to need more than 20 s for a window manager's first frame.
inline constexpr int desktop_deadline_ms = 90000;

// Waits, with a deadline that success never reaches, until `done` holds; Qt's events go on meanwhile.
// Under a window manager the frame, the place and the size of a window come from the manager a
// little after the window is shown; offscreen they are there at once.
template <typename Done>
bool wait_until(Done done) {
    return QTest::qWaitFor(done, desktop_deadline_ms);
}

// Waits until `window` is on the screen as the desktop shows it: exposed, and under a window
// manager inside its frame.
inline bool framed(QWidget& window) {
    if (!QTest::qWaitForWindowExposed(&window, desktop_deadline_ms)) {
        return false;
    }
    if (QGuiApplication::platformName() == QStringLiteral("offscreen")) {
        return true;
    }
    return wait_until([&] { return window.frameGeometry().size() != window.geometry().size(); });
}

// Waits until `window` is framed, at the outer size its model gives and the active window: under a
// window manager each of them comes a little after the show, and each makes the window draw again.
inline bool settled(QWidget& window, QSize outer) {
    if (!framed(window)) {
        return false;
    }
    window.activateWindow();
    return wait_until([&] { return window.frameGeometry().size() == outer && window.isActiveWindow(); });
}

// An empty folder of this test's own under the temporary folder; `tag` names it for a reader.
inline std::filesystem::path empty_folder(const std::string& tag) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("lumare-ui-" + tag + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::filesystem::filesystem_error("mkdtemp", pattern,
                                                std::error_code(errno, std::generic_category()));
    }
    return pattern;
}

// A program folder: the shipped tables, pictures and sounds, and a new player's save.
inline std::filesystem::path program_folder(const std::string& tag = "program") {
    const std::filesystem::path dir = empty_folder(tag);
    const std::filesystem::path runtime = LUMARE_RUNTIME_DIR;
    std::filesystem::copy(runtime / "dat", dir / "dat", std::filesystem::copy_options::recursive);
    std::filesystem::copy(runtime / "cg", dir / "cg", std::filesystem::copy_options::recursive);
    std::filesystem::copy_file(dir / "dat" / "default.dat", dir / "my.dat");
    return dir;
}

// One program with both windows on the Qt host; every awaited click is given by clicking the
// message area, after noting what the duel window showed at that moment.
struct gui_program {
    QApplication& app = application();  // before any widget
    std::filesystem::path dir = program_folder();
    qt_host host{nullptr, QStringLiteral("LUMARE")};
    program prog{host, dir, dir};
    main_window menu{prog.form1};
    std::unique_ptr<duel_window> duel_owner = std::make_unique<duel_window>(prog.form2);
    duel_window& duel = *duel_owner;
    QTimer clicker;
    std::vector<std::string> warrior_numbers_seen;  // the num_l2 widget's text at each wait
    std::vector<bool> number_group_seen;

    gui_program() {
        host.set_windows(&menu, &duel);
        prog.form1.seed_source = [] { return 4242u; };
        prog.start();
        auto& save = prog.data.save_data;
        save.deck = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
        save.equipped_icon = {-1, -1};
        save.checksum = compute_checksum(save);
        host.repaint();

        clicker.setInterval(20);
        QObject::connect(&clicker, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                // The confirmation before the IDs are compared: yes.
                for (auto* b : modal->findChildren<QPushButton*>()) {
                    if (b->text() == QStringLiteral("はい(&Y)")) {
                        b->click();
                        return;
                    }
                }
                return;
            }
            // The player clicks once the prompt "▽" has appeared on the screen.
            if (prog.form2.st.click_state != click_code::awaited ||
                !duel.widget_for("click_l")->isVisible()) {
                return;
            }
            warrior_numbers_seen.push_back(line("num_l2")->text().toStdString());
            number_group_seen.push_back(duel.widget_for("number_box")->isVisible());
            QTest::mouseClick(duel.widget_for("moji_l"), Qt::LeftButton);
        });
        clicker.start();
    }
    ~gui_program() {
        clicker.stop();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    QLineEdit* line(const char* name) { return static_cast<QLineEdit*>(duel.widget_for(name)); }
    void press(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    void start_duel() {
        press(menu.widget_for("Button1"));  // propose
        press(menu.widget_for("Button4"));  // start: runs the duel setup
    }
};

}  // namespace lumare
