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
#include "ui/qt_host.h"

namespace lumare {
namespace {

QSlider* volume_slider(QWidget* parent, int value) {
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setRange(0, 100);
    slider->setSingleStep(5);
    slider->setPageStep(10);
    slider->setValue(value);
    return slider;
}

}  // namespace

bool apply_settings(settings& live, const settings& changed, qt_host& host, const settings_targets& into,
                    const std::optional<std::string>& file) {
    live.sound_volume = changed.sound_volume;
    live.music_volume = changed.music_volume;
    live.mute = changed.mute;
    live.pass_dialogs = changed.pass_dialogs;
    live.watch_clipboard = changed.watch_clipboard;
    host.set_passing(live.pass_dialogs);
    host.set_watching_clipboard(live.watch_clipboard);
    if (changed.auto_pause_ms >= lowest_auto_pause_ms && changed.auto_pause_ms <= highest_auto_pause_ms) {
        live.auto_pause_ms = changed.auto_pause_ms;
    }
    into.auto_pause_ms = live.auto_pause_ms;
    if (is_web_address(changed.chat_url)) {
        live.chat_url = changed.chat_url;
    }
    host.set_volumes(heard_volume(live, live.sound_volume), heard_volume(live, live.music_volume));
    into.chat_url = live.chat_url;
    return save_settings(live, file);
}

settings_dialog::settings_dialog(const settings& current, std::function<bool(const settings&)> apply,
                                 QWidget* parent)
    : QDialog(parent), current_(current), apply_(std::move(apply)) {
    setWindowTitle(QStringLiteral("設定"));
    setModal(true);
    auto* form = new QFormLayout;
    sound_ = volume_slider(this, current_.sound_volume);
    sound_->setObjectName(QStringLiteral("sound_volume"));
    sound_->setAccessibleName(QStringLiteral("効果音の音量"));
    music_ = volume_slider(this, current_.music_volume);
    music_->setObjectName(QStringLiteral("music_volume"));
    music_->setAccessibleName(QStringLiteral("音楽の音量"));
    mute_ = new QCheckBox(QStringLiteral("音を消す"), this);
    mute_->setObjectName(QStringLiteral("mute"));
    mute_->setChecked(current_.mute);
    auto_pause_ = new QSpinBox(this);
    auto_pause_->setObjectName(QStringLiteral("auto_pause_ms"));
    auto_pause_->setAccessibleName(QStringLiteral("オートの待ち時間"));
    auto_pause_->setRange(lowest_auto_pause_ms, highest_auto_pause_ms);
    auto_pause_->setSingleStep(100);
    auto_pause_->setSuffix(QStringLiteral(" ミリ秒"));
    auto_pause_->setValue(current_.auto_pause_ms);
    pass_dialogs_ = new QCheckBox(QStringLiteral("確認だけのダイアログを自動で閉じる"), this);
    pass_dialogs_->setObjectName(QStringLiteral("pass_dialogs"));
    pass_dialogs_->setChecked(current_.pass_dialogs);
    watch_clipboard_ =
        new QCheckBox(QStringLiteral("相手の行はコピーするだけで受けとり、自分の文字は自動でコピー"), this);
    watch_clipboard_->setObjectName(QStringLiteral("watch_clipboard"));
    watch_clipboard_->setChecked(current_.watch_clipboard);
    address_ = new QLineEdit(QString::fromStdString(current_.chat_url), this);
    address_->setObjectName(QStringLiteral("chat_url"));
    address_->setAccessibleName(QStringLiteral("チャットページのアドレス"));
    address_->setMinimumWidth(260);
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("note"));
    note_->setTextFormat(Qt::PlainText);
    note_->setWordWrap(true);
    note_->hide();
    form->addRow(QStringLiteral("効果音"), sound_);
    form->addRow(QStringLiteral("音楽"), music_);
    form->addRow(QString(), mute_);
    // The pause after an empty message; a longer message waits longer.
    form->addRow(QStringLiteral("オートの待ち"), auto_pause_);
    form->addRow(QString(), pass_dialogs_);
    form->addRow(QString(), watch_clipboard_);
    form->addRow(QStringLiteral("チャットページ"), address_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("閉じる"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note_);
    layout->addWidget(buttons);

    connect(sound_, &QSlider::valueChanged, this, [this] { changed(); });
    connect(music_, &QSlider::valueChanged, this, [this] { changed(); });
    connect(mute_, &QCheckBox::toggled, this, [this] { changed(); });
    connect(pass_dialogs_, &QCheckBox::toggled, this, [this] { changed(); });
    connect(watch_clipboard_, &QCheckBox::toggled, this, [this] { changed(); });
    connect(auto_pause_, &QSpinBox::valueChanged, this, [this] { changed(); });
    connect(address_, &QLineEdit::textEdited, this, [this] { address_edited(); });
}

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
    note_->hide();
    current_.chat_url = url;
    changed();
}

}  // namespace lumare
