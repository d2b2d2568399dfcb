#pragma once
// The duel screen's player of the rules' events: it types each message from the catalogue, flashes,
// sounds, changes pictures and waits for the click, as the events come, so that the screen shows the
// duel exactly as the rules report it. Where nobody looks at the screen (`shows` false: the
// simulator, the verifier) it only answers the waits, as the host answers them, and saves.

#include <string>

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

  private:
    Tform2& f;
    std::string text_;  // the message being typed, built in place
};

}  // namespace lumare
