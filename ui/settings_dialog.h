#pragma once
// The settings dialog, opened from the menu and from the duel screen: effects and music volume, mute,
// the オート switch's pause, the dialogs that pass by themselves, the clipboard watch, and the chat
// page's address. Every change applies at once and is saved in the
// settings file; an address that is not http or https is refused with a note and changes nothing.

#include <QDialog>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "screen/control_table.h"
#include "ui/settings.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QSlider;
class QSpinBox;

namespace lumare {

// The controls of the settings dialog, in the order its form shows them and Tab walks them; `window`
// is the dialog itself.
enum class settings_control : uint8_t {
    window,
    sound,
    music,
    mute,
    auto_pause,
    pass_dialogs,
    watch_clipboard,
    address,
    note,
    close,
};
inline constexpr std::size_t settings_control_count = index_of(settings_control::close) + 1;

class settings_dialog;
using settings_row = control_row<settings_dialog, settings_control>;

// The dialog's controls, which its form places (flag::laid_out): a slider's, a number's and an
// entry's caption is the label the form puts beside it, a switch's its own; the note below the form
// tells what could not be saved, the dialog's button box holds 閉じる.
namespace settings_rows {
using enum settings_control;
// clang-format off
inline constexpr std::array<settings_row, settings_control_count> rows = {{
    {window, "settings_dialog", nullptr, window, control_kind::window, {}, "設定", flag::laid_out},
    {sound, "sound_volume", nullptr, window, control_kind::slider, {}, "効果音", flag::laid_out, {}, "効果音の音量", 0, 100},
    {music, "music_volume", nullptr, window, control_kind::slider, {}, "音楽", flag::laid_out, {}, "音楽の音量", 0, 100},
    {mute, "mute", nullptr, window, control_kind::check, {}, "音を消す", flag::laid_out},
    // The pause after an empty message; a longer message waits longer.
    {auto_pause, "auto_pause_ms", nullptr, window, control_kind::number, {}, "オートの待ち", flag::laid_out, {}, "オートの待ち時間", lowest_auto_pause_ms, highest_auto_pause_ms},
    {pass_dialogs, "pass_dialogs", nullptr, window, control_kind::check, {}, "確認だけのダイアログを自動で閉じる", flag::laid_out},
    {watch_clipboard, "watch_clipboard", nullptr, window, control_kind::check, {}, "相手の行はコピーするだけで受けとり、自分の文字は自動でコピー", flag::laid_out},
    {address, "chat_url", nullptr, window, control_kind::edit, {}, "チャットページ", flag::laid_out, {}, "チャットページのアドレス"},
    {note, "note", nullptr, window, control_kind::label, {}, {}, flag::laid_out | flag::hidden},
    {close, "close", nullptr, window, control_kind::button, {}, "閉じる", flag::laid_out},
}};
// clang-format on
}  // namespace settings_rows
inline constexpr const std::array<settings_row, settings_control_count>& settings_controls =
    settings_rows::rows;
static_assert(rows_in_order(std::span<const settings_row>(settings_controls)),
              "every control of the settings dialog has its row, at its value");

class settings_dialog : public QDialog {
  public:
    // `apply` puts the settings into effect and saves them; it answers whether they were saved.
    settings_dialog(const settings& current, std::function<bool(const settings&)> apply,
                    QWidget* parent = nullptr);

    const settings& current() const { return current_; }
    // The widget of a row of settings_controls (null for the dialog), and whether a change of it
    // has a handler.
    QWidget* widget_for(std::size_t row) const { return row < widgets_.size() ? widgets_[row] : nullptr; }
    bool handles(std::size_t row) const { return row < handlers_.size() && handlers_[row] != nullptr; }

  private:
    void changed();
    void address_edited();

    settings current_;
    std::function<bool(const settings&)> apply_;
    std::array<QWidget*, settings_control_count> widgets_{};
    std::array<void (settings_dialog::*)(), settings_control_count> handlers_{};
    QSlider* sound_ = nullptr;
    QSlider* music_ = nullptr;
    QCheckBox* mute_ = nullptr;
    QCheckBox* pass_dialogs_ = nullptr;
    QCheckBox* watch_clipboard_ = nullptr;
    QSpinBox* auto_pause_ = nullptr;
    QLineEdit* address_ = nullptr;
    QLabel* note_ = nullptr;
};

class qt_host;

// What the settings change in the running program besides the sound.
struct settings_targets {
    std::string& chat_url;  // the duel screen's chat address
    int& auto_pause_ms;     // the duel screen's オート pause
};

// Takes the dialog's fields of `changed` into `live`, applies them at once (the host's volumes,
// `into`) and saves `live` into the settings file (`file` as load_settings takes it). False when the
// file could not be written; the settings apply all the same.
bool apply_settings(settings& live, const settings& changed, qt_host& host, const settings_targets& into,
                    const std::optional<std::string>& file);

// The volumes that reach the sound: none while muted.
inline int heard_volume(const settings& s, int volume) {
    return s.mute ? 0 : volume;
}

}  // namespace lumare
