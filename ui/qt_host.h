#pragma once
// The host on Qt: real repaints of both windows, nested event processing, pauses, dialogs, the
// desktop's browser and the sound system. Every door from the rules to the desktop goes through here.

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <string>
#include <string_view>

#include "screen/host.h"

namespace lumare {

class sound_device;
class main_window;
class duel_window;

class qt_host : public host {
  public:
    // `sound` may be null (no audio, or not open yet: see attach_sound); `title` is the caption of
    // every message box.
    qt_host(sound_device* sound, QString title);
    ~qt_host() override;
    qt_host(const qt_host&) = delete;
    qt_host& operator=(const qt_host&) = delete;

    // The windows that repaint() keeps in step with their models; set once both exist.
    void set_windows(main_window* main, duel_window* duel);
    // The sound, once it is open; the tune asked for before then starts now, at the volumes set.
    void attach_sound(sound_device* sound);
    // Effects and music volumes, 0..100, applied at once and to a sound attached later.
    void set_volumes(int sound_volume, int music_volume);

    void repaint() override;
    void process_events() override;
    void wait_for_events() override;
    void wake_at(int64_t deadline) override;
    void pause_ms(int ms) override;
    int64_t now_ms() override;
    void message_box(std::string_view text) override;
    using host::confirm;
    bool confirm(std::string_view title, std::string_view text, preset focus) override;
    // With set_passing on, these close by themselves after passing_ms, as OK or はい would.
    void passing_message_box(std::string_view text) override;
    bool passing_confirm(std::string_view title, std::string_view text) override;
    bool open_url(const std::string& url) override;
    void close_program() override;
    std::string clipboard_text() override;
    void set_clipboard_text(const std::string& text) override;
    void play_sound(int channel, std::string_view file) override;
    void play_music(const std::string& file) override;
    void stop_music() override;

    // The player's setting: the dialogs that decide nothing pass by themselves (and the reward
    // card goes once the player looks away from it, see duel_window::set_passes_reward).
    void set_passing(bool on);
    bool passing() const { return passing_; }
    int passing_ms = 1500;  // the pause before such a dialog passes
    // The player's setting: a line copied anywhere on the desktop is offered to the duel screen
    // (Tform2::clipboard_watched), which takes only the text it waits for.
    void set_watching_clipboard(bool on) { watching_ = on; }
    bool watching_clipboard() const override { return watching_; }

    const QString& title() const { return title_; }
    // How many times the sound has been pumped (each after a wake from the sound).
    int sound_pumps() const { return pumps_; }

  private:
    QWidget* dialog_parent();
    void clipboard_changed();
    static void wake_pump(void* self);
    void pump_sound();

    sound_device* sound_ = nullptr;
    std::string pending_music_;  // the tune asked for before the sound was open
    int sound_volume_ = -1;      // -1: none set, the device's own
    int music_volume_ = -1;
    QWidget* last_parent_ = nullptr;  // the window that was shown last, for boxes asked while none is
    QString title_;
    main_window* main_ = nullptr;
    duel_window* duel_ = nullptr;
    QElapsedTimer clock_;
    QTimer wake_;  // its timeout alone ends a wait_for_events: nothing is connected to it
    // Receives the pumps that the sound's wakes queue (never a timer: a quiet sound costs nothing).
    QObject pump_;
    std::atomic<bool> pump_queued_{false};
    int pumps_ = 0;
    bool passing_ = false;
    bool watching_ = false;
    QString own_clipboard_;
    QMetaObject::Connection watch_;  // the text the copy buttons put there last: never offered back
};

// The program's texts use "\r" (alone or before "\n") for a line break; Qt wants "\n".
QString screen_text(std::string_view text);

// "ＭＳ Ｐゴシック", the face the screens are designed in, drawn with IPA P Gothic.
void install_font_substitutes();

}  // namespace lumare
