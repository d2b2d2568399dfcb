// Two programs playing whole duels where every text goes from one screen to the other through the
// copy and paste buttons and one shared clipboard, by way of a chat that adds a time, the speaker's
// name and a line break: the invitation phrases, both warrior numbers, both verification IDs, every
// BATTLE NUMBER (once with a stale one pasted first) and both set IDs; on the way, texts pasted into
// the wrong entry and an OK with no ID entered are named, and the duel goes on as if they had not been.

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "duel/chat_texts.h"
#include "sim/pair.h"
#include "sim/random_player.h"
#include "tests/pair/pair_config.h"

namespace lumare {
namespace {

class clipboard_duel {
  public:
    // `late`: every actor presses BATTLE PHASE before copying its number, and copies it afterwards
    // from the field kept below the BATTLE box (or in the INPUT box once the duel is over) or, every
    // other turn, from the record of the texts.
    // `slip_from`: from that round on, until one number typed by hand has parted the two fields,
    // the receiver types the number with another target or chance digit; the next line it sends
    // is refused by the other side for its field code, and it corrects the number.
    explicit clipboard_duel(uint32_t seed, bool late = false, int slip_from = -1)
        : seed_(seed), late_(late), slip_from_(slip_from), p_(test::pair_config_for(seed)) {
        p_.b.host.clipboard = p_.a.host.clipboard;  // one desktop's clipboard for both programs
    }

    void play() {
        p_.start_programs();
        p_.take_records(false);
        invite();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        for (duel_pair::side* s : {&p_.a, &p_.b}) {
            duel_pair::side& o = p_.other(*s);
            if (s == &p_.a) {
                // A slip first: another text of the chat pasted into the number fields is named, and
                // the fields keep what they had.
                *s->host.clipboard = chat_line(o, "検証ＩＤ：12345");
                s->host.messages.clear();
                s->duel().num_paste_bClick();
                ASSERT_EQ(s->host.messages.size(), 1u);
                EXPECT_EQ(s->host.messages[0].rfind("貼り付けたのは検証ＩＤです。", 0), 0u)
                    << s->host.messages[0];
                EXPECT_EQ(s->duel().screen.num[1].text, "0");
                EXPECT_EQ(s->duel().screen.num[4].text, "-1");
            }
            ASSERT_EQ(copy(o, [](Tform2& f) { f.num_copy_bClick(); }), o.duel().screen.num_l2.text);
            // The whole number pasted completes the entries by itself.
            s->duel().num_paste_bClick();
            ASSERT_TRUE(s->duel().screen.kensyou_l.visible) << s->label;
        }
        exchange_ids(verification_prefix);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        ASSERT_TRUE(p_.a.started());
        ASSERT_TRUE(p_.b.started());
        ASSERT_FALSE(p_.mirror_difference().has_value()) << *p_.mirror_difference();
        fight();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        if (ended_by_slip) {
            return;
        }
        set_ids();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        check_records();
    }

    int actions = 0;
    int corrections = 0;
    bool ended_by_slip = false;  // the mistyped number decided the duel: nothing can correct it

  private:
    // `from` presses a copy button; the text goes through the chat, and the other player copies the
    // chat's whole line onto the clipboard. Returns what the button copied.
    template <typename Press>
    std::string copy(duel_pair::side& from, Press press) {
        *from.host.clipboard = "";
        press(from.duel());
        const std::string copied = *from.host.clipboard;
        sent_[&from == &p_.a ? 0 : 1].push_back(copied);
        *from.host.clipboard = chat_line(from, copied);
        return copied;
    }
    std::string chat_line(const duel_pair::side& from, const std::string& text) {
        ++minute_;
        return "12:" + std::to_string(10 + minute_ % 50) + " " + from.label + ": " + text + "\r\n";
    }

    // Each sends the own ID and pastes the other's before either presses OK (a match hides the ID).
    void exchange_ids(std::string_view prefix) {
        // A slip first: OK before anything is entered says what is missing, and nothing moves.
        {
            Tform2& a = p_.a.duel();
            p_.a.host.messages.clear();
            const phase_code phase = a.st.duel_phase;
            a.input_bClick();
            ASSERT_EQ(p_.a.host.messages.size(), 1u);
            EXPECT_EQ(p_.a.host.messages[0].rfind("相手ＩＤの欄が空です。", 0), 0u) << p_.a.host.messages[0];
            EXPECT_EQ(a.st.duel_phase, phase);
            EXPECT_TRUE(a.screen.input_b.visible);
            EXPECT_TRUE(a.screen.kensyou_l2.visible);
        }
        // Both IDs go to the chat first: a pasted ID goes on to OK at once, and a match hides the
        // own ID.
        std::string lines[2];
        for (duel_pair::side* o : {&p_.a, &p_.b}) {
            const std::string id = copy(*o, [](Tform2& f) { f.id_copy_bClick(); });
            ASSERT_EQ(id.rfind(prefix, 0), 0u) << id;
            ASSERT_EQ(id, o->duel().screen.kensyou_l.text);
            lines[o == &p_.a ? 0 : 1] = *o->host.clipboard;
        }
        for (duel_pair::side* s : {&p_.a, &p_.b}) {
            *s->host.clipboard = lines[s == &p_.a ? 1 : 0];
            s->duel().id_paste_bClick();
            EXPECT_FALSE(s->duel().screen.INPUT_box.visible) << s->label << " did not go on";
        }
    }

    void invite() {
        p_.a.menu().Button1Click();
        p_.a.menu().duel_copy_bClick();
        EXPECT_EQ(*p_.a.host.clipboard, propose_phrase);
        sent_[0].push_back(*p_.a.host.clipboard);
        EXPECT_TRUE(p_.a.menu().screen.duel_copied_l.visible);
        p_.b.menu().Button2Click();
        p_.b.menu().duel_copy_bClick();
        EXPECT_EQ(*p_.b.host.clipboard, accept_phrase);
        sent_[1].push_back(*p_.b.host.clipboard);
        ASSERT_FALSE(p_.invite_and_start().has_value());
    }

    void fight() {
        random_player player(seed_);
        std::string last_line;
        for (int round = 0; round < 40; ++round) {
            duel_pair::side* actor = p_.acting_side();
            if (actor == nullptr) {
                return;
            }
            duel_pair::side& receiver = p_.other(*actor);
            const std::string shown = duel_pair::choose_action(*actor, player);
            std::string line;
            if (late_) {
                // BATTLE PHASE first: the battle runs on the own side, the number is not yet sent.
                // It goes with the code of the field it was chosen on.
                const std::string coded = coded_battle_number(actor->duel().field_code, shown);
                actor->duel().ba_bClick();
                ASSERT_FALSE(actor->duel().st.duel_phase == phase_own_action) << "the battle did not run";
                const std::string copied = round % 2 == 0 ? copy_kept(*actor) : copy_recorded(*actor, coded);
                ASSERT_EQ(copied, coded) << actor->label << " round " << round;
                line = *actor->host.clipboard;
            } else {
                const std::string copied = copy(*actor, [](Tform2& f) { f.bn_copy_bClick(); });
                // The line shown, with the field code in front.
                ASSERT_EQ(copied, coded_battle_number(actor->duel().field_code, shown));
                ASSERT_EQ(read_field_code(copied), actor->duel().field_code);
                if (erring_ == nullptr) {
                    ASSERT_EQ(actor->duel().field_code, receiver.duel().field_code);
                }
                line = *actor->host.clipboard;
                actor->duel().ba_bClick();
            }

            if (erring_ == actor) {
                // The first line after the slip: refused by its code, and nothing moves.
                const int32_t waiting = receiver.duel().st.turn_no;
                *receiver.host.clipboard = line;
                receiver.host.messages.clear();
                receiver.duel().bn_paste_bClick();
                receiver.duel().ba_bClick();
                EXPECT_EQ(receiver.duel().st.duel_phase, phase_enemy_action);
                EXPECT_EQ(receiver.duel().st.turn_no, waiting);
                ASSERT_FALSE(receiver.host.messages.empty());
                EXPECT_NE(receiver.host.messages.back().find("二人のフィールドが分かれました"),
                          std::string::npos)
                    << receiver.host.messages.back();
                // The side that mistyped takes its number back and pastes the right one; its own
                // action, made on the wrong field, is made again.
                Tform2& e = actor->duel();
                ASSERT_TRUE(e.screen.fix_b.visible) << actor->label;
                e.fix_bClick();
                EXPECT_EQ(e.st.duel_phase, phase_enemy_action);
                EXPECT_EQ(e.st.turn_no, waiting - 1);
                sent_[actor == &p_.a ? 0 : 1].pop_back();  // never sent after all
                *actor->host.clipboard = slipped_line_;
                e.bn_paste_bClick();
                EXPECT_NE(e.st.duel_phase, phase_enemy_action) << "the right number was not taken";
                ASSERT_FALSE(p_.mirror_difference().has_value()) << *p_.mirror_difference();
                erring_ = nullptr;
                ++corrections;
                last_line = slipped_line_;
                continue;
            }
            if (slip_from_ >= 0 && round >= slip_from_ && !late_ && corrections == 0) {
                // Typed by hand with one digit wrong: taken, as any possible number is.
                const std::string wrong = mistyped(receiver, shown);
                const auto before = receiver.duel().st;
                receiver.duel().screen.battle_num_l.text = wrong;
                receiver.duel().ba_bClick();
                if (p_.a.duel().st.duel_phase == phase_set_id || p_.b.duel().st.duel_phase == phase_set_id) {
                    ended_by_slip = true;
                    return;
                }
                ASSERT_NE(receiver.duel().st.turn_no, before.turn_no) << "a possible number was refused";
                ++actions;
                last_line = line;
                if (p_.mirror_difference().has_value()) {
                    erring_ = &receiver;
                    slipped_line_ = line;
                } else {
                    // A slip that changed nothing stays in the record as it was typed.
                    typed_instead_.emplace_back(shown, std::string(turn_word) +
                                                           std::to_string(before.turn_no) +
                                                           std::string(bn_prefix) + wrong);
                }
                continue;
            }
            const int32_t turn = receiver.duel().st.turn_no;
            if (!last_line.empty() && round == 1) {
                // The last turn's line pasted by mistake: refused, naming both turns; nothing moves.
                *receiver.host.clipboard = last_line;
                receiver.duel().bn_paste_bClick();
                receiver.duel().ba_bClick();
                EXPECT_EQ(receiver.duel().st.duel_phase, phase_enemy_action);
                EXPECT_EQ(receiver.duel().st.turn_no, turn);
                EXPECT_NE(receiver.duel().screen.moji_l.text.find("いまはターン" + std::to_string(turn)),
                          std::string::npos)
                    << receiver.duel().screen.moji_l.text;
                *receiver.host.clipboard = line;
            }
            if (round == 2) {
                // An ID line pasted into the BATTLE NUMBER entry: named, and nothing moves.
                *receiver.host.clipboard = chat_line(*actor, "検証ＩＤ：12345");
                receiver.host.messages.clear();
                receiver.duel().bn_paste_bClick();
                receiver.duel().ba_bClick();
                EXPECT_EQ(receiver.duel().st.duel_phase, phase_enemy_action);
                EXPECT_EQ(receiver.duel().st.turn_no, turn);
                EXPECT_EQ(receiver.host.messages,
                          std::vector<std::string>{
                              "貼り付けたのは検証ＩＤです。BATTLE NUMBERは５ケタの数字で入力して下さい"});
                *receiver.host.clipboard = line;
            }
            // The line of this turn goes on to BATTLE PHASE by itself.
            receiver.duel().bn_paste_bClick();
            ASSERT_FALSE(receiver.duel().st.duel_phase == phase_enemy_action &&
                         receiver.duel().st.turn_no == turn)
                << receiver.label << " refused " << line;
            ++actions;
            last_line = line;
            if (p_.a.duel().st.duel_phase == phase_set_id) {
                return;
            }
            ASSERT_FALSE(p_.mirror_difference().has_value()) << *p_.mirror_difference();
        }
    }

    // The own number after the battle: in the field kept for it, with its copy button.
    std::string copy_kept(duel_pair::side& actor) {
        const duel_screen& s = actor.duel().screen;
        EXPECT_TRUE(s.sent_bn_l.visible && s.sent_bn_copy_b.visible) << actor.label;
        EXPECT_TRUE(s.waza_box.visible || s.INPUT_box.visible) << actor.label;
        return copy(actor, [](Tform2& f) { f.sent_bn_copy_bClick(); });
    }

    // The own number from the record of the texts: opened, the row that shows it copied, closed.
    std::string copy_recorded(duel_pair::side& actor, const std::string& shown) {
        Tform2& f = actor.duel();
        f.log_bClick();
        EXPECT_TRUE(f.screen.log_box.visible);
        int row = -1;
        for (int r = 0; r < log_rows; ++r) {
            if (f.screen.log_copy_b[r].visible && f.screen.log_text_l[r].text == shown) {
                row = r;
            }
        }
        EXPECT_GE(row, 0) << actor.label << " has no row with " << shown;
        const std::string copied = copy(actor, [row](Tform2& g) { g.log_copy_bClick(row); });
        f.log_bClick();
        EXPECT_FALSE(f.screen.log_box.visible);
        return copied;
    }

    // Each side's record holds what it sent, in order, and what it read of the other's texts: all
    // the other sent but the invitation's phrase, which the program does not read. A BATTLE NUMBER
    // is recorded at its own turn.
    void check_records() {
        for (duel_pair::side* s : {&p_.a, &p_.b}) {
            std::vector<std::string> sent, read;
            for (const duel_text& t : s->duel().screen.texts) {
                (t.sent ? sent : read).push_back(t.text);
                const battle_number_read bn = parse_battle_number_text(without_code(t.text));
                if (bn.ok()) {
                    EXPECT_EQ(bn.turn_no, t.turn) << s->label << " " << t.text;
                }
            }
            const int own = s == &p_.a ? 0 : 1;
            EXPECT_EQ(sent, sent_[own]) << s->label;
            // The other's BATTLE NUMBERs are read without the code their lines carried.
            std::vector<std::string> others;
            for (auto t = sent_[1 - own].begin() + 1; t != sent_[1 - own].end(); ++t) {
                std::string text = without_code(*t);
                for (const auto& [line, typed] : typed_instead_) {
                    text = text == line ? typed : text;
                }
                others.push_back(text);
            }
            EXPECT_EQ(read, others) << s->label;
        }
    }

    void set_ids() {
        ASSERT_EQ(p_.a.duel().st.duel_phase, phase_set_id);
        ASSERT_EQ(p_.b.duel().st.duel_phase, phase_set_id);
        exchange_ids(set_id_prefix);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        for (duel_pair::side* s : {&p_.a, &p_.b}) {
            EXPECT_TRUE(duel_pair::set_id_taken(*s)) << s->label;
        }
        EXPECT_FALSE(p_.opposite_outcomes().has_value());
        for (duel_pair::side* s : {&p_.a, &p_.b}) {
            const std::optional<std::string> why = duel_pair::confirm_reward(*s);
            EXPECT_FALSE(why.has_value()) << *why;
        }
    }

    // The five digits of `shown` with another target that lives on the receiver's side, else
    // another chance digit.
    static std::string mistyped(duel_pair::side& receiver, const std::string& shown) {
        std::string d(parse_battle_number_text(shown).digits);
        for (char t = '4'; t <= '6'; ++t) {
            if (t != d[1] && receiver.duel().st.units[t - '3'].alive()) {
                d[1] = t;
                return d;
            }
        }
        d[3] = static_cast<char>('0' + (d[3] - '0' + 5) % 10);
        return d;
    }

    static std::string without_code(const std::string& line) {
        return read_field_code(line) ? line.substr(field_code_size + 3) : line;
    }

    uint32_t seed_;
    bool late_ = false;
    int slip_from_ = -1;
    duel_pair::side* erring_ = nullptr;  // the side whose mistyped number parted the fields
    std::string slipped_line_;           // the line it should have pasted
    // The harmless slips: the line, and what was typed instead.
    std::vector<std::pair<std::string, std::string>> typed_instead_;
    duel_pair p_;
    std::vector<std::string> sent_[2];  // what each side copied to send, in order
    int minute_ = 0;
};

TEST(PairClipboard, WholeDuelsThroughCopyAndPaste) {
    int actions = 0;
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        clipboard_duel duel(seed);
        duel.play();
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
        actions += duel.actions;
    }
    std::printf("[ pair ] %d actions through the clipboard\n", actions);
    EXPECT_GT(actions, 6);
}

// BATTLE PHASE pressed before the number was copied: the number stays on screen and in the record,
// is copied from there after the battle, and both programs play on to the same end.
TEST(PairClipboard, BattlePhaseBeforeCopyingLosesNoNumber) {
    int actions = 0;
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        clipboard_duel duel(seed, true);
        duel.play();
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
        actions += duel.actions;
    }
    EXPECT_GT(actions, 6);
}

// A number typed by hand with one digit wrong parts the two fields in silence: the field code of
// the next line the mistyping side sends tells the other side at once, the mistyping side takes
// the number back and enters the right one, and both play on to the same end.
TEST(PairClipboard, AMistypedNumberIsCaughtByTheNextLineAndCorrected) {
    int corrections = 0, ended = 0;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        clipboard_duel duel(seed, false, 1);
        duel.play();
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
        corrections += duel.corrections;
        ended += duel.ended_by_slip ? 1 : 0;
    }
    std::printf("[ pair ] %d mistyped numbers corrected, %d duels decided by one\n", corrections, ended);
    EXPECT_GE(corrections, 4);
}

}  // namespace
}  // namespace lumare
