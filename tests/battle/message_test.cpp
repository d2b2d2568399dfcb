// The pieces the duel's messages are built from: the digits of a number read as std::to_string
// writes them, and a composed message reads its pieces in order, in storage that is kept.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "data/number_text.h"
#include "data/sjis.h"
#include "text/catalogue.h"

namespace lumare::test {
namespace {

// Checks number_text against std::to_string at the edges of its range, then has compose write one
// string again and again, watching both the text it returns and the buffer behind it.
TEST(NumberText, ReadsAsToString) {
    // The two minima have no positive counterpart in their own type, so a conversion that simply
    // negates first would overflow on them.
    const int64_t table[] = {0,
                             1,
                             -1,
                             9,
                             10,
                             -10,
                             12345,
                             std::numeric_limits<int32_t>::max(),
                             std::numeric_limits<int32_t>::min(),
                             std::numeric_limits<int64_t>::max(),
                             std::numeric_limits<int64_t>::min()};
    for (const int64_t n : table) {
        EXPECT_EQ(std::string_view(number_text(n)), std::to_string(n)) << n;
    }
}

TEST(NumberText, ACopyReadsTheSame) {
    const number_text first(-2147483648LL);
    const number_text copy = first;
    EXPECT_EQ(std::string_view(copy), "-2147483648");
}

TEST(Compose, ReadsThePiecesInOrder) {
    std::string into = "前の文";
    const std::string name = "ｳﾞｧﾝﾊﾟｲｱ";
    compose_message(into, msg::counter_damage, {3});
    EXPECT_EQ(into, "反撃＞ 3ダメージ食らった！");
    compose_message(into, msg::fallen, {msg::own_side, name});
    EXPECT_EQ(into, "あなたのｳﾞｧﾝﾊﾟｲｱは息絶えた....");
    compose_message(into, msg::none, {});
    EXPECT_EQ(into, "");
    compose_message(into, msg::mp_taken, {-4});
    EXPECT_EQ(into, "MPを-4削った！");
}

TEST(Compose, KeepsItsStorageForShorterMessages) {
    std::string into;
    compose_message(into, msg::ask_battle_number, {});
    const char* storage = into.data();
    const std::size_t capacity = into.capacity();
    compose_message(into, msg::attacker_chosen, {std::string_view("甲")});
    EXPECT_EQ(into, "＜『甲』で攻撃＞");
    EXPECT_EQ(into.data(), storage);
    EXPECT_EQ(into.capacity(), capacity);
}

}  // namespace
}  // namespace lumare::test

namespace lumare::test {
namespace {

// A message of the catalogue with its arguments in their places: numbers in decimal, texts as they
// are, words as the catalogue writes them; written over the storage's last text.
TEST(Catalogue, PutsEachArgumentInItsPlace) {
    struct row {
        msg id;
        std::vector<msg_arg> args;
        std::string_view shown;
    };
    const std::string name = "甲";
    const row rows[] = {
        {msg::critical, {}, "クリティカル!!"},
        {msg::damage_dealt, {3}, "3ダメージ与えた！"},
        {msg::damage_dealt, {std::numeric_limits<int32_t>::min()}, "-2147483648ダメージ与えた！"},
        {msg::attack,
         {msg::own_side, name, msg::enemy_side, std::string_view("乙")},
         "あなたの「甲」は、相手の「乙」に攻撃！"},
        {msg::mp_cut, {msg::magic_counter_mp_wide, 2}, "反撃＞ MPを2削られた！"},
        {msg::ending_count,
         {name, std::string_view("】を手に入れた！！"), 12},
         "【甲】を手に入れた！！\r所持：12枚"},
        {msg::drained, {5}, "MPを5使って、HPを吸い取った！"},  // a missing argument writes nothing
    };
    std::string shown = "a longer text that was there before";
    for (const row& r : rows) {
        switch (r.args.size()) {
            case 0:
                compose_message(shown, r.id, {});
                break;
            case 1:
                compose_message(shown, r.id, {r.args[0]});
                break;
            case 2:
                compose_message(shown, r.id, {r.args[0], r.args[1]});
                break;
            case 3:
                compose_message(shown, r.id, {r.args[0], r.args[1], r.args[2]});
                break;
            default:
                compose_message(shown, r.id, {r.args[0], r.args[1], r.args[2], r.args[3]});
                break;
        }
        EXPECT_EQ(shown, r.shown);
    }
}

// The Shift-JIS length a message reports, worked out for its pieces when the program is compiled,
// is the converter's own count of what it wrote: the typing's pace and padding follow it.
TEST(Catalogue, TheLengthOfEveryMessageIsTheConvertersCount) {
    std::string shown;
    for (std::size_t i = 0; i < msg_count; ++i) {
        const msg id = static_cast<msg>(i);
        for (const std::initializer_list<msg_arg>& args :
             {std::initializer_list<msg_arg>{},
              {std::string_view("ｶｶｯﾃ甲¥"), -12, msg::own_side, std::string_view("x")}}) {
            shown = "before";
            const std::size_t length = append_message(shown, id, args);
            EXPECT_EQ(length, sjis_length(std::string_view(shown).substr(6))) << i;
        }
    }
}

// Every message has a text, and the words that other messages take stand alone.
TEST(Catalogue, EveryMessageHasItsText) {
    for (std::size_t i = 1; i < msg_count; ++i) {
        EXPECT_FALSE(message_pattern(static_cast<msg>(i)).empty()) << i;
    }
    EXPECT_EQ(message_pattern(msg::own_side), "あなたの");
    EXPECT_EQ(message_text(msg::fallen, {msg::enemy_side, std::string_view("丁")}), "相手の丁は息絶えた....");
}

}  // namespace
}  // namespace lumare::test
