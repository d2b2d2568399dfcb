// The duel screen as it comes out of the form (duel/duel_controls.h), and where FormCreate moves its
// boxes for the duel.

#include "duel/tform2.h"

#include <string>

#include "duel/duel_controls.h"
#include "rules/battle.h"

namespace lumare {
int technique_row(int button) {
    if (button < 1 || button > technique_count) {
        return 0;
    }
    // The SELECT box's first row lies at 17, the rows 15 pixels apart.
    return (duel_controls[index_of(technique_control(button))].place.y - 17) / 15 + 1;
}

Tform2::Tform2(game_data& data_, rng& random_, host& platform_, main_window_link link_)
    : data(data_),
      random(random_),
      platform(platform_),
      link(std::move(link_)),
      rules{st, random, data, &presenter} {
    lay_out(duel_controls, screen);
    // The technique buttons are named as the rules' table of buttons names them.
    for (int i = 1; i <= technique_count; ++i) {
        screen.m[i].text = std::string(technique_buttons[i].caption);
    }
}

void Tform2::FormCreate() {
    st.click_state = click_code::none;
    duel_screen& s = screen;
    s.my_box.geometry = rect{0, 0, 165, 281};
    s.enemy_box.geometry = rect{172, 0, 165, 281};
    s.INPUT_box.geometry = rect{172, 0, 333, 281};
    s.number_box.geometry = rect{8, 104, 317, 133};
    s.waza_box.geometry = rect{340, 0, 165, 281};
    s.end_box.geometry = rect{104, 96, 313, 189};
    s.GroupBox1.geometry = rect{340, 284, 165, 113};
    s.window.geometry = rect{0, 0, 515, 431};
}

}  // namespace lumare
