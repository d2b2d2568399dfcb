// Copying and pasting through the real widgets on the offscreen platform: the desktop's clipboard,
// a whole chat line pasted into a number field, the ID entry and the BATTLE NUMBER entry, a click
// into a number field selecting its contents, and the copy buttons.

#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/save.h"
#include "duel/chat_texts.h"
#include "menu/program.h"
#include "tests/ui/gui_fixture.h"
#include "ui/duel_window.h"
#include "ui/font_config.h"
#include "ui/main_window.h"
#include "ui/qt_host.h"

namespace lumare {
namespace {

QClipboard& clipboard() {
    return *QGuiApplication::clipboard();
}

// A picture of a window beside the executable, to look at the buttons' places.
void save_picture(QWidget& w, const char* name) {
    EXPECT_TRUE(w.grab().save(QString::fromStdString(std::string(LUMARE_RUNTIME_DIR) + "/" + name)));
}

QLineEdit* edit_of(QWidget* field) {
    return field->findChild<QLineEdit*>();
}

void paste_into(QWidget* w) {
    w->setFocus();
    QTest::keySequence(w, QKeySequence::Paste);
}

TEST(PasteWidgets, ChatLinePastedIntoOneNumberFieldFillsAllFive) {
    gui_program g;
    g.start_duel();
    clipboard().setText(QStringLiteral("12:01 相手: 戦士Ｎｏ．２０／２１／２２／－１／７\r\n"));
    QWidget* field = g.duel.widget_for("num3");
    edit_of(field)->selectAll();
    paste_into(field);
    const std::vector<std::string> expected = {"20", "21", "22", "-1", "7"};
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(g.prog.form2.screen.num[i].text, expected[i - 1]) << i;
    }
    // The widgets show the five numbers once the screen is refreshed.
    auto* last = edit_of(g.duel.widget_for("num5"));
    static_cast<void>(QTest::qWaitFor([&] { return last->text() == QStringLiteral("7"); }, 20000));
    EXPECT_EQ(last->text(), QStringLiteral("7"));
    EXPECT_EQ(edit_of(field)->text(), QStringLiteral("22"));
    g.press(g.duel.widget_for("Button1"));
    EXPECT_EQ(g.prog.form2.st.units[6].card_no, 22);
    EXPECT_EQ(number_of(g.prog.form2.st.enemy_icon2), 7);
}

// The text of every message box opened while `act` runs, each closed with its OK as soon as it is up.
std::vector<std::string> boxes_during(const std::function<void()>& act) {
    std::vector<std::string> seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box != nullptr && box->isVisible()) {
            seen.push_back(box->text().toStdString());
            box->accept();
        }
    });
    poll.start(5);
    act();
    return seen;
}

// Texts that are no number are refused as before; a text of the chat of another kind is named in a
// box, and the field keeps what it had.
TEST(PasteWidgets, OtherTextsPastedIntoANumberFieldAreRefused) {
    gui_program g;
    g.start_duel();
    QWidget* field = g.duel.widget_for("num1");
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"よろしく", nullptr},
        {"12:01 相手: 検証ＩＤ：333\r\n", "貼り付けたのは検証ＩＤです。"},
        {"戦士No. 1 / 2", "戦士ナンバーを読みとれませんでした。"},
    };
    for (const auto& [junk, why] : cases) {
        SCOPED_TRACE(junk);
        clipboard().setText(QString::fromUtf8(junk));
        const std::vector<std::string> boxes = boxes_during([&] {
            edit_of(field)->selectAll();
            paste_into(field);
        });
        EXPECT_EQ(g.prog.form2.screen.num[1].text, "0");
        static_cast<void>(
            QTest::qWaitFor([&] { return edit_of(field)->text() == QStringLiteral("0"); }, 20000));
        EXPECT_EQ(edit_of(field)->text(), QStringLiteral("0"));
        if (why == nullptr) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].rfind(why, 0), 0u) << boxes[0];
        }
        EXPECT_EQ(g.prog.form2.busy, 0);
    }
    clipboard().setText(QStringLiteral("12"));
    edit_of(field)->selectAll();
    paste_into(field);
    EXPECT_EQ(g.prog.form2.screen.num[1].text, "12");
}

TEST(PasteWidgets, AClickIntoANumberFieldSelectsItsContents) {
    gui_program g;
    g.start_duel();
    QWidget* field = g.duel.widget_for("num4");
    // A click gives the focus only in the active window.
    g.duel.activateWindow();
    static_cast<void>(QTest::qWaitForWindowActive(&g.duel));
    g.duel.widget_for("num1")->setFocus();
    QTest::mouseClick(edit_of(field), Qt::LeftButton);
    ASSERT_TRUE(field->hasFocus());
    EXPECT_EQ(edit_of(field)->selectedText(), QStringLiteral("-1"));
    QTest::keyClicks(field, "5");
    EXPECT_EQ(g.prog.form2.screen.num[4].text, "5");
}

TEST(PasteWidgets, CopyAndPasteButtonsThroughTheDesktopClipboard) {
    gui_program g;
    g.start_duel();
    clipboard().clear();
    g.press(g.duel.widget_for("num_copy_b"));
    EXPECT_EQ(clipboard().text().toStdString(), g.prog.form2.warrior_number());
    EXPECT_TRUE(g.duel.widget_for("num_copied_l")->isVisible());
    save_picture(g.duel, "paste_numbers.png");

    clipboard().setText(QStringLiteral("[12:01] <bob> 戦士No. 20 / 21 / 22 / -1 / -1\n"));
    g.press(g.duel.widget_for("num_paste_b"));
    g.press(g.duel.widget_for("Button1"));
    EXPECT_EQ(g.prog.form2.st.units[4].card_no, 20);
    EXPECT_FALSE(g.duel.widget_for("num_copied_l")->isVisible());  // the next step's message

    g.press(g.duel.widget_for("id_copy_b"));
    EXPECT_EQ(clipboard().text(), g.line("kensyou_l")->text());
    EXPECT_TRUE(clipboard().text().startsWith(QStringLiteral("検証ＩＤ：")));
    save_picture(g.duel, "paste_ids.png");

    // The opponent's ID pasted with Ctrl+V as the chat shows it, then OK.
    clipboard().setText(QStringLiteral("12:02 bob: 検証ＩＤ：%1\r\n").arg(g.prog.form2.st.aite_id));
    paste_into(g.line("kensyou_l2"));
    g.press(g.duel.widget_for("input_b"));
    EXPECT_EQ(g.prog.form2.st.turn_no, 1);
    EXPECT_TRUE(g.duel.widget_for("enemy_box")->isVisible());
    g.host.repaint();
    save_picture(g.duel, "paste_first_turn.png");
}

// Copies `text` on the desktop as another program would and waits until the copy is told: the
// host's watch, connected first, has seen it by then.
void copy_elsewhere(const QString& text) {
    int told = 0;
    const QMetaObject::Connection seen =
        QObject::connect(&clipboard(), &QClipboard::dataChanged, [&told] { ++told; });
    clipboard().setText(text);
    EXPECT_TRUE(wait_until([&] { return told > 0; })) << text.toStdString();
    QObject::disconnect(seen);
}

std::vector<std::string> number_texts(gui_program& g) {
    std::vector<std::string> t;
    for (int i = 1; i <= 5; ++i) {
        t.push_back(edit_of(g.duel.widget_for("num" + std::to_string(i)))->text().toStdString());
    }
    return t;
}

TEST(ClipboardWatch, TakesTheAwaitedLineOnlyWhileOnAndLeavesAnythingElse) {
    gui_program g;
    g.start_duel();
    const std::vector<std::string> untouched = number_texts(g);
    const QString number_line = QStringLiteral("12:01 相手: 戦士No. 20 / 21 / 22 / -1 / -1\r\n");
    // Off (the setting's default): not even the awaited text is read into the duel.
    copy_elsewhere(number_line);
    EXPECT_EQ(number_texts(g), untouched);

    g.host.set_watching_clipboard(true);
    for (const QString& other :
         {QStringLiteral("よろしくお願いします"), QStringLiteral("12:01 相手: 検証ＩＤ：123"),
          QStringLiteral("ターン1／ＢＮ：14100"), g.line("num_l2")->text()}) {
        copy_elsewhere(other);
        EXPECT_EQ(number_texts(g), untouched) << other.toStdString();
        EXPECT_FALSE(g.duel.widget_for("num_copied_l")->isVisible()) << other.toStdString();
    }
    copy_elsewhere(number_line);
    EXPECT_EQ(number_texts(g), (std::vector<std::string>{"20", "21", "22", "-1", "-1"}));
    auto* note = static_cast<QLabel*>(g.duel.widget_for("num_copied_l"));
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text().toStdString(), watched_note_below);

    g.press(g.duel.widget_for("Button1"));
    ASSERT_TRUE(g.line("kensyou_l2")->isVisible());
    copy_elsewhere(number_line);  // the numbers are no longer awaited
    EXPECT_TRUE(g.line("kensyou_l2")->text().isEmpty());
    const QString id_line = QStringLiteral("12:02 相手: 検証ＩＤ：%1").arg(g.prog.form2.st.aite_id);
    copy_elsewhere(id_line);
    EXPECT_EQ(g.line("kensyou_l2")->text(), id_line);
    g.press(g.duel.widget_for("input_b"));
    EXPECT_TRUE(g.duel.widget_for("enemy_box")->isVisible()) << "the IDs agreed";
}

TEST(PasteWidgets, MenuCopiesThePhrase) {
    gui_program g;
    clipboard().clear();
    g.press(g.menu.widget_for("Button1"));
    g.press(g.menu.widget_for("duel_copy_b"));
    EXPECT_EQ(clipboard().text().toStdString(), propose_phrase);
    EXPECT_TRUE(g.menu.widget_for("duel_copied_l")->isVisible());
    save_picture(g.menu, "paste_invitation.png");
}

}  // namespace
}  // namespace lumare
