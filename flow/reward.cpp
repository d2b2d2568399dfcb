// The reward card of a completed duel and the way back to the menu. The reward touches only the own
// player's record, so the two programs need not draw the same card.
#include <array>
#include <span>
#include <string>
#include <utility>

#include "duel/chat_texts.h"
#include "duel/tform2.h"
#include "rules/flow.h"
#include "text/catalogue.h"

namespace lumare {

namespace {

// Roll limit by the staked card's rarity 0..9 (below 0: 8; 10 and above count as 2).
constexpr std::array<int32_t, 10> limit_by_rarity = {14, 22, 30, 37, 43, 47, 51, 53, 54, 55};
// The first rolled number of classes 1..9; below 10 is class 0.
constexpr std::array<int32_t, 9> class_start = {10, 19, 27, 34, 40, 45, 49, 52, 54};
constexpr int32_t max_limit = 55;
constexpr int32_t top_class = class_count - 1;

// The named cards of class c in number order. The classes a roll gives (0..top_class) were listed
// when the tables were loaded; any other is listed from the rows into `other`.
std::span<const uint8_t> cards_of_class(const tables& defs, int32_t c,
                                        std::array<uint8_t, card_count>& other) {
    if (c >= 0 && c <= top_class) {
        const table_facts& facts = defs.facts;
        return std::span(facts.class_cards)
            .subspan(facts.class_start[c], facts.class_start[c + 1] - facts.class_start[c]);
    }
    std::size_t count = 0;
    for (int t = 0; t < card_count - 1; ++t) {
        const tcard& card = defs.card_table[t];
        if (card.rarity == c && !card.name.empty()) {
            other[count++] = static_cast<uint8_t>(t);
        }
    }
    return std::span(other).first(count);
}

}  // namespace

int32_t reward_limit(int32_t staked_rarity, int32_t last_result, const std::array<int32_t, 2>& equipped) {
    int32_t r = staked_rarity >= 10 ? 2 : staked_rarity;
    int32_t limit = r < 0 ? 8 : limit_by_rarity[r];
    if (last_result == 1) {
        limit -= 5;
    }
    if (limit <= 0) {
        limit = 0;
    }
    if (limit >= max_limit) {
        limit = max_limit;
    }
    for (int32_t icon : equipped) {
        limit -= icon == -1 ? 1 : 0;
    }
    return limit;
}

int32_t reward_class(int32_t x) {
    int32_t cls = 0;
    for (int32_t start : class_start) {
        cls += x >= start ? 1 : 0;
    }
    return cls;
}

int32_t roll_reward_class(int32_t limit, rng& random) {
    // A limit that leaves nothing to roll gives the commonest class.
    int32_t cls = reward_class(limit > 0 ? random.below(limit) : 0);
    if (random.below(160) == 0) {
        cls = 11;
    }
    if (random.below(500) == 0) {
        cls = 12;
    }
    return cls;
}

int32_t pick_reward_card(const tables& defs, int32_t cls, rng& random) {
    // A card table without a card of the class still grants a card: the nearest lower class that
    // has one, else the nearest higher. Drawing numbers until one of the class comes up is the same
    // as drawing among them: the k-th of them in number order.
    std::array<uint8_t, card_count> other;
    for (int32_t c = cls; c >= 0; --c) {
        if (const auto listed = cards_of_class(defs, c, other); !listed.empty()) {
            return listed[random.below(static_cast<int32_t>(listed.size()))];
        }
    }
    for (int32_t c = cls + 1; c <= top_class; ++c) {
        // -1 has always stood for "no class found yet" here, so a class -1 is passed over.
        if (c == -1) {
            continue;
        }
        if (const auto listed = cards_of_class(defs, c, other); !listed.empty()) {
            return listed[random.below(static_cast<int32_t>(listed.size()))];
        }
    }
    return -1;
}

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
