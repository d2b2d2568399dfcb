// The duel screen's handlers by control (see duel_handlers.h).
#include "duel/duel_handlers.h"

#include "duel/duel_controls.h"
#include "duel/tform2.h"

namespace lumare {

duel_handler_table duel_handlers(Tform2& form) {
    duel_handler_table table;
    Tform2* f = &form;
    using enum duel_control;
    auto on = [&table](duel_control c, std::function<void()> h) {
        table[index_of(c)] = {std::move(h), false};
    };
    auto at_any_time = [&table](duel_control c, std::function<void()> h) {
        table[index_of(c)] = {std::move(h), true};
    };
    on(Button1, [f] { f->Button1Click(); });
    on(input_b, [f] { f->input_bClick(); });
    on(ba_b, [f] { f->ba_bClick(); });
    on(pass_b, [f] { f->pass_bClick(); });
    on(end_b, [f] { f->end_bClick(); });
    on(music_l, [f] { f->music_lClick(); });
    on(Button3, [f] { f->Button3Click(); });
    for (int i = 1; i <= technique_count; ++i) {
        on(technique_control(i), [f, i] { f->mClick(i); });
    }
    // The ways out of a duel that cannot go on, and into the next one.
    on(menu_b, [f] { f->menu_bClick(); });
    on(bn_menu_b, [f] { f->menu_bClick(); });
    on(again_b, [f] { f->again_bClick(); });
    on(fix_b, [f] { f->fix_bClick(); });
    // The own fighters choose the attacker, the opponent's (slots 4..6) the target.
    constexpr std::array<duel_control, 4> own_pictures{window, my_cg1, my_cg2, my_cg3};
    constexpr std::array<duel_control, 4> enemy_pictures{window, e_cg1, e_cg2, e_cg3};
    for (int r = 1; r <= 3; ++r) {
        on(own_pictures[r], [f, r] { f->my_cgMouseDown(r); });
        on(enemy_pictures[r], [f, r] { f->e_cgMouseDown(r + 3); });
    }
    // Copying, pasting and the オート switch change no step of the duel: they work also while an
    // operation waits. Nor do the kept own BATTLE NUMBER and the record of the texts.
    at_any_time(auto_c, [f] { f->auto_cClick(); });
    at_any_time(num_copy_b, [f] { f->num_copy_bClick(); });
    at_any_time(id_copy_b, [f] { f->id_copy_bClick(); });
    at_any_time(bn_copy_b, [f] { f->bn_copy_bClick(); });
    at_any_time(num_paste_b, [f] { f->num_paste_bClick(); });
    at_any_time(id_paste_b, [f] { f->id_paste_bClick(); });
    at_any_time(bn_paste_b, [f] { f->bn_paste_bClick(); });
    at_any_time(sent_bn_copy_b, [f] { f->sent_bn_copy_bClick(); });
    at_any_time(log_b, [f] { f->log_bClick(); });
    at_any_time(log_up_b, [f] { f->log_page(-1); });
    at_any_time(log_down_b, [f] { f->log_page(1); });
    for (int r = 0; r < log_rows; ++r) {
        at_any_time(log_row_control(log_copy_b1, r), [f, r] { f->log_copy_bClick(r); });
    }
    return table;
}

}  // namespace lumare
