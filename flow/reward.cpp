// The reward card of a completed duel and the way back to the menu. The reward touches only the own
// player's record, so the two programs need not draw the same card.
#include <string>
#include <utility>

#include "duel/chat_texts.h"
#include "duel/tform2.h"
#include "rules/flow.h"
#include "text/catalogue.h"

namespace lumare {

void Tform2::duel_reward() {
    tmy& my = data.save_data;
    my.duel_count = saturating_inc(my.duel_count, no_cap);
    platform.play_sound(2, "end.wav");
    const auto& cards = data.defs->card_table;
    const int32_t limit = reward_limit(card_at(cards, st.units[own_stake_slot].card_no).rarity,
                                       my.last_result, my.equipped_icon);
    const int32_t t = pick_reward_card(*data.defs, roll_reward_class(limit, random), random);
    if (t != -1) {
        fill_ending_box(*this, t, message_pattern(msg::reward_given));
        my.owned_cards[t] = saturating_inc(my.owned_cards[t], no_cap);
    }
    screen.end_b.visible = true;
    screen.again_b.visible = true;
    screen.end_box.visible = true;
    st.duel_phase = phase_idle;
}

void Tform2::end_bClick() {
    // The OK button exists only while the reward card is shown.
    if (closed || !screen.end_box.visible || !screen.end_b.visible) {
        return;
    }
    platform.play_sound(0, "3.wav");
    screen.end_box.visible = false;
    screen.window.visible = false;
    if (link.show_menu) {
        link.show_menu();
    }
    // The one save of a completed duel: returned cards, taken card, found icon, counters, reward.
    save_and_report(*this);
    platform.passing_message_box(farewell_message);
    screen.again_b.visible = false;
    // At the menu: the next invitation of the same role (a deck with a hole is refused there and
    // opened on the deck screen), or after OK the deck offered to be filled.
    if (std::exchange(next_duel, false)) {
        if (link.invite) {
            link.invite(data.save_data.duel_role);
        }
    } else if (link.offer_deck) {
        link.offer_deck();
    }
}

void Tform2::again_bClick() {
    if (closed || !screen.end_box.visible || !screen.again_b.visible) {
        return;
    }
    next_duel = true;
    end_bClick();
    next_duel = false;
}

}  // namespace lumare
