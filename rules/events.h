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
    kind what = kind::message;
    msg id = msg::none;
    std::vector<msg_arg> args;  // a text argument points into the duel's state or the tables
    int slot = 0;
    int32_t value = 0;  // a flash's colour, a sound's channel, a picture, a card, a wait's draw, a target
    std::string_view file;

    duel_event& set(msg message_id, std::initializer_list<msg_arg> message_args) {
        id = message_id;
        args = message_args;
        return *this;
    }
    duel_event& at(int fighter_slot) {
        slot = fighter_slot;
        return *this;
    }

    friend bool operator==(const duel_event&, const duel_event&) = default;
};

// Keeps the events in order: the list a step produced, for a test or a front end that plays them
// later. Its waits end at once, as a click would: with a generator, each draws the channel of the
// click's sound from it, which the wait event keeps.
class event_list final : public duel_events {
  public:
    explicit event_list(rng* clicks = nullptr) : clicks_(clicks) {}
    std::vector<duel_event> events;

    void message(msg id, std::initializer_list<msg_arg> args) override { add(kind::message).set(id, args); }
    void line(msg id, std::initializer_list<msg_arg> args) override { add(kind::line).set(id, args); }
    void clear_messages() override { add(kind::clear_messages); }
    void wait() override { add(kind::wait).value = clicks_ != nullptr ? 2 + clicks_->below(2) : 0; }
    void flash(int slot, flash_colour colour) override {
        add(kind::flash).at(slot).value = static_cast<int32_t>(colour);
    }
    void marks(int attacker_slot, int target_slot) override {
        add(kind::marks).at(attacker_slot).value = target_slot;
    }
    void marks_cleared() override { add(kind::marks_cleared); }
    void sound(int channel, std::string_view file) override {
        duel_event& e = add(kind::sound);
        e.value = channel;
        e.file = file;
    }
    void stop_music() override { add(kind::stop_music); }
    void picture(int slot, picture_change to) override {
        add(kind::picture).at(slot).value = static_cast<int32_t>(to);
    }
    void stake_shown(int32_t card_no) override { add(kind::stake_shown).value = card_no; }
    void stake_hidden() override { add(kind::stake_hidden); }
    void save() override { add(kind::save); }

  private:
    using kind = duel_event::kind;
    duel_event& add(kind what) {
        events.emplace_back();
        events.back().what = what;
        return events.back();
    }
    rng* clicks_;
};

}  // namespace lumare
