#include "sim/pair_checks.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "data/counters.h"
#include "data/text_file.h"
#include "duel/tform2.h"
#include "rules/flow.h"

namespace lumare {
namespace {

using copies = std::array<int32_t, card_count>;

void add_deck(copies& c, const std::array<int32_t, 10>& deck) {
    for (int32_t t : deck) {
        if (t >= 0 && t < card_count) {
            ++c[static_cast<size_t>(t)];
        }
    }
}

void add_card(copies& c, int32_t t, int32_t n) {
    if (t >= 0 && t < card_count) {
        c[static_cast<size_t>(t)] += n;
    }
}

// Calls `each(t)` for every t where `x` and `y` differ. A duel changes only a few entries of a
// collection, so equal stretches are passed over a block at a time.
template <size_t n, typename F>
void each_difference(const std::array<int32_t, n>& x, const std::array<int32_t, n>& y, F each) {
    constexpr size_t block = 16;
    for (size_t from = 0; from < n; from += block) {
        const size_t to = std::min(n, from + block);
        if (std::memcmp(&x[from], &y[from], (to - from) * sizeof(int32_t)) == 0) {
            continue;
        }
        for (size_t t = from; t < to; ++t) {
            if (x[t] != y[t]) {
                each(t);
            }
        }
    }
}

// The deck after the duel against the one before: what left it for the field (the cards drawn into
// slots 1..3) came back as the fighters carry it at the end, but for the stake a loss gives up.
// Counted on both sides as additions, so a few bytes a card number are enough.
bool deck_balanced(const std::array<int32_t, 10>& was, const std::array<int32_t, 10>& now,
                   const std::array<int32_t, 4>& drawn, const duel_state& st, bool lost_stake) {
    std::array<int8_t, card_count> balance{};  // now and drawn minus before and carried back
    auto add = [&](int32_t t, int8_t n) {
        if (t >= 0 && t < card_count) {
            balance[static_cast<size_t>(t)] = static_cast<int8_t>(balance[static_cast<size_t>(t)] + n);
        }
    };
    for (size_t i = 0; i < was.size(); ++i) {
        add(now[i], 1);
        add(was[i], -1);
    }
    for (int k = 1; k <= 3; ++k) {
        add(drawn[k], 1);
        if (!(lost_stake && k == 1)) {
            add(st.units[k].card_no, -1);
        }
    }
    // Only the entries touched above can be other than zero.
    auto zero = [&](int32_t t) { return t < 0 || t >= card_count || balance[static_cast<size_t>(t)] == 0; };
    for (size_t i = 0; i < was.size(); ++i) {
        if (!zero(now[i]) || !zero(was[i])) {
            return false;
        }
    }
    for (int k = 1; k <= 3; ++k) {
        if (!zero(drawn[k]) || !zero(st.units[k].card_no)) {
            return false;
        }
    }
    return true;
}

int holes(const std::array<int32_t, 10>& deck) {
    return static_cast<int>(std::count(deck.begin(), deck.end(), -1));
}

// The cards that differ: "+12 -40" style, for the reports.
std::string difference(const copies& have, const copies& want) {
    std::string s;
    for (int t = 0; t < card_count; ++t) {
        const int32_t d = have[t] - want[t];
        if (d != 0) {
            s += (s.empty() ? "" : " ") + std::string(d > 0 ? "+" : "") + std::to_string(d) + "×card " +
                 std::to_string(t);
        }
    }
    return s.empty() ? "none" : s;
}

// Reads the record in my.dat into `disk`; says why it could not when it could not.
std::optional<std::string> read_disk_record(const std::filesystem::path& save_path, tmy& disk) {
    try {
        text_reader in(save_path);
        read_save(in, disk);
    } catch (const std::exception& e) {
        return std::string("my.dat unreadable: ") + e.what();
    }
    return std::nullopt;
}

}  // namespace

std::string to_string(const tchar& u) {
    return u.name + " card " + std::to_string(u.card_no) + " hp " + std::to_string(u.hp) + " mp " +
           std::to_string(u.mp) + " el " + std::to_string(number_of(u.element)) + " bad " +
           std::to_string(number_of(u.bad_st)) + " good " + std::to_string(number_of(u.good_st));
}

std::string record_line(const std::string& label, const tmy& my) {
    std::string s = label + ": deck";
    for (int32_t t : my.deck) {
        s += " " + std::to_string(t);
    }
    s += "; icons " + std::to_string(my.equipped_icon[0]) + " " + std::to_string(my.equipped_icon[1]);
    s += "; wins " + std::to_string(my.wins) + " losses " + std::to_string(my.losses) + " score " +
         std::to_string(my.score);
    return s;
}

// What my.dat holds of a record, and intact.
bool same_figures(const tmy& x, const tmy& y) {
    return x.deck == y.deck && x.owned_cards == y.owned_cards && x.owned_icons == y.owned_icons &&
           x.equipped_icon == y.equipped_icon && x.wins == y.wins && x.losses == y.losses &&
           x.score == y.score && x.duel_count == y.duel_count && x.last_result == y.last_result;
}

bool same_record(const tmy& x, const tmy& y) {
    return same_figures(x, y) && save_is_intact(x);
}

// The record after a completed duel, against the record before it and the final field.
std::optional<std::string> record_balance(const std::string& label, const record_before& before,
                                          const tmy& now, const duel_state& st) {
    const tmy& was = before.record;
    const bool own_wiped = side_wiped(st, own_first_slot);
    const bool enemy_wiped = side_wiped(st, enemy_first_slot);
    const bool drawn = own_wiped && enemy_wiped;
    const bool won = now.last_result == 1;
    // Only a failing check names the side.
    auto who = [&] { return label + ": "; };

    // Counters.
    if (now.duel_count != was.duel_count + 1) {
        return who() + "duel count " + std::to_string(was.duel_count) + " -> " +
               std::to_string(now.duel_count);
    }
    if (now.wins - was.wins + now.losses - was.losses != 1 || now.wins - was.wins != (won ? 1 : 0)) {
        return who() + "wins " + std::to_string(was.wins) + " -> " + std::to_string(now.wins) + ", losses " +
               std::to_string(was.losses) + " -> " + std::to_string(now.losses) + " for a " +
               (won ? "win" : "loss");
    }
    const int32_t score = drawn ? floored_dec(was.score) + 1 : (won ? was.score + 1 : floored_dec(was.score));
    if (now.score != score) {
        return who() + "score " + std::to_string(was.score) + " -> " + std::to_string(now.score) +
               ", expected " + std::to_string(score);
    }

    // The deck: the drawn cards come back as the fighters carry them at the end; the loser's first
    // one is the stake.
    const bool lost_stake = own_wiped && !enemy_wiped;
    if (!deck_balanced(was.deck, now.deck, before.drawn, st, lost_stake) ||
        holes(now.deck) != (lost_stake ? 1 : 0)) {
        copies deck_want{};
        add_deck(deck_want, was.deck);
        for (int k = 1; k <= 3; ++k) {
            add_card(deck_want, before.drawn[k], -1);
            if (!(lost_stake && k == 1)) {
                add_card(deck_want, st.units[k].card_no, 1);
            }
        }
        copies deck_have{};
        add_deck(deck_have, now.deck);
        return who() + "deck differs by " + difference(deck_have, deck_want) + " with " +
               std::to_string(holes(now.deck)) + " empty slots";
    }

    // The collection: the taken card for a wipe-out win, the reward card for every completed duel,
    // and the "敗者" card set to 1 by the hundredth loss. Only those two entries are expected to
    // differ from the collection before; the rest is compared with it directly.
    const int32_t taken = enemy_wiped && !own_wiped ? st.units[4].card_no : -1;
    const bool loser_card = lost_stake && now.losses == 100;
    auto owned_want = [&](size_t t) {
        if (loser_card && t == 101) {
            return 1;
        }
        return was.owned_cards[t] + (static_cast<int32_t>(t) == taken ? 1 : 0);
    };
    int rewards = 0;
    bool other_change = false;
    auto judge = [&](size_t t) {
        const int32_t d = now.owned_cards[t] - owned_want(t);
        if (d == 1) {
            ++rewards;
        } else if (d != 0) {
            other_change = true;
        }
    };
    const bool taken_counts = taken >= 0 && taken < card_count;
    each_difference(now.owned_cards, was.owned_cards, [&](size_t t) {
        if (!(taken_counts && static_cast<int32_t>(t) == taken) && !(loser_card && t == 101)) {
            judge(t);
        }
    });
    if (taken_counts) {
        judge(static_cast<size_t>(taken));
    }
    if (loser_card) {
        judge(101);  // never the taken card: one is a win's, the other a loss's
    }
    if (other_change || rewards != 1) {
        copies want = was.owned_cards;
        add_card(want, taken, 1);
        if (loser_card) {
            want[101] = 1;
        }
        return who() + "collection differs by " + difference(now.owned_cards, want) +
               " beyond one reward card";
    }

    // Icons: a loss may break equipped ones; a win or a draw may find one.
    int found = 0;
    std::optional<size_t> wrong;               // the first icon that changed as no duel may change it
    if (now.owned_icons != was.owned_icons) {  // most duels neither break nor find one
        each_difference(now.owned_icons, was.owned_icons, [&](size_t i) {
            if (i >= static_cast<size_t>(icon_count) || wrong) {
                return;  // entry 255 is no icon
            }
            const int32_t d = now.owned_icons[i] - was.owned_icons[i];
            if (d < 0 || d > 1 || (d == 1 && lost_stake)) {
                wrong = i;
            }
            found += d;
        });
    }
    if (wrong) {
        const size_t i = *wrong;
        return who() + "owned icon " + std::to_string(i) + " " + std::to_string(was.owned_icons[i]) + " -> " +
               std::to_string(now.owned_icons[i]);
    }
    if (found > 1) {
        return who() + std::to_string(found) + " icons found";
    }
    for (int i = 0; i < 2; ++i) {
        const int32_t e = now.equipped_icon[i];
        if (e != was.equipped_icon[i] && !(lost_stake && e == -1)) {
            return who() + "equipped icon " + std::to_string(i + 1) + " " +
                   std::to_string(was.equipped_icon[i]) + " -> " + std::to_string(e);
        }
    }
    return std::nullopt;
}

// After the reward's OK the record on disk is the one in memory.
std::optional<std::string> saved_as_held(const std::string& label, const std::filesystem::path& save_path,
                                         const tmy& held) {
    tmy disk;
    if (auto unreadable = read_disk_record(save_path, disk)) {
        return label + ": " + *unreadable;
    }
    if (!same_record(disk, held)) {
        return label + ": my.dat differs from the record held after the duel";
    }
    return std::nullopt;
}

// The record on disk after a closed duel window: nothing may be lost but the penalty card or the
// stake that a loss already saved, nothing gained but the stake taken by a win and a reward card
// already shown.
std::optional<std::string> closed_record(const std::string& label, const record_before& before,
                                         const std::filesystem::path& save_path,
                                         const std::array<int32_t, 4>& cards_at_close, bool rewarded) {
    const std::string who = label + " (closed): ";
    tmy disk;
    if (auto unreadable = read_disk_record(save_path, disk)) {
        return who + *unreadable;
    }
    if (!save_is_intact(disk)) {
        return who + "my.dat fails its checksum";
    }
    copies was{}, now{};
    add_deck(was, before.record.deck);
    add_deck(now, disk.deck);
    for (int t = 0; t < card_count; ++t) {
        was[t] += before.record.owned_cards[t];
        now[t] += disk.owned_cards[t];
    }
    const bool hundredth = disk.losses == 100 && before.record.losses == 99;
    // Closed while the reward card was shown: the reward is held, and a penalty saves it.
    const int may_gain = 1 + (rewarded ? 1 : 0);
    auto fits = [&](const copies& want) {
        int64_t lost = 0, gained = 0;  // copies (the stake and the reward may be the same card)
        for (int t = 0; t < card_count; ++t) {
            const int32_t d = now[t] - want[t];
            lost += d < 0 ? -int64_t{d} : 0;
            gained += d > 0 ? d : 0;
        }
        return lost <= 1 && gained <= may_gain && holes(disk.deck) <= lost;
    };
    // Saved before the duel, or after it changed: then the drawn cards count as the fighters
    // carried them when the window closed (a zombie goes back as card 103); what the suspended
    // operations change after the close is never saved.
    copies changed = was;
    for (int k = 1; k <= 3; ++k) {
        add_card(changed, before.drawn[k], -1);
        add_card(changed, cards_at_close[k], 1);
    }
    // The hundredth loss sets the "敗者" card to one copy, if a save came after it.
    auto loser_card = [&](copies c) {
        c[101] += 1 - before.record.owned_cards[101];
        return c;
    };
    const bool fitting =
        fits(was) || fits(changed) || (hundredth && (fits(loser_card(was)) || fits(loser_card(changed))));
    if (!fitting) {
        return who + "cards on disk differ by " + difference(now, was) + " with " +
               std::to_string(holes(disk.deck)) + " empty deck slots";
    }
    return std::nullopt;
}

// Asked at every battle phase. Slots 1..3 of one program are 4..6 of the other and the other way
// round: two runs of three fighters side by side, walked without working out each mirror slot.
int first_unmirrored_slot(const duel_state& a, const duel_state& b) {
    static_assert(mirror_slot(1) == 4 && mirror_slot(4) == 1);
    const auto slot = [&](auto at) { return static_cast<int>(at - a.units.begin()); };
    const auto own = a.units.begin() + 1;
    const auto enemy = a.units.begin() + 4;
    if (const auto at = std::mismatch(own, enemy, b.units.begin() + 4).first; at != enemy) {
        return slot(at);
    }
    if (const auto at = std::mismatch(enemy, a.units.end(), b.units.begin() + 1).first; at != a.units.end()) {
        return slot(at);
    }
    return 0;
}

std::optional<std::string> mirror_difference(const duel_state& x, const duel_state& y,
                                             const std::array<int32_t, 2>& ia,
                                             const std::array<int32_t, 2>& ib) {
    if (const int k = first_unmirrored_slot(x, y); k != 0) {
        return "A slot " + std::to_string(k) + " (" + to_string(x.units[k]) + ") vs B slot " +
               std::to_string(mirror_slot(k)) + " (" + to_string(y.units[mirror_slot(k)]) + ")";
    }
    if (x.turn_no != y.turn_no) {
        return "turn " + std::to_string(x.turn_no) + " vs " + std::to_string(y.turn_no);
    }
    if (x.bgm_no != y.bgm_no) {
        return "tune " + std::to_string(x.bgm_no) + " vs " + std::to_string(y.bgm_no);
    }
    if (number_of(x.enemy_icon1) != ib[0] || number_of(x.enemy_icon2) != ib[1] ||
        number_of(y.enemy_icon1) != ia[0] || number_of(y.enemy_icon2) != ia[1]) {
        return "icons: A holds B's as " + std::to_string(number_of(x.enemy_icon1)) + " " +
               std::to_string(number_of(x.enemy_icon2)) + ", B holds A's as " +
               std::to_string(number_of(y.enemy_icon1)) + " " + std::to_string(number_of(y.enemy_icon2));
    }
    const phase_code pa = x.duel_phase;
    const phase_code pb = y.duel_phase;
    const bool turns = (pa == phase_pick_attacker && pb == phase_enemy_action) ||
                       (pa == phase_enemy_action && pb == phase_pick_attacker);
    if (!turns && !(pa == phase_set_id && pb == phase_set_id)) {
        return "phases " + std::to_string(number_of(pa)) + " vs " + std::to_string(number_of(pb));
    }
    return std::nullopt;
}

}  // namespace lumare
