// Every control of the duel screen that a player presses has its handler in the table every front
// end shares, and pressing one reaches the duel: a front end adds only its own settings.
#include "duel/duel_handlers.h"

#include <gtest/gtest.h>

#include "duel/duel_controls.h"
#include "sim/lone_duel.h"

namespace lumare::test {
namespace {

TEST(DuelHandlers, EveryButtonSwitchAndFighterHasOneButTheFrontEndsSettings) {
    lone_duel d(3, "/lumare_test");
    const duel_handler_table table = duel_handlers(d.form);
    for (const auto& row : duel_controls) {
        // The fighters' pictures choose; the ending box's card only shows.
        const bool pressed = row.kind == control_kind::button || row.kind == control_kind::check ||
                             (row.kind == control_kind::picture && row.id != duel_control::end_cg);
        const bool own = row.id == duel_control::settings_b;
        SCOPED_TRACE(std::string(row.name));
        EXPECT_EQ(static_cast<bool>(table[index_of(row.id)].run), pressed && !own);
    }
    // Only the record, the copies, the pastes and the switch work while a wait is pending.
    EXPECT_TRUE(table[index_of(duel_control::bn_copy_b)].at_any_time);
    EXPECT_TRUE(table[index_of(duel_control::auto_c)].at_any_time);
    EXPECT_FALSE(table[index_of(duel_control::ba_b)].at_any_time);
    EXPECT_FALSE(table[index_of(duel_control::my_cg1)].at_any_time);
}

TEST(DuelHandlers, ThePressReachesTheDuel) {
    lone_duel d(3, "/lumare_test");
    d.form.FormCreate();
    const duel_handler_table table = duel_handlers(d.form);
    const bool before = d.form.auto_advance;
    table[index_of(duel_control::auto_c)].run();
    EXPECT_NE(d.form.auto_advance, before);
}

}  // namespace
}  // namespace lumare::test
