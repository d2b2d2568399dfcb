#pragma once
// The settings dialog, opened from the menu and from the duel screen: effects and music volume, mute,
// and the chat page's address. Every change applies at once and is saved in the settings file; an
// address that is not http or https is refused with a note and changes nothing.

#include <QDialog>
#include <functional>
#include <optional>
#include <string>

#include "ui/settings.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QSlider;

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
    QLineEdit* address_ = nullptr;
    QLabel* note_ = nullptr;
};

class qt_host;

// Takes the dialog's fields of `changed` into `live`, applies them at once (the host's volumes, the
// duel screen's chat address) and saves `live` into the settings file (`file` as load_settings
// takes it). False when the file could not be written; the settings apply all the same.
bool apply_settings(settings& live, const settings& changed, qt_host& host, std::string& chat_url,
                    const std::optional<std::string>& file);

// The volumes that reach the sound: none while muted.
inline int heard_volume(const settings& s, int volume) {
    return s.mute ? 0 : volume;
}

}  // namespace lumare
