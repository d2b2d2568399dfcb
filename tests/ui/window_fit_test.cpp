// Every text fits the control that shows it, measured with the control's own font in the real
// widgets, and every window fits a small laptop's screen: 1366 × 768 at scale 1, 2732 × 1536 at
// scale 2 (ctest runs this test a second time with QT_SCALE_FACTOR=2).
//
// The texts are those the screens show: each control's designed caption, every text the duel screen
// shows in whole duels played by two programs, every tune's title and every help page.

#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTextCursor>
#include <climits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/music_titles.h"
#include "menu/help_text.h"
#include "sim/lockstep.h"
#include "tests/ui/gui_fixture.h"
#include "tests/verify/logged_duel.h"
#include "ui/replay_window.h"
#include "ui/settings_dialog.h"
#include "verify/watch.h"

namespace lumare {
namespace {

// "<alice> text", one line a message.
std::string chat_log(const logged_duel& d) {
    std::string s;
    for (const chat_line& c : d.chat) {
        s += "<" + std::string(player_names[c.who]) + "> " + c.text + "\n";
    }
    return s;
}

// One text a control shows, at the font size it shows it in (0: the control's own).
struct shown {
    std::string text;
    int font_size = 0;
    bool operator<(const shown& o) const { return text != o.text ? text < o.text : font_size < o.font_size; }
};
using texts_by_control = std::map<std::string, std::set<shown>, std::less<>>;

void note_texts(texts_by_control& into, const control_walk& walk) {
    walk([&](std::string_view name, std::string_view, control& c) {
        if (!c.text.empty()) {
            into[std::string(name)].insert({c.text, c.font_size});
        }
        if (c.kind == control_kind::list) {
            for (const std::string& item : static_cast<list_control&>(c).items) {
                into[std::string(name)].insert({item, c.font_size});
            }
        }
    });
}

// What both duel screens show after the start and after every battle phase of whole duels.
texts_by_control duel_texts_in_play() {
    lockstep_config config;
    config.runtime_dir = LUMARE_RUNTIME_DIR;
    config.work_dir = std::filesystem::temp_directory_path();
    config.close_percent = 5;
    config.pass_percent = 10;
    lockstep_duels sim(config);
    texts_by_control texts;
    sim.on_check = [&](int) {
        for (program* p : {&sim.proposer(), &sim.accepter()}) {
            note_texts(texts, [p](const control_visit& v) { p->form2.screen.for_each_control(v); });
        }
    };
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        if (const auto failure = sim.play(seed)) {
            ADD_FAILURE() << "seed " << seed << ": " << failure->what;
            break;
        }
    }
    return texts;
}

// Why `text` does not fit the widget drawn for a control of `kind` (empty: it fits), with `f`.
std::string misfit(control_kind kind, const control& model, QWidget* w, const QString& text, const QFont& f) {
    const QFontMetrics fm(f);
    const QSize room = w->size();
    auto say = [&](const QString& what, int need, int have) {
        return (what + QStringLiteral(" needs %1, has %2").arg(need).arg(have)).toStdString();
    };
    switch (kind) {
        case control_kind::label:
        case control_kind::unset: {
            // Each line of a text that does not wrap is as wide as the label at most (a wrapped one
            // is by its wrapping), and the ink of its last line ends inside the label.
            if (!model.wraps) {
                for (const QString& line : text.split(QChar('\n'))) {
                    if (fm.horizontalAdvance(line) > room.width()) {
                        return say(QStringLiteral("width"), fm.horizontalAdvance(line), room.width());
                    }
                }
            }
            const int flags = Qt::AlignLeft | Qt::AlignTop | (model.wraps ? Qt::TextWordWrap : 0);
            const QRect lines = fm.boundingRect(
                QRect(0, 0, model.wraps ? room.width() : INT_MAX / 4, INT_MAX / 4), flags, text);
            const int ink_end =
                lines.height() - fm.height() + fm.ascent() + fm.tightBoundingRect(text).bottom() + 1;
            if (ink_end > room.height()) {
                return say(QStringLiteral("height"), ink_end, room.height());
            }
            return {};
        }
        case control_kind::button: {
            // The text inside the button's two-pixel frame on either side.
            const int need = fm.horizontalAdvance(text) + 4;
            if (need > room.width()) {
                return say(QStringLiteral("width"), need, room.width());
            }
            if (fm.height() > room.height()) {
                return say(QStringLiteral("height"), fm.height(), room.height());
            }
            return {};
        }
        case control_kind::check: {
            const QStyle* s = w->style();
            const int need = s->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w) +
                             s->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w) +
                             fm.horizontalAdvance(text);
            return need > room.width() ? say(QStringLiteral("width"), need, room.width()) : std::string();
        }
        case control_kind::box: {
            // The caption, in the place the style gives it along the top edge, stays clear of
            // everything shown in the box.
            auto* box = static_cast<QGroupBox*>(w);
            QStyleOptionGroupBox opt;
            opt.initFrom(box);
            opt.fontMetrics = fm;
            opt.text = text;
            opt.lineWidth = 1;
            opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            opt.textAlignment = box->alignment();
            const QRect label =
                box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
            if (label.right() >= room.width()) {
                return say(QStringLiteral("caption width"), label.right() + 1, room.width());
            }
            for (QWidget* child : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (!child->isHidden() && child->geometry().top() < label.bottom() + 1 &&
                    child->geometry().right() >= label.left() && child->geometry().left() <= label.right()) {
                    return say(QStringLiteral("caption above ") + child->objectName(), label.bottom() + 1,
                               child->geometry().top());
                }
            }
            return {};
        }
        case control_kind::edit: {
            auto* edit = static_cast<QLineEdit*>(w);
            // QLineEdit's frame and its two-pixel margins on either side.
            const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
            const int need = fm.horizontalAdvance(text) + 2 * frame + 4;
            return need > room.width() ? say(QStringLiteral("width"), need, room.width()) : std::string();
        }
        case control_kind::number: {
            QLineEdit* line = static_cast<QAbstractSpinBox*>(w)->findChild<QLineEdit*>();
            const int need = fm.horizontalAdvance(text) + 4;
            return line != nullptr && need > line->width() ? say(QStringLiteral("width"), need, line->width())
                                                           : std::string();
        }
        case control_kind::list: {
            auto* list = static_cast<QListWidget*>(w);
            const int need = fm.horizontalAdvance(text) + 4;  // the delegate's margins
            const int height = static_cast<const list_control&>(model).item_height;
            if (need > list->viewport()->width()) {
                return say(QStringLiteral("width"), need, list->viewport()->width());
            }
            return fm.height() > height ? say(QStringLiteral("row height"), fm.height(), height)
                                        : std::string();
        }
        case control_kind::memo: {
            // The page shows whole lines: at the top, no line is cut by the bottom edge, and scrolled
            // to its end, the last line is whole.
            auto* memo = static_cast<QPlainTextEdit*>(w);
            QScrollBar* bar = memo->verticalScrollBar();
            const int height = memo->viewport()->height();
            bar->setValue(0);
            const QRect at_edge = memo->cursorRect(memo->cursorForPosition(QPoint(1, height - 1)));
            if (bar->maximum() > 0 && at_edge.bottom() + 1 > height) {
                return say(QStringLiteral("whole lines"), at_edge.bottom() + 1, height);
            }
            bar->setValue(bar->maximum());
            QTextCursor end(memo->document());
            end.movePosition(QTextCursor::End);
            const int bottom = memo->cursorRect(end).bottom() + 1;
            bar->setValue(0);
            return bottom > height ? say(QStringLiteral("last line"), bottom, height) : std::string();
        }
        default:
            return {};
    }
}

// Shows every control of a screen, then puts each text noted for a control into it, one at a time,
// and measures it in the widget with the font the widget then has.
void expect_texts_fit(const char* screen, const control_walk& walk, screen_window& window,
                      const std::function<void()>& sync, const texts_by_control& texts) {
    walk([](std::string_view, std::string_view, control& c) { c.visible = true; });
    sync();
    int measured = 0;
    walk([&](std::string_view name, std::string_view, control& c) {
        QWidget* w = window.widget_for(name);
        ASSERT_NE(w, nullptr) << name;
        const auto found = texts.find(name);
        if (found == texts.end() || c.kind == control_kind::list) {
            return;
        }
        const std::string designed = c.text;
        const int designed_size = c.font_size;
        for (const shown& s : found->second) {
            c.text = s.text;
            c.font_size = s.font_size;
            sync();
            const std::string why = misfit(c.kind, c, w, screen_text(s.text), w->font());
            if (!why.empty()) {
                ADD_FAILURE() << screen << " " << name << " (" << c.geometry.w << "×" << c.geometry.h
                              << "): " << why << ": 「" << s.text << "」";
            }
            ++measured;
        }
        c.text = designed;
        c.font_size = designed_size;
        sync();
    });
    // A list's rows, each in the list's font at its row height.
    walk([&](std::string_view name, std::string_view, control& c) {
        const auto found = texts.find(name);
        if (found == texts.end() || c.kind != control_kind::list) {
            return;
        }
        QWidget* w = window.widget_for(name);
        for (const shown& s : found->second) {
            const std::string why = misfit(c.kind, c, w, screen_text(s.text), w->font());
            if (!why.empty()) {
                ADD_FAILURE() << screen << " " << name << ": " << why << ": 「" << s.text << "」";
            }
            ++measured;
        }
    });
    EXPECT_GT(measured, 20) << screen;
}

// The screen the windows must fit, in the screen's own pixels, at this run's scale.
QSize small_screen(const QWidget& w) {
    const qreal ratio = w.devicePixelRatioF();
    return ratio >= 2 ? QSize(2732, 1536) : QSize(1366, 768);
}

void expect_window_fits(QWidget& window, const char* what) {
    window.show();
    ASSERT_TRUE(framed(window)) << what;
    const QSize outer = window.frameGeometry().size() * window.devicePixelRatioF();
    const QSize screen = small_screen(window);
    EXPECT_LE(outer.width(), screen.width()) << what;
    EXPECT_LE(outer.height(), screen.height()) << what;
}

TEST(WindowFit, EveryTextOfTheMainWindowFitsItsControl) {
    gui_program g;
    main_screen& s = g.prog.form1.screen;
    const control_walk walk = [&s](const control_visit& v) { s.for_each_control(v); };
    texts_by_control texts;
    note_texts(texts, walk);
    g.prog.form1.refresh_deck_lists();
    note_texts(texts, walk);
    for (const std::string_view page : help_pages) {
        texts["Memo1"].insert({std::string(page), 0});
    }
    expect_window_fits(g.menu, "main window");
    expect_texts_fit(
        "main", walk, g.menu, [&] { g.menu.sync_from_model(); }, texts);
}

TEST(WindowFit, EveryTextOfTheDuelScreenFitsItsControl) {
    texts_by_control texts = duel_texts_in_play();
    gui_program g;
    duel_screen& s = g.prog.form2.screen;
    const control_walk walk = [&s](const control_visit& v) { s.for_each_control(v); };
    note_texts(texts, walk);
    g.start_duel();
    note_texts(texts, walk);
    for (const std::string_view title : music_titles) {
        texts["music_l2"].insert({std::string(title), 0});
    }
    expect_window_fits(g.duel, "duel window");
    expect_texts_fit(
        "duel", walk, g.duel, [&] { g.duel.sync_from_model(); }, texts);
}

TEST(WindowFit, TheSettingsDialogFitsAndShowsItsTextsWhole) {
    gui_program g;
    settings_dialog dialog(
        settings{}, [](const settings&) { return true; }, &g.menu);
    expect_window_fits(dialog, "settings dialog");
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        if (w->isVisible() && (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w))) {
            EXPECT_GE(w->width(), w->minimumSizeHint().width()) << w->objectName().toStdString();
        }
    }
    dialog.hide();
}

TEST(WindowFit, AReplayStoppedAtADisagreementFitsTheScreen) {
    application();
    const logged_duel d = play_logged_duel(2);
    ASSERT_TRUE(d.ended);
    const std::string log = chat_log(with_battle_number(d, 0, "2" + std::string(1 << 12, '4')));
    qt_host platform(nullptr, QStringLiteral("LUMARE"));
    auto watch = std::make_unique<duel_watch>(log, LUMARE_RUNTIME_DIR, watch_side::proposer, &platform);
    ASSERT_TRUE(watch->disagrees());
    watch->to_disagreement();
    auto window = std::make_unique<replay_window>(std::move(watch), QStringLiteral("tampered.log"));
    window->show();
    duel_watch& w = window->watch();
    ASSERT_TRUE(wait_until([&] { return w.at_stop() && !w.running() && window->words()->isVisible(); }));
    expect_window_fits(*window, "replay window");
}

}  // namespace
}  // namespace lumare
