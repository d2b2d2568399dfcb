// The end of a duel on the duel screen: the ENDING box of a taken or rewarded card, the saves of the
// record and the game set that hands over to the set IDs. The outcome itself is the rules'
// (rules/outcome.cpp).
#include <string>

#include "data/game_data.h"
#include "duel/tform2.h"
#include "rules/flow.h"
#include "text/catalogue.h"

namespace lumare {

void fill_ending_box(Tform2& f, int32_t t, std::string_view verb) {
    const tcard& c = card_at(f.data.defs->card_table, t);
    tmy& my = f.data.save_data;
    bool in_deck = false;
    for (int32_t d : my.deck) {
        in_deck = in_deck || d == t;
    }
    const int32_t owned = t >= 0 && t < card_count ? my.owned_cards[t] : 0;
    f.show_card(f.screen.end_cg.picture, t);
    f.screen.end_cg.accessible_name = c.name;
    compose_message(f.screen.end_l.text, msg::ending_card, {c.name, element_label(t), c.hp, c.mp});
    compose_message(f.screen.end_l2.text, msg::ending_count, {c.name, verb, saturating_inc(owned, no_cap)});
    f.screen.new_l.visible = owned <= 0 && !in_deck;
}

void save_and_report(Tform2& f) {
    if (!f.platform.keeps_records()) {
        f.saved_record = f.data.save_data;  // memory is all there is
        return;
    }
    static std::string no_rank_line;
    std::string& rank_l = f.link.rank_l != nullptr ? *f.link.rank_l : no_rank_line;
    // Until a save gets it into my.dat, the result is only in memory: later saves try again.
    f.data.unsaved_result = true;
    const auto error = save_player(f.data, rank_l);
    if (!error) {
        f.saved_record = f.data.save_data;
    }
    if (error && !f.closed) {
        f.platform.message_box(*error);
    } else if (!error && f.data.backup_notice && !f.closed) {
        f.platform.message_box(*f.data.backup_notice);  // saved, but my.dat.bak could not be kept as usual
    }
}

void Tform2::game_set() {
    if (!closed) {
        platform.passing_message_box(message_text(msg::game_set));
    }
    platform.play_sound(0, "turn2.wav");
    set_id_exchange();
}

}  // namespace lumare
