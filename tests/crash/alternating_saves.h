#pragma once
// The two records the saving process writes in turn, shared by it and by the test that kills it.
// They differ in every counted field and in size (a long spare text in one, a long other in the
// other), so that a file cut short or mixed from both never passes for either.

#include <string>

#include "data/save.h"

namespace lumare::crash {

inline tmy save_a() {
    tmy s = default_save();
    s.deck = {0, 1, 2, 3, 4, 0, 1, 2, 3, 4};
    s.wins = 3;
    s.losses = 1;
    s.duel_count = 4;
    s.score = 2;
    s.equipped_icon = {5, -1};
    s.spare_text[0] = std::string(40000, 'a');
    s.checksum = compute_checksum(s);
    return s;
}

inline tmy save_b() {
    tmy s = default_save();
    s.deck = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    for (int i = 0; i < 255; ++i) s.owned_cards[i] = 1000 + i;
    for (int i = 0; i < 255; ++i) s.owned_icons[i] = 7;
    s.wins = 9999;
    s.losses = 20;
    s.duel_count = 10020;
    s.score = 9979;
    s.equipped_icon = {1, 2};
    s.spare_text[1] = std::string(90000, 'b');
    s.spare_text[3] = "\x83\x8b\x83\x7d";  // raw Shift-JIS, written back as it stands
    s.checksum = compute_checksum(s);
    return s;
}

// The record that the next save writes: `next`'s fields, and the checksum of the save before it (my.dat's
// line 3 carries it).
inline tmy after(const tmy& next, const tmy& previous) {
    tmy s = next;
    s.checksum = previous.checksum;
    return s;
}

}  // namespace lumare::crash
