#pragma once
// The battle's shared rules as free functions over one program's duel (duel_rules): who is the attacker's and
// the defender's side, whose icons count, the damage modifiers, floors, counter-attacks, the technique table
// and the BATTLE NUMBER. Every rule here reads the acting side from duel_phase (4 = the opponent acts), so
// both programs apply it to the same fighters and the same player's icons; and nothing here draws a random
// number except the choices of the acting side (the random technique buttons, the pass's slots and the chance
// digit), which travel to the other side as digits. Names: see docs/glossary.md

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/wrap.h"
#include "rules/choices.h"
#include "rules/duel_rules.h"
#include "rules/duel_state.h"

namespace lumare {

// --- the technique table ------------------------------------------------------------------------

// A technique by its code, waza_no * 10 + waza_sub, the numbers the BATTLE NUMBER carries; a
// BATTLE NUMBER may also carry a code that names none (92), which only announces itself.
enum class technique : int32_t {
    flick = 10,
    astrology = 20,
    sylvia_sword = 30,
    drain = 40,
    red_wind = 50,
    prank = 60,
    m_method = 70,
    rosary = 80,
    onion_cut = 90,
    wolf_arrows = 11,
    doppelganger = 21,
    self_destruct = 31,
    poison_butterfly = 41,
    usual = 51,
    mermaid_song = 61,
    curse_sutra = 71,
    healing = 81,
    beast_god = 91,
    fairies_leave = 12,
    eris = 22,
    light_wall = 32,
    black_mist = 42,
    dragon_words = 52,
    promise = 62,
    pass = 72,
    slaps = 82,
};
inline constexpr technique pass_code = technique::pass;
inline constexpr int32_t zombie_card = 103;  // ゾンビ, what a zombie bite turns its target into
inline constexpr int32_t vampire_card = 100;
// The cards whose SELECT box shows two buttons drawn at random each time instead of their own:
// ハジメロボ覚醒, ディアナ, ハジメロボ, ｵｸﾀﾋﾞｱﾝ妃.
inline constexpr std::array<int32_t, 4> random_button_cards = {82, 90, 91, 105};

struct technique_button {
    int32_t waza_no;
    int32_t waza_sub;
    std::string_view caption;  // also what the battle announces
};
// Buttons m1..m25 by number (index 0 unused).
extern const std::array<technique_button, technique_count + 1> technique_buttons;

constexpr technique technique_code(int32_t waza_no, int32_t waza_sub) {
    return static_cast<technique>(waza_no * 10 + waza_sub);
}
// The button of a code, 0 for the pass and for codes that name no technique.
int button_of_code(technique code);

// The caption of a code: its button's, "パス" for the pass, empty for codes that name nothing.
inline constexpr std::string_view pass_caption = "パス";
std::string_view technique_caption(technique code);

// Which buttons a card offers (buttons_of_card), which fighter may act, and the receiving side's
// checks of a BATTLE NUMBER (parse_battle_number) are in rules/choices.h; the text shown to the
// acting player is format_battle_number (duel/chat_texts.h).

// --- sides, icons, modifiers --------------------------------------------------------------------

inline bool enemy_acting(const duel_state& st) {
    return st.duel_phase == phase_enemy_action;
}
// First slot of the side that acts (1 or 4) and of the side that defends.
inline int attacker_first(const duel_state& st) {
    return enemy_acting(st) ? enemy_first_slot : own_first_slot;
}
inline int defender_first(const duel_state& st) {
    return enemy_acting(st) ? own_first_slot : enemy_first_slot;
}
// The attacker and the target of the action, by slot and as fighters, as a technique begins:
// auto [a, t, A, T] = attack_of(f.st);
struct attack {
    int a;
    int t;
    tchar& A;
    tchar& T;
};
inline attack attack_of(duel_state& st) {
    return {st.atk_slot, st.tgt_slot, st.units[st.atk_slot], st.units[st.tgt_slot]};
}
// step(slot, fighter) for each fighter of the side that begins at slot `first` (1 or 4), in slot
// order, that is alive when its turn comes: a step may end a later fighter's life.
template <typename Step>
void for_each_living(duel_state& st, int first, Step step) {
    for (int s = first; s < first + 3; ++s) {
        tchar& u = st.units[s];
        if (u.alive()) {
            step(s, u);
        }
    }
}
// The word of the slot's side: "あなたの" for own slots, "相手の" for the opponent's.
constexpr msg side_word(int slot) {
    return side_of(slot) == own_first_slot ? msg::own_side : msg::enemy_side;
}

// How many of the acting (or the defending) player's two icons are number n: 0, 1 or 2.
int attacker_icons(const duel_rules& r, icon_code n);
int defender_icons(const duel_rules& r, icon_code n);

// Light and dark, fire and water are each strong against the other.
bool has_advantage(element_code attacker_element, element_code target_element);
bool same_element(element_code attacker_element, element_code target_element);
int32_t physical_modifiers(const tchar& a, const tchar& t, int32_t d);
int32_t magic_modifiers(const tchar& a, const tchar& t, int32_t p);

constexpr int32_t floored(int32_t v) {
    return v < 0 ? 0 : v;
}
constexpr int32_t half(int32_t v) {
    return v / 2;
}
constexpr int32_t plus(int32_t a, int32_t b) {
    return wrap_add(a, b);
}
constexpr int32_t minus(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
// v - d, then floored.
constexpr int32_t lowered(int32_t v, int32_t d) {
    return floored(minus(v, d));
}

// --- card abilities -----------------------------------------------------------------------------

// Whether the fighter has the ability: its card's, by the card table (abilities_of,
// rules/duel_state.h), whatever name it shows.
bool has_ability(const duel_rules& r, const tchar& u, ability a);

// --- the battle phase's steps -------------------------------------------------------------------

// Critical on d (+n) and miss on d, on the chance digit.
void critical_on(duel_rules& r, int32_t d, int32_t n, int32_t& amount);
void miss_on(duel_rules& r, int32_t d, int32_t& amount);

// T (slot t) strikes back at A (slot a) with c. `flick` adds the own adjustments of "でこぴん":
// the attacker's icons 38, the counter exemption, the floor.
void physical_counter(duel_rules& r, int a, int t, int32_t c, bool flick = false);
// T drains A's MP by c; the part A cannot pay is taken from A's HP.
void magic_counter(duel_rules& r, int a, int t, int32_t c, msg before_amount);

// The steps of a physical strike, written once. A technique works out d itself: where its critical,
// its misses and its floor sit is its own (see battle/techniques.cpp).
// What lands of a blow of d: nothing on a target immune to damage, never less than 0.
inline int32_t landed(const duel_rules& r, const tchar& t, int32_t d) {
    return has_ability(r, t, ability::damage_immune) ? 0 : floored(d);
}
// The target (slot t) loses d hp, and the player reads it on a line of its own.
void hit(duel_rules& r, int t, int32_t d);
// hit, then the target strikes back at the attacker with c (physical_counter).
void strike(duel_rules& r, int t, int32_t d, int32_t c);
// T.mp - p; what T cannot pay comes from T.hp. Returns the overflow (0 or more).
int32_t mp_overflow(tchar& t, int32_t p);

enum class replacing {
    none,
    poison_blade,
    awakening,
    malfunction,
    ability_strike,
    necromancy,
    vampire_blood,
    bewitching_wind,
    full_swap,
    halving,
    holy_prayer,
    all_or_nothing,
    chain_of_stone,
};
struct replacing_action {
    replacing kind = replacing::none;
    msg message = msg::none;  // the announcement of an ability strike
    int32_t bonus = 0;        // and its bonus
};
// The ability that replaces technique `code` for an attacker with these abilities on this chance digit.
replacing_action find_replacing(ability_set attacker, technique code, int32_t bn_rand);
// Runs the replacing ability of the technique, if one applies; true when it ran (it was the whole
// action).
bool replacing_ability(duel_rules& r, technique code);
// The archer bonus of the first shot of "弓矢狼".
void archer_bonus(duel_rules& r, int32_t& d);

// Runs the technique of the code after the announcement; codes that name nothing do nothing.
void run_technique(duel_rules& r, technique code);
// The ordinary "いたずら" from its announcement (the full swap falls back to it).
void prank(duel_rules& r);
// "数珠" and the holy prayer: the attacker's side flashes blue, each living fighter gains `amount` hp
// and mp, then the closing text.
void heal_attackers(duel_rules& r, int32_t amount, msg closing);

// The picture of slot s for its current card.
inline void reload_picture(duel_rules& r, int slot) {
    r.out->picture(slot, picture_change::card);
}
// The card table's hp for a number (0 outside the table).
int32_t card_hp(const duel_rules& r, int32_t card_no);

}  // namespace lumare
