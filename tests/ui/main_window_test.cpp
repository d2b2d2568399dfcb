// The main window on the offscreen platform: real widgets for every control of the model, the
// texts the menu opens with, the refusals as the player sees them, and the way into the duel.

#include "ui/main_window.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/text_file.h"
#include "duel/tform2.h"
#include "menu/help_text.h"
#include "menu/program.h"
#include "sound/sound_device.h"
#include "tests/data/temp_folder.h"
#include "ui/duel_window.h"
#include "ui/menu_art.h"
#include "ui/qt_host.h"

namespace lumare {
namespace {

namespace fs = std::filesystem;
using test_files::read_bytes;
using test_files::with_line;

// The Qt host with its dialogs answered by the test and its sounds written down.
class test_host : public qt_host {
  public:
    test_host() : qt_host(nullptr, QStringLiteral("LUMARE")) {}
    std::vector<std::string> messages;
    std::vector<std::string> sounds;
    void message_box(std::string_view text) override { messages.emplace_back(text); }
    // Answered from the script in turn; yes once it is empty.
    std::deque<bool> confirm_answers;
    std::vector<std::string> confirms;
    bool confirm(std::string_view, std::string_view text, preset) override {
        confirms.emplace_back(text);
        if (confirm_answers.empty()) {
            return true;
        }
        const bool answer = confirm_answers.front();
        confirm_answers.pop_front();
        return answer;
    }
    void play_sound(int channel, std::string_view file) override {
        sounds.push_back(std::to_string(channel) + " " + std::string(file));
    }
    // The real host also ends the application's event loop, which would end every later dialog of
    // this test program at once; closing the main window is what the tests look at.
    bool program_closed = false;
    void close_program() override {
        program_closed = true;
        if (main != nullptr) {
            main->close();
        }
    }
    main_window* main = nullptr;
};

struct ui_fixture : ::testing::Test {
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "ui_test";
        static char* argv[] = {name, nullptr};
        if (QApplication::instance() == nullptr) {
            new QApplication(argc, argv);
            install_font_substitutes();
        }
    }

    fs::path dir;
    test_host host;
    std::unique_ptr<program> prog;
    std::unique_ptr<main_window> menu;
    std::unique_ptr<duel_window> duel;

    void SetUp() override {
        dir = fs::temp_directory_path() /
              (std::string("lumare_ui_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
               "_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "dat");
        for (const char* f : {"card.dat", "icon.dat", "name.dat", "my.dat"}) {
            fs::copy_file(fs::path(LUMARE_GEN_DATA_DIR) / f,
                          std::string_view(f) == "my.dat" ? dir / f : dir / "dat" / f);
        }
    }
    void TearDown() override {
        duel.reset();
        menu.reset();
        prog.reset();
        fs::remove_all(dir);
    }

    // The program start as app/ does it.
    void open() {
        prog = std::make_unique<program>(host, dir, dir);
        menu = std::make_unique<main_window>(prog->form1);
        duel = std::make_unique<duel_window>(prog->form2);
        host.set_windows(menu.get(), duel.get());
        host.main = menu.get();
        prog->start();
        menu->sync_from_model();
        QCoreApplication::processEvents();
    }

    // my.dat with a full deck of the starting cards; `fix_checksum` false leaves line 280 wrong.
    void write_full_deck_save(bool fix_checksum) {
        std::string bytes = read_bytes(dir / "my.dat");
        tmy probe = default_save();
        for (int k = 0; k < 10; ++k) {
            probe.deck[k] = k % 5;
            bytes = with_line(bytes, 14 + k, std::to_string(k % 5));
        }
        bytes = with_line(bytes, 280, std::to_string(compute_checksum(probe) + (fix_checksum ? 0 : 1)));
        std::ofstream(dir / "my.dat", std::ios::binary | std::ios::trunc) << bytes;
    }

    template <typename W>
    W* widget(const char* name) {
        QWidget* w = menu->widget_for(name);
        EXPECT_NE(w, nullptr) << name;
        auto* typed = qobject_cast<W*>(w);
        EXPECT_NE(typed, nullptr) << name;
        return typed;
    }

    void click(const char* button) { QTest::mouseClick(widget<QPushButton>(button), Qt::LeftButton); }
};

TEST_F(ui_fixture, MenuOpensWithItsTexts) {
    open();
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(duel->isVisible());
    EXPECT_EQ(menu->windowTitle(), QStringLiteral("LUMARE・3rd ver1.0"));
    // Under a window manager the frame is known a little after the show, and the size follows it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu->frameGeometry().size() == QSize(360, 440); }, 20000));
    EXPECT_EQ(menu->font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
    EXPECT_TRUE(menu->font().bold());
    EXPECT_TRUE(menu->font().italic());
    EXPECT_TRUE(host.messages.empty());

    EXPECT_EQ(widget<QGroupBox>("start_box")->title(), QStringLiteral("START"));
    EXPECT_EQ(widget<QLabel>("Label1")->text(), QStringLiteral("ＬＵＭＡＲＥ・3rdを開始します"));
    const std::pair<const char*, const char*> buttons[] = {{"Button1", "デュエルを申しこむ"},
                                                           {"Button2", "デュエルを受ける"},
                                                           {"Button6", "デッキ構築"},
                                                           {"Button13", "HELP"}};
    for (const auto& [name, caption] : buttons) {
        EXPECT_EQ(widget<QPushButton>(name)->text(), QString::fromUtf8(caption)) << name;
        EXPECT_TRUE(widget<QPushButton>(name)->isVisible()) << name;
    }
    EXPECT_EQ(widget<QLabel>("point_l")->text(), QStringLiteral("このゲームのポイント"));
    EXPECT_TRUE(widget<QLabel>("point_l1")->isVisible());
    EXPECT_EQ(widget<QLabel>("caution_l")->text(), QStringLiteral("※注意事項"));
    EXPECT_EQ(widget<QLabel>("pic")->pixmap(Qt::ReturnByValue).size(), QSize(97, 145));
    for (const char* hidden : {"duel_box1", "help_box", "dekki_box2", "icon_box"}) {
        EXPECT_FALSE(menu->widget_for(hidden)->isVisible()) << hidden;
    }
}

// The main window is a program window of its own (listed in task bars), not a dialog, and keeps the
// size its model gives: no maximize button, minimum and maximum alike.
TEST_F(ui_fixture, MainWindowIsAProgramWindowOfFixedSize) {
    open();
    EXPECT_EQ(menu->windowType(), Qt::Window);
    EXPECT_FALSE(menu->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(menu->minimumSize(), menu->maximumSize());
    EXPECT_EQ(menu->size(), menu->minimumSize());
    // Under a window manager the frame is known a little after the show, and the size follows it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu->frameGeometry().size() == QSize(360, 440); }, 20000));
}

// The icon is cut from the menu's art: every size is drawn, opaque in its middle.
TEST_F(ui_fixture, AppIconIsDrawnAtEverySize) {
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const QImage icon = lumare::app_icon_image(size);
        EXPECT_EQ(icon.size(), QSize(size, size)) << size;
        EXPECT_EQ(qAlpha(icon.pixel(size / 2, size / 2)), 255) << size;
    }
    EXPECT_FALSE(lumare::app_icon().availableSizes().isEmpty());
}

TEST_F(ui_fixture, ProposingWithAnEmptyDeckIsRefusedAndOpensTheDeckScreen) {
    open();
    click("Button1");
    EXPECT_EQ(host.messages, std::vector<std::string>{"デッキが10枚に足りていません"});
    EXPECT_EQ(host.sounds, (std::vector<std::string>{"0 no.wav", "0 4.wav"}));
    EXPECT_FALSE(menu->widget_for("start_box")->isVisible());
    EXPECT_FALSE(menu->widget_for("duel_box1")->isVisible());
    EXPECT_TRUE(menu->widget_for("dekki_box2")->isVisible());
    // The first empty slot is the one chosen.
    EXPECT_EQ(widget<QListWidget>("dekki_list")->currentRow(), 0);
}

TEST_F(ui_fixture, DamagedSaveIsRefused) {
    write_full_deck_save(false);
    open();
    // An edited save is told at once, and kept as it is.
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].rfind("データが破壊されています: " + (dir / "my.dat").string(), 0), 0u)
        << host.messages[0];
    host.messages.clear();
    click("Button2");
    EXPECT_EQ(host.messages, std::vector<std::string>{"データが破壊されています"});
    EXPECT_TRUE(menu->widget_for("start_box")->isVisible());
}

// While a duel's result is not saved, closing the main window asks first, and Enter's answer (no)
// keeps it open; without one it closes at once.
TEST_F(ui_fixture, ClosingWithAResultNotSavedAsksFirst) {
    open();
    ASSERT_TRUE(menu->isVisible());
    prog->form1.data.unsaved_result = true;
    host.confirm_answers = {false};
    menu->close();
    ASSERT_EQ(host.confirms.size(), 1u);
    EXPECT_NE(host.confirms[0].find("デュエルの結果がまだセーブできていません"), std::string::npos)
        << host.confirms[0];
    EXPECT_TRUE(menu->isVisible());

    host.confirm_answers = {true};
    menu->close();
    EXPECT_EQ(host.confirms.size(), 2u);
    EXPECT_FALSE(menu->isVisible());

    prog->form1.data.unsaved_result = false;
    menu->show();
    menu->close();
    EXPECT_EQ(host.confirms.size(), 2u);
    EXPECT_FALSE(menu->isVisible());
}

TEST_F(ui_fixture, InvitationShowsPhraseAndKeepsWhatThePlayerTypes) {
    write_full_deck_save(true);
    open();
    click("Button1");
    EXPECT_TRUE(host.messages.empty());
    EXPECT_FALSE(menu->widget_for("start_box")->isVisible());
    EXPECT_TRUE(menu->widget_for("duel_box1")->isVisible());
    EXPECT_EQ(widget<QGroupBox>("duel_box1")->title(), QStringLiteral("デュエルを申しこむ"));
    EXPECT_EQ(widget<QLineEdit>("duel_text")->text(), QStringLiteral("あたしのちかい"));
    auto* rank = widget<QLineEdit>("rank_l");
    EXPECT_EQ(rank->text(), QStringLiteral("0戦0勝・≪ビギナー≫ 得点0点"));

    // Typing writes the model; a repaint does not undo it.
    rank->selectAll();
    QTest::keyClicks(rank, QStringLiteral("abc"));
    EXPECT_EQ(prog->form1.screen.rank_l.text, "abc");
    host.repaint();
    EXPECT_EQ(rank->text(), QStringLiteral("abc"));

    click("Button3");
    EXPECT_TRUE(menu->widget_for("start_box")->isVisible());
    click("Button2");
    EXPECT_EQ(widget<QGroupBox>("duel_box1")->title(), QStringLiteral("デュエルを受ける"));
    EXPECT_EQ(widget<QLineEdit>("duel_text")->text(), QStringLiteral("ぼくたちのみらい"));
    // The rules refreshed the rank line: the widget follows.
    EXPECT_EQ(rank->text(), QStringLiteral("0戦0勝・≪ビギナー≫ 得点0点"));
    EXPECT_EQ(prog->data.save_data.duel_role, accepter_code);
}

TEST_F(ui_fixture, HelpPageIsAReadOnlyTextWithAScrollBar) {
    open();
    click("Button13");
    auto* memo = widget<QPlainTextEdit>("Memo1");
    EXPECT_TRUE(memo->isVisible());
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(memo->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(memo->toPlainText(),
              QString::fromUtf8(help_text.data(), static_cast<qsizetype>(help_text.size())));
    click("help_page_b");
    EXPECT_EQ(memo->toPlainText(),
              QString::fromUtf8(comfort_help_text.data(), static_cast<qsizetype>(comfort_help_text.size())));
    click("Button14");
    EXPECT_FALSE(memo->isVisible());
    EXPECT_TRUE(menu->widget_for("start_box")->isVisible());
}

TEST_F(ui_fixture, DeckListsReactToMouseDownAndUp) {
    open();
    click("Button6");
    auto* list = widget<QListWidget>("card_list");
    ASSERT_TRUE(list->isVisible());
    ASSERT_EQ(list->count(), 124);
    EXPECT_EQ(list->item(0)->text(), QString::fromStdString(prog->data.defs->card_table[0].name));
    host.sounds.clear();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(prog->form1.screen.card_list.selected, 1);
    EXPECT_EQ(host.sounds, (std::vector<std::string>{"0 key2.wav", "0 key2.wav"}));
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(widget<QListWidget>("dekki_list")->count(), 10);
}

// A new player fills the deck through the real widgets, leaves with BACK, and may then propose.
TEST_F(ui_fixture, FillingTheDeckThroughTheWidgetsSavesItAndOpensTheDuel) {
    open();
    click("Button6");
    auto* cards = widget<QListWidget>("card_list");
    auto* deck = widget<QListWidget>("dekki_list");
    // Cards 0..4 are owned 5, 3, 2, 1 and 1 times: ten cards, every copy.
    for (int card : {0, 0, 0, 0, 0, 1, 1, 1, 2, 2}) {
        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {},
                          cards->visualItemRect(cards->item(card)).center());
        click("Button8");
    }
    EXPECT_EQ(cards->item(0)->text(), "????");
    EXPECT_EQ(deck->item(9)->text(), QString::fromStdString(prog->data.defs->card_table[2].name));
    // An eleventh card is refused.
    QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, cards->visualItemRect(cards->item(3)).center());
    host.sounds.clear();
    click("Button8");
    EXPECT_EQ(host.sounds, (std::vector<std::string>{"0 no.wav"}));
    // A deck card shows its details, marked as in the deck.
    QTest::mouseClick(deck->viewport(), Qt::LeftButton, {}, deck->visualItemRect(deck->item(0)).center());
    EXPECT_NE(widget<QLabel>("dekki_l")->text().indexOf(QStringLiteral("inデッキ")), -1);
    EXPECT_TRUE(
        menu->grab().save(QString::fromStdString(std::string(LUMARE_RUNTIME_DIR) + "/deck_screen.png")));
    click("Button17");
    EXPECT_TRUE(
        menu->grab().save(QString::fromStdString(std::string(LUMARE_RUNTIME_DIR) + "/icon_screen.png")));
    click("Button21");

    click("Button9");
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(widget<QGroupBox>("start_box")->isVisible());
    EXPECT_FALSE(widget<QGroupBox>("dekki_box2")->isVisible());
    text_reader in(dir / "my.dat");
    tmy saved;
    read_save(in, saved);
    EXPECT_EQ(saved.deck, (std::array<int32_t, 10>{0, 0, 0, 0, 0, 1, 1, 1, 2, 2}));
    EXPECT_EQ(saved.owned_cards[0], 0);
    EXPECT_TRUE(save_is_intact(saved));

    click("Button1");
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(widget<QGroupBox>("duel_box1")->isVisible());
}

// Start hides the menu and opens the duel screen; its close box ends the program.
TEST_F(ui_fixture, StartOpensTheDuelScreenAndClosingItEndsTheProgram) {
    write_full_deck_save(true);
    open();
    click("Button1");
    // The duel's first prompts wait for clicks on the duel screen; the test clicks for the player.
    QTimer clicker;
    QObject::connect(&clicker, &QTimer::timeout, [this] { prog->form2.click(); });
    clicker.start(5);
    click("Button4");
    clicker.stop();

    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(duel->isVisible());
    EXPECT_EQ(duel->windowTitle(), QStringLiteral("LUMARE DUEL MODE"));
    EXPECT_EQ(duel->frameGeometry().size(), QSize(515, 431));
    EXPECT_TRUE(prog->form2.screen.INPUT_box.visible);  // duel_setup ran up to the number entry
    EXPECT_FALSE(prog->form2.screen.num_l2.text.empty());

    duel->close();
    EXPECT_TRUE(prog->form2.closed);
    EXPECT_TRUE(host.program_closed);
    EXPECT_FALSE(duel->isVisible());
    EXPECT_FALSE(menu->isVisible());
}

// In the middle of a duel the close box asks first: "no" keeps the duel on screen, Esc closes
// nothing, "yes" runs the close as always.
TEST_F(ui_fixture, ClosingTheDuelAsksFirstAndEscClosesNothing) {
    write_full_deck_save(true);
    open();
    click("Button1");
    QTimer clicker;
    QObject::connect(&clicker, &QTimer::timeout, [this] { prog->form2.click(); });
    clicker.start(5);
    click("Button4");
    clicker.stop();
    ASSERT_TRUE(duel->isVisible());
    const auto deck = prog->form2.data.save_data.deck;

    host.confirm_answers = {false};
    duel->close();
    ASSERT_EQ(host.confirms.size(), 1u);
    EXPECT_NE(host.confirms[0].find("デッキに戻ります"), std::string::npos);
    EXPECT_TRUE(duel->isVisible());
    EXPECT_FALSE(prog->form2.closed);
    EXPECT_FALSE(host.program_closed);
    EXPECT_EQ(prog->form2.data.save_data.deck, deck);

    duel->activateWindow();
    QTest::keyClick(duel.get(), Qt::Key_Escape);
    if (QWidget* focused = duel->focusWidget()) {
        QTest::keyClick(focused, Qt::Key_Escape);
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(duel->isVisible());
    EXPECT_FALSE(prog->form2.closed);
    EXPECT_EQ(host.confirms.size(), 1u);

    host.confirm_answers = {true};
    duel->close();
    EXPECT_EQ(host.confirms.size(), 2u);
    EXPECT_TRUE(prog->form2.closed);
    EXPECT_TRUE(host.program_closed);
    EXPECT_FALSE(duel->isVisible());
}

// Every control of the model has its widget, inside its parent's widget, at its designed place. A
// widget out of sight (hidden, or in a hidden box) is not drawn and takes its model when it comes
// into sight: first the controls in sight are checked, then every control once all are shown.
TEST_F(ui_fixture, EveryControlHasAWidgetAtItsPlace) {
    open();
    auto check = [&](bool all) {
        int count = 0;
        std::map<std::string, bool, std::less<>> in_sight;
        prog->form1.screen.for_each_control([&](std::string_view name, std::string_view parent, control& c) {
            ++count;
            const std::string n(name);
            const bool seen = c.visible && (parent.empty() || in_sight.at(std::string(parent)));
            in_sight[n] = seen;
            QWidget* w = menu->widget_for(name);
            ASSERT_NE(w, nullptr) << n;
            QWidget* expected_parent = parent.empty() ? menu.get() : menu->widget_for(parent);
            EXPECT_EQ(w->parentWidget(), expected_parent) << n;
            if (!all && !seen) {
                return;
            }
            EXPECT_EQ(w->geometry(), QRect(c.geometry.x, c.geometry.y, c.geometry.w, c.geometry.h)) << n;
            EXPECT_EQ(!w->isHidden(), c.visible) << n;
            if (!c.text.empty()) {
                QString shown;
                if (auto* label = qobject_cast<QLabel*>(w)) {
                    shown = label->text();
                } else if (auto* button = qobject_cast<QPushButton*>(w)) {
                    shown = button->text();
                } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
                    shown = box->title();
                } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
                    shown = edit->text();
                } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
                    shown = memo->toPlainText();
                }
                EXPECT_EQ(shown, screen_text(c.text)) << n;
            }
        });
        return count;
    };
    EXPECT_EQ(check(false), 53);
    prog->form1.screen.for_each_control(
        [](std::string_view, std::string_view, control& c) { c.visible = true; });
    menu->sync_from_model();
    EXPECT_EQ(check(true), 53);
}

// The dialogs of the real host: the program's title, line breaks, and the Yes/No buttons' captions.
TEST(qt_host_dialogs, MessageBoxAndConfirmationAsThePlayerSeesThem) {
    ui_fixture::SetUpTestSuite();
    qt_host platform(nullptr, QStringLiteral("LUMARE"));
    std::vector<QString> seen;
    // Answers the next dialog once it is open (polling, since it may not be up yet when the event
    // loop first turns): reads it, then presses the button with the caption.
    auto answer = [&](const QString& press) {
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [&seen, press, poll] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible()) {
                return;
            }
            poll->stop();
            poll->deleteLater();
            seen.push_back(box->windowTitle() + "|" + box->text());
            for (QAbstractButton* b : box->buttons()) {
                seen.push_back(b->text());
                if (b->text() == press) {
                    b->click();
                }
            }
        });
        poll->start(5);
    };
    answer(QStringLiteral("OK"));
    platform.message_box("一行目\r二行目");
    EXPECT_EQ(seen.at(0), QStringLiteral("LUMARE|一行目\n二行目"));

    seen.clear();
    answer(QStringLiteral("いいえ(&N)"));
    EXPECT_FALSE(platform.confirm("確認", "よろしいですか"));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], QStringLiteral("確認|よろしいですか"));
    EXPECT_TRUE(std::find(seen.begin(), seen.end(), QStringLiteral("はい(&Y)")) != seen.end());
    EXPECT_TRUE(std::find(seen.begin(), seen.end(), QStringLiteral("いいえ(&N)")) != seen.end());

    seen.clear();
    answer(QStringLiteral("はい(&Y)"));
    EXPECT_TRUE(platform.confirm("確認", "よろしいですか"));
}

// Texts from the data files (a card name in the penalty box) may hold markup: every box shows it as
// written, never as a heading or a local picture.
TEST(qt_host_dialogs, MarkupInATextIsShownLiterally) {
    ui_fixture::SetUpTestSuite();
    qt_host platform(nullptr, QStringLiteral("LUMARE"));
    const std::string markup = "<h1>カード</h1><img src=\"file:///etc/lumare.png\">";
    struct seen_box {
        Qt::TextFormat box_format = Qt::AutoText;
        Qt::TextFormat label_format = Qt::AutoText;
        QString title, text;
    };
    std::vector<seen_box> seen;
    auto answer = [&seen] {
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [&seen, poll] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible()) {
                return;
            }
            poll->stop();
            poll->deleteLater();
            seen_box s;
            s.box_format = box->textFormat();
            if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
                s.label_format = label->textFormat();
                s.text = label->text();
            }
            s.title = box->windowTitle();
            seen.push_back(s);
            box->buttons().front()->click();
        });
        poll->start(5);
    };
    answer();
    platform.message_box(markup);
    answer();
    platform.confirm(markup, markup);
    ASSERT_EQ(seen.size(), 2u);
    for (const seen_box& s : seen) {
        EXPECT_EQ(s.box_format, Qt::PlainText);
        EXPECT_EQ(s.label_format, Qt::PlainText);
        EXPECT_EQ(s.text, QString::fromStdString(markup));
    }
    EXPECT_EQ(seen[1].title, QString::fromStdString(markup));
}

// Only web addresses ever reach the desktop; these are refused before anything runs.
// The sound opens after the menu's first picture: a tune asked for before then starts when it opens,
// unless it was stopped meanwhile.
TEST(qt_host_sound, MusicAskedForBeforeTheSoundOpensStartsWhenItDoes) {
    ui_fixture::SetUpTestSuite();
    struct recording_device : sound_device {
        std::vector<std::string> calls;
        void play_sound(int channel, const std::string& file) override {
            calls.push_back(std::to_string(channel) + " " + file);
        }
        void play_music(const std::string& file) override { calls.push_back("music " + file); }
        void stop_music() override { calls.push_back("stop"); }
        void pump() override {}
        void set_volumes(int, int) override {}
    };
    for (bool stopped_first : {false, true}) {
        qt_host platform(nullptr, QStringLiteral("LUMARE"));
        platform.play_sound(0, "1.wav");  // nothing to play it on yet: lost, like any sound failure
        platform.play_music("lorpe.mid");
        if (stopped_first) {
            platform.stop_music();
        }
        recording_device device;
        platform.attach_sound(&device);
        platform.play_sound(1, "card.wav");
        const std::vector<std::string> expected =
            stopped_first ? std::vector<std::string>{"1 card.wav"}
                          : std::vector<std::string>{"music lorpe.mid", "1 card.wav"};
        EXPECT_EQ(device.calls, expected) << stopped_first;
        platform.attach_sound(nullptr);
    }
}

TEST(qt_host_dialogs, OpensNothingButWebAddresses) {
    ui_fixture::SetUpTestSuite();
    qt_host platform(nullptr, QStringLiteral("LUMARE"));
    for (const char* url : {"", "file:///etc/passwd", "/bin/sh", "javascript:alert(1)", "ftp://example.org/",
                            "http://", "mailto:someone@example.org", "xdg-open http://example.org"}) {
        EXPECT_FALSE(platform.open_url(url)) << url;
    }
}

}  // namespace
}  // namespace lumare
