/*
 * Lets the player edit the settings, with edits taking effect while the dialog is open. The dialog
 * builds its widgets from the settings_controls table, fills them from its own copy, current_, and
 * connects them last. An edit goes from a handler into current_ and on through the apply_
 * callback, whose false result is shown in the note. apply_settings carries such an edited copy
 * into the live settings, the host and the targets, then saves the file.
 */
#include "ui/settings_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <utility>

#include "data/web_address.h"
#include "ui/laid_out.h"
#include "ui/qt_host.h"

namespace lumare {

// Fields not copied here, such as auto_advance and the window positions, keep their live values,
// so a dialog holding older ones cannot write them back. The result tells only whether the file
// was saved; the new values are in force either way.
bool apply_settings(settings& live, const settings& changed, qt_host& host, const settings_targets& into,
                    const std::optional<std::string>& file) {
    live.sound_volume = changed.sound_volume;
    live.music_volume = changed.music_volume;
    live.mute = changed.mute;
    live.pass_dialogs = changed.pass_dialogs;
    live.watch_clipboard = changed.watch_clipboard;
    host.set_passing(live.pass_dialogs);
    host.set_watching_clipboard(live.watch_clipboard);
    // A pause out of range is dropped, not clamped: given 150 against the lowest of 200, live
    // keeps its old 1000, say, and the target and the file get that.
    if (changed.auto_pause_ms >= lowest_auto_pause_ms && changed.auto_pause_ms <= highest_auto_pause_ms) {
        live.auto_pause_ms = changed.auto_pause_ms;
    }
    into.auto_pause_ms = live.auto_pause_ms;
    if (is_web_address(changed.chat_url)) {
        live.chat_url = changed.chat_url;
    }
    // heard_volume is given live, so the new mute and volumes have to be in it by now.
    host.set_volumes(heard_volume(live, live.sound_volume), heard_volume(live, live.music_volume));
    into.chat_url = live.chat_url;
    return save_settings(live, file);
}

settings_dialog::settings_dialog(const settings& current, std::function<bool(const settings&)> apply,
                                 QWidget* parent)
    : QDialog(parent), current_(current), apply_(std::move(apply)) {
    using enum settings_control;
    setWindowTitle(QString::fromUtf8(settings_controls[0].caption.data(),
                                     static_cast<qsizetype>(settings_controls[0].caption.size())));
    setModal(true);
    auto* form = new QFormLayout;
    // The form's rows, then the note; the button box makes 閉じる after them.
    for (const settings_row& r : settings_controls) {
        if (r.kind != control_kind::window && r.id != close) {
            widgets_[index_of(r.id)] = make_laid_out(r, this);
        }
    }
    auto widget = [this](settings_control c) { return widgets_[index_of(c)]; };
    // These casts are unchecked: each row's kind in the table must make the widget type named
    // here.
    sound_ = static_cast<QSlider*>(widget(sound));
    music_ = static_cast<QSlider*>(widget(music));
    mute_ = static_cast<QCheckBox*>(widget(mute));
    auto_pause_ = static_cast<QSpinBox*>(widget(auto_pause));
    pass_dialogs_ = static_cast<QCheckBox*>(widget(pass_dialogs));
    watch_clipboard_ = static_cast<QCheckBox*>(widget(watch_clipboard));
    address_ = static_cast<QLineEdit*>(widget(address));
    note_ = static_cast<QLabel*>(widget(note));
    for (QSlider* volume : {sound_, music_}) {
        volume->setSingleStep(5);
        volume->setPageStep(10);
    }
    sound_->setValue(current_.sound_volume);
    music_->setValue(current_.music_volume);
    mute_->setChecked(current_.mute);
    auto_pause_->setSingleStep(100);
    auto_pause_->setSuffix(QStringLiteral(" ミリ秒"));
    auto_pause_->setValue(current_.auto_pause_ms);
    pass_dialogs_->setChecked(current_.pass_dialogs);
    watch_clipboard_->setChecked(current_.watch_clipboard);
    address_->setText(QString::fromStdString(current_.chat_url));
    address_->setMinimumWidth(260);
    note_->setTextFormat(Qt::PlainText);
    for (const settings_row& r : settings_controls) {
        if (r.kind != control_kind::window && r.id != close && r.id != note) {
            const QString caption =
                r.kind == control_kind::check
                    ? QString()
                    : QString::fromUtf8(r.caption.data(), static_cast<qsizetype>(r.caption.size()));
            form->addRow(caption, widgets_[index_of(r.id)]);
        }
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The box's rejected signal is not connected here; the button closes the dialog through the
    // accept handler set below.
    QPushButton* closing = buttons->button(QDialogButtonBox::Close);
    closing->setText(
        QString::fromUtf8(settings_controls[index_of(close)].caption.data(),
                          static_cast<qsizetype>(settings_controls[index_of(close)].caption.size())));
    closing->setObjectName(QStringLiteral("close"));
    widgets_[index_of(close)] = closing;
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note_);
    layout->addWidget(buttons);

    for (const settings_control c : {sound, music, mute, pass_dialogs, watch_clipboard, auto_pause}) {
        handlers_[index_of(c)] = &settings_dialog::changed;
    }
    handlers_[index_of(address)] = &settings_dialog::address_edited;
    handlers_[index_of(close)] = &QDialog::accept;
    // Connected only after the widgets have their starting values: otherwise filling the sound
    // slider could run changed() while the music slider is still unset, and save that. Rows
    // without a handler, such as the note, are skipped.
    for (const settings_row& r : settings_controls) {
        if (const auto h = handlers_[index_of(r.id)]; h != nullptr) {
            on_press(widgets_[index_of(r.id)], r.kind, this, [this, h](int) { (this->*h)(); });
        }
    }
}

// Rereads every input except the address field, so current_ keeps the last accepted address while
// an unfinished one stands in the field.
void settings_dialog::changed() {
    current_.sound_volume = sound_->value();
    current_.music_volume = music_->value();
    current_.mute = mute_->isChecked();
    current_.pass_dialogs = pass_dialogs_->isChecked();
    current_.watch_clipboard = watch_clipboard_->isChecked();
    current_.auto_pause_ms = auto_pause_->value();
    if (!apply_(current_)) {
        note_->setText(QStringLiteral("設定ファイルに保存できませんでした（この起動中は有効です）"));
        note_->show();
    }
}

void settings_dialog::address_edited() {
    const std::string url = address_->text().trimmed().toStdString();
    // Only a web address is ever handed to the browser; anything else stays unsaved.
    if (!is_web_address(url)) {
        note_->setText(
            QStringLiteral("http:// または https:// で始まるアドレスを入力して下さい。"
                           "それまでは前のアドレスのままです"));
        note_->show();
        return;
    }
    // Hidden before changed() runs, since that shows the note again when saving fails.
    note_->hide();
    current_.chat_url = url;
    changed();
}

}  // namespace lumare
