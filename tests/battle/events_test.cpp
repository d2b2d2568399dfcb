// The rules report what happens as events, in order, and draw from the generator exactly as the
// duel screen does: a click that ends a wait draws its sound's channel, and an event list's wait
// draws the same. So every technique on every chance digit leaves the same field and the same
// generator whether the screen plays it or nobody looks.

#include "rules/events.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/battle/battle_fixture.h"

namespace lumare::test {
namespace {

using kind = duel_event::kind;

// The rules of the fixture's duel reporting to `out` instead of the screen.
duel_rules rules_to(battle_fixture& fx, duel_events& out) {
    return duel_rules{fx.form.st, fx.form.random, fx.data, &out};
}

void prepare(battle_fixture& fx, int32_t code, int32_t digit) {
    field f = base_field();
    f[3] = dead(0);  // a fallen fighter for エリス, a gap for the sweeps
    fx.set(f, {37, 4, 42, 38});
    fx.form.st.duel_phase = phase_own_action;
    fx.form.st.atk_slot = 1;
    fx.form.st.tgt_slot = 4;
    fx.form.st.waza_no = code / 10;
    fx.form.st.waza_sub = code % 10;
    fx.form.st.bn_rand = digit;
}

TEST(RulesEvents, AFlickReportsItsStepsInOrderWithTheFiguresItChanged) {
    battle_fixture fx;
    prepare(fx, 10, 0);
    fx.set(fx.get(), {});  // no icon adds a line
    const int32_t target_hp = fx.form.st.units[4].hp, attacker_hp = fx.form.st.units[1].hp;
    event_list list;
    duel_rules r = rules_to(fx, list);
    run_technique(r, technique::flick);

    std::vector<kind> kinds;
    for (const duel_event& e : list.events) {
        kinds.push_back(e.what);
    }
    const std::vector<kind> expected = {kind::message, kind::wait,  kind::flash, kind::sound, kind::line,
                                        kind::wait,    kind::flash, kind::sound, kind::line,  kind::wait};
    ASSERT_EQ(kinds, expected);
    EXPECT_EQ(list.events[0].id, msg::announce);
    EXPECT_EQ(list.events[0].args, std::vector<msg_arg>{std::string_view("でこぴん")});
    EXPECT_EQ(list.events[2].slot, 4);
    EXPECT_EQ(list.events[4].id, msg::damage_dealt);
    EXPECT_EQ(list.events[4].args, std::vector<msg_arg>{target_hp - fx.form.st.units[4].hp});
    EXPECT_EQ(list.events[6].slot, 1);
    EXPECT_EQ(list.events[8].id, msg::counter_damage);
    // The counter strikes back with the target's hp from before the blow.
    EXPECT_EQ(list.events[8].args, std::vector<msg_arg>{target_hp});
    EXPECT_EQ(fx.form.st.units[1].hp, std::max(0, attacker_hp - target_hp));
    // Nobody looked at the screen: it shows nothing of it.
    EXPECT_TRUE(fx.shown.empty());
}

TEST(RulesEvents, EveryTechniqueDrawsAndChangesAlikeOnTheScreenAndInAnEventList) {
    std::vector<int32_t> codes;
    for (int b = 1; b <= technique_count; ++b) {
        codes.push_back(
            number_of(technique_code(technique_buttons[b].waza_no, technique_buttons[b].waza_sub)));
    }
    codes.push_back(92);  // names nothing
    for (int32_t code : codes) {
        for (int32_t digit = 0; digit <= 9; ++digit) {
            // On the screen, every wait ended by a click, which draws the channel of its sound.
            battle_fixture shown;
            shown.host.on_wait = [&] { shown.form.click(); };
            prepare(shown, code, digit);
            const rng::position start = shown.form.random.where();
            const field before = shown.get();
            resolve_action(shown.form.rules, action_in(shown.form.st));

            battle_fixture listed;
            prepare(listed, code, digit);
            listed.set(before, {37, 4, 42, 38});
            listed.form.random.go_to(start);
            event_list list(&listed.form.random);
            duel_rules r = rules_to(listed, list);
            resolve_action(r, action_in(listed.form.st));

            const auto waits = std::count_if(list.events.begin(), list.events.end(),
                                             [](const duel_event& e) { return e.what == kind::wait; });
            EXPECT_GT(waits, 0) << code << " on " << digit;
            for (int s = 1; s <= 6; ++s) {
                EXPECT_EQ(describe(listed.form.st.units[s]), describe(shown.form.st.units[s]))
                    << code << " on " << digit << " slot " << s;
            }
            const rng::position a = listed.form.random.where(), b = shown.form.random.where();
            EXPECT_TRUE(a.seed == b.seed && a.refills == b.refills && a.index == b.index)
                << code << " on " << digit;
        }
    }
}

}  // namespace
}  // namespace lumare::test
