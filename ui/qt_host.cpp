#include "ui/qt_host.h"

#include <QAbstractEventDispatcher>
#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFont>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QUrl>
#include <algorithm>

#include "sound/sound_device.h"
#include "ui/duel_window.h"
#include "ui/main_window.h"

namespace lumare {

QString screen_text(std::string_view text) {
    QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QChar('\r'), QChar('\n'));
    return s;
}

void install_font_substitutes() {
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
}

qt_host::qt_host(sound_device* sound, QString title) : title_(std::move(title)) {
    clock_.start();
    wake_.setSingleShot(true);
    wake_.setTimerType(Qt::PreciseTimer);
    attach_sound(sound);
}

qt_host::~qt_host() {
    attach_sound(nullptr);
}

// The sound's wake, on any thread: one pump is queued for the main thread, however many wakes come
// before it runs. Nothing is pumped while nothing plays, so a quiet wait never wakes for the sound.
void qt_host::wake_pump(void* self) {
    auto* h = static_cast<qt_host*>(self);
    if (!h->pump_queued_.exchange(true)) {
        QMetaObject::invokeMethod(
            &h->pump_, [h] { h->pump_sound(); }, Qt::QueuedConnection);
    }
}

void qt_host::pump_sound() {
    pump_queued_.store(false);
    ++pumps_;
    if (sound_ != nullptr) {
        sound_->pump();
    }
}

void qt_host::attach_sound(sound_device* sound) {
    if (sound_ != nullptr) {
        sound_->set_wake(nullptr, nullptr);
    }
    sound_ = sound;
    if (sound_ == nullptr) {
        return;
    }
    sound_->set_wake(&qt_host::wake_pump, this);
    if (sound_volume_ >= 0) {
        sound_->set_volumes(sound_volume_, music_volume_);
    }
    if (!pending_music_.empty()) {
        sound_->play_music(pending_music_);
        pending_music_.clear();
    }
}

void qt_host::set_volumes(int sound_volume, int music_volume) {
    sound_volume_ = sound_volume;
    music_volume_ = music_volume;
    if (sound_ != nullptr) {
        sound_->set_volumes(sound_volume_, music_volume_);
    }
}

void qt_host::set_windows(main_window* main, duel_window* duel) {
    main_ = main;
    duel_ = duel;
    if (duel_ != nullptr) {
        duel_->set_passes_reward(passing_);
        if (!watch_) {
            watch_ = QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &pump_,
                                      [this] { clipboard_changed(); });
        }
    }
}

void qt_host::set_passing(bool on) {
    passing_ = on;
    if (duel_ != nullptr) {
        duel_->set_passes_reward(on);
    }
}

void qt_host::clipboard_changed() {
    if (!watching_ || duel_ == nullptr) {
        return;
    }
    // Read only while the switch is on: what else the player copies never reaches the duel.
    const QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty() || text == own_clipboard_) {
        return;
    }
    duel_->offer_clipboard(text);
}

void qt_host::repaint() {
    if (main_ != nullptr) {
        main_->sync_from_model();
        if (main_->isVisible()) {
            main_->repaint();
        }
    }
    if (duel_ != nullptr) {
        duel_->sync_from_model();
        if (duel_->isVisible()) {
            duel_->repaint();
        }
    }
}

void qt_host::process_events() {
    QCoreApplication::processEvents();
}

void qt_host::wait_for_events() {
    // Blocks until something arrives; the duel screen's 50 ms timer wakes it at the latest.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void qt_host::wake_at(int64_t deadline) {
    const int64_t wait = std::max<int64_t>(0, deadline - now_ms());
    if (!wake_.isActive() || wake_.remainingTime() > wait) {
        wake_.start(static_cast<int>(std::min<int64_t>(wait, 1 << 30)));
    }
}

void qt_host::pause_ms(int ms) {
    if (ms > 0) {
        QThread::msleep(static_cast<unsigned long>(ms));
    }
}

int64_t qt_host::now_ms() {
    return clock_.elapsed();
}

QWidget* qt_host::dialog_parent() {
    // A box belongs to the window that asks; between the two windows (the duel window hidden, the
    // menu not yet shown, at the end of a duel) that is the one shown last, so no box floats alone.
    // Once both windows exist, they first take what their models say, so that the box never sits
    // on a window that the next refresh hides. (A box at start-up, before the menu is laid out,
    // shows nothing of it.)
    if (duel_ != nullptr) {
        duel_->sync_from_model();
        if (main_ != nullptr) {
            main_->sync_from_model();
        }
    }
    if (duel_ != nullptr && duel_->isVisible()) {
        last_parent_ = duel_;
    } else if (main_ != nullptr && main_->isVisible()) {
        last_parent_ = main_;
    }
    return last_parent_;
}

void qt_host::message_box(std::string_view text) {
    QMessageBox box(QMessageBox::NoIcon, title_, screen_text(text), QMessageBox::Ok, dialog_parent());
    // The texts come from the data files (card names among them): shown as they are, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool qt_host::confirm(std::string_view title, std::string_view text, preset focus) {
    QMessageBox box(QMessageBox::Question, screen_text(title), screen_text(text), QMessageBox::NoButton,
                    dialog_parent());
    box.setTextFormat(Qt::PlainText);
    QPushButton* yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
    box.setDefaultButton(focus == preset::yes ? yes : no);
    box.exec();
    return box.clickedButton() == yes;
}

void qt_host::passing_message_box(std::string_view text) {
    if (!passing_) {
        message_box(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, title_, screen_text(text), QMessageBox::Ok, dialog_parent());
    box.setTextFormat(Qt::PlainText);
    QTimer::singleShot(passing_ms, &box, [&box] { box.accept(); });
    box.exec();
}

bool qt_host::passing_confirm(std::string_view title, std::string_view text) {
    if (!passing_) {
        return confirm(title, text);
    }
    QMessageBox box(QMessageBox::Question, screen_text(title), screen_text(text), QMessageBox::NoButton,
                    dialog_parent());
    box.setTextFormat(Qt::PlainText);
    QPushButton* yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
    box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    // The player may still answer いいえ before the pause is up.
    QTimer::singleShot(passing_ms, yes, [yes] { yes->click(); });
    box.exec();
    return box.clickedButton() == yes;
}

bool qt_host::open_url(const std::string& url) {
    // Only a web address reaches the desktop; anything else could name a program or a local file.
    if (!is_web_address(url)) {
        return false;
    }
    const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
    if (!address.isValid()) {
        return false;
    }
    return QDesktopServices::openUrl(address);
}

std::string qt_host::clipboard_text() {
    return QGuiApplication::clipboard()->text().toStdString();
}

void qt_host::set_clipboard_text(const std::string& text) {
    own_clipboard_ = QString::fromStdString(text);
    QGuiApplication::clipboard()->setText(own_clipboard_);
}

void qt_host::close_program() {
    if (main_ != nullptr) {
        main_->close();
    }
    // The main loop ends when control returns to it; operations still suspended run out first.
    QCoreApplication::exit(0);
}

void qt_host::play_sound(int channel, std::string_view file) {
    if (sound_ != nullptr) {
        sound_->play_sound(channel, std::string(file));
    }
}

void qt_host::play_music(const std::string& file) {
    if (sound_ != nullptr) {
        sound_->play_music(file);
    } else if (!file.empty()) {
        pending_music_ = file == "not" ? std::string() : file;
    }
}

void qt_host::stop_music() {
    if (sound_ != nullptr) {
        sound_->stop_music();
    } else {
        pending_music_.clear();
    }
}

}  // namespace lumare
