#pragma once
// The settings dialog, opened from the menu and from the duel screen: effects and music volume, mute,
// the オート switch's pause, the dialogs that pass by themselves, the clipboard watch, and the chat
// page's address. Every change applies at once and is saved in the
// settings file; an address that is not http or https is refused with a note and changes nothing.

#include <QDialog>
#include <functional>
#include <optional>
#include <string>

#include "ui/settings.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QSlider;
class QSpinBox;

namespace lumare {

class settings_dialog : public QDialog {
  public:
    // `apply` puts the settings into effect and saves them; it answers whether they were saved.
    settings_dialog(const settings& current, std::function<bool(const settings&)> apply,
                    QWidget* parent = nullptr);

    const settings& current() const { return current_; }

  private:
    void changed();
    void address_edited();

    settings current_;
    std::function<bool(const settings&)> apply_;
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
