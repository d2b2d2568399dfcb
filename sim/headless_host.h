#pragma once
// The host without a screen or a sound card: nothing is drawn, pauses are only added up, dialogs are
// answered from a script, and every wait for events is answered by `on_wait` (unset: by
// answer_wait(), a click on the duel screen, so that a duel's operations run straight through to the
// next prompt).

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "screen/host.h"

namespace lumare {

class Tform2;

class headless_host : public host {
  public:
    // Answers each wait for events. Unset: a click on `duel` (when set).
    std::function<void()> on_wait;
    Tform2* duel = nullptr;

    bool animate = false;        // type messages step by step (tests of typing)
    bool record_sounds = true;   // keep every play_sound in `sounds`
    bool record_dialogs = true;  // keep every confirm in `confirms` and every passing dialog in `passing`
    std::deque<bool> confirm_answers;  // answers to confirm(); empty: yes
    bool has_browser = true;           // false: open_url finds no browser for a web address

    // What happened, for tests to read.
    int64_t paused_ms = 0;
    int64_t clock_ms = 0;  // advances with the pauses and each wait
    int repaints = 0;
    int event_passes = 0;
    int waits = 0;
    std::vector<std::string> messages;                          // message boxes, in order
    std::vector<std::string> passing;                           // the dialogs that decide nothing
    std::vector<std::pair<std::string, std::string>> confirms;  // (title, text)
    std::vector<preset> confirm_presets;                        // the answer Enter gave, per confirm
    std::vector<std::pair<int, std::string>> sounds;            // (channel, file)
    std::vector<std::string> music;                             // every play_music / stop_music ("not")
    std::vector<std::string> opened_urls;
    bool program_closed = false;

    void repaint() override { ++repaints; }
    void process_events() override { ++event_passes; }
    // Advances the clock, then answers the wait with `on_wait` or, unset, with answer_wait().
    void wait_for_events() override;
    // A wait asked to end by `deadline` is woken then rather than at the next 50 ms.
    void wake_at(int64_t deadline) override { wake_deadline = deadline; }
    int64_t wake_deadline = -1;
    void pause_ms(int ms) override {
        paused_ms += ms;
        clock_ms += ms;
    }
    int64_t now_ms() override { return clock_ms; }
    bool animates() const override { return animate; }
    void message_box(std::string_view text) override { messages.emplace_back(text); }
    using host::confirm;
    bool confirm(std::string_view title, std::string_view text, preset focus) override;
    // Answered as the others are; their texts are also noted in `passing`, in order.
    void passing_message_box(std::string_view text) override {
        if (record_dialogs) {
            passing.emplace_back(text);
        }
        message_box(text);
    }
    bool passing_confirm(std::string_view title, std::string_view text) override {
        if (record_dialogs) {
            passing.emplace_back(text);
        }
        return confirm(title, text);
    }
    bool open_url(const std::string& url) override;
    void close_program() override { program_closed = true; }
    // The clipboard: a text of its own, which two hosts share when one is given the other's.
    std::shared_ptr<std::string> clipboard = std::make_shared<std::string>();
    std::string clipboard_text() override { return *clipboard; }
    void set_clipboard_text(const std::string& text) override { *clipboard = text; }
    bool watching = false;
    bool watching_clipboard() const override { return watching; }
    // A duel plays hundreds of sounds: when none are kept, this is all a sound costs.
    void play_sound(int channel, std::string_view file) override {
        if (record_sounds) {
            record_sound(channel, file);
        }
    }
    void play_music(const std::string& file) override { music.push_back(file); }
    void stop_music() override { music.push_back("not"); }

  protected:
    // The answer to a wait when `on_wait` is unset: a click on `duel` (when set).
    virtual void answer_wait();

  private:
    void record_sound(int channel, std::string_view file);
};

}  // namespace lumare
