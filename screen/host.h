#pragma once
// The only door from the rules to the platform. The presentation operations, the menu and the duel
// call these; the Qt host (ui/) and the headless host (sim/) implement them.

#include <cstdint>
#include <string>
#include <string_view>

#include "data/web_address.h"  // is_web_address: what open_url accepts

namespace lumare {

class host {
  public:
    virtual ~host() = default;

    // Draw the windows from their models now (synchronous repaint).
    virtual void repaint() = 0;
    // Handle whatever events are pending, once, and return.
    virtual void process_events() = 0;
    // Block until at least one event has arrived and been handled (a waiting program uses no CPU).
    virtual void wait_for_events() = 0;
    // The next wait_for_events returns at the latest at `deadline` on now_ms's clock (a wait that
    // ends by itself); a host whose waits are woken often enough anyway may ignore it.
    virtual void wake_at(int64_t deadline) { static_cast<void>(deadline); }
    virtual void pause_ms(int ms) = 0;
    // Monotonic milliseconds, the time base of animations such as the pulsing prompt.
    virtual int64_t now_ms() = 0;
    // False where nothing need be animated (fast headless runs): type_msg then shows the whole text
    // at once, and a flash takes its time in one pause without its blinks.
    virtual bool animates() const { return true; }
    // False where the player's record need not reach the disk (fast headless runs): the duel then
    // changes the record in memory as always but does not save it.
    virtual bool keeps_records() const { return true; }

    virtual void message_box(std::string_view text) = 0;
    // Which answer Enter gives: yes, or no where yes costs the player something.
    enum class preset { yes, no };
    virtual bool confirm(std::string_view title, std::string_view text, preset focus) = 0;
    bool confirm(std::string_view title, std::string_view text) { return confirm(title, text, preset::yes); }
    // The same for a dialog that decides nothing: a notice the duel goes on from whatever the
    // player does, a question whose answer is already known to be yes. A host may let these pass by
    // themselves after a short pause (a setting of the player's); by default they are the above.
    virtual void passing_message_box(std::string_view text) { message_box(text); }
    virtual bool passing_confirm(std::string_view title, std::string_view text) {
        return confirm(title, text);
    }
    // Hands an http or https address to the desktop's browser; refuses anything else.
    virtual bool open_url(const std::string& url) = 0;
    // Close the main window: the program ends when control returns to the event loop.
    virtual void close_program() = 0;

    // The desktop's clipboard as text (UTF-8): the copy buttons put a text there for the chat, the
    // paste buttons read what the player copied from it.
    virtual std::string clipboard_text() = 0;
    // Whether the clipboard is watched for the opponent's texts (a setting): the own texts to send
    // then go onto it as they appear.
    virtual bool watching_clipboard() const { return false; }
    virtual void set_clipboard_text(const std::string& text) = 0;

    // Sound effects on channels 0..3 and the background music; failures are silent. The rules name
    // their sounds by literals: a view spares building a string for every click.
    virtual void play_sound(int channel, std::string_view file) = 0;
    virtual void play_music(const std::string& file) = 0;  // "not" stops
    virtual void stop_music() = 0;
};

}  // namespace lumare
