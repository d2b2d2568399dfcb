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
#include "verify/watch.h"

namespace lumare {

namespace {

// No part of the watched screen takes the focus: Tab walks the bar only.
void keep_focus_out(QWidget& screen) {
    screen.setFocusPolicy(Qt::NoFocus);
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
    layout_->setSizeConstraint(QLayout::SetFixedSize);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(6, 0, 6, 0);
    pause_ = new QPushButton(QStringLiteral("一時停止"), this);
    previous_ = new QPushButton(QStringLiteral("◀ 前の行動"), this);
    next_ = new QPushButton(QStringLiteral("次の行動 ▶"), this);
    start_ = new QPushButton(QStringLiteral("最初へ"), this);
    disagreement_ = new QPushButton(QStringLiteral("最初の食い違いへ"), this);
    position_ = new QLabel(this);
    pause_->setObjectName(QStringLiteral("replay_pause"));
    previous_->setObjectName(QStringLiteral("replay_previous"));
    next_->setObjectName(QStringLiteral("replay_next"));
    start_->setObjectName(QStringLiteral("replay_start"));
    disagreement_->setObjectName(QStringLiteral("replay_disagreement"));
    position_->setObjectName(QStringLiteral("replay_position"));
    // A log of several duels says how many it holds, and the player picks the one to watch.
    duel_choice_ = new QComboBox(this);
    duel_choice_->setObjectName(QStringLiteral("replay_duel"));
    for (int k = 0; k < watch_->duel_count(); ++k) {
        duel_choice_->addItem(QString::fromStdString(watch_->duel_caption(k)));
    }
    duel_choice_->setToolTip(
        QStringLiteral("このログには対戦が%1つあります / the log holds %1 duels").arg(watch_->duel_count()));
    duel_choice_->setVisible(watch_->duel_count() > 1);
    bar->addWidget(duel_choice_);
    for (QPushButton* b : {start_, previous_, pause_, next_}) {
        bar->addWidget(b);
    }
    bar->addWidget(disagreement_);
    bar->addStretch(1);
    bar->addWidget(position_);
    words_ = new QPlainTextEdit(this);
    words_->setObjectName(QStringLiteral("replay_words"));
    words_->setReadOnly(true);
    words_->setMaximumHeight(90);
    words_->setVisible(false);

    connect(pause_, &QPushButton::clicked, this, [this] {
        if (watch_->paused()) {
            watch_->go_on();
        } else {
            watch_->pause();
        }
        run_soon();
    });
    connect(next_, &QPushButton::clicked, this, [this] {
        watch_->next();
        run_soon();
    });
    connect(previous_, &QPushButton::clicked, this, [this] {
        watch_->previous();
        run_soon();
    });
    connect(start_, &QPushButton::clicked, this, [this] {
        watch_->to_start();
        run_soon();
    });
    connect(duel_choice_, &QComboBox::activated, this, [this](int index) {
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
        stop_told_ = false;
        run_soon();
    });
    connect(disagreement_, &QPushButton::clicked, this, [this] {
        watch_->to_disagreement();
        run_soon();
    });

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
    run_soon();
}

replay_window::~replay_window() {
    watch_->on_new_screen = nullptr;
    watch_->on_change = nullptr;
    watch_->platform().on_repaint = nullptr;
    delete duel_;
    duel_ = nullptr;
}

void replay_window::bind(Tform2& form) {
    // The new screen replaces the old one before the old one's program goes.
    auto* fresh = new duel_window(form, this);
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
        if (words_->toPlainText() != text) {
            words_->setPlainText(text);
        }
        words_->setVisible(true);
    } else {
        words_->setVisible(false);
    }
}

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
