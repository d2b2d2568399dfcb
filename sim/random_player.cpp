#include "sim/random_player.h"

#include <array>
#include <cstddef>

#include "duel/tform2.h"
#include "rules/choices.h"

namespace lumare {

namespace {

// A few choices, kept on the stack: the player chooses several times a turn. Only the first
// `size` items are ever read.
struct choice_list {
    std::array<int, technique_count> items;
    std::size_t size = 0;
    void push_back(int item) { items[size++] = item; }
    bool empty() const { return size == 0; }
};

int pick(rng& r, const choice_list& options) {
    return options.items[static_cast<size_t>(r.below(static_cast<int32_t>(options.size)))];
}

}  // namespace

const std::string& random_player::play_turn(Tform2& form) {
    passed = false;
    button = 0;
    if (form.st.duel_phase != phase_pick_attacker) {
        static const std::string none;
        return none;
    }
    auto wants_pass = [&] { return form.screen.pass_b.visible && choices.below(100) < pass_percent; };
    auto pass = [&]() -> const std::string& {
        passed = true;
        form.pass_bClick();
        return form.screen.battle_num_l.text;
    };

    // The fighters whose pictures accept a click.
    choice_list attackers;
    for (int k = 1; k <= 3; ++k) {
        if (may_act(form.st.units[k])) {
            attackers.push_back(k);
        }
    }
    if (attackers.empty() || wants_pass()) {
        return pass();
    }
    form.my_cgMouseDown(pick(choices, attackers));
    if (wants_pass()) {
        return pass();
    }

    choice_list targets;
    for (int s = 4; s <= 6; ++s) {
        if (form.st.units[s].alive()) {
            targets.push_back(s);
        }
    }
    form.e_cgMouseDown(pick(choices, targets));

    choice_list buttons;
    if (form.screen.waza_box.visible && form.screen.waza_box2.visible) {
        for (int i = 1; i <= technique_count; ++i) {
            if (form.screen.m[i].visible) {
                buttons.push_back(i);
            }
        }
    }
    if (buttons.empty() || wants_pass()) {
        return pass();  // a fighter without techniques can only pass
    }
    button = pick(choices, buttons);
    form.mClick(button);
    return form.screen.battle_num_l.text;
}

}  // namespace lumare
