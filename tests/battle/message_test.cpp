// The pieces the battle's messages are built from: the digits of a number read as std::to_string
// writes them, and a composed message reads its pieces in order, in storage that is kept.
#include "battle/message.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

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
    // Starts with text in it: compose has to replace what the string held, not append to it.
    std::string into = "前の文";
    const std::string name = "ｳﾞｧﾝﾊﾟｲｱ";
    EXPECT_EQ(compose(into, {"反撃＞ ", number_text(3), "ダメージ食らった！"}), "反撃＞ 3ダメージ食らった！");
    EXPECT_EQ(into, "反撃＞ 3ダメージ食らった！");
    EXPECT_EQ(compose(into, {"あなたの", name, "は息絶えた...."}), "あなたのｳﾞｧﾝﾊﾟｲｱは息絶えた....");
    // No pieces at all give an empty text, not the previous message.
    EXPECT_EQ(compose(into, {}), "");
    EXPECT_EQ(compose(into, {"", "MPを", "", number_text(-4), "削った！"}), "MPを-4削った！");
}

TEST(Compose, KeepsItsStorageForShorterMessages) {
    std::string into;
    compose(into,
            {"対戦相手から、BATTLENUMBERを教えてもらい、", "BATTLENUMBER欄にコピー＆ペーストして下さい。"});
    // Taken after the longer message, so the shorter one below fits without a new allocation and
    // the returned view must point into this same buffer.
    const char* storage = into.data();
    const std::size_t capacity = into.capacity();
    const std::string_view shown = compose(into, {"＜『", "甲", "』で攻撃＞"});
    EXPECT_EQ(shown, "＜『甲』で攻撃＞");
    EXPECT_EQ(shown.data(), storage);
    EXPECT_EQ(into.capacity(), capacity);
}

}  // namespace
}  // namespace lumare::test
