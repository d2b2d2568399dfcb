// Choosing an action and the BATTLE NUMBER: the picture clicks and their refusals, the technique
// buttons by card, the pass, the number shown to the acting player, the checks of the receiving
// side, the frame of the battle phase, and clicks that arrive while an operation waits.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/battle/battle_fixture.h"

namespace lumare::test {
namespace {

using sounds = std::vector<std::pair<int, std::string>>;

// Collects the numbers of the technique buttons in sight. Buttons count from 1, so index 0 of `m`
// is never looked at, and the ordered set compares directly with a literal such as {1, 12}.
std::set<int> visible_buttons(const Tform2& f) {
    std::set<int> v;
    for (int i = 1; i <= technique_count; ++i) {
        if (f.screen.m[i].visible) {
            v.insert(i);
        }
    }
    return v;
}

// --- read_battle_number --------------------------------------------------------------------------

struct entry_case {
    // Put into the entry box as it stands; a blank before or after the digits matters, as two rows
    // of the table show.
    const char* text;
    // Expected both from read_battle_number(), as accepted or not, and from parse_battle_number(),
    // as the exact verdict.
    entry_verdict verdict;
    // The numbers an accepted entry must leave in the duel state. For a refused row they are not
    // looked at; such a row spells out the zeros only to reach dead_slot.
    int atk = 0, tgt = 0, waza_no = 0, waza_sub = 0, bn_rand = 0;
    int dead_slot = 0;  // a fighter of the receiving side's field that is dead
};

// The digits are attacker, target, technique, random digit, page, with slots as the sender counts
// them. The reader turns them round: 36952 gives attacker 3 + 3 = 6, target 6 - 3 = 3, technique
// 9, random digit 5, page 2. A leading minus still reads as a number (-24100 is wrong), while a
// plus, a blank, a full-width digit or a value too big for 32 bits counts as not_digits.
const std::vector<entry_case> entries = {
    {"24100", entry_verdict::accepted, 5, 1, 1, 0, 0},
    {"14100", entry_verdict::accepted, 4, 1, 1, 0, 0},
    {"36952", entry_verdict::accepted, 6, 3, 9, 2, 5},  // code 92: accepted, names nothing
    {"35782", entry_verdict::accepted, 6, 2, 7, 2, 8},  // a pass
    {"", entry_verdict::empty},
    {"241000", entry_verdict::wrong},
    {"04100", entry_verdict::wrong},   // 4100 is below five digits
    {"024100", entry_verdict::wrong},  // 24100 in range, but the first digit 0 names slot 3
    {"-24100", entry_verdict::wrong},
    {"27100", entry_verdict::wrong},                    // target 4 is not an own slot
    {"21100", entry_verdict::wrong},                    // target -2
    {"44100", entry_verdict::wrong},                    // attacker 7
    {"24000", entry_verdict::wrong},                    // technique digit 0
    {"24103", entry_verdict::wrong},                    // page digit 3
    {"34100", entry_verdict::wrong, 0, 0, 0, 0, 0, 6},  // attacker dead
    {"26100", entry_verdict::wrong, 0, 0, 0, 0, 0, 3},  // target dead
    {"26100", entry_verdict::accepted, 5, 3, 1, 0, 0, 6},
    {"+24100", entry_verdict::not_digits},
    {" 24100", entry_verdict::not_digits},
    {"24100 ", entry_verdict::not_digits},
    {"2410a", entry_verdict::not_digits},
    {"２４１００", entry_verdict::not_digits},
    {"99999999999", entry_verdict::not_digits},
    {"-", entry_verdict::not_digits},
};

// Runs each row through the screen's reader and through the bare parser, then checks what the
// state, the sounds and the messages show for that verdict.
TEST(ReadBattleNumber, Table) {
    for (const entry_case& c : entries) {
        SCOPED_TRACE(std::string("entry \"") + c.text + "\"");
        // A new duel for each row, so sounds, messages and slots of one row can't leak into the
        // next.
        battle_fixture fx;
        const field f = fx.await_battle_number(c.dead_slot);
        // These five starting values differ from the result of every accepted row in the same
        // column, so a number the reader forgot to store, or stored on a refusal, shows up below.
        fx.form.st.atk_slot = 2;
        fx.form.st.tgt_slot = 5;
        fx.form.st.waza_no = 3;
        fx.form.st.waza_sub = 1;
        fx.form.st.bn_rand = 7;
        fx.form.screen.battle_num_l.text = c.text;
        const bool ok = fx.form.read_battle_number();
        EXPECT_EQ(ok, c.verdict == entry_verdict::accepted);
        // The parser needs the state as well as the text: the verdict depends on who has fallen,
        // as 26100 shows, refused with slot 3 dead and accepted with slot 6 dead.
        EXPECT_EQ(parse_battle_number(c.text, fx.form.st).verdict, c.verdict);
        EXPECT_EQ(fx.form.screen.battle_num_l.text, c.text);  // the entry stays for correction
        EXPECT_EQ(fx.form.st.duel_phase, phase_enemy_action);
        // Reading an entry, accepted or not, must leave the six fighters as they were.
        EXPECT_EQ(fx.get(), f);
        const duel_state& st = fx.form.st;
        if (ok) {
            EXPECT_EQ(st.atk_slot, c.atk);
            EXPECT_EQ(st.tgt_slot, c.tgt);
            EXPECT_EQ(st.waza_no, c.waza_no);
            EXPECT_EQ(st.waza_sub, c.waza_sub);
            EXPECT_EQ(st.bn_rand, c.bn_rand);
            // An accepted entry is silent; the sound of a refusal is checked below for the other
            // rows.
            EXPECT_TRUE(fx.host.sounds.empty());
            continue;
        }
        // A refusal changes none of the action's numbers.
        EXPECT_EQ(st.atk_slot, 2);
        EXPECT_EQ(st.tgt_slot, 5);
        EXPECT_EQ(st.waza_no, 3);
        EXPECT_EQ(st.waza_sub, 1);
        EXPECT_EQ(st.bn_rand, 7);
        EXPECT_EQ(fx.host.sounds, (sounds{{0, "no.wav"}}));
        // Each refusal has its own place to speak: an empty entry gives the sound alone,
        // not_digits goes to the host as a message, and wrong is written in the message area.
        switch (c.verdict) {
            case entry_verdict::empty:
                EXPECT_TRUE(fx.host.messages.empty());
                EXPECT_EQ(fx.form.screen.moji_l.text, "");
                break;
            case entry_verdict::not_digits:
                EXPECT_EQ(fx.host.messages,
                          std::vector<std::string>{"BATTLE NUMBERは５ケタの数字で入力して下さい"});
                EXPECT_EQ(fx.form.screen.moji_l.text, "");
                break;
            case entry_verdict::wrong:
                EXPECT_TRUE(fx.host.messages.empty());
                // plain() takes out the blank that typing adds to a line of odd byte length, so
                // the text compares as written.
                EXPECT_EQ(plain(fx.form.screen.moji_l.text),
                          "入力が間違っている可能性があります。【数字部分】のみを正しく入力して下さい");
                break;
            // Reached only when the reader refused a row meant to be accepted, which the first
            // check of `ok` has already reported.
            case entry_verdict::accepted:
                break;
        }
    }
}

// The target digit 7 gives slot 7 - 3 = 4, which is not an own slot. The click must return before
// any wait, leaving the button and the box in place so that the player can correct the number and
// press again.
TEST(ReadBattleNumber, RejectedEntryEndsTheBattlePhaseAtOnce) {
    battle_fixture fx;
    fx.await_battle_number();
    fx.form.screen.ba_b.visible = true;
    fx.form.screen.waza_box.visible = true;
    fx.form.screen.bn_l3.visible = true;
    fx.form.screen.battle_num_l.text = "27100";
    fx.form.ba_bClick();
    EXPECT_TRUE(fx.shown.empty());
    EXPECT_TRUE(fx.form.screen.ba_b.visible);
    EXPECT_TRUE(fx.form.screen.waza_box.visible);
    EXPECT_EQ(fx.form.st.duel_phase, phase_enemy_action);
    EXPECT_EQ(fx.get(), base_field());
}

// --- the technique buttons by card ---------------------------------------------------------------

TEST(ShowTechniques, ButtonsByCard) {
    // Card number of the attacker, then the buttons it must offer. An empty set is a valid result:
    // the boxes still open, with no button in them.
    const std::vector<std::pair<int32_t, std::set<int>>> table = {
        {0, {1}},
        {1, {1}},
        {10, {2}},
        {14, {2}},
        {22, {18}},
        {123, {15}},
        {103, {1, 12}},
        {44, {2, 4}},
        {38, {1, 2, 8}},
        {77, {6, 9, 11, 12}},
        {80, {1, 2, 3, 4, 5, 6, 7, 8}},
        {81, {1, 2, 3, 4, 5, 6, 7, 8}},
        {107, {1, 20}},
        {27, {25}},
        {48, {25}},
        {62, {2, 14, 20}},
        {100, {4}},
        {124, {}},
        {200, {}},
        {254, {}},
    };
    for (const auto& [card, buttons] : table) {
        SCOPED_TRACE("card " + std::to_string(card));
        battle_fixture fx;
        // The card goes on own slot 2, which also becomes the attacker; the buttons must follow
        // the acting slot's card.
        fx.attack_with_card(card);
        for (int i = 1; i <= technique_count; ++i) {
            // All buttons start in sight, so that show_techniques() has to hide the ones the card
            // lacks and not merely show the others.
            fx.form.screen.m[i].visible = true;
        }
        fx.form.screen.battle_num_l.visible = true;
        // A number left from an earlier turn, which must be both hidden and emptied.
        fx.form.screen.battle_num_l.text = "ターン1／ＢＮ：14100";
        // A copy of the generator continues with the same draws. If show_techniques() drew
        // anything, the two would be out of step at the comparison at the end.
        rng untouched = fx.random;
        fx.form.show_techniques();
        EXPECT_EQ(visible_buttons(fx.form), buttons);
        EXPECT_TRUE(fx.form.screen.waza_box.visible);
        EXPECT_TRUE(fx.form.screen.waza_box2.visible);
        EXPECT_FALSE(fx.form.screen.battle_num_l.visible);
        EXPECT_FALSE(fx.form.screen.battle_num_l2.visible);
        EXPECT_EQ(fx.form.screen.battle_num_l.text, "");
        EXPECT_EQ(untouched.below(1000), fx.random.below(1000));
    }
}

// For these cards the buttons come from the random generator. The test foretells them from a copy,
// so it depends on the number of draws and on their range, 1 to technique_count.
TEST(ShowTechniques, FourCardsDrawTwoButtonsAnewEachTime) {
    for (int32_t card : {82, 90, 91, 105}) {
        battle_fixture fx;
        field f = base_field();
        f[1].card_no = card;
        fx.set(f, {});
        fx.form.st.atk_slot = 1;
        std::set<int> seen;
        // 200 rounds make 400 draws, enough here for each button to turn up at least once, which
        // the check after the loop asks for.
        for (int round = 0; round < 200; ++round) {
            rng copy = fx.random;
            // Two equal draws fall together in the set, so a round may rightly show a single
            // button.
            const std::set<int> expected = {copy.below(technique_count) + 1, copy.below(technique_count) + 1};
            fx.form.show_techniques();
            const std::set<int> shown = visible_buttons(fx.form);
            ASSERT_EQ(shown, expected);
            // Gathers the buttons over the rounds; a range that left out the first or the last
            // button would leave this set short.
            seen.insert(shown.begin(), shown.end());
            EXPECT_EQ(copy.below(1000), fx.random.below(1000));  // exactly two draws
        }
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(technique_count)) << "card " << card;
    }
}

TEST(ShowTechniques, ButtonsLieInTheirRows) {
    battle_fixture fx;
    // Index is the button number, value a row label; index 0 is a filler. Only equality of labels
    // counts, not their size: m12, m20 and m25 all carry 12 and must share one height.
    const int rows[technique_count + 1] = {0, 1, 2, 3, 4, 5, 6, 7,  8, 9,  10, 11, 12,
                                           2, 1, 4, 3, 5, 6, 7, 12, 9, 10, 8,  11, 12};
    for (int i = 1; i <= technique_count; ++i) {
        for (int j = 1; j <= technique_count; ++j) {
            // Comparing pairs keeps the test free of pixel values: the rows may move as long as
            // the same buttons stay together and different rows stay apart.
            const bool same_row = fx.form.screen.m[i].geometry.y == fx.form.screen.m[j].geometry.y;
            EXPECT_EQ(same_row, rows[i] == rows[j]) << "m" << i << " and m" << j;
        }
        EXPECT_EQ(fx.form.screen.m[i].text, technique_buttons[i].caption);
    }
}

// --- picture clicks -----------------------------------------------------------------------------

TEST(PictureClicks, RefusalsShowInEveryPhase) {
    // A refusal about the fighter's own state comes before the checks of phase and of a running
    // operation, so it must appear in each of these combinations.
    for (phase_code phase :
         {phase_idle, phase_pick_attacker, phase_pick_target, phase_own_action, phase_enemy_action}) {
        for (int busy : {0, 1}) {
            battle_fixture fx;
            field f = base_field();
            f[1] = dead(1);
            f[2].bad_st = ailment_sleep;
            f[3].bad_st = ailment_stone;
            fx.set(f, {});
            fx.form.st.duel_phase = phase;
            // With `busy` set a click would otherwise be ignored; the refusal text and its sound
            // must come all the same.
            fx.form.busy = busy;
            fx.form.my_cgMouseDown(1);
            EXPECT_EQ(fx.form.screen.moji_l.text, "そのキャラは倒れています。ほかのキャラを選択して下さい。");
            fx.form.my_cgMouseDown(2);
            EXPECT_EQ(fx.form.screen.moji_l.text,
                      "そのキャラは眠っています。選択できるキャラがいない時はパスを選択して下さい。");
            fx.form.my_cgMouseDown(3);
            EXPECT_EQ(fx.form.screen.moji_l.text,
                      "そのキャラは石化しています。選択できるキャラがいない時はパスを選択して下さい。");
            // One sound for each of the three clicks.
            EXPECT_EQ(fx.host.sounds, (sounds{{0, "no.wav"}, {0, "no.wav"}, {0, "no.wav"}}));
            EXPECT_EQ(fx.form.st.duel_phase, phase);
        }
    }
}

// Follows a whole choice through its phases: pick_attacker, pick_target, own_action. Between the
// valid clicks it tries one that comes too early and two that come too late.
TEST(PictureClicks, AttackerThenTarget) {
    battle_fixture fx;
    field f = base_field();
    f[5].bad_st = ailment_stone;  // a petrified enemy can be targeted
    fx.set(f, {});
    fx.form.st.duel_phase = phase_pick_attacker;
    fx.form.e_cgMouseDown(5);  // not yet: said so
    EXPECT_EQ(fx.form.st.duel_phase, phase_pick_attacker);
    EXPECT_EQ(fx.form.screen.moji_l.text, "先に、攻撃するキャラを自分のキャラから選択して下さい。");
    EXPECT_EQ(fx.host.sounds, (sounds{{0, "no.wav"}}));
    // Drops the refusal's sound, so that the list checked at the end holds the two valid picks
    // alone.
    fx.host.sounds.clear();
    fx.form.my_cgMouseDown(2);
    EXPECT_EQ(fx.form.st.duel_phase, phase_pick_target);
    EXPECT_EQ(fx.form.st.atk_slot, 2);
    EXPECT_EQ(plain(fx.form.screen.moji_l.text),
              "＜『乙』で攻撃＞\r\r誰を攻撃しますか？攻撃するキャラを相手キャラから選択して下さい");
    EXPECT_TRUE(fx.form.screen.squea_l.visible);
    EXPECT_EQ(fx.form.screen.squea_l.geometry.y, 88);
    // The phase is now pick_target, so a living own fighter is neither taken as a new attacker nor
    // refused aloud.
    fx.form.my_cgMouseDown(1);  // the attacker is chosen: nothing
    EXPECT_EQ(fx.form.st.atk_slot, 2);

    fx.form.e_cgMouseDown(5);
    EXPECT_EQ(fx.form.st.duel_phase, phase_own_action);
    EXPECT_EQ(fx.form.st.tgt_slot, 5);
    EXPECT_EQ(plain(fx.form.screen.moji_l.text), "＜『戊』をターゲット＞\r\r何で攻撃しますか？");
    EXPECT_TRUE(fx.form.screen.mark_l2.visible);
    EXPECT_FALSE(fx.form.screen.mark_l.visible);
    EXPECT_TRUE(fx.form.screen.waza_box.visible);
    EXPECT_TRUE(fx.form.screen.waza_box2.visible);
    EXPECT_EQ(visible_buttons(fx.form), (std::set<int>{1}));  // 乙 carries card 3: m1 alone
    // Two sounds for two accepted picks; the late click on an own fighter added none.
    EXPECT_EQ(fx.host.sounds, (sounds{{0, "ok.wav"}, {0, "ok.wav"}}));
    fx.form.e_cgMouseDown(6);  // the target is chosen: nothing
    EXPECT_EQ(fx.form.st.tgt_slot, 5);
}

// Unlike a petrified enemy, a fallen one can't be a target. The phase stays at pick_target, so the
// player can click another.
TEST(PictureClicks, DeadEnemyIsRefused) {
    battle_fixture fx;
    field f = base_field();
    f[4] = dead(2);
    fx.set(f, {});
    fx.form.st.duel_phase = phase_pick_target;
    fx.form.st.atk_slot = 1;
    fx.form.e_cgMouseDown(4);
    EXPECT_EQ(fx.form.st.duel_phase, phase_pick_target);
    EXPECT_EQ(fx.host.sounds, (sounds{{0, "no.wav"}}));
    EXPECT_EQ(fx.form.screen.moji_l.text, "そのキャラは倒れています。ほかのキャラを選択して下さい。");
}

// --- technique click, pass, BATTLE NUMBER -------------------------------------------------------

// The own turn up to the SELECT box: attacker `a`, target `t`.
void choose(battle_fixture& fx, int a, int t) {
    // Sets the phase by hand and then uses the real clicks, so both fighters must be able to be
    // picked: `a` alive and awake, `t` alive. The pass controls are put in sight so that a test
    // can see them vanish.
    fx.form.st.duel_phase = phase_pick_attacker;
    fx.form.screen.pass_b.visible = true;
    fx.form.screen.pass_l.visible = true;
    fx.form.my_cgMouseDown(a);
    fx.form.e_cgMouseDown(t);
    // Forgets what the two picks recorded; the tests that follow check only their own sounds and
    // waits.
    fx.shown.clear();
    fx.host.sounds.clear();
}

TEST(TechniqueClick, ShowsTheBattleNumber) {
    battle_fixture fx;
    field f = base_field();
    // Card 80 offers buttons 1 to 8, so 12 below is off its list and 7 is on it.
    f[3].card_no = 80;
    fx.set(f, {});
    fx.form.st.turn_no = 3;
    choose(fx, 3, 6);
    fx.form.mClick(12);  // not on card 80's list
    EXPECT_TRUE(fx.host.sounds.empty());
    // Copied after the ignored click and before the valid one, whose first draw is the random
    // digit.
    rng copy = fx.random;
    const int32_t digit = copy.below(10);
    fx.form.mClick(7);
    EXPECT_EQ(fx.form.st.waza_no, 7);
    EXPECT_EQ(fx.form.st.waza_sub, 0);
    EXPECT_EQ(fx.form.st.bn_rand, digit);
    const duel_screen& s = fx.form.screen;
    // Attacker 3, target 6, technique 7, the random digit, page 0, in the acting player's own slot
    // numbers. The opponent reads the same digits as attacker 6 and target 3.
    EXPECT_EQ(s.battle_num_l.text, "ターン3／ＢＮ：367" + std::to_string(digit) + "0");
    EXPECT_TRUE(s.battle_num_l.read_only);
    EXPECT_TRUE(s.battle_num_l.visible);
    EXPECT_TRUE(s.battle_num_l2.visible);
    EXPECT_FALSE(s.waza_box2.visible);
    EXPECT_TRUE(s.waza_box.visible);
    EXPECT_FALSE(s.pass_b.visible);
    EXPECT_FALSE(s.pass_l.visible);
    EXPECT_TRUE(s.bn_l.visible);
    EXPECT_TRUE(s.bn_l2.visible);
    EXPECT_FALSE(s.bn_l3.visible);
    EXPECT_TRUE(s.ba_b.visible);
    EXPECT_EQ(fx.host.sounds, (sounds{{0, "2.wav"}}));
    // Exactly one wait, showing the shorter text; the hint about the BATTLE PHASE button is added
    // after it, as the next check shows.
    EXPECT_EQ(fx.shown,
              std::vector<std::string>{
                  "BATTLENUMBERを相手に教えてあげてください\r\r※BATTLENUMBERの欄に表示されている数字を"
                  "チャット文字入力部にコピー＆ペーストして下さい"});
    EXPECT_EQ(
        plain(s.moji_l.text),
        "BATTLENUMBERを相手に教えてあげてください\r\r※BATTLENUMBERの欄に表示されている数字をチャット文字"
        "入力部にコピー＆ペーストして下さい\r\r※相手に、BATTLENUMBERを教えたら、BATTLE "
        "PHASEボタンを押して進めてください");
    fx.form.mClick(1);  // chosen already
    EXPECT_EQ(fx.form.st.waza_no, 7);
    fx.form.pass_bClick();  // the pass is gone once a technique is chosen
    EXPECT_EQ(fx.form.st.waza_no, 7);
}

// Each seed gives another draw and another phase: seed % 3 + 1 runs through 1, 2, 3, the three
// phases of the own turn.
TEST(Pass, DrawsLivingSlotsFromAnyOwnPhase) {
    for (uint32_t seed = 0; seed < 60; ++seed) {
        battle_fixture fx;
        fx.random.seed(seed);
        field f = base_field();
        f[1] = dead(1);
        f[3].bad_st = ailment_stone;  // a pass is allowed whatever the state of the own warriors
        f[5] = dead(4);
        fx.set(f, {});
        const auto phase = static_cast<phase_code>(seed % 3 + 1);
        fx.form.st.duel_phase = phase;
        fx.form.st.atk_slot = 2;
        fx.form.screen.pass_b.visible = true;
        fx.form.pass_bClick();
        const duel_state& st = fx.form.st;
        EXPECT_EQ(st.duel_phase, phase_own_action);
        // Technique 7 with page 2, code 72, is the pass, as in the table row 35782.
        EXPECT_EQ(st.waza_no, 7);
        EXPECT_EQ(st.waza_sub, 2);
        // Slots 1 and 5 are dead, which leaves 2 and 3 on the own side and 4 and 6 on the other.
        // The petrified slot 3 may be drawn.
        EXPECT_TRUE(st.atk_slot == 2 || st.atk_slot == 3) << st.atk_slot;
        EXPECT_TRUE(st.tgt_slot == 4 || st.tgt_slot == 6) << st.tgt_slot;
        EXPECT_TRUE(fx.form.screen.waza_box.visible);
        EXPECT_FALSE(fx.form.screen.waza_box2.visible);
        // The number passes the other side's checks.
        const std::string& text = fx.form.screen.battle_num_l.text;
        // The number ends the text and its digits are one byte each, so the last five bytes are
        // the digits even though the words before them are multibyte.
        const std::string digits = text.substr(text.size() - 5);
        // Builds the duel as the opponent's program holds it, with both sides exchanged. Own slot
        // 2 passing at 6 sends 26..., read there as attacker 5 and target 3, so the dead must lie
        // in the mirrored slots for the check to mean anything.
        const read_entry r = parse_battle_number(digits, [&] {
            duel_state other;
            for (int s = 1; s <= 6; ++s) {
                other.units[mirror_slot(s)] = st.units[s];
            }
            return other;
        }());
        EXPECT_EQ(r.verdict, entry_verdict::accepted) << digits;
    }
}

// The button is put in sight on purpose: the phase alone must stop the pass while the opponent's
// number is awaited.
TEST(Pass, IgnoredOutsideTheOwnTurn) {
    battle_fixture fx;
    fx.set(base_field(), {});
    fx.form.screen.pass_b.visible = true;
    fx.form.st.duel_phase = phase_enemy_action;
    fx.form.pass_bClick();
    EXPECT_EQ(fx.form.st.duel_phase, phase_enemy_action);
    EXPECT_TRUE(fx.host.sounds.empty());
}

// --- clicks while an operation waits ------------------------------------------------------------

TEST(Reentrancy, ClicksDuringTheBattleNumbersWaitAreIgnored) {
    battle_fixture fx;
    field f = base_field();
    f[1].card_no = 80;
    fx.set(f, {});
    choose(fx, 1, 4);
    int tried = 0;
    // Runs inside the wait of mClick(), before it returns, like a player clicking on while the
    // message is up. The clicked fighters, 2 and 5, are healthy, so not even a refusal is due.
    fx.during_wait = [&] {
        ++tried;
        fx.form.mClick(2);
        fx.form.pass_bClick();
        fx.form.ba_bClick();
        fx.form.my_cgMouseDown(2);
        fx.form.e_cgMouseDown(5);
    };
    fx.form.mClick(1);
    // Shows that the hook did run, and only once: a nested click that started a wait of its own
    // would have called it again.
    EXPECT_EQ(tried, 1);
    EXPECT_EQ(fx.form.st.waza_no, 1);
    EXPECT_EQ(fx.form.st.atk_slot, 1);
    EXPECT_EQ(fx.form.st.tgt_slot, 4);
    EXPECT_EQ(fx.get(), f);  // no battle ran
    EXPECT_EQ(fx.host.sounds, (sounds{{0, "2.wav"}}));
}

// The same nesting inside a battle, with one difference: the click on the sleeping fighter must
// still be answered.
TEST(Reentrancy, ClicksDuringABattleAreIgnoredButRefusalsShow) {
    battle_fixture fx;
    field f = base_field();
    f[2].bad_st = ailment_sleep;
    fx.set(f, {});
    fx.form.st.duel_phase = phase_enemy_action;
    fx.form.screen.ba_b.visible = true;
    fx.form.screen.pass_b.visible = true;
    fx.form.screen.battle_num_l.text = "14100";
    int refusals = 0;
    fx.during_wait = [&] {
        // Once the phase has moved on, these clicks could be valid ones and would change the duel,
        // so the hook stops trying.
        if (fx.form.st.duel_phase != phase_enemy_action) {
            return;  // the turn has passed
        }
        fx.form.ba_bClick();
        fx.form.pass_bClick();
        fx.form.mClick(1);
        // The refusal overwrites the message area in the middle of the battle. Putting the old
        // text back lets the battle go on from what it had written itself.
        const std::string before = fx.form.screen.moji_l.text;
        fx.form.my_cgMouseDown(2);
        refusals += plain(fx.form.screen.moji_l.text).starts_with("そのキャラは眠っています") ? 1 : 0;
        fx.form.screen.moji_l.text = before;
    };
    fx.form.ba_bClick();
    EXPECT_GT(refusals, 0);
    // The battle's opening line was waited on once; a second battle started from within would have
    // shown it again.
    EXPECT_EQ(fx.waits_ending_in("＜相手のBATTLE PHASE＞"), 1);
}

// --- the frame of the battle phase --------------------------------------------------------------

TEST(BattlePhase, OwnPass) {
    battle_fixture fx;
    fx.set(base_field(), {});
    fx.form.st.duel_phase = phase_pick_attacker;
    fx.form.screen.pass_b.visible = true;
    fx.form.pass_bClick();
    fx.shown.clear();
    fx.host.sounds.clear();
    // Copied after the pass, which draws its slots and digit; from here on the battle phase itself
    // must draw nothing.
    rng untouched = fx.random;
    bool kept = false;
    fx.during_wait = [&] {
        // The fixture records the text before it calls the hook, so a size of 1 means the first
        // wait, while the phase is being announced.
        if (fx.shown.size() == 1) {
            const duel_screen& s = fx.form.screen;
            // The number stays in sight with its copy button: the opponent may not have it yet.
            kept = !s.ba_b.visible && s.waza_box.visible && !s.waza_box2.visible && !s.bn_l.visible &&
                   !s.bn_l2.visible && s.battle_num_l.visible && s.bn_copy_b.visible;
        }
    };
    fx.form.ba_bClick();
    EXPECT_TRUE(kept);
    // Stops the test here if a wait is missing, since the next lines index into the list.
    ASSERT_GE(fx.shown.size(), 2u);
    EXPECT_EQ(fx.shown[0], "＜あなたのBATTLE PHASE＞");
    EXPECT_EQ(fx.shown[1], "あなたはパスしました");
    ASSERT_FALSE(fx.host.sounds.empty());
    EXPECT_EQ(fx.host.sounds[0], (std::pair<int, std::string>{1, "battle.wav"}));
    EXPECT_EQ(fx.get(), base_field());
    // A wide range makes it very unlikely that generators out of step give the same value by
    // chance.
    EXPECT_EQ(untouched.below(1 << 30), fx.random.below(1 << 30));
}

TEST(BattlePhase, OpponentsFlickFromItsNumber) {
    battle_fixture fx;
    fx.await_battle_number();
    fx.form.screen.ba_b.visible = true;
    // Attacker 2 + 3 = 5, target 4 - 3 = 1, technique 1, page 0: the opponent's 戊 against the own
    // 甲.
    fx.form.screen.battle_num_l.text = "24100";
    fx.form.ba_bClick();
    ASSERT_GE(fx.shown.size(), 3u);
    EXPECT_EQ(fx.shown[0], "＜相手のBATTLE PHASE＞");
    EXPECT_EQ(fx.shown[1], "相手の「戊」は、あなたの「甲」に攻撃！");
    EXPECT_EQ(fx.shown[2], "＞でこぴん");
    EXPECT_EQ(fx.host.sounds[1], (std::pair<int, std::string>{2, "at_st.wav"}));
    // 戊 (8 HP) flicks 甲 (6 HP) for 8; 甲 strikes back for 6.
    EXPECT_EQ(fx.form.st.units[5].hp, 2);
    // 6 - 8 is held at 0, not -2. The blow back still has the full 6 that 甲 had before it was hit,
    // which is why 戊 is left with 2.
    EXPECT_EQ(fx.form.st.units[1].hp, 0);
}

// 36952 is accepted by the reader with attacker 6 and target 3, but code 92 has no technique
// behind it. The attack is announced and the field must stay as it was, with no draw made.
TEST(BattlePhase, Code92OnlyAnnounces) {
    battle_fixture fx;
    fx.await_battle_number();
    fx.form.screen.ba_b.visible = true;
    fx.form.screen.battle_num_l.text = "36952";
    rng untouched = fx.random;
    fx.form.ba_bClick();
    ASSERT_GE(fx.shown.size(), 2u);
    EXPECT_EQ(fx.shown[1], "相手の「己」は、あなたの「丙」に攻撃！");
    // A technique's name is shown with ＞ in front, as in the flick above; after the announcement
    // no such line may come.
    for (size_t i = 2; i < fx.shown.size(); ++i) {
        EXPECT_FALSE(fx.shown[i].starts_with("＞")) << fx.shown[i];
    }
    EXPECT_EQ(fx.get(), base_field());
    EXPECT_EQ(untouched.below(1 << 30), fx.random.below(1 << 30));
}

// Reaching phase_own_action is not enough: without a chosen technique there is no number yet, and
// the button must neither wait nor touch the field.
TEST(BattlePhase, OwnActionWaitsForItsNumber) {
    battle_fixture fx;
    fx.set(base_field(), {});
    choose(fx, 1, 4);  // phase 3, no technique yet
    fx.form.ba_bClick();
    EXPECT_TRUE(fx.shown.empty());
    EXPECT_EQ(fx.get(), base_field());
}

}  // namespace
}  // namespace lumare::test
