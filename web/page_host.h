#pragma once
// The host of the program in a web page. The page calls into the program only to queue what the
// player did (`queue`); the program hands the browser its turn in every wait (`yield`: under
// Asyncify the wait returns to the browser and resumes when a timer or an event calls back; in a
// test, a script), and runs the queued events there, one by one, as the Qt host's processEvents
// does. So every event of the page reaches the rules only where they wait, and the rules run as
// straight sequences of steps, as on the desktop. What the program shows and plays goes to the
// page through `page`.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "screen/host.h"

namespace lumare {

// One thing the player did on the page.
struct page_event {
    enum class kind : uint8_t {
        press,          // a control pressed (a button, a picture, a list's row chosen)
        activate,       // Enter or a second tap on a list
        edited,         // an entry's text or a number field's value changed
        click,          // a click that ends a wait (the message area)
        tick,           // the screen's refresh
        dialog_answer,  // the answer to the dialog the page shows (value 1: yes or OK)
        close,          // the page is being left
    };
    kind what = kind::press;
    int screen = 0;               // which window's table the row belongs to
    std::size_t row = 0;          // the control's row in it
    std::string text;             // an entry's text; with a paste, the clipboard's text the page read
    int value = 0;                // a number field's value, a dialog's answer
    bool with_clipboard = false;  // `text` is also the clipboard's text as the page read it
};

class page_host final : public host {
  public:
    // What the page is asked to do; an empty one does nothing.
    struct page_calls {
        std::function<void()> repaint;
        // A dialog with `text`: a notice (question false) or a yes/no question; its answer comes
        // back as a dialog_answer event.
        std::function<void(std::string_view title, std::string_view text, bool question, preset focus)>
            dialog;
        std::function<void(const std::string& url)> open_url;
        std::function<void(const std::string& text)> set_clipboard;
        std::function<void(int channel, std::string_view file)> play_sound;
        std::function<void(const std::string& file)> play_music;
        std::function<void()> stop_music;
        std::function<void()> close;
    };
    page_calls page;
    // Hands the browser its turn until `until_ms` on the page's clock at the latest; returns earlier
    // once something may have been queued.
    std::function<void(int64_t until_ms)> yield;
    std::function<int64_t()> clock;
    // Runs one queued event on the program (the front end's handler tables).
    std::function<void(const page_event&)> dispatch;

    // Called by the page for what the player did; runs nothing yet.
    void queue(page_event e);
    std::size_t queued() const { return events_.size(); }
    bool closed() const { return closed_; }

    void repaint() override;
    void process_events() override;
    void wait_for_events() override;
    void wake_at(int64_t deadline) override;
    void pause_ms(int ms) override;
    int64_t now_ms() override;
    void message_box(std::string_view text) override;
    using host::confirm;
    bool confirm(std::string_view title, std::string_view text, preset focus) override;
    bool open_url(const std::string& url) override;
    void close_program() override;
    std::string clipboard_text() override;
    void set_clipboard_text(const std::string& text) override;
    void play_sound(int channel, std::string_view file) override;
    void play_music(const std::string& file) override;
    void stop_music() override;

    // The refresh the screen asks for while nothing happens, as the desktop's 50 ms timer.
    static constexpr int64_t refresh_ms = 50;

  private:
    // Runs the oldest queued event; false when none is queued.
    bool run_one();
    // Shows a dialog and waits for its answer; the events queued meanwhile wait for it.
    int ask(std::string_view title, std::string_view text, bool question, preset focus);

    std::deque<page_event> events_;
    std::string clipboard_;
    int64_t wake_ = -1;
    bool closed_ = false;
};

}  // namespace lumare
