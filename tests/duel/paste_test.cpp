// Pasting what the other player sent and copying what to send, through the duel screen's model: the
// entries take the whole chat line, read everything they took before as before, and refuse the rest
// as before; the copy buttons put the shown text on the clipboard.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/save.h"
#include "duel/chat_texts.h"
#include "duel/field_code.h"
#include "duel/ids.h"
#include "tests/duel/duel_fixture.h"

namespace lumare::test {
namespace {

using sounds = std::vector<std::pair<int, std::string>>;

// A duel up to the number fields: own cards drawn, the fields at 0, 0, 0, -1, -1.
struct paste_fixture : duel_fixture {
    // Deck and role must be in save_data before duel_setup, which draws the own cards and makes
    // the first texts from them.
    paste_fixture() {
        data.save_data.deck = {30, 31, 32, 33, 34, 35, 36, 37, 38, 39};
        data.save_data.duel_role = proposer_code;
        form.duel_setup();
    }
    // The screen counts its number fields from 1 to 5, the arrays from 0, hence the i - 1 here and
    // in the two methods below.
    std::array<std::string, 5> fields() const {
        std::array<std::string, 5> t;
        for (int i = 1; i <= 5; ++i) {
            t[i - 1] = form.screen.num[i].text;
        }
        return t;
    }
    // The numbers entered as the rules read them when 入力完了 is pressed.
    std::array<int32_t, 5> read() const {
        std::array<int32_t, 5> v;
        for (int i = 1; i <= 5; ++i) {
            v[i - 1] = form.num_value(i);
        }
        return v;
    }
    // Goes the way of a player: each text is set and then reported through num_changed, and
    // Button1Click ends the entry. Afterwards the duel waits for the verification ID, and
    // st.aite_id holds the number it expects.
    void enter(std::array<int32_t, 5> n) {
        for (int i = 1; i <= 5; ++i) {
            form.screen.num[i].text = std::to_string(n[i - 1]);
            form.num_changed(i);
        }
        form.Button1Click();
    }
};

// One text put into one field, numbered from 1, and what all five fields must show afterwards.
struct field_case {
    const char* text;
    int field;
    std::array<std::string, 5> after;  // the five fields' texts
};

TEST(PasteWarriorNumber, IntoAnyFieldFillsAllFive) {
    const std::array<std::string, 5> filled{"3", "0", "1", "-1", "-1"};
    // A whole warrior number spreads over the five fields whichever field receives it, with
    // full-width digits turned into plain ones. 250 stays as written at this stage; it is clamped
    // when the entry is completed.
    const std::vector<field_case> cases = {
        {"戦士No. 3 / 0 / 1 / -1 / -1", 1, filled},
        {"12:01 相手: 戦士No. 3 / 0 / 1 / -1 / -1\r\n", 3, filled},
        {"<bob> 戦士Ｎｏ．３／０／１／－１／－１", 5, filled},
        {"戦士No. 12 / 40 / 7 / 3 / 250 ", 2, {"12", "40", "7", "3", "250"}},
        // Texts that are no warrior number are the field's own text, as typing them is today.
        {"7", 2, {"0", "7", "0", "-1", "-1"}},
        {"abc", 1, {"abc", "0", "0", "-1", "-1"}},
    };
    for (const field_case& c : cases) {
        SCOPED_TRACE(c.text);
        paste_fixture f;
        // Setting up the duel may have played sounds, so the list is emptied to leave what the
        // paste itself plays.
        f.host.sounds.clear();
        f.form.screen.num[c.field].text = c.text;
        f.form.num_changed(c.field);
        EXPECT_EQ(f.fields(), c.after);
        // One key sound, although a paste changes up to five fields: filling the others must not
        // sound like further key presses.
        EXPECT_EQ(f.host.sounds, (sounds{{0, "key.wav"}}));
    }
}

// Both fixtures are built alike, so a difference in units, icon or ID can come only from how the
// numbers got in. The typed one enters 199 where the pasted one has 250.
TEST(PasteWarriorNumber, PastedNumbersAreEnteredAsTypedOnes) {
    paste_fixture typed;
    typed.enter({12, 40, 7, 3, 199});
    paste_fixture pasted;
    pasted.form.screen.num[4].text = "12:01 相手: 戦士No. 12 / 40 / 7 / 3 / 250\r\n";
    pasted.form.num_changed(4);
    pasted.form.Button1Click();  // 250 is clamped to 199 as when typed and left
    EXPECT_EQ(pasted.form.st.units, typed.form.st.units);
    EXPECT_EQ(number_of(pasted.form.st.enemy_icon2), 199);
    EXPECT_EQ(pasted.form.st.aite_id, typed.form.st.aite_id);
}

TEST(PasteWarriorNumber, PasteButtonReadsTheClipboard) {
    paste_fixture f;
    ASSERT_TRUE(f.form.screen.num_paste_b.visible);
    *f.host.clipboard = "12:01 相手: 戦士No. 3 / 0 / 1 / -1 / -1\r\n";
    f.host.sounds.clear();
    // Unlike a paste into a field, the button completes the entry as well, with no press of
    // Button1Click.
    f.form.num_paste_bClick();
    EXPECT_EQ(f.read(), (std::array<int32_t, 5>{3, 0, 1, -1, -1}));
    EXPECT_EQ(f.host.sounds.at(0), (std::pair<int, std::string>{0, "key.wav"}));
    // The whole number came from the chat: the entries are complete, and the IDs show.
    EXPECT_FALSE(f.form.screen.number_box.visible);
    EXPECT_TRUE(f.form.screen.kensyou_l.visible);

    // Refused, the fields as they were, and the box says what was pasted instead.
    const std::vector<std::pair<std::string, std::string>> junk = {
        {"", "クリップボードが空です。"},
        {"3", "貼り付けたのは戦士ナンバーではありません。"},
        {"よろしく", "貼り付けたのは戦士ナンバーではありません。"},
        {"検証ＩＤ：333", "貼り付けたのは検証ＩＤです。"},
        {"12:01 相手: セットID：-5\r\n", "貼り付けたのはゲームセットＩＤです。"},
        {"ターン2／ＢＮ：24100", "貼り付けたのはBATTLE NUMBERです。"},
        {"戦士No. 3 / 0 / 1 / -1 / -1 どうぞ", "戦士ナンバーを読みとれませんでした。"},
    };
    // Each text gets a new duel, because a number taken earlier would have closed the number box.
    // The button is stricter than a field: a bare 3 is fine when typed but refused here.
    for (const auto& [text, why] : junk) {
        SCOPED_TRACE(text);
        paste_fixture g;
        *g.host.clipboard = text;
        g.host.sounds.clear();
        g.host.messages.clear();
        g.form.num_paste_bClick();
        EXPECT_EQ(g.read(), (std::array<int32_t, 5>{0, 0, 0, -1, -1}));
        EXPECT_TRUE(g.form.screen.number_box.visible);
        EXPECT_EQ(g.host.sounds, (sounds{{0, "no.wav"}}));
        ASSERT_EQ(g.host.messages.size(), 1u);
        // rfind with position 0 matches at the start alone, so this means "begins with". The
        // message opens with what was pasted, and the next check finds what was wanted instead.
        EXPECT_EQ(g.host.messages[0].rfind(why, 0), 0u) << g.host.messages[0];
        EXPECT_NE(g.host.messages[0].find("相手の戦士ナンバー"), std::string::npos);
        // A refusal must leave busy at 0 again once its message is done.
        EXPECT_EQ(g.form.busy, 0);
    }
}

// A text of the chat of another kind pasted into one field (Ctrl+V) leaves the field as it was and
// is named; a field being typed into says nothing.
TEST(PasteWarriorNumber, AnotherTextInAFieldIsNamed) {
    // A line of another kind is named by its kind. The third text begins like a warrior number but
    // has three of the five numbers, so it is reported as unreadable.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"12:01 相手: 検証ＩＤ：333\r\n", "貼り付けたのは検証ＩＤです。"},
        {"検証ＩＤ：333", "貼り付けたのは検証ＩＤです。"},
        {"戦士No. 3 / 0 / 1", "戦士ナンバーを読みとれませんでした。"},
    };
    for (const auto& [text, why] : cases) {
        SCOPED_TRACE(text);
        paste_fixture f;
        // 41 differs from the starting 0, so the check below can tell "put back as it was" from
        // "reset".
        f.form.screen.num[2].text = "41";
        f.form.num_changed(2);
        f.host.messages.clear();
        f.host.sounds.clear();
        f.form.screen.num[2].text = text;
        f.form.num_changed(2);
        EXPECT_EQ(f.fields(), (std::array<std::string, 5>{"0", "41", "0", "-1", "-1"}));
        EXPECT_EQ(f.host.sounds, (sounds{{0, "no.wav"}}));
        ASSERT_EQ(f.host.messages.size(), 1u);
        EXPECT_EQ(f.host.messages[0].rfind(why, 0), 0u) << f.host.messages[0];
    }
    paste_fixture f;
    // These are stages of ordinary typing: "-" is the start of -1, and an empty field comes
    // between two numbers. A message or a correction here would get in the player's way.
    for (const char* typing : {"-", "", "4a"}) {
        f.host.messages.clear();
        f.form.screen.num[3].text = typing;
        f.form.num_changed(3);
        EXPECT_TRUE(f.host.messages.empty()) << typing;
        EXPECT_EQ(f.form.screen.num[3].text, typing);
    }
}

// --- the ID entry ----------------------------------------------------------------------------------

const std::string id_refused_message =
    "ＩＤが正しくありません\rＩＤが間違っているか、正しく入力されていない可能性があります。もう一度、対戦相手"
    "の戦士ナンバーを確認して下さい";
// Begins like the message above but asks to check the ID instead of the warrior number, so
// comparing the whole text shows which stage refused.
const std::string set_id_refused_message =
    "ＩＤが正しくありません\rＩＤが間違っているか、正しく入力されていない可能性があります。もう一度、ＩＤを確認"
    "して下さい";

// One text for the ID entry and whether pressing OK accepts it.
struct id_case {
    std::string entry;  // "#" stands for the expected number
    bool matches;
};

// Replaces the first "#" and no later one. A text without "#" comes back unchanged, which lets
// plain texts share the tables.
std::string with_id(std::string s, int32_t id) {
    const size_t at = s.find('#');
    return at == std::string::npos ? s : s.replace(at, 1, std::to_string(id));
}

TEST(PasteId, VerificationEntryTable) {
    // A bare number has to match to the character, so "# " fails. A labelled line may carry a
    // time, a sender, spaces and a line end, but its label must be the one of this stage and
    // nothing may follow the number. A leading zero is refused too.
    const std::vector<id_case> cases = {
        // Taken today, and still.
        {"#", true},
        {"検証ＩＤ：#", true},
        // Chat lines.
        {"12:01 相手: 検証ＩＤ：#\r\n", true},
        {"<bob> 検証ID: #", true},
        {"検証ＩＤ：　# ", true},
        // Refused today, and still.
        {"# ", false},
        {"#\n", false},
        {"検証ID：#x", false},
        {"セットID：#", false},
        {"12:01 相手: セットID：#", false},
        {"検証ＩＤ：# 検証ＩＤ：#", false},
        {"検証ＩＤ：0#", false},
        {"よろしく", false},
    };
    for (const id_case& c : cases) {
        paste_fixture f;
        // st.aite_id is known only after the numbers are entered, so the entry's text is built
        // after this call.
        f.enter({40, 41, 42, -1, 7});
        const std::string entry = with_id(c.entry, f.form.st.aite_id);
        SCOPED_TRACE(entry);
        f.form.screen.kensyou_l2.text = entry;
        f.form.input_bClick();
        if (c.matches) {
            EXPECT_FALSE(f.form.screen.INPUT_box.visible);
            EXPECT_TRUE(f.form.screen.enemy_box.visible);
            EXPECT_EQ(f.form.st.turn_no, 1);
        } else {
            // A refusal goes back to the number fields with the turn still 0, so the numbers have
            // to be entered again before another ID is tried.
            EXPECT_EQ(f.form.screen.moji_l.text, id_refused_message);
            EXPECT_TRUE(f.form.screen.number_box.visible);
            EXPECT_EQ(f.form.st.turn_no, 0);
        }
    }
}

TEST(PasteId, SetIdEntryTable) {
    const std::vector<id_case> cases = {
        {"#", true},
        {"セットID：#", true},
        {"12:01 相手: セットID：#\r\n", true},
        {"  セットＩＤ：# ", true},
        {"検証ＩＤ：#", false},
        {"12:01 相手: 検証ＩＤ：#", false},
        {"セットID：# です", false},
        {"#\r\n", false},
    };
    for (const id_case& c : cases) {
        paste_fixture f;
        f.enter({40, 41, 42, -1, 7});
        // The verification stage has to be passed with the right ID first; set_id_exchange then
        // opens the same entry for the set ID.
        f.form.screen.kensyou_l2.text = std::to_string(f.form.st.aite_id);
        f.form.input_bClick();
        f.form.set_id_exchange();
        // The reward's own waits end at once; only the entry's outcome matters here.
        const std::string entry = with_id(c.entry, f.form.st.aite_id);
        SCOPED_TRACE(entry);
        f.form.screen.kensyou_l2.text = entry;
        f.form.input_bClick();
        if (c.matches) {
            EXPECT_FALSE(f.form.screen.INPUT_box.visible);
            // An accepted ID moves the duel on to further messages, so the check is that the
            // refusal is not shown rather than which text is.
            EXPECT_NE(f.form.screen.moji_l.text, set_id_refused_message);
        } else {
            // Here the INPUT box stays open for another try, while a refused verification ID
            // returns to the number fields.
            EXPECT_TRUE(f.form.screen.INPUT_box.visible);
            EXPECT_EQ(f.form.screen.moji_l.text, set_id_refused_message);
        }
    }
}

TEST(PasteId, PasteButtonPutsTheClipboardIntoTheEntry) {
    paste_fixture f;
    f.enter({40, 41, 42, -1, 7});
    ASSERT_TRUE(f.form.screen.id_paste_b.visible);
    const std::string line = "12:01 相手: 検証ＩＤ：" + std::to_string(f.form.st.aite_id) + "\r\n";
    *f.host.clipboard = line;
    // The button puts the line into the entry as it is, line end included, and judges nothing.
    // input_bClick does the reading, so the player still has to press OK.
    f.form.id_paste_bClick();
    EXPECT_EQ(f.form.screen.kensyou_l2.text, line);
    f.form.input_bClick();
    EXPECT_TRUE(f.form.screen.enemy_box.visible);
    // With the INPUT box gone, the button pastes nothing more.
    *f.host.clipboard = "other";
    f.form.id_paste_bClick();
    EXPECT_EQ(f.form.screen.kensyou_l2.text, line);
}

// The question is asked before the IDs are compared, whether they agree or not. The host's passing
// list receives its text only when they agree.
TEST(PasteId, TheQuestionBeforeTheComparisonDecidesNothingOnlyWhenTheIdsAgree) {
    paste_fixture f;
    f.enter({40, 41, 42, -1, 7});
    // Picks a number sure to be wrong: 1, or 2 when the expected ID happens to be 1.
    f.form.screen.kensyou_l2.text = with_id("検証ＩＤ：#", f.form.st.aite_id == 1 ? 2 : 1);
    f.form.input_bClick();
    EXPECT_EQ(f.host.confirms.size(), 1u);
    EXPECT_TRUE(f.host.passing.empty());
    EXPECT_TRUE(f.form.screen.number_box.visible) << "refused";
    // The refusal led back to the number fields, so the same numbers are entered again to reach
    // the ID entry a second time.
    f.enter({40, 41, 42, -1, 7});
    f.form.screen.kensyou_l2.text = with_id("12:01 相手: 検証ＩＤ：#", f.form.st.aite_id);
    f.form.input_bClick();
    ASSERT_EQ(f.host.confirms.size(), 2u);
    // confirms holds both questions and passing just the second one, whose text must be the one
    // asked last.
    EXPECT_EQ(f.host.passing, std::vector<std::string>{f.host.confirms.back().second});
    EXPECT_TRUE(f.form.screen.enemy_box.visible);
}

// --- the BATTLE NUMBER entry -------------------------------------------------------------------------

struct bn_fixture : duel_fixture {
    // Sets the opponent's turn up by hand instead of playing up to it: cards 41 to 46, turn 4, and
    // the entry shown and writable. A read-only entry would stand for the own number.
    bn_fixture() {
        for (int k = 1; k <= 6; ++k) {
            put(k, 40 + k);
        }
        form.st.turn_no = 4;
        form.st.duel_phase = phase_enemy_action;
        form.screen.battle_num_l.visible = true;
        form.screen.battle_num_l.read_only = false;
        form.screen.waza_box.visible = true;
        form.screen.bn_paste_b.visible = true;
    }
};

// The outcomes differ in where they are told: wrong and other_turn write to moji_l, not_digits and
// other_text open a message, and taken fills the attacker, target and waza.
enum class bn_outcome { taken, wrong, not_digits, other_turn, other_text };

struct bn_case {
    const char* entry;
    bn_outcome outcome;
};

TEST(PasteBattleNumber, EntryTable) {
    // Bare digits must be exact, so a space or full-width digits are refused, while a line with a
    // ＢＮ label allows them. Six digits count as wrong rather than as not_digits. A turn, if given,
    // must be 4. In 27100 the second digit names slot 7, and the slots end at 6.
    const std::vector<bn_case> cases = {
        {"24100", bn_outcome::taken},
        {"ターン4／ＢＮ：24100", bn_outcome::taken},
        {"12:01 相手: ターン4／ＢＮ：24100\r\n", bn_outcome::taken},
        {"<bob> ターン４／ＢＮ：２４１００", bn_outcome::taken},
        {"ターン4 / BN: 24100 ", bn_outcome::taken},
        {"ＢＮ：24100", bn_outcome::taken},  // no turn to check
        {"ターン3／ＢＮ：24100", bn_outcome::other_turn},
        {"12:01 相手: ターン5／ＢＮ：24100", bn_outcome::other_turn},
        {"ターン4／ＢＮ：241000", bn_outcome::wrong},  // the digits go through today's checks
        {"ターン4／ＢＮ：27100", bn_outcome::wrong},
        {"241000", bn_outcome::wrong},
        {"24103", bn_outcome::wrong},
        {"ターン4／ＢＮ：24100です", bn_outcome::not_digits},
        {"24100 ", bn_outcome::not_digits},
        {" 24100", bn_outcome::not_digits},
        {"２４１００", bn_outcome::not_digits},
        {"検証ＩＤ：24100", bn_outcome::other_text},
        {"12:01 相手: 検証ID: 24100\r\n", bn_outcome::other_text},
        {"12:01 相手: セットID：24100", bn_outcome::other_text},
    };
    for (const bn_case& c : cases) {
        SCOPED_TRACE(c.entry);
        bn_fixture f;
        // read_battle_number only reads: fighters, phase and entry have to be unchanged
        // afterwards, even when the number is taken.
        const auto units = f.form.st.units;
        f.form.screen.battle_num_l.text = c.entry;
        const bool taken = f.form.read_battle_number();
        EXPECT_EQ(taken, c.outcome == bn_outcome::taken);
        EXPECT_EQ(f.form.screen.battle_num_l.text, c.entry);  // the entry stays as pasted
        EXPECT_EQ(f.form.st.units, units);
        EXPECT_EQ(f.form.st.duel_phase, phase_enemy_action);
        switch (c.outcome) {
            case bn_outcome::taken:
                // 24100 is written from the sender's side: attacker 2, target 4, waza 1. Slots are
                // mirrored here, so 2 becomes 5 and 4 becomes 1.
                EXPECT_EQ(f.form.st.atk_slot, 5);
                EXPECT_EQ(f.form.st.tgt_slot, 1);
                EXPECT_EQ(f.form.st.waza_no, 1);
                break;
            case bn_outcome::wrong:
                EXPECT_EQ(f.form.screen.moji_l.text,
                          "入力が間違っている可能性があります。【数字部分】のみを正しく入力して下さい");
                break;
            case bn_outcome::not_digits:
                EXPECT_EQ(f.host.messages,
                          std::vector<std::string>{"BATTLE NUMBERは５ケタの数字で入力して下さい"});
                break;
            case bn_outcome::other_text:
                // Refused as a text that is no number, and named.
                ASSERT_EQ(f.host.messages.size(), 1u);
                // One outcome covers two kinds of ID, so the expected message is chosen by whether
                // the entry speaks of a set ID.
                EXPECT_EQ(
                    f.host.messages[0],
                    std::string(c.entry).find("セット") != std::string::npos
                        ? "貼り付けたのはゲームセットＩＤです。BATTLE NUMBERは５ケタの数字で入力して下さい"
                        : "貼り付けたのは検証ＩＤです。BATTLE NUMBERは５ケタの数字で入力して下さい");
                break;
            case bn_outcome::other_turn: {
                const std::string& m = f.form.screen.moji_l.text;
                // The wrong-turn rows use turn 3 or turn 5. The message must name that turn and
                // the current one, 4, so the player sees which line to copy.
                const std::string pasted_turn =
                    std::string(c.entry).find("ターン3") != std::string::npos ? "3" : "5";
                EXPECT_NE(m.find("ターン" + pasted_turn + "のBATTLE NUMBER"), std::string::npos) << m;
                EXPECT_NE(m.find("いまはターン4"), std::string::npos) << m;
                EXPECT_EQ(f.host.sounds, (sounds{{0, "no.wav"}}));
                break;
            }
        }
    }
}

// Goes through the real button, not just the reader: with a number of another turn the phase, the
// panel and the turn stay as they were, ready for the right number.
TEST(PasteBattleNumber, StaleNumberLeavesTheDuelWaiting) {
    bn_fixture f;
    f.form.screen.ba_b.visible = true;
    f.form.screen.battle_num_l.text = "ターン3／ＢＮ：24100";
    f.form.ba_bClick();
    EXPECT_EQ(f.form.st.duel_phase, phase_enemy_action);
    EXPECT_TRUE(f.form.screen.waza_box.visible);
    EXPECT_TRUE(f.form.screen.ba_b.visible);
    EXPECT_EQ(f.form.st.turn_no, 4);
}

TEST(PasteBattleNumber, PasteButtonOnlyIntoTheOpponentsEntry) {
    bn_fixture f;
    // A line the entry takes goes on to BATTLE PHASE at once; one it does not waits in the entry.
    *f.host.clipboard = "ターン5／ＢＮ：24100\r\n";
    f.form.bn_paste_bClick();
    // The refused line stays in the entry with its line end; the next paste replaces it.
    EXPECT_EQ(f.form.screen.battle_num_l.text, "ターン5／ＢＮ：24100\r\n");
    EXPECT_EQ(f.form.st.turn_no, 4);
    *f.host.clipboard = "ターン4／ＢＮ：24100\r\n";
    f.form.bn_paste_bClick();
    ASSERT_FALSE(f.form.screen.texts.empty());
    // The record keeps the number without the line end of the chat, marked as received in turn 4.
    EXPECT_EQ(f.form.screen.texts.back(), (duel_text{4, false, "ターン4／ＢＮ：24100"}));
    // The accepted paste moved the duel on. Putting the phase back leaves read_only as what holds
    // the next paste off.
    f.form.st.duel_phase = phase_enemy_action;

    // The own number is shown read-only: nothing pastes over it.
    f.form.screen.battle_num_l.read_only = true;
    f.form.screen.battle_num_l.text = "ターン4／ＢＮ：14100";
    f.form.bn_paste_bClick();
    EXPECT_EQ(f.form.screen.battle_num_l.text, "ターン4／ＢＮ：14100");
}

// --- the clipboard watch -----------------------------------------------------------------------------

struct watch_case {
    std::string text;  // "#" stands for the awaited ID's number, "@" for the own text
    bool taken;
};

// Offers each text to the watch on a fresh duel at the stage `make` brings it to, and checks that
// only the awaited text reaches the entry (with its note and sound) and nothing else touches it.
template <typename Fixture, typename Entry>
void watch_table(const std::vector<watch_case>& cases, const std::function<void(Fixture&)>& make,
                 const std::function<std::string(Fixture&)>& own, Entry entry,
                 const control& (*note)(Fixture&), std::string_view note_text) {
    // A new duel for each text, as a text taken by the watch would change what it waits for next.
    for (const watch_case& c : cases) {
        Fixture f;
        make(f);
        // This comes after make, since the awaited ID exists only once make has reached its stage.
        std::string text = with_id(c.text, f.form.st.aite_id);
        if (text == "@") {
            // "@" must be the whole text of the row. It becomes what this program itself shows, so
            // the watch has to know its own text when it comes back from the chat.
            text = own(f);
        }
        SCOPED_TRACE(text);
        const auto before = entry(f);
        const auto state = f.form.st.units;
        f.host.sounds.clear();
        EXPECT_EQ(f.form.clipboard_watched(text), c.taken);
        EXPECT_EQ(f.form.st.units, state);
        if (c.taken) {
            // Comparing with the state before works only if the offered text differs from it, as
            // 3, 0, 1 does from the starting 0, 0, 0.
            EXPECT_NE(entry(f), before);
            EXPECT_TRUE(note(f).visible);
            EXPECT_EQ(note(f).text, note_text);
            EXPECT_EQ(f.host.sounds, (sounds{{0, "key.wav"}}));
        } else {
            // The clipboard holds whatever the player copies elsewhere, so a text that is not
            // taken must pass without a trace: no change, no note and no sound.
            EXPECT_EQ(entry(f), before);
            EXPECT_FALSE(note(f).visible);
            EXPECT_TRUE(f.host.sounds.empty());
        }
    }
}

TEST(ClipboardWatch, TakesOnlyTheOpponentsWarriorNumber) {
    // Two warrior numbers in one text are refused, as it is unclear which one counts. The own
    // number has the right form and is refused by comparison with num_l2.
    watch_table<paste_fixture>(
        {
            {"12:01 相手: 戦士No. 3 / 0 / 1 / -1 / -1\r\n", true},
            {"戦士No. 3 / 0 / 1 / -1 / -1", true},
            {"@", false},  // the own number, copied back from the chat
            {"3 0 1", false},
            {"よろしく", false},
            {"検証ＩＤ：333", false},
            {"ターン4／ＢＮ：24100", false},
            {"戦士No. 3 / 0 / 1 / -1 / -1 戦士No. 3 / 0 / 1 / -1 / -1", false},
        },
        [](paste_fixture&) {}, [](paste_fixture& f) { return f.form.screen.num_l2.text; },
        [](paste_fixture& f) { return f.fields(); },
        [](paste_fixture& f) -> const control& { return f.form.screen.num_copied_l; }, watched_note_below);
}

TEST(ClipboardWatch, TakesOnlyTheIdOfTheStage) {
    // A labelled ID goes into the entry even when its number is wrong, because OK does the
    // judging. The bare number is left alone, although the entry would accept it when typed.
    watch_table<paste_fixture>(
        {
            {"12:01 相手: 検証ＩＤ：#\r\n", true},
            {"検証ＩＤ：#", true},
            {"検証ID: 12345", true},  // an ID, for OK to judge as a paste would be
            {"@", false},             // the own ID
            {"#", false},             // a bare number, which may mean anything
            {"セットID：#", false},
            {"12:01 相手: 戦士No. 3 / 0 / 1 / -1 / -1", false},
            {"ありがとう", false},
        },
        [](paste_fixture& f) {
            f.enter({40, 41, 42, -1, 7});
        },
        [](paste_fixture& f) { return f.form.screen.kensyou_l.text; },
        [](paste_fixture& f) { return f.form.screen.kensyou_l2.text; },
        [](paste_fixture& f) -> const control& { return f.form.screen.id_copied_l; }, watched_note_below);
}

TEST(ClipboardWatch, TakesOnlyABattleNumberOfThisTurnThatTheEntryTakes) {
    // Stricter than the other two stages: the number must already pass the entry's own checks, so
    // 27100 is not even put in. A line without a turn is taken, as in the entry. No row uses "@",
    // so the own text is a filler.
    watch_table<bn_fixture>(
        {
            {"12:01 相手: ターン4／ＢＮ：24100\r\n", true},
            {"ＢＮ：24100", true},
            {"ターン3／ＢＮ：24100", false},  // another turn's
            {"ターン4／ＢＮ：27100", false},  // refused by the entry
            {"24100", false},                 // a bare number
            {"ターン4／ＢＮ：24100です", false},
            {"検証ＩＤ：24100", false},
        },
        [](bn_fixture&) {}, [](bn_fixture&) { return std::string("-"); },
        [](bn_fixture& f) { return f.form.screen.battle_num_l.text; },
        [](bn_fixture& f) -> const control& { return f.form.screen.bn_copied_l; }, watched_note);
}

TEST(ClipboardWatch, LeavesTheOwnBattleNumberAndTheWaitsForClicksAlone) {
    bn_fixture f;
    // A read-only entry shows the own number, so a well-formed number of the right turn is not
    // taken either.
    f.form.screen.battle_num_l.read_only = true;
    f.form.screen.battle_num_l.text = "ターン4／ＢＮ：14100";
    EXPECT_FALSE(f.form.clipboard_watched("ターン4／ＢＮ：24100"));
    EXPECT_EQ(f.form.screen.battle_num_l.text, "ターン4／ＢＮ：14100");
    // With the panel hidden no entry is waiting, and texts that would fit an earlier stage must
    // not be taken late.
    f.form.screen.waza_box.visible = false;
    EXPECT_FALSE(f.form.clipboard_watched("戦士No. 3 / 0 / 1 / -1 / -1"));
    EXPECT_FALSE(f.form.clipboard_watched("検証ＩＤ：1"));
}

// --- copying ---------------------------------------------------------------------------------------

TEST(Copy, EachButtonCopiesTheShownTextAndSaysSoUntilTheNextStep) {
    paste_fixture f;
    // s is a reference to the live screen, so the checks below see each change without fetching it
    // again.
    auto& s = f.form.screen;
    ASSERT_TRUE(s.num_copy_b.visible);
    EXPECT_FALSE(s.num_copied_l.visible);
    f.form.num_copy_bClick();
    EXPECT_EQ(*f.host.clipboard, f.form.warrior_number());
    EXPECT_EQ(*f.host.clipboard, s.num_l2.text);
    EXPECT_TRUE(s.num_copied_l.visible);
    EXPECT_EQ(s.num_copied_l.text, "コピーしました");

    f.enter({40, 41, 42, -1, 7});  // the next step types a message
    EXPECT_FALSE(s.num_copied_l.visible);
    ASSERT_TRUE(s.id_copy_b.visible);
    f.form.id_copy_bClick();
    EXPECT_EQ(*f.host.clipboard, s.kensyou_l.text);
    EXPECT_TRUE(s.kensyou_l.text.starts_with("検証ＩＤ："));
    EXPECT_TRUE(s.id_copied_l.visible);
    // The refresh takes the note away after a while.
    int ticks = 0;
    // The limit of 1000 ends the loop if the note never goes, and the check after it then fails.
    // More than one tick is required so that the note stays long enough to be seen.
    while (s.id_copied_l.visible && ticks < 1000) {
        f.form.Timer1Timer();
        ++ticks;
    }
    EXPECT_FALSE(s.id_copied_l.visible);
    EXPECT_GT(ticks, 1);
}

TEST(Copy, OwnBattleNumberIsCopiedWithItsTurn) {
    // Attacker 2, target 4 and waza 1 give the digits 241. Then come bn_rand and waza_sub 0, with
    // the turn in front.
    duel_fixture f;
    for (int k = 1; k <= 6; ++k) {
        f.put(k, 40 + k);
    }
    f.form.st.turn_no = 3;
    f.form.st.atk_slot = 2;
    f.form.st.tgt_slot = 4;
    f.form.st.waza_no = 1;
    f.form.st.waza_sub = 0;
    f.form.screen.waza_box.visible = true;
    f.form.show_battle_number();
    ASSERT_TRUE(f.form.screen.bn_copy_b.visible);
    EXPECT_FALSE(f.form.screen.bn_paste_b.visible);
    f.form.bn_copy_bClick();
    EXPECT_EQ(*f.host.clipboard, f.form.screen.battle_num_l.text);
    // bn_rand is read back after show_battle_number, because the fourth digit is not fixed by the
    // test.
    EXPECT_EQ(*f.host.clipboard, "ターン3／ＢＮ：241" + std::to_string(f.form.st.bn_rand) + "0");
    EXPECT_TRUE(f.form.screen.bn_copied_l.visible);
}

// With no text shown the clipboard keeps what the player had there, and the refusing sound
// replaces the note.
TEST(Copy, NothingShownNothingCopied) {
    paste_fixture f;
    f.form.screen.num_l2.text.clear();
    *f.host.clipboard = "before";
    f.host.sounds.clear();
    f.form.num_copy_bClick();
    EXPECT_EQ(*f.host.clipboard, "before");
    EXPECT_FALSE(f.form.screen.num_copied_l.visible);
    EXPECT_EQ(f.host.sounds, (sounds{{0, "no.wav"}}));
}

// The record of the texts pages through more texts than its rows hold: the newest rows show first,
// the arrows page back and forth only where there is more to see, and each row copies its own text.
TEST(Paste, TheRecordPagesAndEachRowCopiesItsOwnText) {
    paste_fixture f;
    auto& s = f.form.screen;
    ASSERT_EQ(s.texts.size(), 2u);  // the phrase said and the own warrior number
    EXPECT_EQ(s.texts[0], (duel_text{0, true, std::string(propose_phrase)}));
    EXPECT_EQ(s.texts[1], (duel_text{0, true, s.num_l2.text}));
    // Eighteen more texts make 20. Each has its own turn and sent alternates, so a row that showed
    // a neighbour's text, turn or direction would be noticed.
    for (int i = 2; i < 20; ++i) {
        f.form.st.turn_no = i;
        f.form.note_text(i % 2 == 1, "text " + std::to_string(i));
    }
    s.window.visible = true;  // as the menu's Start shows it
    f.form.log_bClick();
    ASSERT_TRUE(s.log_box.visible);
    // One press of an arrow and the view it must lead to.
    struct page {
        int direction;  // the arrow pressed before looking; 0 none
        int first;      // the text in the first row
        bool up, down;  // which arrows show
    };
    // Starting at text 6 with no newer page means that 14 rows show 6 to 19. Back from there would
    // be 6 - 14 = -8, held at 0; back again stays at 0. Forward would be 14, held at 6 so that the
    // rows stay full.
    const page pages[] = {
        {0, 6, true, false}, {-1, 0, false, true}, {-1, 0, false, true}, {1, 6, true, false}};
    for (const page& p : pages) {
        f.form.log_page(p.direction);
        SCOPED_TRACE("after " + std::to_string(p.direction));
        EXPECT_EQ(s.log_first, p.first);
        EXPECT_EQ(s.log_up_b.visible, p.up);
        EXPECT_EQ(s.log_down_b.visible, p.down);
        for (int r = 0; r < log_rows; ++r) {
            // Row r stands for text first + r. Copying by the row alone would give text 0 instead
            // of text 6 on the newest page.
            const duel_text& t = s.texts[static_cast<size_t>(p.first + r)];
            EXPECT_TRUE(s.log_copy_b[r].visible);
            EXPECT_EQ(s.log_text_l[r].text, t.text);
            EXPECT_EQ(s.log_turn_l[r].text, "ターン" + std::to_string(t.turn) + (t.sent ? " 送信" : " 受信"));
            f.form.log_copy_bClick(r);
            EXPECT_EQ(*f.host.clipboard, t.text);
        }
    }
    // A new text brings the newest rows back into sight.
    f.form.log_page(-1);
    f.form.note_text(true, "newest");
    EXPECT_EQ(s.log_text_l[log_rows - 1].text, "newest");
    f.form.log_bClick();
    EXPECT_FALSE(s.log_box.visible);
    // A new duel begins a new record.
    f.form.duel_setup();
    EXPECT_EQ(s.texts.size(), 2u);
}

// Both programs hold the field mirrored and compute one code from it; any figure a panel shows
// changes it.
TEST(FieldCode, TheSameInBothProgramsAndAnotherForAnyFigure) {
    duel_state own;
    own.turn_no = 3;
    // hp is s and mp is 7 - s, so slot 1 has 1 and 6 while slot 6 has 6 and 1. Slots that differ
    // this way make an exchange of two of them visible in the code.
    for (int s = 1; s <= 6; ++s) {
        own.units[s] = tchar{"x" + std::to_string(s),
                             static_cast<ailment_code>(s % 3),
                             static_cast<blessing_code>(s % 2),
                             element_of_card(s),
                             10 + s,
                             s,
                             7 - s};
    }
    duel_state other = own;
    for (int s = 1; s <= 6; ++s) {
        // Reads from own, not from other: mirroring within one array would overwrite slots that
        // are still to be read.
        other.units[s] = own.units[mirror_slot(s)];
    }
    const std::string code = field_code(own, true);
    ASSERT_EQ(code.size(), field_code_size);
    for (char c : code) {
        EXPECT_NE(field_code_letters.find(c), std::string_view::npos) << code;
    }
    // The flag tells the two programs apart. The mirrored field with the opposite flag gives the
    // same code, while the same field with the opposite flag must not.
    EXPECT_EQ(field_code(other, false), code);
    EXPECT_NE(field_code(own, false), code);
    // Starts with the unchanged field's code, so each insert below fails if a change gives that
    // code or one seen before. With 36 changed figures and 6 fallen fighters, 43 codes have to
    // differ.
    std::set<std::string> seen{code};
    for (int s = 1; s <= 6; ++s) {
        for (int figure = 0; figure < 6; ++figure) {
            // A new copy for each figure, so exactly one value differs from own and a repeated
            // code points to that slot and figure.
            duel_state changed = own;
            tchar& u = changed.units[s];
            switch (figure) {
                case 0:
                    u.hp += 1;
                    break;
                case 1:
                    u.mp += 1;
                    break;
                case 2:
                    u.card_no += 1;
                    break;
                case 3:
                    // The codes are enums, so the step to the next one goes through the number and
                    // back.
                    u.bad_st = static_cast<ailment_code>(number_of(u.bad_st) + 1);
                    break;
                case 4:
                    u.good_st = static_cast<blessing_code>(number_of(u.good_st) + 1);
                    break;
                default:
                    u.element = static_cast<element_code>(number_of(u.element) + 1);
                    break;
            }
            EXPECT_TRUE(seen.insert(field_code(changed, true)).second)
                << "slot " << s << " figure " << figure;
        }
        // A fallen fighter is tried in each slot as well, as the code must also tell a fallen one
        // from a standing one.
        duel_state dead = own;
        mark_fallen(dead.units[s]);
        EXPECT_TRUE(seen.insert(field_code(dead, true)).second) << "slot " << s;
    }
    duel_state later = own;
    // The turn belongs to the code too, so the same field one turn later gives another one.
    later.turn_no = 4;
    EXPECT_NE(field_code(later, true), code);
}

}  // namespace
}  // namespace lumare::test
