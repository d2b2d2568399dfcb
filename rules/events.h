#pragma once
// What a step of the duel's rules reports as it changes the duel: messages by id with their
// arguments, flashes, sounds, pictures, the waits for the player's click. The duel screen plays them
// as they come (duel/presenter.h); a run nobody watches only answers the waits. The rules report in
// order and go on after each report, so a wait is also where they learn that the window was closed.

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "data/rng.h"
#include "rules/messages.h"

namespace lumare {

enum class flash_colour : uint32_t {
    red = 0xFF0000,
    yellow = 0xFFFF00,
    blue = 0x0000FF,
    black = 0x000000,
    green = 0x008000,
    white = 0xFFFFFF,
    magenta = 0xFF00FF,
};

// What a fighter's picture changes to.
enum class picture_change : uint8_t {
    card,  // the picture of its card as it stands
    dead,  // the fallen fighter's
    god,   // a fusion's lead
    hades,
};

class duel_events {
  public:
    virtual ~duel_events() = default;
    // A message that starts the message area afresh, or a line below what it shows.
    virtual void message(msg id, std::initializer_list<msg_arg> args) = 0;
    virtual void line(msg id, std::initializer_list<msg_arg> args) = 0;
    // The message area is emptied (a turn begins, the battle phase ends).
    virtual void clear_messages() = 0;
    // The player reads until a click, which draws the channel of its sound from the duel's
    // generator; a close of the window ends the wait as well and draws nothing.
    virtual void wait() = 0;
    virtual void flash(int slot, flash_colour colour) = 0;
    // The acting fighter's arrow and its target's square, for the action's battle phase.
    virtual void marks(int attacker_slot, int target_slot) = 0;
    virtual void marks_cleared() = 0;
    virtual void sound(int channel, std::string_view file) = 0;
    virtual void stop_music() = 0;
    virtual void picture(int slot, picture_change to) = 0;
    // The taken card is shown (card number) and put away after its wait.
    virtual void stake_shown(int32_t card_no) = 0;
    virtual void stake_hidden() = 0;
    // The result reached so far is saved now: a close from here on cannot undo it.
    virtual void save() = 0;
};

// One reported event, as event_list keeps it.
struct duel_event {
    enum class kind : uint8_t {
        message,
        line,
        clear_messages,
        wait,
        flash,
        marks,
        marks_cleared,
        sound,
        stop_music,
        picture,
        stake_shown,
        stake_hidden,
        save
    };
    kind what;
    msg id = msg::none;
    std::vector<msg_arg> args;  // a text argument points into the duel's state or the tables
    int slot = 0;
    int32_t value = 0;  // a flash's colour, a sound's channel, a picture, a card, a wait's draw, a target
    std::string_view file;

    friend bool operator==(const duel_event&, const duel_event&) = default;
};

// Keeps the events in order: the list a step produced, for a test or a front end that plays them
// later. Its waits end at once, as a click would: with a generator, each draws the channel of the
// click's sound from it, which the wait event keeps.
class event_list final : public duel_events {
  public:
    explicit event_list(rng* clicks = nullptr) : clicks_(clicks) {}
    std::vector<duel_event> events;

    void message(msg id, std::initializer_list<msg_arg> args) override {
        events.push_back({duel_event::kind::message, id, args});
    }
    void line(msg id, std::initializer_list<msg_arg> args) override {
        events.push_back({duel_event::kind::line, id, args});
    }
    void clear_messages() override { events.push_back({duel_event::kind::clear_messages}); }
    void wait() override {
        events.push_back(
            {duel_event::kind::wait, msg::none, {}, 0, clicks_ != nullptr ? 2 + clicks_->below(2) : 0});
    }
    void flash(int slot, flash_colour colour) override {
        events.push_back({duel_event::kind::flash, msg::none, {}, slot, static_cast<int32_t>(colour)});
    }
    void sound(int channel, std::string_view file) override {
        events.push_back({duel_event::kind::sound, msg::none, {}, 0, channel, file});
    }
    void marks(int attacker_slot, int target_slot) override {
        events.push_back({duel_event::kind::marks, msg::none, {}, attacker_slot, target_slot});
    }
    void marks_cleared() override { events.push_back({duel_event::kind::marks_cleared}); }
    void stop_music() override { events.push_back({duel_event::kind::stop_music}); }
    void picture(int slot, picture_change to) override {
        events.push_back({duel_event::kind::picture, msg::none, {}, slot, static_cast<int32_t>(to)});
    }
    void stake_shown(int32_t card_no) override {
        events.push_back({duel_event::kind::stake_shown, msg::none, {}, 0, card_no});
    }
    void stake_hidden() override { events.push_back({duel_event::kind::stake_hidden}); }
    void save() override { events.push_back({duel_event::kind::save}); }

  private:
    rng* clicks_;
};

}  // namespace lumare
