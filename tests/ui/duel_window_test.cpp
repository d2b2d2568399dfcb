// The duel window on the offscreen platform: real widgets built from the duel screen model, real
// clicks, from the menu's Start to the first turn.

#include "ui/duel_window.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "data/save.h"
#include "duel/duel_controls.h"
#include "menu/menu_controls.h"
#include "menu/program.h"
#include "tests/ui/gui_fixture.h"
#include "tests/verify/logged_duel.h"
#include "ui/main_window.h"
#include "ui/picture_widget.h"
#include "ui/qt_host.h"
#include "ui/replay_window.h"
#include "ui/settings_dialog.h"
#include "verify/watch.h"

namespace lumare {
namespace {

// A widget out of sight (hidden, or in a hidden box) is not drawn and takes its model when it comes
// into sight: first the controls in sight are checked, then every control once all are shown.
TEST(DuelWindow, EveryControlHasItsWidgetAtItsPlace) {
    gui_program g;
    auto check = [&](bool all) {
        int checked = 0;
        std::map<std::string, bool, std::less<>> in_sight;
        g.prog.form2.screen.for_each_control([&](std::string_view name, std::string_view parent, control& c) {
            const bool seen = c.visible && (parent.empty() || in_sight.at(std::string(parent)));
            in_sight[std::string(name)] = seen;
            QWidget* w = g.duel.widget_for(name);
            ASSERT_NE(w, nullptr) << name;
            if (!all && !seen) {
                return;
            }
            EXPECT_EQ(w->geometry(), QRect(c.geometry.x, c.geometry.y, c.geometry.w, c.geometry.h)) << name;
            EXPECT_EQ(!w->isHidden(), c.visible) << name;
            ++checked;
        });
        return checked;
    };
    EXPECT_GT(check(false), 10);
    g.prog.form2.screen.for_each_control(
        [](std::string_view, std::string_view, control& c) { c.visible = true; });
    g.duel.sync_from_model();
    EXPECT_GT(check(true), 90);
}

// What changes in a hidden box is written to no widget while it stays hidden, and is all there, with
// nothing of the controls in sight written again, in the sync that shows the box.
TEST(DuelWindow, AHiddenBoxIsWrittenWhenItComesIntoSight) {
    gui_program g;
    auto& s = g.prog.form2.screen;
    s.window.visible = true;
    s.waza_box.visible = true;
    s.m[3].visible = true;
    s.m[4].visible = true;
    s.bn_l.visible = true;
    g.duel.sync_from_model();
    s.waza_box.visible = false;
    g.duel.sync_from_model();
    const long writes = g.duel.widget_writes();
    s.m[3].text = "ファイア";
    s.m[3].geometry.x += 4;
    s.m[4].visible = false;
    s.bn_l.text = "123";
    g.duel.sync_from_model();
    EXPECT_EQ(g.duel.widget_writes(), writes);

    s.waza_box.visible = true;
    g.duel.sync_from_model();
    EXPECT_EQ(g.duel.widget_writes(), writes + 5);  // the box shown, and the four changes in it
    auto* button = qobject_cast<QPushButton*>(g.duel.widget_for("m3"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("ファイア"));
    EXPECT_EQ(button->x(), s.m[3].geometry.x);
    EXPECT_TRUE(button->isVisible());
    EXPECT_FALSE(g.duel.widget_for("m4")->isVisible());
    EXPECT_EQ(static_cast<QLabel*>(g.duel.widget_for("bn_l"))->text(), QStringLiteral("123"));
}

TEST(DuelWindow, StartShowsTheWarriorNumberAndThenTheNumberGroup) {
    gui_program g;
    g.start_duel();
    ASSERT_TRUE(g.duel.isVisible());
    EXPECT_FALSE(g.menu.isVisible());
    // The first wait ("ドローされます") comes before the draw; the second shows the warrior number.
    ASSERT_GE(g.warrior_numbers_seen.size(), 2u);
    EXPECT_EQ(g.warrior_numbers_seen[0], "");
    EXPECT_EQ(g.warrior_numbers_seen[1], g.prog.form2.warrior_number());
    EXPECT_EQ(g.warrior_numbers_seen[1].rfind("戦士No. ", 0), 0u);
    EXPECT_FALSE(g.number_group_seen[1]);
    // After that click the NUMBER group is there, ready for the opponent's numbers.
    EXPECT_TRUE(g.duel.widget_for("number_box")->isVisible());
    EXPECT_EQ(g.line("num_l2")->text().toStdString(), g.prog.form2.warrior_number());
    EXPECT_TRUE(g.line("num_l2")->isReadOnly());
}

TEST(DuelWindow, NumberFieldsTakeDigitsAndSignsAndClampWhenLeft) {
    gui_program g;
    g.start_duel();
    auto* field = g.duel.widget_for("num1");
    ASSERT_NE(field, nullptr);
    field->setFocus();
    auto* edit = field->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(field, "2x5y0");
    EXPECT_EQ(g.prog.form2.screen.num[1].text, "250");
    g.duel.widget_for("num2")->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(g.prog.form2.screen.num[1].text, "199");
    EXPECT_EQ(edit->text().toStdString(), "199");
}

TEST(DuelWindow, ToTheFirstTurnAndAPictureOfIt) {
    gui_program g;
    g.start_duel();
    // The opponent's warrior number, typed into the five fields.
    const std::vector<std::string> opponent = {"20", "21", "22", "-1", "-1"};
    for (int i = 1; i <= 5; ++i) {
        QWidget* field = g.duel.widget_for("num" + std::to_string(i));
        field->setFocus();
        field->findChild<QLineEdit*>()->selectAll();
        QTest::keyClicks(field, QString::fromStdString(opponent[i - 1]));
    }
    g.press(g.duel.widget_for("Button1"));
    EXPECT_EQ(g.prog.form2.st.units[5].card_no, 21);
    EXPECT_TRUE(g.duel.widget_for("kensyou_l2")->isVisible());
    EXPECT_EQ(g.line("kensyou_l")->text().left(5), QStringLiteral("検証ＩＤ："));

    // The opponent's ID as that program would show it: the expected number.
    QLineEdit* entry = g.line("kensyou_l2");
    entry->setFocus();
    QTest::keyClicks(entry, QString::number(g.prog.form2.st.aite_id));
    EXPECT_EQ(g.prog.form2.screen.kensyou_l2.text, std::to_string(g.prog.form2.st.aite_id));
    g.press(g.duel.widget_for("input_b"));

    const auto& st = g.prog.form2.st;
    EXPECT_EQ(st.turn_no, 1);
    EXPECT_TRUE(st.duel_phase == phase_pick_attacker || st.duel_phase == phase_enemy_action);
    EXPECT_TRUE(g.duel.widget_for("enemy_box")->isVisible());
    EXPECT_FALSE(g.duel.widget_for("INPUT_box")->isVisible());
    if (st.duel_phase == phase_enemy_action) {
        // The opponent moves first: the field for their number is there and takes typing.
        EXPECT_TRUE(g.line("battle_num_l")->isVisible());
        EXPECT_FALSE(g.line("battle_num_l")->isReadOnly());
    }
    // The screen's refreshes bring the panels and the turn label up to date.
    auto* turn = static_cast<QLabel*>(g.duel.widget_for("turn_l"));
    auto* panel = static_cast<QLabel*>(g.duel.widget_for("my_l1"));
    static_cast<void>(QTest::qWaitFor(
        [&] {
            return turn->text() == QStringLiteral("＜ターン1＞") &&
                   panel->text().startsWith(QStringLiteral("★"));
        },
        20000));
    EXPECT_EQ(turn->text(), QStringLiteral("＜ターン1＞"));
    EXPECT_TRUE(panel->text().startsWith(QStringLiteral("★")));

    const QImage shot = g.duel.grab().toImage();
    EXPECT_EQ(g.duel.frameGeometry().size(), QSize(515, 431));
    EXPECT_EQ(shot.size(), g.duel.size());
    EXPECT_TRUE(shot.save(QString::fromStdString(std::string(LUMARE_RUNTIME_DIR) + "/duel_first_turn.png")));
}

// The record of the duel's texts opens from the OPTION box inside the window, lists what this side
// sent so far with its turn, and its row's button puts the text on the desktop's clipboard.
TEST(DuelWindow, TheRecordOfTheTextsOpensAndCopiesARow) {
    gui_program g;
    g.start_duel();
    const auto& s = g.prog.form2.screen;
    QWidget* box = g.duel.widget_for("log_box");
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isVisible());
    g.press(g.duel.widget_for("log_b"));
    g.duel.sync_from_model();
    ASSERT_TRUE(box->isVisible());
    EXPECT_TRUE(g.duel.rect().contains(box->geometry())) << "the panel lies outside the window";
    // The phrase that began the duel, then the own warrior number.
    ASSERT_EQ(s.texts.size(), 2u);
    auto* turn = static_cast<QLabel*>(g.duel.widget_for("log_turn_l2"));
    auto* text = static_cast<QLabel*>(g.duel.widget_for("log_text_l2"));
    EXPECT_EQ(turn->text(), QStringLiteral("ターン0 送信"));
    EXPECT_EQ(text->text().toStdString(), g.prog.form2.warrior_number());
    EXPECT_FALSE(g.duel.widget_for("log_copy_b3")->isVisible());
    QApplication::clipboard()->setText(QStringLiteral("something else"));
    g.press(g.duel.widget_for("log_copy_b2"));
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), g.prog.form2.warrior_number());
    g.duel.sync_from_model();
    EXPECT_TRUE(g.duel.widget_for("log_copied_l")->isVisible());
    g.press(g.duel.widget_for("log_b"));
    g.duel.sync_from_model();
    EXPECT_FALSE(box->isVisible());
}

// The program ends (the event loop stops, as at a desktop log-out) while a number field of the duel
// screen has the focus and the duel window is still up: the window goes, and with it every widget,
// without running a rule and without reading anything of the window already gone (AddressSanitizer
// watches that).
TEST(DuelWindow, EndingWithANumberFieldFocusedRunsNothing) {
    gui_program g;
    g.start_duel();
    ASSERT_TRUE(g.duel.isVisible());
    g.duel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&g.duel));
    QWidget* field = g.duel.widget_for("num1");
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    field->findChild<QLineEdit*>()->selectAll();
    QTest::keyClicks(field, "250");
    const control& typed = g.prog.form2.screen.num[1];
    ASSERT_EQ(typed.text, "250");

    // The duel window goes before the program, as at the end of main().
    g.clicker.stop();
    g.host.set_windows(&g.menu, nullptr);
    g.duel_owner.reset();
    EXPECT_EQ(typed.text, "250") << "the field's leaving ran the rules while the window was going";
}

// One action each way through the widgets: the opponent's BATTLE NUMBER typed into its field, and an
// own attack chosen by clicking the pictures and a technique button.
TEST(DuelWindow, ActionsThroughTheWidgets) {
    gui_program g;
    g.start_duel();
    const std::vector<std::string> opponent = {"20", "21", "22", "-1", "-1"};
    for (int i = 1; i <= 5; ++i) {
        QWidget* field = g.duel.widget_for("num" + std::to_string(i));
        field->setFocus();
        field->findChild<QLineEdit*>()->selectAll();
        QTest::keyClicks(field, QString::fromStdString(opponent[i - 1]));
    }
    g.press(g.duel.widget_for("Button1"));
    QLineEdit* entry = g.line("kensyou_l2");
    entry->setFocus();
    QTest::keyClicks(entry, QString::number(g.prog.form2.st.aite_id));
    g.press(g.duel.widget_for("input_b"));
    auto& st = g.prog.form2.st;

    if (st.duel_phase == phase_enemy_action) {
        // The opponent's slot 1 (our slot 4) flicks our slot 1 with chance digit 0.
        QLineEdit* bn = g.line("battle_num_l");
        bn->setFocus();
        QTest::keyClicks(bn, QStringLiteral("14100"));
        g.press(g.duel.widget_for("ba_b"));
        if (st.duel_phase != phase_pick_attacker) {
            GTEST_SKIP() << "the first action ended the duel";
        }
    }
    ASSERT_EQ(st.duel_phase, phase_pick_attacker);
    const int before = st.turn_no;
    int own = 1;
    while (own <= 3 && (!st.units[own].alive() || st.units[own].bad_st == ailment_sleep ||
                        st.units[own].bad_st == ailment_stone)) {
        ++own;
    }
    ASSERT_LE(own, 3);
    int target = 4;
    while (target <= 6 && !st.units[target].alive()) {
        ++target;
    }
    ASSERT_LE(target, 6);
    g.press(g.duel.widget_for("my_cg" + std::to_string(own)));
    EXPECT_EQ(st.duel_phase, phase_pick_target);
    g.press(g.duel.widget_for("e_cg" + std::to_string(target - 3)));
    EXPECT_EQ(st.duel_phase, phase_own_action);
    EXPECT_TRUE(g.duel.widget_for("waza_box2")->isVisible());
    QWidget* technique = nullptr;
    for (int i = 1; i <= technique_count && technique == nullptr; ++i) {
        QWidget* w = g.duel.widget_for("m" + std::to_string(i));
        if (w->isVisible()) {
            technique = w;
        }
    }
    ASSERT_NE(technique, nullptr) << "a card below 124 always offers a technique";
    g.press(technique);
    EXPECT_TRUE(g.line("battle_num_l")->isVisible());
    EXPECT_TRUE(g.line("battle_num_l")->isReadOnly());
    EXPECT_TRUE(g.line("battle_num_l")->text().startsWith(QStringLiteral("ターン")));
    EXPECT_TRUE(g.duel.widget_for("ba_b")->isVisible());
    g.press(g.duel.widget_for("ba_b"));
    EXPECT_GT(st.turn_no, before);
}

// Counts the paint events of the widgets it watches.
struct paint_counter : QObject {
    std::map<QObject*, int> paints;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            ++paints[o];
        }
        return false;
    }
};

// Counts the texts laid out and drawn through it.
class counting_style : public QProxyStyle {
  public:
    mutable int texts = 0;
    void drawItemText(QPainter* p, const QRect& r, int flags, const QPalette& pal, bool enabled,
                      const QString& text, QPalette::ColorRole role) const override {
        ++texts;
        QProxyStyle::drawItemText(p, r, flags, pal, enabled, text, role);
    }
};

// The prompt's pulse, as wait_click shows it: its size and place.
void pulse(control& prompt, int size) {
    prompt.font_size = size;
    prompt.geometry = rect{4 + (21 - size) / 2, 383, size + 2, size};
}

// While a duel waits, the 50 ms refresh draws the prompt's pulse and nothing else: once each pulse
// size has been drawn, neither the prompt nor the message beneath it is laid out again.
TEST(DuelWindow, ThePromptPulsesWithoutLayingTextOutAgain) {
    gui_program g;
    auto& s = g.prog.form2.screen;
    s.window.visible = true;
    s.moji_l.text =
        "対戦相手に、戦士ナンバーを教えて下さい。\r※NUMBERの欄に表示されている数字を入力して下さい";
    s.click_l.visible = true;
    g.host.repaint();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g.duel, 60000));
    QWidget* message = g.duel.widget_for("moji_l");
    QWidget* prompt = g.duel.widget_for("click_l");
    counting_style style;
    message->setStyle(&style);
    prompt->setStyle(&style);
    paint_counter counter;
    message->installEventFilter(&counter);
    prompt->installEventFilter(&counter);
    const int sizes[] = {13, 15, 17, 19, 21, 19, 17, 15};
    for (int size : sizes) {
        pulse(s.click_l, size);
        g.duel.refresh();
        g.duel.repaint();
    }
    EXPECT_GT(style.texts, 0);
    style.texts = 0;
    counter.paints.clear();
    for (int size : sizes) {
        pulse(s.click_l, size);
        g.duel.refresh();
        g.duel.repaint();
    }
    EXPECT_EQ(counter.paints[prompt], 8);
    EXPECT_EQ(counter.paints[message], 8);
    EXPECT_EQ(style.texts, 0) << "a kept text was laid out again";
    // A new message is drawn anew.
    s.moji_l.text = "ドローされます";
    g.host.repaint();
    EXPECT_EQ(style.texts, 1);
    EXPECT_EQ(static_cast<QLabel*>(message)->text(), QStringLiteral("ドローされます"));
    message->setStyle(nullptr);
    prompt->setStyle(nullptr);
}

// A refresh after which nothing changed writes no widget and draws nothing; when the prompt
// pulses, the refresh writes it and it is drawn.
TEST(DuelWindow, AQuietRefreshTouchesNoWidget) {
    gui_program g;
    auto& s = g.prog.form2.screen;
    s.window.visible = true;
    s.moji_l.text = "ドローされます";
    s.click_l.visible = true;
    pulse(s.click_l, 13);
    g.host.repaint();
    ASSERT_TRUE(settled(g.duel, QSize(515, 431)));
    g.duel.refresh();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    paint_counter counter;
    QWidget* prompt = g.duel.widget_for("click_l");
    for (QWidget* w : g.duel.findChildren<QWidget*>()) {
        w->installEventFilter(&counter);
    }
    g.duel.installEventFilter(&counter);
    const long writes = g.duel.widget_writes();
    for (int i = 0; i < 3; ++i) {
        g.duel.refresh();
    }
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(g.duel.widget_writes(), writes);
    EXPECT_TRUE(counter.paints.empty()) << counter.paints.size() << " widgets drawn";

    pulse(s.click_l, 17);
    g.duel.refresh();
    EXPECT_EQ(g.duel.widget_writes(), writes + 2);  // its place and its size
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (counter.paints[prompt] == 0 && std::chrono::steady_clock::now() < until) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    EXPECT_GT(counter.paints[prompt], 0);
}

// Each kind of control is drawn by its own kind of widget, in both windows.
TEST(ScreenBinder, EveryKindHasItsWidget) {
    gui_program g;
    auto check = [](auto& screen, auto& window) {
        int checked = 0;
        screen.for_each_control([&](std::string_view name, std::string_view, control& c) {
            QWidget* w = window.widget_for(name);
            ASSERT_NE(w, nullptr) << name;
            const bool plain = qobject_cast<QLabel*>(w) == nullptr && qobject_cast<QGroupBox*>(w) == nullptr;
            switch (c.kind) {
                case control_kind::box:
                    EXPECT_NE(qobject_cast<QGroupBox*>(w), nullptr) << name;
                    break;
                case control_kind::panel:
                    EXPECT_TRUE(plain && w->autoFillBackground()) << name;
                    break;
                case control_kind::label:
                    EXPECT_NE(qobject_cast<QLabel*>(w), nullptr) << name;
                    EXPECT_EQ(static_cast<QLabel*>(w)->wordWrap(), c.wraps) << name;
                    break;
                case control_kind::art:
                    ASSERT_NE(qobject_cast<QLabel*>(w), nullptr) << name;
                    EXPECT_FALSE(static_cast<QLabel*>(w)->pixmap().isNull()) << name;
                    break;
                case control_kind::button:
                    EXPECT_NE(qobject_cast<QPushButton*>(w), nullptr) << name;
                    break;
                case control_kind::edit:
                    EXPECT_NE(qobject_cast<QLineEdit*>(w), nullptr) << name;
                    break;
                case control_kind::number:
                    EXPECT_NE(qobject_cast<QAbstractSpinBox*>(w), nullptr) << name;
                    break;
                case control_kind::picture:
                    EXPECT_NE(dynamic_cast<picture_widget*>(w), nullptr) << name;
                    break;
                case control_kind::frame:
                case control_kind::square:
                    EXPECT_TRUE(plain && dynamic_cast<picture_widget*>(w) == nullptr) << name;
                    break;
                case control_kind::list:
                    EXPECT_NE(qobject_cast<QListWidget*>(w), nullptr) << name;
                    break;
                case control_kind::memo:
                    EXPECT_NE(qobject_cast<QPlainTextEdit*>(w), nullptr) << name;
                    break;
                case control_kind::check:
                    EXPECT_NE(qobject_cast<QCheckBox*>(w), nullptr) << name;
                    break;
                case control_kind::unset:
                case control_kind::window:
                case control_kind::slider:
                case control_kind::choice:
                    ADD_FAILURE() << name;
                    break;
            }
            EXPECT_EQ(w->testAttribute(Qt::WA_TransparentForMouseEvents), c.click_through) << name;
            ++checked;
        });
        return checked;
    };
    EXPECT_EQ(check(g.prog.form1.screen, g.menu), 53);
    EXPECT_EQ(check(g.prog.form2.screen, g.duel),
              166);  // 110, the own number kept (4), the record and its button (5 + 3 × 14), the way back
                     // (3), the field code and its correction (2)
}

QRect window_area(const control& window) {
    return QRect(0, 0, window.geometry.w, window.geometry.h);
}

// The controls of a table that a press must reach and that have no handler, or whose widget a click
// cannot reach (no size, or not inside its parent's widget): every button, switch and list, and every
// picture but those that only show a card. Empty when every one is handled where it lies.
template <class Row>
std::string dead_controls(std::span<const Row> rows, const QRect& window_area,
                          const std::function<QWidget*(std::size_t)>& widget_of,
                          const std::function<bool(std::size_t)>& handles,
                          std::span<const std::size_t> shows_only, int& checked) {
    std::string dead;
    for (std::size_t row = 1; row < rows.size(); ++row) {
        const control_kind kind = rows[row].kind;
        const bool picture = kind == control_kind::picture &&
                             std::find(shows_only.begin(), shows_only.end(), row) == shows_only.end();
        // A window's own entries need no handler (what is typed is the field's text in the model); a
        // laid-out window's entries, sliders and choices do.
        const bool entry = kind == control_kind::edit || kind == control_kind::number ||
                           kind == control_kind::slider || kind == control_kind::choice;
        if (kind != control_kind::button && kind != control_kind::check && kind != control_kind::list &&
            !picture && !(entry && (rows[row].flags & flag::laid_out) != 0)) {
            continue;
        }
        // The window's own size is the model's: a window manager may not have given it yet.
        const QWidget* w = widget_of(row);
        const QWidget* parent = w != nullptr ? w->parentWidget() : nullptr;
        const QRect area = parent == nullptr ? QRect() : parent->isWindow() ? window_area : parent->rect();
        const bool reached = parent != nullptr && !w->geometry().isEmpty() && area.contains(w->geometry());
        const bool handled = handles(row);
        if (!handled || !reached) {
            dead += std::string(dead.empty() ? "" : " ") + std::string(rows[row].name);
        }
        ++checked;
    }
    return dead;
}

// "<alice> text", one line a message: a logged duel as the replay window reads it.
std::string chat_log(const logged_duel& d) {
    std::string s;
    for (const chat_line& c : d.chat) {
        s += "<" + std::string(player_names[c.who]) + "> " + c.text + "\n";
    }
    return s;
}

// A replay window on a whole logged duel, shown and stopped at its end, and a settings dialog,
// shown, with every control of both brought into sight for their layouts to place.
struct laid_out_windows {
    gui_program g;
    qt_host platform{nullptr, QStringLiteral("LUMARE")};
    std::unique_ptr<replay_window> replay;
    std::unique_ptr<settings_dialog> dialog;

    laid_out_windows() {
        const logged_duel d = play_logged_duel(2);
        auto watch =
            std::make_unique<duel_watch>(chat_log(d), LUMARE_RUNTIME_DIR, watch_side::proposer, &platform);
        watch->to_disagreement();  // straight to the end, without pictures
        replay = std::make_unique<replay_window>(std::move(watch), QStringLiteral("one.log"));
        replay->show();
        EXPECT_TRUE(wait_until([&] { return replay->watch().at_stop() && !replay->watch().running(); }));
        dialog = std::make_unique<settings_dialog>(
            settings{}, [](const settings&) { return true; }, &g.menu);
        dialog->show();
        for (std::size_t row = 1; row < replay_control_count; ++row) {
            replay->widget_for(row)->show();
        }
        for (std::size_t row = 1; row < settings_control_count; ++row) {
            dialog->widget_for(row)->show();
        }
        replay->layout()->activate();
        dialog->layout()->activate();
    }
};

// The controls of a laid-out window whose widgets have no size or do not lie inside the window.
template <class Row>
std::string misplaced_widgets(std::span<const Row> rows, const QWidget& window,
                              const std::function<QWidget*(std::size_t)>& widget_of) {
    std::string misplaced;
    for (std::size_t row = 1; row < rows.size(); ++row) {
        const QWidget* w = widget_of(row);
        if (w == nullptr || w->geometry().isEmpty() || !window.rect().contains(w->geometry())) {
            misplaced += std::string(misplaced.empty() ? "" : " ") + std::string(rows[row].name);
        }
    }
    return misplaced;
}

// A button, a switch or a list without a handler, or out of the reach of a click, would be dead:
// every one of every window has one where it lies, and so do the fighters' pictures, which choose
// the attacker and the target (the reward's and the deck and icon screens' pictures only show).
TEST(ScreenBinder, EveryButtonSwitchListAndFighterHasAHandler) {
    gui_program g;
    for (control* box : {&g.prog.form2.screen.enemy_box, &g.prog.form2.screen.INPUT_box}) {
        box->visible = true;  // no difference to the widgets' places, only to what is drawn
    }
    g.duel.sync_from_model();
    int checked = 0;
    const std::array<std::size_t, 2> menu_pictures{index_of(menu_control::dekki_cg),
                                                   index_of(menu_control::icon_cg)};
    EXPECT_EQ(dead_controls(
                  std::span<const menu_row>(menu_controls), window_area(g.prog.form1.screen.window),
                  [&](std::size_t row) { return g.menu.widget_for(row); },
                  [&](std::size_t row) { return g.menu.handles(row); }, menu_pictures, checked),
              "");
    EXPECT_EQ(checked, 21);  // 17 buttons, 4 lists
    checked = 0;
    const std::array<std::size_t, 1> duel_pictures{index_of(duel_control::end_cg)};
    EXPECT_EQ(dead_controls(
                  std::span<const duel_row>(duel_controls), window_area(g.prog.form2.screen.window),
                  [&](std::size_t row) { return g.duel.widget_for(row); },
                  [&](std::size_t row) { return g.duel.handles(row); }, duel_pictures, checked),
              "");
    EXPECT_EQ(checked, 68);  // 61 buttons (25 techniques, 14 copies of the record), オート, 6 fighters

    laid_out_windows lw;
    checked = 0;
    replay_window& replay = *lw.replay;
    EXPECT_EQ(dead_controls(
                  std::span<const replay_row>(replay_controls), replay.rect(),
                  [&](std::size_t row) { return replay.widget_for(row); },
                  [&](std::size_t row) { return replay.handles(row); }, {}, checked),
              "");
    EXPECT_EQ(checked, 6);  // 5 buttons, the duels of the log
    checked = 0;
    settings_dialog& dialog = *lw.dialog;
    EXPECT_EQ(dead_controls(
                  std::span<const settings_row>(settings_controls), dialog.rect(),
                  [&](std::size_t row) { return dialog.widget_for(row); },
                  [&](std::size_t row) { return dialog.handles(row); }, {}, checked),
              "");
    EXPECT_EQ(checked, 8);  // 2 volumes, 3 switches, the pause, the address, 閉じる

    // A 26th technique's button gets its handler from the loop over technique_count, but a row of
    // it left at no place puts it where no click reaches it.
    std::array<duel_row, duel_control_count + 1> wider{};
    std::copy(duel_controls.begin(), duel_controls.end(), wider.begin());
    wider.back() = duel_row{static_cast<duel_control>(duel_control_count),
                            "m26",
                            +[](duel_screen&) -> control& {
                                static control m26;
                                return m26;
                            },
                            duel_control::waza_box2,
                            control_kind::button,
                            {}};
    QWidget window;
    duel_screen screen;
    lay_out(wider, screen);
    screen_binder binder(window, screen.window, bound_controls(wider, screen), screen_events{}, false);
    binder.sync();
    checked = 0;
    EXPECT_EQ(dead_controls(
                  std::span<const duel_row>(wider), window_area(g.prog.form2.screen.window),
                  [&](std::size_t row) { return binder.widget_for(row); },
                  [&](std::size_t row) { return row == duel_control_count || g.duel.handles(row); },
                  duel_pictures, checked),
              "m26");
}

// The controls of a model, as the window shows it, that lie outside their parent's area: left of it,
// above it or, in a box with a caption, over the caption (its first 15 pixels), beyond its right or
// bottom edge, or of no size at all. Empty when all lie inside.
std::string misplaced_controls(const control_walk& walk, const rect& window) {
    std::map<std::string, const control*, std::less<>> parents;
    std::string misplaced;
    walk([&](std::string_view name, std::string_view parent, control& c) {
        const control* p = parent.empty() ? nullptr : parents.find(parent)->second;
        const rect area = p == nullptr ? rect{0, 0, window.w, window.h} : p->geometry;
        const int top = p != nullptr && p->kind == control_kind::box && !p->text.empty() ? 15 : 0;
        const rect& g = c.geometry;
        if (g.w <= 0 || g.h <= 0 || g.x < 0 || g.y < top || g.x + g.w > area.w || g.y + g.h > area.h) {
            misplaced += std::string(misplaced.empty() ? "" : " ") + std::string(name);
        }
        if (c.kind == control_kind::box || c.kind == control_kind::panel) {
            parents[std::string(name)] = &c;
        }
    });
    return misplaced;
}

// Every control of every window lies inside its parent's area and, in a box, below the box's
// caption: by the tables, by the models as the windows show them, and where the layouts put the
// controls of the settings dialog and the replay bar. A technique button whose row was left at no
// place would sit over the SELECT caption.
TEST(Screen, EveryControlLiesInsideItsParentBelowItsCaption) {
    laid_out_windows lw;
    gui_program& g = lw.g;
    EXPECT_EQ(misplaced_rows(std::span<const duel_row>(duel_controls)), "");
    EXPECT_EQ(misplaced_rows(std::span<const menu_row>(menu_controls)), "");
    duel_screen& duel = g.prog.form2.screen;
    main_screen& menu = g.prog.form1.screen;
    EXPECT_EQ(
        misplaced_controls([&](const control_visit& v) { duel.for_each_control(v); }, duel.window.geometry),
        "");
    EXPECT_EQ(
        misplaced_controls([&](const control_visit& v) { menu.for_each_control(v); }, menu.window.geometry),
        "");

    EXPECT_EQ(misplaced_widgets(std::span<const replay_row>(replay_controls), *lw.replay,
                                [&](std::size_t row) { return lw.replay->widget_for(row); }),
              "");
    EXPECT_EQ(misplaced_widgets(std::span<const settings_row>(settings_controls), *lw.dialog,
                                [&](std::size_t row) { return lw.dialog->widget_for(row); }),
              "");

    std::array<duel_row, duel_control_count + 1> wider{};
    std::copy(duel_controls.begin(), duel_controls.end(), wider.begin());
    wider.back() = duel_row{static_cast<duel_control>(duel_control_count),
                            "m26",
                            nullptr,
                            duel_control::waza_box2,
                            control_kind::button,
                            {}};
    EXPECT_EQ(misplaced_rows(std::span<const duel_row>(wider)), "m26");
}

// While the duel waits for a click, a click on a control ends the wait exactly when the control's
// model says so, whatever the control is called.
TEST(ScreenBinder, AClickEndsAWaitWhereTheModelSays) {
    gui_program g;
    auto& s = g.prog.form2.screen;
    s.window.visible = true;
    for (control* box : {&s.enemy_box, &s.INPUT_box, &s.waza_box, &s.end_box}) {
        box->visible = true;
    }
    // The model decides, not the name: the OPTION box is made to end waits, the message area not.
    s.GroupBox1.ends_wait = true;
    s.moji_l.ends_wait = false;
    g.duel.sync_from_model();
    const std::vector<std::pair<std::string, bool>> cases = {
        {"GroupBox1", true},   {"moji_l", false},    {"enemy_box", false}, {"e_l2", false},
        {"end_box", false},    {"my_box", false},    {"turn_l", false},    {"num_title", false},
        {"number_box", false}, {"waza_box2", false}, {"end_cg", false},    {"hint_l", false},
    };
    for (const auto& [name, ends] : cases) {
        g.prog.form2.st.click_state = click_code::awaited;  // a wait for a click, as wait_click starts it
        QWidget* w = g.duel.widget_for(name);
        ASSERT_NE(w, nullptr) << name;
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_EQ(g.prog.form2.st.click_state, ends ? click_code::none : click_code::awaited) << name;
    }
    g.prog.form2.st.click_state = click_code::awaited;
    QTest::mouseClick(&g.duel, Qt::LeftButton, {}, QPoint(2, 430));  // the window's own background
    EXPECT_EQ(g.prog.form2.st.click_state, click_code::awaited);
    g.prog.form2.st.click_state = click_code::none;
}

// While "▽" waits, a click meant for a button that is not shown yet lands on whatever lies beneath
// its place, and goes no further: only the message area goes on.
TEST(ScreenBinder, AClickWhereAButtonWillAppearDoesNotGoOn) {
    gui_program g;
    auto& s = g.prog.form2.screen;
    s.window.visible = true;
    s.INPUT_box.visible = true;
    s.end_box.visible = true;
    s.end_b.visible = false;
    s.input_b.visible = false;
    s.pass_b.visible = false;
    s.ba_b.visible = false;
    s.waza_box.visible = true;
    g.duel.sync_from_model();
    for (const char* name : {"input_b", "pass_b", "end_b", "ba_b"}) {
        QWidget* hidden = g.duel.widget_for(name);
        ASSERT_NE(hidden, nullptr) << name;
        ASSERT_FALSE(hidden->isVisible()) << name;
        const QPoint at = hidden->mapTo(&g.duel, hidden->rect().center());
        QWidget* under = g.duel.childAt(at);
        QWidget* target = under != nullptr ? under : &g.duel;
        g.prog.form2.st.click_state = click_code::awaited;  // a wait for a click, as wait_click starts it
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&g.duel, at));
        EXPECT_EQ(g.prog.form2.st.click_state, click_code::awaited)
            << name << " on " << target->objectName().toStdString();
    }
    // The message area goes on.
    g.prog.form2.st.click_state = click_code::awaited;
    QTest::mouseClick(g.duel.widget_for("moji_l"), Qt::LeftButton);
    EXPECT_EQ(g.prog.form2.st.click_state, click_code::none);
}

// --- the keyboard ---------------------------------------------------------------------------------

// A wait for a click as wait_click starts it, on the shown duel window, without the clicker.
void await_click(gui_program& g) {
    g.prog.form2.st.click_state = click_code::awaited;
}

void show_duel_window(gui_program& g) {
    g.clicker.stop();
    g.prog.form2.screen.window.visible = true;
    g.duel.sync_from_model();
    g.duel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&g.duel));
}

TEST(Keys, SpaceEnterAndKeypadEnterGoOnAtTheWait) {
    gui_program g;
    show_duel_window(g);
    const std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys = {{Qt::Key_Space, Qt::NoModifier},
                                                                         {Qt::Key_Return, Qt::NoModifier},
                                                                         {Qt::Key_Enter, Qt::KeypadModifier}};
    for (const auto& [key, modifiers] : keys) {
        await_click(g);
        QTest::keyClick(&g.duel, key, modifiers);
        EXPECT_EQ(g.prog.form2.st.click_state, click_code::none) << key;
    }
    // A key the wait does not take, and one with a modifier, leave it waiting.
    await_click(g);
    QTest::keyClick(&g.duel, Qt::Key_A);
    QTest::keyClick(&g.duel, Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(g.prog.form2.st.click_state, click_code::awaited);
    // Held down, the key ends one wait only.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    QApplication::sendEvent(&g.duel, &repeat);
    EXPECT_EQ(g.prog.form2.st.click_state, click_code::awaited);
    g.prog.form2.st.click_state = click_code::none;
}

TEST(Keys, NotWhileAnEntryFieldHasTheFocus) {
    gui_program g;
    show_duel_window(g);
    auto& s = g.prog.form2.screen;
    s.INPUT_box.visible = true;
    s.kensyou_l2.visible = true;
    s.kensyou_l.visible = true;
    g.duel.sync_from_model();
    QLineEdit* entry = g.line("kensyou_l2");
    entry->setFocus();
    ASSERT_TRUE(entry->hasFocus());
    await_click(g);
    QTest::keyClick(entry, Qt::Key_Space);
    QTest::keyClick(entry, Qt::Key_Return);
    EXPECT_EQ(g.prog.form2.st.click_state, click_code::awaited);
    EXPECT_EQ(s.kensyou_l2.text, " ") << "the space is typed into the field";
    // A read-only field the player only copies from is no entry.
    QLineEdit* shown = g.line("kensyou_l");
    shown->setFocus();
    ASSERT_TRUE(shown->hasFocus());
    QTest::keyClick(shown, Qt::Key_Space);
    EXPECT_EQ(g.prog.form2.st.click_state, click_code::none);
}

// A focused button that hides with its box hands the focus on along the Tab chain; the next shown
// widget there may be an entry field (here the BATTLE NUMBER entry of the opponent's turn, shown
// as the IDs' OK goes), where Space and Enter would type. The window keeps the focus instead, and
// the keys go on at the next wait.
TEST(Keys, AFocusedButtonThatHidesLeavesTheFocusToTheWindow) {
    struct hiding {
        const char* button;
        control duel_screen::*box;
    };
    const std::vector<hiding> cases = {
        {"input_b", &duel_screen::INPUT_box},
        {"Button1", &duel_screen::number_box},
        {"id_paste_b", &duel_screen::INPUT_box},
    };
    for (const auto& [key, modifiers] : std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>{
             {Qt::Key_Space, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier}}) {
        for (const hiding& h : cases) {
            SCOPED_TRACE(std::string(h.button) + " " + std::to_string(key));
            gui_program g;
            show_duel_window(g);
            auto& s = g.prog.form2.screen;
            for (control* c : {&s.number_box, &s.Button1, &s.INPUT_box, &s.kensyou_l2, &s.id_paste_b,
                               &s.input_b, &s.waza_box, &s.battle_num_l, &s.bn_paste_b}) {
                c->visible = true;
            }
            s.battle_num_l.read_only = false;
            s.battle_num_l.text.clear();
            s.kensyou_l2.text.clear();
            g.duel.sync_from_model();
            QWidget* button = g.duel.widget_for(h.button);
            button->setFocus();
            ASSERT_TRUE(button->hasFocus());
            (s.*h.box).visible = false;
            s.waza_box.visible = true;
            g.duel.sync_from_model();
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            EXPECT_EQ(focus, &g.duel) << focus->objectName().toStdString();
            await_click(g);
            QTest::keyClick(focus, key, modifiers);
            EXPECT_EQ(g.prog.form2.st.click_state, click_code::none) << "the key went on";
            EXPECT_EQ(s.battle_num_l.text, "");
            EXPECT_EQ(s.kensyou_l2.text, "");
            g.prog.form2.st.click_state = click_code::none;
        }
    }
}

TEST(Keys, NotWhileTheInputMethodComposes) {
    gui_program g;
    show_duel_window(g);
    await_click(g);
    QInputMethodEvent composing(QStringLiteral("か"), {});
    QApplication::sendEvent(&g.duel, &composing);
    QTest::keyClick(&g.duel, Qt::Key_Space);
    QTest::keyClick(&g.duel, Qt::Key_Return);
    EXPECT_EQ(g.prog.form2.st.click_state, click_code::awaited);
    QInputMethodEvent committed;
    committed.setCommitString(QStringLiteral("か"));
    QApplication::sendEvent(&g.duel, &committed);
    QTest::keyClick(&g.duel, Qt::Key_Space);
    EXPECT_EQ(g.prog.form2.st.click_state, click_code::none);
}

TEST(Keys, EnterPressesTheFocusedButton) {
    gui_program g;
    g.clicker.stop();
    g.menu.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&g.menu));
    QWidget* deck = g.menu.widget_for("Button6");
    deck->setFocus();
    ASSERT_TRUE(deck->hasFocus());
    QTest::keyClick(deck, Qt::Key_Return);
    EXPECT_TRUE(g.prog.form1.screen.dekki_box2.visible);
    QWidget* back = g.menu.widget_for("Button9");
    back->setFocus();
    ASSERT_TRUE(back->hasFocus());
    QTest::keyClick(back, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(g.prog.form1.screen.dekki_box2.visible);
    EXPECT_TRUE(g.prog.form1.screen.start_box.visible);

    // On the duel screen too, outside a wait (the pass outside the own turn refuses nothing).
    show_duel_window(g);
    g.prog.form2.screen.pass_b.visible = true;
    g.duel.sync_from_model();
    auto* pass = static_cast<QPushButton*>(g.duel.widget_for("pass_b"));
    pass->setFocus();
    ASSERT_TRUE(pass->hasFocus());
    int pressed = 0;
    QObject::connect(pass, &QPushButton::clicked, [&] { ++pressed; });
    QTest::keyClick(pass, Qt::Key_Return);
    QTest::keyClick(pass, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(pressed, 2);
    // At a wait, Enter goes on instead: the button would refuse anyway.
    await_click(g);
    QTest::keyClick(pass, Qt::Key_Return);
    EXPECT_EQ(pressed, 2);
    EXPECT_EQ(g.prog.form2.st.click_state, click_code::none);
}

// Tab from the focused widget (or the window) until `target` has the focus; false if it never does.
bool tab_to(gui_program& g, QWidget* target) {
    for (int pressed = 0; pressed < 200 && !target->hasFocus(); ++pressed) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr && focus->window() == &g.duel ? focus : &g.duel, Qt::Key_Tab);
    }
    return target->hasFocus();
}

// A click on the music button or the オート switch leaves the keys with the duel; Tab reaches them.
TEST(Keys, TheMusicAndAutoSwitchesTakeNoFocusFromAClickButTabReachesThem) {
    gui_program g;
    show_duel_window(g);
    for (const char* name : {"music_l", "auto_c"}) {
        SCOPED_TRACE(name);
        QWidget* w = g.duel.widget_for(name);
        EXPECT_EQ(w->focusPolicy(), Qt::TabFocus);
        EXPECT_TRUE(tab_to(g, w));
    }
    EXPECT_EQ(g.duel.widget_for("Button3")->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(g.duel.widget_for("ba_b")->focusPolicy(), Qt::StrongFocus);
}

// At "▽", Space and Enter press a button the player chose with Tab (here コピー, which copies
// also while the duel waits) instead of going on; one that took the focus from a click leaves
// them to the duel, and so does any button after Esc.
TEST(Keys, SpaceAndEnterPressAButtonChosenWithTabAlsoAtTheWait) {
    struct row {
        const char* what;
        Qt::Key key;
        bool by_tab;
        bool then_escape;
        bool copies;
    };
    const row rows[] = {
        {"Space, chosen with Tab", Qt::Key_Space, true, false, true},
        {"Enter, chosen with Tab", Qt::Key_Return, true, false, true},
        {"Space, focused by a click", Qt::Key_Space, false, false, false},
        {"Enter, focused by a click", Qt::Key_Return, false, false, false},
        {"Space after Esc", Qt::Key_Space, true, true, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        gui_program g;
        show_duel_window(g);
        auto& s = g.prog.form2.screen;
        for (control* c : {&s.INPUT_box, &s.num_l2, &s.num_copy_b}) {
            c->visible = true;
        }
        s.num_l2.text = "3／14／15／-1／-1";
        g.duel.sync_from_model();
        QGuiApplication::clipboard()->clear();
        QWidget* copy = g.duel.widget_for("num_copy_b");
        if (r.by_tab) {
            ASSERT_TRUE(tab_to(g, copy));
        } else {
            QTest::mouseClick(copy, Qt::LeftButton);
            ASSERT_TRUE(copy->hasFocus());
            QGuiApplication::clipboard()->clear();
        }
        if (r.then_escape) {
            QTest::keyClick(copy, Qt::Key_Escape);
            EXPECT_TRUE(g.duel.hasFocus());
        }
        await_click(g);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, r.key);
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), r.copies ? s.num_l2.text : "");
        EXPECT_EQ(g.prog.form2.st.click_state, r.copies ? click_code::awaited : click_code::none)
            << "went on";
        g.prog.form2.st.click_state = click_code::none;
    }
}

TEST(Keys, TheAutoSwitchWorksDuringAWait) {
    gui_program g;
    show_duel_window(g);
    auto* check = qobject_cast<QCheckBox*>(g.duel.widget_for("auto_c"));
    ASSERT_NE(check, nullptr);
    EXPECT_FALSE(check->isChecked());
    ++g.prog.form2.busy;  // an operation suspended in a wait
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_TRUE(g.prog.form2.auto_advance);
    EXPECT_TRUE(check->isChecked());
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_FALSE(g.prog.form2.auto_advance);
    EXPECT_FALSE(check->isChecked());
    --g.prog.form2.busy;
}

// Plays the road to the first turn through the widgets (the opponent's numbers as the first test
// types them), so that the own side can choose.
void to_first_turn(gui_program& g) {
    g.start_duel();
    const std::vector<std::string> opponent = {"20", "21", "22", "-1", "-1"};
    for (int i = 1; i <= 5; ++i) {
        QWidget* field = g.duel.widget_for("num" + std::to_string(i));
        field->setFocus();
        field->findChild<QLineEdit*>()->selectAll();
        QTest::keyClicks(field, QString::fromStdString(opponent[i - 1]));
    }
    g.press(g.duel.widget_for("Button1"));
    QLineEdit* entry = g.line("kensyou_l2");
    entry->setFocus();
    QTest::keyClicks(entry, QString::number(g.prog.form2.st.aite_id));
    g.press(g.duel.widget_for("input_b"));
}

TEST(Keys, OneToSixChooseTheFightersWhereThePicturesDo) {
    gui_program g;
    to_first_turn(g);
    auto& st = g.prog.form2.st;
    if (st.duel_phase == phase_enemy_action) {
        // The opponent's slot 1 flicks our slot 1 with chance digit 0, as in the test above.
        QLineEdit* bn = g.line("battle_num_l");
        bn->setFocus();
        QTest::keyClicks(bn, QStringLiteral("14100"));
        g.press(g.duel.widget_for("ba_b"));
        if (st.duel_phase != phase_pick_attacker) {
            GTEST_SKIP() << "the first action ended the duel";
        }
    }
    ASSERT_EQ(st.duel_phase, phase_pick_attacker);
    g.clicker.stop();
    g.duel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&g.duel));
    int own = 1;
    while (own <= 3 && (!st.units[own].alive() || st.units[own].bad_st == ailment_sleep ||
                        st.units[own].bad_st == ailment_stone)) {
        ++own;
    }
    ASSERT_LE(own, 3);
    g.duel.setFocus();
    // A target's key while the attacker is chosen says what comes first; a digit typed into a field
    // does nothing.
    QTest::keyClick(&g.duel, Qt::Key_4);
    EXPECT_EQ(st.duel_phase, phase_pick_attacker);
    EXPECT_EQ(g.prog.form2.screen.moji_l.text, "先に、攻撃するキャラを自分のキャラから選択して下さい。");
    g.prog.form2.screen.battle_num_l.visible = true;
    g.duel.sync_from_model();
    g.line("battle_num_l")->setReadOnly(false);
    g.line("battle_num_l")->setFocus();
    QTest::keyClick(g.line("battle_num_l"), static_cast<Qt::Key>(Qt::Key_0 + own));
    EXPECT_EQ(st.duel_phase, phase_pick_attacker);
    g.prog.form2.screen.battle_num_l.visible = false;
    g.duel.sync_from_model();
    g.duel.setFocus();
    QTest::keyClick(&g.duel, static_cast<Qt::Key>(Qt::Key_0 + own));
    EXPECT_EQ(st.duel_phase, phase_pick_target);
    EXPECT_EQ(st.atk_slot, own);
    int target = 4;
    while (target <= 6 && !st.units[target].alive()) {
        ++target;
    }
    ASSERT_LE(target, 6);
    {
        // A fallen enemy's key is refused with a word.
        const int fallen = target == 6 ? 5 : 6;
        const tchar standing = st.units[fallen];
        mark_fallen(st.units[fallen]);
        QTest::keyClick(&g.duel, static_cast<Qt::Key>(Qt::Key_0 + fallen));
        EXPECT_EQ(st.duel_phase, phase_pick_target);
        EXPECT_EQ(g.prog.form2.screen.moji_l.text,
                  "そのキャラは倒れています。ほかのキャラを選択して下さい。");
        st.units[fallen] = standing;
    }
    // The keypad's digits too.
    QTest::keyClick(&g.duel, static_cast<Qt::Key>(Qt::Key_0 + target), Qt::KeypadModifier);
    EXPECT_EQ(st.duel_phase, phase_own_action);
    EXPECT_EQ(st.tgt_slot, target);
    EXPECT_TRUE(g.duel.widget_for("waza_box2")->isVisible());
}

// Enter completes the entries where the buttons below them would, and a letter per row of the
// SELECT box chooses a technique: a turn from the numbers to the battle phase by keys alone.
TEST(Keys, EnterCompletesTheEntriesAndALetterPerRowChoosesATechnique) {
    gui_program g;
    g.start_duel();
    auto& s = g.prog.form2.screen;
    auto& st = g.prog.form2.st;
    const std::vector<std::string> opponent = {"20", "21", "22", "-1", "-1"};
    QWidget* field = nullptr;
    for (int i = 1; i <= 5; ++i) {
        field = g.duel.widget_for("num" + std::to_string(i));
        field->setFocus();
        field->findChild<QLineEdit*>()->selectAll();
        QTest::keyClicks(field, QString::fromStdString(opponent[i - 1]));
    }
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(s.kensyou_l2.visible) << "入力完了 was pressed";
    QLineEdit* entry = g.line("kensyou_l2");
    entry->setFocus();
    // An empty ID entry is no complete one: Enter leaves it waiting.
    QTest::keyClick(entry, Qt::Key_Return);
    EXPECT_TRUE(s.INPUT_box.visible);
    QTest::keyClicks(entry, QString::number(st.aite_id));
    QTest::keyClick(entry, Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_FALSE(s.INPUT_box.visible) << "OK was pressed and the IDs agreed";

    if (st.duel_phase == phase_enemy_action) {
        QLineEdit* bn = g.line("battle_num_l");
        bn->setFocus();
        // A number the entry refuses is not taken by Enter, nor a message shown for it.
        QTest::keyClicks(bn, QStringLiteral("99999"));
        QTest::keyClick(bn, Qt::Key_Return);
        EXPECT_EQ(st.duel_phase, phase_enemy_action);
        bn->selectAll();
        QTest::keyClicks(bn, QStringLiteral("14100"));
        QTest::keyClick(bn, Qt::Key_Return);
        if (st.duel_phase != phase_pick_attacker) {
            GTEST_SKIP() << "the first action ended the duel";
        }
    }
    ASSERT_EQ(st.duel_phase, phase_pick_attacker);
    g.duel.setFocus();
    int own = 1;
    while (own <= 3 && (!st.units[own].alive() || st.units[own].bad_st == ailment_sleep ||
                        st.units[own].bad_st == ailment_stone)) {
        ++own;
    }
    int target = 4;
    while (target <= 6 && !st.units[target].alive()) {
        ++target;
    }
    ASSERT_LE(own, 3);
    ASSERT_LE(target, 6);
    QTest::keyClick(&g.duel, static_cast<Qt::Key>(Qt::Key_0 + own));
    QTest::keyClick(&g.duel, static_cast<Qt::Key>(Qt::Key_0 + target));
    ASSERT_EQ(st.duel_phase, phase_own_action);
    // The card's buttons stand in rows of their own; each tells its key beside the caption.
    std::vector<int> rows;
    int chosen = 0;
    for (int i = 1; i <= technique_count; ++i) {
        QWidget* w = g.duel.widget_for("m" + std::to_string(i));
        EXPECT_EQ(w->toolTip(), QStringLiteral("キー %1").arg(duel_window::technique_key(technique_row(i))));
        EXPECT_EQ(static_cast<QPushButton*>(w)->text().toStdString(), s.m[i].text) << "the caption as before";
        if (w->isVisible()) {
            EXPECT_EQ(std::count(rows.begin(), rows.end(), technique_row(i)), 0) << i;
            rows.push_back(technique_row(i));
            chosen = chosen == 0 ? i : chosen;
        }
    }
    ASSERT_NE(chosen, 0);
    // A row without a shown button chooses nothing.
    for (int row = 1; row <= 12; ++row) {
        if (std::count(rows.begin(), rows.end(), row) == 0) {
            QTest::keyClick(&g.duel, static_cast<Qt::Key>(Qt::Key_A + row - 1));
            EXPECT_FALSE(s.ba_b.visible) << row;
            break;
        }
    }
    QTest::keyClick(&g.duel, static_cast<Qt::Key>(Qt::Key_A + technique_row(chosen) - 1));
    EXPECT_TRUE(s.ba_b.visible);
    EXPECT_TRUE(s.battle_num_l.read_only);
    const int before = st.turn_no;
    QTest::keyClick(&g.duel, Qt::Key_Return);
    EXPECT_GT(st.turn_no, before) << "BATTLE PHASE was pressed";
}

// With the setting on, the dialogs that decide nothing close by themselves, and the reward card
// goes at a click anywhere on the window; with it off (the default), the card waits for its OK.
TEST(Dialogs, ThoseThatDecideNothingPassByThemselvesWhenSet) {
    gui_program g;
    g.clicker.stop();
    // Safety: a box left open ends the test's wait rather than hanging it.
    int left_open = 0;
    QTimer guard;
    guard.setInterval(20000);
    QObject::connect(&guard, &QTimer::timeout, [&left_open] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ++left_open;
            modal->close();
        }
    });
    guard.start();
    g.host.set_passing(true);
    g.host.passing_message_box("＜＜＜ゲームセット！＞＞＞");
    EXPECT_TRUE(g.host.passing_confirm("確認", "相手にもちゃんと検証ＩＤを伝えましたか？"));
    EXPECT_EQ(left_open, 0);

    auto& s = g.prog.form2.screen;
    const auto show_reward = [&] {
        s.window.visible = true;
        s.end_box.visible = true;
        s.end_b.visible = true;
        g.prog.form2.st.duel_phase = phase_idle;
        g.host.repaint();
        ASSERT_TRUE(framed(g.duel));
    };
    g.host.set_passing(false);
    show_reward();
    g.press(g.duel.widget_for("end_l"));
    EXPECT_TRUE(s.end_box.visible) << "the card waits for its OK";
    g.host.set_passing(true);
    g.press(g.duel.widget_for("end_l"));
    EXPECT_FALSE(s.end_box.visible);
    EXPECT_FALSE(s.window.visible);
    EXPECT_TRUE(g.menu.isVisible());
    EXPECT_EQ(left_open, 0) << "the farewell passed by itself";
}

TEST(Keys, TheListsTakeTheArrowKeysAndEnterAsClicks) {
    gui_program g;
    g.clicker.stop();
    g.menu.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&g.menu));
    auto& menu = g.prog.form1;
    auto& save = g.prog.data.save_data;
    save.deck.fill(-1);
    save.deck[0] = 10;
    save.owned_cards[3] = 2;
    save.owned_cards[4] = 1;
    g.press(g.menu.widget_for("Button6"));
    ASSERT_TRUE(menu.screen.dekki_box2.visible);
    auto* list = qobject_cast<QListWidget*>(g.menu.widget_for("card_list"));
    ASSERT_NE(list, nullptr);
    // The mouse chooses card 3, the keyboard then moves on to card 4.
    const QRect row3 = list->visualItemRect(list->item(3));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row3.center());
    ASSERT_EQ(menu.screen.card_list.selected, 3);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(menu.screen.card_list.selected, 4);
    EXPECT_EQ(list->currentRow(), 4);
    EXPECT_NE(menu.screen.dekki_l.text.find(g.prog.data.defs->card_table[4].name), std::string::npos);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(save.deck[1], 4) << "Enter puts the highlighted card into the deck, as → does";
    EXPECT_EQ(save.owned_cards[4], 0);
    // The deck's list: up to the first slot, Enter takes it back out, as ← does.
    auto* deck = qobject_cast<QListWidget*>(g.menu.widget_for("dekki_list"));
    deck->setFocus();
    menu.screen.dekki_list.selected = 1;
    g.host.repaint();
    QTest::keyClick(deck, Qt::Key_Up);
    EXPECT_EQ(menu.screen.dekki_list.selected, 0);
    QTest::keyClick(deck, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(std::count(save.deck.begin(), save.deck.end(), 10), 0);
    EXPECT_EQ(save.deck[0], 4);
    EXPECT_EQ(save.owned_cards[10], 1);
}

}  // namespace
}  // namespace lumare
