// The windows' comforts, offscreen and under a window manager (tests/ui/under_wm.sh): the settings dialog,
// where the windows open, the outer sizes through every screen change, the layout of long texts, sharp
// pictures on a screen of twice the density, and the pictures' accessible names.

#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/music_titles.h"
#include "data/save.h"
#include "menu/program.h"
#include "sound/sound_device.h"
#include "tests/ui/gui_fixture.h"
#include "ui/duel_window.h"
#include "ui/main_window.h"
#include "ui/qt_host.h"
#include "ui/settings_dialog.h"
#include "ui/window_places.h"

namespace lumare {
namespace {

namespace fs = std::filesystem;

// Drives real Qt widgets with mouse and key events, then reads the outcome from the widgets, the
// settings file or the program's models. One fixture wraps the settings dialog, whose callback
// runs apply_settings and so reaches the live values, this recording device and the ini file. The
// other builds a program with its menu and duel windows in a folder of its own, and a timer there
// answers the waits and message boxes of a starting duel. That timer has to run before the first
// button of the duel is pressed.
struct recording_device : sound_device {
    std::vector<std::pair<int, int>> volumes;
    void play_sound(int, const std::string&) override {}
    void play_music(const std::string&) override {}
    void stop_music() override {}
    void pump() override {}
    void set_volumes(int sound, int music) override { volumes.emplace_back(sound, music); }
};

// The dialog as the program opens it: every change reaches the sound at once and the file.
struct dialog_fixture {
    QApplication& app = application();
    fs::path dir = empty_folder("dialog");
    std::string ini = (dir / "lumare.ini").string();
    settings live;
    // These two stand for the values the running program uses. They start as copies of the
    // settings, and the tests read them to see that a change arrived there as well as in the file.
    std::string chat_url = live.chat_url;
    int auto_pause_ms = live.auto_pause_ms;
    recording_device device;
    qt_host host{nullptr, QStringLiteral("LUMARE")};
    std::unique_ptr<settings_dialog> dialog;

    dialog_fixture() {
        host.attach_sound(&device);
        // The file exists before the dialog does, so a test of a refused change can read the old
        // value back from it.
        EXPECT_TRUE(write_settings(live, ini));
        dialog = std::make_unique<settings_dialog>(live, [this](const settings& s) {
            return apply_settings(live, s, host, {chat_url, auto_pause_ms}, ini);
        });
        dialog->show();
    }
    ~dialog_fixture() {
        // The dialog goes first because its callback captures this fixture; then the host lets go
        // of the device, and the folder with the ini file is removed last.
        dialog.reset();
        host.attach_sound(nullptr);
        fs::remove_all(dir);
    }
    template <typename W>
    W* find(const char* name) {
        auto* w = dialog->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
};

TEST(SettingsDialog, TheAutoPauseAppliesAtOnceAndIsSavedWithTheSwitch) {
    dialog_fixture f;
    // Set after the dialog was built: a save that wrote back the values the dialog started with
    // would lose the switch.
    f.live.auto_advance = true;  // as the duel screen's switch left it
    f.find<QSpinBox>("auto_pause_ms")->setValue(2500);
    EXPECT_EQ(f.auto_pause_ms, 2500);
    const settings saved = read_settings(f.ini);
    EXPECT_EQ(saved.auto_pause_ms, 2500);
    EXPECT_TRUE(saved.auto_advance);
}

TEST(SettingsDialog, ChangesApplyAtOnceAndAreSaved) {
    dialog_fixture f;
    f.find<QSlider>("sound_volume")->setValue(30);
    // The pair is sound, then music. Only the sound slider moved, so the music is still at its
    // default of 100.
    EXPECT_EQ(f.device.volumes.back(), (std::pair{30, 100}));
    EXPECT_EQ(read_settings(f.ini).sound_volume, 30);
    f.find<QSlider>("music_volume")->setValue(55);
    EXPECT_EQ(f.device.volumes.back(), (std::pair{30, 55}));
    EXPECT_EQ(read_settings(f.ini).music_volume, 55);

    f.find<QCheckBox>("mute")->click();
    // Muting sends zero for both volumes to the device, while the file keeps the flag apart from
    // the volumes. That is how the second click can bring back 30 and 55.
    EXPECT_EQ(f.device.volumes.back(), (std::pair{0, 0}));
    settings saved = read_settings(f.ini);
    EXPECT_TRUE(saved.mute);
    EXPECT_EQ(saved.sound_volume, 30);  // muting forgets no volume
    f.find<QCheckBox>("mute")->click();
    EXPECT_EQ(f.device.volumes.back(), (std::pair{30, 55}));
    EXPECT_FALSE(read_settings(f.ini).mute);

    QLineEdit* address = f.find<QLineEdit>("chat_url");
    // With everything selected, the first typed letter replaces the old address instead of adding
    // to it.
    address->selectAll();
    QTest::keyClicks(address, QStringLiteral("https://example.org/room"));
    EXPECT_EQ(f.chat_url, "https://example.org/room");
    EXPECT_EQ(read_settings(f.ini).chat_url, "https://example.org/room");
}

TEST(SettingsDialog, TheDuelsTwoSwitchesAreOffByDefaultApplyAtOnceAndAreSaved) {
    dialog_fixture f;
    EXPECT_FALSE(settings{}.pass_dialogs);
    EXPECT_FALSE(settings{}.watch_clipboard);
    struct row {
        const char* name;
        bool settings::*field;
        bool (qt_host::*live)() const;
    };
    for (const row& r : {row{"pass_dialogs", &settings::pass_dialogs, &qt_host::passing},
                         row{"watch_clipboard", &settings::watch_clipboard, &qt_host::watching_clipboard}}) {
        SCOPED_TRACE(r.name);
        auto* box = f.find<QCheckBox>(r.name);
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->isChecked());
        box->click();
        EXPECT_TRUE((f.host.*r.live)());
        EXPECT_TRUE(read_settings(f.ini).*r.field);
        box->click();
        EXPECT_FALSE((f.host.*r.live)());
        EXPECT_FALSE(read_settings(f.ini).*r.field);
    }
    // Only the words the file itself writes, and the usual ones, turn them on.
    for (const auto& [text, on] : std::vector<std::pair<const char*, bool>>{
             {"1", true}, {" true ", true}, {"on", true}, {"0", false}, {"2", false}, {"", false}}) {
        std::ofstream(f.ini) << "[duel]\npass_dialogs=" << text << "\nwatch_clipboard=" << text << "\n";
        const settings read = read_settings(f.ini);
        EXPECT_EQ(read.pass_dialogs, on) << text;
        EXPECT_EQ(read.watch_clipboard, on) << text;
    }
}

TEST(SettingsDialog, AnAddressThatIsNoWebAddressIsRefused) {
    dialog_fixture f;
    const std::string before = f.chat_url;
    QLineEdit* address = f.find<QLineEdit>("chat_url");
    // The first two have a scheme other than http or https, the third has none, and the last has
    // the right scheme but no host. Each must show the note and leave both the running value and
    // the file as they were.
    for (const char* bad : {"ftp://example.org/", "file:///etc/passwd", "calc.exe", "https://"}) {
        address->selectAll();
        QTest::keyClicks(address, QString::fromLatin1(bad));
        EXPECT_TRUE(f.find<QLabel>("note")->isVisible()) << bad;
        EXPECT_EQ(f.chat_url, before) << bad;
        EXPECT_EQ(read_settings(f.ini).chat_url, before) << bad;
    }
    address->selectAll();
    QTest::keyClicks(address, QStringLiteral("http://example.org/"));
    // The note goes away once the field holds an acceptable address, so a refusal does not stick.
    EXPECT_FALSE(f.find<QLabel>("note")->isVisible());
    EXPECT_EQ(f.chat_url, "http://example.org/");
}

TEST(Settings, WindowPlacesAndMuteRoundTrip) {
    QApplication& app = application();
    (void)app;
    const fs::path dir = empty_folder("round_trip");
    const std::string ini = (dir / "lumare.ini").string();
    settings s;
    s.mute = true;
    s.menu_position = std::pair{120, 80};
    // A negative and a very large coordinate must come back unchanged: reading and writing the
    // file does not clamp places to a screen.
    s.duel_position = std::pair{-30, 5000};
    ASSERT_TRUE(write_settings(s, ini));
    const settings back = read_settings(ini);
    EXPECT_TRUE(back.mute);
    EXPECT_EQ(back.menu_position, s.menu_position);
    EXPECT_EQ(back.duel_position, s.duel_position);
    fs::remove_all(dir);
}

// One program with both windows on the Qt host; awaited clicks are given at once.
struct placed_program {
    QApplication& app = application();
    fs::path dir;
    // The order of these members matters: the program is given the host, and each window is given
    // one of the program's forms, so each has to be built after what it refers to.
    qt_host host{nullptr, QStringLiteral("LUMARE")};
    std::unique_ptr<program> prog;
    std::unique_ptr<main_window> menu;
    std::unique_ptr<duel_window> duel;
    QTimer clicker;

    explicit placed_program(const std::string& tag) : dir(empty_folder(tag)) {
        const fs::path runtime = LUMARE_RUNTIME_DIR;
        fs::copy(runtime / "dat", dir / "dat", fs::copy_options::recursive);
        fs::copy(runtime / "cg", dir / "cg", fs::copy_options::recursive);
        fs::copy_file(dir / "dat" / "default.dat", dir / "my.dat");
        prog = std::make_unique<program>(host, dir, dir);
        menu = std::make_unique<main_window>(prog->form1);
        duel = std::make_unique<duel_window>(prog->form2);
        host.set_windows(menu.get(), duel.get());
        prog->form1.seed_source = [] { return 4242u; };
        prog->start();
        auto& save = prog->data.save_data;
        save.deck = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
        save.checksum = compute_checksum(save);
        clicker.setInterval(5);
        QObject::connect(&clicker, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                modal->close();
                return;
            }
            if (prog->form2.st.click_state == click_code::awaited) {
                prog->form2.click();
            }
        });
    }
    ~placed_program() {
        clicker.stop();
        duel.reset();
        menu.reset();
        prog.reset();
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    void press(const char* name) { QTest::mouseClick(menu->widget_for(name), Qt::LeftButton); }
    void start_duel() {
        clicker.start();
        press("Button1");
        press("Button4");
        clicker.stop();
    }
};

// The outer size is the model's from the first show through every screen of both windows.
TEST(Windows, KeepTheirOuterSizeThroughEveryScreenChange) {
    placed_program g("sizes");
    g.host.repaint();
    ASSERT_TRUE(framed(*g.menu));
    const QSize menu_size(360, 440);
    const auto menu_outer = [&] { return g.menu->frameGeometry().size(); };
    EXPECT_TRUE(wait_until([&] { return menu_outer() == menu_size; }))
        << menu_outer().width() << "x" << menu_outer().height();
    for (const char* button :
         {"Button6", "Button17", "Button21", "Button9", "Button13", "Button14", "Button1", "Button3"}) {
        g.press(button);
        QCoreApplication::processEvents();
        EXPECT_EQ(menu_outer(), menu_size) << button;
    }
    g.start_duel();
    ASSERT_TRUE(framed(*g.duel));
    EXPECT_TRUE(wait_until([&] { return g.duel->frameGeometry().size() == QSize(515, 431); }));
    g.host.repaint();
    EXPECT_EQ(g.duel->frameGeometry().size(), QSize(515, 431));
}

// Shows `window` as a start does, at the place `where` gives, and waits until the desktop has put
// it there (under a window manager, framed and placed by the manager).
void show_at(QWidget& window, screen_window& placed, std::function<std::optional<QPoint>()> where) {
    // A window shown again before the manager has taken it in, or before it has let it go, may stay
    // without its frame: each step waits for the manager, as the ICCCM asks of a client.
    if (window.isVisible()) {
        ASSERT_TRUE(framed(window));
    }
    window.hide();
    if (QGuiApplication::platformName() != QStringLiteral("offscreen")) {
        ASSERT_TRUE(wait_until([&] { return window.frameGeometry().size() == window.geometry().size(); }))
            << "the manager still holds the hidden window in its frame";
    }
    placed.set_show_place(std::move(where));
    window.show();
    ASSERT_TRUE(framed(window));
}

QPoint inside(const QWidget& w) {
    return w.geometry().topLeft();
}

TEST(Windows, TheMenuOpensWhereItWasAndASecondCopyApart) {
    QApplication& app = application();
    (void)app;
    const fs::path dir = empty_folder("places");
    const QString lock = QString::fromStdString((dir / "lumare.ini.running").string());
    settings first_options;
    first_options.menu_position = std::pair{120, 80};
    settings second_options = first_options;
    window_places first(first_options, lock);
    window_places second(second_options, lock);
    EXPECT_TRUE(first.first_copy());
    EXPECT_FALSE(second.first_copy());

    placed_program g("places_menu");
    show_at(*g.menu, *g.menu, [&] { return first.menu_place(*g.menu); });
    EXPECT_TRUE(wait_until([&] { return inside(*g.menu) == QPoint(120, 80); }))
        << inside(*g.menu).x() << "," << inside(*g.menu).y();

    placed_program h("places_second");
    show_at(*h.menu, *h.menu, [&] { return second.menu_place(*h.menu); });
    const QPoint apart = QPoint(120, 80) + window_places::second_copy_offset();
    EXPECT_TRUE(wait_until([&] { return inside(*h.menu) == apart; }))
        << inside(*h.menu).x() << "," << inside(*h.menu).y();

    // The first copy keeps the places; the second leaves them alone.
    g.menu->move(g.menu->pos() + QPoint(30, 10));
    EXPECT_TRUE(wait_until([&] { return inside(*g.menu) == QPoint(150, 90); }));
    EXPECT_TRUE(first.remember(*g.menu, nullptr));
    EXPECT_EQ(first_options.menu_position, (std::pair{150, 90}));
    EXPECT_FALSE(second.remember(*h.menu, nullptr));
    EXPECT_EQ(second_options.menu_position, (std::pair{120, 80}));
    fs::remove_all(dir);
}

// Start after start, each remembering where its menu was, the menu opens where it was the first
// time: under a window manager, a place kept as the frame's corner and restored as the inside's
// crept up by the title bar at every start, until the title bar was off the screen.
TEST(Windows, TheMenuStaysInItsPlaceStartAfterStart) {
    QApplication& app = application();
    (void)app;
    const QPoint asked(200, 260);
    settings options;
    options.menu_position = std::pair{asked.x(), asked.y()};
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE(start);
        const fs::path dir = empty_folder("creep");
        {
            window_places places(options, QString::fromStdString((dir / "lumare.ini.running").string()));
            placed_program g("creep_menu");
            show_at(*g.menu, *g.menu, [&] { return places.menu_place(*g.menu); });
            EXPECT_TRUE(wait_until([&] { return inside(*g.menu) == asked; }))
                << inside(*g.menu).x() << "," << inside(*g.menu).y();
            ASSERT_TRUE(places.remember(*g.menu, nullptr));
        }
        EXPECT_EQ(options.menu_position, (std::pair{asked.x(), asked.y()}));
        fs::remove_all(dir);
    }
}

TEST(Windows, TheDuelWindowOpensOverTheMenu) {
    placed_program g("over_menu");
    const fs::path lock_dir = empty_folder("over_menu_lock");
    settings options;
    window_places places(options, QString::fromStdString((lock_dir / "lumare.ini.running").string()));
    g.host.repaint();
    ASSERT_TRUE(settled(*g.menu, QSize(360, 440)));
    g.menu->setGeometry(QRect(QPoint(200, 100), g.menu->size()));
    ASSERT_TRUE(wait_until([&] { return inside(*g.menu) == QPoint(200, 100); }));
    g.duel->set_show_place([&] { return places.duel_place(*g.duel, *g.menu); });
    const QPoint menu_centre = g.menu->frameGeometry().center();
    g.start_duel();
    ASSERT_TRUE(g.duel->isVisible());
    ASSERT_TRUE(framed(*g.duel));
    const auto centred = [&] {
        const QPoint duel_centre = g.duel->frameGeometry().center();
        return std::abs(duel_centre.x() - menu_centre.x()) <= 1 &&
               std::abs(duel_centre.y() - menu_centre.y()) <= 1;
    };
    EXPECT_TRUE(wait_until(centred)) << g.duel->frameGeometry().center().x() << ","
                                     << g.duel->frameGeometry().center().y();
    // Not moved by the player: not remembered, so the next duel opens over the menu again.
    EXPECT_TRUE(places.remember(*g.menu, g.duel.get()));
    EXPECT_FALSE(options.duel_position.has_value());
    const QPoint moved = inside(*g.duel) + QPoint(30, 20);
    g.duel->move(g.duel->pos() + QPoint(30, 20));
    ASSERT_TRUE(wait_until([&] { return inside(*g.duel) == moved; }));
    places.remember(*g.menu, g.duel.get());
    EXPECT_EQ(options.duel_position, (std::pair{moved.x(), moved.y()}));
    fs::remove_all(lock_dir);
}

// The longest hints fit their label above "あなたの戦士No.", and every music title its place.
TEST(Layout, LongTextsStayInTheirPlace) {
    placed_program g("layout");
    auto* hint = static_cast<QLabel*>(g.duel->widget_for("hint_l"));
    const control& num_caption = g.prog->form2.screen.num_l22;
    for (
        const char* text :
        {"【検証ＩＤ】を対戦相手に教えてください。それから、相手の【検証ＩＤ】を教えてもらい【相手ＩＤ】欄に"
         "入力して下さい。準備が整ったら、ＯＫを押してください",
         "ゲームセット検証ＩＤを対戦相手に教えてあげてください。それから、対戦相手から相手のゲームセットＩＤを"
         "教えてもらい、相手ＩＤの欄に入力して下さい"}) {
        hint->setText(QString::fromUtf8(text));
        const int needed = hint->heightForWidth(hint->width());
        EXPECT_LE(hint->y() + needed, num_caption.geometry.y) << text;
        EXPECT_LE(needed, hint->height()) << text;
    }
    // Every title, in its two lines, above the BGM button.
    auto* title = static_cast<QLabel*>(g.duel->widget_for("music_l2"));
    for (const std::string_view name : music_titles) {
        title->setText(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
        EXPECT_LE(title->y() + title->heightForWidth(title->width()), g.prog->form2.screen.music_l.geometry.y)
            << name;
    }
}

// The "設定" button of both windows opens the settings, also while the duel waits for a click.
TEST(Windows, TheSettingsButtonOfBothWindowsOpensTheDialog) {
    placed_program g("settings_button");
    int opened = 0;
    // A counter takes the place of the dialog, so that no modal window holds up the test; the
    // running total also shows that each press opens it exactly once.
    g.menu->open_settings = [&] { ++opened; };
    g.duel->open_settings = [&] { ++opened; };
    g.host.repaint();
    g.press("settings_b");
    EXPECT_EQ(opened, 1);
    g.start_duel();
    ASSERT_TRUE(g.duel->isVisible());
    QTest::mouseClick(g.duel->widget_for("settings_b"), Qt::LeftButton);
    EXPECT_EQ(opened, 2);
}

// A box asked between the two windows (the duel screen hidden by its model, the menu shown) sits
// on the window that is shown, never on one that the next refresh hides.
TEST(Windows, AMessageBoxSitsOnTheWindowThatIsShown) {
    placed_program g("box_parent");
    g.start_duel();
    ASSERT_TRUE(g.duel->isVisible());
    // Only the models change here, and the test asks for no repaint before the box. The host has
    // to choose the parent by what the models say, not by which window happened to be showing
    // last.
    g.prog->form2.screen.window.visible = false;
    g.prog->form1.screen.window.visible = true;
    QWidget* parent = nullptr;
    bool parent_shown = false;
    // message_box() does not return until the box is closed, so the box can only be looked at, and
    // closed, from a timer that fires inside that wait.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = QApplication::activeModalWidget();
        // The box may exist before it is on the screen; the next tick, 5 ms later, looks again.
        if (box == nullptr || !box->isVisible()) {
            return;
        }
        parent = box->parentWidget();
        // Noted while the box is open, because the parent's visibility could be different by the
        // time message_box() returns.
        parent_shown = parent != nullptr && parent->isVisible();
        box->close();
    });
    poll.start(5);
    g.host.message_box("おつかれさまでした");
    poll.stop();
    EXPECT_EQ(parent, g.menu.get());
    EXPECT_TRUE(parent_shown);
}

// The card pictures say their card's name to a screen reader.
TEST(Accessibility, CardPicturesHaveTheirCardsName) {
    placed_program g("accessible");
    g.host.repaint();
    // The deck screen's picture names the selected card.
    g.press("Button6");
    QListWidget* list = static_cast<QListWidget*>(g.menu->widget_for("card_list"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(3)).center());
    ASSERT_EQ(g.prog->form1.selected_card, 3);
    EXPECT_EQ(g.menu->widget_for("dekki_cg")->accessibleName(),
              QString::fromStdString(g.prog->data.defs->card_table[3].name));
    g.press("Button9");
    // The fighters' pictures name their cards.
    auto& save = g.prog->data.save_data;
    save.deck = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    save.checksum = compute_checksum(save);
    g.start_duel();
    g.host.repaint();
    for (int k = 1; k <= 3; ++k) {
        const std::string& name = g.prog->form2.st.units[k].name;
        ASSERT_FALSE(name.empty());
        QWidget* picture = g.duel->widget_for("my_cg" + std::to_string(k));
        EXPECT_EQ(picture->accessibleName(), QString::fromStdString(name)) << k;
    }
}

// Every entry field, number field and list says its own name to a screen reader: not the title of
// the box it lies in, which several of them share, and not a name another one has.
TEST(Accessibility, EveryEntryAndListHasANameOfItsOwn) {
    placed_program g("names");
    g.host.repaint();
    for (QWidget* window : {static_cast<QWidget*>(g.menu.get()), static_cast<QWidget*>(g.duel.get())}) {
        std::map<QString, QString> named;  // name → the widget that has it
        QStringList titles;
        for (auto* box : window->findChildren<QGroupBox*>()) {
            titles << box->title();
        }
        for (QWidget* w : window->findChildren<QWidget*>()) {
            const bool entry = (qobject_cast<QLineEdit*>(w) != nullptr &&
                                qobject_cast<QAbstractSpinBox*>(w->parentWidget()) == nullptr) ||
                               qobject_cast<QAbstractSpinBox*>(w) != nullptr;
            if (!entry && qobject_cast<QListWidget*>(w) == nullptr) {
                continue;
            }
            SCOPED_TRACE(w->objectName().toStdString());
            QAccessibleInterface* told = QAccessible::queryAccessibleInterface(w);
            ASSERT_NE(told, nullptr);
            const QString name = told->text(QAccessible::Name);
            EXPECT_FALSE(name.isEmpty());
            EXPECT_FALSE(titles.contains(name)) << name.toStdString();
            const auto [at, fresh] = named.emplace(name, w->objectName());
            EXPECT_TRUE(fresh) << name.toStdString() << " is also " << at->second.toStdString();
        }
        EXPECT_GE(named.size(), window == g.menu.get() ? 6u : 9u);
    }
}

// The two windows are frames to assistive tools, as a program's windows are.
TEST(Accessibility, TheWindowsAreFrames) {
    placed_program g("roles");
    for (QWidget* window : {static_cast<QWidget*>(g.menu.get()), static_cast<QWidget*>(g.duel.get())}) {
        QAccessibleInterface* told = QAccessible::queryAccessibleInterface(window);
        ASSERT_NE(told, nullptr);
        EXPECT_EQ(told->role(), QAccessible::Window);
    }
}

// A list that has the keyboard's focus shows it at once, before an arrow key has chosen a row.
TEST(Accessibility, AFocusedListShowsItBeforeAnyKey) {
    placed_program g("list_focus");
    g.host.repaint();
    g.press("Button6");
    g.menu->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(g.menu.get()));
    for (const char* name : {"card_list", "dekki_list"}) {
        SCOPED_TRACE(name);
        auto* list = static_cast<QListWidget*>(g.menu->widget_for(name));
        ASSERT_NE(list, nullptr);
        g.menu->setFocus(Qt::OtherFocusReason);
        const QImage before = list->grab().toImage();
        list->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(list->hasFocus());
        EXPECT_EQ(list->selectedItems().size(), 0);
        EXPECT_NE(list->grab().toImage(), before);
    }
}

}  // namespace
}  // namespace lumare
