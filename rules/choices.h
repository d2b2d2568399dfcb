#pragma once
// What a side may choose, as plain answers over the duel state: whose turn it is, which fighter may
// act, which technique buttons a card offers, and why the receiving side takes or refuses a typed
// BATTLE NUMBER. The click handlers decide with these, and lumare-verify asks the same functions when
// it follows a logged duel, so the two cannot come to different answers.
// Names: see docs/glossary.md

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "rules/duel_state.h"

namespace lumare {

// --- whose turn -----------------------------------------------------------------------------------

// The own side chooses its action in these phases; in phase_enemy_action the opponent does.
constexpr bool own_turn(phase_code duel_phase) {
    return duel_phase == phase_pick_attacker || duel_phase == phase_pick_target ||
           duel_phase == phase_own_action;
}

// --- which fighter may act ------------------------------------------------------------------------

// Why a fighter cannot be chosen as the attacker, in the order the picture click tells it.
enum class act_refusal {
    none,  // it may act
    dead,
    asleep,
    stone,
};
act_refusal why_cannot_act(const tchar& u);
inline bool may_act(const tchar& u) {
    return why_cannot_act(u) == act_refusal::none;
}

// --- which buttons a card offers ------------------------------------------------------------------

// The technique buttons (m1..m25) a fighter carrying a card offers. Four cards draw two buttons anew
// each time the SELECT box opens (`random`), so any button may be among them; the others offer a fixed
// set, empty for the cards above the table (such a fighter can only pass).
struct button_offer {
    bool random = false;
    std::span<const int> fixed;  // in the program's own table, which lives as long as the program
    bool offers(int button) const;
};
button_offer buttons_of_card(int32_t card_no);

// --- the BATTLE NUMBER on the receiving side ------------------------------------------------------

// What the receiving side makes of a typed entry, checked against its own field.
enum class entry_verdict {
    empty,       // nothing typed: refused with a sound only
    not_digits,  // not a number, or its first five characters are not all digits
    wrong,       // a number, but out of range or naming a dead or impossible fighter or code
    accepted,
};
// Why, more finely: the first check the entry fails, in the order they are made. Every reason but
// `none` refuses the entry.
enum class entry_reason {
    none,
    empty,
    not_digits,             // entry_verdict::not_digits
    out_of_range,           // a number, but not one of five digits
    target_not_own,         // second digit not 4, 5 or 6
    target_dead,            // the own fighter it names is dead
    attacker_not_opponent,  // first digit not 1, 2 or 3
    attacker_dead,          // the opponent's fighter it names is dead
    no_technique,           // third digit 0
    page_too_high,          // fifth digit above 2
};
struct read_entry {
    entry_verdict verdict = entry_verdict::empty;
    entry_reason reason = entry_reason::empty;
    // From the receiving side's point of view; set whenever the five digits could be read.
    int32_t atk_slot = 0, tgt_slot = 0, waza_no = 0, waza_sub = 0, bn_rand = 0;
};
read_entry parse_battle_number(std::string_view text, const duel_state& st);

// True when the entry is ASCII digits only (also when it is empty). Such an entry holds no text pasted
// from the chat: every prefix the chat texts begin with starts with another character, so the
// entry is read as it stands.
bool only_ascii_digits(std::string_view text);

}  // namespace lumare
