/*
 * Shows a duel_watch as a window: a duel_window that takes no input, a bar of controls under it
 * and a text box for a disagreement. The bar's handlers steer the watch and leave the playing to
 * run_now, which run_soon queues on the event loop. During a run the watch calls back into bind
 * for a new Tform2, into update_bar after a change, and into a sync and repaint of the duel
 * window. Closing sets closing_ first and deletes the window later, so it never disappears under a
 * run in progress.
 */
#include "ui/replay_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "duel/tform2.h"
#include "ui/duel_window.h"
#include "ui/fixed_window.h"
#include "ui/laid_out.h"
#include "verify/watch.h"

namespace lumare {

namespace {

// No part of the watched screen takes the focus: Tab walks the bar only.
void keep_focus_out(QWidget& screen) {
    screen.setFocusPolicy(Qt::NoFocus);
    // findChildren goes down through all levels but finds only widgets that exist already, so the
    // screen must be fully built before this call.
    for (QWidget* w : screen.findChildren<QWidget*>()) {
        w->setFocusPolicy(Qt::NoFocus);
    }
}

}  // namespace

replay_window::replay_window(std::unique_ptr<duel_watch> watch, const QString& log_name, QWidget* parent)
    : QWidget(parent, Qt::Window), watch_(std::move(watch)) {
    const bool proposer = watch_->side() == watch_side::proposer;
    setWindowTitle(
        QStringLiteral("LUMARE リプレイ：%1（%2）")
            .arg(log_name, proposer ? QStringLiteral("申しこんだ側") : QStringLiteral("受けた側")));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 4);
    layout_->setSpacing(4);
    // The window follows its layout's size hint, so it grows and shrinks as words_ is shown and
    // hidden.
    layout_->setSizeConstraint(QLayout::SetFixedSize);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(6, 0, 6, 0);
    for (const replay_row& r : replay_controls) {
        if (r.kind != control_kind::window) {
            widgets_[index_of(r.id)] = make_laid_out(r, this);
        }
    }
    using enum replay_control;
    auto widget = [this](replay_control c) { return widgets_[index_of(c)]; };
    // These casts are unchecked: the kind of each row in replay_controls must make the widget type
    // named here.
    pause_ = static_cast<QPushButton*>(widget(pause));
    previous_ = static_cast<QPushButton*>(widget(previous));
    next_ = static_cast<QPushButton*>(widget(next));
    start_ = static_cast<QPushButton*>(widget(start));
    disagreement_ = static_cast<QPushButton*>(widget(disagreement));
    position_ = static_cast<QLabel*>(widget(position));
    duel_choice_ = static_cast<QComboBox*>(widget(duel_choice));
    words_ = static_cast<QPlainTextEdit*>(widget(words));
    // A log of several duels says how many it holds, and the player picks the one to watch.
    for (int k = 0; k < watch_->duel_count(); ++k) {
        duel_choice_->addItem(QString::fromStdString(watch_->duel_caption(k)));
    }
    duel_choice_->setToolTip(
        QStringLiteral("このログには対戦が%1つあります / the log holds %1 duels").arg(watch_->duel_count()));
    duel_choice_->setVisible(watch_->duel_count() > 1);
    for (const replay_control c : replay_bar_order) {
        bar->addWidget(widget(c));
    }
    bar->addStretch(1);
    bar->addWidget(position_);
    words_->setMaximumHeight(90);

    handlers_[index_of(pause)] = [this](int) {
        if (watch_->paused()) {
            watch_->go_on();
        } else {
            watch_->pause();
        }
        run_soon();
    };
    handlers_[index_of(next)] = [this](int) {
        watch_->next();
        run_soon();
    };
    handlers_[index_of(previous)] = [this](int) {
        watch_->previous();
        run_soon();
    };
    handlers_[index_of(start)] = [this](int) {
        watch_->to_start();
        run_soon();
    };
    handlers_[index_of(duel_choice)] = [this](int index) {
        // If putting the old choice back below signals a change, it arrives with the current index
        // and ends here.
        if (index == watch_->duel_index()) {
            return;
        }
        if (const auto why = watch_->choose_duel(index)) {
            duel_choice_->setCurrentIndex(watch_->duel_index());
            QMessageBox box(QMessageBox::Warning, windowTitle(),
                            QStringLiteral("この対戦は再生できません / this duel cannot be watched: ") +
                                QString::fromStdString(*why),
                            QMessageBox::Ok, this);
            box.setTextFormat(Qt::PlainText);
            box.exec();
            return;
        }
        // Another duel may report its own stop through on_stop. Going back to the start leaves the
        // flag alone, so reaching the stop of the same duel again reports nothing.
        stop_told_ = false;
        run_soon();
    };
    handlers_[index_of(disagreement)] = [this](int) {
        watch_->to_disagreement();
        run_soon();
    };
    for (const replay_row& r : replay_controls) {
        // Handlers must be set before this loop, since rows without one stay unconnected. The
        // lambda keeps the row and looks the handler up at each press.
        if (const std::size_t row = index_of(r.id); handlers_[row]) {
            on_press(widgets_[row], r.kind, this, [this, row](int value) { handlers_[row](value); });
        }
    }

    watch_->on_new_screen = [this](Tform2& form) { bind(form); };
    watch_->on_change = [this] { update_bar(); };
    watch_->platform().on_repaint = [this] {
        if (duel_ != nullptr) {
            duel_->sync_from_model();
            duel_->repaint();
        }
        update_bar();
    };
    // The bar under the screen; the screen goes above it once the first duel screen is made.
    layout_->addLayout(bar);
    layout_->addWidget(words_);
    update_bar();
    // Queued, not run here, so that the creator can set on_stop and on_closed before the first
    // run.
    run_soon();
}

replay_window::~replay_window() {
    watch_->on_new_screen = nullptr;
    watch_->on_change = nullptr;
    watch_->platform().on_repaint = nullptr;
    // Deleted by hand because watch_ is a member and goes before QWidget's destructor would delete
    // the children; the duel window must not outlive the form it draws.
    delete duel_;
    duel_ = nullptr;
}

void replay_window::bind(Tform2& form) {
    // The new screen replaces the old one before the old one's program goes.
    auto* fresh = new duel_window(form, this);
    // As a plain widget it sits inside this window's layout instead of opening as a window of its
    // own.
    fresh->setWindowFlags(Qt::Widget);
    fresh->setAttribute(Qt::WA_TransparentForMouseEvents);
    keep_focus_out(*fresh);
    if (duel_ != nullptr) {
        delete layout_->replaceWidget(duel_, fresh);  // the replaced item is ours to delete
        delete duel_;
    } else {
        layout_->insertWidget(0, fresh);
    }
    duel_ = fresh;
    duel_->refresh();
}

void replay_window::update_bar() {
    const duel_watch& w = *watch_;
    position_->setText(QString::fromStdString(w.position_text()));
    // A run still under way counts as not stopped, even when at_stop() already holds.
    const bool stopped = w.at_stop() && !w.running();
    pause_->setText(w.paused() ? QStringLiteral("再開") : QStringLiteral("一時停止"));
    pause_->setEnabled(!stopped);
    next_->setEnabled(!stopped);
    previous_->setEnabled(w.actions_played() > 0 || w.running());
    start_->setEnabled(w.actions_played() > 0 || w.running());
    disagreement_->setVisible(w.disagrees());
    disagreement_->setEnabled(!stopped);
    if (w.disagrees() && w.at_stop()) {
        const QString text = QString::fromStdString(w.disagreement_text());
        // Setting the text resets the cursor and scroll position, and this runs at every repaint,
        // so the same text is left alone.
        if (words_->toPlainText() != text) {
            words_->setPlainText(text);
        }
        words_->setVisible(true);
    } else {
        words_->setVisible(false);
    }
}

// Merges requests: two quick presses of next call watch_->next() twice but queue one run. The flag
// is cleared before run_now, so a request made during a run queues another call.
void replay_window::run_soon() {
    if (run_queued_) {
        return;
    }
    run_queued_ = true;
    QTimer::singleShot(0, this, [this] {
        run_queued_ = false;
        run_now();
    });
}

void replay_window::run_now() {
    if (watch_->running()) {
        return;  // the run under way takes the request up
    }
    watch_->run();
    // What was played without a picture reaches the screen now, with the fighters' panels and the
    // turn that the screen's refresh writes.
    if (duel_ != nullptr) {
        duel_->refresh();
    }
    update_bar();
    // The window may have been closed during the run; the close is finished here and on_stop is
    // skipped.
    if (closing_) {
        finish_close();
        return;
    }
    if (watch_->at_stop() && !stop_told_) {
        stop_told_ = true;
        if (on_stop) {
            on_stop();
        }
    }
}

void replay_window::closeEvent(QCloseEvent* e) {
    // Closing a replay costs nothing: no question, no penalty, nothing saved.
    e->accept();
    if (closing_) {
        return;
    }
    closing_ = true;
    watch_->close();
    if (!watch_->running()) {
        QTimer::singleShot(0, this, [this] { finish_close(); });
    }
    // Otherwise the action under way ends without a picture, and run_now finishes the close.
}

// Can be reached both from closeEvent's timer and from a queued run_now, so close_told_ lets only
// the first through. deleteLater is needed because run_now may still be on the stack.
void replay_window::finish_close() {
    if (close_told_) {
        return;
    }
    close_told_ = true;
    hide();
    if (on_closed) {
        on_closed();
    }
    deleteLater();
}

}  // namespace lumare
