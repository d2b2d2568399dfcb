#pragma once
// One duel screen on a headless host over a small hand-made card and icon table. Nothing is read
// from or written to disk; picture paths are only compared.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "data/game_data.h"
#include "sim/lone_duel.h"

namespace lumare::test {

// Card n: "card<n>" with hp 10 + n % 7 and mp n % 5; a few cards carry the names the rules test.
inline void fill_test_tables(tables& defs) {
    for (int n = 0; n < 200; ++n) {
        defs.card_table[n] = tcard{"card" + std::to_string(n), "", 10 + n % 7, n % 5, n % 13};
    }
    defs.card_table[62].name = "神の欠片";
    defs.card_table[52].name = "冥府の欠片";
    defs.card_table[150].name.clear();  // a number with no card
    for (int i = 0; i < 60; ++i) {
        defs.icon_table[i] = ticon{"icon" + std::to_string(i), "", 1};
    }
    work_out_facts(defs);
}

struct duel_fixture : lone_duel {
    duel_fixture() : lone_duel(7, "/lumare_test") {
        fill_test_tables(data.defs.own());
        form.FormCreate();
    }
};

}  // namespace lumare::test
