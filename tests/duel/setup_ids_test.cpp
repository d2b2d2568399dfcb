// Duel setup, the warrior number, the number fields, the verification and set IDs and the OK button.

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/save.h"
#include "duel/ids.h"
#include "tests/duel/duel_fixture.h"

namespace lumare::test {
namespace {

// Exercises the steps that take a duel from the card draw to the exchange of IDs. The setup tests
// seed the random source, run duel_setup and look at the deck, units and labels; the field tests
// feed text to the number fields; the ID tests recompute the arithmetic by hand. The button tests
// share a fixture that runs setup, types the opponent's numbers and presses Button1, in that
// order, because input_bClick compares the entry with the aite_id that Button1Click leaves in the
// state. Units sit in slots 1 to 6, own cards in 1 to 3 and the opponent's in 4 to 6; slot 0 is
// not used here.
void full_deck(tmy& save, std::array<int32_t, 10> cards) {
    save.deck = cards;
}

TEST(Setup, DrawsThreeDistinctDeckSlotsAndShowsTheWarriorNumber) {
    // Sixty seeds give many different draws, so a slot picked twice would show up as fewer than
    // three -1 entries or as a repeated card.
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        duel_fixture f;
        f.random.seed(seed);
        // The ten values must differ: the check below that a drawn card is gone from the deck
        // would fail if a second copy were still lying in another slot.
        full_deck(f.data.save_data, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19});
        f.data.save_data.equipped_icon = {3, -1};
        // Leaves an ailment on an opponent slot so that the test fails unless setup clears the
        // units of the previous duel.
        f.form.st.units[4].bad_st = ailment_sleep;
        f.form.duel_setup();
        auto& st = f.form.st;
        auto& deck = f.data.save_data.deck;
        // A drawn slot is overwritten with -1 rather than removed, so the deck keeps its ten
        // entries.
        EXPECT_EQ(std::count(deck.begin(), deck.end(), -1), 3);
        std::set<int32_t> drawn;
        for (int k = 1; k <= 3; ++k) {
            const tchar& u = st.units[k];
            drawn.insert(u.card_no);
            EXPECT_EQ(std::find(deck.begin(), deck.end(), u.card_no), deck.end());
            EXPECT_EQ(u.name, "card" + std::to_string(u.card_no));
            // The expected stats follow from the card number: card 15, for example, has 10 + 15 %
            // 7 = 11 HP and 15 % 5 = 0 MP.
            EXPECT_EQ(u.hp, 10 + u.card_no % 7);
            EXPECT_EQ(u.mp, u.card_no % 5);
            EXPECT_EQ(u.element, element_of_card(u.card_no));
            EXPECT_EQ(f.form.screen.my_cg[k].picture,
                      (picture_file{"/lumare_test/cg/unit" + std::to_string(u.card_no) + ".bmp",
                                    std::to_string(u.card_no)}));
        }
        EXPECT_EQ(drawn.size(), 3u);
        EXPECT_EQ(st.units[4].bad_st, ailment_none);
        // The label lists the cards of slots 1 to 3 in slot order and then both equipped icons,
        // with -1 shown as it is for an icon that is not set.
        EXPECT_EQ(f.form.screen.num_l2.text, "戦士No. " + std::to_string(st.units[1].card_no) + " / " +
                                                 std::to_string(st.units[2].card_no) + " / " +
                                                 std::to_string(st.units[3].card_no) + " / 3 / -1");
    }
}

TEST(Setup, LeavesTheNumberFieldsReady) {
    duel_fixture f;
    full_deck(f.data.save_data, {1, 1, 1, 2, 2, 2, 3, 3, 3, 4});
    // Stale content from an earlier entry: setup has to overwrite the 77 and hide the button
    // again, which untouched defaults would not prove.
    f.form.screen.num[2].text = "77";
    f.form.screen.input_b.visible = true;
    f.form.duel_setup();
    auto& s = f.form.screen;
    EXPECT_TRUE(s.INPUT_box.visible);
    EXPECT_TRUE(s.number_box.visible);
    EXPECT_TRUE(s.num_l2.visible);
    EXPECT_FALSE(s.hint_l2.visible);
    EXPECT_FALSE(s.kensyou_l.visible);
    EXPECT_FALSE(s.input_b.visible);
    EXPECT_FALSE(s.enemy_box.visible);
    EXPECT_EQ(s.hint_l.text, "対戦相手から相手の戦士ナンバーを教えてもらい、入力して下さい。");
    // Index 0 is padding so that the array lines up with fields 1 to 5. The first three fields
    // start at 0 and the last two, which hold the icons, at -1.
    const int32_t start[6] = {0, 0, 0, 0, -1, -1};
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(s.num[i].text, std::to_string(start[i]));
        EXPECT_EQ(f.form.num_value(i), start[i]);
    }
    EXPECT_EQ(f.form.st.turn_no, 0);
    EXPECT_EQ(f.host.waits, 2);
    // Searches the whole list instead of one position, so other sounds played during setup do not
    // matter.
    EXPECT_NE(
        std::find(f.host.sounds.begin(), f.host.sounds.end(), std::pair<int, std::string>{1, "card.wav"}),
        f.host.sounds.end());
}

// Golden: the warrior number for a fixed seed and deck. A change here renumbers every draw.
TEST(Setup, GoldenWarriorNumbers) {
    struct golden {
        uint32_t seed;
        const char* number;
    };
    // The first three numbers are the drawn cards and the last two the icons. In the first row 24
    // appears twice because it is both a drawn card and the equipped icon.
    const std::vector<golden> pins = {
        {1, "戦士No. 29 / 24 / 28 / 24 / -1"},
        {2, "戦士No. 27 / 21 / 24 / 24 / -1"},
        {12345, "戦士No. 21 / 25 / 23 / 24 / -1"},
    };
    for (const auto& p : pins) {
        duel_fixture f;
        f.random.seed(p.seed);
        full_deck(f.data.save_data, {20, 21, 22, 23, 24, 25, 26, 27, 28, 29});
        f.data.save_data.equipped_icon = {24, -1};
        f.form.duel_setup();
        EXPECT_EQ(f.form.screen.num_l2.text, p.number) << p.seed;
    }
}

struct field_case {
    int field;
    std::string typed;
    int32_t read;            // before leaving the field
    std::string after_exit;  // the field's text once it lost the focus
    int32_t read_after;
};

// Reading and leaving treat a value differently. num_value returns an out-of-range number
// unclamped, so "250" reads as 250, and only num_exit rewrites the text to "199". Text that is no
// number reads as the field's minimum and is left as typed, even after the exit.
TEST(NumberFields, NonNumbersReadAsTheLowerBoundAndLeavingClamps) {
    // The last two rows differ in kind. Fourteen digits are too long to count as a number, so the
    // text stays. "4000000000" is a number that does not fit 32 bits: it reads as the minimum 0,
    // yet leaving the field clamps it to the maximum 199.
    const std::vector<field_case> cases = {
        {1, "abc", 0, "abc", 0},
        {4, "abc", -1, "abc", -1},
        {5, "", -1, "", -1},
        {1, "250", 250, "199", 199},
        {1, "-5", -5, "0", 0},
        {4, "-7", -7, "-1", -1},
        {2, "+12", 12, "+12", 12},
        {3, "12a", 0, "12a", 0},
        {4, "-1", -1, "-1", -1},
        {1, "-", 0, "-", 0},
        {1, "199", 199, "199", 199},
        {2, "99999999999999", 0, "99999999999999", 0},
        {3, "4000000000", 0, "199", 199},
    };
    for (const auto& c : cases) {
        duel_fixture f;
        control& field = f.form.screen.num[c.field];
        field.text = c.typed;
        f.form.num_changed(c.field);
        EXPECT_EQ(f.form.num_value(c.field), c.read) << c.typed;
        f.form.num_exit(c.field);
        EXPECT_EQ(field.text, c.after_exit) << c.typed;
        EXPECT_EQ(f.form.num_value(c.field), c.read_after) << c.typed;
        // Changing and leaving the field together must play exactly one sound.
        ASSERT_EQ(f.host.sounds.size(), 1u);
        EXPECT_EQ(f.host.sounds[0], (std::pair<int, std::string>{0, "key.wav"}));
    }
}

// The reading the fields had when std::from_chars took the number: the text after one '+' as a
// whole decimal number of at most 12 characters, or nothing.
std::optional<int64_t> read_by_from_chars(std::string_view t) {
    // std::from_chars does not accept a leading '+', so one is removed by hand. What follows may
    // not be a '-', since from_chars would then read "+-1" as -1.
    if (!t.empty() && t.front() == '+') {
        t.remove_prefix(1);
        if (!t.empty() && t.front() == '-') {
            return std::nullopt;
        }
    }
    // The length is measured after the '+' is gone but includes a '-'. So "+999999999999" passes
    // with twelve digits, while "-999999999999" is thirteen characters and is refused. Twelve
    // characters cannot overflow int64_t.
    if (t.empty() || t.size() > 12) {
        return std::nullopt;
    }
    int64_t v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // from_chars stops at the first character it cannot use and still reports success, so "12a"
    // gives 12. Comparing the end pointer is what demands that the whole text is a number; it also
    // refuses "1" followed by a NUL byte.
    if (ec != std::errc{} || end != t.data() + t.size()) {
        return std::nullopt;
    }
    return v;
}

TEST(NumberFields, ReadAsFromCharsReadThem) {
    // The rows lie around the edges of the rule: signs alone and doubled, blanks, twelve against
    // thirteen characters, both ends of the 32-bit range, a full-width digit and an embedded NUL.
    const std::vector<std::string> texts = {
        "",
        "0",
        "-0",
        "+0",
        "00012",
        "-",
        "+",
        "+-",
        "-+1",
        "++1",
        "--1",
        "+-1",
        "1-",
        "1+",
        " 1",
        "1 ",
        "12a",
        "a12",
        "199",
        "200",
        "-1",
        "-2",
        "+199",
        "999999999999",
        "-99999999999",
        "+999999999999",
        "9999999999999",
        "-999999999999",
        "2147483647",
        "2147483648",
        "-2147483648",
        "-2147483649",
        "0x10",
        "１",
        "1.0",
        "1e3",
        std::string("1\0", 2),
    };
    for (const std::string& text : texts) {
        duel_fixture f;
        control& field = f.form.screen.num[2];
        field.text = text;
        const std::optional<int64_t> v = read_by_from_chars(text);
        // The parsed value is 64 bits wide but num_value returns 32, so a number outside that
        // range counts as unreadable here, although the exit below still clamps it by its true
        // value.
        const bool fits = v && *v >= INT32_MIN && *v <= INT32_MAX;
        EXPECT_EQ(f.form.num_value(2), fits ? static_cast<int32_t>(*v) : field.minimum) << text;
        f.form.num_exit(2);
        // Text within the range is kept character for character, not normalised: "00012", "+0" and
        // "-0" stay as typed. Only a value beyond a bound is replaced.
        const std::string clamped = !v                   ? text
                                    : *v < field.minimum ? std::to_string(field.minimum)
                                    : *v > field.maximum ? std::to_string(field.maximum)
                                                         : text;
        EXPECT_EQ(field.text, clamped) << text;
    }
}

// --- IDs --------------------------------------------------------------------------------------

struct id_case {
    // HP and MP of units 1 to 6, stored from index 0, hence the k - 1 when they are copied into
    // the units.
    std::array<std::pair<int32_t, int32_t>, 6> hp_mp;
    int32_t role, icon1, icon2;
    // Zero in the table below; the loop fills in both values from the 64-bit formulas before
    // comparing.
    int32_t verification, set;
};

TEST(Ids, VerificationAndSetIdsAsATable) {
    const int32_t A = id_addend;
    // Sum over the six units of HP × (MP + addend). With the addend 5 the first row gives 70 + 60
    // + 126 + 99 + 96 + 104 = 555.
    auto s_of = [&](const id_case& c) {
        int64_t s = 0;
        for (auto [h, m] : c.hp_mp) s += int64_t{h} * (m + A);
        return s;
    };
    // Differs from the verification sum in adding the addend to HP as well, so a unit with 0 HP
    // still contributes its MP here.
    auto t_of = [&](const id_case& c) {
        int64_t t = 0;
        for (auto [h, m] : c.hp_mp) t += int64_t{h + A} * (m + A);
        return t;
    };
    // The third row shows that all-zero units still give a nonzero ID: (0 + 3 - 2) × 3 = 3. The
    // fourth exceeds 32 bits: its sum of 3200400080 wraps to -1094567216.
    std::vector<id_case> cases = {
        {{{{10, 2}, {12, 0}, {9, 9}, {11, 4}, {16, 1}, {13, 3}}}, proposer_code, -1, -1, 0, 0},
        {{{{10, 2}, {12, 0}, {9, 9}, {11, 4}, {16, 1}, {13, 3}}}, accepter_code, 24, 3, 0, 0},
        {{{{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}}, proposer_code, -1, -1, 0, 0},
        {{{{40000, 40000}, {40000, 40000}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}}, accepter_code, 199, 199, 0, 0},
    };
    for (auto& c : cases) {
        // Expected values in 64 bits, cut to 32 bits the way the wrapping arithmetic does.
        auto cut = [](int64_t v) {
            // Going through unsigned types makes the reduction modulo 2^32 explicit and keeps the
            // low 32 bits.
            return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
        };
        const int32_t s32 = cut(s_of(c));
        // The ID is (sum + role + both icons) × role. Cutting after every step gives the same
        // result as one cut at the end, and keeps each product small enough for int64_t.
        c.verification = cut(int64_t{cut(int64_t{s32} + c.role + c.icon1 + c.icon2)} * c.role);
        const int32_t t32 = cut(t_of(c));
        // The role is added once and multiplied in twice, and the icons play no part in the set
        // ID.
        c.set = cut(int64_t{cut(int64_t{cut(int64_t{t32} + c.role)} * c.role)} * c.role);

        std::array<tchar, 7> units{};
        for (int k = 1; k <= 6; ++k) {
            units[k].hp = c.hp_mp[k - 1].first;
            units[k].mp = c.hp_mp[k - 1].second;
        }
        EXPECT_EQ(verification_sum(units), s32);
        EXPECT_EQ(verification_id(verification_sum(units), c.role, c.icon1, c.icon2), c.verification);
        EXPECT_EQ(set_id(set_sum(units), c.role), c.set);
    }
    // Pins of a fixed field, so that a change to the addend or the codes shows.
    std::array<tchar, 7> units{};
    for (int k = 1; k <= 6; ++k) {
        units[k].hp = 10 + k;
        units[k].mp = k;
    }
    // With HP 10 + k and MP k the sum is 11×6 + 12×7 + 13×8 + 14×9 + 15×10 + 16×11 = 706. These
    // literals do not use id_addend, so unlike the table above they fail when it changes.
    EXPECT_EQ(verification_sum(units), 706);
    EXPECT_EQ(verification_id(verification_sum(units), proposer_code, -1, -1), (706 + 3 - 2) * 3);
    EXPECT_EQ(verification_id(verification_sum(units), accepter_code, 24, -1), (706 + 7 + 23) * 7);
    EXPECT_EQ(set_id(set_sum(units), proposer_code), (961 + 3) * 9);
}

TEST(Ids, OverflowWraps) {
    std::array<tchar, 7> units{};
    for (int k = 1; k <= 6; ++k) {
        units[k].hp = INT32_MAX;
        units[k].mp = INT32_MAX;
    }
    // (2^31 - 1) × (2^31 - 1 + 5) mod 2^32 per slot; the point is that nothing is undefined.
    const int32_t s = verification_sum(units);
    // Each slot comes to 2^31 - 4 modulo 2^32, and six of them to -24, so the ID checked below is
    // (-24 + 7 + 398) × 7 = 2667.
    const uint32_t per = static_cast<uint32_t>(INT32_MAX) * (static_cast<uint32_t>(INT32_MAX) + 5u);
    EXPECT_EQ(static_cast<uint32_t>(s), per * 6u);
    EXPECT_EQ(static_cast<uint32_t>(verification_id(s, accepter_code, 199, 199)),
              (static_cast<uint32_t>(s) + 7u + 398u) * 7u);
    (void)set_id(set_sum(units), proposer_code);
}

TEST(Ids, RolesAreEachOthersOpposite) {
    EXPECT_EQ(other_role(proposer_code), accepter_code);
    EXPECT_EQ(other_role(accepter_code), proposer_code);
    EXPECT_NE(proposer_code, accepter_code);
}

struct match_case {
    std::string entry;
    int32_t expected;
    bool set_stage;
    bool matches;
};

// The prefix may be left out, but if present it must be exactly that of the current stage. The
// rest is compared as text, not as a number: leading zeros, trailing blanks, full-width digits and
// an empty entry for 0 all fail.
TEST(Ids, MatchingWithAndWithoutPrefix) {
    const std::vector<match_case> cases = {
        {"1234", 1234, false, true},
        {"検証ＩＤ：1234", 1234, false, true},
        {"セットID：1234", 1234, false, false},
        {"セットID：1234", 1234, true, true},
        {"1234", 1234, true, true},
        {"検証ＩＤ：1234", 1234, true, false},
        {"1234 ", 1234, false, false},
        {"1234\n", 1234, false, false},
        {"１２３４", 1234, false, false},
        {"-56", -56, false, true},
        {"検証ID：1234", 1234, false, false},
        {"01234", 1234, false, false},
        {"", 0, false, false},
        {"0", 0, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(id_matches(c.entry, c.expected, c.set_stage ? set_id_prefix : verification_prefix),
                  c.matches)
            << c.entry;
    }
}

// A fixture duel up to the ID entry: own cards drawn, the opponent's numbers typed and entered.
struct id_fixture : duel_fixture {
    // The deck must be filled before duel_setup draws from it, and the role set before
    // Button1Click, which computes both IDs from it.
    id_fixture() {
        full_deck(data.save_data, {30, 31, 32, 33, 34, 35, 36, 37, 38, 39});
        data.save_data.duel_role = proposer_code;
        form.duel_setup();
        type_numbers({40, 41, 42, -1, 7});
        form.Button1Click();
    }
    // Three card numbers, then two icons. num_changed is called after each text because assigning
    // the text here does not run the handler.
    void type_numbers(std::array<int32_t, 5> n) {
        for (int i = 1; i <= 5; ++i) {
            form.screen.num[i].text = std::to_string(n[i - 1]);
            form.num_changed(i);
        }
    }
    // Reads the state at the time of the call, so after set_id_exchange it returns the set ID
    // instead of the verification ID.
    std::string expected_entry() const { return std::to_string(form.st.aite_id); }
};

TEST(InputButton, EnteringTheNumbersPlacesTheOpponentAndShowsTheIds) {
    id_fixture f;
    auto& st = f.form.st;
    auto& s = f.form.screen;
    for (int k = 4; k <= 6; ++k) {
        EXPECT_EQ(st.units[k].card_no, 36 + k);
        EXPECT_EQ(st.units[k].name, "card" + std::to_string(36 + k));
        EXPECT_EQ(st.units[k].element, element_of_card(36 + k));
    }
    EXPECT_EQ(number_of(st.enemy_icon1), -1);
    EXPECT_EQ(number_of(st.enemy_icon2), 7);
    const int32_t sum = verification_sum(st.units);
    // The shown ID uses the own role and own icons; aite_id below uses the opposite role and the
    // opponent's icons, as the other program would compute it. Both rest on the same sum, since
    // adding up six units does not depend on which side holds them.
    EXPECT_EQ(s.kensyou_l.text, "検証ＩＤ：" + std::to_string(verification_id(sum, proposer_code, -1, -1)));
    EXPECT_EQ(st.aite_id, verification_id(sum, accepter_code, -1, 7));
    EXPECT_FALSE(s.number_box.visible);
    EXPECT_TRUE(s.input_b.visible);
    EXPECT_TRUE(s.kensyou_l2.visible);
    EXPECT_TRUE(s.aite_l.visible);
    EXPECT_TRUE(s.kensyou_lll2.visible);
    EXPECT_TRUE(s.kensyou_l2.text.empty());
}

TEST(InputButton, EmptyEntryOnlyRefuses) {
    id_fixture f;
    // Setup and the first button have already played sounds; clearing them lets the next check
    // demand that the refusal sound is the only one.
    f.host.sounds.clear();
    f.form.input_bClick();
    EXPECT_EQ(f.host.sounds, (std::vector<std::pair<int, std::string>>{{0, "no.wav"}}));
    EXPECT_TRUE(f.host.confirms.empty());
}

TEST(InputButton, NoInTheConfirmationChangesNothing) {
    id_fixture f;
    f.form.screen.kensyou_l2.text = f.expected_entry();
    f.host.confirm_answers = {false};
    f.form.input_bClick();
    ASSERT_EQ(f.host.confirms.size(), 1u);
    EXPECT_EQ(f.host.confirms[0].first, "確認");
    EXPECT_EQ(f.host.confirms[0].second,
              "相手にもちゃんと検証ＩＤを伝えましたか？よろしいなら「はい」を押してください");
    EXPECT_TRUE(f.form.screen.INPUT_box.visible);
    EXPECT_FALSE(f.form.screen.enemy_box.visible);
    EXPECT_EQ(f.form.st.duel_phase, phase_idle);
}

TEST(InputButton, MismatchSendsBackToTheWarriorNumbers) {
    id_fixture f;
    const auto own_cards =
        std::array{f.form.st.units[1].card_no, f.form.st.units[2].card_no, f.form.st.units[3].card_no};
    // The number is right, but the prefix belongs to the set ID stage, and that alone must make
    // the entry fail.
    f.form.screen.kensyou_l2.text = "セットID：" + f.expected_entry();
    f.form.input_bClick();
    auto& s = f.form.screen;
    EXPECT_TRUE(s.number_box.visible);
    EXPECT_FALSE(s.input_b.visible);
    EXPECT_FALSE(s.kensyou_l2.visible);
    EXPECT_FALSE(s.aite_l.visible);
    EXPECT_FALSE(s.enemy_box.visible);
    EXPECT_EQ(s.moji_l.text,
              "ＩＤが正しくありません\rＩＤが間違っているか、正しく入力されていない可能性があります。もう一度"
              "、対戦相手の"
              "戦士ナンバーを確認して下さい");
    // Entering corrected numbers recomputes the IDs; the own cards stay.
    f.type_numbers({40, 41, 43, -1, 7});
    f.form.Button1Click();
    EXPECT_EQ(f.form.st.units[6].card_no, 43);
    EXPECT_EQ(f.form.st.aite_id, verification_id(verification_sum(f.form.st.units), accepter_code, -1, 7));
    // A retry must not draw again: that would use up further deck cards and make the warrior
    // number already given to the opponent wrong.
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(f.form.st.units[k].card_no, own_cards[k - 1]);
}

// Both players pressed the same button: the opponent's ID is the one this program would send with
// the opponent's icons. The refusal is the same as for any mismatch, only its line says why.
TEST(InputButton, SameRoleOnBothSidesIsNamed) {
    for (int32_t role : {proposer_code, accepter_code}) {
        id_fixture f;
        f.data.save_data.duel_role = role;
        // The IDs as the "入力完了" button computes them for this role.
        const int32_t sum = verification_sum(f.form.st.units);
        // The fixture pressed Button1 as proposer, so after the role is changed the expected ID
        // has to be worked out again by hand.
        f.form.st.aite_id = verification_id(sum, other_role(role), number_of(f.form.st.enemy_icon1),
                                            number_of(f.form.st.enemy_icon2));
        const int32_t same =
            verification_id(sum, role, number_of(f.form.st.enemy_icon1), number_of(f.form.st.enemy_icon2));
        // Typed as the number alone, as the shown text, or pasted as the whole chat line.
        for (const std::string& entry : {std::to_string(same), "検証ＩＤ：" + std::to_string(same),
                                         "12:01 相手: 検証ＩＤ：" + std::to_string(same) + "\r\n",
                                         "<bob> 検証ID: " + std::to_string(same)}) {
            // A refusal hides the entry and brings back the number box. The fixture is reused for
            // each text, so the entry stage is restored before every press.
            f.form.screen.number_box.visible = false;
            f.form.screen.input_b.visible = true;
            f.form.screen.kensyou_l2.visible = true;
            f.form.screen.kensyou_l2.text = entry;
            f.form.input_bClick();
            auto& s = f.form.screen;
            SCOPED_TRACE(entry);
            // rfind with position 0 matches only at the start of the text, so this is a prefix
            // test.
            EXPECT_EQ(s.moji_l.text.rfind("ＩＤが正しくありません", 0), 0u) << s.moji_l.text;
            const std::string pressed =
                role == proposer_code ? "「デュエルを申しこむ」" : "「デュエルを受ける」";
            EXPECT_NE(s.moji_l.text.find("お二人とも" + pressed), std::string::npos) << s.moji_l.text;
            EXPECT_EQ(s.moji_l.text.find("戦士ナンバー"), std::string::npos) << s.moji_l.text;
            // Refused exactly as before: back to the warrior number entry, the duel not started.
            EXPECT_TRUE(s.number_box.visible);
            EXPECT_FALSE(s.input_b.visible);
            EXPECT_FALSE(s.kensyou_l2.visible);
            EXPECT_EQ(f.form.st.turn_no, 0);
        }
    }
}

TEST(InputButton, AMistypedNumberStillBlamesTheWarriorNumber) {
    id_fixture f;
    // One more than the expected ID is neither that ID nor the one a shared role would give, so
    // the ordinary message must appear.
    f.form.screen.kensyou_l2.text = std::to_string(f.form.st.aite_id + 1);
    f.form.input_bClick();
    EXPECT_NE(f.form.screen.moji_l.text.find("戦士ナンバー"), std::string::npos);
    EXPECT_EQ(f.form.screen.moji_l.text.find("お二人とも"), std::string::npos);
}

TEST(InputButton, MatchStartsTheDuel) {
    for (const std::string prefix : {"", "検証ＩＤ："}) {
        id_fixture f;
        f.form.screen.kensyou_l2.text = prefix + f.expected_entry();
        f.form.input_bClick();
        EXPECT_FALSE(f.form.screen.INPUT_box.visible);
        EXPECT_FALSE(f.form.screen.num_l2.visible);
        EXPECT_TRUE(f.form.screen.enemy_box.visible);
        // Either side may have the first move, so both opening phases are accepted.
        EXPECT_TRUE(f.form.st.duel_phase == phase_pick_attacker ||
                    f.form.st.duel_phase == phase_enemy_action);
        EXPECT_EQ(f.form.st.turn_no, 1);
    }
}

TEST(InputButton, SetIdStage) {
    id_fixture f;
    f.form.screen.kensyou_l2.text = f.expected_entry();
    f.form.input_bClick();
    f.form.set_id_exchange();
    auto& s = f.form.screen;
    EXPECT_EQ(f.form.st.duel_phase, phase_set_id);
    // Taken from the live units after the duel has started, so the check holds even if their HP or
    // MP have changed since setup.
    const int32_t t = set_sum(f.form.st.units);
    EXPECT_EQ(s.kensyou_l.text, "セットID：" + std::to_string(set_id(t, proposer_code)));
    EXPECT_EQ(f.form.st.aite_id, set_id(t, accepter_code));
    EXPECT_TRUE(s.INPUT_box.visible);
    EXPECT_FALSE(s.my_box.visible);
    EXPECT_TRUE(s.input_b.visible);

    // The set ID with the verification prefix: the mirror image of the mismatch test above. Here
    // the refusal keeps the entry open in the same phase and asks to check the ID, with no return
    // to the warrior numbers.
    s.kensyou_l2.text = "検証ＩＤ：" + f.expected_entry();
    f.form.input_bClick();
    EXPECT_EQ(f.form.st.duel_phase, phase_set_id);
    EXPECT_TRUE(s.INPUT_box.visible);
    EXPECT_TRUE(s.input_b.visible);
    EXPECT_EQ(s.moji_l.text,
              "ＩＤが正しくありません\rＩＤが間違っているか、正しく入力されていない可能性があります。もう一度"
              "、ＩＤを確認"
              "して下さい");
}

TEST(Reentrancy, ButtonsAreIgnoredWhileAnOperationWaits) {
    id_fixture f;
    f.form.screen.kensyou_l2.text = f.expected_entry();
    // While the duel start waits for its clicks, the player presses the buttons again.
    int pressed = 0;
    // Installed after the fixture is built, so the waits during setup do not run it. The handler
    // is called from inside input_bClick, which makes its own button calls nested ones.
    f.host.on_wait = [&] {
        if (pressed++ < 3) {
            // Even buttons still shown must do nothing while the duel start is suspended.
            auto& s = f.form.screen;
            const int32_t before = f.form.st.aite_id;
            const duel_screen saved = s;
            // Forces the controls visible so that hidden buttons cannot be the reason the presses
            // are ignored; the guard has to be the running operation itself.
            s.INPUT_box.visible = s.number_box.visible = s.input_b.visible = s.Button1.visible = true;
            f.form.input_bClick();
            f.form.Button1Click();
            s.INPUT_box.visible = saved.INPUT_box.visible;
            s.number_box.visible = saved.number_box.visible;
            s.input_b.visible = saved.input_b.visible;
            EXPECT_EQ(f.form.st.aite_id, before);
        }
        // Supplies the click the suspended start is waiting for, so that it can go on.
        f.form.click();
    };
    f.form.input_bClick();
    EXPECT_GE(pressed, 2);
    // A nested input_bClick that got through would have asked for confirmation again, and a second
    // start would show in the count or the turn number.
    EXPECT_EQ(f.host.confirms.size(), 1u);
    EXPECT_EQ(f.form.st.turn_no, 1);
}

}  // namespace
}  // namespace lumare::test
