// Between the accepted verification ID and the first turn: the opponent's fighters appear, the tune
// of the field plays, and the rules change the field (start icons, fusions) and decide who moves
// first.
#include <array>
#include <string>

#include "duel/tform2.h"
#include "rules/duel_rules.h"

namespace lumare {
namespace {

// The eleven tunes' files, by bgm_no.
constexpr std::array<std::string_view, 11> tune_files{"0.mid", "1.mid", "2.mid", "3.mid", "4.mid", "5.mid",
                                                      "6.mid", "7.mid", "8.mid", "9.mid", "10.mid"};

}  // namespace

void Tform2::duel_start() {
    duel_screen& s = screen;
    for (int k = 4; k <= 6; ++k) {
        show_card(s.cg(k).picture, st.units[k].card_no);
    }
    presenter.wait();

    s.enemy_box.visible = true;
    presenter.sound(1, "card.wav");
    presenter.message(msg::duel_starts, {});
    presenter.wait();

    s.icon_l1.visible = true;
    s.icon_l2.visible = true;
    s.icon_l3.visible = true;
    s.icon_l4.visible = true;

    st.bgm_no = tune_of_field(st);
    if (st.bgm_on == 1) {
        platform.play_music(std::string(tune_files[st.bgm_no]));
    }
    start_field(rules);
    st.duel_phase = phase_idle;
    if (own_side_moves_first(rules)) {
        my_turn_start();
    } else {
        enemy_turn_start();
    }
}

}  // namespace lumare
