// Typing, waiting, marking, flashing and the 50 ms refresh of the duel screen.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/sjis.h"
#include "screen/card_picture.h"
#include "tests/duel/duel_fixture.h"
#include "text/catalogue.h"

namespace lumare::test {
namespace {

struct typing_case {
    std::string text;
    std::string shown;  // what the message area holds afterwards
    int steps;          // repaints, event passes and milliseconds paused
};

TEST(Typing, MessagesArePaddedToEvenLengthAndTypedOneByteAStep) {
    const std::vector<typing_case> cases = {
        {"abc", "abc ", 5},          {"abcd", "abcd", 5}, {"ドローされます", "ドローされます", 15},
        {"ﾎﾟｲｽﾞ", "ﾎﾟｲｽﾞ ", 7},  // half-width katakana: one byte each
        {"Miss....", "Miss....", 9}, {"", "", 1},
    };
    for (const auto& c : cases) {
        duel_fixture f;
        f.host.animate = true;
        f.form.presenter.type_msg(c.text);
        EXPECT_EQ(f.form.screen.moji_l.text, c.shown) << c.text;
        EXPECT_EQ(f.host.repaints, c.steps) << c.text;
        EXPECT_EQ(f.host.event_passes, c.steps) << c.text;
        EXPECT_EQ(f.host.paused_ms, c.steps) << c.text;
        EXPECT_EQ(sjis_length(f.form.screen.moji_l.text) % 2, 0u);
    }
}

TEST(Typing, WithoutAnimationTheWholeTextAppearsAtOnce) {
    duel_fixture f;
    f.form.presenter.type_msg("abc");
    EXPECT_EQ(f.form.screen.moji_l.text, "abc ");
    EXPECT_EQ(f.host.paused_ms, 0);
}

TEST(Typing, EveryStepShowsAPrefixThatEndsOnACharacter) {
    duel_fixture f;
    f.host.animate = true;
    std::vector<std::string> steps;
    f.host.on_wait = nullptr;
    // process_events is counted only; read the area on each repaint through a recording host.
    struct recording_host : headless_host {
        Tform2* form = nullptr;
        std::vector<std::string>* seen = nullptr;
        void repaint() override {
            headless_host::repaint();
            seen->push_back(form->screen.moji_l.text);
        }
    } rec;
    rec.animate = true;
    rec.seen = &steps;
    Tform2 form(f.data, f.random, rec, main_window_link{});
    rec.form = &form;
    form.presenter.type_msg("aあb");  // 4 bytes: a, あ (2), b
    const std::vector<std::string> expected = {"", "a", "a", "aあ", "aあb"};
    EXPECT_EQ(steps, expected);
}

TEST(Typing, TypeLineAppendsAfterALineBreakUnlessTheAreaIsEmpty) {
    duel_fixture f;
    f.form.presenter.type_line("\r※abcd");
    EXPECT_EQ(f.form.screen.moji_l.text, "\r※abcd ");  // 7 bytes: padded
    f.form.screen.moji_l.text.clear();
    f.form.presenter.type_line("ＣＬＥＡＲ！！");
    EXPECT_EQ(f.form.screen.moji_l.text, "ＣＬＥＡＲ！！");
    f.form.presenter.type_line("\rnext");
    EXPECT_EQ(f.form.screen.moji_l.text, "ＣＬＥＡＲ！！\r\rnext ");
}

TEST(Typing, TypeLineStepsAndTime) {
    duel_fixture f;
    f.host.animate = true;
    f.form.screen.moji_l.text = "old";
    f.form.presenter.type_line("あいう");
    EXPECT_EQ(f.form.screen.moji_l.text, "old\rあいう");
    EXPECT_EQ(f.host.paused_ms, 7);
    EXPECT_EQ(f.host.repaints, 7);
}

// A message of the catalogue is typed as its whole text would be: where nothing is animated it is
// written straight into the message area, with the same text, the same count for オート and the same
// pauses; an argument that lies inside the area is copied out first.
TEST(Typing, AMessageIsTypedAsItsWholeText) {
    struct message_case {
        std::string before;  // the area's text first
        msg id;
        std::vector<std::string> names;  // its text arguments
    };
    const std::vector<message_case> cases = {
        {"", msg::regenerated, {"黒剣士"}},
        {"old", msg::critical, {}},
        {"", msg::poisoned_one, {"\xE3\x81"}},  // a name cut off: one "?" per byte
        {"x", msg::regenerated, {"ｴﾘｰﾄ"}},      // odd length: padded
        {"x", msg::none, {}},
        {"old", msg::full_swapped, {"あ", "ｱ"}},
    };
    for (bool animate : {false, true}) {
        for (bool line : {false, true}) {
            for (const message_case& c : cases) {
                std::vector<msg_arg> args(c.names.begin(), c.names.end());
                const std::string whole = args.empty()       ? message_text(c.id)
                                          : args.size() == 1 ? message_text(c.id, {args[0]})
                                                             : message_text(c.id, {args[0], args[1]});
                SCOPED_TRACE(c.before + "|" + whole + (animate ? " animated" : "") + (line ? " line" : ""));
                duel_fixture by_id, at_once;
                for (duel_fixture* f : {&by_id, &at_once}) {
                    f->host.animate = animate;
                    f->form.screen.moji_l.text = c.before;
                }
                duel_presenter& p = by_id.form.presenter;
                if (args.empty()) {
                    line ? p.line(c.id, {}) : p.message(c.id, {});
                } else if (args.size() == 1) {
                    line ? p.line(c.id, {args[0]}) : p.message(c.id, {args[0]});
                } else {
                    line ? p.line(c.id, {args[0], args[1]}) : p.message(c.id, {args[0], args[1]});
                }
                line ? at_once.form.presenter.type_line(whole) : at_once.form.presenter.type_msg(whole);
                EXPECT_EQ(by_id.form.screen.moji_l.text, at_once.form.screen.moji_l.text);
                EXPECT_EQ(by_id.form.presenter.typed_since_wait, at_once.form.presenter.typed_since_wait);
                EXPECT_EQ(by_id.host.repaints, at_once.host.repaints);
                EXPECT_EQ(by_id.host.paused_ms, at_once.host.paused_ms);
            }
        }
    }
    // An argument that is the area's own text, or part of it.
    for (bool line : {false, true}) {
        duel_fixture f;
        f.form.screen.moji_l.text = "ドロー";
        const std::string_view own = f.form.screen.moji_l.text;
        line ? f.form.presenter.line(msg::fallen, {msg::own_side, own})
             : f.form.presenter.message(msg::fallen, {msg::own_side, own});
        EXPECT_EQ(f.form.screen.moji_l.text,
                  line ? "ドロー\rあなたのドローは息絶えた...." : "あなたのドローは息絶えた....");
    }
}

TEST(Closed, EveryOperationReturnsAtOnce) {
    duel_fixture f;
    f.host.animate = true;
    f.form.screen.moji_l.text = "before";
    f.form.st.click_state = click_code::closed;
    f.put(1, 3);
    f.form.presenter.type_msg("abc");
    f.form.presenter.type_line("abc");
    f.form.presenter.wait_click();
    f.form.presenter.flash_unit(1, flash_colour::red);
    f.form.click();
    EXPECT_EQ(f.form.screen.moji_l.text, "before");
    EXPECT_EQ(f.host.repaints, 0);
    EXPECT_EQ(f.host.waits, 0);
    EXPECT_EQ(f.host.paused_ms, 0);
    EXPECT_TRUE(f.host.sounds.empty());
    EXPECT_EQ(f.form.st.click_state, click_code::closed);
    EXPECT_FALSE(f.form.screen.click_l.visible);
}

TEST(Closed, AWaitEndsWhenTheWindowClosesDuringIt) {
    duel_fixture f;
    int n = 0;
    f.host.on_wait = [&] {
        if (++n == 3)
            f.form.st.click_state = click_code::closed;
    };
    f.form.presenter.wait_click();
    EXPECT_EQ(n, 3);
    EXPECT_FALSE(f.form.screen.click_l.visible);
    f.form.presenter.type_msg("after");
    EXPECT_TRUE(f.form.screen.moji_l.text.empty());
}

TEST(WaitClick, BlocksOnEventsUntilTheClickAndPlaysTheClickSound) {
    duel_fixture f;
    int n = 0;
    bool prompt_seen = false;
    f.host.on_wait = [&] {
        prompt_seen = f.form.screen.click_l.visible && f.form.st.click_state == click_code::awaited;
        if (++n == 4)
            f.form.click();
    };
    f.form.presenter.wait_click();
    EXPECT_TRUE(prompt_seen);
    EXPECT_EQ(f.host.waits, 4);
    EXPECT_EQ(f.form.st.click_state, click_code::none);
    EXPECT_FALSE(f.form.screen.click_l.visible);
    ASSERT_EQ(f.host.sounds.size(), 1u);
    EXPECT_EQ(f.host.sounds[0].second, "1.wav");
    EXPECT_TRUE(f.host.sounds[0].first == 2 || f.host.sounds[0].first == 3);
}

TEST(WaitClick, ClickSoundUsesBothChannels) {
    duel_fixture f;
    std::set<int> channels;
    for (int i = 0; i < 40; ++i) {
        f.form.presenter.wait_click();
    }
    for (const auto& s : f.host.sounds) channels.insert(s.first);
    EXPECT_EQ(channels, (std::set<int>{2, 3}));
}

TEST(WaitClick, AClickWhileNothingWaitsIsSilentAndTheNextWaitStillWaits) {
    duel_fixture f;
    f.form.click();
    EXPECT_EQ(f.form.st.click_state, click_code::none);
    EXPECT_TRUE(f.host.sounds.empty());
    int n = 0;
    f.host.on_wait = [&] {
        if (++n == 2)
            f.form.click();
    };
    f.form.presenter.wait_click();
    EXPECT_EQ(n, 2);
}

// The prompt's font size seen at each wait, 50 ms apart on the headless clock: the designed size
// first, then P1..P5..P2 in steps of 100 ms, and P2 again from the end of each 800 ms cycle.
TEST(WaitClick, ThePromptPulsesOnTheClock) {
    duel_fixture f;
    std::vector<int> sizes;
    int n = 0;
    f.host.on_wait = [&] {
        sizes.push_back(f.form.screen.click_l.font_size);
        if (++n == 20)
            f.form.click();
    };
    f.form.presenter.wait_click();
    const std::vector<int> expected = {13, 13, 13, 13, 15, 15, 17, 17, 19, 19,
                                       21, 21, 19, 19, 17, 17, 15, 15, 13, 13};
    EXPECT_EQ(sizes, expected);
    EXPECT_EQ(f.form.screen.click_l.geometry.x, 12);  // P1 is kept for the next wait
    EXPECT_EQ(f.form.screen.click_l.geometry.y, 388);
}

// At every millisecond of a wait the prompt shows the state of the pass-counted cycle: 80000 passes
// over 800 ms, P1 from pass 10000, P2 from 20000, P3, P4, P5 at 50000, P4, P3 from 70000 and P2 at the
// last pass; the first 10000 passes of the first cycle keep what the prompt showed, later cycles
// start as P2.
TEST(WaitClick, ThePromptFollowsThePassCountedCycleEveryMillisecond) {
    auto pass_counted = [](int64_t elapsed) {
        const int64_t cycle = elapsed / 800, r = elapsed % 800 * 100;
        const std::pair<int64_t, int> from[] = {{79999, 2}, {70000, 3}, {60000, 4}, {50000, 5},
                                                {40000, 4}, {30000, 3}, {20000, 2}, {10000, 1}};
        for (const auto& [pass, stage] : from) {
            if (r >= pass)
                return stage;
        }
        return cycle == 0 ? -1 : 2;
    };
    const int font_size_of[] = {13, 13, 15, 17, 19, 21};  // the designed state, P1..P5
    duel_fixture f;
    f.form.screen.click_l.font_size = 99;  // what the prompt showed before the wait
    const int64_t start = f.host.now_ms();
    int64_t elapsed = 0;
    std::vector<int> seen, expected;
    f.host.on_wait = [&] {
        seen.push_back(f.form.screen.click_l.font_size);
        const int stage = pass_counted(elapsed);
        expected.push_back(stage < 0 ? 99 : font_size_of[stage]);
        if (++elapsed == 2500)
            f.form.click();
        f.host.clock_ms = start + elapsed;  // the next pass comes 1 ms later
    };
    f.form.presenter.wait_click();
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(seen.size(), 2500u);
}

// オート: a wait whose player never clicks. `gives_up` waits after it began the player clicks after
// all, so that a wait that never ends by itself ends the test rather than hanging it.
struct unclicked_wait {
    int waits = 0;
    int64_t started = 0;
    int64_t ended = 0;
};

unclicked_wait wait_unclicked(duel_fixture& f, int gives_up = 1000) {
    unclicked_wait w;
    f.host.on_wait = [&] {
        if (++w.waits == gives_up)
            f.form.click();
    };
    w.started = f.host.now_ms();
    f.form.presenter.wait_click();
    w.ended = f.host.now_ms();
    return w;
}

TEST(Auto, AWaitEndsByItselfAfterThePauseOfTheMessage) {
    struct auto_case {
        std::string msg, line;  // typed before the wait
        int pause_ms;           // the setting
        int64_t waited_ms;      // on the host's clock
    };
    const std::vector<auto_case> cases = {
        {"", "", 1000, 1000},
        {"abcdefghij", "", 1000, 1250},      // 10 bytes
        {"ドローされます", "", 1000, 1350},  // 14 bytes
        {"ＩＤ検証中・・・・・・・・・・・・・・・", "ＣＬＥＡＲ！！", 1000, 1000 + 1000 * 54 / 40},
        {"ドローされます", "", 400, 540},
        {std::string(200, 'a'), "", 1000, 6000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.msg + " " + std::to_string(c.pause_ms));
        duel_fixture f;
        f.form.auto_advance = true;
        f.form.auto_pause_ms = c.pause_ms;
        f.form.presenter.type_msg(c.msg);
        if (!c.line.empty())
            f.form.presenter.type_line(c.line);
        const unclicked_wait w = wait_unclicked(f);
        EXPECT_LT(w.waits, 1000) << "the wait did not end by itself";
        EXPECT_EQ(w.ended - w.started, c.waited_ms);
        EXPECT_EQ(w.ended - w.started, auto_pause(c.pause_ms, sjis_length(c.msg) + sjis_length(c.line)));
        EXPECT_EQ(f.form.st.click_state, click_code::none);
        EXPECT_FALSE(f.form.screen.click_l.visible);
        // It ends as a click does, with the click's sound.
        ASSERT_EQ(f.host.sounds.size(), 1u);
        EXPECT_EQ(f.host.sounds[0].second, "1.wav");
    }
}

TEST(Auto, ThePauseGrowsWithTheMessageAndCountsOnlyWhatCameSinceTheLastWait) {
    duel_fixture f;
    f.form.auto_advance = true;
    f.form.presenter.type_msg("ab");
    const int64_t short_wait = [&] {
        const unclicked_wait w = wait_unclicked(f);
        return w.ended - w.started;
    }();
    f.form.presenter.type_msg(std::string(80, 'x'));
    const int64_t long_wait = [&] {
        const unclicked_wait w = wait_unclicked(f);
        return w.ended - w.started;
    }();
    // Nothing typed since: the base pause, although the message area still shows the long text.
    const int64_t again = [&] {
        const unclicked_wait w = wait_unclicked(f);
        return w.ended - w.started;
    }();
    EXPECT_GT(long_wait, short_wait);
    EXPECT_EQ(long_wait, 3000);
    EXPECT_EQ(again, 1000);
    for (std::size_t n = 0; n < 400; n += 7) {
        EXPECT_LT(auto_pause(1000, n), auto_pause(1000, n + 7)) << n;
    }
}

TEST(Auto, OffByDefaultAWaitWaitsForTheClick) {
    duel_fixture f;
    EXPECT_FALSE(f.form.auto_advance);
    EXPECT_EQ(f.form.screen.auto_c.value, 0);
    f.form.presenter.type_msg("abc");
    const unclicked_wait w = wait_unclicked(f, 300);
    EXPECT_EQ(w.waits, 300);
}

TEST(Auto, AClickStillGoesOnAtOnce) {
    duel_fixture f;
    f.form.auto_advance = true;
    f.form.presenter.type_msg(std::string(100, 'a'));
    const unclicked_wait w = wait_unclicked(f, 2);
    EXPECT_EQ(w.waits, 2);
    EXPECT_EQ(w.ended - w.started, 100);
    EXPECT_EQ(f.host.sounds.size(), 1u);
}

TEST(Auto, TurnedOnDuringAWaitItEndsThePauseCountedFromTheWaitsStart) {
    duel_fixture f;
    int n = 0;
    f.host.on_wait = [&] {
        if (++n == 10)
            f.form.auto_cClick();  // the switch, pressed at 500 ms
        if (n == 1000)
            f.form.click();
    };
    f.form.presenter.wait_click();
    EXPECT_EQ(n, 20);  // 1000 ms, 50 ms a wait
    EXPECT_TRUE(f.form.auto_advance);
    EXPECT_EQ(f.form.screen.auto_c.value, 1);
}

// The automatic end draws what a click draws from the program's generator: what the duel computes
// afterwards is the same either way.
TEST(Auto, TheGeneratorGoesOnAsAfterAClick) {
    duel_fixture clicked, automatic;
    automatic.form.auto_advance = true;
    for (int i = 0; i < 30; ++i) {
        clicked.form.presenter.type_msg("abc");
        clicked.form.presenter.wait_click();
        automatic.form.presenter.type_msg("abc");
        wait_unclicked(automatic);
    }
    EXPECT_EQ(clicked.host.sounds, automatic.host.sounds);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(clicked.random.below(1000), automatic.random.below(1000));
    }
}

TEST(Auto, TheSwitchTurnsOnAndOffAndIsRemembered) {
    duel_fixture f;
    std::vector<bool> remembered;
    f.form.remember_auto = [&](bool on) { remembered.push_back(on); };
    f.form.auto_cClick();
    EXPECT_TRUE(f.form.auto_advance);
    EXPECT_EQ(f.form.screen.auto_c.value, 1);
    f.form.auto_cClick();
    EXPECT_FALSE(f.form.auto_advance);
    EXPECT_EQ(f.form.screen.auto_c.value, 0);
    EXPECT_EQ(remembered, (std::vector<bool>{true, false}));
    f.form.set_auto_advance(true);
    EXPECT_EQ(f.form.screen.auto_c.value, 1);
    EXPECT_EQ(remembered.size(), 2u);  // the program's own setting is no change to remember
}

struct mark_case {
    int square, arrow;
    bool mark_l, mark_l2, squea_l, squea_l2;
    int mark_y, squea_y;  // of the visible mark and frame (or where they stayed)
};

TEST(MarkSel, MarksAndFramesByRow) {
    const std::vector<mark_case> cases = {
        {1, 4, false, true, true, false, 24, 20},    {2, 6, false, true, true, false, 160, 88},
        {6, 3, true, false, false, true, 160, 156},  {5, 1, true, false, false, true, 24, 88},
        {1, 0, false, false, true, false, 24, 20},   {0, 5, false, true, false, false, 92, 20},
        {7, -1, false, false, false, false, 24, 20},
    };
    for (const auto& c : cases) {
        duel_fixture f;
        auto& s = f.form.screen;
        f.form.presenter.mark_sel(c.square, c.arrow);
        EXPECT_EQ(s.mark_l.visible, c.mark_l) << c.square << "," << c.arrow;
        EXPECT_EQ(s.mark_l2.visible, c.mark_l2) << c.square << "," << c.arrow;
        EXPECT_EQ(s.squea_l.visible, c.squea_l) << c.square << "," << c.arrow;
        EXPECT_EQ(s.squea_l2.visible, c.squea_l2) << c.square << "," << c.arrow;
        const control& mark = c.arrow >= 4 && c.arrow <= 6 ? s.mark_l2 : s.mark_l;
        const control& frame = c.square >= 4 && c.square <= 6 ? s.squea_l2 : s.squea_l;
        EXPECT_EQ(mark.geometry.y, c.mark_y) << c.square << "," << c.arrow;
        EXPECT_EQ(frame.geometry.y, c.squea_y) << c.square << "," << c.arrow;
    }
}

TEST(MarkSel, ZeroLeavesAShownMarkWhereItWas) {
    duel_fixture f;
    f.form.presenter.mark_sel(0, 5);
    f.form.presenter.mark_sel(1, 0);
    EXPECT_TRUE(f.form.screen.mark_l2.visible);
    EXPECT_EQ(f.form.screen.mark_l2.geometry.y, 92);
    EXPECT_TRUE(f.form.screen.squea_l.visible);
}

struct flash_case {
    flash_colour colour;
    bool dead;
    bool flashes;
};

TEST(FlashUnit, DeadFightersAreSkippedOnlyForBlueBlackAndGreen) {
    const std::vector<flash_case> cases = {
        {flash_colour::red, false, true},    {flash_colour::red, true, true},
        {flash_colour::yellow, true, true},  {flash_colour::white, true, true},
        {flash_colour::magenta, true, true}, {flash_colour::blue, false, true},
        {flash_colour::blue, true, false},   {flash_colour::black, true, false},
        {flash_colour::green, true, false},  {flash_colour::green, false, true},
    };
    for (const auto& c : cases) {
        for (int slot : {2, 6}) {
            duel_fixture f;
            f.put(slot, 8);
            if (c.dead)
                mark_fallen(f.form.st.units[slot]);
            // Seeing the square during a repaint proves that it was shown; events are never handled.
            struct recording_host : headless_host {
                Tform2* form = nullptr;
                int shown = 0;
                void repaint() override {
                    headless_host::repaint();
                    if (form->screen.red_l.visible || form->screen.red_l2.visible)
                        ++shown;
                }
            } rec;
            rec.animate = true;
            Tform2 form(f.data, f.random, rec, main_window_link{});
            rec.form = &form;
            form.st = f.form.st;
            form.presenter.flash_unit(slot, c.colour);
            const control& square = slot <= 3 ? form.screen.red_l : form.screen.red_l2;
            const uint32_t colour = static_cast<uint32_t>(c.colour);
            if (c.flashes) {
                EXPECT_EQ(rec.repaints, 16);
                EXPECT_EQ(rec.shown, 8);
                EXPECT_EQ(rec.paused_ms, 160);
                EXPECT_EQ(square.color, colour);
                EXPECT_EQ(square.geometry.y, 88 * (slot == 2) + 156 * (slot == 6));
            } else {
                EXPECT_EQ(rec.repaints, 0);
            }
            EXPECT_EQ(rec.event_passes, 0);
            EXPECT_FALSE(form.screen.red_l.visible);
            EXPECT_FALSE(form.screen.red_l2.visible);
        }
    }
}

// A flash lasts its 160 ms on the host's clock whatever a repaint costs: each of its sixteen steps
// ends 10 ms after the one before, counted from the start, so the repaints lie inside the pauses.
TEST(FlashUnit, LastsItsFloorHoweverLongARepaintTakes) {
    for (int repaint_ms : {0, 1, 3, 9}) {
        SCOPED_TRACE(repaint_ms);
        duel_fixture f;
        f.put(2, 8);
        struct slow_host : headless_host {
            int cost = 0;
            void repaint() override {
                headless_host::repaint();
                clock_ms += cost;  // the time a real window spends drawing
            }
        } slow;
        slow.animate = true;
        slow.cost = repaint_ms;
        Tform2 form(f.data, f.random, slow, main_window_link{});
        form.st = f.form.st;
        slow.clock_ms = 1000;
        form.presenter.flash_unit(2, flash_colour::red);
        EXPECT_EQ(slow.repaints, 16);
        EXPECT_EQ(slow.clock_ms - 1000, 160);
        EXPECT_EQ(slow.paused_ms, 160 - 16 * repaint_ms);
    }
}

// Where nothing is animated, a flash leaves the square as the blinks would (coloured, placed, hidden)
// and takes its 160 ms in one pause, without a repaint.
TEST(FlashUnit, WithoutAnimationTakesItsTimeInOnePause) {
    for (int slot : {2, 6}) {
        SCOPED_TRACE(slot);
        duel_fixture f;
        f.put(slot, 8);
        f.host.clock_ms = 1000;
        f.form.screen.red_l.visible = true;
        f.form.screen.red_l2.visible = true;
        f.form.presenter.flash_unit(slot, flash_colour::yellow);
        const control& square = slot <= 3 ? f.form.screen.red_l : f.form.screen.red_l2;
        EXPECT_EQ(square.color, static_cast<uint32_t>(flash_colour::yellow));
        EXPECT_EQ(square.geometry.y, 88 * (slot == 2) + 156 * (slot == 6));
        EXPECT_FALSE(f.form.screen.red_l.visible);
        EXPECT_FALSE(f.form.screen.red_l2.visible);
        EXPECT_EQ(f.host.clock_ms - 1000, 160);
        EXPECT_EQ(f.host.paused_ms, 160);
        EXPECT_EQ(f.host.repaints, 0);
        EXPECT_EQ(f.host.event_passes, 0);
    }
}

TEST(Refresh, PanelsTurnIconsAndMarks) {
    duel_fixture f;
    auto& st = f.form.st;
    st.units[1] = tchar{"剣士", ailment_poison, blessing_promise, element_fire, 8, 12, 0};
    st.units[4] = tchar{"死亡", ailment_none, blessing_none, element_dark, 9, 0, 7, true};
    // Codes without a mark show nothing.
    st.units[5] =
        tchar{"影", static_cast<ailment_code>(9), static_cast<blessing_code>(7), element_water, 10, -2, 3};
    st.turn_no = 3;
    st.enemy_icon1 = icon_of(5);
    st.enemy_icon2 = icon_of(-1);
    f.data.save_data.equipped_icon = {-1, 24};
    f.form.screen.mark_l2.visible = true;
    f.form.Timer1Timer();
    auto& s = f.form.screen;
    EXPECT_EQ(s.my_l[1].text, "★剣士 \r<火>\rHP:12\rMP:0\r<毒><約>");
    EXPECT_EQ(s.e_l[1].text, "★死亡 \r<闇>\rHP:0\rMP:7\r");
    EXPECT_EQ(s.e_l[2].text, "★影 \r<水>\rHP:-2\rMP:3\r");
    EXPECT_EQ(s.my_l[2].text, "★ \r<無>\rHP:0\rMP:0\r");
    EXPECT_EQ(s.turn_l.text, "＜ターン3＞");
    EXPECT_EQ(s.icon_l1.text, "");
    EXPECT_EQ(s.icon_l2.text, "icon24");
    EXPECT_EQ(s.icon_l3.text, "icon5");
    EXPECT_EQ(s.icon_l4.text, "");
    EXPECT_EQ(s.mark_l2.text, "");  // the shown mark blinks
    EXPECT_EQ(s.mark_l.text, "▼");  // the hidden one is left alone
    f.form.Timer1Timer();
    EXPECT_EQ(s.mark_l2.text, "▼");
}

// A refresh that changes nothing writes no text: each text keeps its own characters, not a copy
// built again and moved in.
TEST(Refresh, AQuietRefreshRewritesNoText) {
    duel_fixture f;
    auto& st = f.form.st;
    st.units[1] = tchar{"剣士", ailment_poison, blessing_promise, element_fire, 8, 12, 0};
    st.turn_no = 12;
    st.enemy_icon1 = icon_of(5);
    st.duel_phase = phase_pick_attacker;
    st.bgm_no = 4;
    f.form.Timer1Timer();
    auto& s = f.form.screen;
    std::vector<std::pair<std::string*, const char*>> texts;
    for (std::string* t : {&s.my_l[1].text, &s.my_l[2].text, &s.e_l[3].text, &s.turn_l.text, &s.icon_l3.text,
                           &s.music_l2.text}) {
        texts.emplace_back(t, t->data());
    }
    const std::string panel = s.my_l[1].text;
    f.form.Timer1Timer();
    for (const auto& [text, storage] : texts) {
        EXPECT_EQ(text->data(), storage) << *text;
    }
    EXPECT_EQ(s.my_l[1].text, panel);
    // A change is still shown at the next refresh.
    st.units[1].hp = 7;
    st.turn_no = 13;
    f.form.Timer1Timer();
    EXPECT_EQ(s.my_l[1].text, "★剣士 \r<火>\rHP:7\rMP:0\r<毒><約>");
    EXPECT_EQ(s.turn_l.text, "＜ターン13＞");
}

TEST(Refresh, NoMusicTitleWhileIdle) {
    duel_fixture f;
    f.form.st.bgm_no = 4;
    f.form.st.duel_phase = phase_idle;
    f.form.screen.music_l2.text = "stale";
    f.form.Timer1Timer();
    EXPECT_EQ(f.form.screen.music_l2.text, "");
    f.form.st.duel_phase = phase_pick_attacker;
    f.form.Timer1Timer();
    EXPECT_FALSE(f.form.screen.music_l2.text.empty());
    EXPECT_NE(f.form.screen.music_l2.text.find("from"), std::string::npos);
}

TEST(Screen, EveryControlHasAUniqueNameAndAKnownParent) {
    duel_fixture f;
    std::set<std::string> names;
    int count = 0;
    f.form.screen.for_each_control([&](std::string_view name, std::string_view parent, control& c) {
        EXPECT_TRUE(parent.empty() || names.count(std::string(parent))) << name << " before " << parent;
        EXPECT_TRUE(names.insert(std::string(name)).second) << name;
        EXPECT_GT(c.geometry.w, 0) << name;
        EXPECT_GT(c.geometry.h, 0) << name;
        ++count;
    });
    EXPECT_EQ(count, 166);  // 110, the own number kept (4), the record (47), the way back (3), the code (2)
    EXPECT_TRUE(names.count("m25"));
    EXPECT_TRUE(names.count("num5"));
    EXPECT_TRUE(names.count("e_cg3"));
}

TEST(Screen, EveryControlHasItsKind) {
    duel_fixture f;
    auto& s = f.form.screen;
    EXPECT_EQ(s.window.kind, control_kind::window);
    std::map<std::string, control_kind> kinds;
    s.for_each_control([&](std::string_view name, std::string_view parent, control& c) {
        EXPECT_NE(c.kind, control_kind::unset) << name;
        EXPECT_NE(c.kind, control_kind::window) << name;
        EXPECT_NE(c.kind, control_kind::list) << name;  // the duel screen has no list_control
        if (!parent.empty()) {
            EXPECT_EQ(kinds.at(std::string(parent)), control_kind::box) << name;
        }
        kinds[std::string(name)] = c.kind;
    });
    const std::vector<std::pair<std::string, control_kind>> expected = {
        {"my_box", control_kind::box},        {"waza_box2", control_kind::box},
        {"GroupBox1", control_kind::box},     {"my_cg1", control_kind::picture},
        {"e_cg3", control_kind::picture},     {"end_cg", control_kind::picture},
        {"my_l2", control_kind::label},       {"mark_l", control_kind::label},
        {"squea_l2", control_kind::frame},    {"red_l", control_kind::square},
        {"num1", control_kind::number},       {"num5", control_kind::number},
        {"num_sep4", control_kind::label},    {"num_l2", control_kind::edit},
        {"kensyou_l", control_kind::edit},    {"kensyou_l2", control_kind::edit},
        {"battle_num_l", control_kind::edit}, {"Button1", control_kind::button},
        {"m25", control_kind::button},        {"music_l", control_kind::button},
        {"pass_b", control_kind::button},     {"moji_l", control_kind::label},
    };
    for (const auto& [name, kind] : expected) {
        EXPECT_EQ(kinds.at(name), kind) << name;
    }
}

// Which clicks end a wait: only those on the message area, where no control ever appears. A click
// on the window or a box could be on the place of a button or field about to be shown.
TEST(Screen, OnlyClicksOnTheMessageAreaEndAWait) {
    duel_fixture f;
    auto& s = f.form.screen;
    std::vector<std::string> ending;
    s.for_each_control([&](std::string_view name, std::string_view, control& c) {
        if (c.ends_wait) {
            ending.emplace_back(name);
        }
    });
    EXPECT_EQ(ending, (std::vector<std::string>{"moji_l", "click_l"}));
    EXPECT_FALSE(s.window.ends_wait);
}

TEST(Screen, FormCreatePlacesTheBoxes) {
    duel_fixture f;
    auto& s = f.form.screen;
    EXPECT_EQ(f.form.st.click_state, click_code::none);
    EXPECT_EQ(s.window.text, "LUMARE DUEL MODE");
    EXPECT_EQ(s.window.geometry.w, 515);
    EXPECT_EQ(s.window.geometry.h, 431);
    EXPECT_EQ(s.INPUT_box.geometry.x, s.enemy_box.geometry.x);
    EXPECT_EQ(s.INPUT_box.geometry.y, s.enemy_box.geometry.y);
    EXPECT_EQ(s.waza_box.geometry.x, 340);
    EXPECT_EQ(s.end_box.geometry.x, 104);
    EXPECT_EQ(s.end_box.geometry.y, 96);
    EXPECT_EQ(s.GroupBox1.geometry.y, 284);
    EXPECT_TRUE(s.my_box.visible);
    EXPECT_FALSE(s.enemy_box.visible);
    EXPECT_FALSE(s.INPUT_box.visible);
    EXPECT_FALSE(s.click_l.visible);
    // Font sizes are in points: the prompt's 17 pixels and the marks' 16 pixels at 96 dots an inch.
    EXPECT_EQ(s.click_l.font_size, 13);
    EXPECT_EQ(s.mark_l.font_size, 12);
    EXPECT_EQ(s.mark_l2.font_size, 12);
    EXPECT_EQ(s.music_l.text, "ＢＧＭ　off");
}

// The folder is remembered between pictures; a data folder changed in between (also to one of the
// same length) shows in the next picture, written over the same control's picture.
TEST(CardPicture, FollowsADataFolderChangedBetweenPictures) {
    struct step {
        const char* dir;
        int32_t card_no;  // -1: the fallen fighter
        const char* path;
        const char* stand_in;
    };
    const step steps[] = {
        {"/data/a", 12, "/data/a/cg/unit12.bmp", "12"},
        {"/data/a", 12, "/data/a/cg/unit12.bmp", "12"},
        {"/data/b", 12, "/data/b/cg/unit12.bmp", "12"},
        {"/data/b", -1, "/data/b/cg/char-1.bmp", "char-1"},
        {"/data/c", -1, "/data/c/cg/char-1.bmp", "char-1"},
        {"/data/c/", 7, "/data/c/cg/unit7.bmp", "7"},
        {"/d", 0, "/d/cg/unit0.bmp", "0"},
        {"/a long data folder/日本語", 250, "/a long data folder/日本語/cg/unit250.bmp", "250"},
        {"/data/a", 12, "/data/a/cg/unit12.bmp", "12"},
    };
    game_data data;
    picture_file picture;
    for (const step& s : steps) {
        SCOPED_TRACE(std::string(s.dir) + " " + std::to_string(s.card_no));
        data.data_dir = s.dir;
        if (s.card_no < 0) {
            show_dead_picture(picture, data);
        } else {
            show_card_picture(picture, data, s.card_no);
        }
        EXPECT_EQ(picture.path, s.path);
        EXPECT_EQ(picture.stand_in, s.stand_in);
    }
}

}  // namespace
}  // namespace lumare::test
