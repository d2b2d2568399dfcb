#pragma once
// The steps of a duel's rules. Each takes the duel as one program holds it (its state, generator,
// tables and record) and reports everything that happens to its `duel_events`, in order; the step
// itself shows nothing and waits for nothing. Both programs of a duel run the same steps on the same
// field and numbers, so they reach the same state.

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "data/game_data.h"
#include "data/rng.h"
#include "rules/duel_state.h"
#include "rules/events.h"

namespace lumare {

struct duel_stats;

struct duel_rules {
    duel_state& st;
    rng& random;
    game_data& data;
    duel_events* out;
    duel_stats* stats = nullptr;  // counts for a simulator's summary; none in the program

    void message(msg id, std::initializer_list<msg_arg> args = {}) { out->message(id, args); }
    void line(msg id, std::initializer_list<msg_arg> args = {}) { out->line(id, args); }
    void wait() { out->wait(); }
    // A message, then the wait to read it.
    void say(msg id, std::initializer_list<msg_arg> args = {}) {
        out->message(id, args);
        out->wait();
    }
    void say_line(msg id, std::initializer_list<msg_arg> args = {}) {
        out->line(id, args);
        out->wait();
    }
    void flash(int slot, flash_colour colour) { out->flash(slot, colour); }
    void sound(int channel, std::string_view file) { out->sound(channel, file); }
    // The window was closed during a wait: what remains of a step changes the record silently.
    bool closed() const { return st.click_state == click_code::closed; }
};

// How a step left the duel.
enum class step_end : uint8_t {
    goes_on,        // the next turn begins
    over,           // a side is wiped out: the game set follows
    window_closed,  // the window was closed during a wait: nothing more happens
};

// What an action names, as the BATTLE NUMBER carries it or the own choices made it.
struct duel_action {
    int atk_slot = 0;
    int tgt_slot = 0;
    int32_t waza_no = 0;
    int32_t waza_sub = 0;
    int32_t chance = 0;  // the chance digit bn_rand
};
duel_action action_in(const duel_state& st);

// The battle phase of one action: its announcement, the technique or the ability that replaces
// it, its counters. The action is kept in the state's fields as the screen shows it.
void resolve_action(duel_rules& r, const duel_action& action);
// After the battle phase: deaths and revivals, the acting side's ailment ticks, deaths again, and
// the outcome when a side is wiped out.
step_end end_battle_phase(duel_rules& r);
// A turn begins for the side at `first_slot` (1 or 4): the count, and at the limit the judgement
// instead; the side's regeneration.
step_end begin_turn(duel_rules& r, int first_slot);
// The turn limit's judgement and what follows it.
step_end judge(duel_rules& r);

// The duel's start once both fields stand: the tune of the field as placed, then both sides' start
// icons and fusions.
int32_t tune_of_field(const duel_state& st);
void start_icons(duel_rules& r, int first_slot, icon_code x1, icon_code x2);
void start_field(duel_rules& r);
// Whether the own side moves first.
bool own_side_moves_first(const duel_rules& r);

}  // namespace lumare
