#pragma once
// The duel screen's player of the rules' events: it types each message from the catalogue, flashes,
// sounds, changes pictures and waits for the click, as the events come, so that the screen shows the
// duel exactly as the rules report it. Where nobody looks at the screen (`shows` false: the
// simulator, the verifier) it only answers the waits, as the host answers them, and saves.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "data/sjis.h"
#include "rules/events.h"

namespace lumare {

class Tform2;

class duel_presenter final : public duel_events {
  public:
    explicit duel_presenter(Tform2& duel) : f(duel) {}
    bool shows = true;

    void message(msg id, std::initializer_list<msg_arg> args) override;
    void line(msg id, std::initializer_list<msg_arg> args) override;
    void clear_messages() override;
    void wait() override;
    void flash(int slot, flash_colour colour) override;
    void marks(int attacker_slot, int target_slot) override;
    void marks_cleared() override;
    void sound(int channel, std::string_view file) override;
    void stop_music() override;
    void picture(int slot, picture_change to) override;
    void stake_shown(int32_t card_no) override;
    void stake_hidden() override;
    void save() override;

    // The typing and waiting themselves. A literal goes in as one of the program's own texts, whose
    // length is found by where it lies.
    void type_msg(sjis_text text);
    void type_line(sjis_text text);
    // Waits under the pulsing "▽" for the click (or オート's pause).
    void wait_click();
    // The same wait where nobody looks at the screen: no prompt, no オート; the host answers it.
    void answer_wait();
    void mark_sel(int square_slot, int arrow_slot);
    void flash_unit(int slot, flash_colour colour);
    std::size_t typed_since_wait = 0;  // Shift-JIS bytes typed since the last wait began

  private:
    // Where nothing is animated: the message written straight into the message area, as typing
    // would leave it. False (nothing done) when an argument lies inside the area.
    bool type_at_once(bool new_line, msg id, std::initializer_list<msg_arg> args);
    Tform2& f;
    std::string text_;  // the message being typed, built in place
};

}  // namespace lumare
