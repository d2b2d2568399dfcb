// The record's arithmetic of a duel's end that no duel screen takes part in: which card an early
// close costs and which card a completed duel grants. Each touches only the own player's record.
#include <array>
#include <span>
#include <vector>

#include "rules/flow.h"

namespace lumare {

int owned_kinds(const tmy& save) {
    int kinds = 0;
    for (int t = 0; t < card_count - 1; ++t) {
        kinds += save.owned_cards[t] > 0 ? 1 : 0;
    }
    return kinds;
}

int32_t pick_penalty_card(const tmy& save, rng& random) {
    // Drawing numbers until an owned one comes up is the same as drawing among the owned ones.
    std::vector<int32_t> owned;
    for (int32_t t = 0; t < card_count - 1; ++t) {
        if (save.owned_cards[t] > 0) {
            owned.push_back(t);
        }
    }
    if (owned.empty()) {
        return -1;
    }
    return owned[random.below(static_cast<int32_t>(owned.size()))];
}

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

}  // namespace lumare
